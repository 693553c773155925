#!/usr/bin/env python3
"""Drives the demo window on a virtual display, as a user would.

Starts Xvfb (on a display number it picks itself) and openbox, runs the
demo, and with xdotool drags it by its caption strip, resizes it from an
edge, maximises and restores it, types Latin and CJK text, opens and
dismisses the message box and closes it; reads every result from the
window system (geometry, state, title) and from screenshots, which it
keeps in --out. Everything it started is stopped again, also on failure.
"""
import argparse
import os
import re
import subprocess
import sys
import time

SCREEN = (1280, 800)
DEMO_SIZE = (440, 260)
CAPTION_HEIGHT = 32
BUTTON_WIDTH = 32
# Colours the demo paints, as (R, G, B).
STRIP = (0x20, 0x50, 0xA0)
CLOSE = (0xD0, 0x30, 0x30)
FACE = (0xF0, 0xF0, 0xF0)
TOLERANCE = 3  # pixels a window manager may add around a window


class Failure(Exception):
    pass


class Session:
    """The virtual display, its window manager and the demo."""

    def __init__(self, demo, out):
        self.demo_path = demo
        self.out = out
        self.procs = []
        self.env = dict(os.environ, LC_ALL="C.UTF-8", NO_AT_BRIDGE="1", GDK_BACKEND="x11")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.demo = None
        self.shots = 0

    def start(self, args, **kw):
        p = subprocess.Popen(args, env=self.env, start_new_session=True, **kw)
        self.procs.append(p)
        return p

    def __enter__(self):
        read, write = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp"],
                   pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number
        self.start(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: "window id" in self.x(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False),
                 "the window manager to start")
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

    def run_demo(self):
        self.demo_err = open(os.path.join(self.out, "demo.stderr"), "w")
        self.demo = self.start([self.demo_path], stdout=subprocess.DEVNULL, stderr=self.demo_err)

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

    def click(self, at):
        self.x(["xdotool", "mousemove", str(at[0]), str(at[1])])
        time.sleep(0.1)
        self.x(["xdotool", "click", "1"])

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

    px = s.screenshot("start")
    x, y, w, h = g
    c.check("caption strip painted", same_colour(px.at(x + 250, y + 20), STRIP), px.at(x + 250, y + 20))
    c.check("close area painted", same_colour(px.at(x + w - 10, y + 10), CLOSE), px.at(x + w - 10, y + 10))
    c.check("face painted", same_colour(px.at(x + w - 20, y + h - 20), FACE), px.at(x + w - 20, y + h - 20))
    light = px.count((x + 10, y + 5, x + 200, y + 28), lambda p: min(p) > 180)
    c.check("CJK title drawn on the strip", light > 40, "%d light pixels" % light)

    # Drag by the caption strip.
    s.press_drag((x + 250, y + 16), (x + 250 + 70, y + 16 + 50))
    wait_for(lambda: s.geometry(win)[:2] != g[:2], "the window to move", timeout=3)
    moved = s.geometry(win)
    c.check("dragged by the caption", near(moved, (x + 70, y + 50, w, h)), "geometry %s" % (moved,))

    # Resize from the right edge.
    x, y, w, h = moved
    s.press_drag((x + w - 2, y + h // 2), (x + w - 2 + 60, y + h // 2))
    wait_for(lambda: s.geometry(win)[2] != w, "the window to resize", timeout=3)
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

    # Escape closes the window and ends the program with code 0.
    s.x(["xdotool", "windowactivate", "--sync", win], check=False)
    s.key("Escape")
    try:
        code = s.demo.wait(timeout=10)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end after Escape")
    c.check("exits with code 0 when closed", code == 0, "exit code %d" % code)
    s.demo_err.close()
    with open(s.demo_err.name) as f:
        complaints = [l for l in f if "CRITICAL" in l or "WARNING" in l]
    c.check("no GTK warnings", not complaints, "".join(complaints[:5]))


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
    except (Failure, subprocess.SubprocessError, OSError) as e:
        c.failed.append(str(e))
        print("FAIL %s" % e)
    print("(%.1f s; screenshots in %s)" % (time.monotonic() - started, args.out))
    print("%d passed, %d failed" % (c.passed, len(c.failed)))
    return 1 if c.failed else 0


if __name__ == "__main__":
    sys.exit(main())
