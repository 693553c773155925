#!/usr/bin/env python3
"""The page's process in the web engine's sandbox, and the kept data only
the user may read, on the real program.

After a lookup the page's process has a seccomp filter, no new
privileges, mount, pid and network namespaces of its own, and no sight of
a file in $HOME, nor of another program's cache; the data and cache folders (one of them there before,
with its own loose modes) are 0700 and every file in them 0600. Then, as
root, the program runs where bubblewrap fails (a failing program mounted
over it in a mount namespace of its own), under LANG=zh_CN.UTF-8: a lookup
shows a message in Chinese where the page would be and says so on stderr,
and no page process starts. With
Sandbox=false in group [Web] of the key file the page loads there, in a
process without the sandbox. Screenshots are kept in --out.
"""
import os
import stat
import sys
import time

from xsession import Failure, Session, Site, chinese, expect, script_main, site_option, wait_until

APP_ID = "io.github.vantrope.vantrope"
BWRAP = "/usr/bin/bwrap"


def status_fields(pid):
    with open("/proc/%d/status" % pid) as f:
        return dict(line.split(":\t", 1) for line in f.read().splitlines() if ":\t" in line)


def namespace(pid, kind):
    return os.readlink("/proc/%d/ns/%s" % (pid, kind))


def lookup(s, name):
    s.click_box()
    s.type(name)
    s.key("Return")


def check_modes(folder):
    """Every folder under folder 0700, every file 0600; their count."""
    count = 0
    for root, dirs, files in os.walk(folder):
        for name in [root] + [os.path.join(root, f) for f in files]:
            st = os.lstat(name)
            want = 0o700 if stat.S_ISDIR(st.st_mode) else 0o600
            if not stat.S_ISLNK(st.st_mode) and stat.S_IMODE(st.st_mode) != want:
                raise Failure("%s is %o, not %o" % (name, stat.S_IMODE(st.st_mode), want))
            count += 1
    return count


def sandboxed(s, site, port):
    data = os.path.join(s.env["XDG_DATA_HOME"], APP_ID, "web")
    cache = os.path.join(s.home, ".cache", APP_ID, "web")
    # A cache from an older version, made under a loose umask.
    os.makedirs(os.path.join(cache, "old"), mode=0o755)
    with open(os.path.join(cache, "old", "response"), "w") as f:
        f.write("stored")
    os.chmod(os.path.join(cache, "old", "response"), 0o644)
    secret = os.path.join(s.home, "secret.txt")
    thumbnail = os.path.join(s.home, ".cache", "thumbnails", "normal", "picture.png")
    for path in (secret, thumbnail):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write("secret")

    s.launch([site_option(port)])
    lookup(s, "sandboxed")
    expect(site.wait_fragment(1) == "#username=sandboxed", "the lookup page loads in the sandbox")
    web = s.web_processes()
    expect(len(web) == 1, "the page has one web process (%r)" % web)
    fields = status_fields(web[0])
    expect(fields["Seccomp"] == "2", "its system calls are filtered (Seccomp %s)" % fields["Seccomp"])
    expect(fields["NoNewPrivs"] == "1", "it cannot gain privileges (NoNewPrivs %s)" % fields["NoNewPrivs"])
    for kind in ("mnt", "pid", "net"):
        expect(namespace(web[0], kind) != namespace(s.program.pid, kind), "it has a %s namespace of its own" % kind)
    for path in (secret, thumbnail):
        inside = "/proc/%d/root%s" % (web[0], path)
        expect(not os.path.exists(inside), "a file in $HOME is not there for it (%s)" % inside)
    s.screenshot("sandboxed")
    s.close_by_button()
    for folder in (data, cache):
        count = check_modes(folder)
        expect(count > 3, "%s: its %d folders are 0700 and files 0600" % (folder, count))


def bwrap_fails(s, out):
    """The command prefix that runs the program with a failing program
    mounted over bubblewrap, where only it sees that."""
    fake = os.path.join(out, "failing-bwrap")
    with open(fake, "w") as f:
        f.write("#!/bin/sh\necho 'bwrap: No permissions to create new namespace' >&2\nexit 1\n")
    os.chmod(fake, 0o755)
    return ["unshare", "--mount", "--propagation", "private", "sh", "-c",
            'mount --bind "$0" %s && exec "$@"' % BWRAP, fake]


def no_sandbox_here(s, wrapper):
    s.launch([site_option(s.site_port)], wrapper=wrapper, env=chinese(s.env))
    lookup(s, "unsandboxed")
    line = wait_until(lambda: [l for l in s.output().splitlines() if "Sandbox=false" in l], 20,
                      "stderr says the sandbox cannot start (%r)" % s.output()[-400:])
    expect(line[0].startswith("vantrope: 无法显示网页：网页引擎的沙箱")
           and "bwrap: No permissions to create new namespace" in line[0]
           and "请在 %s/vantrope/vantrope.conf 的 [Web] 组中写入 Sandbox=false" % s.env["XDG_CONFIG_HOME"] in line[0],
           "stderr, in the desktop's language: " + line[0])
    wait_until(s.maximised, 10, "the window maximises")
    time.sleep(1.5)
    shot = s.screenshot("sandbox-cannot-start")
    x, y, w, h = s.geometry()
    pixels = s.pixels(shot)
    area = (x + w // 4, y + h // 4, x + 3 * w // 4, y + 3 * h // 4)
    white = pixels.count(area, lambda p: p == (255, 255, 255))
    dark = pixels.count(area, lambda p: max(p) < 100)
    total = (area[2] - area[0]) * (area[3] - area[1])
    expect(white > total * 0.8 and dark > 500,
           "the message shows where the page would be (%d white, %d dark of %d)" % (white, dark, total))
    expect(s.web_processes() == [], "no page process was started")
    expect(s.output().count("Sandbox=false") == 1, "the message is printed once")
    s.close_by_button()


def turned_off(s, site, port, wrapper):
    conf = os.path.join(s.env["XDG_CONFIG_HOME"], "vantrope")
    os.makedirs(conf, exist_ok=True)
    with open(os.path.join(conf, "vantrope.conf"), "w") as f:
        f.write("[Web]\nSandbox=false\n")
    s.launch([site_option(port)], wrapper=wrapper)
    lookup(s, "turnedoff")
    expect(site.wait_fragment(2) == "#username=turnedoff", "with Sandbox=false the page loads")
    web = s.web_processes()
    expect(len(web) == 1 and status_fields(web[0])["Seccomp"] == "0"
           and namespace(web[0], "mnt") == namespace(s.program.pid, "mnt"),
           "in a process without the sandbox")
    s.close_by_button()


def run(program, out, port):
    site = Site(port)
    try:
        with Session(program, out) as s:
            s.site_port = port
            sandboxed(s, site, port)
            if os.geteuid() != 0:
                print("skip: the runs where bubblewrap fails need root (a mount namespace and a bind mount)")
                return
            wrapper = bwrap_fails(s, out)
            no_sandbox_here(s, wrapper)
            turned_off(s, site, port, wrapper)
    finally:
        site.close()


if __name__ == "__main__":
    sys.exit(script_main(run))
