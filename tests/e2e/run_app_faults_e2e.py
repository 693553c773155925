#!/usr/bin/env python3
"""Sites that fail in the ways a network fails, on the real program.

Each case starts the program, looks up a name on the local site, which
then fails in its own way, waits for what the user should see, and ends
the program with the window's close button, which must work within a
second:

- a site that accepts the connection and never answers: the failure page
  after 30 seconds without progress;
- a lookup site whose certificate no one vouches for: the failure page
  with the certificate's reason, whose 重试 asks the site for nothing;
- the engine's network process killed: the next lookup still loads;
- a page cut off mid-way, 50 MB of page, 30 redirects in a row, malformed
  response headers: the partial page or the failure page, never a blank
  or a stuck window.

The program runs under LANG=zh_CN.UTF-8, as a Chinese desktop would start
it. Screenshots are kept in --out; each case's time and the close button's
latency are printed.
"""
import os
import signal
import sys
import threading
import time

from xsession import (LOOKUP_PAGE, Failure, Session, Site, chinese, expect, free_port, script_main, self_signed,
                      site_option, wait_until)

REDIRECTS = 30
BIG = 50 * 1024 * 1024
# Reports itself, then moves off the lookup address, so that the next
# lookup loads a new page rather than changing only the fragment.
MOVING = LOOKUP_PAGE.replace("report();\n</script>", "report();\nhistory.replaceState(null, '', '/left');\n</script>")


def never_answer(handler):
    """Reads the request and keeps the connection open without a word."""
    handler.server.stalled.wait(60)
    handler.close_connection = True


def cut_off(handler):
    """Promises a long page, sends its start and closes the connection."""
    start = b"<!doctype html><html><body style='background:#cfc;font:32px sans-serif'><p>partial</p>"
    handler.send_response(200)
    handler.send_header("Content-Type", "text/html")
    handler.send_header("Content-Length", "1000000")
    handler.end_headers()
    handler.wfile.write(start + b"<p>more</p>" * 2000)
    handler.wfile.flush()
    handler.close_connection = True
    handler.connection.shutdown(2)


