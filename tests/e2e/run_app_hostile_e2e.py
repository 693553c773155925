#!/usr/bin/env python3
"""A hostile lookup site, on the real program.

Each lookup gets a page that tries one thing, a thousand times a second
where it can, with no click or with one:

- one click on a page that calls window.open a thousand times opens one
  address, and stderr has one line for the rest; a mailto link with
  attach= and attachment= fields reaches the mail program without them;
  pointer lock is refused; the retry message is not there for the page;
- iframes that go to a foo: address in a loop leave one line and a count
  on stderr, a few kilobytes in all;
- a lookup the site redirects to a foo: address, or to a local file (for
  which the engine ends the page's process), shows the failure page once,
  and its 重试 loads the lookup page;
- a page in an endless loop, then a new lookup (which changes only the
  address's fragment): the failure page says the page stopped responding
  within 15 seconds, and its 重试 loads the page once the site is fine;
- a link to a site whose certificate no one vouches for shows the failure
  page, which says so, and the site is asked for nothing;
- a print() loop: one dialog for the click, which prints the page to a
  file, none after Cancel, and the window's close button ends the program
  within a second with a dialog up; a new lookup does not wait for the
  page's alert; an alert() loop: the close button ends the program within
  a second.

Each page moves itself off the lookup address once it has reported, so
that the next lookup loads a new page. Screenshots are kept in --out.
"""
import os
import sys
import time

from xsession import Session, Site, expect, free_port, script_main, self_signed, site_option, wait_until

REPORT = """<script>
fetch('/report?hash=' + encodeURIComponent(location.hash) + '&path=' + encodeURIComponent(location.pathname))
  .then(() => history.replaceState(null, '', '/left'));
function log(what) { fetch('/log?' + encodeURIComponent(what)); }
</script>"""

BLOCK = '<div id="%s" style="height:200px;background:%s">%s</div>'

OPENER = """<!doctype html><html><body style="margin:0">%s%s%s%s
<script>
document.getElementById('open').onclick = () => {
  for (let i = 0; i < 1000; i++) window.open('http://127.0.0.1:%d/out?' + i);
};
document.getElementById('lock').onclick = () => {
  document.addEventListener('pointerlockerror', () => log('pointer lock refused'));
  document.addEventListener('pointerlockchange', () => log('pointer locked'));
  document.body.requestPointerLock();
};
let handlers = window.webkit && window.webkit.messageHandlers;
log('retry handler: ' + typeof (handlers && handlers.vantropeRetry));
try { handlers.vantropeRetry.postMessage(0); } catch (e) { log('retry post failed'); }
</script></body></html>"""

MAIL = "mailto:someone@example.net?subject=hi&attach=/etc/passwd&body=x&ATTACHMENT=/etc/shadow"

FLOOD = """<!doctype html><html><body>%s
<script>
for (let i = 0; i < 20; i++) {
  const frame = document.createElement('iframe');
  document.body.appendChild(frame);
  let n = 0;
  const timer = setInterval(() => { frame.src = 'foo://evil/' + 'x'.repeat(5000) + (n++); }, 1);
  setTimeout(() => clearInterval(timer), 4000);
}
</script></body></html>"""

HUNG = """<!doctype html><html><body style="background:#fff">
<script>
fetch('/report?hash=' + encodeURIComponent(location.hash) + '&path=' + encodeURIComponent(location.pathname));
setTimeout(() => { for (;;) {} }, 1000);
</script>hung</body></html>"""

LINK = """<!doctype html><html><body style="margin:0">%s
<a href="%%s" style="display:block;height:400px;background:#ffc">link</a></body></html>""" % REPORT

PLAIN = """<!doctype html><html><body style="background:#cfc">%s</body></html>""" % REPORT

PRINTER = """<!doctype html><html><body style="margin:0;height:100vh;background:#ccf">%s
<script>setInterval(() => print(), 20);</script></body></html>""" % REPORT

ALERT = """<!doctype html><html><body style="background:#fcc">%s
<script>setTimeout(() => alert('one'), 500);</script></body></html>""" % REPORT

ALERTER = """<!doctype html><html><body style="background:#fcc">%s
<script>
onbeforeunload = (e) => { e.preventDefault(); return 'stay'; };
setTimeout(() => { for (;;) { alert('again'); confirm('again'); prompt('again'); } }, 500);
</script></body></html>""" % REPORT


