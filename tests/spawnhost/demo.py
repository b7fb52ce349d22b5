#!/usr/bin/env python3
"""The demo of scripts/demo.sh, inside the harness of scripts/wine-env.sh: spawnhost.exe
serves a host on loopback: it starts a program, starts formhost.exe, which connects back
to the host, and sends DDE commands to a DDE server it starts itself. Prints each request
with its answer, takes a screenshot while the window lists them, and says where the
screenshot and the logs are."""

import argparse
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from e2e import (TITLE, Host, launch, stop, visible_windows, wait_file,  # noqa: E402
                 wait_listening, write_ini)
from e2e_common import free_port  # noqa: E402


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


def serve_formhost(host, listener):
    """DLG: spawnhost starts formhost.exe, which connects to our listener."""
    ask(host, "DLG", f"127.0.0.1:{listener.getsockname()[1]} demo")
    listener.settimeout(60)
    try:
        conn, peer = listener.accept()
    except socket.timeout:
        print("  formhost.exe did not connect within 60 s")
        return False
    with conn:
        print(f"  formhost.exe connected back from {peer[0]}:{peer[1]}", flush=True)
        conn.settimeout(30)
        try:
            ended = conn.recv(1) == b""
        except OSError:
            ended = True
    print("  formhost.exe closed the link (it has no request driver yet)" if ended else
          "  formhost.exe sent data", flush=True)
    return True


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
    write_ini(work, demo_ini())
    port = free_port()
    proc = launch(argparse.Namespace(exe=exes["spawnhost"]), work, "-port", str(port))
    wait_listening(proc, port)
    host = Host(port)
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    shown = []
    try:
        print("A host on 127.0.0.1 sends spawnhost.exe its requests:")
        ran = os.path.join(work, "ran.txt")
        ask(host, "RUN", "recorder.exe ran.txt hello")
        if "hello" in wait_file(ran, "hello"):
            shown.append("RUN started a program (it wrote its command line to a file)")
        if serve_formhost(host, listener):
            shown.append("DLG started formhost.exe, which connected back to the host")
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
        listener.close()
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
