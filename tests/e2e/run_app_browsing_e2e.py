#!/usr/bin/env python3
"""The browsing window as a browser, on the real program and a two-page site.

The lookup page links to a second page; both tell the site each time they
are shown (their `pageshow`), their width in CSS pixels and how far they
are scrolled. Driven by keys and the mouse as a user would: reload from the
covered input box (counted at the site), back and forward by keys and by
the mouse's side buttons, never back past the first page; find marks a
word on screen and Escape takes the marks away, leaving the page where it
is; zoom by keys and Ctrl+wheel, read back from the page's width and kept
for the site across a restart; the print dialog appears and cancels
cleanly; F11 fills the screen, Escape and F11 leave it maximised; a link
with a `download` attribute asks where to save; a page that steps back in
a loop without a click stays on screen and the window closes at once.
Screenshots are kept in --out.
"""
import os
import time
import urllib.parse

from xsession import Failure, Session, Site, SiteHandler, expect, script_main, site_option, wait_until

LINK = (0, 0, 255)
SAVE = (0, 160, 0)
BACKGROUND = (255, 233, 192)
WORD = "vantropeneedle"

SCRIPT = """<script>
function log(what) { fetch('/log?' + what + '&path=' + encodeURIComponent(location.pathname)); }
addEventListener('pageshow', () => log('shown=1'));
addEventListener('resize', () => log('width=' + innerWidth));
addEventListener('load', () => log('width=' + innerWidth));
let scrolled;
addEventListener('scroll', () => { clearTimeout(scrolled); scrolled = setTimeout(() => log('y=' + scrollY), 200); });
</script>"""

LOOKUP = """<!doctype html><html><head><meta charset="utf-8"></head>
<body style="margin:0;background:rgb%(bg)s;font:20px sans-serif">
<a href="/two" style="display:block;height:100px;background:rgb%(link)s"></a>
<a href="/file.txt" download="notes.txt" style="display:block;height:100px;background:rgb%(save)s"></a>
<div style="height:4000px"></div>
<p>one %(word)s here</p>
<p>two %(word)s there, three %(word)s</p>
<div style="height:2000px"></div>
%(script)s
<script>fetch('/report?hash=' + encodeURIComponent(location.hash) + '&path=' + encodeURIComponent(location.pathname));
// Looked up as "flood", the page tries to go back past its first entry
// thousands of times a second, without a click.
addEventListener('hashchange', () => {
  if (!location.hash.includes('flood')) return;
  fetch('/log?flood=1');
  setInterval(() => { for (let i = 0; i < 200; i++) { history.back(); history.go(-3); } }, 1);
});</script>
</body></html>""" % {"bg": str(BACKGROUND), "link": str(LINK), "save": str(SAVE), "word": WORD, "script": SCRIPT}

SECOND = """<!doctype html><html><head><meta charset="utf-8"></head>
<body style="margin:0;background:#d0f0d0;font:20px sans-serif"><p>the second page</p>%s</body></html>""" % SCRIPT


class TwoPageSite(SiteHandler):
    def do_GET(self):
        path = urllib.parse.urlsplit(self.path).path
        if path == "/two":
            with self.server.lock:
                self.server.paths.append(path)
            self.reply(SECOND.encode(), "text/html; charset=utf-8")
        elif path == "/file.txt":
            with self.server.lock:
                self.server.paths.append(path)
            self.reply(b"a file\n", "text/plain")
        else:
            super().do_GET()


def logged(site, key):
    """The (value, path) of every /log that had key, in order."""
    found = []
    with site.lock:
        for query in site.logs:
            fields = urllib.parse.parse_qs(query)
            if key in fields:
                found.append((fields[key][0], fields.get("path", [""])[0]))
    return found


def shown(site):
    return [path for _, path in logged(site, "shown")]


def wait_shown(site, count, path, what):
    wait_until(lambda: len(shown(site)) >= count, 10, what + " (shown: %r)" % shown(site))
    expect(shown(site)[count - 1] == path and len(shown(site)) == count, what)


def width(site):
    widths = logged(site, "width")
    return int(widths[-1][0]) if widths else None


