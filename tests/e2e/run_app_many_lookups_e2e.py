#!/usr/bin/env python3
"""Many lookups in one run of the program, as a day of use would bring.

Runs the program against the local site on a virtual display and looks
up --lookups names one after the other, in an order drawn from --seed: new
names, the name just looked up, a name from earlier, an empty box (the
message box, answered), and the window taken back and forth between the
browsing and the restored size with its caption buttons before a lookup.
The box keeps the keyboard after a lookup, so each name is typed
straight in, as a user does. Every lookup with a name must reach the site;
an empty one must reach nothing. Afterwards it prints and checks the
figures: the resident memory (VmRSS) of the program and of the engine's
processes, which after the warm-up (the first --warmup lookups, 20, in
which each kind of lookup comes once) may grow by --rss-growth-mib at most, and the time from Enter until the site
has the name, whose median over the last ten lookups may be 1.5 times
that over the first ten after the timing warm-up (--timing-warmup, as
long as the other, or a third of a short run) at most.

    run_app_many_lookups_e2e.py --program build/vantrope --out /tmp/lookups --lookups 300
"""
import argparse
import ctypes
import ctypes.util
import os
import random
import statistics
import sys
import time

from xsession import TITLE, Failure, Session, Site, expect, free_port, program_faults, site_option, wait_until

KINDS = ["new", "new", "new", "again", "earlier", "empty", "restore", "restore and maximise"]
# Latin, CJK, spaces: what names are made of.
NAMES = ["name%d", "旺旺%d", "a b %d", "店铺_%d"]
BUTTON = 28  # the caption buttons' width; close, then maximise or restore, then minimise, from the right


class Keys:
    """Presses a key straight through the X server's test extension: the
    time of Enter is then known to the millisecond, which a command that
    first has to start is not."""

    def __init__(self, display):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XStringToKeysym.restype = ctypes.c_ulong
        self.x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
        self.x.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
        self.x.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
        self.x.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                  ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x.XOpenDisplay(display.encode())
        if not self.display:
            raise Failure("cannot open display %s" % display)

    def keep(self, text):
        """Gives each character of text a key code of its own for the
        session: xdotool then types it with that code rather than one it
        borrows for a moment, whose change back may reach the program
        before the key does and lose the character."""
        low, high, per = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        self.x.XDisplayKeycodes(self.display, ctypes.byref(low), ctypes.byref(high))
        count = high.value - low.value + 1
        syms = self.x.XGetKeyboardMapping(self.display, low.value, count, ctypes.byref(per))
        unused = [low.value + i for i in range(count) if not any(syms[i * per.value + j] for j in range(per.value))]
        self.x.XFree(syms)
        if len(unused) < len(text):
            raise Failure("the display has too few unused key codes")
        for code, char in zip(unused, text):
            self.x.XChangeKeyboardMapping(self.display, code, 1, (ctypes.c_ulong * 1)(0x01000000 + ord(char)), 1)
        self.x.XSync(self.display, 0)

    def press(self, name):
        """Presses and releases the key; the time it was sent."""
        code = self.x.XKeysymToKeycode(self.display, self.x.XStringToKeysym(name.encode()))
        sent = time.monotonic()
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x.XFlush(self.display)
        return sent

    def close(self):
        self.x.XCloseDisplay(self.display)


def engine_rss_kib(s):
    """VmRSS of the program and of the engine's processes it started
    (WebKitWebProcess, WebKitNetworkProcess), in KiB, and how many of
    those there are."""
    engine = s.engine_processes("WebKitWebProcess") + s.engine_processes("WebKitNetworkProcess")
    return sum(rss_kib(pid) for pid in [s.program.pid] + engine), len(engine)


