#!/usr/bin/env python3
"""The lookup program follows the desktop's settings.

Runs the program twice on a virtual display: first with the desktop's
defaults, then with a GTK settings.ini in the session's configuration that
makes the caret blink fast and stop after two seconds and renders text with
subpixel antialiasing. Reads the input box from screenshots (the caret
blinks, then stays shown; the text has colour fringes only under the
subpixel setting) and the program's context switches (none once the caret
has stopped, though its window has the focus; none either once a typed
name has got the web engine ready, with the focus or without).
"""
import ctypes
import ctypes.util
import os
import time

from xsession import (Failure, Session, apart_from_ended, context_switches, expect, script_main, wait_until, wake_ups,
                      woken_threads)

SETTINGS = """[Settings]
gtk-cursor-blink=true
gtk-cursor-blink-time=600
gtk-cursor-blink-timeout=2
gtk-xft-antialias=1
gtk-xft-hinting=1
gtk-xft-hintstyle=hintslight
gtk-xft-rgba=rgb
"""
TIMEOUT = 2.0
# The input box's inside, less its border, relative to the window.
BOX = (73, 83, 240, 102)


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Grabber:
    """Reads screen pixels straight from the X server: a screenshot tool
    takes half a second, longer than the caret shows."""

    def __init__(self, display):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
            [ctypes.c_uint] * 2 + [ctypes.c_ulong, ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(display.encode())
        if not self.display:
            raise Failure("cannot open display %s" % display)
        self.root = self.x.XDefaultRootWindow(self.display)

    def close(self):
        self.x.XCloseDisplay(self.display)

    def area(self, left, top, right, bottom):
        """The pixels of an area of the screen, row by row, as (R, G, B)."""
        w, h = right - left, bottom - top
        image = self.x.XGetImage(self.display, self.root, left, top, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            raise Failure("cannot read the screen")
        try:
            im = image.contents
            if im.bits_per_pixel != 32:
                raise Failure("unexpected screen format: %d bits per pixel" % im.bits_per_pixel)
            data = ctypes.string_at(im.data, im.bytes_per_line * h)
            # Little-endian 0x00RRGGBB pixels.
            return tuple((data[r + 2], data[r + 1], data[r])
                         for j in range(h) for r in range(j * im.bytes_per_line, j * im.bytes_per_line + 4 * w, 4))
        finally:
            self.x.XFree(ctypes.cast(image.contents.data, ctypes.c_void_p))
            self.x.XFree(image)


def box_of(grab, x, y):
    """The input box's pixels, as a tuple to compare."""
    left, top, right, bottom = BOX
    return grab.area(x + left, y + top, x + right, y + bottom)


def ink(box):
    """How much darker than white the box is: more while the caret shows."""
    return sum(765 - sum(p) for p in box)


def coloured(box):
    """Pixels whose channels differ as subpixel antialiasing makes them."""
    return sum(1 for p in box if max(p) - min(p) > 48)


def run(program, out, port):
    with Session(program, out) as s:
        s.launch()
        x, y = s.click_box()
        s.type("abc")
        grab = Grabber(s.env["DISPLAY"])
        try:
            expect(coloured(box_of(grab, x, y)) == 0, "by default the text is antialiased in grey")
        finally:
            grab.close()
        s.screenshot("default-settings")
        s.close_by_button()

    with Session(program, out) as s:
        folder = os.path.join(s.env["XDG_CONFIG_HOME"], "gtk-3.0")
        os.makedirs(folder)
        with open(os.path.join(folder, "settings.ini"), "w") as f:
            f.write(SETTINGS)
        s.launch()
        grab = Grabber(s.env["DISPLAY"])
        try:
            check_caret(s, grab)
        finally:
            grab.close()
        s.close_by_button()


def check_caret(s, grab):
    # A click, not typing: the first character typed gets a web page ready,
    # whose engine has threads of its own.
    x, y = s.click_box()
    clicked = time.time() - 0.3  # s.click waits that long after the click
    shots = []
    while time.time() - clicked < TIMEOUT - 0.2:
        shots.append(box_of(grab, x, y))
        time.sleep(0.05)
    inks = sorted({ink(b) for b in shots})
    expect(len(inks) >= 2, "the caret blinks at first (ink per look: %r)" % inks)

    time.sleep(max(0.0, clicked + TIMEOUT + 1.0 - time.time()))
    still = []
    for _ in range(10):
        still.append(box_of(grab, x, y))
        time.sleep(0.1)
    s.screenshot("caret-stopped")
    expect(len(set(still)) == 1, "after the timeout the caret stops blinking")
    expect(ink(still[0]) == inks[-1], "and stays shown (ink %d, %d when shown)" % (ink(still[0]), inks[-1]))

    switches = wake_ups(s.program.pid, 3)
    expect(switches == 0, "the focused, idle window then has no wake-ups in 3 s (got %d)" % switches)

    s.key("Left")
    before = sum(context_switches(s.program.pid).values())
    looks = set()
    for _ in range(12):
        looks.add(ink(box_of(grab, x, y)))
        time.sleep(0.1)
    expect(len(looks) >= 2, "a key starts the blinking again (%r)" % sorted(looks))
    expect(sum(context_switches(s.program.pid).values()) > before, "and the blinking caret wakes the program up")

    s.type("abc")
    expect(coloured(box_of(grab, x, y)) > 0, "the text has the subpixel setting's colour fringes")
    s.screenshot("subpixel-text")

    # The name typed got the web engine ready: a page's process waits for
    # Enter, and the program with it, focused or not. Threads that end
    # after their idle time (the work queues' and the thread pool's of the
    # start and the readying) wake once to end: said, not counted; what
    # wakes again and again is.
    typed = time.time()
    wait_until(s.web_processes, 20, "typing a name readies no page's process")
    page_started = time.time()
    # Readying takes seconds on a busy machine, and the caret blinks until
    # its timeout after the last key the program got: the program waits
    # after both.
    s.wait_engine_settled()
    wait_caret_still(grab, x, y, typed + TIMEOUT)
    woken = staying(watch_idle(s, page_started))
    expect(not woken, "with the engine ready, the focused, idle window has no wake-ups in 5 s (got %r)" % woken)
    s.x(["xdotool", "mousemove", str(x + 600), str(y + 400), "click", "1"])  # the desktop, beside the window
    wait_until(lambda: s.x(["xdotool", "getwindowfocus"], check=False).strip() != s.window, 10,
               "a click beside the window does not take the focus away from it")
    time.sleep(1)
    woken = staying(watch_idle(s, page_started))
    expect(not woken, "and, the focus elsewhere, none in 5 s either (got %r)" % woken)


# The engine asks a page's process that shows no page whether it still
# answers, 20 s after the process took the page and then after 40, 80, ...
# seconds: its own timer, which nothing outside the engine turns off. A
# watch is kept clear of the first of those asks.
ENGINE_ASKS_AFTER = 20.0


def watch_idle(s, page_started, seconds=5):
    """woken_threads over seconds that do not hold the engine's first ask."""
    ask = page_started + ENGINE_ASKS_AFTER
    if time.time() < ask + 1.0 and time.time() + seconds > ask - 1.0:
        time.sleep(ask + 1.0 - time.time())
    return woken_threads(s.program.pid, seconds)


def wait_caret_still(grab, x, y, not_before):
    """Waits until the box has looked the same for a second (longer than
    any blink phase) after not_before: the caret has stopped blinking."""
    end = time.time() + 20
    looks = []
    while time.time() < end:
        looks.append((time.time(), box_of(grab, x, y)))
        now = looks[-1][0]
        recent = [b for t, b in looks if t >= now - 1.0]
        if now >= not_before + 1.0 and looks[0][0] <= now - 1.0 and len({*recent}) == 1:
            return
        time.sleep(0.1)
    raise Failure("the caret did not stop blinking with the engine ready")


def staying(woken):
    """The wake-ups of threads that did not end meanwhile; the others printed."""
    stayed, ended = apart_from_ended(woken)
    if ended:
        print("    ended after their idle time: %s" % ", ".join(ended))
    return stayed


if __name__ == "__main__":
    raise SystemExit(script_main(run))
