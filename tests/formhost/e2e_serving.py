"""formhost serving a test host under wine64: the cases of e2e.py that talk the request
protocol (fhproto) after the connection.

The serving group loads a dialog file written by the case, works its objects, rules and
functions, hands the turn to the user with DO and POPUP and ends it with clicks from outside
(xdotool at the screen position that formhosttest_panel reads from the window), checks that
the host's turn ignores the user, that a minimized window holds the DO reply back, the help
requests against the browser stand-in, STOP and "Abort Program". The bad-input group sends
frames and packets that are wrong, and drops or resets the link at awkward moments: decode
failures are answered with STATUS -1 and the server serves on; failures of the link end the
program with code 15 after the link's boxes, which are answered from outside. Screenshots
are taken while a DO and a popup wait and during the host's turn. The record group reads and
writes a record as one member text and reads an element back with a rule."""

import os
import re
import shutil
import socket
import struct
import subprocess
import time

from e2e_common import check, wait_window, winpath
import fhproto as fp
from fhcase import (Case, answer_all, answer_box, cursor_image, shot, stray_box, visible,
                    wait_visible)

TITLE = "E2E serving"
POPUP_TITLE = "E2E popup"

# The dialog the serving cases load: a window with an edit text and a push button whose
# rule ends the user's turn with rule number 7, rules for RULE, and a rule that ends the
# turn with number 9 when the host calls it.
DIALOG = """dialog E2E

function callback QvPushButtonCB() for select;
function integer QvExitEventLoop(object Obj input, integer Rule input);
function integer QvCallBack(string Name input, object Obj input, integer Rule input);

rule integer Sum(integer A, integer B)
{
    return A + B;
}

rule string Greet(string S)
{
    return "hello " + S;
}

rule integer Finish()
{
    return QvExitEventLoop(this, 9);
}

window Main
{
    .title "E2E serving"; .visible false;
    .xleft 40; .ytop 40; .width 420; .height 300;
    edittext Name { .content "first"; .xleft 20; .ytop 20; .width 240; .height 24; }
    pushbutton Go
    {
        .text "Go"; .function QvPushButtonCB;
        .xleft 20; .ytop 70; .width 380; .height 160;
        on select { QvExitEventLoop(this, 7); }
    }
}
"""

SERVE_INI = """Debug=3
LogFile={log}
MemSz=1000
DlgPath=.
HelpDDEModule=%s
HelpBaseURL=http://e2e.invalid/help/
HelpDDEWait=100
"""

MEMSZ = 4096  # MemSz=1000 is raised to the least packet size


class Served:
    """A formhost of a case, connected to a protocol host."""

    def __init__(self, opts, name, module="E2ENONE", more="", connect=True):
        self.opts = opts
        self.name = name
        self.case = Case(opts, name)
        self.case.defaults()
        with open(os.path.join(self.case.dir, "e2e.tpk"), "w") as f:
            f.write(DIALOG)
        self.case.ini(SERVE_INI % module, more)
        self.host = fp.Host()
        self.case.start_read("-connect", f"127.0.0.1:{self.host.port}")
        self.connected = False
        if connect:
            self.connect()

    def connect(self, boxes_of_others=False):
        """Takes the program's connection; False (checked) when it did not come. A box that
        stands gives up the wait, unless other programs may show theirs."""
        start, seen = time.time(), {}

        def alive():
            return self.case.proc.poll() is None and (boxes_of_others or
                                                      not stray_box(start, seen))
        self.connected = self.host.accept(30, alive)
        check(self.connected, f"{self.name}: connected")
        return self.connected

    def ask(self, payload, what, timeout=10, **want):
        """Sends a request and checks its reply: code (a name of fhproto) and fields."""
        try:
            reply = self.host.request(payload, timeout)
        except (fp.LinkClosed, ValueError, OSError) as e:
            check(False, f"{self.name}: {what}: the link failed ({e!r})")
            return None
        self.expect(reply, what, **want)
        return reply

    def expect(self, reply, what, code=fp.STATUS, **want):
        ok = reply is not None and reply.code == code and reply.client_error == 0
        for field, value in want.items():
            got = getattr(reply, field, None)
            ok = ok and (value(got) if callable(value) else got == value)
        check(ok, f"{self.name}: {what}: {reply!r}")
        return ok

    def reply(self, what, timeout=10, **want):
        """Reads the next reply and checks it as ask does."""
        try:
            reply = self.host.reply(timeout)
        except (fp.LinkClosed, ValueError, OSError) as e:
            check(False, f"{self.name}: {what}: the link failed ({e!r})")
            return None
        self.expect(reply, what, **want)
        return reply

    def silent(self, seconds, what):
        check(self.host.silent(seconds), f"{self.name}: {what}: nothing sent for {seconds} s")

    def log(self):
        return self.case.log_text()

    def stop(self, code=15, reply=True):
        """STOP: its STATUS 0 (none in asynchronous mode), the link's end, the exit code."""
        try:
            self.host.send(fp.stop())
            if reply:
                self.reply("STOP", iv=0)
            check(self.host.wait_closed(15) == "eof", f"{self.name}: the link ends after STOP")
        except OSError as e:
            check(False, f"{self.name}: STOP: {e!r}")
        self.host.close()
        self.case.finish(code)


