"""What the end-to-end scripts share.

A virtual display (Xvfb) with a window manager (openbox), a private desktop
configuration whose http handler records the addresses it is asked to open,
the program under test (the lookup program, or the demo window), and a
local lookup site that records the address fragment each lookup page was
opened with. Everything a Session starts is stopped again when it ends,
also on failure.
"""
import argparse
import errno
import http.server
import os
import re
import shutil
import socket
import ssl
import subprocess
import tempfile
import threading
import time
import urllib.parse

SCREEN = (1920, 1080)
TITLE = "Vantrope 增强版"

LOOKUP_PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>lookup</title></head>
<body style="margin:0;background:#ffe9c0;font:24px sans-serif">
<p id="who">…</p>
<script>
function report() {
  fetch('/report?hash=' + encodeURIComponent(location.hash) + '&path=' + encodeURIComponent(location.pathname));
  // The name arrives unencoded, so a lone % is not an escape: show it as it is.
  let shown = location.hash;
  try { shown = decodeURIComponent(shown); } catch (e) {}
  document.getElementById('who').textContent = shown;
}
// A second lookup changes only the fragment: the page stays and hears of it.
window.addEventListener('hashchange', report);
report();
</script></body></html>"""


class Failure(Exception):
    pass


def context_switches(pid):
    """Context switches of each of the process's threads, by thread id."""
    return {task: n for task, (_, n) in threads(pid).items()}


def threads(pid):
    """Each of the process's threads, by thread id: (its name, its context switches)."""
    found = {}
    try:
        tasks = os.listdir("/proc/%d/task" % pid)
    except OSError:
        return found
    for task in tasks:
        try:
            with open("/proc/%d/task/%s/status" % (pid, task)) as f:
                status = f.read()
        except OSError:
            continue  # the thread ended meanwhile
        name = re.search(r"Name:\s*(.*)", status)
        found[task] = (name.group(1) if name else "?",
                       sum(int(v) for v in re.findall(r"ctxt_switches:\s+(\d+)", status)))
    return found


def woken_threads(pid, seconds):
    """The threads of the process that woke up in the next seconds: how
    often, by "name/id". A thread that ended meanwhile takes its count
    with it, so it counts as one wake-up (the one to end); a sum over the
    threads alive at each end would drop the ended thread's switches and
    could even come out negative."""
    before = threads(pid)
    time.sleep(seconds)
    after = threads(pid)
    woken = {}
    for task, (name, n) in after.items():
        if n != before.get(task, (name, 0))[1]:
            woken["%s/%s" % (name, task)] = n - before.get(task, (name, 0))[1]
    for task, (name, _) in before.items():
        if task not in after:
            woken["%s/%s (ended)" % (name, task)] = 1
    return woken


def processor_ns(pid):
    """The processor time all of the process's threads have had, in ns."""
    total = 0
    try:
        tasks = os.listdir("/proc/%d/task" % pid)
    except OSError:
        return 0
    for task in tasks:
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            continue  # the thread ended meanwhile
    return total


def wake_ups(pid, seconds):
    """How often the process's threads woke up in the next seconds (see woken_threads)."""
    return sum(woken_threads(pid, seconds).values())


def program_faults(output):
    """The lines of the program's output that say something went wrong:
    its own reports and GLib's critical warnings."""
    return [line for line in output.splitlines() if line.startswith("vantrope:") or "CRITICAL" in line]


def apart_from_ended(woken):
    """woken_threads' result split: the wake-ups of threads that stayed,
    and the names of those that ended meanwhile. A pool or work queue
    thread ends once after its idle time; what wakes again and again
    stays."""
    ended = [name for name in woken if name.endswith("(ended)")]
    return {name: n for name, n in woken.items() if name not in ended}, ended


