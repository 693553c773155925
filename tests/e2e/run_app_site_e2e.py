#!/usr/bin/env python3
"""The lookup site from a key file, on the real program.

The program runs without --site, with vantrope/vantrope.conf in the
session's own XDG_CONFIG_HOME pointing at the local site, and with the
display given by GTK's --display option instead of the environment: a
lookup must load exactly /g/#username=NAME there and the footer link open
the site's home page. The window carries the application ID as its X11
class. Then a key file with a bad site: a message box saying what is wrong
with it comes up before any window, and the program ends with status 2 once
it is dismissed. Screenshots are kept in --out.
"""
import os
import sys

from xsession import TITLE, Failure, Session, Site, expect, script_main, wait_until

APP_ID = "io.github.vantrope.vantrope"


def write_key_file(s, site):
    path = os.path.join(s.env["XDG_CONFIG_HOME"], "vantrope", "vantrope.conf")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("# written by the test\n[Lookup]\nSite=%s\n" % site)
    return path


def run(program, out, port):
    site = Site(port)
    try:
        with Session(program, out) as s:
            write_key_file(s, "http://127.0.0.1:%d" % port)
            env = dict(s.env)
            display = env.pop("DISPLAY")
            s.launch(["--display=" + display], env=env)
            wm_class = s.x(["xprop", "-id", s.window, "WM_CLASS"]).strip()
            expect(wm_class == 'WM_CLASS(STRING) = "%s", "%s"' % (APP_ID, APP_ID),
                   "the window's X11 class is the application ID (%s)" % wm_class)
            s.screenshot("key-file-site")
            s.click_box()
            s.type("site name")
            s.key("Return")
            fragment = site.wait_fragment(1)
            expect(fragment == "#username=site name", "the lookup page gets the name in its fragment (%r)" % fragment)
            expect(site.pages == ["/g/"], "at the lookup path of the key file's site (%r)" % site.pages)
            expect(set(site.paths) == {"/g/", "/report"}, "and nothing else is asked of the site (%r)" % site.paths)
            wait_until(s.maximised, 10, "the window maximises")
            s.screenshot("key-file-lookup")
            x, y, w, h = s.geometry()
            s.click(x + w - 60, y + h - 9)
            wait_until(lambda: s.opened(), 10, "the footer link opens the home page")
            expect(s.opened() == ["http://127.0.0.1:%d" % port], "the footer link opens the key file's site")
            s.close_by_button()

            conf = write_key_file(s, "http://127.0.0.1:%d/g/" % port)
            message = ('The site "http://127.0.0.1:%d/g/" given in %s (key Site in group [Lookup]) has a path '
                       '("/g/"); give only the scheme, host and port.' % (port, conf))
            s.run_program()
            box = wait_until(lambda: s.find("Vantrope"), 20, "a message box comes up")
            s.window = box
            shot = s.screenshot("bad-key-file")
            expect(s.count(TITLE) == 0, "before the lookup window opens")
            expect("vantrope: " + message in s.output().splitlines(),
                   "the message names the file, the key and what is wrong (%r)" % s.output()[-400:])
            # The box's text is drawn, not a property: the screenshot shows it,
            # and its size says it holds more than a line or two.
            _, _, bw, bh = s.geometry(box)
            expect(bw >= 300 and bh >= 100, "the box is big enough for the message (%dx%d, %s)" % (bw, bh, shot))
            s.x(["xdotool", "windowactivate", "--sync", box], check=False)
            s.key("Return")
            code = s.program.wait(10)
            expect(code == 2, "dismissing it ends the program with status 2 (got %s)" % code)
            if s.find(TITLE):
                raise Failure("the lookup window opened after all")
    finally:
        site.close()


if __name__ == "__main__":
    sys.exit(script_main(run))
