#!/usr/bin/env python3
"""The program's command line, with no display at all: --help, --help-all
and --version answer and exit 0 without opening a window; an unknown option,
a stray argument or a bad --site (one the web engine would refuse or not connect to
too) exit 2 with one line on stderr; a bad site, a NUL or a bad Sandbox
value in a key file is reported and exits 2 even where no message box can
be shown; a good one with no display is the display error, status 1. Under
a Chinese locale the program's own messages and --help are in Chinese.
"""
import argparse
import os
import subprocess
import sys
import tempfile

from xsession import chinese


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--version", required=True, help="the version the build was configured with")
    a = parser.parse_args()
    failures = []
    home = tempfile.mkdtemp(prefix="vantrope-cli-")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(LC_ALL="C.UTF-8", HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_CONFIG_DIRS=os.path.join(home, "system"))

    def run(*args, locale_env=None):
        r = subprocess.run([a.program] + list(args), env=locale_env or env, capture_output=True, text=True,
                           timeout=20)
        return r.returncode, r.stdout, r.stderr

    def check(condition, what, got):
        print(("ok  " if condition else "FAIL ") + what + ("" if condition else " (got %r)" % (got,)))
        if not condition:
            failures.append(what)

    code, out, err = run("--help")
    check(code == 0 and err == "", "--help exits 0 without a display", (code, err))
    for text in ("Usage:", "--site=URL", "--version", "--help-all", "vantrope/vantrope.conf", "http://vantrope.test"):
        check(text in out, "--help names %s" % text, out)
    code, out, err = run("--help-all")
    check(code == 0 and "--display=DISPLAY" in out, "--help-all lists GTK's options", (code, out[-300:]))

    code, out, err = run("--version")
    check((code, out, err) == (0, "vantrope %s\n" % a.version, ""), "--version prints vantrope %s" % a.version,
          (code, out, err))

    for args, named in ((["--bogus"], "--bogus"), (["--site"], "--site"),
                        (["extra"], 'unexpected argument "extra"')):
        code, out, err = run(*args)
        check(code == 2 and out == "" and err.count("\n") == 1 and named in err and err.startswith("vantrope: "),
              "%s: status 2 and one line naming it" % " ".join(args), (code, out, err))

    code, out, err = run("--site=http://vantrope.test/g/")
    check((code, out, err) == (2, "", 'vantrope: The site "http://vantrope.test/g/" given with --site has a path '
                                      '("/g/"); give only the scheme, host and port.\n'),
          "a bad --site: status 2 and the message", (code, out, err))

    given = "vantrope: The site \"%s\" given with --site "
    for site, problem in (
            ("http://1.2.3.4.5", 'has an invalid IPv4 address ("1.2.3.4.5"); write it as four numbers from 0 to 255'),
            ("http://256.0.0.1", 'has an invalid IPv4 address ("256.0.0.1"); write it as four numbers from 0 to 255'),
            ("http://[:]", 'has an invalid IPv6 address ("[:]")'),
            ("http://[::1::]:8080", 'has an invalid IPv6 address ("[::1::]")'),
            ("http://%s.test" % ("a" * 64), "has a label of 64 characters in its host name; at most 63 are allowed"),
            ("http://127.0.0.1:6000",
             "has the port 6000, which web browsers refuse to connect to as it belongs to another protocol")):
        code, out, err = run("--site=" + site)
        check((code, out, err) == (2, "", given % site + problem + ".\n"),
              "--site=%s: status 2 and why" % site[:40], (code, out, err))

    zh = chinese(env)
    code, out, err = run("--site=http://vantrope.test/g/", locale_env=zh)
    check((code, out, err) == (2, "", 'vantrope: 用 --site 选项给出的网站 "http://vantrope.test/g/" 带有路径'
                                      '（"/g/"）；只需给出协议、主机和端口。\n'),
          "a bad --site under LANG=zh_CN.UTF-8: the message in Chinese", (code, out, err))
    code, out, err = run("--site=http://127.0.0.1:6000", locale_env=zh)
    check((code, out, err) == (2, "", 'vantrope: 用 --site 选项给出的网站 "http://127.0.0.1:6000" 使用了端口 6000，'
                                      '该端口属于其他协议，网页浏览器拒绝连接。\n'),
          "a port browsers refuse, under LANG=zh_CN.UTF-8: the message in Chinese", (code, out, err))
    code, out, err = run("--help", locale_env=zh)
    check(code == 0 and "查询网站取以下各处中最先给出的一个：" in out and "http://vantrope.test，" in out,
          "--help under LANG=zh_CN.UTF-8 explains the site in Chinese", out)

    conf = os.path.join(env["XDG_CONFIG_HOME"], "vantrope", "vantrope.conf")
    os.makedirs(os.path.dirname(conf))
    with open(conf, "w") as f:
        f.write("[Lookup]\nSite=gopher://vantrope.test\n")
    code, out, err = run()
    first = err.splitlines()[0] if err else ""
    check(code == 2 and first == 'vantrope: The site "gopher://vantrope.test" given in %s (key Site in group '
          '[Lookup]) has the scheme "gopher"; only http and https are allowed.' % conf,
          "a bad key file without a display: the message and status 2", (code, err))

    with open(conf, "wb") as f:
        f.write(b"[Lookup]\nSite=http://127.0.0.1:8080\0.evil.example\n")
    code, out, err = run()
    first = err.splitlines()[0] if err else ""
    check(code == 2 and first == "vantrope: The file %s contains a NUL character; a key file is text." % conf,
          "a NUL in the key file: the file refused, status 2", (code, err))

    with open(conf, "w") as f:
        f.write("[Lookup]\nSite=http://127.0.0.1:8080\n[Web]\nSandbox=off\n")
    code, out, err = run()
    first = err.splitlines()[0] if err else ""
    check(code == 2 and first == 'vantrope: The value "off" given in %s (key Sandbox in group [Web]) is neither '
          'true nor false.' % conf, "a bad Sandbox value: the message and status 2", (code, err))

    with open(conf, "w") as f:
        f.write("[Lookup]\nSite=http://127.0.0.1:8080\n[Web]\nSandbox=false\n")
    code, out, err = run()
    check(code == 1 and "Cannot open a display" in err, "no display: status 1 and why", (code, err))

    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
