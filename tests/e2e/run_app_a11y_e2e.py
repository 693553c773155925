#!/usr/bin/python3
"""The program through a screen reader's eyes: an AT-SPI client on a
session bus of the test's own.

The test starts a session bus (which starts the accessibility bus and its
registry when asked), the program pointed at the local lookup site, and then
works the window through pyatspi alone: it finds the input box by role and
name, asks for a lookup with the box empty and reads the message box's text,
types a name through the editable-text interface and reads it back, presses
the Query button through its "click" action and sees the lookup page asked
for, finds the caption buttons by name with the right ones showing before
and after the window maximises and is restored, finds the page's own
document, and closes the window through its close button. The program runs
under LANG=zh_CN.UTF-8, as on a Chinese desktop: the input box's context
menu reads GTK's Chinese labels, and the form's own texts are as always.
Run with Debian's python, which has pyatspi.
"""
import os
import subprocess
import time

from xsession import TITLE, Failure, Session, Site, chinese, expect, script_main, site_option, wait_until

BOX = "输入旺旺名称"
EMPTY_NAME = "请先输入要查询的旺旺名"
# The input box's context menu in GTK's Chinese; the access keys in brackets.
MENU = ["撤消(U)", "剪切(T)", "复制(C)", "粘贴(P)", "删除(D)", "全选(A)"]


def start_bus(s):
    """A session bus for the program and the test; sets its address in both
    environments (pyatspi reads os.environ when it first connects)."""
    bus = s.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                  stderr=subprocess.DEVNULL, text=True)
    address = bus.stdout.readline().strip()
    if not address:
        raise Failure("the session bus did not start")
    for env in (s.env, os.environ):
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        env["DISPLAY"] = s.env["DISPLAY"]
        env.pop("NO_AT_BRIDGE", None)


def walk(node, depth=0, limit=12):
    if node is None or depth > limit:
        return
    yield node
    try:
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return
    for child in children:
        yield from walk(child, depth + 1, limit)


def find(root, role, name=None):
    import pyatspi
    for node in walk(root):
        try:
            if node.getRole() == role and (name is None or node.name == name):
                return node
        except Exception:
            pass
    return None


def showing(node):
    import pyatspi
    return node.getState().contains(pyatspi.STATE_SHOWING)


def click(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    expect(names == ["click"], "%s offers a click action (%r)" % (node.name, names))
    action.doAction(0)


def application(pid):
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    for app in (desktop.getChildAtIndex(i) for i in range(desktop.childCount)):
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


def run(program, out, port):
    site = Site(port)
    try:
        with Session(program, out) as s:
            s.env = chinese(s.env)
            start_bus(s)
            import pyatspi
            s.launch([site_option(port)])
            app = wait_until(lambda: application(s.program.pid), 20, "the program shows on the accessibility bus")
            frame = wait_until(lambda: find(app, pyatspi.ROLE_FRAME, TITLE), 10, "the window is a frame")
            box = wait_until(lambda: find(frame, pyatspi.ROLE_ENTRY, BOX), 10, "the input box is an entry")
            states = box.getState()
            expect(all(states.contains(st) for st in (pyatspi.STATE_SHOWING, pyatspi.STATE_FOCUSABLE,
                                                      pyatspi.STATE_FOCUSED, pyatspi.STATE_EDITABLE)),
                   "the entry shows, has the focus and is editable")
            text = box.queryText()
            expect(text.getText(0, -1) == "", "the entry reads empty while its tip shows")
            x, y, w, h = s.geometry()
            ext = box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            expect(x < ext.x < x + w and y < ext.y < y + h and ext.width > 100,
                   "the entry lies inside the window (%d,%d %dx%d in %d,%d %dx%d)"
                   % (ext.x, ext.y, ext.width, ext.height, x, y, w, h))

            buttons = {name: find(frame, pyatspi.ROLE_PUSH_BUTTON, name) for name in ("最小化", "最大化", "还原", "关闭")}
            expect(all(buttons.values()), "the caption buttons are push buttons with names (%r)" % list(buttons))

            def captions():
                return {name for name, b in buttons.items() if showing(b)}

            expect(captions() == {"关闭"}, "only the close button shows in lookup mode (%r)" % captions())

            query = find(frame, pyatspi.ROLE_PUSH_BUTTON, "查询")
            expect(query is not None, "the Query button is a push button")
            click(query)
            alert = wait_until(lambda: find(application(s.program.pid), pyatspi.ROLE_ALERT), 10,
                               "an empty name brings up an alert")
            labels = [n.name for n in walk(alert) if n.getRole() == pyatspi.ROLE_LABEL]
            expect(EMPTY_NAME in labels, "the alert reads the message (%r)" % labels)
            ok = find(alert, pyatspi.ROLE_PUSH_BUTTON)
            ok.queryAction().doAction(0)
            wait_until(lambda: find(application(s.program.pid), pyatspi.ROLE_ALERT) is None, 10,
                       "its button dismisses the alert")

            editable = box.queryEditableText()
            editable.insertText(0, "a11y 名字", len("a11y 名字".encode()))
            wait_until(lambda: text.getText(0, -1) == "a11y 名字", 5, "the typed text reads back")
            expect(text.caretOffset == len("a11y 名字"), "the caret follows it (%d)" % text.caretOffset)
            editable.deleteText(4, 5)
            wait_until(lambda: text.getText(0, -1) == "a11y名字", 5, "a deletion reads back")

            s.click(ext.x + ext.width // 2, ext.y + ext.height // 2, button=3)
            menu = wait_until(lambda: find(application(s.program.pid), pyatspi.ROLE_MENU), 10,
                              "a right click opens the input box's context menu")
            items = [n.name for n in walk(menu) if n.getRole() == pyatspi.ROLE_MENU_ITEM]
            s.screenshot("context-menu")
            expect(items == MENU, "the context menu reads %s" % " ".join(items))
            s.key("Escape")
            wait_until(lambda: find(application(s.program.pid), pyatspi.ROLE_MENU) is None, 10,
                       "Escape closes the menu")

            click(query)
            fragment = site.wait_fragment(1)
            expect(fragment == "#username=a11y名字", "Query's click action looks the name up (%r)" % fragment)
            wait_until(s.maximised, 10, "the window maximises")
            wait_until(lambda: captions() == {"最小化", "还原", "关闭"}, 10,
                       "maximised, minimise, restore and close show (%r)" % captions())
            expect(not showing(box), "the page covers the entry")
            doc = wait_until(lambda: find(frame, pyatspi.ROLE_DOCUMENT_WEB), 20,
                             "the page's own document is inside the window")
            s.screenshot("browsing")
            print("ok  document %r" % doc.name)

            click(buttons["还原"])
            wait_until(lambda: not s.maximised(), 10, "restore's click action restores the window")
            wait_until(lambda: captions() == {"最小化", "最大化", "关闭"}, 10,
                       "restored, minimise, maximise and close show (%r)" % captions())
            click(buttons["最大化"])
            wait_until(s.maximised, 10, "maximise's click action maximises it again")

            click(buttons["关闭"])
            expect(s.program.wait(10) == 0, "close's click action ends the program with status 0")
    finally:
        site.close()


if __name__ == "__main__":
    raise SystemExit(script_main(run))