def panel(opts, *args):
    """formhosttest_panel's output, or None when it did not find the window."""
    r = subprocess.run([os.environ["WINE64"], opts.panel, *args], capture_output=True,
                       text=True, timeout=60)
    return r.stdout if r.returncode == 0 else None


def point_at(opts, title, text, *then):
    """Moves the pointer to the middle of the control of window title whose text is text,
    then runs the xdotool commands then; False when the control was not found."""
    out = panel(opts, "rect", title, text)
    if not out or len(out.split()) != 4:
        check(False, f"control {text!r} of {title!r} found")
        return False
    x, y, w, h = map(int, out.split())
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "sleep", "0.2",
                    *then], capture_output=True, timeout=30)
    return True


def click(opts, title, text):
    """A left click at the middle of that control."""
    return point_at(opts, title, text, "click", "1")


def cursors(opts, title, text):
    """The X cursors over the caption of window title and over its control whose text is
    text, each read after the pointer has moved there and on by a few pixels, so that the
    window chooses its cursor again. Screenshots of the root window leave the cursor out:
    XFixes shows it."""
    out = panel(opts, "rect", title)
    if not out or len(out.split()) != 4:
        return None, None
    x, y, w, _ = map(int, out.split())
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + 8), "sleep", "0.2",
                    "mousemove_relative", "--", "3", "1", "sleep", "0.3"],
                   capture_output=True, timeout=30)
    caption = cursor_image()
    point_at(opts, title, text, "mousemove_relative", "--", "3", "3", "sleep", "0.3")
    return caption, cursor_image()


def objects(s):
    """LOAD, GET, SET, NEW, DEL, RULE, FUNC and DEBUG on the loaded dialog."""
    s.ask(fp.load("forms/e2e.dlg"), "LOAD of forms/e2e.dlg (loads .\\e2e.tpk)", code=fp.LOAD,
          iv=0)
    s.ask(fp.load("absent.dlg"), "LOAD of a file that is not there", code=fp.LOAD, iv=2)
    s.ask(fp.get("Main.Name.content"), "GET of the edit text's content", code=fp.GET, iv=0,
          value="first")
    s.ask(fp.set_value("Main.Name.content", "from the host"), "SET of the content", iv=0)
    s.ask(fp.get("Main.Name.content"), "GET reads the SET back", code=fp.GET, iv=0,
          value="from the host")
    s.ask(fp.new("Main.Extra", "pushbutton"), "NEW of a push button", iv=0)
    s.ask(fp.set_value("Main.Extra.text", "Extra"), "SET of its text", iv=0)
    s.ask(fp.get("Main.Extra.text"), "GET of its text", code=fp.GET, iv=0, value="Extra")
    s.ask(fp.delete("Main.Extra"), "DEL of it", iv=0)
    s.ask(fp.get("Main.Extra.text"), "GET after the DEL fails", code=fp.GET,
          iv=lambda iv: iv != 0)
    s.ask(fp.set_value("Main.Nosuch.text", "x"), "SET of no object fails",
          iv=lambda iv: iv != 0)
    s.ask(fp.rule("Sum", "", [2, 3]), "RULE Sum(2, 3)", code=fp.RULE, iv=0, value=5)
    s.ask(fp.rule("Greet", "", ["host"]), "RULE Greet(\"host\")", code=fp.RULE, iv=0,
          value="hello host")
    s.ask(fp.rule("Nosuch"), "RULE of no rule", code=fp.RULE, iv=7)
    s.ask(fp.func("QvHelpOnItem"), "FUNC of a bound function", code=fp.FUNC, iv=0, value=0)
    s.ask(fp.func("QvCallBack", ["e2e", 0, 3]), "FUNC with an integer for an object",
          code=fp.FUNC, iv=1)
    s.ask(fp.func("Nosuch"), "FUNC of no function", code=fp.FUNC, iv=7)
    s.ask(fp.rule("Finish", "Main.Go"), "RULE ending a turn that is not there", code=fp.RULE,
          iv=0, value=0)
    check(" no DLG DO -- ignored\n" in s.log(), "serve: an end of turn with no DO is ignored")

    # At level 0 the request traces stop; at level 3 they come back.
    s.ask(fp.debug(0), "DEBUG 0", iv=0)
    s.ask(fp.get("Main.Go.text"), "GET at trace level 0", code=fp.GET, iv=0, value="Go")
    s.ask(fp.debug(3), "DEBUG 3", iv=0)
    s.ask(fp.get("Main.Go.text"), "GET at trace level 3", code=fp.GET, iv=0, value="Go")
    check(s.log().count("pk_dlg_get(Main.Go.text") == 1,
          "serve: DEBUG sets the trace level (one logged GET of two)")


