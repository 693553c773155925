#!/usr/bin/env python3
"""Downloads on the real program, with the site playing the attacker.

The user's home holds ~/Downloads/notes.txt, ~/thesis.pdf and an empty
~/Music. The lookup page, without any click, sends its main frame and 30
hidden frames to attachments named after them: nothing may be written
anywhere under the home (temporary files included: TMPDIR is in it), every
user file stays as it was, and stderr has one line for all of them, plus a
count when the page is left. Then the user clicks an attachment link: the
save dialog opens and nothing is written while it is open; cancelled,
nothing is written after either; the same from the page menu's save item. Clicked again and saved over notes.txt,
the dialog asks first, and once agreed the file has the new content and
the window says where it went. A download that the site breaks off
midway leaves the old file as it was and no partial file. Screenshots are
kept in --out.
"""
import os
import sys
import threading
import time
import urllib.parse

from xsession import Failure, Session, Site, SiteHandler, expect, script_main, site_option, wait_until

OLD_NOTES = b"the user's own notes\n"
THESIS = b"%PDF-1.4 the user's thesis\n"
NEW_NOTES = b"notes from the site\n" * 50
BROKEN_LENGTH = 400000
SAVE_TITLE = "Save Download"
LINK = (0, 0, 255)
BROKEN = (0, 160, 0)
HEIGHT = 120

PAGE = """<!doctype html><html><head><meta charset="utf-8"></head>
<body style="margin:0;background:#ffe9c0">
<a href="/att/notes.txt?asked" style="display:block;height:%(h)dpx;background:rgb%(link)s">a file</a>
<a href="/broken/notes.txt" style="display:block;height:%(h)dpx;background:rgb%(broken)s">a broken file</a>
<script>
const names = ['notes.txt', 'thesis.pdf', 'Music', '../thesis.pdf'];
for (let i = 0; i < 30; i++) {
  const frame = document.createElement('iframe');
  frame.style.display = 'none';
  frame.src = '/att/' + encodeURIComponent(names[i %% names.length]) + '?frame' + i;
  document.body.appendChild(frame);
}
// Once the frames have gone, so that they are not stopped on the way.
setTimeout(() => { location.href = '/att/notes.txt?main'; }, 2000);
fetch('/report?hash=' + encodeURIComponent(location.hash) + '&path=' + encodeURIComponent(location.pathname));
</script></body></html>""" % {"h": HEIGHT, "link": str(LINK), "broken": str(BROKEN)}


class DownloadSite(SiteHandler):
    """The lookup site, with attachments: /att/NAME is one named NAME, and
    /broken/NAME one that stops after its first bytes once the test
    releases it, short of the length it announced."""

    def do_GET(self):
        try:
            self.answer()
        except (BrokenPipeError, ConnectionResetError):
            pass  # a refused download is cut off

    def answer(self):
        path = self.path.split("?")[0]
        if path.startswith("/att/"):
            with self.server.lock:
                self.server.paths.append(path)
            name = path[len("/att/"):]
            self.reply(NEW_NOTES, "application/octet-stream",
                       [("Content-Disposition", 'attachment; filename="%s"' % urllib.parse.unquote(name))])
        elif path.startswith("/broken/"):
            with self.server.lock:
                self.server.paths.append(path)
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Disposition", 'attachment; filename="notes.txt"')
            self.send_header("Content-Length", str(BROKEN_LENGTH))
            self.end_headers()
            self.wfile.write(b"x" * 20000)
            self.wfile.flush()
            self.server.release.wait(40)
            self.close_connection = True
            self.connection.shutdown(2)
        else:
            super().do_GET()


def snapshot(home):
    """Every path under home, with its content for files, but for what the
    program and the session keep of their own (web data, cache, logs)."""
    own = {"data", "config", ".cache", "program.log", "opened.txt", "record-url"}
    found = {}
    for root, dirs, files in os.walk(home):
        rel = os.path.relpath(root, home)
        if rel == ".":
            dirs[:] = [d for d in dirs if d not in own]
            files = [f for f in files if f not in own]
        for d in dirs:
            found[os.path.join(rel, d)] = "dir"
        for f in files:
            p = os.path.join(root, f)
            try:
                with open(p, "rb") as h:
                    found[os.path.join(rel, f)] = h.read()
            except OSError as e:
                found[os.path.join(rel, f)] = str(e)
    return found


def changes(before, after):
    return sorted(p for p in set(before) | set(after) if before.get(p) != after.get(p))


def program_windows(s):
    return s.x(["xdotool", "search", "--onlyvisible", "--pid", str(s.program.pid)], check=False).split()


def save_dialog(s):
    return wait_until(lambda: s.find(SAVE_TITLE), 15, "the save dialog appears")


def run(program, out, port):
    site = Site(port)
    site.RequestHandlerClass = DownloadSite
    site.release = threading.Event()
    site.lookup_page = PAGE
    try:
        with Session(program, out) as s:
            try:
                phases(s, site, port)
            except Failure:
                print(s.output()[-3000:])
                print("site paths: %r" % site.paths[-40:])
                raise
    finally:
        site.release.set()
        site.close()