def lookups(site):
    with site.lock:
        return sum(p.startswith("/g/") for p in site.paths)


def run(program, out, port):
    site = Site(port)
    site.RequestHandlerClass = TwoPageSite
    site.lookup_page = LOOKUP
    try:
        with Session(program, out) as s:
            s.env["GSETTINGS_BACKEND"] = "memory"
            try:
                phases(s, site, port)
            except Failure:
                print(s.output()[-3000:])
                print("site logs: %r" % site.logs[-30:])
                raise
    finally:
        site.close()


def page_area(s):
    """The page's part of the window: below the title strip, above the foot."""
    x, y, w, h = s.geometry()
    return x + 10, y + 40, x + w - 10, y + h - 70


def differing(s, before, after, area):
    a, b = s.pixels(before), s.pixels(after)
    left, top, right, bottom = area
    return sum(1 for yy in range(top, bottom, 2) for xx in range(left, right, 2) if a.at(xx, yy) != b.at(xx, yy))


def phases(s, site, port):
    s.launch([site_option(port)])
    s.click_box()
    s.type("abc")
    s.key("Return")
    site.wait_fragment(1)
    wait_until(s.maximised, 10, "the window maximises")
    wait_shown(site, 1, "/g/", "the lookup page is shown")
    wait_until(lambda: width(site), 10, "the page tells its width")
    normal = width(site)

    # The covered input box has the keyboard: reloads are counted at the site.
    for keys, what in ((["F5"], "F5"), (["ctrl+r"], "Ctrl+R"), (["shift+F5"], "Shift+F5"),
                       (["ctrl+shift+r"], "Ctrl+Shift+R")):
        before = lookups(site)
        s.key(*keys)
        wait_until(lambda: lookups(site) > before, 10, "%s from the input box reloads the page" % what)
        expect(lookups(site) == before + 1, "%s reloads the page once" % what)
    time.sleep(1)
    base = len(shown(site))

    # Into the second page by its link, then history by keys and buttons.
    shot = s.screenshot("lookup")
    x, y, w, h = s.geometry()
    column = x + w // 2
    s.click(column, s.block_top(shot, column, LINK) + 50)
    wait_shown(site, base + 1, "/two", "the link opens the second page")
    s.key("alt+Left")
    wait_shown(site, base + 2, "/g/", "Alt+Left goes back")
    s.key("alt+Right")
    wait_shown(site, base + 3, "/two", "Alt+Right goes forward")
    s.click(column, y + h // 2, button=8)
    wait_shown(site, base + 4, "/g/", "the mouse's back button goes back")
    s.click(column, y + h // 2, button=9)
    wait_shown(site, base + 5, "/two", "the mouse's forward button goes forward")
    s.click(column, y + h // 2, button=8)
    wait_shown(site, base + 6, "/g/", "back to the lookup page")
    s.key("alt+Left")
    s.key("alt+Left")
    time.sleep(1.5)
    expect(len(shown(site)) == base + 6, "back from the first page does nothing")
    shot = s.screenshot("first-page")
    expect(s.pixels(shot).at(column, y + h - 80) == BACKGROUND, "the lookup page is still on screen")

    # Find: marks on screen, Escape takes them away and leaves the page there.
    area = page_area(s)
    s.key("ctrl+f")
    s.type(WORD)
    wait_until(lambda: logged(site, "y"), 10, "finding scrolls to the word")
    time.sleep(1)
    found = s.screenshot("found")
    x, y, w, h = s.geometry()
    strip = s.pixels(found).at(x + 5, y + h - 22 - 15)
    expect(strip != BACKGROUND, "the find strip shows above the window's foot (%r)" % (strip,))
    s.key("Return")
    s.key("shift+Return")
    time.sleep(0.5)
    scrolled = logged(site, "y")[-1][0]
    marked = s.screenshot("marked")
    s.key("Escape")
    time.sleep(1)
    cleared = s.screenshot("find-closed")
    expect(differing(s, marked, cleared, area) > 0, "Escape takes the marks away")
    expect(logged(site, "y")[-1][0] == scrolled, "the page stays where it was scrolled (y=%s)" % scrolled)

    # Zoom: keys and Ctrl+wheel, read back from the page's width.
    s.key("ctrl+plus")
    wait_until(lambda: width(site) and width(site) < normal, 10, "Ctrl++ zooms in")
    expect(abs(width(site) - normal / 1.1) <= 2, "Ctrl++ makes the page 110 %% (%s of %s)" % (width(site), normal))
    s.key("ctrl+0")
    wait_until(lambda: width(site) == normal, 10, "Ctrl+0 goes back to 100 %")
    s.key("ctrl+minus")
    wait_until(lambda: width(site) > normal, 10, "Ctrl+- zooms out")
    s.key("ctrl+equal")
    wait_until(lambda: width(site) == normal, 10, "Ctrl+= zooms in again")
    x, y, w, h = s.geometry()
    s.x(["xdotool", "mousemove", "--sync", str(x + w // 2), str(y + h // 2), "keydown", "ctrl", "click", "4",
         "click", "4", "keyup", "ctrl"])
    wait_until(lambda: abs(width(site) - normal / 1.2) <= 2, 10, "Ctrl+wheel zooms in two steps")
    s.screenshot("zoomed")

    # Print: the dialog, cancelled.
    s.key("ctrl+p")
    dialog = wait_until(lambda: s.find("Print"), 15, "Ctrl+P opens the print dialog")
    s.screenshot("print-dialog")
    s.key("Escape")
    wait_until(lambda: s.find("Print") is None, 10, "the print dialog cancels")
    expect(s.program.poll() is None, "the program goes on")

    # Full screen in and out.
    s.click(column, y + h // 2)
    for leave in ("Escape", "F11"):
        s.key("F11")
        wait_until(lambda: "_NET_WM_STATE_FULLSCREEN" in s.x(["xprop", "-id", s.window, "_NET_WM_STATE"]), 10,
                   "F11 fills the screen")
        s.screenshot("full-screen")
        s.key(leave)
        wait_until(lambda: "_NET_WM_STATE_FULLSCREEN" not in s.x(["xprop", "-id", s.window, "_NET_WM_STATE"]),
                   10, "%s leaves full screen" % leave)
        wait_until(s.maximised, 10, "the window is maximised again after %s" % leave)

    # A download link asks where to save.
    s.click(column, y + h // 2)
    s.key("Home")
    time.sleep(0.5)
    shot = s.screenshot("before-save")
    s.click(column, s.block_top(shot, column, SAVE) + 50)
    wait_until(lambda: s.find("Save Download"), 15, "a link with a download attribute asks where to save")
    s.key("Escape")
    wait_until(lambda: s.find("Save Download") is None, 10, "the save dialog closes")
    s.close_by_button()

    # The site's zoom is kept across a restart.
    state = os.path.join(s.home, ".local", "state", "vantrope")
    expect(os.path.isdir(state) and os.listdir(state), "the zoom is kept in the state folder (%s)" % state)
    count = len(logged(site, "width"))
    s.launch([site_option(port)])
    s.click_box()
    s.type("abc")
    s.key("Return")
    wait_until(lambda: len(logged(site, "width")) > count, 10, "the page tells its width after the restart")
    time.sleep(1)
    expect(abs(width(site) - normal / 1.2) <= 2, "the site opens at its kept zoom (%s of %s)" % (width(site), normal))
    s.screenshot("zoom-kept")

    # The page floods its history with steps back, without a click.
    said = len(s.output())
    s.type("flood")
    s.key("Return")
    wait_until(lambda: logged(site, "flood"), 10, "the page starts its flood")
    time.sleep(4)
    shot = s.screenshot("history-flood")
    x, y, w, h = s.geometry()
    expect(s.pixels(shot).at(x + w // 2, y + h - 80) == BACKGROUND, "the lookup page stays on screen")
    flood = s.output()[said:]
    expect(len(flood) < 1000, "stderr stays quiet (%d bytes)" % len(flood))
    s.close_quickly("a history flood")


if __name__ == "__main__":
    raise SystemExit(script_main(run))
