#!/usr/bin/env python3
"""Drives the demo window on a virtual display, as a user would.

The demo (tests/e2e/demo) is a small borderless window made in code on the
desktop backend. In an xsession Session (Xvfb, openbox, a desktop whose
http handler records what it is asked to open) this drags it by its
caption strip, resizes it from an edge, maximises and restores it, types
Latin and CJK text, composes a character in the input method, opens and
dismisses the message box, uses the edit's context menu and the clipboard,
and closes it; then shows a local page in its web view, hands the keyboard
to the page and back, sends a link that wants a new window to the desktop,
and closes it through the window manager; last it runs at twice the pixels
per point. Results come from the window system (geometry, state, title,
icon) and from screenshots, which are kept in --out.
"""
import re
import sys
import time

from xsession import Failure, Session, Site, expect, near, script_main, wait_until

SCREEN = (1280, 800)
TITLE = "GtkDemo"
DEMO_SIZE = (440, 260)
CAPTION_HEIGHT = 32
BUTTON_WIDTH = 32
# Colours the demo paints, as (R, G, B).
STRIP = (0x20, 0x50, 0xA0)
CLOSE = (0xD0, 0x30, 0x30)
FACE = (0xF0, 0xF0, 0xF0)
TOLERANCE = 3  # pixels a window manager may add around a window


def same_colour(a, b):
    return near(a, b, 8)


def launch(s, *args, size=DEMO_SIZE):
    """Starts the demo and waits for its window to take its size."""
    s.launch(args, title=TITLE)
    wait_until(lambda: near(s.geometry()[2:], size, TOLERANCE), 10,
               "the window did not take its size %dx%d (geometry %s)" % (size + (s.geometry(),)))


def finish(s):
    """The demo must end by itself with code 0 and no GTK warnings."""
    code = s.finish()
    expect(code == 0, "exits with code 0 when closed (got %s)" % code)
    # The session has no accessibility bus, which the page's process in the
    # engine's sandbox notes once; that is the session's, not the demo's.
    complaints = [line for line in s.output().splitlines() if ("CRITICAL" in line or "WARNING" in line)
                  and "Can't connect to a11y bus" not in line]
    expect(not complaints, "no GTK warnings %r" % complaints[:5])


def drag_until(s, start, delta, done):
    """A drag that the window manager takes over; on a busy machine it may
    not have taken the pointer in time, so a drag that did nothing is tried
    again."""
    for attempt in range(3):
        s.drag(start[0], start[1], delta[0], delta[1])
        try:
            wait_until(done, 3, "the drag did not act")
            return
        except Failure:
            if attempt == 2:
                raise


def wait_title(s, text, what):
    wait_until(lambda: s.title() == text, 5, "%s (title %r)" % (what, s.title()))