def do_and_turns(s):
    """DRAW, DO ended by a click, the host's turn, a refused second DO, a DO of nothing."""
    opts = s.opts
    s.ask(fp.draw("Main"), "DRAW Main", iv=0)
    check(wait_window(TITLE, 10) is not None, "serve: DRAW shows the window")
    s.host.send(fp.do("Main"))
    s.silent(1, "DO waits for the user")
    png = shot(opts, "formhost-do")
    check(png is None or os.path.exists(png), f"serve: screenshot while DO waits ({png})")
    users = cursors(opts, TITLE, "Go")
    click(opts, TITLE, "Go")
    s.reply("a click on Go ends the DO", code=fp.DO, iv=0, rule=7,
            path=lambda p: p is not None and p.endswith("Main.Go"))

    # The host's turn: the click runs no rule and nothing is sent; the window's client
    # area shows the hourglass, its caption the arrow.
    exits = s.log().count("ExitEventLoop(obj=")
    click(opts, TITLE, "Go")
    s.silent(2, "a click in the host's turn")
    hosts = cursors(opts, TITLE, "Go")
    png = shot(opts, "formhost-hosts-turn")
    check(png is None or os.path.exists(png), f"serve: screenshot of the host's turn ({png})")
    check(s.log().count("ExitEventLoop(obj=") == exits, "serve: the click ran no rule")
    if users[0] and hosts[0]:
        check(users[0] == users[1], f"serve: the user's turn: the caption's cursor on the "
              f"button ({users})")
        check(hosts[0] != hosts[1] and hosts[0] == users[0],
              f"serve: the host's turn: another cursor on the button than on the caption "
              f"({hosts})")
    s.ask(fp.get("Main.Name.content"), "GET after the click in the host's turn", code=fp.GET,
          iv=0)

    s.ask(fp.do("Main.Nosuch"), "DO of no object is answered at once",
          iv=lambda iv: iv not in (0, None))
    s.host.send(fp.do("Main"))
    s.silent(0.5, "second DO waits")
    s.ask(fp.do("Main"), "a DO while the user holds the turn is refused", iv=-1)
    click(opts, TITLE, "Go")
    s.reply("the first DO still ends with the click", code=fp.DO, iv=0, rule=7)


def minimized(s):
    """A minimized window refuses the end of the turn; after the restore the turn ends."""
    opts = s.opts
    s.host.send(fp.do("Main"))
    s.silent(0.5, "DO before the minimize")
    check(panel(opts, "minimize", TITLE) is not None, "serve: minimize sent to the window")
    time.sleep(1)
    s.ask(fp.rule("Finish", "Main.Go"), "RULE Finish while minimized: no DO reply",
          code=fp.RULE, iv=0, value=0)
    log = s.log()
    check("TPK window minimized (inhibit transactions)\n" in log,
          "serve: the minimize inhibits transactions")
    check(" TPK window inactive -- ignored\n" in log, "serve: the end of the turn is refused")
    check(panel(opts, "restore", TITLE) is not None, "serve: restore sent to the window")
    time.sleep(1)
    first = s.host.request(fp.rule("Finish", "Main.Go"), 10)
    if first is not None and first.code == fp.DO:
        # The restore activated the window at once: the DO reply, then the rule's.
        s.expect(first, "after the restore the rule ends the turn", code=fp.DO, rule=9)
        s.reply("then the RULE reply", code=fp.RULE, iv=0, value=1)
        print("     (the restore activated the window: the turn ends at once)")
    else:
        s.expect(first, "after the restore, before activation: still refused", code=fp.RULE,
                 iv=0, value=0)
        click(opts, TITLE, "Go")
        s.reply("a click activates the window and ends the turn", code=fp.DO, rule=7)


def black_share(png, rect):
    """The share of pure black pixels of the screenshot inside rect (x, y, width, height)."""
    data = subprocess.run(["pngtopnm", png], capture_output=True, timeout=30).stdout
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    if not m:
        return 0.0
    w, h = int(m.group(1)), int(m.group(2))
    pixels = data[m.end():]
    x0, y0, rw, rh = rect
    black = total = 0
    for y in range(max(y0, 0), min(y0 + rh, h)):
        row = pixels[(y * w + max(x0, 0)) * 3:(y * w + min(x0 + rw, w)) * 3]
        total += len(row) // 3
        black += sum(1 for i in range(0, len(row), 3) if row[i:i + 3] == b"\0\0\0")
    return black / total if total else 0.0


def centred_on(inner, outer, slack):
    """Whether rect inner ("x y w h") is centred on rect outer within slack pixels each way."""
    ix, iy, iw, ih = map(int, inner.split())
    ox, oy, ow, oh = map(int, outer.split())
    return abs((2 * ix + iw) - (2 * ox + ow)) <= 2 * slack[0] and \
        abs((2 * iy + ih) - (2 * oy + oh)) <= 2 * slack[1]


