#!/usr/bin/env python3
"""The program on a Wayland compositor: sway on its headless backend.

Sway refuses to run as root, so when the test runs as root, sway and every
client (the program, wtype, grim, swaymsg) run as the unprivileged user
nobody, with a private runtime directory and a copy of the program it can
read. The headless output has no pointer: a virtual one (wlpointer.py)
clicks and drags. Sway floats the program's window (a for_window rule) and
maximises no floating window: the lookup's request is refused, so browsing
mode must lie inside the output with Maximize showing. Tiled, sway reports
the window maximised: the caption must show Restore, and still so when sway
refuses to restore it; floating again, Maximize. The window draws its own
frame, so sway must draw none. In order: start, the message box for an
empty name, type, look up against the local site, browsing mode, refused
requests, tiled and floating again, moving by the skin, close. Screenshots
are kept in --out.
"""
import glob
import json
import os
import pwd
import shutil
import subprocess
import tempfile
import time

from wlpointer import VirtualPointer
from xsession import Failure, Site, expect, script_main, site_option, wait_until

APP_ID = "io.github.vantrope.vantrope"
OUTPUT = (1920, 1080)
LOOKUP_SIZE = (381, 179)
BROWSING_SIZE = (980, 820)


class Sway:
    """Sway, headless, with the program's window floating; run as nobody
    when we are root. Everything it starts is stopped when it ends."""

    def __init__(self, out):
        self.out = out
        self.procs = []
        self.shots = 0
        self.dir = tempfile.mkdtemp(prefix="vantrope-wayland-")
        os.chmod(self.dir, 0o755)
        self.user = pwd.getpwnam("nobody") if os.geteuid() == 0 else None
        self.home = os.path.join(self.dir, "home")
        self.runtime = os.path.join(self.dir, "runtime")
        os.mkdir(self.home, 0o700)
        os.mkdir(self.runtime, 0o700)
        if self.user:
            for path in (self.home, self.runtime):
                os.chown(path, self.user.pw_uid, self.user.pw_gid)
        self.config = os.path.join(self.dir, "sway.conf")
        with open(self.config, "w") as f:
            f.write("output HEADLESS-1 resolution %dx%d\n" % OUTPUT)
            f.write('for_window [app_id="%s"] floating enable\n' % APP_ID)
        os.chmod(self.config, 0o644)
        self.env = {"HOME": self.home, "XDG_RUNTIME_DIR": self.runtime, "PATH": "/usr/bin:/bin",
                    "LC_ALL": "C.UTF-8"}
        self.log = os.path.join(self.dir, "sway.log")
        self.pointer = None

    def as_user(self, args):
        if not self.user:
            return list(args)
        return ["setpriv", "--reuid=%d" % self.user.pw_uid, "--regid=%d" % self.user.pw_gid,
                "--clear-groups", "--"] + list(args)

    def start(self, args, env, log):
        with open(log, "ab") as f:
            p = subprocess.Popen(self.as_user(args), env=env, stdout=f, stderr=subprocess.STDOUT,
                                 start_new_session=True, cwd=self.dir)
        self.procs.append(p)
        return p

    def __enter__(self):
        try:
            missing = [t for t in ("sway", "swaymsg", "wtype", "grim", "convert") + (("setpriv",) if self.user else ())
                       if not shutil.which(t, path=self.env["PATH"])]
            if missing:
                raise Failure("not installed: %s (scripts/deps.sh installs what the tests need)" % " ".join(missing))
            # The compositor draws its output into POSIX shared memory; where
            # /dev/shm is not the usual world-writable tmpfs (a chroot that
            # bound /dev alone, say), every frame fails and nothing shows.
            shm = os.stat("/dev/shm")
            if (shm.st_mode & 0o1777) != 0o1777:
                raise Failure("/dev/shm is not writable by every user (mode %o): the compositor cannot allocate "
                              "its output's frames; mount a tmpfs there with mode 1777" % (shm.st_mode & 0o7777))
            env = dict(self.env, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
            sway = self.start(["sway", "-c", self.config], env, self.log)
            wait_until(lambda: sway.poll() is not None or self.sockets(), 20,
                       "sway did not start within 20s:\n" + self.sway_log())
            if sway.poll() is not None:
                raise Failure("sway could not start (exit %d):\n%s" % (sway.returncode, self.sway_log()))
            # The headless output has no pointer: the seat gets a virtual one.
            try:
                self.pointer = VirtualPointer(self.runtime, self.env["WAYLAND_DISPLAY"], OUTPUT)
            except (OSError, RuntimeError) as e:
                raise Failure("no pointer on sway: %s" % e)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def sockets(self):
        ipc = glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock"))
        wayland = sorted(n for n in os.listdir(self.runtime) if n.startswith("wayland-") and not n.endswith(".lock"))
        if not ipc or not wayland:
            return False
        self.ipc = ipc[0]
        self.env["SWAYSOCK"] = self.ipc
        self.env["WAYLAND_DISPLAY"] = wayland[0]
        return True

    def sway_log(self):
        try:
            with open(self.log, errors="replace") as f:
                return f.read()[-2000:]
        except FileNotFoundError:
            return "(no output)"

    def __exit__(self, *exc):
        if self.pointer:
            self.pointer.close()
        for p in reversed(self.procs):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, 15)
                except ProcessLookupError:
                    pass
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    os.killpg(p.pid, 9)
                    p.wait()
        shutil.rmtree(self.dir, ignore_errors=True)

    def run(self, args, check=True):
        r = subprocess.run(self.as_user(args), env=self.env, capture_output=True, text=True, timeout=30)
        if check and r.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout

    def msg(self, *args):
        return self.run(["swaymsg", "-s", self.ipc] + list(args))

    def views(self):
        """Every window sway holds, tiled or floating."""
        found, todo = [], [json.loads(self.msg("-t", "get_tree", "-r"))]
        while todo:
            node = todo.pop()
            if node.get("type") in ("con", "floating_con") and node.get("app_id") is not None:
                found.append(node)
            todo += node.get("nodes", []) + node.get("floating_nodes", [])
        return found

    def view(self, title=None):
        """The program's window (or its window with that title), or None."""
        for node in self.views():
            if node["app_id"] == APP_ID and (title is None or node.get("name") == title):
                return node
        return None

    def point(self, x, y):
        # Two moves: the window hears the pointer arrive.
        self.pointer.move(x - 1, y)
        time.sleep(0.1)
        self.pointer.move(x, y)
        time.sleep(0.2)

    def click(self, x, y):
        self.point(x, y)
        self.pointer.button(True)
        time.sleep(0.1)
        self.pointer.button(False)
        time.sleep(0.5)

    def drag(self, x, y, dx, dy):
        self.point(x, y)
        self.pointer.button(True)
        time.sleep(0.2)
        for k in range(1, 6):
            self.pointer.move(x + dx * k // 5, y + dy * k // 5)
            time.sleep(0.05)
        self.pointer.button(False)
        time.sleep(0.5)

    def type(self, text, key=None):
        # wtype's new keyboard may lose its first key unless it waits.
        self.run(["wtype", "-s", "200", "-d", "40", text] + (["-k", key] if key else []))
        time.sleep(0.3)

    def key(self, name):
        self.run(["wtype", "-s", "200", "-k", name])
        time.sleep(0.3)

    def screenshot(self, name):
        self.shots += 1
        path = os.path.join(self.runtime, "shot.png")
        self.run(["grim", path])
        kept = os.path.join(self.out, "%02d-%s.png" % (self.shots, name))
        shutil.copyfile(path, kept)
        return kept


def rect(node):
    r = node["rect"]
    return r["x"], r["y"], r["width"], r["height"]


def inside_output(node):
    x, y, w, h = rect(node)
    return x >= 0 and y >= 0 and x + w <= OUTPUT[0] and y + h <= OUTPUT[1]


def client(node):
    """Where the window's own surface is: sway's title bar, where it draws
    one, lies outside it."""
    x, y, _, _ = rect(node)
    w = node["window_rect"]
    return x + w["x"], y + w["y"], w["width"], w["height"]


def caption_buttons(path, node):
    """The pixels of the caption buttons (minimise, maximise or restore,
    close) in a screenshot."""
    x, y, w, _ = client(node)
    return subprocess.run(["convert", path, "-crop", "84x28+%d+%d" % (x + w - 84, y + 1), "-depth", "8", "rgb:-"],
                          capture_output=True, timeout=20, check=True).stdout


def without_sandbox_where_it_cannot_start(s, env):
    """The page's sandbox needs a user namespace for an unprivileged user,
    which a chroot (a fresh test root) refuses; the sandbox has a test of
    its own, so there this session runs the pages without it, and says so."""
    probe = subprocess.run(s.as_user(["bwrap", "--unshare-pid", "--unshare-net", "--ro-bind", "/", "/", "true"]),
                           env=env, capture_output=True, text=True, cwd=s.dir)
    if probe.returncode == 0:
        return
    print("note: the page's sandbox cannot start for this user here (%s); pages run without it"
          % probe.stderr.strip().splitlines()[0][:120])
    config = os.path.join(env["XDG_CONFIG_HOME"], "vantrope")
    os.makedirs(config)
    with open(os.path.join(config, "vantrope.conf"), "w") as f:
        f.write("[Web]\nSandbox=false\n")
    if s.user:
        for path in (env["XDG_CONFIG_HOME"], config, os.path.join(config, "vantrope.conf")):
            os.chown(path, s.user.pw_uid, s.user.pw_gid)


def run(program, out, port):
    site = Site(port)
    try:
        with Sway(out) as s:
            # The program's copy, where nobody can read it.
            copy = os.path.join(s.dir, "vantrope")
            shutil.copyfile(program, copy)
            os.chmod(copy, 0o755)
            log = os.path.join(s.dir, "program.log")
            env = dict(s.env, GDK_BACKEND="wayland", NO_AT_BRIDGE="1",
                       XDG_CONFIG_HOME=os.path.join(s.home, "config"), XDG_DATA_HOME=os.path.join(s.home, "data"))
            without_sandbox_where_it_cannot_start(s, env)
            app = s.start([copy, site_option(port)], env, log)
            output = lambda: open(log, errors="replace").read()[-1500:]
            wait_until(lambda: s.view(), 30, "the window did not appear on sway:\n" + output())
            time.sleep(1)
            view = s.view()
            s.screenshot("start")
            expect(view["type"] == "floating_con", "the window floats (%s)" % view["type"])
            expect(rect(view)[2:] == LOOKUP_SIZE, "the lookup window is %dx%d (%r)" % (LOOKUP_SIZE + (rect(view),)))
            expect(view["border"] == "csd", "sway draws no frame of its own: the window draws it (%s)" % view["border"])
            x, y, w, h = rect(view)

            s.click(x + 285, y + 92)
            box = wait_until(lambda: [v for v in s.views() if v["id"] != view["id"]], 10,
                             "a message box comes up for an empty name")[0]
            s.screenshot("empty-name")
            expect(box["app_id"] == APP_ID, "the message box is the program's (%s)" % box["app_id"])
            bx, by, bw, bh = client(box)
            s.click(bx + bw // 2, by + bh - 22)
            wait_until(lambda: len(s.views()) == 1, 10, "its OK button dismisses the message box")

            s.click(x + 120, y + 92)
            s.type("wayland name", "Return")
            fragment = site.wait_fragment(1)
            expect(fragment == "#username=wayland name", "the lookup page gets the name (%r)" % fragment)
            view = wait_until(lambda: (lambda v: v if rect(v)[2:] == BROWSING_SIZE else None)(s.view()), 10,
                              "browsing mode is %dx%d (%r)" % (BROWSING_SIZE + (rect(s.view()),)))
            expect(view["type"] == "floating_con" and not view["fullscreen_mode"],
                   "sway maximises no floating window: the request is refused")
            expect(inside_output(view), "browsing mode lies inside the output (%r)" % (rect(view),))
            x, y, w, h = client(view)
            s.point(x + w // 2, y + h // 2)
            normal = caption_buttons(s.screenshot("browsing"), view)

            # Refused requests: maximise and minimise change nothing.
            s.click(x + w - 42, y + 15)
            s.click(x + w - 70, y + 15)
            s.point(x + w // 2, y + h // 2)
            view = s.view()
            expect(rect(view) == (x, y, w, h) and view["visible"], "maximise and minimise are refused (%r)" % (rect(view),))
            expect(caption_buttons(s.screenshot("refused"), view) == normal,
                   "and the caption buttons stay as they were: Maximize")

            # Tiled, sway reports the window maximised: the buttons follow,
            # and a refused restore leaves them so.
            selector = '[app_id="%s"]' % APP_ID
            s.msg(selector, "floating", "disable")
            wait_until(lambda: s.view()["type"] == "con", 10, "the window tiles")
            time.sleep(1)
            view = s.view()
            tiled = caption_buttons(s.screenshot("tiled"), view)
            expect(tiled != normal, "tiled, reported maximised: the caption shows Restore")
            x, y, w, h = client(view)
            s.click(x + w - 42, y + 15)
            s.point(x + w // 2, y + h // 2)
            view = s.view()
            expect(view["type"] == "con" and caption_buttons(s.screenshot("tiled-restore"), view) == tiled,
                   "Restore on a tiled window is refused and the caption stays Restore")

            # Floating again, sway reports it normal: back as it was.
            s.msg(selector, "floating", "enable")
            wait_until(lambda: s.view()["type"] == "floating_con", 10, "the window floats again")
            time.sleep(1)
            view = s.view()
            expect(inside_output(view), "floating again, inside the output (%r)" % (rect(view),))
            expect(caption_buttons(s.screenshot("floating-again"), view) == normal,
                   "and the caption shows Maximize again")

            # The skin moves the window: the compositor's own move.
            x, y, w, h = client(view)
            s.drag(x + 300, y + 10, -200, -100)
            view = s.view()
            expect(rect(view)[:2] == (x - 200, y - 100), "dragging the caption moves the window (%r)" % (rect(view),))

            x, y, w, h = client(view)
            s.click(x + w - 14, y + 15)
            try:
                code = app.wait(10)
            except subprocess.TimeoutExpired:
                raise Failure("the close button did not end the program")
            expect(code == 0, "the close button ends the program with status 0 (%s)" % code)
    finally:
        site.close()


if __name__ == "__main__":
    raise SystemExit(script_main(run))
