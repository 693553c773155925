#!/usr/bin/env python3
"""Drives the demo window on a virtual display, as a user would.

Starts Xvfb (on a display number it picks itself) and openbox, runs the
demo, and with xdotool drags it by its caption strip, resizes it from an
edge, maximises and restores it, types Latin and CJK text, opens and
dismisses the message box, uses the edit's context menu and closes it;
then shows a local page in its web view and closes it through the window
manager; last it runs at twice the pixels per point. It reads every result from the
window system (geometry, state, title) and from screenshots, which it
keeps in --out. Everything it started is stopped again, also on failure.
"""
import argparse
import os
import re
import subprocess
import sys
import time

from xsession import Failure, start_display

SCREEN = (1280, 800)
DEMO_SIZE = (440, 260)
CAPTION_HEIGHT = 32
BUTTON_WIDTH = 32
# Colours the demo paints, as (R, G, B).
STRIP = (0x20, 0x50, 0xA0)
CLOSE = (0xD0, 0x30, 0x30)
FACE = (0xF0, 0xF0, 0xF0)
TOLERANCE = 3  # pixels a window manager may add around a window


class Session:
    """The virtual display, its window manager and the demo."""

    def __init__(self, demo, out):
        self.demo_path = demo
        self.out = out
        self.procs = []
        # GTK's own input method: composition works the same on every machine.
        self.env = dict(os.environ, LC_ALL="C.UTF-8", NO_AT_BRIDGE="1", GDK_BACKEND="x11",
                        GTK_IM_MODULE="gtk-im-context-simple")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.demo = None
        self.shots = 0

    def start(self, args, **kw):
        p = subprocess.Popen(args, env=self.env, start_new_session=True, **kw)
        self.procs.append(p)
        return p

    def __enter__(self):
        try:
            start_display(self.start, self.env, SCREEN)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        return False

    def x(self, args, check=True, timeout=10):
        r = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=timeout)
        if check and r.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout

    def run_demo(self, *args):
        self.demo_err = open(os.path.join(self.out, "demo%s.stderr" % ("-page" if args else "")), "w")
        self.demo = self.start([self.demo_path] + list(args), stdout=subprocess.PIPE, stderr=self.demo_err,
                               text=True)

    def finish_demo(self, c):
        """Waits for the demo to end; it must end with code 0 and no GTK warnings."""
        try:
            code = self.demo.wait(timeout=10)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")
        c.check("exits with code 0 when closed", code == 0, "exit code %d" % code)
        self.demo_err.close()
        with open(self.demo_err.name) as f:
            complaints = [l for l in f if "CRITICAL" in l or "WARNING" in l]
        c.check("no GTK warnings", not complaints, "".join(complaints[:5]))

    def find(self, name):
        """The id of the visible window called exactly name, waiting for it."""
        found = []

        def look():
            ids = self.x(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(name)],
                         check=False).split()
            found[:] = ids
            return bool(ids)

        wait_for(look, "a window called %r" % name)
        return found[-1]

    def geometry(self, win):
        info = self.x(["xwininfo", "-id", win])
        value = lambda key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
        return (value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"))

    def title(self, win):
        return self.x(["xdotool", "getwindowname", win]).rstrip("\n")

    def maximized(self, win):
        state = self.x(["xprop", "-id", win, "_NET_WM_STATE"])
        return "_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state

    def key(self, *keys):
        self.x(["xdotool", "key", "--delay", "40"] + list(keys))

    def type(self, text):
        self.x(["xdotool", "type", "--delay", "60", text])

    def press_drag(self, start, end, steps=4):
        """Presses at start, moves to end in steps, releases; pauses let the
        window manager take the pointer over before it moves."""
        self.x(["xdotool", "mousemove", str(start[0]), str(start[1])])
        time.sleep(0.15)
        self.x(["xdotool", "mousedown", "1"])
        time.sleep(0.25)
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            self.x(["xdotool", "mousemove", str(x), str(y)])
            time.sleep(0.08)
        self.x(["xdotool", "mouseup", "1"])

    def drag_until(self, start, end, done):
        """A drag that the window manager takes over; on a busy machine it
        may not have taken the pointer in time, so a drag that did nothing
        is tried again."""
        for attempt in range(3):
            self.press_drag(start, end)
            try:
                wait_for(done, "the drag to act", timeout=3)
                return
            except Failure:
                if attempt == 2:
                    raise

    def click(self, at):
        self.click_button(at, 1)

    def click_button(self, at, button):
        self.x(["xdotool", "mousemove", str(at[0]), str(at[1])])
        time.sleep(0.1)
        self.x(["xdotool", "click", str(button)])

    def screenshot(self, name):
        """Saves the screen as name.png and returns its pixels."""
        self.shots += 1
        path = os.path.join(self.out, "%02d-%s.png" % (self.shots, name))
        self.x(["import", "-window", "root", path])
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env, capture_output=True,
                             timeout=10, check=True).stdout
        return Pixels(ppm)