def popup(s):
    """POPUP answered by a click on its second button: the DO reply with rule 2. The popup
    opens centred on the DO window, over it, and is painted there."""
    opts = s.opts
    s.host.send(fp.popup("Save the changes?", ["Yes", "No"], title=POPUP_TITLE))
    s.silent(1, "POPUP waits for the user")
    win = wait_window(POPUP_TITLE, 10)
    check(win is not None, "serve: the popup shows")
    png = shot(opts, "formhost-popup")
    check(png is None or os.path.exists(png), f"serve: screenshot of the popup ({png})")
    rect = panel(opts, "rect", POPUP_TITLE)
    owner = panel(opts, "rect", TITLE)
    # A character and a line (8 x 20 pixels) of rounding, and the caption's height.
    check(rect is not None and owner is not None and centred_on(rect, owner, (8, 20 + 24)),
          f"serve: the popup ({rect and rect.strip()}) is centred on the window "
          f"({owner and owner.strip()})")
    # Read back from the screen, a window wholly inside another of the same program is black
    # under this Wine: the popup's own picture shows what it painted.
    own = shot(opts, "formhost-popup-window", win) if win else None
    if own:
        black = black_share(own, (0, 0, 1 << 16, 1 << 16))
        check(black < 0.5, f"serve: the popup over the DO window is painted ({black:.0%} black)")
    click(opts, POPUP_TITLE, "No")
    s.reply("a click on No answers the popup", code=fp.DO, iv=0, rule=2,
            path=lambda p: p is not None and p.endswith("QvPB2"))
    time.sleep(0.5)
    check(not visible(POPUP_TITLE), "serve: the popup is gone")


FIRST_TITLE = "E2E popup first"


def popup_size(text, buttons):
    """The popup's width and height in characters as its layout gives them: the wider of the
    longest line and the taken buttons with a character of room on each side, and five more;
    the number of newlines, and five more."""
    room = sum(len(label) + 2 for label in buttons[:5])
    return max(room, max(len(line) for line in text.split("\n"))) + 5, text.count("\n") + 5


def get_int(s, path, what):
    reply = s.ask(fp.get(path), what, code=fp.GET, iv=0)
    return reply.value if reply is not None else None


def end_popup_turn(s, tries=3):
    """RULE Finish ends the first popup's turn with its DO reply, then its own. A window the
    window manager has not yet focused is inactive, and an inactive window ignores the end of
    its turn (the RULE answers 0), as the server does for any inactive window: a user's click
    on the popup makes it active."""
    for _ in range(tries):
        try:
            reply = s.host.request(fp.rule("Finish", "Main.Go"), 10)
        except (fp.LinkClosed, ValueError, OSError) as e:
            check(False, f"{s.name}: RULE Finish: the link failed ({e!r})")
            return
        if reply.code != fp.RULE or reply.value != 0:
            s.expect(reply, "a RULE ends the first popup's turn", code=fp.DO, rule=9)
            s.reply("then the RULE reply", code=fp.RULE, iv=0, value=1)
            return
        subprocess.run(["xdotool", "mousemove", "600", "440", "sleep", "0.2", "click", "1",
                        "sleep", "0.5"], capture_output=True, check=False)
    check(False, f"{s.name}: a RULE ends the first popup's turn (inactive after {tries} clicks)")


def popup_made_again(s):
    """A second popup without the first one's title bar, while the first still stands (its turn
    ended by a RULE): the template is made again without its title bar, with the second popup's
    size and place. The second popup keeps the turn: Wine hands a window without a caption to
    no window manager, which may take the focus back from it, and nothing after this needs the
    turn (only DO and POPUP would be refused)."""
    s.host.send(fp.popup("Saved.", ["OK"], title=FIRST_TITLE, x=560, y=420))
    s.silent(1, "the first popup waits")
    check(wait_window(FIRST_TITLE, 10) is not None, "serve: the first popup shows")
    end_popup_turn(s)
    s.ask(fp.get("QvPopup.visible"), "the first popup still stands", code=fp.GET, iv=0,
          value=lambda v: bool(v))

    text = "The second message is longer than the first one\nand takes two lines"
    buttons = ["Yes", "No", "Cancel"]
    s.host.send(fp.popup(text, buttons, x=600, y=440))
    s.silent(1, "the second, untitled popup waits")
    w, h = popup_size(text, buttons)
    for field, want in (("w", w), ("h", h), ("x", 600), ("y", 440)):
        s.ask(fp.get("QvPopup." + field), f"the second popup's {field} is {want}",
              code=fp.GET, iv=0, value=want)
    s.ask(fp.get("QvPopup.visible"), "the second popup shows", code=fp.GET, iv=0,
          value=lambda v: bool(v))


