#!/usr/bin/env python3
"""The kept web data when its folders go wrong, on the real program.

A first run keeps a login (a cookie the site sets). Then, each with a
program started afresh that looks up, follows a link in the page and is
closed with its close button:

- the data, cache and state folders unwritable (mounted read-only; without
  the right to mount, new folders under one the user may not write);
- the disk that holds the data, the cache and the state full (a tmpfs of
  64 KiB for each, the data's holding the kept cookie store, and a file
  filling the rest; only with the right to mount);
- the cookie store damaged, and the next start after that.

Each time the program says once on stderr, in the user's language, what
it could not keep, and nothing it had is deleted. A desktop session has a
runtime folder of its own ($XDG_RUNTIME_DIR), and so has this one; where
there is none the engine's sandbox keeps its notes in the cache folder, and
on a full disk cannot start: the program says so in place of the page.
Screenshots are kept in --out.
"""
import os
import subprocess
import sys
import time

from xsession import LOOKUP_PAGE, Session, Site, chinese, expect, script_main, site_option, wait_until

APP_ID = "io.github.vantrope.vantrope"
LINKED = LOOKUP_PAGE.replace('<p id="who">…</p>', '<p id="who">…</p><a id="next" href="/next" '
                             'style="display:block;height:300px;background:#9cf">next</a>')
COOKIE = "login=kept"


