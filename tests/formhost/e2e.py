#!/usr/bin/env python3
"""End-to-end test of formhost.exe under wine64, inside the harness of scripts/wine-env.sh
(WINEPREFIX, DISPLAY and WINE64 set). Each case writes quorcl.ini, sets (or removes) the
registry value that names its folder, starts formhost.exe in that folder and checks what it
does: a test host on loopback takes its connection, message boxes are answered from outside
with xdotool, and the log file and the exit code tell the rest; at the end no engine log of
any case may hold an internal error. While the box of a refused
connection is up, the status window is shown through its tray icon's message and
photographed, and in another run closed with "Abort Program".

The files a case names in quorcl.ini are relative to its folder, so that no value depends
on where the build tree lies; every wait is bounded, and a box that no case expects ends
the wait for the program at once. The cases that talk the request protocol after the
connection are in e2e_serving.py, the harness they share in fhcase.py. --only NAME,...
runs the cases of these function names."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from e2e_common import check, free_port, summary  # noqa: E402
from fhcase import (PANEL, Case, Listener, answer_all, answer_box, stopped,  # noqa: E402
                    visible, wait_visible)
import e2e_poptext  # noqa: E402
import e2e_serving  # noqa: E402


SERVER = """Debug=3
LogFile={log}
MemSz=1000
DlgPath=c:\\dlg\\
TpkLib=c:\\lib;%TPKLIB%
HelpDDETimeout=5000
"""


def connects(opts):
    c = Case(opts, "connect")
    c.ini(SERVER, "[app]\nDefaultsFile=app.qv\nMemSz=99\nLogFile=other.log\n")
    c.defaults("app.qv")
    c.registry()
    host = Listener()
    c.start("-connect", f"127.0.0.1:{host.port}", "-config", "app", "x")
    data, end = host.serve(c)
    check(stopped(data) and end == "eof",
          f"connect: STOP answered with STATUS 0, then an orderly end ({end})")
    c.finish(15)
    log = c.log_text()
    for line in ["Configuration:", "Debug          = 3", "MemSz          = 4096",
                 "HelpDDETimeout = 15000", "DlgPath        = c:\\dlg", "TpkLib         = c:\\lib;",
                 "Application configuration, section = app:", "DefaultsFile   = app.qv",
                 "LogFile        = other.log",
                 f"!! Status: Connecting to 127.0.0.1:{host.port}",
                 "WINSOCK.DLL initialized successfully", " Version      : 1.1",
                 f"!! Status: Connected to 127.0.0.1:{host.port}",
                 "Loading default dialog (app.qv) ...", "Driver STOP notification encountered",
                 "pkdrv_kill()", "cleanup()"]:
        check(line + "\n" in log, f"connect: log line {line!r}")
    check(re.search(r"^Connected to 127\.0\.0\.1 on port \d+$", log, re.M) is not None,
          "connect: log line 'Connected to 127.0.0.1 on port N'")
    check(log.count("MemSz") == 1, "connect: the application listing has no MemSz")


def connects_from_ini(opts):
    """Host and Service of the ini file; the application section's Debug turns the log on,
    but the log file is only opened for [FormHost]'s: lines go to the debugger output."""
    c = Case(opts, "ini-host")
    host = Listener()
    c.ini(f"Host=127.0.0.1\nService={host.port}\nLogFile={{log}}\n", "[app]\nDebug=2\n")
    c.defaults()
    c.registry()
    c.start("-config", "app", debugstr=True)
    data, end = host.serve(c)
    check(stopped(data) and end == "eof", f"ini Host/Service: connected and served ({end})")
    c.finish(15)
    check(not os.path.exists(c.log), "ini Host/Service: no log file with [FormHost] Debug 0")
    out = open(os.path.join(c.dir, "wine.out"), errors="replace").read()
    check("Connected to 127.0.0.1:%d" % host.port in out,
          "ini Host/Service: log lines on the debugger output")


def log_file_refused(opts):
    c = Case(opts, "bad-log")
    host = Listener()
    c.ini("Debug=1\nLogFile=no\\such\\x.log\n")
    c.defaults()
    c.registry()
    c.start("-connect", f"127.0.0.1:{host.port}")
    answer_box("Error", "Unable to open log file (then goes on)")
    data, end = host.serve(c)
    check(end == "eof", f"bad log file: still connects ({end})")
    c.finish(15)