def big(handler):
    """A page of 50 MB: a heading, then line after line of text."""
    head = b"<!doctype html><html><body style='background:#ccf;font:32px sans-serif'><h1>big</h1>"
    line = b"<p>" + b"x" * 1017 + b"</p>\n"
    handler.send_response(200)
    handler.send_header("Content-Type", "text/html")
    handler.send_header("Content-Length", str(len(head) + BIG // len(line) * len(line)))
    handler.end_headers()
    handler.wfile.write(head)
    chunk = line * 1024
    try:
        for _ in range(BIG // len(chunk)):
            handler.wfile.write(chunk)
    except OSError:
        pass  # the program gave up on it


def malformed(handler):
    """A status line and headers no HTTP client should take."""
    handler.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Type text/html\r\nContent-Length: -5\r\n"
                        b"\x00\x01 folded\r\n nonsense\r\n\r\n<body>malformed</body>")
    handler.close_connection = True


def look_up(s, name):
    """Types name into the lookup box and presses Enter."""
    s.click_box()
    s.type(name)
    s.key("Return")


def failure_line(s, address, reason=""):
    """The stderr line that says an address that begins with address could
    not be shown (for reason), if there is one."""
    lines = [line for line in s.output().splitlines()
             if line.startswith("vantrope: 无法显示 " + address) and "：" + reason in line]
    return lines[0] if lines else None


def shows(s, colour):
    """Whether the middle of the window has colour."""
    x, y, w, h = s.geometry()
    path = s.screenshot("waiting")
    found = s.pixel(path, x + w // 2, y + h // 2) == colour
    os.remove(path)
    s.shots -= 1
    return found


def retry(s):
    """Presses the failure page's button."""
    x, y, w, h = s.geometry()
    s.click(x + w // 2, y + h // 2)
    s.key("Tab")
    s.key("Return")


def case(s, port, name, times, check):
    """Starts the program, looks name up, runs check(address) and ends the
    program with its close button; keeps the case's time and the close
    button's latency in times."""
    start = time.time()
    s.launch([site_option(port)])
    look_up(s, name)
    check("http://127.0.0.1:%d/g/#username=%s" % (port, name))
    wait_until(s.maximised, 10, "the window maximises")
    time.sleep(1)
    s.screenshot(name)
    took = s.close_quickly(name)
    times.append((name, time.time() - start, took))


def run(program, out, port):
    site = Site(port)
    site.stalled = threading.Event()
    times = []
    try:
        with Session(program, out) as s:
            s.env = chinese(s.env)

            def stall(address):
                wait_until(lambda: "/g/" in site.paths, 20, "the stalling site is asked for the page")
                begun = time.time()
                try:
                    line = wait_until(lambda: failure_line(s, address), 45, "")
                except Failure:
                    s.screenshot("not-given-up")
                    raise Failure("a stalled lookup is given up (%r, asked for %r)" % (s.output()[-300:], site.paths))
                waited = time.time() - begun
                # The 30 s count from the last progress, a little before the request came.
                expect(25 <= waited <= 40, "the stalled lookup is given up %.1f s after the site was asked: %s"
                       % (waited, line))
                expect("30 秒" in line, "the line says how long it waited")
                site.stalled.set()

            site.answers["/g/"] = never_answer
            case(s, port, "stall", times, stall)

            for name, answer, colour in [("cut", cut_off, (0xcc, 0xff, 0xcc)), ("big", big, (0xcc, 0xcc, 0xff)),
                                         ("malformed", malformed, None)]:
                def broken(address, name=name, colour=colour):
                    if colour:
                        begun = time.time()
                        wait_until(lambda: shows(s, colour), 50, "%s: the partial page is shown" % name)
                        expect(not failure_line(s, address), "%s: the partial page, in %.1f s"
                               % (name, time.time() - begun))
                    else:
                        line = wait_until(lambda: failure_line(s, address), 20, "%s: the failure page" % name)
                        print("ok  %s: %s" % (name, line))
                    expect(s.program.poll() is None, "%s: the program is still there" % name)

                site.answers["/g/"] = answer
                case(s, port, name, times, broken)

            del site.answers["/g/"]
            site.redirects = {"/g/": "/r1"}
            site.redirects.update({"/r%d" % n: "/r%d" % (n + 1) for n in range(1, REDIRECTS)})

            def redirected(address):
                # Under the address where the engine stopped following.
                line = wait_until(lambda: failure_line(s, "http://127.0.0.1:%d/r" % port), 20,
                                  "30 redirects: the failure page")
                print("ok  redirects: " + line)
                hops = sum(1 for p in site.paths if p.startswith("/r"))
                expect(hops < REDIRECTS, "the engine stops following after %d redirects" % hops)

            case(s, port, "redirects", times, redirected)
            site.redirects = {}

            # The network process killed between two lookups.
            start = time.time()
            site.lookup_page = MOVING
            s.launch([site_option(port)])
            look_up(s, "first")
            expect(site.wait_fragment(1) == "#username=first", "a first lookup loads")
            network = wait_until(lambda: s.engine_processes("WebKitNetworkProcess"), 10, "a network process")
            for pid in network:
                os.kill(pid, signal.SIGKILL)
            time.sleep(1)
            x, y, w, h = s.geometry()
            s.click(x + w // 2, y + h - 8)
            s.key("ctrl+a")
            s.type("second")
            s.key("Return")
            expect(site.wait_fragment(2, timeout=30) == "#username=second",
                   "after the network process was killed the next lookup loads")
            expect(set(s.engine_processes("WebKitNetworkProcess")).isdisjoint(network), "through a new one")
            s.screenshot("network-killed")
            times.append(("network killed", time.time() - start, s.close_quickly("network process killed")))

            # A lookup site whose certificate no one vouches for.
            start = time.time()
            secure = Site(free_port(), certificate=self_signed(s.home))
            try:
                secure_port = secure.server_address[1]
                s.launch(["--site=https://127.0.0.1:%d" % secure_port])
                look_up(s, "untrusted")
                address = "https://127.0.0.1:%d/g/#username=untrusted" % secure_port
                line = wait_until(lambda: failure_line(s, address, "网站的证书不受信任"), 20,
                                  "the untrusted site shows the failure page")
                print("ok  " + line)
                wait_until(s.maximised, 10, "the window maximises")
                time.sleep(1)
                s.screenshot("untrusted")
                retry(s)
                wait_until(lambda: s.output().count("网站的证书不受信任") == 2, 10, "重试 says the same again")
                expect(secure.paths == [], "and the site is asked for nothing (%r)" % secure.paths)
                times.append(("untrusted", time.time() - start, s.close_quickly("untrusted")))
            finally:
                secure.close()
    finally:
        site.stalled.set()
        site.close()
    for name, took, close in times:
        print("    %-16s %5.1f s, close button %.2f s" % (name, took, close))


if __name__ == "__main__":
    sys.exit(script_main(run))
