#!/usr/bin/env python3
"""The program side by side with bare GTK 3 and WebKitGTK programs, on a
virtual display (Xvfb + openbox), alternating them over several runs and
printing medians and ratios.

  start-up: exec -> first frame painted (wall clock), the processor time
      spent until then (both programs report both on stderr), and the peak
      memory (VmHWM) once the window has settled for a second: the program
      against bench/bare_window.c, an undecorated 381 x 179 window that
      paints the same title. Each starts once first, unmeasured: the
      first GTK program on a new display tries OpenGL (Mesa and LLVM
      loaded, some 150 million instructions) and leaves its choice of
      visuals on the display (GDK_VISUALS on the root window) for those
      that follow, as on a desktop that has run any GTK program.
  lookup: Enter in the box -> the lookup page has loaded, and -> the page
      came on screen (its background colour at the middle of the screen,
      watched by bench/page_shown), the box having been clicked and typed
      into first as a user would. The yardstick is bench/bare_lookup.c,
      which does what the lookup must do: a small undecorated window with
      a web view made and readied off screen, which at Return puts the
      view in, maximises and loads the page. Beside it, two from
      bench/bare_webkit.c: having loaded a first page in a view already on
      screen at full size, Return -> the lookup page loaded (warm: the
      floor for an engine that is up, the stretch), and its exec -> the
      same page loaded (cold). Pages come from a local site at
      127.0.0.1:18765, which the program is pointed at with --site; the
      page tells the site when it has loaded (its script runs as the last
      of it), the same for all. Also the memory (VmRSS) of the web
      engine's processes just before Enter: the program's readied engine
      against the warm bare program's. Enter is pressed once the engine
      has settled (its processes idle), which on a busy machine may take
      longer than the user is given to look. Each program looks up once
      before the measured runs: what a first run leaves behind (the kept
      web data's databases) is then in place, as it is for a user's second
      lookup.
  idle: the lookup window, shown and then left unfocused (another window
      takes the focus), is watched for a few seconds: context switches of
      all its threads, that is how often it woke up. Then the same with
      the box focused, once the caret has stopped blinking (the desktop's
      blink timeout, 10 s unless --blink-timeout says otherwise), and
      again with a name typed into the box (which readies the web engine).
      A thread that ends during the watch, once after its idle time, is
      counted apart.

Needs a build configured with -DVANTROPE_BENCH=ON (the program reports its
first frame only there, and only with VANTROPE_TRACE_FIRST_FRAME set):

  cmake -S . -B build-perf -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTROPE_BENCH=ON
  cmake --build build-perf --target vantrope bench
  bench/app_timings.py --build build-perf [--runs 11] [--only startup|lookup|idle]

It first prints what it runs on: the build's commit (git describe of its
source folder), the processor, GTK and WebKitGTK versions and the load
average, which it prints again at the end: figures taken under load are not
figures. Where it can (as root), it runs in network and mount namespaces
of its own. Not part of ./test.
"""
import argparse
import collections
import fcntl
import http.server
import os
import queue
import re
import shutil
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

# The virtual display is started as the end-to-end tests start theirs.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from xsession import (SCREEN, TITLE, Failure, apart_from_ended, processor_ns, start_display,  # noqa: E402
                      woken_threads)

