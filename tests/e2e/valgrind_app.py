#!/usr/bin/env python3
"""One run of the real lookup program under valgrind's memcheck.

Starts the program, pointed at the local site with --site, under memcheck
on a virtual display, and uses it as a person would: the empty-name message,
two lookups, restore, maximise, minimise and back, the footer
link, and the close button, so that the program ends by itself and
memcheck checks for leaks at its exit. The web processes run outside
valgrind. tests/valgrind.supp holds the suppressions, each for memory that
a system library owns; what is left must be no memory error and no
definite leak. Memcheck's log is kept in --out. Slow: a few minutes.

    tests/e2e/valgrind_app.py --program build/vantrope --out /tmp/memcheck
"""
import glob
import os
import re
import sys
import time

from xsession import SCREEN, TITLE, Session, Site, expect, script_main, site_option, wait_until

HERE = os.path.dirname(os.path.abspath(__file__))
SUPPRESSIONS = os.path.join(HERE, "..", "valgrind.supp")


def memcheck_report(path):
    """The summary figures of a memcheck log, and its error and leak
    records that no suppression matched (each as its lines)."""
    with open(path, errors="replace") as f:
        text = f.read()
    figures = {}
    for key in ("definitely lost", "indirectly lost", "possibly lost", "still reachable", "suppressed"):
        m = re.search(r"==\d+==\s+%s: ([\d,]+) bytes in ([\d,]+) blocks" % key, text)
        figures[key] = (int(m.group(1).replace(",", "")), int(m.group(2).replace(",", ""))) if m else (0, 0)
    m = re.search(r"ERROR SUMMARY: ([\d,]+) errors from ([\d,]+) contexts \(suppressed: ([\d,]+)", text)
    figures["errors"] = int(m.group(1).replace(",", "")) if m else -1
    figures["suppressed errors"] = int(m.group(3).replace(",", "")) if m else -1
    records, current = [], []
    for line in text.splitlines():
        m = re.match(r"==\d+== ?(.*)$", line)
        if not m:
            continue  # a generated suppression
        body = m.group(1)
        if body.strip():
            current.append(body)
        elif current:
            records.append(current)
            current = []
    if current:
        records.append(current)
    wanted = re.compile(r"^(Invalid|Conditional|Use of uninit|Syscall param|Mismatched|Source and destination"
                        r"|.*are definitely lost)")
    return figures, [r for r in records if wanted.match(r[0])]


def run(program, out, port):
    site = Site(port)
    try:
        with Session(program, out) as s:
            s.env["G_SLICE"] = "always-malloc"  # GLib's slices as plain malloc blocks memcheck can follow
            for old in glob.glob(os.path.join(out, "memcheck.*.log")):
                os.remove(old)
            log = os.path.join(out, "memcheck.%p.log")
            s.launch([site_option(port)], wrapper=["valgrind", "--tool=memcheck", "--leak-check=full",
                              "--show-leak-kinds=definite,possible", "--errors-for-leak-kinds=definite",
                              "--num-callers=50", "--child-silent-after-fork=yes", "--gen-suppressions=all",
                              "--suppressions=" + SUPPRESSIONS, "--log-file=" + log], timeout=300)
            x, y, w, h = s.geometry()
            s.key("Return")
            wait_until(lambda: s.count(TITLE) == 2, 60, "Enter on an empty box shows no message box")
            s.key("Return")
            wait_until(lambda: s.count(TITLE) == 1, 60, "the message box does not close")
            s.click(x + 120, y + 92)
            s.type("abc")
            s.key("Return")
            expect(site.wait_fragment(1, timeout=300) == "#username=abc", "a lookup under memcheck")
            wait_until(s.maximised, 60, "the window does not maximise")
            # Only characters of the keyboard map: xdotool types others by
            # remapping a key for a moment, which a program this slow misses.
            s.key("ctrl+a")
            s.type("second")
            s.key("Return")
            expect(site.wait_fragment(2, timeout=120) == "#username=second", "a second lookup")
            s.click(SCREEN[0] - 28 - 14, 15)  # restore
            wait_until(lambda: not s.maximised(), 60, "the restore button does not restore")
            x, y, w, h = s.geometry()
            s.click(x + w - 28 - 14, y + 15)  # maximise
            wait_until(s.maximised, 60, "the maximise button does not maximise")
            s.click(SCREEN[0] - 84 + 14, 15)  # minimise
            wait_until(lambda: not s.viewable(), 60, "the minimise button does not minimise")
            s.x(["xdotool", "windowactivate", "--sync", s.window], timeout=60)
            wait_until(s.viewable, 60, "the window does not come back")
            s.click(SCREEN[0] - 60, SCREEN[1] - 9)  # the footer link
            wait_until(s.opened, 60, "the footer link opens nothing")
            time.sleep(2)
            s.click(SCREEN[0] - 14, 15)  # close
            code = s.program.wait(600)
            expect(code == 0, "the program ends with code 0 (got %s)" % code)
    finally:
        site.close()
    logs = glob.glob(os.path.join(out, "memcheck.*.log"))
    expect(len(logs) == 1, "one memcheck log: %r" % logs)
    figures, records = memcheck_report(logs[0])
    for key in ("definitely lost", "indirectly lost", "possibly lost", "still reachable", "suppressed"):
        print("    %-16s %9d bytes in %6d blocks" % ((key,) + figures[key]))
    print("    %d errors, %d suppressed" % (figures["errors"], figures["suppressed errors"]))
    for r in records:
        print("\n".join("    " + line for line in r[:25]))
    expect(figures["errors"] == 0 and not records,
           "no memory error and no definite leak outside the suppressions (log: %s)" % logs[0])


if __name__ == "__main__":
    sys.exit(script_main(run))