class Site(http.server.ThreadingHTTPServer):
    """The local lookup site: what each lookup page was opened with (its
    fragment and its path), and every path that was asked for. Waits up to `wait` seconds for its port,
    which another run on the same machine may still hold. The lookup page
    is `lookup_page`, which a test may replace, served after `lookup_delay`
    seconds with the extra `lookup_headers`; `cookies` has the Cookie header
    each lookup page was asked for with. A path in `redirects` is answered
    with a redirect to its address; `logs` has the query of each /log a
    page asked for. A path in `answers` is answered by its function, called
    with the request's handler, which may send anything or nothing. With
    `certificate` (a PEM file holding the key and the certificate) the site
    answers https instead of http."""

    def __init__(self, port, wait=120, certificate=None):
        self.lookup_page = LOOKUP_PAGE
        self.lookup_delay = 0
        self.lookup_headers = []
        self.cookies = []
        self.fragments = []
        self.pages = []
        self.paths = []
        self.redirects = {}
        self.answers = {}
        self.logs = []
        self.lock = threading.Lock()
        end = time.time() + wait
        while True:
            try:
                super().__init__(("127.0.0.1", port), SiteHandler)
                break
            except OSError as e:
                if e.errno != errno.EADDRINUSE or time.time() > end:
                    raise
                time.sleep(1)
        if certificate:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(certificate)
            self.socket = context.wrap_socket(self.socket, server_side=True)
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def close(self):
        self.shutdown()
        self.server_close()

    def count(self):
        with self.lock:
            return len(self.fragments)

    def wait_fragment(self, count, timeout=20):
        end = time.time() + timeout
        while time.time() < end:
            with self.lock:
                if len(self.fragments) >= count:
                    return self.fragments[count - 1]
            time.sleep(0.1)
        raise Failure("the lookup page did not report within %ds (got %r)" % (timeout, self.fragments[-5:]))


class SiteHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        with self.server.lock:
            self.server.paths.append(url.path)
            redirect = self.server.redirects.get(url.path)
            answer = self.server.answers.get(url.path)
        if answer:
            answer(self)
        elif redirect:
            self.send_response(302)
            self.send_header("Location", redirect)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif url.path == "/log":
            with self.server.lock:
                self.server.logs.append(urllib.parse.unquote(url.query))
            self.reply(b"ok", "text/plain")
        elif url.path == "/report":
            query = urllib.parse.parse_qs(url.query)
            with self.server.lock:
                self.server.fragments.append(urllib.parse.unquote(query.get("hash", [""])[0]))
                self.server.pages.append(query.get("path", [""])[0])
            self.reply(b"ok", "text/plain")
        elif url.path.startswith("/g/"):
            time.sleep(self.server.lookup_delay)
            with self.server.lock:
                self.server.cookies.append(self.headers.get("Cookie"))
            self.reply(self.server.lookup_page.encode(), "text/html; charset=utf-8", self.server.lookup_headers)
        else:
            self.reply(b"<html><body>home</body></html>", "text/html")

    def reply(self, body, kind, headers=()):
        self.send_response(200)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class Session:
    """A virtual display with a window manager, a desktop configuration whose
    http and mailto handler records its arguments, and the program. The program's
    output goes to program.log in its home."""

    def __init__(self, program, out, screen=SCREEN):
        self.program_path = program
        self.out = out
        self.screen = screen
        self.procs = []
        self.home = tempfile.mkdtemp(prefix="vantrope-e2e-")
        self.opened_log = os.path.join(self.home, "opened.txt")
        self.program_log = os.path.join(self.home, "program.log")
        self.env = dict(os.environ, LC_ALL="C.UTF-8", NO_AT_BRIDGE="1", GDK_BACKEND="x11",
                        HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                        XDG_DATA_HOME=os.path.join(self.home, "data"))
        for key in ("WAYLAND_DISPLAY", "http_proxy", "HTTP_PROXY", "no_proxy"):
            self.env.pop(key, None)
        self.program = None
        self.window = None
        self.shots = 0

    def start(self, args, env=None, **kw):
        p = subprocess.Popen(args, env=env or self.env, start_new_session=True, **kw)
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
                    "MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;\n" % recorder)
        os.makedirs(self.env["XDG_CONFIG_HOME"])
        with open(os.path.join(self.env["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\nx-scheme-handler/http=record-url.desktop\n"
                    "x-scheme-handler/https=record-url.desktop\nx-scheme-handler/mailto=record-url.desktop\n")

    def __enter__(self):
        try:
            self.install_http_handler()
            start_display(self.start, self.env, self.screen)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for p in reversed(self.procs):
            if p.poll() is None:
                # The program's group holds its web processes too.
                try:
                    os.killpg(p.pid, 15)
                except ProcessLookupError:
                    pass
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    os.killpg(p.pid, 9)
                    p.wait()
        shutil.rmtree(self.home, ignore_errors=True)

    def x(self, args, check=True, timeout=20):
        r = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=timeout)
        if check and r.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout

    def launch(self, args=(), wrapper=(), timeout=20, title=TITLE, env=None):
        """Starts the program (under `wrapper`, a command prefix, if given,
        with `env` in place of the session's environment) and waits for its
        window, called `title`."""
        self.run_program(args, wrapper, env)
        self.window = wait_until(lambda: self.find(title), timeout, "the window did not appear")
        time.sleep(0.5)

    def run_program(self, args=(), wrapper=(), env=None):
        """Starts the program and returns; its output goes to output()."""
        with open(self.program_log, "wb") as log:
            self.program = self.start(list(wrapper) + [self.program_path] + list(args), env=env,
                                      stdout=log, stderr=subprocess.STDOUT)

    def close_by_button(self):
        """Closes the window with its own close button; the program must end
        with status 0."""
        x, y, w, h = self.geometry()
        self.click(x + w - 14, y + 15)
        expect(self.program.wait(10) == 0, "the program ends with status 0")

    def finish(self, timeout=10):
        """Waits for the program to end by itself; its exit code."""
        try:
            return self.program.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")

    def output(self):
        try:
            with open(self.program_log, errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def windows(self, name):
        return self.x(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % name], check=False).split()

    def find(self, name):
        ids = self.windows(name)
        return ids[0] if ids else None

    def count(self, name):
        return len(self.windows(name))

    def geometry(self, window=None):
        info = self.x(["xwininfo", "-id", window or self.window])
        get = lambda key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
        return (get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width"), get("Height"))

    def title(self, window=None):
        return self.x(["xdotool", "getwindowname", window or self.window]).rstrip("\n")

    def viewable(self):
        info = self.x(["xwininfo", "-id", self.window], check=False)
        return "IsViewable" in info

    def maximised(self):
        state = self.x(["xprop", "-id", self.window, "_NET_WM_STATE"], check=False)
        return "_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state

    def frame_extents(self):
        extents = self.x(["xprop", "-id", self.window, "_NET_FRAME_EXTENTS"], check=False)
        return [int(v) for v in re.findall(r"-?\d+", extents.split("=")[-1])] if "=" in extents else [0, 0, 0, 0]

    def click_box(self):
        """Clicks into the lookup window's input box; the window's top left."""
        x, y, _, _ = self.geometry()
        self.click(x + 120, y + 92)
        return x, y

    def click(self, x, y, button=1):
        self.x(["xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button)])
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

    def pixels(self, path):
        """The pixels of a screenshot, to read many of them."""
        ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], env=self.env, capture_output=True,
                             timeout=20, check=True).stdout
        return Pixels(ppm)

    def block_top(self, path, x, colour):
        """The topmost row of a screenshot where column x has colour."""
        pixels = self.pixels(path)
        for y in range(pixels.height):
            if pixels.at(x, y) == colour:
                return y
        raise Failure("no block of colour %r on screen (%s)" % (colour, path))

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

    def rss_kib(self, pid=None):
        """VmRSS of the program (or of pid) in KiB."""
        with open("/proc/%d/status" % (pid or self.program.pid)) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise Failure("no VmRSS for %d" % (pid or self.program.pid))

    def web_processes(self):
        """The program's web content processes."""
        return self.engine_processes("WebKitWebProcess")

    def engine_processes(self, name):
        """The program's descendants called name (WebKitWebProcess,
        WebKitNetworkProcess)."""
        name = name[:15]  # the kernel keeps 15 characters
        children = {}
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % entry) as f:
                    stat = f.read()
            except OSError:
                continue
            parent = int(stat[stat.rindex(")") + 2:].split()[1])
            children.setdefault(parent, []).append((int(entry), stat[stat.index("(") + 1:stat.rindex(")")]))
        found, todo = [], [self.program.pid]
        while todo:
            for pid, found_name in children.get(todo.pop(), []):
                todo.append(pid)
                if found_name == name:
                    found.append(pid)
        return found

    def wait_engine_settled(self, timeout=30):
        """Waits until the program has a page process and its web engine's
        processes have stopped working (under 2 ms of processor time in
        250 ms): on a busy machine the engine may take seconds to ready."""
        end = time.time() + timeout
        before = None
        while time.time() < end:
            pages = self.web_processes()
            now = sum(processor_ns(pid) for pid in pages + self.engine_processes("WebKitNetworkProcess"))
            if pages and before is not None and now - before < 2000000:
                return
            before = now
            time.sleep(0.25)
        raise Failure("the web engine did not settle within %d s" % timeout)

    def close_quickly(self, what, limit=1.0):
        """Clicks the window's close button: the program must end within
        limit seconds with status 0. The seconds it took."""
        x, y, w, h = self.geometry()
        start = time.time()
        self.x(["xdotool", "mousemove", "--sync", str(x + w - 14), str(y + 15), "click", "1"])
        wait_until(lambda: self.program.poll() is not None, 5, "the program ends after the close button (%s)" % what)
        took = time.time() - start
        expect(took < limit and self.program.returncode == 0,
               "%s: the close button ends the program in %.2f s with status %d" % (what, took, self.program.returncode))
        return took


class Pixels:
    """A screenshot's pixels as (R, G, B) tuples."""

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
        """How many pixels of area (left, top, right, bottom) satisfy predicate."""
        left, top, right, bottom = area
        return sum(1 for y in range(top, bottom) for x in range(left, right) if predicate(self.at(x, y)))


def self_signed(folder):
    """A PEM file in folder with a new key and a certificate for 127.0.0.1
    that no one vouches for."""
    path = os.path.join(folder, "self-signed.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", path, "-out", path + ".crt"], check=True, capture_output=True, timeout=60)
    with open(path, "a") as pem, open(path + ".crt") as crt:
        pem.write(crt.read())
    return path