WINDOW = (381, 179)
PORT = 18765
NAME = "abc"
ADDRESS = "http://127.0.0.1:%d/g/#username=%s" % (PORT, NAME)
# The page the warm yardstick loads first.
WARM_UP = "http://127.0.0.1:%d/warm-up" % PORT
# The box, in the window.
BOX = (120, 92)
# The lookup page's background, and where the page shows it once maximised.
PAGE_COLOUR = "ffe9c0"
PAGE_SPOT = (SCREEN[0] // 2, SCREEN[1] // 2)
# Where X servers put their sockets.
X_SOCKETS = "/tmp/.X11-unix"

LOOKUP_PAGE = b"""<!doctype html><html><head><meta charset="utf-8"><title>lookup</title></head>
<body style="margin:0;background:#%s;font:24px sans-serif">
<p id="who">...</p>
<script>
document.getElementById('who').textContent = decodeURIComponent(location.hash);
fetch('/report?hash=' + encodeURIComponent(location.hash));
</script></body></html>""" % PAGE_COLOUR.encode()

FRAME = re.compile(r"first frame at (\d+) us, cpu (\d+) us")
READY = re.compile(r"bare_webkit: ready")
LOOKUP_READY = re.compile(r"bare_lookup: ready")
# The warm yardstick's first page: the lookup page, its script and request
# included, in another colour, so that its second page is seen coming on
# screen.
WARM_UP_PAGE = LOOKUP_PAGE.replace(PAGE_COLOUR.encode(), b"ffffff")


class Site(http.server.ThreadingHTTPServer):
    """The local lookup site: when each lookup page reported that it loaded."""

    def __init__(self):
        self.reports = []
        self.lock = threading.Lock()
        super().__init__(("127.0.0.1", PORT), SiteHandler)

    def loaded_after(self, start_us, who, timeout=30):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            with self.lock:
                late = [at for at in self.reports if at > start_us]
            if late:
                return min(late)
            time.sleep(0.005)
        raise Failure("the lookup page did not report within %ds in %s%s" % (timeout, " ".join(who.p.args),
                                                                              who.last_words()))


class SiteHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith("/report"):
            with self.server.lock:
                self.server.reports.append(now_us())
        if self.path.startswith("/report"):
            body, kind = b"ok", "text/plain"
        elif self.path.startswith("/warm-up"):
            body, kind = WARM_UP_PAGE, "text/html"
        else:
            body, kind = LOOKUP_PAGE, "text/html"
        self.send_response(200)
        self.send_header("Content-Type", kind + "; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def now_us():
    return time.monotonic_ns() // 1000


def proc_status(pid, key):
    try:
        with open("/proc/%d/status" % pid) as f:
            return int(re.search(key + r":\s+(\d+)", f.read()).group(1))
    except (OSError, AttributeError):
        return 0


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(ppid, []).append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def peak_mib(pid):
    """VmHWM of the process, and of it with every process it started."""
    own = proc_status(pid, "VmHWM")
    return own / 1024, (own + sum(proc_status(c, "VmHWM") for c in descendants(pid))) / 1024


def engine_state(pid):
    """(whether pid has started the web engine's page process, the
    nanoseconds of processor time its processes have had)."""
    page, ns = False, 0
    for child in descendants(pid):
        try:
            with open("/proc/%d/comm" % child) as f:
                page = page or f.read().startswith("WebKitWebProces")
        except OSError:
            continue  # the process ended meanwhile
        ns += processor_ns(child)
    return page, ns


def wait_engine_settled(run, what):
    """Waits until the run's page process is up and its engine has stopped
    working (under 2 ms of processor time in 250 ms): on a busy machine it
    may take longer to ready than the user looks, and that is not the
    lookup's time."""
    start = time.monotonic()
    _, before = engine_state(run.p.pid)
    while True:
        time.sleep(0.25)
        page, after = engine_state(run.p.pid)
        if page and after - before < 2000000:
            return
        if time.monotonic() - start > 15:
            raise Failure("the web engine of %s did not settle within 15 s of %s%s" % (run.p.args[0], what,
                                                                                    run.last_words()))
        before = after


def engine_rss_mib(pid):
    """VmRSS of the processes pid started (the web engine's), together."""
    return sum(proc_status(c, "VmRSS") for c in descendants(pid)) / 1024


class Session:
    """A virtual display with a window manager, and the local lookup site."""

    def __init__(self):
        self.procs = []
        self.home = tempfile.mkdtemp(prefix="vantrope-bench-")
        self.env = dict(os.environ, LC_ALL="C.UTF-8", NO_AT_BRIDGE="1", GDK_BACKEND="x11", HOME=self.home,
                        VANTROPE_TRACE_FIRST_FRAME="1",
                        XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                        XDG_DATA_HOME=os.path.join(self.home, "data"),
                        XDG_CACHE_HOME=os.path.join(self.home, "cache"))
        for key in ("WAYLAND_DISPLAY", "http_proxy", "HTTP_PROXY", "no_proxy"):
            self.env.pop(key, None)
        self.site = None

    def __enter__(self):
        try:
            start_display(self.start, self.env)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        self.site = Site()
        threading.Thread(target=self.site.serve_forever, daemon=True).start()
        return self

    def __exit__(self, *exc):
        if self.site:
            self.site.shutdown()
            self.site.server_close()
        for p in reversed(self.procs):
            p.terminate()
            p.wait()
        shutil.rmtree(self.home, ignore_errors=True)

    def start(self, args, **kw):
        p = subprocess.Popen(args, env=self.env, **kw)
        self.procs.append(p)
        return p

    def x(self, args, check=True):
        r = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=20)
        if check and r.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout


class Program:
    """One run of a program whose stderr carries its reports, read on a
    thread of its own so that waiting for a report can time out."""

    def __init__(self, session, args):
        self.session = session
        self.start_us = now_us()
        self.p = subprocess.Popen(args, env=session.env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                  text=True, start_new_session=True)
        self.lines = queue.Queue()
        # What it said last, for a failure's message.
        self.said = collections.deque(maxlen=6)
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        # The engine's processes share the pipe: it ends when they have.
        with self.p.stderr:
            for line in self.p.stderr:
                self.said.append(line.rstrip())
                self.lines.put(line)
        self.lines.put(None)

    def last_words(self):
        return "; it said last: " + " | ".join(self.said) if self.said else "; it said nothing"

    def wait_for(self, pattern, timeout=30):
        end = time.monotonic() + timeout
        while True:
            try:
                line = self.lines.get(timeout=max(0.0, end - time.monotonic()))
            except queue.Empty:
                break
            if line is None:
                break
            m = pattern.search(line)
            if m:
                return m
        raise Failure("%s %s before reporting %r (exit status %s)%s" % (
            self.p.args[0], "ended" if self.p.poll() is not None else "hung", pattern.pattern, self.p.poll(),
            self.last_words()))

    def stop(self):
        self.p.terminate()
        try:
            self.p.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.p.kill()
            self.p.wait()


def startup_run(session, program):
    """(ms exec -> first frame, ms processor time by then, MiB peak, MiB peak with children)."""
    run = Program(session, [program])
    try:
        m = run.wait_for(FRAME)
        time.sleep(1.0)  # the peak includes what follows the first frame
        own, total = peak_mib(run.p.pid)
        return (int(m.group(1)) - run.start_us) / 1000, int(m.group(2)) / 1000, own, total
    finally:
        run.stop()


def click_box(session):
    x = (SCREEN[0] - WINDOW[0]) // 2 + BOX[0]
    y = (SCREEN[1] - WINDOW[1]) // 2 + BOX[1]
    session.x(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^%s$" % TITLE])
    session.x(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"])


def page_watcher(session, page_shown):
    """bench/page_shown, watching for the lookup page; None without it."""
    if not page_shown:
        return None
    watcher = subprocess.Popen([page_shown, str(PAGE_SPOT[0]), str(PAGE_SPOT[1]), PAGE_COLOUR, "10000"],
                               env=session.env, stdout=subprocess.PIPE, text=True)
    if watcher.stdout.readline().strip() != "watching":
        watcher.wait()
        raise Failure("bench/page_shown could not watch the screen")
    return watcher


def shown_after(watcher, start_us):
    """ms from start_us until the watcher saw the page; None without one."""
    if not watcher:
        return None
    out = watcher.stdout.readline().split()
    watcher.wait()
    watcher.stdout.close()
    if len(out) != 2 or out[0] != "shown":
        raise Failure("the lookup page did not come on screen")
    return (int(out[1]) - start_us) / 1000


def lookup_run(session, program, page_shown):
    """(ms Enter -> page loaded, MiB peak with children before Enter, MiB
    of the engine's processes before Enter, ms Enter -> page on screen or
    None)."""
    run = Program(session, [program, "--site=http://127.0.0.1:%d" % PORT])
    watcher = None
    try:
        run.wait_for(FRAME)
        click_box(session)
        session.x(["xdotool", "type", "--delay", "80", NAME])
        time.sleep(1.5)  # the user looks at what was typed
        wait_engine_settled(run, "the name typed")
        _, ready = peak_mib(run.p.pid)
        engine = engine_rss_mib(run.p.pid)
        watcher = page_watcher(session, page_shown)
        enter_us = now_us()
        session.x(["xdotool", "key", "Return"])
        loaded = (session.site.loaded_after(enter_us, run) - enter_us) / 1000
        return loaded, ready, engine, shown_after(watcher, enter_us)
    finally:
        if watcher and watcher.poll() is None:
            watcher.kill()
            watcher.wait()
        run.stop()


def return_run(session, args, ready, page_shown):
    """(ms Return -> lookup page loaded, MiB of the engine's processes
    before Return, ms Return -> page on screen or None) of a bare WebKitGTK
    program that waits for Return once it has said it is ready."""
    run = Program(session, args)
    watcher = None
    try:
        run.wait_for(ready)
        time.sleep(1.5)  # as long as the program's user looks at the box
        wait_engine_settled(run, "saying it was ready")
        engine = engine_rss_mib(run.p.pid)
        watcher = page_watcher(session, page_shown)
        enter_us = now_us()
        session.x(["xdotool", "key", "Return"])
        loaded = (session.site.loaded_after(enter_us, run) - enter_us) / 1000
        return loaded, engine, shown_after(watcher, enter_us)
    finally:
        if watcher and watcher.poll() is None:
            watcher.kill()
            watcher.wait()
        run.stop()


def warm_lookup_run(session, program, page_shown):
    """return_run of the bare WebKitGTK program whose view, on screen at
    full size, has loaded a first page."""
    return return_run(session, [program, "--warm", WARM_UP, ADDRESS], READY, page_shown)


def fair_lookup_run(session, program, page_shown):
    """return_run of the bare WebKitGTK program that does at Return what
    the lookup must do."""
    return return_run(session, [program, ADDRESS], LOOKUP_READY, page_shown)


def bare_lookup_run(session, program):
    """ms exec -> page loaded."""
    run = Program(session, [program, ADDRESS])
    try:
        return (session.site.loaded_after(run.start_us, run) - run.start_us) / 1000
    finally:
        run.stop()


def idle_run(session, program, bare, seconds):
    """Context switches of the program's threads while it sits unfocused."""
    run = Program(session, [program])
    other = None
    try:
        run.wait_for(FRAME)
        time.sleep(1.0)
        other = Program(session, [bare])  # takes the focus
        other.wait_for(FRAME)
        time.sleep(1.0)
        return idle_wake_ups(run.p.pid, seconds)
    finally:
        if other:
            other.stop()
        run.stop()


def focused_idle_run(session, program, seconds, blink_timeout, typed=""):
    """Context switches of the program's threads while its box has the
    focus (with typed in it, which readies the web engine) and the caret
    has stopped blinking."""
    run = Program(session, [program])
    try:
        run.wait_for(FRAME)
        click_box(session)
        if typed:
            session.x(["xdotool", "type", "--delay", "80", typed])
        time.sleep(blink_timeout + 1.0)
        return idle_wake_ups(run.p.pid, seconds)
    finally:
        run.stop()


def idle_wake_ups(pid, seconds):
    """(how often the threads that stayed woke up in the next seconds, how
    many threads ended meanwhile): a thread of a pool or work queue ends
    once after its idle time, which is no wake-up that comes again."""
    stayed, ended = apart_from_ended(woken_threads(pid, seconds))
    return sum(stayed.values()), len(ended)


def idle_line(what, seconds, runs):
    """The line of an idle row: each run's wake-ups, their median, and the
    threads that ended meanwhile."""
    counts = [n for n, _ in runs]
    return "%s: context switches in %.0f s: %s (median %d); threads that ended meanwhile, not counted: %s" % (
        what, seconds, counts, median(counts), [e for _, e in runs])


def median(values):
    return statistics.median(values)


def cpu_model():
    """The processor's name, and how many the machine has."""
    name = "unknown processor"
    try:
        with open("/proc/cpuinfo") as f:
            m = re.search(r"^model name\s*:\s*(.+)$", f.read(), re.M)
        if m:
            name = m.group(1).strip()
    except OSError:
        pass
    return "%s x %d" % (name, os.cpu_count() or 0)


def program_source(build):
    """The commit the build's sources are at (git describe), and the build
    type, from the build's CMake cache."""
    cache = {}
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as f:
            for line in f:
                m = re.match(r"(\w+):\w+=(.*)$", line.strip())
                if m:
                    cache[m.group(1)] = m.group(2)
    except OSError:
        return "unknown (no CMakeCache.txt in %s)" % build
    source = cache.get("CMAKE_HOME_DIRECTORY", "")
    r = subprocess.run(["git", "-C", source, "describe", "--always", "--dirty"], capture_output=True, text=True)
    commit = r.stdout.strip() if r.returncode == 0 else "not a git tree"
    return "%s (%s, %s build)" % (commit, source, cache.get("CMAKE_BUILD_TYPE") or "no type")


def library_versions():
    found = []
    for module in ("gtk+-3.0", "webkit2gtk-4.1"):
        r = subprocess.run(["pkg-config", "--modversion", module], capture_output=True, text=True)
        found.append("%s %s" % (module, r.stdout.strip() if r.returncode == 0 else "?"))
    return ", ".join(found)


def print_machine(build):
    """What the figures were measured on, to read them by."""
    print("program:   %s" % program_source(build))
    print("machine:   %s, %s, kernel %s" % (cpu_model(), library_versions(), os.uname().release))
    print("load:      %.2f %.2f %.2f (1, 5, 15 min) at the start" % os.getloadavg())


def private_network():
    """Runs this script again in a network namespace of its own, so that the
    local site's port is free whatever else runs on the machine, and a mount
    namespace with a folder of X sockets of its own: the virtual display's
    number is free in a new network namespace, so Xvfb may take one that
    another display uses, and would replace that one's socket file, which
    the engine's sandboxed page processes (theirs and ours) connect through.
    False where that cannot be had."""
    if os.environ.get("VANTROPE_BENCH_NETNS") == "1":
        # A new namespace starts with its loopback interface down.
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            request = struct.pack("16sH14s", b"lo", 0, b"")
            flags = struct.unpack("16sH14s", fcntl.ioctl(s, 0x8913, request))[1]  # SIOCGIFFLAGS
            fcntl.ioctl(s, 0x8914, struct.pack("16sH14s", b"lo", flags | 0x1, b""))  # SIOCSIFFLAGS, IFF_UP
        os.makedirs(X_SOCKETS, exist_ok=True)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=1777", "tmpfs", X_SOCKETS], check=True)
        return True
    if subprocess.run(["unshare", "--net", "--mount", "true"], capture_output=True).returncode != 0:
        return False
    os.environ["VANTROPE_BENCH_NETNS"] = "1"
    os.execvp("unshare", ["unshare", "--net", "--mount", "--", sys.executable, os.path.abspath(__file__)] +
              sys.argv[1:])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="a build folder configured with -DVANTROPE_BENCH=ON")
    parser.add_argument("--runs", type=int, default=3, help="of each part (the documented figures: 11)")
    parser.add_argument("--only", choices=("startup", "lookup", "idle"))
    parser.add_argument("--idle-seconds", type=float, default=5.0)
    parser.add_argument("--blink-timeout", type=float, default=10.0,
                        help="seconds the caret blinks after the last key, as the desktop sets it")
    a = parser.parse_args()
    build = os.path.abspath(a.build)
    program = os.path.join(build, "vantrope")
    bare_window = os.path.join(build, "bench", "bare_window")
    bare_webkit = os.path.join(build, "bench", "bare_webkit")
    page_shown = os.path.join(build, "bench", "page_shown")
    if not os.access(page_shown, os.X_OK):
        page_shown = None
    bare_lookup = os.path.join(build, "bench", "bare_lookup")
    for path in (program, bare_window, bare_webkit, bare_lookup):
        if not os.access(path, os.X_OK):
            print("missing %s: build %s first" % (path, build))
            return 2
    wanted = lambda what: a.only in (None, what)
    if not private_network():
        print("(no network and mount namespaces to be had: the site shares the machine's port %d, and the "
              "display the machine's X socket folder)" % PORT)

    try:
        with Session() as s:
            print_machine(build)
            print("%d runs each, alternating; medians" % a.runs)
            if wanted("startup"):
                startup_run(s, program)  # warm the caches once
                startup_run(s, bare_window)
                ours, bare = [], []
                for _ in range(a.runs):
                    ours.append(startup_run(s, program))
                    bare.append(startup_run(s, bare_window))
                rows = [("exec -> first frame (ms)", 0), ("processor time by then (ms)", 1),
                        ("peak memory VmHWM (MiB)", 2)]
                print("\nstart-up          %28s %12s %12s %8s" % ("", "program", "bare GTK", "ratio"))
                for label, i in rows:
                    o, b = median(r[i] for r in ours), median(r[i] for r in bare)
                    print("  %-44s %12.1f %12.1f %8.2f" % (label, o, b, o / b))
                o, b = median(r[2] for r in ours), median(r[2] for r in bare)
                print("  %-44s %12.1f" % ("peak memory above the bare window (MiB)", o - b))
                print("  %-44s %12.1f" % ("with processes it started (MiB)", median(r[3] for r in ours)))
            if wanted("lookup"):
                # Once each first: see the description of the lookup part.
                lookup_run(s, program, page_shown)
                fair_lookup_run(s, bare_lookup, page_shown)
                warm_lookup_run(s, bare_webkit, page_shown)
                bare_lookup_run(s, bare_webkit)
                ours, fair, warm, cold = [], [], [], []
                for _ in range(a.runs):
                    ours.append(lookup_run(s, program, page_shown))
                    fair.append(fair_lookup_run(s, bare_lookup, page_shown))
                    warm.append(warm_lookup_run(s, bare_webkit, page_shown))
                    cold.append(bare_lookup_run(s, bare_webkit))
                o, f, w, c = (median(r[0] for r in ours), median(r[0] for r in fair), median(r[0] for r in warm),
                              median(cold))
                print("\nlookup            %28s %12s %12s %8s" % ("", "program", "bare WebKit", "ratio"))
                print("  %-44s %12.1f %12.1f %8.2f" % ("Enter -> loaded / bare_lookup Return -> (ms)", o, f, o / f))
                print("  %-44s %12.1f %12.1f %8.2f" % ("Enter -> loaded / warm Return -> loaded (ms)", o, w, o / w))
                print("  %-44s %12.1f %12.1f %8.2f" % ("Enter -> loaded / cold exec -> loaded (ms)", o, c, o / c))
                if page_shown:
                    o, f, w = (median(r[3] for r in ours), median(r[2] for r in fair), median(r[2] for r in warm))
                    print("  %-44s %12.1f %12.1f %8.2f" % ("Enter -> on screen / bare_lookup (ms)", o, f, o / f))
                    print("  %-44s %12.1f %12.1f %8.2f" % ("Enter -> on screen / warm Return -> (ms)", o, w, o / w))
                else:
                    print("  (no bench/page_shown built: when the page came on screen is not measured)")
                oe, fe, we = median(r[2] for r in ours), median(r[1] for r in fair), median(r[1] for r in warm)
                print("  %-44s %12.1f %12.1f %8.2f" % ("engine's VmRSS before Enter / bare_lookup (MiB)", oe, fe,
                                                     oe / fe))
                print("  %-44s %12.1f %12.1f %8.2f" % ("engine's VmRSS before Enter / warm (MiB)", oe, we, oe / we))
                print("  %-44s %12.1f" % ("memory with its processes before Enter (MiB)", median(r[1] for r in ours)))
            if wanted("idle"):
                repeats = range(max(1, a.runs // 3))
                runs = [idle_run(s, program, bare_window, a.idle_seconds) for _ in repeats]
                print("\n" + idle_line("idle, unfocused", a.idle_seconds, runs))
                runs = [focused_idle_run(s, program, a.idle_seconds, a.blink_timeout) for _ in repeats]
                print(idle_line("idle, focused, from %.0f s after the click (the caret stopped blinking)" %
                                (a.blink_timeout + 1), a.idle_seconds, runs))
                runs = [focused_idle_run(s, program, a.idle_seconds, a.blink_timeout, NAME) for _ in repeats]
                print(idle_line("idle, focused, a name typed, from %.0f s after the last key" % (a.blink_timeout + 1),
                                a.idle_seconds, runs))
    except Failure as e:
        print("FAIL " + str(e))
        return 1
    print("\nload:      %.2f %.2f %.2f (1, 5, 15 min) at the end" % os.getloadavg())
    return 0


if __name__ == "__main__":
    sys.exit(main())
