#!/usr/bin/env python3
"""Drives the lookup program on a virtual display against a local site.

The program is pointed with --site at 127.0.0.1:PORT, where this script
serves a lookup page that reports the
address fragment it was opened with, and a home page. A test handler for
http addresses, installed in a private desktop configuration, records what
the program asks the desktop to open. Results are read from the window
system (geometry, state, names), from the server and from screenshots,
which are kept in --out. Everything started here is stopped again, also on
failure.
"""
import sys
import time

from xsession import SCREEN, TITLE, Session, Site, expect, near, script_main, site_option, wait_until

SKIN = (0, 166, 218)
PAGE = (0xFF, 0xE9, 0xC0)  # the lookup page's background


def longest_run(pixels, left, right, row, predicate):
    """The most pixels in a row, between left and right, that satisfy predicate one after another."""
    best = run = 0
    for x in range(left, right):
        run = run + 1 if predicate(pixels.at(x, row)) else 0
        best = max(best, run)
    return best


def run(program, out, port):
    site = Site(port)
    try:
        with Session(program, out) as s:
            s.launch([site_option(port)])
            x, y, w, h = s.geometry()
            expect((w, h) == (381, 179), "the window opens 381 x 179 (got %dx%d)" % (w, h))
            expect(abs(x - (SCREEN[0] - 381) // 2) <= 1 and abs(y - (SCREEN[1] - 179) // 2) <= 1,
                   "centred on the screen (at %d,%d)" % (x, y))
            expect(s.frame_extents() == [0, 0, 0, 0], "without a system frame")
            shot = s.screenshot("lookup-mode")
            tip = [s.pixel(shot, x + 80 + k, y + 92) for k in range(0, 60, 3)]
            expect(any(110 < p[0] < 200 and abs(p[0] - p[1]) < 12 and abs(p[1] - p[2]) < 12 for p in tip),
                   "the grey tip shows in the box")
            expect(near(s.pixel(shot, x + 200, y + 10), SKIN), "the title strip is painted")

            # The desktop's theme comes in only when something it draws is
            # wanted: the footer link's hint must still show in its tooltip
            # box, whose faint border is a long straight line on the black
            # screen; without the theme the text stands bare.
            s.x(["xdotool", "mousemove", "--sync", str(x + 300), str(y + 166)])
            time.sleep(1.5)
            pixels = s.pixels(s.screenshot("footer-hint"))
            border = max(longest_run(pixels, x + 150, x + 550, row, lambda p: 12 < p[0] < 48 and max(p) - min(p) < 6)
                         for row in range(y + 175, y + 260))
            expect(border >= 60, "resting on the footer link shows its hint in the theme's tooltip box "
                   "(longest border line %d px)" % border)
            s.x(["xdotool", "mousemove", "--sync", str(x + 120), str(y + 60)])

            s.key("Return")
            wait_until(lambda: s.count(TITLE) == 2, 10, "Enter on an empty box opens the message box")
            s.screenshot("message-box")
            expect(True, "Enter on an empty box opens the message box captioned with the title")
            s.key("Return")
            wait_until(lambda: s.count(TITLE) == 1, 10, "the message box closes")
            expect(True, "the message box is dismissed")

            s.drag(x + 120, y + 15, 60, 40)
            nx, ny, _, _ = s.geometry()
            expect((nx - x, ny - y) == (60, 40), "dragging the title moves the window (by %d,%d)" % (nx - x, ny - y))
            x, y = nx, ny
            s.drag(x + 379, y + 90, 50, 0)
            expect(s.geometry()[2:] == (381, 179), "an edge does not resize it in lookup mode")
            x, y, _, _ = s.geometry()

            s.click(x + 120, y + 92)
            s.type("abc")
            s.wait_engine_settled()
            with site.lock:
                asked = list(site.paths)
            expect(not asked, "the engine readied by typing asks the site for nothing before Enter (%r)" % asked)
            s.key("Return")
            expect(site.wait_fragment(1) == "#username=abc", "a Latin name loads its lookup page")
            wait_until(s.maximised, 10, "the window maximises")
            expect(s.geometry() == (0, 0) + SCREEN, "browsing mode fills the screen")
            time.sleep(1)
            shot = s.screenshot("browsing-mode")
            expect(near(s.pixel(shot, 600, 10), SKIN), "the title strip stays on top")
            expect(near(s.pixel(shot, 960, 600), PAGE), "the page shows between the strips")
            expect(near(s.pixel(shot, 600, SCREEN[1] - 10), SKIN), "the footer strip stays at the bottom")

            s.key("ctrl+a")
            s.type("旺旺 名")
            s.key("Return")
            expect(site.wait_fragment(2) == "#username=旺旺 名", "a CJK name typed into the box loads its page")

            s.click(SCREEN[0] - 28 - 14, 15)
            wait_until(lambda: not s.maximised(), 10, "the restore button restores the window")
            expect(wait_until(lambda: s.geometry() == (470, 130, 980, 820), 10,
                              "restored to 980 x 820, centred (got %r)" % (s.geometry(),)),
                   "restoring gives 980 x 820, centred")
            s.drag(470 + 979, 130 + 400, 60, 0)  # the one column beside the page
            expect(s.geometry()[2] == 1040, "the right edge resizes the window in browsing mode")

            x, y, w, h = s.geometry()
            s.click(x + w - 60, y + h - 9)
            wait_until(lambda: s.opened(), 10, "the footer link opens the home page")
            expect(s.opened() == ["http://127.0.0.1:%d" % port], "the footer link asks the desktop for the home page")

            s.click(x + w - 14, y + 15)
            code = s.program.wait(10)
            expect(code == 0, "the close button ends the program with exit code 0 (got %s)" % code)
    finally:
        site.close()


if __name__ == "__main__":
    sys.exit(script_main(run))