def site_option(port):
    """The option that points the program at the local site on port."""
    return "--site=http://127.0.0.1:%d" % port


def start_display(start, env, screen=SCREEN):
    """Starts Xvfb, on a display number it picks itself, and openbox on it,
    each through start(args, **kw), which returns the process and keeps it
    for stopping; sets env["DISPLAY"]."""
    read, write = os.pipe()
    start(["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % screen, "-nolisten", "tcp"],
          pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        raise Failure("Xvfb did not start")
    env["DISPLAY"] = ":" + number
    start(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def managed():
        r = subprocess.run(["xprop", "-root"], env=env, capture_output=True, text=True, timeout=20)
        return "_NET_SUPPORTING_WM_CHECK" in r.stdout

    wait_until(managed, 30, "openbox did not start")


def script_main(run):
    """The command line of an end-to-end script of the program: runs
    run(program, out, port) and reports its Failure; the exit code."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--port", type=int, default=0, help="the local site's port; 0 picks a free one")
    a = parser.parse_args()
    os.makedirs(a.out, exist_ok=True)
    try:
        run(a.program, os.path.abspath(a.out), a.port or free_port())
    except Failure as e:
        print("FAIL " + str(e))
        return 1
    return 0


def chinese(env):
    """`env` as a Chinese desktop sets it: LANG=zh_CN.UTF-8 and no LC_*
    variable or LANGUAGE to override it. The system must have generated the
    locale; ./test does (vantrope_add_locales in scripts/deps.sh)."""
    have = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    if "zh_CN.utf8" not in have:
        raise Failure("the zh_CN.UTF-8 locale is not generated: run ./test, or "
                      "source scripts/deps.sh and run vantrope_add_locales zh_CN.UTF-8")
    env = {k: v for k, v in env.items() if not k.startswith("LC_") and k != "LANGUAGE"}
    env["LANG"] = "zh_CN.UTF-8"
    return env


def free_port():
    """A port nothing listens on now, so runs side by side do not meet each
    other's sites."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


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
