#!/usr/bin/env python3
"""Drives the lookup program on a virtual display against a local site.

The program under test is built with its lookup host pointed at
127.0.0.1:PORT, where this script serves a lookup page that reports the
address fragment it was opened with, and a home page. A test handler for
http addresses, installed in a private desktop configuration, records what
the program asks the desktop to open. Results are read from the window
system (geometry, state, names), from the server and from screenshots,
which are kept in --out. Everything started here is stopped again, also on
failure.
"""
import argparse
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

SCREEN = (1920, 1080)
TITLE = "Vantrope 增强版"
SKIN = (0, 166, 218)
PAGE = (0xFF, 0xE9, 0xC0)  # the lookup page's background

LOOKUP_PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>lookup</title></head>
<body style="margin:0;background:#ffe9c0;font:24px sans-serif">
<p id="who">…</p>
<script>
function report() {
  document.getElementById('who').textContent = decodeURIComponent(location.hash);
  fetch('/report?hash=' + encodeURIComponent(location.hash));
}
report();
// A second lookup changes only the fragment: the page stays and hears of it.
window.addEventListener('hashchange', report);
</script></body></html>"""


class Failure(Exception):
    pass


class Site(http.server.ThreadingHTTPServer):
    """The local lookup site: what each lookup page was opened with."""

    def __init__(self, port):
        self.fragments = []
        self.lock = threading.Lock()
        super().__init__(("127.0.0.1", port), SiteHandler)

    def wait_fragment(self, count, timeout=20):
        end = time.time() + timeout
        while time.time() < end:
            with self.lock:
                if len(self.fragments) >= count:
                    return self.fragments[count - 1]
            time.sleep(0.1)
        raise Failure("the lookup page did not report within %ds (got %r)" % (timeout, self.fragments))


class SiteHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/report":
            fragment = urllib.parse.parse_qs(url.query).get("hash", [""])[0]
            with self.server.lock:
                self.server.fragments.append(urllib.parse.unquote(fragment))
            self.reply(b"ok", "text/plain")
        elif url.path.startswith("/g/"):
            self.reply(LOOKUP_PAGE.encode(), "text/html; charset=utf-8")
        else:
            self.reply(b"<html><body>home</body></html>", "text/html")

    def reply(self, body, kind):
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class Session:
    """A virtual display with a window manager, a desktop configuration whose
    http handler records its arguments, and the program."""

    def __init__(self, program, out):
        self.program_path = program
        self.out = out
        self.procs = []
        self.home = tempfile.mkdtemp(prefix="vantrope-e2e-")
        self.opened_log = os.path.join(self.home, "opened.txt")
        self.env = dict(os.environ, LC_ALL="C.UTF-8", NO_AT_BRIDGE="1", GDK_BACKEND="x11",
                        HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                        XDG_DATA_HOME=os.path.join(self.home, "data"))
        for key in ("WAYLAND_DISPLAY", "http_proxy", "HTTP_PROXY", "no_proxy"):
            self.env.pop(key, None)
        self.program = None
        self.shots = 0

    def start(self, args, **kw):
        p = subprocess.Popen(args, env=self.env, start_new_session=True, **kw)
        self.procs.append(p)
        return p

    def install_http_handler(self):
        apps = os.path.join(self.env["XDG_DATA_HOME"], "applications")
        os.makedirs(apps)
        recorder = os.path.join(self.home, "record-url")
        with open(recorder, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % self.opened_log)
        os.chmod(recorder, 0o755)
        with open(os.path.join(apps, "record-url.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Record URL\nExec=%s %%u\n"
                    "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n" % recorder)
        os.makedirs(self.env["XDG_CONFIG_HOME"])
        with open(os.path.join(self.env["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\nx-scheme-handler/http=record-url.desktop\n"
                    "x-scheme-handler/https=record-url.desktop\n")

    def __enter__(self):
        self.install_http_handler()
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
        wait_until(lambda: "_NET_SUPPORTING_WM_CHECK" in self.x(["xprop", "-root"], check=False), 10,
                   "openbox did not start")
        return self

    def __exit__(self, *exc):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(self.home, ignore_errors=True)

    def x(self, args, check=True):
        r = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=20)
        if check and r.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout

    def launch(self):
        self.program = self.start([self.program_path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.window = wait_until(lambda: self.find(TITLE), 20, "the window did not appear")
        time.sleep(0.5)

    def find(self, name):
        ids = self.x(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % name], check=False).split()
        return ids[0] if ids else None

    def count(self, name):
        return len(self.x(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % name], check=False).split())

    def geometry(self):
        info = self.x(["xwininfo", "-id", self.window])
        get = lambda key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
        return (get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width"), get("Height"))

    def maximised(self):
        state = self.x(["xprop", "-id", self.window, "_NET_WM_STATE"], check=False)
        return "_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state

    def frame_extents(self):
        extents = self.x(["xprop", "-id", self.window, "_NET_FRAME_EXTENTS"], check=False)
        return [int(v) for v in re.findall(r"-?\d+", extents.split("=")[-1])] if "=" in extents else [0, 0, 0, 0]

    def click(self, x, y):
        self.x(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"])
        time.sleep(0.3)

    def drag(self, x, y, dx, dy):
        self.x(["xdotool", "mousemove", "--sync", str(x), str(y), "mousedown", "1"])
        for k in range(1, 6):
            self.x(["xdotool", "mousemove", "--sync", str(x + dx * k // 5), str(y + dy * k // 5)])
            time.sleep(0.05)
        self.x(["xdotool", "mouseup", "1"])
        time.sleep(0.5)

    def key(self, *keys):
        self.x(["xdotool", "key", "--delay", "60"] + list(keys))
        time.sleep(0.3)

    def type(self, text):
        self.x(["xdotool", "type", "--delay", "60", text])
        time.sleep(0.3)

    def screenshot(self, name):
        self.shots += 1
        path = os.path.join(self.out, "%02d-%s.png" % (self.shots, name))
        self.x(["import", "-window", "root", path])
        return path

    def pixel(self, path, x, y):
        out = self.x(["convert", path, "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "txt:-"])
        m = re.search(r"\((\d+),(\d+),(\d+)", out.splitlines()[-1])
        return tuple(int(v) for v in m.groups())

    def opened(self):
        try:
            with open(self.opened_log) as f:
                return f.read().split()
        except FileNotFoundError:
            return []


def wait_until(probe, timeout, what):
    end = time.time() + timeout
    while time.time() < end:
        value = probe()
        if value:
            return value
        time.sleep(0.1)
    raise Failure(what)


def near(a, b, tolerance=6):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def expect(condition, message):
    if not condition:
        raise Failure(message)
    print("ok  " + message)


def run(program, out, port):
    site = Site(port)
    threading.Thread(target=site.serve_forever, daemon=True).start()
    try:
        with Session(program, out) as s:
            s.launch()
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
        site.shutdown()
        site.server_close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--port", type=int, default=18765)
    a = parser.parse_args()
    os.makedirs(a.out, exist_ok=True)
    try:
        run(a.program, a.out, a.port)
    except Failure as e:
        print("FAIL " + str(e))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