def phases(s, site, port):
    """The user's files, the page alone, then the user's clicks."""
    home = s.home
    downloads = os.path.join(home, "Downloads")
    os.makedirs(downloads)
    os.makedirs(os.path.join(home, "Music"))
    os.makedirs(os.path.join(home, "tmp"))
    notes = os.path.join(downloads, "notes.txt")
    for path, content in ((notes, OLD_NOTES), (os.path.join(home, "thesis.pdf"), THESIS)):
        with open(path, "wb") as f:
            f.write(content)
    with open(os.path.join(s.env["XDG_CONFIG_HOME"], "user-dirs.dirs"), "w") as f:
        f.write('XDG_DOWNLOAD_DIR="$HOME/Downloads"\n')
    s.env["TMPDIR"] = os.path.join(home, "tmp")
    # The file dialog keeps its settings; no session bus here to keep them on.
    s.env["GSETTINGS_BACKEND"] = "memory"
    start = snapshot(home)

    # The page alone: 31 attachments, no click.
    s.launch([site_option(port)])
    s.click_box()
    s.type("downloads")
    s.key("Return")
    site.wait_fragment(1)
    wait_until(s.maximised, 10, "the window maximises")
    wait_until(lambda: sum(p.startswith("/att/") for p in site.paths) >= 31, 20,
               "the site serves all 31 attachments")
    time.sleep(2)
    expect(changes(start, snapshot(home)) == [], "nothing is written under the home without a click (%r)"
           % changes(start, snapshot(home)))
    log = s.output()
    refused = [l for l in log.splitlines() if l.startswith("vantrope: not downloading")]
    expect(len(refused) == 1, "stderr has one line for 31 refused downloads (%r)" % refused)
    expect(s.find(SAVE_TITLE) is None, "no save dialog opened by itself")

    # A click: the dialog; nothing written while it is open or after a cancel.
    shot = s.screenshot("page")
    x, y, w, h = s.geometry()
    column = x + w // 2
    link = s.block_top(shot, column, LINK) + HEIGHT // 2
    broken = s.block_top(shot, column, BROKEN) + HEIGHT // 2
    s.click(column, link)
    save_dialog(s)
    time.sleep(1.5)
    s.screenshot("save-dialog")
    expect(changes(start, snapshot(home)) == [], "nothing is written while the dialog is open (%r)"
           % changes(start, snapshot(home)))
    s.key("Escape")
    wait_until(lambda: s.find(SAVE_TITLE) is None, 10, "the dialog closes on Escape")
    time.sleep(1.5)
    expect(changes(start, snapshot(home)) == [], "nothing is written after a cancel (%r)"
           % changes(start, snapshot(home)))

    # The page menu's "Download Linked File", picked long after the
    # right click: asked for all the same.
    s.click(column, link, button=3)
    time.sleep(1.5)
    s.key("Down", "Down", "Down")
    s.screenshot("page-menu")
    s.key("Return")
    save_dialog(s)
    s.key("Escape")
    wait_until(lambda: s.find(SAVE_TITLE) is None, 10, "the dialog closes on Escape")
    time.sleep(1)
    expect(changes(start, snapshot(home)) == [], "nothing is written after a cancel (%r)"
           % changes(start, snapshot(home)))

    # Again, saved over notes.txt: the dialog asks, then the file is replaced.
    s.click(column, link)
    save_dialog(s)
    time.sleep(1)
    windows = len(program_windows(s))
    s.key("Return")
    wait_until(lambda: len(program_windows(s)) > windows, 10, "the dialog asks before replacing notes.txt")
    s.screenshot("replace-question")
    expect(open(notes, "rb").read() == OLD_NOTES, "notes.txt is untouched while the dialog asks")
    s.key("alt+r")
    wait_until(lambda: open(notes, "rb").read() == NEW_NOTES, 15, "notes.txt gets the new content")
    time.sleep(0.5)
    shot = s.screenshot("saved-notice")
    mode, umask = os.stat(notes).st_mode & 0o7777, os.umask(0)
    os.umask(umask)
    expect(mode == 0o666 & ~umask, "the saved file is an ordinary one (mode %o)" % mode)
    expect(sorted(os.listdir(downloads)) == ["notes.txt"], "nothing else in Downloads (%r)"
           % os.listdir(downloads))
    expect(changes(start, snapshot(home)) == ["Downloads/notes.txt"], "only notes.txt changed (%r)"
           % changes(start, snapshot(home)))

    # A download the site breaks off leaves notes.txt as it was.
    s.click(column, broken)
    save_dialog(s)
    time.sleep(1)
    windows = len(program_windows(s))
    s.key("Return")
    wait_until(lambda: len(program_windows(s)) > windows, 10, "the dialog asks before replacing notes.txt")
    s.key("alt+r")
    wait_until(lambda: len(os.listdir(downloads)) > 1, 10, "the download is written beside notes.txt")
    s.screenshot("downloading")
    expect(open(notes, "rb").read() == NEW_NOTES, "notes.txt is untouched while the download runs")
    site.release.set()
    wait_until(lambda: "was not downloaded" in s.output(), 15, "the program reports the broken download")
    time.sleep(0.5)
    s.screenshot("failed-notice")
    expect(open(notes, "rb").read() == NEW_NOTES, "notes.txt keeps its content after a broken download")
    expect(sorted(os.listdir(downloads)) == ["notes.txt"], "no partial file is left (%r)"
           % os.listdir(downloads))

    s.close_by_button()
    log = s.output()
    expect("vantrope: 30 more refused downloads on this page" in log,
           "the count of refused downloads when the page is left (%r)" % log[-800:])
    expect(open(os.path.join(home, "thesis.pdf"), "rb").read() == THESIS, "thesis.pdf is untouched")
    expect(os.listdir(os.path.join(home, "Music")) == [], "~/Music is still there, empty")


if __name__ == "__main__":
    sys.exit(script_main(run))