class Pixels:
    def __init__(self, ppm):
        # Header: four fields, each ended by one whitespace byte; the
        # pixels may begin with bytes that look like whitespace.
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
        if not header:
            raise Failure("unexpected screenshot format")
        self.width, self.height = int(header.group(1)), int(header.group(2))
        self.data = ppm[header.end():]

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def count(self, area, predicate):
        l, t, r, b = area
        return sum(1 for y in range(t, b) for x in range(l, r) if predicate(self.at(x, y)))


def wait_for(predicate, what, timeout=10.0):
    end = time.monotonic() + timeout
    while True:
        if predicate():
            return
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.05)


def near(a, b, tolerance=TOLERANCE):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def same_colour(a, b):
    return all(abs(p - q) <= 8 for p, q in zip(a, b))


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = []

    def check(self, name, ok, detail=""):
        if ok:
            self.passed += 1
            print("ok   " + name)
        else:
            self.failed.append(name)
            print("FAIL %s %s" % (name, detail))


def scenario(s, c):
    s.run_demo()
    win = s.find("GtkDemo")
    wait_for(lambda: near(s.geometry(win)[2:], DEMO_SIZE), "the window to take its size")
    g = s.geometry(win)
    centred = ((SCREEN[0] - DEMO_SIZE[0]) // 2, (SCREEN[1] - DEMO_SIZE[1]) // 2)
    c.check("opens centred at its size", near(g[:2], centred) and near(g[2:], DEMO_SIZE), "geometry %s" % (g,))

    icon = s.x(["xprop", "-id", win, "_NET_WM_ICON"])
    sizes = re.findall(r"Icon \((\d+) x (\d+)\)", icon)
    c.check("program icon at every size given", sorted(sizes) == [("16", "16"), ("32", "32"), ("48", "48")],
            str(sizes))

    px = s.screenshot("start")
    x, y, w, h = g
    c.check("caption strip painted", same_colour(px.at(x + 250, y + 20), STRIP), px.at(x + 250, y + 20))
    c.check("close area painted", same_colour(px.at(x + w - 10, y + 10), CLOSE), px.at(x + w - 10, y + 10))
    c.check("face painted", same_colour(px.at(x + w - 20, y + h - 20), FACE), px.at(x + w - 20, y + h - 20))
    light = px.count((x + 10, y + 5, x + 200, y + 28), lambda p: min(p) > 180)
    c.check("CJK title drawn on the strip", light > 40, "%d light pixels" % light)

    # Drag by the caption strip.
    s.drag_until((x + 250, y + 16), (x + 250 + 70, y + 16 + 50), lambda: s.geometry(win)[:2] != g[:2])
    moved = s.geometry(win)
    c.check("dragged by the caption", near(moved, (x + 70, y + 50, w, h)), "geometry %s" % (moved,))

    # Resize from the right edge.
    x, y, w, h = moved
    s.drag_until((x + w - 2, y + h // 2), (x + w - 2 + 60, y + h // 2), lambda: s.geometry(win)[2] != w)
    resized = s.geometry(win)
    c.check("resized from the right edge", near(resized, (x, y, w + 60, h)), "geometry %s" % (resized,))
    px = s.screenshot("resized")
    x, y, w, h = resized
    c.check("anchored close area follows the edge", same_colour(px.at(x + w - 10, y + 10), CLOSE),
            px.at(x + w - 10, y + 10))

    # Maximise and restore through the maximise area.
    s.click((x + w - BUTTON_WIDTH - 16, y + 16))
    wait_for(lambda: s.maximized(win) and near(s.geometry(win), (0, 0) + SCREEN), "the window to maximise")
    c.check("maximised", True)
    px = s.screenshot("maximised")
    c.check("repainted at the screen's size", same_colour(px.at(SCREEN[0] - 10, 10), CLOSE) and
            same_colour(px.at(SCREEN[0] - 20, SCREEN[1] - 20), FACE), px.at(SCREEN[0] - 10, 10))
    s.click((SCREEN[0] - BUTTON_WIDTH - 16, 16))
    wait_for(lambda: not s.maximized(win) and near(s.geometry(win), resized), "the window to restore")
    c.check("restored to its bounds", True)

    # Typing: Latin, then CJK (xdotool types it by remapping keys).
    x, y, w, h = s.geometry(win)
    s.click((x + 100, y + 74))
    s.type("Hello World")
    wait_for(lambda: s.title(win) == "GtkDemo: Hello World", "the typed Latin text", timeout=5)
    c.check("typed Latin text", True)
    s.type("中文输入")
    wait_for(lambda: s.title(win) == "GtkDemo: Hello World中文输入", "the typed CJK text", timeout=5)
    c.check("typed CJK text", True)
    s.key("BackSpace")
    wait_for(lambda: s.title(win) == "GtkDemo: Hello World中文输", "Backspace to delete", timeout=5)
    c.check("Backspace deletes one character", True)
    # A character composed in the input method (Ctrl+Shift+U, its code,
    # Space): shown while composed, typed when confirmed.
    s.key("ctrl+shift+u", "5", "b", "5", "7")
    time.sleep(0.3)
    s.screenshot("composing")
    c.check("nothing typed while composing", s.title(win) == "GtkDemo: Hello World中文输", s.title(win))
    s.key("space")
    wait_for(lambda: s.title(win) == "GtkDemo: Hello World中文输字", "the composed character", timeout=5)
    c.check("input method composes a character", True)
    s.screenshot("typed")

    # Enter opens the message box; Enter dismisses it.
    s.key("Return")
    box = s.find("GtkDemo message")
    c.check("Enter opens the message box", True)
    s.screenshot("message-box")
    s.x(["xdotool", "windowactivate", "--sync", box], check=False)
    s.key("Return")
    wait_for(lambda: not s.x(["xdotool", "search", "--onlyvisible", "--name", "^GtkDemo message$"],
                             check=False).split(), "the message box to close")
    c.check("message box dismissed", True)

    # The edit's context menu: Select All, then typing replaces the text.
    s.x(["xdotool", "windowactivate", "--sync", win], check=False)
    x, y, w, h = s.geometry(win)
    s.click_button((x + 100, y + 74), 3)
    time.sleep(0.4)
    s.screenshot("context-menu")
    s.key("Up", "Return")  # the last item, Select All
    s.type("Z")
    wait_for(lambda: s.title(win) == "GtkDemo: Z", "the context menu's Select All", timeout=5)
    c.check("context menu chooses an item", True)

    # Through the clipboard: copy everything, paste it at the end.
    s.key("ctrl+a", "ctrl+c", "End", "ctrl+v")
    wait_for(lambda: s.title(win) == "GtkDemo: ZZ", "the pasted text", timeout=5)
    c.check("copy and paste through the clipboard", True)

    # The close area closes the window and ends the program with code 0.
    x, y, w, h = s.geometry(win)
    s.click((x + w - BUTTON_WIDTH // 2, y + 16))
    s.finish_demo(c)


PAGE = """<!doctype html><html><head><meta charset="utf-8"></head>
<body style="margin:0;background:#ffe080;font:16px sans-serif">
<a href="https://example.invalid/elsewhere" target="_blank"
   style="display:block;height:100px;background:#2060c0;color:white">a link to a new window</a>
</body></html>"""


def browse_scenario(s, c):
    """A page in the web view: it loads, leaves the keyboard to the edit,
    and sends a link that wants a new window to the desktop's browser."""
    folder = os.path.abspath(s.out)
    page = os.path.join(folder, "page.html")
    with open(page, "w") as f:
        f.write(PAGE)
    # A stand-in for the desktop's default browser, found through the XDG
    # files of this run only: it notes the address it was asked to open.
    opened = os.path.join(folder, "opened.txt")
    if os.path.exists(opened):
        os.remove(opened)
    browser = os.path.join(folder, "fake-browser")
    with open(browser, "w") as f:
        f.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % opened)
    os.chmod(browser, 0o755)
    apps = os.path.join(folder, "xdg-data", "applications")
    os.makedirs(apps, exist_ok=True)
    with open(os.path.join(apps, "e2e-browser.desktop"), "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=E2E browser\nExec=%s %%u\n"
                "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n" % browser)
    config = os.path.join(folder, "xdg-config")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "mimeapps.list"), "w") as f:
        f.write("[Default Applications]\nx-scheme-handler/https=e2e-browser.desktop\n"
                "x-scheme-handler/http=e2e-browser.desktop\n")
    s.env.update(XDG_DATA_HOME=os.path.join(folder, "xdg-data"), XDG_CONFIG_HOME=config)

    s.run_demo("file://" + page)
    win = s.find("GtkDemo")
    loaded = []

    def read_line():
        line = s.demo.stdout.readline()
        loaded.append(line)
        return "page loaded" in line

    wait_for(read_line, "the page to load", timeout=20)
    c.check("page loads in the web view", "file://" + page in loaded[-1], loaded[-1])
    x, y, w, h = s.geometry(win)
    time.sleep(0.3)
    px = s.screenshot("page")
    c.check("page painted below the edit", same_colour(px.at(x + w - 20, y + h - 20), (0xFF, 0xE0, 0x80)),
            px.at(x + w - 20, y + h - 20))
    s.type("kb")
    wait_for(lambda: s.title(win) == "GtkDemo: kb", "typing to reach the edit", timeout=5)
    c.check("the page leaves the keyboard to the edit", True)
    s.click((x + 60, y + 150))
    wait_for(lambda: os.path.exists(opened), "the default browser to be asked", timeout=10)
    with open(opened) as f:
        c.check("a new-window link opens in the default browser",
                f.read().strip() == "https://example.invalid/elsewhere")
    s.type("pg")
    time.sleep(0.3)
    c.check("after a click into the page, keys go to the page", s.title(win) == "GtkDemo: kb", s.title(win))
    s.click((x + 100, y + 74))
    s.type("!")
    wait_for(lambda: s.title(win) == "GtkDemo: kb!", "a click on the edit to take the keyboard back", timeout=5)
    c.check("a click on the form takes the keyboard back", True)
    # Closing through the window manager (its Alt+F4) asks the form, which closes.
    s.key("alt+F4")
    s.finish_demo(c)


def hidpi_scenario(s, c):
    """At twice the pixels per point the window keeps its logical size and
    paints every device pixel itself."""
    s.env["GDK_SCALE"] = "2"
    s.run_demo()
    win = s.find("GtkDemo")
    size = (DEMO_SIZE[0] * 2, DEMO_SIZE[1] * 2)
    wait_for(lambda: near(s.geometry(win)[2:], size), "the window to take its size at scale 2")
    g = s.geometry(win)
    c.check("scale 2: twice the device pixels, centred",
            near(g, ((SCREEN[0] - size[0]) // 2, (SCREEN[1] - size[1]) // 2) + size), "geometry %s" % (g,))
    x, y, w, h = g
    px = s.screenshot("scale-2")
    c.check("scale 2: strip and close area at device size",
            same_colour(px.at(x + w - 2 * BUTTON_WIDTH + 2, y + 2 * CAPTION_HEIGHT - 2), CLOSE) and
            same_colour(px.at(x + w - 2 * BUTTON_WIDTH - 2, y + 2 * CAPTION_HEIGHT + 2), FACE),
            px.at(x + w - 2 * BUTTON_WIDTH + 2, y + 2 * CAPTION_HEIGHT - 2))
    s.click((x + w - BUTTON_WIDTH, y + CAPTION_HEIGHT))
    s.finish_demo(c)
    del s.env["GDK_SCALE"]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--demo", required=True)
    parser.add_argument("--out", required=True, help="folder for screenshots and the demo's stderr")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    c = Checks()
    started = time.monotonic()
    try:
        with Session(os.path.abspath(args.demo), args.out) as s:
            scenario(s, c)
            browse_scenario(s, c)
            hidpi_scenario(s, c)
    except (Failure, subprocess.SubprocessError, OSError) as e:
        c.failed.append(str(e))
        print("FAIL %s" % e)
    print("(%.1f s; screenshots in %s)" % (time.monotonic() - started, args.out))
    print("%d passed, %d failed" % (c.passed, len(c.failed)))
    return 1 if c.failed else 0


if __name__ == "__main__":
    sys.exit(main())