def border_keeps_size(s):
    """SET of w and h, then border 0, on the shown dialog: the window is made again without its
    title bar, reads back what was set and has that size on the screen; border 1 gives the
    title bar back."""
    x = get_int(s, "Main.x", "Main.x before")
    y = get_int(s, "Main.y", "Main.y before")
    for field, value in (("w", 400), ("h", 280), ("border", 0)):
        s.ask(fp.set_value("Main." + field, value), f"SET Main.{field} {value}", iv=0)
    for field, want in (("w", 400), ("h", 280), ("x", x), ("y", y)):
        s.ask(fp.get("Main." + field), f"after border 0 Main.{field} reads {want}",
              code=fp.GET, iv=0, value=want)
    rect = panel(s.opts, "rect", TITLE)
    if rect:
        _, _, rw, rh = map(int, rect.split())
        check(400 <= rw <= 412 and 280 <= rh <= 292,
              f"serve: without its title bar the window is 400 x 280 ({rw} x {rh} outside)")
    for field, value in (("border", 1), ("w", 420), ("h", 300)):
        s.ask(fp.set_value("Main." + field, value), f"SET Main.{field} {value} back", iv=0)


def asynchronous(s):
    """ASYNC 1: a good SET gets no reply, a failing one does; STOP ends without one."""
    s.ask(fp.async_mode(1), "ASYNC 1", code=fp.ASYNC, iv=1)
    s.host.send(fp.set_value("Main.Name.content", "async"))
    s.ask(fp.get("Main.Name.content"), "the GET after a good SET gets the first reply",
          code=fp.GET, iv=0, value="async")
    s.ask(fp.set_value("Main.Nosuch.text", "x"), "a failing SET is answered",
          iv=lambda iv: iv != 0)


def serve(opts):
    browser = Browser(opts, "E2ERUN", "serve") if opts.browser else None
    try:
        s = Served(opts, "serve", module="E2ERUN")
        if not s.connected:
            s.case.finish(15)
            return
        objects(s)
        do_and_turns(s)
        minimized(s)
        popup(s)
        popup_made_again(s)
        border_keeps_size(s)
        if browser:
            s.ask(fp.help_tag("intro"), "HELP with the browser running", timeout=30, iv=0)
            browser.expect_url("http://e2e.invalid/help/intro", "serve")
            s.ask(fp.func("QvHelpViewFile", ["guide.html"]), "FUNC QvHelpViewFile",
                  timeout=30, code=fp.FUNC, iv=0, value=1)
            browser.expect_url("guide.html", "serve: FUNC", flag="0x3")
        asynchronous(s)
        s.stop(reply=False)
    finally:
        if browser:
            browser.end()


