#!/usr/bin/env python3
"""Hard names and a crashed page, on the real lookup program.

Drives the program, pointed at the local site with --site, under Xvfb and
openbox. A web process killed before the first lookup does not stop it.
Names of 10,000 characters (built in the box with its own copy
and paste), emoji, right-to-left text with '/', '?' and '#' inside each
reach the lookup page as exactly that name, always at the lookup path and
never at another host. Then the page's web process is killed: the window
must stay up and the page load again and report the same name, and a
further lookup must work. Everything it started is stopped again, also on
failure.
"""
import os
import signal
import sys
import time

from xsession import TITLE, Session, Site, expect, script_main, site_option, wait_until


def lookup(s, site, keys):
    """Runs keys (a list of xdotool key or type steps) in the focused box,
    presses Enter and returns the fragment the page reports."""
    before = site.count()
    for kind, value in keys:
        if kind == "fast":  # characters of the keyboard map only: no remapping race
            s.x(["xdotool", "type", "--delay", "8", value])
            time.sleep(0.3)
        elif kind == "type":
            s.type(value)
        else:
            s.key(value)
    s.key("Return")
    return site.wait_fragment(before + 1, timeout=30)


def run(program, out, port):
    site = Site(port)
    try:
        with Session(program, out) as s:
            s.launch([site_option(port)])
            s.click_box()

            # A page made ready before the first lookup loses its process:
            # the lookup still loads. (The process is killed once it has
            # started: one that dies before it has reported to WebKit's
            # launcher makes WebKit end the whole program.)
            s.type("early")
            web = wait_until(s.web_processes, 20, "typing a name starts no web process")
            time.sleep(2)
            for pid in web:
                os.kill(pid, signal.SIGKILL)
            time.sleep(1)
            fragment = lookup(s, site, [])
            expect(fragment == "#username=early", "a first lookup after a web process was killed (%r)" % fragment)
            s.key("ctrl+a")

            # 625 characters typed over the selected name, then doubled four
            # times by copy and paste.
            unit = "0123456789abcdefghijklmnopqrstuvwxy"[:25] * 25
            doubling = [("key", "ctrl+a"), ("key", "ctrl+c"), ("key", "End"), ("key", "ctrl+v")] * 4
            fragment = lookup(s, site, [("fast", unit)] + doubling)
            name = fragment[len("#username="):]
            expect(fragment.startswith("#username=") and name == unit * 16,
                   "a name of %d characters reaches the lookup page whole" % len(name))
            wait_until(s.maximised, 10, "the window maximises")

            # From here the box keeps the keyboard: the browser was never clicked.
            for text in ["😀旺旺", "שלום/a?b#c"]:
                # xdotool types a character outside the keyboard map by mapping it
                # for a moment; a busy program may read the key after the mapping
                # is gone and get no character. A name the program changed would
                # come out changed every time.
                got = []
                while len(got) < 3 and "#username=" + text not in got:
                    got.append(lookup(s, site, [("key", "ctrl+a"), ("type", text)]))
                expect("#username=" + text in got, "the name %s reaches the lookup page as it is (%r)" % (text, got))
            expect(all(p == "/g/" for p in site.pages), "every lookup page was at the lookup path")
            expect(set(site.paths) <= {"/g/", "/report"}, "nothing else was asked of the site (%r)"
                   % sorted(set(site.paths)))

            web = s.web_processes()
            expect(web, "the page runs in a web process of the program (%r)" % web)
            reports = site.count()
            for pid in web:
                os.kill(pid, signal.SIGKILL)
            fragment = site.wait_fragment(reports + 1, timeout=30)
            expect(fragment == "#username=שלום/a?b#c", "after its web process was killed the page loads again")
            expect(s.program.poll() is None and s.find(TITLE) == s.window, "the window stays up")
            expect(set(s.web_processes()).isdisjoint(web), "in a new web process")
            expect("reloading" in s.output(), "the program says why the page reloaded")
            time.sleep(1)
            s.screenshot("after-the-web-process-was-killed")
            fragment = lookup(s, site, [("key", "ctrl+a"), ("type", "again")])
            expect(fragment == "#username=again", "and a further lookup works")
    finally:
        site.close()


if __name__ == "__main__":
    sys.exit(script_main(run))
