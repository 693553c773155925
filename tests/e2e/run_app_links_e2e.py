#!/usr/bin/env python3
"""Where a lookup page's links may lead, on the real program.

The lookup page holds new-window links to a file: address, to a custom
scheme and, by window.open, to the custom scheme again, and a link in the
same window to the custom scheme. The session's default handler records
every address it is given, and is also the desktop's handler for that
scheme and for text files, so an address let through would be recorded.
None of them may be opened (the first custom-scheme one leaves a line on
stderr, and the others are counted when the page is left) and the page stays; then a new-window link to an http address reaches the default
browser. Screenshots are kept in --out.
"""
import os
import sys
import time

from xsession import Session, Site, expect, script_main, site_option, wait_until

BLOCKS = [  # (colour, element), stacked from the page's top
    ((255, 0, 0), '<a target="_blank" href="file://%(note)s">file</a>'),
    ((0, 255, 0), '<a target="_blank" href="foo://evil/x">foo</a>'),
    ((0, 0, 255), '<div onclick="window.open(\'foo://evil/opened\')">window.open</div>'),
    ((255, 0, 255), '<a href="foo://evil/same">same window</a>'),
    ((255, 255, 0), '<a target="_blank" href="http://127.0.0.1:%(port)d/out">http</a>'),
]
HEIGHT = 80


def page(note, port):
    blocks = "".join(
        element.replace(">", ' style="display:block;height:%dpx;background:rgb(%d,%d,%d)">' % ((HEIGHT,) + colour), 1)
        % {"note": note, "port": port} for colour, element in BLOCKS)
    return ("""<!doctype html><html><head><meta charset="utf-8"></head><body style="margin:0">%s
<script>fetch('/report?hash=' + encodeURIComponent(location.hash) + '&path=' + encodeURIComponent(location.pathname));
</script></body></html>""" % blocks)


def also_handle(s, types):
    """Makes the recording handler the desktop's default for types too."""
    desktop = os.path.join(s.env["XDG_DATA_HOME"], "applications", "record-url.desktop")
    with open(desktop) as f:
        text = f.read()
    with open(desktop, "w") as f:
        f.write(text.replace("x-scheme-handler/https;", "x-scheme-handler/https;" + "".join(t + ";" for t in types)))
    with open(os.path.join(s.env["XDG_CONFIG_HOME"], "mimeapps.list"), "a") as f:
        f.write("".join("%s=record-url.desktop\n" % t for t in types))


def run(program, out, port):
    site = Site(port)
    try:
        with Session(program, out) as s:
            note = os.path.join(s.home, "note.txt")
            with open(note, "w") as f:
                f.write("a text file\n")
            also_handle(s, ["x-scheme-handler/foo", "text/plain"])
            site.lookup_page = page(note, port)
            s.launch([site_option(port)])
            s.click_box()
            s.type("links")
            s.key("Return")
            site.wait_fragment(1)
            wait_until(s.maximised, 10, "the window maximises")
            time.sleep(1)
            shot = s.screenshot("links")
            x, y, w, h = s.geometry()
            column = x + w // 2
            top = s.block_top(shot, column, BLOCKS[0][0])
            for i in range(4):
                s.click(column, top + i * HEIGHT + HEIGHT // 2)
                time.sleep(0.5)
            time.sleep(2)
            expect(s.opened() == [], "file:, custom-scheme and window.open addresses open nothing (%r)" % s.opened())
            log = s.output()
            # The engine itself keeps a web page from file: addresses: no line for that one.
            line = "vantrope: not opening foo://evil/x from the page"
            expect(line in log, "stderr says: %s%s" % (line, "" if line in log else " (%r)" % log[-600:]))
            expect("evil/opened" not in log and "evil/same" not in log, "and holds back the others")
            shot = s.screenshot("links-refused")
            expect(s.block_top(shot, column, BLOCKS[0][0]) == top, "the page stays where it was")
            s.click(column, top + 4 * HEIGHT + HEIGHT // 2)
            wait_until(s.opened, 10, "the http link reaches the default browser")
            expect(s.opened() == ["http://127.0.0.1:%d/out" % port], "exactly its address (%r)" % s.opened())
            s.close_by_button()
            summary = "vantrope: 2 more refused addresses on this page"
            expect(summary in s.output(), "which the page's summary counts: %s (%r)" % (summary, s.output()[-300:]))
    finally:
        site.close()


if __name__ == "__main__":
    sys.exit(script_main(run))
