#!/usr/bin/env python3
"""Random input on the real lookup program for a fixed time.

Runs the program, pointed at the local site with --site, under Xvfb and
openbox (or, with --wayland, on the headless sway session of
run_app_wayland_e2e.py: see wayland_desk.py) and sends it random input:
pointer moves, clicks of every button, double clicks, drags, keys with and
without Ctrl and Shift, typed Latin, CJK and emoji text, and Enter. It
answers message boxes, checking that each is the empty-name one (the same
size as the one the program shows for an empty box), brings the window
back when it is minimised or dragged away, and never presses the close
button. Afterwards the program must be alive and answer a fresh lookup,
and its resident memory (VmRSS) must not have grown by more than
--rss-growth-mib since the end of the warm-up (the first quarter of the
run). Everything it started is stopped again, also on failure.

    storm_app.py --program build/vantrope --seconds 60 --out /tmp/storm [--wayland]
"""
import argparse
import os
import random
import sys
import time

from xsession import (SCREEN, TITLE, Failure, Session, Site, expect, free_port, program_faults, site_option,
                      wait_until)

# Keys the window or its box reacts to, alone or with Ctrl or Shift. No Alt
# combinations: the window manager binds some of them (Alt+F4 closes).
KEYS = ["Return", "BackSpace", "Delete", "Control_L", "Alt_L", "Insert", "Escape", "Super_L", "Super_R",
        "Left", "Right", "Up", "Down", "Home", "End", "Shift_L", "Tab", "Menu", "space", "a", "z", "5",
        "ctrl+a", "ctrl+c", "ctrl+v", "ctrl+x", "ctrl+z", "ctrl+BackSpace", "ctrl+Left", "ctrl+Right",
        "shift+Left", "shift+Right", "shift+Home", "shift+End", "shift+F10", "shift+Tab"]
PIECES = ["a", "Z", "9", " ", "旺", "测试", "名称", "\u3000", "#", "?", "/", "&", "%", "שלום", "😀", "𠮷", "é"]


