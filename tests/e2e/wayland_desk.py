"""The random-input storm's hands on Wayland (storm_app.py --wayland): the
headless sway session of run_app_wayland_e2e.py, its virtual pointer for
every button, wtype for keys and text, swaymsg to read and place windows.
Sway refuses to minimise a floating window, so nothing comes back from a
taskbar here."""
import os
import shutil
import subprocess
import time

from run_app_wayland_e2e import APP_ID, OUTPUT, Sway, client, without_sandbox_where_it_cannot_start
from xsession import Failure, wait_until

# Linux input button codes: left, middle, right.
BUTTONS = {1: 0x110, 2: 0x112, 3: 0x111}


class WaylandDesk:
    screen = OUTPUT

    def __init__(self, program, out):
        self.program_path = program
        self.sway = Sway(out)
        self.program = None
        self.main = None  # sway's id of the program's own window
        self.log = None

    def __enter__(self):
        self.sway.__enter__()
        return self

    def __exit__(self, *exc):
        self.sway.__exit__(*exc)

    def launch(self, args):
        s = self.sway
        copy = os.path.join(s.dir, "vantrope")  # where nobody can read it
        shutil.copyfile(self.program_path, copy)
        os.chmod(copy, 0o755)
        self.log = os.path.join(s.dir, "program.log")
        env = dict(s.env, GDK_BACKEND="wayland", NO_AT_BRIDGE="1",
                   XDG_CONFIG_HOME=os.path.join(s.home, "config"), XDG_DATA_HOME=os.path.join(s.home, "data"))
        without_sandbox_where_it_cannot_start(s, env)
        self.install_http_handler(env)
        self.program = s.start([copy] + list(args), env, self.log)
        view = wait_until(lambda: s.view(), 30, "the window did not appear on sway:\n" + self.output()[-1500:])
        self.main = view["id"]
        time.sleep(1)

    def install_http_handler(self, env):
        """A desktop handler for web addresses that records them, as the X11
        session has: the footer link, clicked at random, asks the desktop
        to open the site."""
        s = self.sway
        recorder = os.path.join(s.dir, "record-url")
        with open(recorder, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % os.path.join(s.home, "opened.txt"))
        os.chmod(recorder, 0o755)
        apps = os.path.join(env["XDG_DATA_HOME"], "applications")
        os.makedirs(apps, exist_ok=True)
        os.makedirs(env["XDG_CONFIG_HOME"], exist_ok=True)
        with open(os.path.join(apps, "record-url.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Record URL\nExec=%s %%u\n"
                    "MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;\n" % recorder)
        with open(os.path.join(env["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\nx-scheme-handler/http=record-url.desktop\n"
                    "x-scheme-handler/https=record-url.desktop\nx-scheme-handler/mailto=record-url.desktop\n")
        if s.user:
            for root, folders, files in os.walk(s.home):
                for name in folders + files:
                    os.chown(os.path.join(root, name), s.user.pw_uid, s.user.pw_gid)

    def output(self):
        try:
            with open(self.log, errors="replace") as f:
                return f.read()
        except (TypeError, FileNotFoundError):
            return ""

    def rss_kib(self):
        with open("/proc/%d/status" % self.program.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise Failure("no VmRSS for %d" % self.program.pid)

    def screenshot(self, name):
        return self.sway.screenshot(name)

    def window(self):
        """The program's own window. It may come back under a new id (it
        does as it grows into browsing mode): then it is the program's
        largest, larger than any message box."""
        views = [v for v in self.sway.views() if v["app_id"] == APP_ID]
        for view in views:
            if view["id"] == self.main:
                return view
        if not views:
            views = wait_until(lambda: [v for v in self.sway.views() if v["app_id"] == APP_ID], 10,
                               "the program's window is gone from sway")
        view = max(views, key=lambda v: client(v)[2] * client(v)[3])
        self.main = view["id"]
        return view

    def geometry(self):
        return client(self.window())

    def message_boxes(self):
        self.window()
        return [(v["id"], client(v)[2:]) for v in self.sway.views()
                if v["app_id"] == APP_ID and v["id"] != self.main]

    def answer(self, box):
        """Clicks the box's OK button, as the Wayland test does."""
        for view in self.sway.views():
            if view["id"] == box:
                x, y, w, h = client(view)
                self.sway.click(x + w // 2, y + h - 22)
        wait_until(lambda: box not in [b for b, _ in self.message_boxes()], 10,
                   "a message box does not close on its OK button")

    def bring_back(self):
        pass

    def place(self, x, y, w=None, h=None):
        target = "[con_id=%d]" % self.main
        if w:
            self.sway.run(["swaymsg", "-s", self.sway.ipc, target, "resize", "set", str(w), str(h)], check=False)
        else:
            self.sway.run(["swaymsg", "-s", self.sway.ipc, target, "move", "position", str(x), str(y)], check=False)

    def move(self, x, y):
        # Where the output ends, as a pointer on a screen stops at its edge.
        self.sway.pointer.move(min(max(x, 0), OUTPUT[0] - 1), min(max(y, 0), OUTPUT[1] - 1))

    def click(self, x, y, button=1, repeat=1):
        pointer = self.sway.pointer
        self.move(x, y)
        time.sleep(0.02)
        for k in range(repeat):
            pointer.button(True, BUTTONS[button])
            pointer.button(False, BUTTONS[button])
            if k + 1 < repeat:
                time.sleep(0.06)

    def drag(self, x, y, qx, qy):
        pointer = self.sway.pointer
        self.move(x, y)
        time.sleep(0.02)
        pointer.button(True)
        self.move((x + qx) // 2, (y + qy) // 2)
        time.sleep(0.05)
        self.move(qx, qy)
        time.sleep(0.05)
        pointer.button(False)

    def key(self, name):
        """A key by its X name, with "ctrl+" or "shift+" in front if held."""
        *held, key = name.split("+")
        args = []
        for modifier in held:
            args += ["-M", modifier]
        args += ["-k", key]
        for modifier in held:
            args += ["-m", modifier]
        self.wtype(args)

    def type(self, text):
        self.wtype(["-d", "20", "--", text])

    def wtype(self, args):
        try:
            self.sway.run(["wtype", "-s", "50"] + args, check=False)
        except subprocess.TimeoutExpired:
            raise Failure("wtype %s did not end" % " ".join(args))