class Browser:
    """The browser stand-in started by the test: a DDE service writing a journal."""

    def __init__(self, opts, service, name):
        self.opts = opts
        self.title = "browser " + service
        self.journal = os.path.join(opts.work, name + "-browser.txt")
        self.proc = subprocess.Popen([os.environ["WINE64"], opts.browser, service,
                                      winpath(self.journal)],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        check(wait_window(self.title, 20, self.proc) is not None, f"{self.title} runs")

    def expect_url(self, url, what, flag="0x0"):
        expect_journal(self.journal, url, what, flag)

    def end(self):
        end_browser(self.opts, self.title)
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def end_browser(opts, title):
    """Closes the stand-in's window, which ends it."""
    if visible(title):
        panel(opts, "close", title)


def expect_journal(journal, url, what, flag="0x0"):
    text = open(journal, errors="replace").read() if os.path.exists(journal) else ""
    lines = text.replace("\r\n", "\n").splitlines()
    want = [f'WWW_OpenURL "{url}",,0xFFFFFFFF,{flag}', "WWW_Activate 0xFFFFFFFF,0x0"]
    check(lines[-2:] == want, f"{what}: the browser was asked to open {url} ({lines[-2:]})")


def help_started(opts):
    """The browser is not running: formhost starts it from section [modules], then asks
    again; the next HELP finds it running."""
    if not opts.browser:
        print("skip help_started: no browser stand-in")
        return
    # Names relative to the case's folder, where formhost runs: a [modules] line is read up
    # to 255 characters, fewer than the whole paths of a deep checkout may take.
    modules = "[modules]\nE2ESTART=formhosttest_browser.exe E2ESTART browser.txt\n"
    s = Served(opts, "help-start", module="E2ESTART", more=modules)
    shutil.copy(opts.browser, s.case.dir)
    journal = os.path.join(s.case.dir, "browser.txt")
    if not s.connected:
        s.case.finish(15)
        return
    s.ask(fp.help_tag("first"), "HELP starts the browser", timeout=40, iv=0)
    expect_journal(journal, "http://e2e.invalid/help/first", "help-start")
    s.ask(fp.help_tag("second"), "HELP with the started browser", timeout=30, iv=0)
    expect_journal(journal, "http://e2e.invalid/help/second", "help-start")
    check("exec: " in s.log(), "help-start: the browser was started from [modules]")
    s.stop()
    end_browser(opts, "browser E2ESTART")


def help_missing(opts):
    """No browser and no [modules] line: the box "DDE failed", answered; STATUS 0. Then
    STOP in synchronous mode: STATUS 0 and exit code 15."""
    s = Served(opts, "help-none", module="E2ENONE")
    if not s.connected:
        s.case.finish(15)
        return
    s.host.send(fp.help_tag("intro"))
    answer_box("DDE failed", "help-none: the browser is missing")
    s.reply("HELP without a browser", iv=0)
    check("do_DDE() failed: Module 'E2ENONE' is not active and I don't know how to start it\n"
          in s.log(), "help-none: the failure is logged")
    s.stop()


def abort_serving(opts):
    """"Abort Program" while serving: confirmed, the program ends with code 0."""
    s = Served(opts, "abort-serving")
    if not s.connected:
        s.case.finish(0)
        return
    s.ask(fp.get("QvPopup.visible"), "GET before the abort", code=fp.GET, iv=0)
    check(panel(opts, "abort") is not None, "abort-serving: the status window was found")
    answer_box("Warning", "abort-serving: This will terminate your Application")
    s.case.finish(0, box_expected=True)
    s.host.close()


# ---- bad input ----

def raw_payload(code, words=(), heap=b"", client_error=0):
    """A payload with the given fixed words (index, value) and heap bytes."""
    p = fp.Payload(code, client_error)
    for i, v in words:
        p.words[i] = v
    p.heap = heap
    return p.bytes()


def decode_failures(opts):
    """Packets that do not decode are answered with STATUS -1 and the server serves on."""
    s = Served(opts, "bad-packets")
    if not s.connected:
        s.case.finish(15)
        return
    cases = [
        ("string offset past the heap", raw_payload(fp.GET, [(3, 9)], b"abc\0")),
        ("negative string offset", raw_payload(fp.GET, [(3, -1)], b"abc\0")),
        ("offset of a value past the heap", raw_payload(fp.SET, [(4, fp.STRING), (5, 99)])),
        ("client error 5", raw_payload(fp.GET, client_error=5)),
        ("request code 11", raw_payload(11)),
        ("request code 12 (a reply)", raw_payload(fp.STATUS)),
        ("request code -1", raw_payload(-1)),
        ("RULE with 9 arguments", raw_payload(fp.RULE, [(5, 9)])),
        ("FUNC with -1 arguments", raw_payload(fp.FUNC, [(4, -1)])),
    ]
    for what, payload in cases:
        s.ask(payload, what, iv=-1)
    # A payload shorter than the fixed words: the missing words read as 0 (GET of "").
    s.ask(struct.pack(">3I", 12, 0, fp.GET), "payload of 3 words", code=fp.GET,
          iv=lambda iv: iv != 0)
    s.ask(fp.get("QvPopup.visible"), "the server serves on", code=fp.GET, iv=0)
    # A close between packets ends the program without a box.
    s.host.close()
    s.case.finish(15)
    check("!!Error" not in s.log(), "bad-packets: no link error after a close between packets")


def send_quietly(s, data):
    try:
        s.host.send_raw(data)
    except OSError:
        pass


def drop_after(data):
    def act(s):
        send_quietly(s, data)
        time.sleep(0.3)
        s.host.close()
    return act


def frame_words(*words):
    return b"".join(struct.pack(">I", w) for w in words)


def drop_during_do(s):
    s.ask(fp.load("e2e.dlg"), "LOAD", code=fp.LOAD, iv=0)
    s.host.send(fp.do("Main"))
    s.silent(0.5, "DO waits")
    s.host.close()


def drop_during_help(reset):
    def during_help(s):
        s.host.send(fp.help_tag("intro"))
        wait_visible("DDE failed", 20)
        s.host.close(reset=reset)
        time.sleep(0.5)
        answer_box("DDE failed", f"{s.name}: the help box")
    return during_help


def shut_read(s):
    """The host stops reading: the reply still reaches the host's system, and the host's
    close with the reply unread resets the link."""
    s.host.conn.shutdown(socket.SHUT_RD)
    s.host.send(fp.get("QvPopup.visible"))
    time.sleep(1)
    s.host.close()


# Failures of the link: (name, action, the link's error texts answered in order or None
# when any link error box may come, the log texts that must be there).
LINK_FAILURES = [
    ("frame-0", drop_after(frame_words(0)),
     ["Recv call failed: Protocol failure\nblock size: -4"]),
    ("frame-3", drop_after(frame_words(3)),
     ["Recv call failed: Protocol failure\nblock size: -1"]),
    ("frame-4", drop_after(frame_words(4)),
     ["Recv call failed: Protocol failure\nblock size: 0"]),
    ("frame-ffffffff", drop_after(frame_words(0xFFFFFFFF)),
     ["Recv call failed: Protocol failure\nblock size: -5"]),
    ("frame-overflow", drop_after(frame_words(MEMSZ + 1 + 4) + bytes(MEMSZ + 1)),
     [f"Recv call failed: Buffer overflow\nblock size: {MEMSZ + 1}, maxsize: {MEMSZ}"]),
    ("drop-after-length", drop_after(frame_words(100)),
     ["Recv call failed:\n Connection closed by remote host\n nTotal = 0"]),
    ("drop-in-payload", drop_after(frame_words(100) + bytes(40)),
     ["Recv call failed:\n Connection closed by remote host\n nTotal = 40"]),
    ("drop-during-do", drop_during_do, []),
    ("drop-during-help", drop_during_help(False), None),
    ("reset-before-reply", drop_during_help(True), ["Send call failed:"]),
    ("shut-read", shut_read,
     ["Recv call failed:\n error 10054: [10054] Connection reset by peer\n nTotal = 0"]),
]


def link_failures(opts):
    """The failures whose boxes are known run side by side, each started once the one
    before has read its configuration; the two that wait on the help box one by one."""
    batch = []
    for name, act, boxes in LINK_FAILURES:
        if boxes is not None and not act.__name__.endswith("help"):
            batch.append((Served(opts, name, connect=False), act, boxes))
    for s, act, _ in batch:
        if s.connect(boxes_of_others=True):
            act(s)
    answered, others = answer_all([s.case for s, _, _ in batch])
    expected = sum(len(boxes) for _, _, boxes in batch)
    check(answered == expected and not others,
          f"link failures: the link's boxes ({answered} of {expected}, others {others})")
    for s, _, boxes in batch:
        s.case.finish(15, box_expected=True)
        link_errors_logged(s, boxes)
        s.host.close()

    for name, act, boxes in LINK_FAILURES:
        if boxes is not None and not act.__name__.endswith("help"):
            continue
        s = Served(opts, name)
        if s.connected:
            act(s)
            for text in boxes or []:
                answer_box("Error", f"{name}: {text.splitlines()[0]}")
            if boxes is None:
                answer_link_boxes(s)
        s.case.finish(15)
        link_errors_logged(s, boxes)
        s.host.close()


def link_errors_logged(s, boxes):
    """The log holds each expected link error (boxes), none (an empty list), or only link
    errors (None)."""
    log = s.log()
    errors = [line for line in log.splitlines() if line.startswith("!!Error: ")]
    for text in boxes or []:
        check("!!Error: " + text in log, f"{s.name}: logged {text!r}")
    if boxes == []:
        check(not errors, f"{s.name}: no link error ({errors})")
    if boxes is None:
        check(all(e.startswith(("!!Error: Recv call failed", "!!Error: Send call failed"))
                  for e in errors), f"{s.name}: only link errors ({errors})")


def answer_link_boxes(s, timeout=15):
    """Answers the link's error boxes until the program ends."""
    end = time.time() + timeout
    while time.time() < end and s.case.proc.poll() is None:
        if visible("Error"):
            answer_box("Error", f"{s.name}: a link error")
        time.sleep(0.3)


# ---- the wire's log, popups without buttons, dialogs deleted by name ----

BASICS_TITLE = "E2E basics"
BASICS = """dialog Basics

window Win
{
    .title "E2E basics"; .visible true;
    .xleft 600; .ytop 40; .width 240; .height 120;
    pushbutton B { .text "B"; .xleft 10; .ytop 10; .width 80; .height 24; }
}
"""


def wire_log_lines(s):
    """With Debug 3 the decoder's and the encoder's lines are in the log; an unknown code
    gives the decoder's level-0 line beside the scheduler's."""
    s.ask(fp.get("Main.Name.content"), "GET for the wire's lines", code=fp.GET, iv=0)
    s.ask(raw_payload(11), "request code 11", iv=-1)
    log = s.log()
    for line in ["using charset iso-8859-1", "req = PKDRV_GET", "obj.path = Main.Name.content",
                 "res = PKDRV_GET", "st_get.iv       = 0", "st_get.val.type = STRING",
                 "bad req = 11", "res = PKDRV_STATUS", "status.iv = -1"]:
        check(line + "\n" in log, f"wire: log line {line!r}")
    for head in ["drv_ntoh(), file ", "drv_hton(), file "]:
        check(head in log, f"wire: log lines {head!r}")


def popup_counted(style, count, title):
    """A POPUP whose word 10 (the button count) says count, with one label all the same."""
    payload = bytearray(fp.popup("Please wait", ["OK"], title=title, style=style, x=-1, y=-1))
    payload[40:44] = struct.pack(">i", count)
    return bytes(payload)


def popup_without_buttons(s):
    """A button count of 0 or less takes no button: a style other than -1 answers POPUP 1 at
    once; style -1 shows the popup with no button and the turn goes to the user."""
    title = "E2E no buttons"
    s.ask(popup_counted(2, -1, title), "POPUP style 2 with -1 buttons", code=fp.POPUP, iv=1,
          button=0)
    s.host.send(popup_counted(-1, -1, title))
    s.silent(1, "POPUP style -1 with -1 buttons waits for the user")
    check(wait_window(title, 10) is not None, "popup: shown without buttons")
    check(panel(s.opts, "rect", title, "OK") is None, "popup: no button is shown")
    s.ask(fp.rule("Finish", "Main.Go"), "RULE Finish ends the popup's turn", code=fp.DO, rule=9)
    s.reply("then the RULE reply", code=fp.RULE, iv=0, value=1)
    s.ask(fp.set_value("QvPopup.visible", 0), "SET hides the popup", iv=0)


def window_count(opts, title):
    out = panel(opts, "count", title)
    return int(out) if out and out.strip().isdigit() else None


def del_rounds(s, rounds=4):
    """LOAD and DEL of a dialog by its name, round after round: no window of a deleted
    dialog is left."""
    for i in range(rounds):
        s.ask(fp.load("basics.dlg"), f"LOAD basics, round {i + 1}", code=fp.LOAD, iv=0)
        check(wait_window(BASICS_TITLE, 10) is not None, f"del: round {i + 1} shows the window")
        s.ask(fp.delete("Basics"), f"DEL Basics, round {i + 1}", iv=0)
    s.ask(fp.get("Basics.Win.title"), "GET of the deleted dialog fails", code=fp.GET,
          iv=lambda iv: iv != 0)
    end = time.time() + 5
    left = window_count(s.opts, BASICS_TITLE)
    while left and time.time() < end:
        time.sleep(0.2)
        left = window_count(s.opts, BASICS_TITLE)
    check(left == 0, f"del: no window of the {rounds} deleted dialogs is left ({left})")


def wire_popup_del(opts):
    s = Served(opts, "wire-popup-del")
    with open(os.path.join(s.case.dir, "basics.tpk"), "w") as f:
        f.write(BASICS)
    if not s.connected:
        s.case.finish(15)
        return
    s.ask(fp.load("e2e.dlg"), "LOAD", code=fp.LOAD, iv=0)
    wire_log_lines(s)
    popup_without_buttons(s)
    del_rounds(s)
    s.stop()


# ---- records as member text ----

# An order with a string member and an integer array member; a rule that reads one element
# (through getvalue: in rule text a dot step that names a user attribute is taken as a child
# of that label).
RECORDS = """dialog Records

rule integer SecondQty()
{
    return getvalue(Order, .Qty, 2);
}

record Order
{
    string Name := "Smith";
    integer Qty[3] := 0;
    .Qty[1] := 1; .Qty[3] := 120;
}
"""

ORDER_TEXT = "XName~0~5~SmithNQty~1~1~1NQty~2~1~0NQty~3~3~120$"


def records(opts):
    """A record read and written as one member text: GET of all members and of one element,
    SET of one element read back by a rule, an unknown member skipped before a known one."""
    s = Served(opts, "records")
    with open(os.path.join(s.case.dir, "records.tpk"), "w") as f:
        f.write(RECORDS)
    if not s.connected:
        s.case.finish(15)
        return
    s.ask(fp.load("records.dlg"), "LOAD of records.dlg", code=fp.LOAD, iv=0)
    s.ask(fp.get("Order.@"), "GET of all the record's members", code=fp.GET, iv=0,
          value=ORDER_TEXT)
    s.ask(fp.get("Order.Qty[3]"), "GET of one element", code=fp.GET, iv=0,
          value="NQty~3~3~120$")
    s.ask(fp.rule("SecondQty"), "RULE reading Qty[2] before the SET", code=fp.RULE,
          iv=0, value=0)
    s.ask(fp.set_value("Order.@", "nqty~2~2~45$"), "SET of Qty[2]", iv=0)
    s.ask(fp.rule("SecondQty"), "RULE reading Qty[2]", code=fp.RULE, iv=0, value=45)
    s.ask(fp.set_value("Order.@", "NNope~0~1~5Nqty~1~1~7$"),
          "SET whose first member is unknown", iv=0)
    s.ask(fp.get("Order.@"), "GET after the SETs", code=fp.GET, iv=0,
          value="XName~0~5~SmithNQty~1~1~7NQty~2~2~45NQty~3~3~120$")
    s.ask(fp.set_value("Order.@", "Xqty~2~2~46$"), "SET of a string into an integer member",
          iv=lambda iv: iv != 0)
    s.ask(fp.rule("SecondQty"), "the refused SET stored nothing", code=fp.RULE, iv=0, value=45)
    log = s.log()
    check(">> member not in record -- ignored\n" in log, "records: the unknown member is logged")
    check("ERROR 11: Incompatible value type" in log, "records: the refusal is logged")
    s.stop()


CASES = [serve, help_started, help_missing, abort_serving, decode_failures, link_failures,
         wire_popup_del, records]