class X11Desk:
    """The storm's hands on X11: xdotool under openbox, in a Session."""

    screen = SCREEN

    def __init__(self, program, out):
        self.s = Session(program, out)

    def __enter__(self):
        self.s.__enter__()
        return self

    def __exit__(self, *exc):
        self.s.__exit__(*exc)

    def launch(self, args):
        self.s.launch(args)

    @property
    def program(self):
        return self.s.program

    def output(self):
        return self.s.output()

    def rss_kib(self):
        return self.s.rss_kib()

    def screenshot(self, name):
        return self.s.screenshot(name)

    def geometry(self):
        return self.s.geometry()

    def message_boxes(self):
        """The program's windows other than its own: (id, (width, height))."""
        return [(w, self.s.geometry(w)[2:]) for w in self.s.windows(TITLE) if w != self.s.window]

    def answer(self, box):
        self.s.x(["xdotool", "windowactivate", "--sync", box], check=False, timeout=10)
        self.s.x(["xdotool", "key", "Return"], check=False)
        wait_until(lambda: box not in self.s.windows(TITLE), 10, "a message box does not close on Return")

    def bring_back(self):
        """Back from the taskbar, if minimised."""
        if not self.s.viewable():
            self.s.x(["xdotool", "windowactivate", "--sync", self.s.window], check=False, timeout=10)
            wait_until(self.s.viewable, 10, "the minimised window does not come back")

    def place(self, x, y, w=None, h=None):
        if w:
            self.s.x(["xdotool", "windowsize", self.s.window, str(w), str(h)], check=False)
        else:
            self.s.x(["xdotool", "windowmove", self.s.window, str(x), str(y)], check=False)

    def move(self, x, y):
        self.s.x(["xdotool", "mousemove", str(x), str(y)], check=False)

    def click(self, x, y, button=1, repeat=1):
        self.s.x(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "--repeat", str(repeat), "--delay", "60",
                  str(button)], check=False)

    def drag(self, x, y, qx, qy):
        self.s.x(["xdotool", "mousemove", "--sync", str(x), str(y), "mousedown", "1",
                  "mousemove", str((x + qx) // 2), str((y + qy) // 2), "sleep", "0.05",
                  "mousemove", str(qx), str(qy), "sleep", "0.05", "mouseup", "1"], check=False)

    def key(self, name):
        self.s.x(["xdotool", "key", "--delay", "20", name], check=False)

    def type(self, text):
        self.s.x(["xdotool", "type", "--delay", "20", text], check=False)


class Storm:
    def __init__(self, desk, site, rng):
        self.s = desk
        self.site = site
        self.rng = rng
        self.actions = 0
        self.boxes = 0
        self.box_size = None
        self.bounds = (0, 0, 381, 179)

    # ---- what the window looks like now

    def refresh(self):
        self.bounds = self.s.geometry()

    def browsing(self):
        return self.site.count() > 0

    def in_close_button(self, x, y):
        wx, wy, w, _ = self.bounds
        return wx + w - 30 <= x < wx + w + 2 and wy - 2 <= y < wy + 33

    def point(self, inside=True):
        """A point in the window (or, if not inside, anywhere on screen),
        never on the close button."""
        wx, wy, w, h = self.bounds
        for _ in range(20):
            if inside:
                edges = [0, 1, 2, 4, 5, 6]
                x = wx + (self.rng.choice(edges) if self.rng.random() < 0.2 else self.rng.randrange(max(1, w)))
                y = wy + (self.rng.choice(edges) if self.rng.random() < 0.2 else self.rng.randrange(max(1, h)))
                if self.rng.random() < 0.2:
                    x, y = wx + w - 1 - (x - wx), wy + h - 1 - (y - wy)
            else:
                x, y = self.rng.randrange(self.s.screen[0]), self.rng.randrange(self.s.screen[1])
            x = min(max(x, 0), self.s.screen[0] - 1)
            y = min(max(y, 0), self.s.screen[1] - 1)
            if not self.in_close_button(x, y):
                return x, y
        return wx + 40, wy + 15

    # ---- keeping the run going

    def answer_message_boxes(self):
        for box, size in self.s.message_boxes():
            if self.box_size is None:
                self.box_size = size
            elif size != self.box_size:
                self.s.screenshot("unexpected-message-box")
                raise Failure("a message box of another size (%dx%d, not %dx%d): not the empty-name one"
                              % (size + self.box_size))
            self.s.answer(box)
            self.boxes += 1

    def keep_window_usable(self):
        if self.s.program.poll() is not None:
            raise Failure("the program ended (code %s) during the storm:\n%s"
                          % (self.s.program.returncode, self.s.output()[-3000:]))
        self.answer_message_boxes()
        self.s.bring_back()
        self.refresh()
        wx, wy, w, h = self.bounds
        if w < 200 or h < 120:
            self.s.place(None, None, 600, 400)
        if wx < -w + 100 or wy < -10 or wx > self.s.screen[0] - 100 or wy > self.s.screen[1] - 60:
            self.s.place(100, 100)
        self.refresh()

    # ---- one random action

    def act(self):
        r = self.rng.random()
        if r < 0.15:
            self.s.move(*self.point(inside=self.rng.random() < 0.8))
        elif r < 0.40:
            button = self.rng.choice([1, 1, 1, 3, 2])
            self.s.click(*self.point(), button=button, repeat=2 if self.rng.random() < 0.2 else 1)
        elif r < 0.47:
            px, py = self.point()
            self.s.drag(px, py, px + self.rng.randint(-120, 120), py + self.rng.randint(-80, 80))
        elif r < 0.75:
            self.s.key(self.rng.choice(KEYS))
        elif r < 0.90:
            self.s.type("".join(self.rng.choice(PIECES) for _ in range(self.rng.randint(1, 4))))
        else:
            self.s.key("Return")
        self.actions += 1
        time.sleep(self.rng.choice([0, 0.02, 0.05, 0.1]))

    def run(self, seconds):
        end = time.time() + seconds
        while time.time() < end:
            self.keep_window_usable()
            self.act()

    # ---- the checks afterwards

    def close_menus(self):
        self.s.key("Escape")
        self.s.key("Escape")
        time.sleep(0.5)
        self.answer_message_boxes()

    def lookup(self, name):
        """Types name into the box and presses Enter, as a user would: the
        box is clicked in lookup mode; in browsing mode a click on the
        title strip gives the keyboard back to the window, and Tab moves it
        to the box if it rests on the browser."""
        before = self.site.count()
        for attempt in range(3):
            self.keep_window_usable()
            wx, wy, w, h = self.bounds
            if (w, h) == (381, 179):
                self.s.click(wx + 120, wy + 92)
            else:
                self.s.click(wx + min(w // 2, 300), wy + 15)
                if attempt:
                    self.s.key("Tab")
            time.sleep(0.3)
            self.s.key("ctrl+a")
            self.s.type(name)
            time.sleep(0.3)
            self.s.key("Return")
            self.answer_message_boxes()
            try:
                wait_until(lambda: self.site.count() > before, 8, "no report")
            except Failure:
                continue
            return self.site.fragments[-1]
        self.s.screenshot("lookup-not-reported")
        raise Failure("a fresh lookup of %r never reached the site (lookup pages asked for %d times, reported %d times)"
                      % (name, self.site.paths.count("/g/"), self.site.count()))


def run(desk, port, seconds, seed, bound_mib):
    rng = random.Random(seed)
    print("seed %d, %ds" % (seed, seconds))
    site = Site(port)
    try:
        with desk as s:
            s.launch([site_option(port)])
            storm = Storm(s, site, rng)
            storm.refresh()
            # The empty-name message box, to know it again by its size.
            s.key("Return")
            wait_until(lambda: len(s.message_boxes()) == 1, 10, "Enter on the empty box shows no message box")
            storm.answer_message_boxes()
            expect(storm.box_size is not None, "the empty-name message box is %dx%d" % storm.box_size)
            expect(storm.lookup("warmup") == "#username=warmup", "a first lookup reaches the site")

            warmup = max(5, seconds // 4)
            storm.run(warmup)
            storm.close_menus()
            rss_start = s.rss_kib()
            storm.run(seconds - warmup)
            storm.close_menus()
            storm.keep_window_usable()
            rss_end = s.rss_kib()
            s.screenshot("after-the-storm")
            print("%d actions, %d message boxes answered, %d lookup pages reported"
                  % (storm.actions, storm.boxes, site.count()))
            expect(s.program.poll() is None, "the program is alive after the storm")
            name = "alive%d" % rng.randrange(10 ** 6)
            expect(storm.lookup(name) == "#username=" + name, "a fresh lookup still reaches the site")
            expect(all(p == "/g/" for p in site.pages), "every lookup page was the lookup path")
            growth = (rss_end - rss_start) / 1024
            expect(growth <= bound_mib, "VmRSS %.1f MiB after the warm-up, %.1f MiB at the end: grew %.1f MiB "
                   "(bound %.0f)" % (rss_start / 1024, rss_end / 1024, growth, bound_mib))
            faults = program_faults(s.output())
            expect(not faults, "no exception or critical warning on the program's output %r" % faults[:5])
    finally:
        site.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--seconds", type=int, default=60)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--port", type=int, default=0, help="the local site's port; 0 picks a free one")
    parser.add_argument("--wayland", action="store_true", help="on a headless sway session rather than on X11")
    # Runs of 30 to 240 s grew 0.5 to 8 MiB after the warm-up, levelling off at
    # about 192 MiB within the first minute; three times that is the bound.
    parser.add_argument("--rss-growth-mib", type=float, default=24)
    a = parser.parse_args()
    os.makedirs(a.out, exist_ok=True)
    seed = a.seed if a.seed is not None else random.SystemRandom().randrange(2 ** 32)
    if a.wayland:
        from wayland_desk import WaylandDesk
        desk = WaylandDesk(a.program, os.path.abspath(a.out))
    else:
        desk = X11Desk(a.program, a.out)
    try:
        run(desk, a.port or free_port(), a.seconds, seed, a.rss_growth_mib)
    except Failure as e:
        print("FAIL (seed %d) %s" % (seed, e))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
