#!/usr/bin/env python3
"""The load progress line, on the real program.

The site holds the lookup page back for six seconds: right after Enter a
line in the progress colour runs along the top of the page area, under the
title strip, and once the page has loaded it is gone. Screenshots are kept
in --out.
"""
import sys
import time

from xsession import Session, Site, expect, script_main, site_option, wait_until

LINE = (0x80, 0xDF, 0xFF)  # the light blue of the window's border


def line_rows(s, shot):
    """The rows near the screen's top with a long run of the line's colour
    (every fourth pixel looked at, for speed) that lie three or more
    together: the line is three pixels thick, the border one."""
    pixels = s.pixels(shot)
    rows = [y for y in range(200)
            if sum(1 for x in range(0, pixels.width, 4) if pixels.at(x, y) == LINE) >= 10]
    return [y for y in rows if any(all(r in rows for r in range(t, t + 3)) for t in range(y - 2, y + 1))]


def run(program, out, port):
    site = Site(port)
    site.lookup_delay = 6
    try:
        with Session(program, out) as s:
            s.launch([site_option(port)])
            s.click_box()
            s.type("slow")
            s.key("Return")
            # The screen is read as often as it can be while the page is held
            # back (a busy machine may take a while over each screenshot).
            rows = []
            while not rows and site.count() == 0:
                shot = s.screenshot("loading")
                rows = line_rows(s, shot) if site.count() == 0 else []
            expect(rows and len(rows) <= 4, "a thin progress line is on screen at once (rows %r, %s)" % (rows, shot))
            wx, wy, _, _ = s.geometry()
            expect(rows[0] - wy >= 20, "under the title strip (row %d, window top %d)" % (rows[0], wy))
            fragment = site.wait_fragment(1)
            expect(fragment == "#username=slow", "the page loads (%r)" % fragment)
            time.sleep(1)
            shot = s.screenshot("loaded")
            expect(line_rows(s, shot) == [], "the line is gone once the page has loaded (%s)" % shot)
            s.close_by_button()
    finally:
        site.close()


if __name__ == "__main__":
    sys.exit(script_main(run))
