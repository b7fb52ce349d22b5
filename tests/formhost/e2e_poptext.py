"""formhost serving pop-up texts to a test host under wine64: the PopText rows of the
mapping layer from a request to the screen and back.

The host loads a dialog whose pop-up text ends the user's turn with rule 5 when the user
selects in it, fills it, makes a second one with NEW, reads both back and hands the turn to
the user with DO. The user, played by keys sent from outside (xdotool), opens the first
one's list, goes down two entries and takes "charlie" with Return: DO answers with rule 5,
and the host reads the active entry as topitem 2. A screenshot is taken while DO waits."""

import os
import subprocess

from e2e_common import check, wait_window
import fhproto as fp
from fhcase import shot
from e2e_serving import Served

TITLE = "E2E poptext"
LINES = "alpha\nbravo\ncharlie\n"

DIALOG = """dialog E2EPOP

function integer QvExitEventLoop(object Obj input, integer Rule input);

window Main
{
    .title "E2E poptext";
    .xleft 60; .ytop 60; .width 360; .height 240;
    poptext Choice
    {
        .xleft 20; .ytop 20; .width 200; .height 120;
        on select { QvExitEventLoop(this, 5); }
    }
}
"""


def keys(window, *names):
    """The window raised and focused, then the keys pressed one after another."""
    subprocess.run(["xdotool", "windowactivate", "--sync", window], capture_output=True,
                   timeout=30)
    subprocess.run(["xdotool", "windowfocus", "--sync", window], capture_output=True,
                   timeout=30)
    for name in names:
        subprocess.run(["xdotool", "key", "--delay", "150", name], capture_output=True,
                       timeout=30)


def read_both(s, topitem):
    for path in ("Main.Choice", "Main.Second"):
        s.ask(fp.get(path + ".content"), f"GET {path}.content", code=fp.GET, iv=0,
              value=LINES)
        s.ask(fp.get(path + ".line[3]"), f"GET {path}.line[3]", code=fp.GET, iv=0,
              value="charlie")
        s.ask(fp.get(path + ".length"), f"GET {path}.length", code=fp.GET, iv=0,
              value=len(LINES))
        s.ask(fp.get(path + ".topitem"), f"GET {path}.topitem", code=fp.GET, iv=0,
              value=topitem if path == "Main.Choice" else 0)


def poptexts(opts):
    s = Served(opts, "poptext", connect=False)
    with open(os.path.join(s.case.dir, "poptext.tpk"), "w") as f:
        f.write(DIALOG)
    if not s.connect():
        s.case.finish(15)
        return
    s.ask(fp.load("poptext.dlg"), "LOAD of poptext.dlg", code=fp.LOAD, iv=0)
    s.ask(fp.set_value("Main.Choice.content", LINES), "SET of the content", iv=0)
    s.ask(fp.set_value("Main.Choice.topitem", 0), "SET of topitem 0", iv=0)
    s.ask(fp.new("Main.Second", "poptext"), "NEW of a second pop-up text", iv=0)
    for field, value in (("x", 20), ("y", 160), ("w", 200), ("h", 120), ("content", LINES)):
        s.ask(fp.set_value("Main.Second." + field, value), f"SET of its {field}", iv=0)
    s.ask(fp.draw("Main"), "DRAW Main", iv=0)
    window = wait_window(TITLE, 10)
    check(window is not None, "poptext: DRAW shows the window")
    read_both(s, 0)

    s.ask(fp.set_value("Main.Choice.focus", 1), "SET of the first one's focus", iv=0)
    s.host.send(fp.do("Main"))
    s.silent(1, "DO waits for the user")
    png = shot(opts, "formhost-poptext-do")
    check(png is None or os.path.exists(png), f"poptext: screenshot while DO waits ({png})")
    if window:
        keys(window, "alt+Down", "Down", "Down", "Return")
    s.reply("choosing charlie ends the DO with the rule's number", code=fp.DO, iv=0, rule=5,
            path=lambda p: p is not None and p.endswith("Main.Choice"))
    read_both(s, 2)
    s.ask(fp.get("Main.Choice.line"), "GET of the chosen line", code=fp.GET, iv=0,
          value="charlie")
    s.stop()


CASES = [poptexts]
