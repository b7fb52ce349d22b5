#!/usr/bin/env python3
"""The demo of scripts/demo.sh, inside the harness of scripts/wine-env.sh: spawnhost.exe
serves a host on loopback: it starts a program, starts formhost.exe, which connects back
to the host and ends when the host sends STOP, and sends DDE commands to a DDE server it
starts itself. Prints each request with its answer, takes a screenshot while the window
lists them, and says where the screenshot and the logs are."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # the imports below leave no cache files in the checkout
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
# Last: the formhost tests have an e2e module of their own.
sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "formhost"))
import fhproto as fp  # noqa: E402
from e2e import (TITLE, Host, launch, stop, visible_windows, wait_file,  # noqa: E402
                 wait_listening, write_ini)
from e2e_common import free_port  # noqa: E402

DEFAULTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "map",
                        "defaults.qv")


def demo_ini():
    """Both programs read this one file; the programs sit beside it, so its paths are short
    wherever the checkout lies."""
    return """[spawnhost]
Debug=1
FormHost=formhost.exe -connect %s
DDEWait=500
LogFile=spawnhost.log

[Access]
Allow=127.0.0.0/8

[modules]
PKTEST=ddesrv.exe ddeserver.txt

[FormHost]
Debug=1
LogFile=formhost.log

[demo]
Arguments=
"""


def ask(host, kind, text):
    reply = host.request(kind, text)
    print(f"  {kind} {text!r:48} -> {reply!r}", flush=True)
    return reply


def serve_formhost(host, link):
    """DLG: spawnhost starts formhost.exe, which connects to the host's link; the host ends
    it with STOP. True when formhost.exe answered STOP with STATUS 0 and closed the link."""
    ask(host, "DLG", f"127.0.0.1:{link.port} demo")
    if not link.accept(60):
        print("  formhost.exe did not connect within 60 s", flush=True)
        return False
    peer = link.conn.getpeername()
    print(f"  formhost.exe connected back from {peer[0]}:{peer[1]}", flush=True)
    try:
        reply = link.request(fp.stop(), timeout=30)
        end = link.wait_closed(15)
    except (fp.LinkClosed, ValueError) as e:
        print(f"  the host sent STOP: formhost.exe ended the link without a reply ({e})",
              flush=True)
        return False
    print(f"  the host sent STOP: formhost.exe answered {reply!r} and "
          f"{'closed the link' if end else 'kept the link open'}", flush=True)
    return reply is not None and reply.code == fp.STATUS and reply.iv == 0 and end is not None


def screenshot(script, png):
    subprocess.run(["bash", script, png], check=True, timeout=60)


def main():
    ap = argparse.ArgumentParser()
    for exe in ("spawnhost", "formhost", "ddesrv", "recorder"):
        ap.add_argument("--" + exe, required=True)
    ap.add_argument("--out", required=True, help="folder for the screenshot and the logs")
    ap.add_argument("--screenshot", required=True)
    opts = ap.parse_args()
    for var in ("WINEPREFIX", "DISPLAY", "WINE64"):
        if not os.environ.get(var):
            sys.exit(f"demo: {var} is not set: run inside the wine harness (scripts/wine-env.sh)")

    os.makedirs(opts.out, exist_ok=True)
    png = os.path.join(opts.out, "spawnhost.png")
    for old in ("spawnhost.png", "spawnhost.log", "formhost.log"):
        if os.path.exists(os.path.join(opts.out, old)):
            os.remove(os.path.join(opts.out, old))
    work = tempfile.mkdtemp(prefix="pkdemo")
    exes = {}
    for name in ("spawnhost", "formhost", "ddesrv", "recorder"):
        exes[name] = shutil.copy(getattr(opts, name), os.path.join(work, name + ".exe"))
    # formhost.exe reads its defaults dialog from the folder it starts in.
    shutil.copy(DEFAULTS, work)
    write_ini(work, demo_ini())
    port = free_port()
    proc = launch(argparse.Namespace(exe=exes["spawnhost"]), work, "-port", str(port))
    wait_listening(proc, port)
    host = Host(port)
    link = fp.Host()
    shown = []
    try:
        print("A host on 127.0.0.1 sends spawnhost.exe its requests:")
        ran = os.path.join(work, "ran.txt")
        ask(host, "RUN", "recorder.exe ran.txt hello")
        if "hello" in wait_file(ran, "hello"):
            shown.append("RUN started a program (it wrote its command line to a file)")
        if serve_formhost(host, link):
            shown.append("DLG started formhost.exe, which connected back to the host and "
                          "ended the link on the host's STOP")
        if ask(host, "DDE", "PKTEST System execute [open(demo)]") == "0":
            shown.append("DDE started the DDE server named in [modules] and sent it a command")
        ask(host, "DDE", "PKTEST System poke greeting hello from the host")
        if ask(host, "DDE", "PKTEST System request greeting") == "0 hello from the host":
            shown.append("DDE poked an item and read it back")
        ask(host, "XYZ", "no such request")
        if ask(host, "DDE", ".timeout 0") == "0":
            shown.append("a bad request type was answered with an error and the server went on")
        time.sleep(1)
        if visible_windows():
            screenshot(opts.screenshot, png)
        ask(host, "DDE", "PKTEST System execute [quit]")
    finally:
        link.close()
        stop(proc)
    logs = []
    for name in ("spawnhost.log", "formhost.log"):
        if os.path.exists(os.path.join(work, name)):
            logs.append(shutil.copy(os.path.join(work, name), os.path.join(opts.out, name)))
    shutil.rmtree(work, ignore_errors=True)

    print("\nWhat the demo showed:")
    for line in shown:
        print("  - " + line)
    if os.path.exists(png):
        print(f"spawnhost's window ({TITLE}) with the requests it served: {png}")
    for path in logs:
        print(f"log: {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