def scenario(s):
    launch(s)
    win = s.window
    g = s.geometry()
    centred = ((SCREEN[0] - DEMO_SIZE[0]) // 2, (SCREEN[1] - DEMO_SIZE[1]) // 2)
    expect(near(g[:2], centred, TOLERANCE) and near(g[2:], DEMO_SIZE, TOLERANCE),
           "opens centred at its size (geometry %s)" % (g,))

    icon = s.x(["xprop", "-id", win, "_NET_WM_ICON"])
    sizes = re.findall(r"Icon \((\d+) x (\d+)\)", icon)
    expect(sorted(sizes) == [("16", "16"), ("32", "32"), ("48", "48")], "program icon at every size given %s" % sizes)

    px = s.pixels(s.screenshot("start"))
    x, y, w, h = g
    expect(same_colour(px.at(x + 250, y + 20), STRIP), "caption strip painted %s" % (px.at(x + 250, y + 20),))
    expect(same_colour(px.at(x + w - 10, y + 10), CLOSE), "close area painted %s" % (px.at(x + w - 10, y + 10),))
    expect(same_colour(px.at(x + w - 20, y + h - 20), FACE), "face painted %s" % (px.at(x + w - 20, y + h - 20),))
    light = px.count((x + 10, y + 5, x + 200, y + 28), lambda p: min(p) > 180)
    expect(light > 40, "CJK title drawn on the strip (%d light pixels)" % light)

    drag_until(s, (x + 250, y + 16), (70, 50), lambda: s.geometry()[:2] != g[:2])
    moved = s.geometry()
    expect(near(moved, (x + 70, y + 50, w, h), TOLERANCE), "dragged by the caption (geometry %s)" % (moved,))

    x, y, w, h = moved
    drag_until(s, (x + w - 2, y + h // 2), (60, 0), lambda: s.geometry()[2] != w)
    resized = s.geometry()
    expect(near(resized, (x, y, w + 60, h), TOLERANCE), "resized from the right edge (geometry %s)" % (resized,))
    px = s.pixels(s.screenshot("resized"))
    x, y, w, h = resized
    expect(same_colour(px.at(x + w - 10, y + 10), CLOSE),
           "anchored close area follows the edge %s" % (px.at(x + w - 10, y + 10),))

    # Maximise and restore through the maximise area.
    s.click(x + w - BUTTON_WIDTH - 16, y + 16)
    wait_until(lambda: s.maximised() and near(s.geometry(), (0, 0) + SCREEN, TOLERANCE), 10,
               "the window did not maximise")
    expect(True, "maximised")
    px = s.pixels(s.screenshot("maximised"))
    expect(same_colour(px.at(SCREEN[0] - 10, 10), CLOSE) and same_colour(px.at(SCREEN[0] - 20, SCREEN[1] - 20), FACE),
           "repainted at the screen's size %s" % (px.at(SCREEN[0] - 10, 10),))
    s.click(SCREEN[0] - BUTTON_WIDTH - 16, 16)
    wait_until(lambda: not s.maximised() and near(s.geometry(), resized, TOLERANCE), 10,
               "the window did not restore")
    expect(True, "restored to its bounds")

    # Typing: Latin, then CJK (xdotool types it by remapping keys).
    x, y, w, h = s.geometry()
    s.click(x + 100, y + 74)
    s.type("Hello World")
    wait_title(s, "GtkDemo: Hello World", "the typed Latin text")
    expect(True, "typed Latin text")
    s.type("中文输入")
    wait_title(s, "GtkDemo: Hello World中文输入", "the typed CJK text")
    expect(True, "typed CJK text")
    s.key("BackSpace")
    wait_title(s, "GtkDemo: Hello World中文输", "Backspace to delete")
    expect(True, "Backspace deletes one character")
    # A character composed in the input method (Ctrl+Shift+U, its code,
    # Space): shown while composed, typed when confirmed.
    s.key("ctrl+shift+u", "5", "b", "5", "7")
    s.screenshot("composing")
    expect(s.title() == "GtkDemo: Hello World中文输", "nothing typed while composing (title %r)" % s.title())
    s.key("space")
    wait_title(s, "GtkDemo: Hello World中文输字", "the composed character")
    expect(True, "input method composes a character")
    s.screenshot("typed")

    # Enter opens the message box; Enter dismisses it.
    s.key("Return")
    box = wait_until(lambda: s.find("GtkDemo message"), 10, "Enter did not open the message box")
    expect(True, "Enter opens the message box")
    s.screenshot("message-box")
    s.x(["xdotool", "windowactivate", "--sync", box], check=False)
    s.key("Return")
    wait_until(lambda: not s.find("GtkDemo message"), 10, "the message box did not close")
    expect(True, "message box dismissed")

    # The edit's context menu: Select All, then typing replaces the text.
    s.x(["xdotool", "windowactivate", "--sync", win], check=False)
    x, y, w, h = s.geometry()
    s.click(x + 100, y + 74, button=3)
    time.sleep(0.4)
    s.screenshot("context-menu")
    s.key("Up", "Return")  # the last item, Select All
    s.type("Z")
    wait_title(s, "GtkDemo: Z", "the context menu's Select All")
    expect(True, "context menu chooses an item")

    # Through the clipboard: copy everything, paste it at the end.
    s.key("ctrl+a", "ctrl+c", "End", "ctrl+v")
    wait_title(s, "GtkDemo: ZZ", "the pasted text")
    expect(True, "copy and paste through the clipboard")

    # The close area closes the window and ends the program with code 0.
    x, y, w, h = s.geometry()
    s.click(x + w - BUTTON_WIDTH // 2, y + 16)
    finish(s)


PAGE = """<!doctype html><html><head><meta charset="utf-8"></head>
<body style="margin:0;background:#ffe080;font:16px sans-serif">
<a href="https://example.invalid/elsewhere" target="_blank"
   style="display:block;height:100px;background:#2060c0;color:white">a link to a new window</a>
</body></html>"""


def browse_scenario(s, port):
    """A page in the web view: it loads, leaves the keyboard to the edit,
    and sends a link that wants a new window to the desktop's browser. The
    web view shows web addresses only, so the page comes from a local site."""
    site = Site(port)
    site.lookup_page = PAGE
    page = "http://127.0.0.1:%d/g/demo" % port
    try:
        browse_page(s, page)
    finally:
        site.close()


def browse_page(s, page):
    launch(s, page)
    loaded = wait_until(lambda: re.search(r"page loaded at \d+ us: (\S+)", s.output()), 20,
                        "the page did not load")
    expect(loaded.group(1) == page, "page loads in the web view (%s)" % loaded.group(1))
    x, y, w, h = s.geometry()
    time.sleep(0.3)
    px = s.pixels(s.screenshot("page"))
    expect(same_colour(px.at(x + w - 20, y + h - 20), (0xFF, 0xE0, 0x80)),
           "page painted below the edit %s" % (px.at(x + w - 20, y + h - 20),))
    s.type("kb")
    wait_title(s, "GtkDemo: kb", "typing to reach the edit")
    expect(True, "the page leaves the keyboard to the edit")
    s.click(x + 60, y + 150)
    wait_until(s.opened, 10, "the default browser was not asked")
    expect(s.opened() == ["https://example.invalid/elsewhere"],
           "a new-window link opens in the default browser (%r)" % s.opened())
    s.type("pg")
    expect(s.title() == "GtkDemo: kb", "after a click into the page, keys go to the page (title %r)" % s.title())
    s.click(x + 100, y + 74)
    s.type("!")
    wait_title(s, "GtkDemo: kb!", "a click on the edit to take the keyboard back")
    expect(True, "a click on the form takes the keyboard back")
    # Closing through the window manager (its Alt+F4) asks the form, which closes.
    s.key("alt+F4")
    finish(s)


def hidpi_scenario(s):
    """At twice the pixels per point the window keeps its logical size and
    paints every device pixel itself."""
    s.env["GDK_SCALE"] = "2"
    size = (DEMO_SIZE[0] * 2, DEMO_SIZE[1] * 2)
    launch(s, size=size)
    g = s.geometry()
    expect(near(g, ((SCREEN[0] - size[0]) // 2, (SCREEN[1] - size[1]) // 2) + size, TOLERANCE),
           "scale 2: twice the device pixels, centred (geometry %s)" % (g,))
    x, y, w, h = g
    px = s.pixels(s.screenshot("scale-2"))
    expect(same_colour(px.at(x + w - 2 * BUTTON_WIDTH + 2, y + 2 * CAPTION_HEIGHT - 2), CLOSE) and
           same_colour(px.at(x + w - 2 * BUTTON_WIDTH - 2, y + 2 * CAPTION_HEIGHT + 2), FACE),
           "scale 2: strip and close area at device size %s"
           % (px.at(x + w - 2 * BUTTON_WIDTH + 2, y + 2 * CAPTION_HEIGHT - 2),))
    s.click(x + w - BUTTON_WIDTH, y + CAPTION_HEIGHT)
    finish(s)
    del s.env["GDK_SCALE"]


def run(program, out, port):
    started = time.monotonic()
    with Session(program, out, SCREEN) as s:
        # GTK's own input method: composition works the same on every machine.
        s.env["GTK_IM_MODULE"] = "gtk-im-context-simple"
        scenario(s)
        browse_scenario(s, port)
        hidpi_scenario(s)
    print("(%.1f s; screenshots in %s)" % (time.monotonic() - started, out))


if __name__ == "__main__":
    sys.exit(script_main(run))