def rss_kib(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0  # ended meanwhile, or a zombie


def plan(count, rng):
    """What each lookup is: the first has a name, then each kind once in a
    shuffled order (what a kind costs the first time, such as the message
    box's, is spent in the warm-up, not counted as growth), then at random;
    empty ones never come twice running."""
    kinds = sorted(set(KINDS))
    rng.shuffle(kinds)
    steps = ["new"] + kinds
    while len(steps) < count:
        kind = rng.choice(KINDS)
        if kind == "empty" and steps[-1] == "empty":
            continue
        steps.append(kind)
    return steps


class Day:
    def __init__(self, s, site, keys, rng):
        self.s = s
        self.site = site
        self.keys = keys
        self.rng = rng
        self.names = []
        self.shown = None
        self.repeats = 0  # lookups of the name on show, which load its page again
        self.times = []  # (lookup number, seconds from Enter to the site, page loaded again) per named lookup
        self.boxes = 0

    def caption(self, right):
        """Clicks the caption button `right` buttons from the right (1 is
        close). Not with Session.click: a synchronous move to where the
        pointer already is waits for a motion that never comes."""
        x, y, w, _ = self.s.geometry()
        self.s.x(["xdotool", "mousemove", str(x + w - BUTTON * right + BUTTON // 2), str(y + 15),
                  "sleep", "0.1", "click", "1"])

    def restore(self):
        self.caption(2)
        wait_until(lambda: not self.s.maximised(), 10, "the restore button does not restore the window")

    def maximise(self):
        self.caption(2)
        wait_until(self.s.maximised, 10, "the maximise button does not maximise the window")

    def name_for(self, kind, number):
        if kind == "again" and self.shown:
            return self.shown
        if kind == "earlier" and len(self.names) > 1:
            return self.rng.choice(self.names)
        if number == 1:
            # The first keys get the engine going, a busy moment in which a
            # character typed through a borrowed key code may be lost.
            return "first"
        return self.rng.choice(NAMES) % number

    def lookup(self, number, kind):
        if kind.startswith("restore"):
            if self.s.maximised():
                self.restore()
            if kind.endswith("maximise"):
                self.maximise()
        before = self.site.count()
        self.s.x(["xdotool", "key", "ctrl+a"])
        if kind == "empty":
            self.s.x(["xdotool", "key", "BackSpace"])
            self.keys.press("Return")
            box = wait_until(lambda: [w for w in self.s.windows(TITLE) if w != self.s.window], 10,
                             "lookup %d: Enter on the empty box shows no message box" % number)[0]
            self.s.x(["xdotool", "windowactivate", "--sync", box], check=False, timeout=10)
            self.s.x(["xdotool", "key", "Return"])
            wait_until(lambda: self.s.count(TITLE) == 1, 10, "lookup %d: the message box does not close" % number)
            self.boxes += 1
            time.sleep(0.3)
            if self.site.count() != before:
                raise Failure("lookup %d: an empty name reached the site (%r)" % (number, self.site.fragments[-1]))
            return
        name = self.name_for(kind, number)
        self.s.x(["xdotool", "type", "--delay", "60", name])
        time.sleep(0.1)
        pressed = self.keys.press("Return")
        end = pressed + 20
        while self.site.count() <= before:
            if time.monotonic() > end:
                self.s.screenshot("lookup-%d-lost" % number)
                raise Failure("lookup %d (%s) of %r never reached the site (last reports %r)"
                              % (number, kind, name, self.site.fragments[-3:]))
            time.sleep(0.002)
        self.times.append((number, time.monotonic() - pressed, name == self.shown))
        got = self.site.fragments[-1]
        if got != "#username=" + name:
            raise Failure("lookup %d (%s): the site got %r, not the name %r" % (number, kind, got, name))
        wait_until(self.s.maximised, 10, "lookup %d: the window is not maximised after the lookup" % number)
        self.repeats += name == self.shown
        self.names.append(name)
        self.shown = name
        time.sleep(0.05)


def run(program, out, port, lookups, warmup, timing_warmup, seed, bound_mib):
    rng = random.Random(seed)
    steps = plan(lookups, rng)
    print("seed %d, %d lookups: %s" % (seed, lookups, ", ".join("%d %s" % (steps.count(k), k) for k in sorted(set(steps)))))
    site = Site(port)
    try:
        with Session(program, out) as s:
            keys = Keys(s.env["DISPLAY"])
            try:
                keys.keep(sorted({c for name in NAMES for c in name if ord(c) > 127}))
                s.launch([site_option(port)])
                s.click_box()
                day = Day(s, site, keys, rng)
                rss = {}
                started = time.monotonic()
                for number, kind in enumerate(steps, 1):
                    if s.program.poll() is not None:
                        raise Failure("the program ended (code %s) at lookup %d:\n%s"
                                      % (s.program.returncode, number, s.output()[-3000:]))
                    day.lookup(number, kind)
                    if number == warmup or number == lookups:
                        time.sleep(1)  # what the last lookup set going settles
                        rss[number] = engine_rss_kib(s)
                    if number == 1:
                        s.screenshot("first-lookup")
                    if number % 50 == 0:
                        print("%d lookups in %.0f s, %.0f MiB" % (number, time.monotonic() - started,
                                                                  engine_rss_kib(s)[0] / 1024))
            finally:
                keys.close()
            s.screenshot("last-lookup")
            expect(True, "%d lookups in %.0f s: every name reached the site (%d reports), no empty one did "
                   "(%d message boxes)" % (lookups, time.monotonic() - started, site.count(), day.boxes))
            expect(all(p == "/g/" for p in site.pages), "every report came from the lookup page")
            loads = site.paths.count("/g/")
            expect(loads == 1 + day.repeats, "the lookup page was loaded by the first lookup and by each of the %d "
                   "of the name on show; the others changed its fragment (%d loads)" % (day.repeats, loads))

            (start_kib, start_procs), (end_kib, end_procs) = rss[warmup], rss[lookups]
            growth = (end_kib - start_kib) / 1024
            expect(growth <= bound_mib,
                   "resident memory of the program and the engine's processes after %d lookups %.1f MiB (%d "
                   "processes), after %d %.1f MiB (%d): grew %.1f MiB (bound %.0f)"
                   % (warmup, start_kib / 1024, start_procs + 1, lookups, end_kib / 1024, end_procs + 1, growth,
                      bound_mib))

            # Like against like: a lookup that changes the fragment, not one
            # that loads the page again. Ten and ten; halves where fewer.
            again = [t for n, t, reload in day.times if n > timing_warmup and reload]
            if again:
                print("Enter -> the site has the name again after a load, median %.1f ms of %d"
                      % (statistics.median(again) * 1000, len(again)))
            timed = [t for n, t, reload in day.times if n > timing_warmup and not reload]
            half = min(10, len(timed) // 2)
            first, last = timed[:half], timed[len(timed) - half:]
            ms = lambda ts: ", ".join("%.0f" % (t * 1000) for t in ts)
            print("Enter -> the site has the name, fragment changes, ms: first after the warm-up %s; last %s" % (ms(first), ms(last)))
            ratio = statistics.median(last) / statistics.median(first)
            expect(ratio <= 1.5, "lookup time, median of the last %d %.1f ms, of the first %d after the warm-up "
                   "%.1f ms (means %.1f and %.1f): %.2fx (bound 1.5)"
                   % (half, statistics.median(last) * 1000, half, statistics.median(first) * 1000,
                      statistics.mean(last) * 1000, statistics.mean(first) * 1000, ratio))
            faults = program_faults(s.output())
            expect(not faults, "nothing on the program's output %r" % faults[:5])
            s.close_by_button()
    finally:
        site.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--lookups", type=int, default=30)
    parser.add_argument("--warmup", type=int, default=20, help="lookups before memory is taken")
    parser.add_argument("--timing-warmup", type=int, default=None,
                        help="lookups before times are taken (default --warmup; a third of fewer than 60)")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--port", type=int, default=0, help="the local site's port; 0 picks a free one")
    parser.add_argument("--rss-growth-mib", type=float, default=16)
    a = parser.parse_args()
    timing = a.timing_warmup if a.timing_warmup is not None else min(a.warmup, a.lookups // 3)
    if a.lookups < max(a.warmup + 10, timing + 20) or a.warmup <= len(set(KINDS)) or timing < 1:
        parser.error("--lookups must leave 10 lookups after the warm-up and 20 after the timing warm-up, "
                     "and the warm-up must hold the first lookup and one of each kind")
    os.makedirs(a.out, exist_ok=True)
    seed = a.seed if a.seed is not None else random.SystemRandom().randrange(2 ** 32)
    try:
        run(a.program, os.path.abspath(a.out), a.port or free_port(), a.lookups, a.warmup, timing, seed,
            a.rss_growth_mib)
    except Failure as e:
        print("FAIL (seed %d) %s" % (seed, e))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