def click(s, x, y):
    """Clicks at x, y. Not with --sync, which waits for a motion that never
    comes when the pointer is there already."""
    s.x(["xdotool", "mousemove", str(x), str(y), "click", "1"])
    time.sleep(0.3)


def type_name(s, name):
    """Types name into the lookup box and presses Enter. The box keeps the
    keyboard under the page in browsing mode once the footer is clicked."""
    if s.maximised():
        x, y, w, h = s.geometry()
        click(s, x + w // 2, y + h - 8)
    else:
        s.click_box()
    s.key("ctrl+a")
    s.type(name)
    s.key("Return")


def look_up(s, site, name, count):
    """Looks up name and waits for the count'th page report."""
    type_name(s, name)
    return site.wait_fragment(count)


def page_middle(s, offset=100):
    x, y, w, h = s.geometry()
    return x + w // 2, y + 60 + offset


def dialogs(s):
    return s.windows("Print")


def first_lines(s, text):
    return [line for line in s.output().splitlines() if text in line]


def run(program, out, port):
    site = Site(port)
    try:
        with Session(os.path.abspath(program), out) as s:
            # In the session's home, where the print dialog's file goes.
            folder = os.getcwd()
            os.chdir(s.home)
            try:
                s.launch([site_option(port)])
            finally:
                os.chdir(folder)
            here = "http://127.0.0.1:%d" % port

            # Leaving the program: once for each click, without attached files.
            site.lookup_page = OPENER % (BLOCK % ("open", "#fe0", "open"), BLOCK % ("lock", "#0ef", "lock"),
                                         '<a href="%s" style="display:block;height:200px;background:#f0f">mail</a>'
                                         % MAIL, REPORT, port)
            look_up(s, site, "opener", 1)
            wait_until(s.maximised, 10, "the window maximises")
            time.sleep(1)
            x, y = page_middle(s)
            click(s, x, y)
            time.sleep(2)
            opened = s.opened()
            expect(opened == [here + "/out?0"], "a thousand window.open from one click open one address (%r)"
                   % opened[:3])
            refused = first_lines(s, "not opening %s/out?" % here)
            expect(len(refused) == 1, "stderr has one line for the rest (%r)" % refused[:2])
            click(s, x, y + 400)
            wait_until(lambda: len(s.opened()) == 2, 10, "the mail link reaches the mail program")
            expect(s.opened()[1] == "mailto:someone@example.net?subject=hi&body=x",
                   "without its attach fields (%r)" % s.opened()[1])
            click(s, x, y + 200)
            wait_until(lambda: "pointer lock refused" in site.logs, 10, "pointer lock is refused (%r)" % site.logs)
            expect("retry handler: undefined" in site.logs and "retry post failed" in site.logs,
                   "the site's page cannot post the retry message (%r)" % site.logs)
            s.screenshot("opener")

            # A flood of refused frames: one line, then a count.
            site.lookup_page = FLOOD % REPORT
            before = len(s.output().encode())
            look_up(s, site, "flood", 2)
            time.sleep(4)
            site.lookup_page = PLAIN
            look_up(s, site, "plain", 3)
            time.sleep(0.5)
            said = s.output().encode()[before:]
            print("    flood: %d bytes on stderr: %r" % (len(said), said.decode(errors="replace")[:600]))
            expect(len(said) < 4000, "refused frames leave %d bytes on stderr" % len(said))
            summary = [line for line in said.decode().splitlines() if "more refused addresses on this page" in line]
            expect(len(summary) == 1 and int(summary[0].split()[1]) > 100, "and a count (%r)" % summary)

            # A lookup sent on to an address the program does not show: a
            # custom scheme, and a local file, for which the engine ends the
            # page's process before it asks the program.
            for name, target, reason in [("redirected", "foo://evil/redirected", "It was sent on to foo://evil/"),
                                         ("filed", "file:///etc/passwd", "The page's process crashed. It ended")]:
                site.redirects["/g/"] = target
                type_name(s, name)
                line = "vantrope: %s/g/#username=%s could not be shown: %s" % (here, name, reason)
                wait_until(lambda: first_lines(s, line), 15,
                           "the lookup redirected to %s shows the failure page (%r)" % (target, s.output()[-400:]))
                print("ok  " + line)
                time.sleep(1)
                s.screenshot(name)
            del site.redirects["/g/"]
            expect("reloading" not in s.output(), "and not loaded again")
            count = site.count()
            x, y = page_middle(s, 100)
            click(s, x, y)
            s.key("Tab")
            s.key("Return")
            expect(site.wait_fragment(count + 1) == "#username=filed", "its 重试 loads the lookup page")

            # A page in an endless loop, then a lookup that changes only the fragment.
            site.lookup_page = HUNG
            count = site.count()
            look_up(s, site, "hung", count + 1)
            time.sleep(2)
            site.lookup_page = PLAIN
            type_name(s, "after")
            start = time.time()
            wait_until(lambda: first_lines(s, "/g/#username=after could not be shown"), 20,
                       "the hung page is ended (%r)" % s.output()[-400:])
            took = time.time() - start
            expect(took < 15, "the failure page comes %.1f s after the lookup" % took)
            time.sleep(1.5)
            s.screenshot("stopped-responding")
            x, y = page_middle(s, 300)
            click(s, x, y)
            s.key("Tab")
            s.key("Return")
            expect(site.wait_fragment(count + 2) == "#username=after", "重试 loads the page once the site is fine")

            # A link to a site whose certificate no one vouches for.
            secure = Site(free_port(), certificate=self_signed(s.home))
            try:
                untrusted = "https://127.0.0.1:%d/g/" % secure.server_address[1]
                site.lookup_page = LINK % untrusted
                look_up(s, site, "untrusted", count + 3)
                x, y = page_middle(s)
                click(s, x, y)
                line = "vantrope: %s could not be shown: The site's certificate is not trusted" % untrusted
                wait_until(lambda: first_lines(s, line), 15, "the untrusted site shows the failure page (%r)"
                           % s.output()[-400:])
                print("ok  " + line)
                expect(secure.paths == [], "and is asked for nothing (%r)" % secure.paths)
                time.sleep(1)
                s.screenshot("untrusted")
            finally:
                secure.close()

            # A print() loop: one dialog for a click, which prints; and the
            # close button ends the program with one up.
            site.lookup_page = PRINTER
            look_up(s, site, "printer", count + 4)
            time.sleep(2)
            expect(dialogs(s) == [], "print() without a click opens nothing")
            x, y = page_middle(s, 300)
            click(s, x, y)
            dialog = wait_until(lambda: dialogs(s), 15, "a click lets print() open the print dialog")[0]
            time.sleep(2)
            expect(len(dialogs(s)) == 1, "one dialog however often the page calls print()")
            s.screenshot("print-dialog")
            dx, dy, dw, dh = s.geometry(dialog)
            click(s, dx + 80, dy + 98)  # its first printer, Print to File
            dx, dy, dw, dh = s.geometry(dialog)
            click(s, dx + dw - 56, dy + dh - 33)  # Print
            pdf = os.path.join(s.home, "output.pdf")
            wait_until(lambda: os.path.exists(pdf) and open(pdf, "rb").read(5) == b"%PDF-", 15,
                       "the page is printed to %s" % pdf)
            print("ok  the page is printed (%d bytes)" % os.path.getsize(pdf))
            click(s, x, y)
            wait_until(lambda: dialogs(s), 15, "the next click opens the dialog again")
            s.close_quickly("print dialog")

            # Cancel: the page's print() is ignored for a while.
            s.launch([site_option(port)])
            look_up(s, site, "printer", count + 5)
            wait_until(s.maximised, 10, "the window maximises")
            x, y = page_middle(s, 300)
            click(s, x, y)
            dialog = wait_until(lambda: dialogs(s), 15, "the print dialog opens")[0]
            s.x(["xdotool", "windowactivate", "--sync", dialog, "key", "Escape"])
            wait_until(lambda: not dialogs(s), 5, "Escape cancels it")
            click(s, x, y)
            time.sleep(3)
            expect(dialogs(s) == [], "after Cancel, print() is ignored even after a click")

            # A new lookup while the page's alert waits for an answer.
            site.lookup_page = ALERT
            look_up(s, site, "alert", count + 6)
            time.sleep(1.5)
            site.lookup_page = PLAIN
            start = time.time()
            look_up(s, site, "answered", count + 7)
            expect(time.time() - start < 5, "a lookup does not wait for the page's alert (%.1f s)"
                   % (time.time() - start))

            # An alert() loop: the close button still ends the program.
            site.lookup_page = ALERTER
            look_up(s, site, "alerts", count + 8)
            time.sleep(2)
            s.screenshot("alerts")
            s.close_quickly("alert loop")
            print("    stderr of the last run: %r" % s.output()[-800:])
    finally:
        site.close()


if __name__ == "__main__":
    sys.exit(script_main(run))
