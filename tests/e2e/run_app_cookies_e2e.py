#!/usr/bin/env python3
"""Logins kept across starts, on the real program.

The site sets a cookie with the first lookup page; the program is closed
and started again, and the next lookup page is asked for with that cookie.
The kept data is under the session's XDG data directory and the
application's ID. Then the test holds the data's lock as another instance
would: the program says so on stderr and browses without the kept data. Screenshots are kept in --out.
"""
import fcntl
import os
import sys

from xsession import Session, Site, expect, script_main, site_option

APP_ID = "io.github.vantrope.vantrope"


def lookup_and_close(s, site, port, name, count):
    s.launch([site_option(port)])
    s.click_box()
    s.type(name)
    s.key("Return")
    fragment = site.wait_fragment(count)
    expect(fragment == "#username=" + name, "a lookup for %s loads (%r)" % (name, fragment))
    s.close_by_button()


def run(program, out, port):
    site = Site(port)
    try:
        with Session(program, out) as s:
            site.lookup_headers = [("Set-Cookie", "login=kept; Max-Age=86400; Path=/")]
            lookup_and_close(s, site, port, "first", 1)
            data = os.path.join(s.env["XDG_DATA_HOME"], APP_ID, "web")
            expect(os.path.isfile(os.path.join(data, "cookies.sqlite")), "the cookies are kept in " + data)
            site.lookup_headers = []
            lookup_and_close(s, site, port, "second", 2)
            expect(site.cookies[0] is None and site.cookies[1] == "login=kept",
                   "the site's cookie is sent again after a restart (%r)" % site.cookies)
            with open(os.path.join(data, "lock"), "a") as lock:
                fcntl.flock(lock, fcntl.LOCK_EX)
                lookup_and_close(s, site, port, "third", 3)
            expect(("vantrope: another instance is using the kept web data in %s;" % data) in s.output(),
                   "with the data in use the program says so (%r)" % s.output()[-300:])
            expect(site.cookies[2] is None, "and browses with a session of its own (%r)" % site.cookies)
    finally:
        site.close()


if __name__ == "__main__":
    sys.exit(script_main(run))