def log_file_too_long(opts):
    """A LogFile one character longer than its field is a log file that cannot be opened:
    the box, the log on the debugger output, and the file its first 79 characters name is
    left alone."""
    c = Case(opts, "long-log")
    name = "x" * 76 + ".log"
    cut = os.path.join(c.dir, name[:79])
    with open(cut, "w") as f:
        f.write("keep\n")
    host = Listener()
    c.ini(f"Debug=1\nLogFile={name}\n")
    c.defaults()
    c.registry()
    c.start("-connect", f"127.0.0.1:{host.port}", debugstr=True)
    answer_box("Error", "Unable to open log file (the name does not fit)")
    data, end = host.serve(c)
    check(end == "eof", f"long LogFile: still connects ({end})")
    c.finish(15)
    check(open(cut).read() == "keep\n" and sorted(os.listdir(c.dir)) ==
          sorted(["quorcl.ini", "wine.out", "defaults.qv", name[:79]]),
          "long LogFile: no file opened under the whole name or a cut one")
    out = open(os.path.join(c.dir, "wine.out"), errors="replace").read()
    check("LogFile        = " + name in out, "long LogFile: listed whole on the debugger output")


def failures(opts):
    closed = free_port()
    cases = [
        ("no-connect", SERVER, [], "Don't know how to connect client\n"
         "You must give a -connect host:port argument"),
        ("connect-last", SERVER, ["x", "-connect"], "Don't know how to connect client\n"),
        ("bad-connect", SERVER, ["-connect", "h"],
         "Bad -connect argument.\nArgument syntax is host:port"),
        ("port-65537", SERVER, ["-connect", "127.0.0.1:65537"], "65537: Invalid port number."),
        ("port-0", SERVER, ["-connect", "127.0.0.1:0"], "0: Invalid port number."),
        ("bad-address", SERVER, ["-connect", "1.2.3.4.5:7000"], "1.2.3.4.5: Invalid host address."),
        ("huge-memsz", SERVER.replace("MemSz=1000", "MemSz=4294967200"),
         ["-connect", "127.0.0.1:7000"],
         "Memory allocation failed"),
        ("long-dlgpath", SERVER.replace("c:\\dlg\\", "c:\\" + "d" * 78),
         ["-connect", "127.0.0.1:7000"],
         "Configuration error in quorcl.ini:\n[FormHost] DlgPath is longer than 79 characters"),
        ("long-app-url", SERVER + "[app]\nHelpBaseURL=http://" + "h" * 73 + "/\n",
         ["-connect", "127.0.0.1:7000", "-config", "app"],
         "Configuration error in quorcl.ini:\n[app] HelpBaseURL is longer than 79 characters"),
        ("refused", SERVER, ["-connect", f"127.0.0.1:{closed}"],
         f"Unable to connect remote host.\n Host = 127.0.0.1, Service = {closed}\n"
         " error 10061: [10061] Connection refused"),
    ]
    # The refused connection alone, for the status window; the others run side by side,
    # each started once the one before has read its folder's configuration.
    name, server, args, message = cases[-1]
    c = Case(opts, name)
    c.ini(server)
    c.registry()
    c.start(*args)
    wait_visible("Error")
    status_window(opts, c)
    answer_box("Error", name)
    c.finish(0)
    check("!!Error: " + message in c.log_text(), f"{name}: logged {message!r}")

    started = []
    for name, server, args, message in cases[:-1]:
        c = Case(opts, name)
        c.ini(server)
        c.start_read(*args)
        started.append((c, message))
    answered, others = answer_all([c for c, _ in started])
    check(answered == len(started) and not others,
          f"failures: one error box each ({answered} of {len(started)}, others {others})")
    for c, message in started:
        c.finish(0, box_expected=True)
        check("!!Error: " + message in c.log_text(), f"{c.name}: logged {message!r}")


def abort_program(opts):
    """"Abort Program" while the box of a refused connection is up: confirmed, the status
    window closes, and the quit message ends the box and the program with code 0."""
    c = Case(opts, "abort")
    c.ini(SERVER)
    c.registry()
    c.start("-connect", f"127.0.0.1:{free_port()}")
    wait_visible("Error")
    r = subprocess.run([os.environ["WINE64"], opts.panel, "abort"], capture_output=True,
                       timeout=60)
    check(r.returncode == 0, "abort: the status window was found")
    answer_box("Warning", "This will terminate your Application")
    c.finish(0, box_expected=True)
    check(not visible("Error"), "abort: the error box went with the program")


