#!/usr/bin/env python3
"""A lookup site that cannot be reached, and a page whose process keeps
dying, on the real program.

The program is pointed at a port where nothing listens: a lookup shows the
program's own failure page (stderr names the address and the engine's
reason), and once the site is up its 重试 button loads the lookup page.
Then the page's web process is killed: it is loaded again three times,
and the fourth time within a minute the failure page says so, whose 重试
loads the page again. The program runs under LANG=zh_CN.UTF-8, so that
its failure page and its messages are in Chinese. Screenshots are kept in
--out.
"""
import os
import signal
import sys
import time

from xsession import Session, Site, chinese, expect, free_port, script_main, site_option, wait_until


def retry(s):
    """Presses the failure page's button: a click into the page, then Tab
    to the button and Return."""
    x, y, w, h = s.geometry()
    s.click(x + w // 2, y + h // 2)
    s.key("Tab")
    s.key("Return")


def run(program, out, _):
    port = free_port()
    with Session(program, out) as s:
        s.env = chinese(s.env)
        s.launch([site_option(port)])
        s.click_box()
        s.type("nobody")
        s.key("Return")
        address = "http://127.0.0.1:%d/g/#username=nobody" % port
        line = wait_until(lambda: [l for l in s.output().splitlines()
                                   if l.startswith("vantrope: 无法显示 %s：" % address)],
                          30, "a refused connection is reported (%r)" % s.output()[-400:])
        print("ok  stderr: " + line[0])
        wait_until(s.maximised, 10, "the window maximises")
        time.sleep(1.5)
        s.screenshot("refused")

        site = Site(port)
        try:
            retry(s)
            fragment = site.wait_fragment(1)
            expect(fragment == "#username=nobody", "重试 loads the lookup page once the site is up (%r)" % fragment)

            for n in range(1, 5):
                web = wait_until(s.web_processes, 20, "the page has a web process")
                time.sleep(1.5)
                for pid in web:
                    os.kill(pid, signal.SIGKILL)
                if n < 4:
                    fragment = site.wait_fragment(1 + n)
                    expect(fragment == "#username=nobody", "killed %d times: the page is loaded again" % n)
            wait_until(lambda: "vantrope: 无法显示 %s：页面的进程" % address
                       in s.output(), 20, "the fourth death within a minute shows the failure page")
            time.sleep(1.5)
            s.screenshot("stopped")
            expect(site.count() == 4, "and is not loaded again (%d loads)" % site.count())
            retry(s)
            fragment = site.wait_fragment(5)
            expect(fragment == "#username=nobody", "its 重试 loads the page again")
            s.screenshot("retried")
            s.close_by_button()
        finally:
            site.close()


if __name__ == "__main__":
    sys.exit(script_main(run))