def files(folder):
    """Every file under folder with its bytes."""
    found = {}
    for top, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(top, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


def kept(data, had):
    """Every file that was under data is still there, and the cookie store
    as it was. (The engine's other stores may still be written to by the
    last run's engine as it ends.)"""
    now = files(data)
    expect(set(had) <= set(now) and now["cookies.sqlite"] == had["cookies.sqlite"],
           "nothing that was kept is lost (%r)" % sorted(set(had) - set(now)))


def said(s):
    """The program's own lines on stderr."""
    return [line for line in s.output().splitlines() if line.startswith("vantrope: ")]


def visit(s, site, name, what):
    """Starts the program, looks name up, follows the page's link, zooms
    in and closes the window; the Cookie header the lookup page was asked
    with."""
    count = site.count()
    s.launch([site_option(site.server_address[1])])
    s.click_box()
    s.type(name)
    s.key("Return")
    expect(site.wait_fragment(count + 1, timeout=30) == "#username=" + name, "%s: the lookup loads" % what)
    wait_until(s.maximised, 10, "the window maximises")
    time.sleep(1)
    x, y, w, h = s.geometry()
    before = site.paths.count("/next")
    s.click(x + w // 2, y + 200)
    wait_until(lambda: site.paths.count("/next") > before, 15, "%s: a link in the page is followed" % what)
    # Zoomed in twice: the zoom is kept for the site in the state folder.
    s.key("ctrl+plus")
    s.key("ctrl+plus")
    time.sleep(0.5)
    s.screenshot(name)
    s.close_quickly(what)
    return site.cookies[-1]


def mount(*args):
    subprocess.run(["mount"] + list(args), check=True, capture_output=True, timeout=20)


def can_mount(folder):
    """Whether this test may mount a small tmpfs (it is root, and not in a
    container that forbids it)."""
    if os.geteuid() != 0:
        return False
    probe = os.path.join(folder, "probe")
    os.mkdir(probe)
    try:
        mount("-t", "tmpfs", "-o", "size=4k", "tmpfs", probe)
    except subprocess.CalledProcessError:
        return False
    subprocess.run(["umount", probe], check=True)
    return True


def fill(folder):
    """Writes a file into folder until its disk is full."""
    fd = os.open(os.path.join(folder, "filler"), os.O_WRONLY | os.O_CREAT, 0o600)
    try:
        while os.write(fd, b"\0" * 4096):
            pass
    except OSError:
        pass
    finally:
        os.close(fd)


def run(program, out, port):
    site = Site(port)
    site.lookup_page = LINKED
    mounted = []
    try:
        with Session(program, out) as s:
            s.env = chinese(s.env)
            for key, name in [("XDG_CACHE_HOME", "cache"), ("XDG_STATE_HOME", "state"), ("XDG_RUNTIME_DIR", "run")]:
                s.env[key] = os.path.join(s.home, name)
                os.makedirs(s.env[key], 0o700)
            data = os.path.join(s.env["XDG_DATA_HOME"], APP_ID, "web")
            store = os.path.join(data, "cookies.sqlite")
            try:
                site.lookup_headers = [("Set-Cookie", COOKIE + "; Max-Age=86400; Path=/")]
                visit(s, site, "first", "a first run")
                site.lookup_headers = []
                expect(said(s) == [], "says nothing (%r)" % said(s))
                had = files(data)
                expect("cookies.sqlite" in had, "and keeps the login in " + store)
                zooms = os.path.join(s.env["XDG_STATE_HOME"], "vantrope")
                with open(os.path.join(zooms, "zoom")) as f:
                    expect("127.0.0.1" in f.read(), "and the site's zoom in " + zooms)

                # Unwritable folders.
                folders = [s.env["XDG_DATA_HOME"], s.env["XDG_CACHE_HOME"], s.env["XDG_STATE_HOME"]]
                mountable = can_mount(s.home)
                if mountable:
                    for folder in folders:
                        mount("--bind", folder, folder)
                        mounted.append(folder)
                        mount("-o", "remount,ro,bind", folder)
                    where, zooms_where = data, zooms
                else:
                    print("    not allowed to mount: the unwritable folders are new ones under a folder "
                          "the user may not write, and the full disk is not tried")
                    locked = os.path.join(s.home, "locked")
                    os.makedirs(locked, 0o500)
                    s.env.update(XDG_DATA_HOME=os.path.join(locked, "data"),
                                 XDG_CACHE_HOME=os.path.join(locked, "cache"),
                                 XDG_STATE_HOME=os.path.join(locked, "state"))
                    where = os.path.join(locked, "data", APP_ID, "web")
                    zooms_where = os.path.join(locked, "state", "vantrope")
                sent = visit(s, site, "unwritable", "unwritable folders")
                lines = said(s)
                expect(len(lines) == 2 and where in lines[0] and zooms_where in lines[1],
                       "says once what it cannot keep, the web data and the zoom: %r" % lines)
                expect(sent is None, "and browses with a session of its own (%r)" % sent)
                while mounted:
                    subprocess.run(["umount", mounted.pop()], check=True)
                s.env.update(XDG_DATA_HOME=folders[0], XDG_CACHE_HOME=folders[1], XDG_STATE_HOME=folders[2])
                kept(data, had)

                # A full disk.
                if mountable:
                    for folder in folders:
                        os.rename(folder, folder + ".aside")
                        os.mkdir(folder, 0o700)
                        mount("-t", "tmpfs", "-o", "size=64k,mode=0700", "tmpfs", folder)
                        mounted.append(folder)
                    os.makedirs(data, 0o700)
                    with open(store, "wb") as f:
                        f.write(had["cookies.sqlite"])
                    for folder in folders:
                        fill(folder)
                    sent = visit(s, site, "full", "a full disk")
                    lines = said(s)
                    expect(len(lines) == 2 and data in lines[0] and zooms in lines[1],
                           "says once what it cannot keep, the web data and the zoom: %r" % lines)
                    expect(sent == COOKIE, "and still has the login it kept (%r)" % sent)
                    with open(store, "rb") as f:
                        expect(f.read() == had["cookies.sqlite"], "which is still there")

                    # Without a runtime folder the engine's sandbox keeps its
                    # notes in the cache folder, which has no room either.
                    runtime = s.env.pop("XDG_RUNTIME_DIR")
                    s.launch([site_option(port)])
                    s.click_box()
                    s.type("noroom")
                    s.key("Return")
                    line = wait_until(lambda: [l for l in said(s) if ".flatpak" in l], 20,
                                      "with no runtime folder, no room for the sandbox is said")
                    expect(len(said(s)) == 1, "once, in place of the page: %s" % line[0])
                    wait_until(s.maximised, 10, "the window maximises")
                    time.sleep(1)
                    s.screenshot("no-room-for-the-sandbox")
                    s.close_quickly("no room for the sandbox")
                    s.env["XDG_RUNTIME_DIR"] = runtime
                    while mounted:
                        folder = mounted.pop()
                        subprocess.run(["umount", folder], check=True)
                        os.rmdir(folder)
                        os.rename(folder + ".aside", folder)
                else:
                    print("SKIP a full disk: a small tmpfs needs the right to mount (run as root)")

                # A damaged cookie store.
                damage = b"not a database " * 100
                with open(store, "wb") as f:
                    f.write(damage)
                site.lookup_headers = [("Set-Cookie", "again=1; Max-Age=86400; Path=/")]
                visit(s, site, "damaged", "a damaged cookie store")
                site.lookup_headers = []
                lines = said(s)
                expect(len(lines) == 1 and store + ".damaged" in lines[0], "says once what it set aside: %r" % lines)
                with open(store + ".damaged", "rb") as f:
                    expect(f.read() == damage, "the damaged store is kept as it was")
                sent = visit(s, site, "after", "the start after")
                expect(said(s) == [], "says nothing more (%r)" % said(s))
                expect(sent == "again=1", "and logins are kept again (%r)" % sent)
            finally:
                if s.program and s.program.poll() is None:
                    os.killpg(s.program.pid, 9)
                    s.program.wait()
                for folder in mounted:
                    subprocess.run(["umount", "-l", folder])
    finally:
        site.close()


if __name__ == "__main__":
    sys.exit(script_main(run))