def no_registry(opts):
    c = Case(opts, "no-registry")
    c.registry(present=False)
    c.start("-connect", "127.0.0.1:7000")
    answer_box("Quorvex", "no BaseDirectory")
    answer_box("Quorvex", "no configuration path")
    c.finish(0)


def status_window(opts, case):
    check(not visible(PANEL), "status window hidden while the tray icon stands")
    r = subprocess.run([os.environ["WINE64"], opts.panel, "show"], capture_output=True,
                       timeout=60)
    check(r.returncode == 0, "tray click reached the status window")
    wait_visible(PANEL, 10)
    found = visible(PANEL)
    check(bool(found), "status window shown by a click on the tray icon")
    if not found or not opts.screenshot:
        return
    time.sleep(1)
    png = os.path.join(opts.work, "formhost-status.png")
    subprocess.run(["bash", opts.screenshot, png], check=True)
    xwd = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=True).stdout
    pnm = subprocess.run(["xwdtopnm"], input=xwd, capture_output=True).stdout
    data = subprocess.run(["pnmdepth", "255"], input=pnm, capture_output=True).stdout
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    w, h = int(m.group(1)), int(m.group(2))
    pixels = data[m.end():]
    geo = subprocess.run(["xdotool", "getwindowgeometry", "--shell", found[0]],
                         capture_output=True, text=True).stdout
    g = dict(line.split("=") for line in geo.split())
    x0, y0, ww, wh = int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])
    dark = 0
    colours = set()
    for y in range(max(y0, 0), min(y0 + wh, h)):
        row = pixels[(y * w) * 3:(y * w + w) * 3]
        for x in range(max(x0, 0), min(x0 + ww, w)):
            px = row[x * 3:x * 3 + 3]
            colours.add(px)
            dark += sum(px) < 150
    area = max(ww * wh, 1)
    check(500 < dark < area // 4 and len(colours) > 4,
          f"status window paints ({dark} dark of {area} pixels, {len(colours)} colours; {png})")


def internal_errors(opts):
    """The engine logs (TPK<pid>.LOG, beside formhost.log in each case's folder) hold no
    internal-error line: the engine writes those as "[E: ...]", the errors of the host's
    dialogs and requests as warnings ("[W: ...]") and on the error stack."""
    found = []
    for folder, _, files in sorted(os.walk(opts.work)):
        for name in sorted(f for f in files if f.lower().endswith(".log")):
            path = os.path.join(folder, name)
            with open(path, errors="replace") as f:
                found += [f"{os.path.relpath(path, opts.work)}: {line.rstrip()}"
                          for line in f if line.startswith("[E: ")]
    check(not found, f"no engine log holds an internal error ({len(found)} lines" +
          (f", first {found[0]})" if found else ")"))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--panel", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--browser", help="the browser stand-in for the help cases")
    ap.add_argument("--screenshot")
    ap.add_argument("--only", help="run only these cases (function names, comma-separated)")
    opts = ap.parse_args()
    opts.exe, opts.panel = os.path.abspath(opts.exe), os.path.abspath(opts.panel)
    if opts.browser:
        opts.browser = os.path.abspath(opts.browser)
    for var in ("WINEPREFIX", "DISPLAY", "WINE64"):
        if not os.environ.get(var):
            sys.exit(f"{var} is not set: run inside the wine harness (scripts/wine-env.sh)")
    shutil.rmtree(opts.work, ignore_errors=True)
    os.makedirs(opts.work)
    cases = [connects, connects_from_ini, log_file_refused, log_file_too_long, failures,
             abort_program, no_registry, *e2e_serving.CASES, *e2e_poptext.CASES]
    for case in cases:
        if not opts.only or case.__name__ in opts.only.split(","):
            started = time.time()
            case(opts)
            print(f"---- {case.__name__}: {time.time() - started:.1f} s", flush=True)
    internal_errors(opts)
    return summary()


if __name__ == "__main__":
    sys.exit(main())
