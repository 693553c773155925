#!/usr/bin/env python3
"""The installed program looks a name up at the site the system's key file
names: /etc/xdg/vantrope/vantrope.conf (as a packager or administrator would
set it) points at a local site, the program starts with no option on a
virtual display, and a lookup must load exactly /g/#username=NAME there,
in a page process inside the web engine's sandbox (with the bubblewrap and
xdg-dbus-proxy the package depends on): a seccomp filter, no new
privileges, a mount namespace of its own. The key file is removed again
afterwards. Needs root for /etc/xdg.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from xsession import Session, Site, expect, script_main, wait_until  # noqa: E402

KEY_FILE = "/etc/xdg/vantrope/vantrope.conf"


def run(program, out, port):
    site = Site(port)
    os.makedirs(os.path.dirname(KEY_FILE), exist_ok=True)
    with open(KEY_FILE, "w") as f:
        f.write("[Lookup]\nSite=http://127.0.0.1:%d\n" % port)
    try:
        with Session(program, out) as s:
            s.env["XDG_CONFIG_DIRS"] = "/etc/xdg"
            s.launch()
            expect(True, "the installed program opens its window")
            x, y, _, _ = s.geometry()
            s.click(x + 120, y + 92)
            s.type("package name")
            s.key("Return")
            fragment = site.wait_fragment(1, timeout=60)
            expect(fragment == "#username=package name",
                   "a lookup reaches the site the system's key file names (%r)" % fragment)
            expect(site.pages == ["/g/"], "at its lookup path (%r)" % site.pages)
            web = s.web_processes()
            expect(len(web) == 1, "the page has a web process (%r)" % web)
            with open("/proc/%d/status" % web[0]) as f:
                fields = dict(line.split(":\t", 1) for line in f.read().splitlines() if ":\t" in line)
            expect(fields["Seccomp"] == "2" and fields["NoNewPrivs"] == "1",
                   "in the sandbox (Seccomp %s, NoNewPrivs %s)" % (fields["Seccomp"], fields["NoNewPrivs"]))
            expect(os.readlink("/proc/%d/ns/mnt" % web[0]) != os.readlink("/proc/%d/ns/mnt" % s.program.pid),
                   "with a mount namespace of its own")
            wait_until(s.maximised, 10, "the window maximises")
            s.screenshot("installed-lookup")
            s.x(["xdotool", "key", "--window", s.window, "alt+F4"], check=False)
    finally:
        site.close()
        os.remove(KEY_FILE)


if __name__ == "__main__":
    sys.exit(script_main(run))
