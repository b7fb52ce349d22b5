#!/usr/bin/env python3
"""The formhost part of the demo of scripts/demo.sh, inside the harness of scripts/wine-env.sh:
a host on loopback has formhost.exe load an order form, fills it, hands the turn to the user
and answers like a user from outside (a click on OK, then on a popup's button). Prints each
request with its reply, takes screenshots while the form and the popup wait, and says where
they and the log are."""

import argparse
import os
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import fhproto as fp  # noqa: E402
from e2e_serving import click  # noqa: E402
from e2e_common import wait_window  # noqa: E402
from fhcase import Case, shot, wait_visible  # noqa: E402

TITLE = "Order"
POPUP_TITLE = "Confirm"

FORM = """dialog Orders

function callback QvPushButtonCB() for select;
function integer QvExitEventLoop(object Obj input, integer Rule input);

rule integer Total(integer Count, integer Price)
{
    return Count * Price;
}

window Form
{
    .title "Order"; .visible false;
    .xleft 40; .ytop 40; .width 380; .height 220;
    statictext CustomerLabel { .text "Customer"; .xleft 16; .ytop 20; .width 90; .height 20; }
    edittext Customer { .xleft 110; .ytop 18; .width 240; .height 24; }
    statictext CountLabel { .text "Quantity"; .xleft 16; .ytop 60; .width 90; .height 20; }
    edittext Count { .xleft 110; .ytop 58; .width 80; .height 24; }
    checkbox Express { .text "Express delivery"; .xleft 110; .ytop 96; .width 200; .height 22; }
    pushbutton Ok
    {
        .text "OK"; .function QvPushButtonCB;
        .xleft 110; .ytop 140; .width 110; .height 30;
        on select { QvExitEventLoop(this, 1); }
    }
    pushbutton Cancel
    {
        .text "Cancel"; .function QvPushButtonCB;
        .xleft 240; .ytop 140; .width 110; .height 30;
        on select { QvExitEventLoop(this, 2); }
    }
}
"""

INI = """Debug=2
LogFile={log}
DlgPath=.
"""


def ask(host, payload, what, timeout=10):
    reply = host.request(payload, timeout)
    print(f"  {what:44} -> {reply!r}", flush=True)
    return reply


def wait_reply(host, what, timeout=30):
    reply = host.reply(timeout)
    print(f"  {what:44} -> {reply!r}", flush=True)
    return reply


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--panel", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--screenshot", required=True)
    opts = ap.parse_args()
    opts.exe, opts.panel = os.path.abspath(opts.exe), os.path.abspath(opts.panel)
    opts.work = os.path.abspath(opts.out)
    shutil.rmtree(os.path.join(opts.work, "formhost"), ignore_errors=True)
    os.makedirs(opts.work, exist_ok=True)

    case = Case(opts, "formhost")
    case.defaults()
    with open(os.path.join(case.dir, "orders.tpk"), "w") as f:
        f.write(FORM)
    case.ini(INI)
    host = fp.Host()
    print(f"== formhost.exe serves a host on 127.0.0.1:{host.port}", flush=True)
    case.start_read("-connect", f"127.0.0.1:{host.port}")
    if not host.accept(60, lambda: case.proc.poll() is None):
        sys.exit("formhost.exe did not connect")
    ask(host, fp.load("orders.dlg"), "LOAD orders.dlg")
    ask(host, fp.set_value("Form.Customer.content", "Harbour Supplies"), "SET the customer")
    ask(host, fp.set_value("Form.Count.content", "12"), "SET the quantity")
    ask(host, fp.rule("Total", "", [12, 35]), "RULE Total(12, 35)")
    ask(host, fp.draw("Form"), "DRAW the form")

    host.send(fp.do("Form"))
    print("  DO Form: the user has the turn", flush=True)
    wait_visible(TITLE)
    time.sleep(1)
    shots = [shot(opts, "formhost-form")]
    click(opts, TITLE, "OK")
    wait_reply(host, "... the user clicks OK")
    ask(host, fp.get("Form.Count.content"), "GET the quantity")

    host.send(fp.popup("Send the order now?", ["Yes", "No"], title=POPUP_TITLE))
    print("  POPUP 'Send the order now?': the user has the turn", flush=True)
    win = wait_window(POPUP_TITLE)
    time.sleep(1)
    shots.append(shot(opts, "formhost-popup"))
    # Read back from the screen, a window wholly inside another is black under this Wine:
    # the popup's own picture shows it as the user sees it.
    if win:
        shots.append(shot(opts, "formhost-popup-window", win))
    click(opts, POPUP_TITLE, "Yes")
    wait_reply(host, "... the user clicks Yes")

    host.send(fp.stop())
    wait_reply(host, "STOP")
    host.wait_closed(15)
    host.close()
    case.finish(15)
    print(f"formhost.exe ended with code {case.proc.returncode}")
    for png in shots:
        print(f"screenshot: {png}")
    print(f"log: {case.log}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
