#!/usr/bin/env python3
"""Start-up time and peak memory of the demo window against a bare GTK 3
program, on a virtual display, alternating the two over several runs.

  exec -> first frame: from just before exec to the first frame drawn (both
      programs report it on the monotonic clock; the demo only when built
      with -DVANTROPE_BENCH=ON and run with VANTROPE_TRACE_FIRST_FRAME set).
  peak RSS: VmHWM of the program's process once it has settled; with a page,
      also the sum of the peaks of the web processes it started.
  exec -> page loaded: the same with a local page in the web view.

Usage: bench/startup_rss.py --demo build-perf/tools/gtkdemo/gtkdemo [--runs 7]
(builds bench/bare_gtk.c into the demo's build folder). Not part of ./test.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>bench</title></head>
<body style="background:#ffe080;font:16px sans-serif"><h1>本地页面 Local page</h1>
<p>A small local page with some text, a list and a form field.</p>
<ul><li>one</li><li>two</li><li>three</li></ul><input value="field"></body></html>"""


def peak_kib(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            return int(re.search(r"VmHWM:\s+(\d+) kB", f.read()).group(1))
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


def measure(program, args, env, page):
    """One run: (ms to first frame or page, KiB peak of the process, KiB with its children)."""
    start_us = time.monotonic_ns() // 1000
    p = subprocess.Popen([program] + args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                         start_new_session=True)
    try:
        stream, pattern = (p.stdout, r"page loaded at (\d+) us") if page else (p.stderr, r"first frame at (\d+) us")
        deadline = time.monotonic() + 30
        while True:
            line = stream.readline()
            if not line or time.monotonic() > deadline:
                raise RuntimeError("%s ended or hung before reporting" % program)
            m = re.search(pattern, line)
            if m:
                ready_us = int(m.group(1))
                break
        time.sleep(1.0)  # let it settle: the peak includes what follows the first paint
        own = peak_kib(p.pid)
        total = own + sum(peak_kib(c) for c in descendants(p.pid))
        return (ready_us - start_us) / 1000.0, own, total
    finally:
        p.terminate()
        try:
            p.wait(timeout=5)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--demo", required=True)
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    demo = os.path.abspath(args.demo)
    bare = os.path.join(os.path.dirname(demo), "bare_gtk")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "gtk+-3.0", "webkit2gtk-4.1"], check=True,
                           capture_output=True, text=True).stdout.split()
    subprocess.run(["cc", "-O2", "-o", bare, os.path.join(HERE, "bare_gtk.c")] + flags, check=True)

    procs = []
    env = dict(os.environ, LC_ALL="C.UTF-8", NO_AT_BRIDGE="1", GDK_BACKEND="x11", VANTROPE_TRACE_FIRST_FRAME="1")
    env.pop("WAYLAND_DISPLAY", None)
    with tempfile.TemporaryDirectory() as tmp:
        page = os.path.join(tmp, "page.html")
        with open(page, "w") as f:
            f.write(PAGE)
        try:
            read, write = os.pipe()
            procs.append(subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24",
                                           "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL))
            os.close(write)
            with os.fdopen(read) as f:
                env["DISPLAY"] = ":" + f.readline().strip()
            procs.append(subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL))
            time.sleep(1.0)
            cases = [("demo", demo, [], False), ("bare GTK", bare, [], False),
                     ("demo + page", demo, ["file://" + page], True),
                     ("bare GTK + page", bare, ["file://" + page], True)]
            results = {name: [] for name, *_ in cases}
            measure(demo, [], env, False)  # warm the caches once
            measure(bare, [], env, False)
            for _ in range(args.runs):
                for name, program, extra, is_page in cases:
                    results[name].append(measure(program, extra, env, is_page))
        finally:
            for p in reversed(procs):
                p.terminate()
                p.wait()

    print("%d runs each, alternating; medians" % args.runs)
    print("%-16s %14s %16s %22s" % ("", "ready (ms)", "peak RSS (MiB)", "with web procs (MiB)"))
    for name, runs in results.items():
        ms = statistics.median(r[0] for r in runs)
        own = statistics.median(r[1] for r in runs) / 1024
        total = statistics.median(r[2] for r in runs) / 1024
        print("%-16s %14.1f %16.1f %22.1f" % (name, ms, own, total))
    print("(ready: exec -> first frame; with a page: exec -> page loaded)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
