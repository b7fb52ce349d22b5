#!/usr/bin/env python3
"""End-to-end test of spawnhost.exe under wine64, inside the harness of scripts/wine-env.sh
(WINEPREFIX, DISPLAY and WINE64 set). A test host on loopback sends RUN, DLG and DDE
requests and faulty packets; after each fault the server must still answer a good request.
No request may leave a message box waiting on the server's screen: a failed request is
answered, listed and logged, and the next client is served at once. The only box left is
the one of a start that cannot listen; it is answered from outside with xdotool. The
program and its helpers run in the work folder, where quorcl.ini names every file relative
to it: no value depends on where the build tree lies.

With --load N it instead sends N connections, a third of them malformed or refused, and
prints the figures and the handle counts before and after."""

import argparse
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from e2e_common import check, free_port, summary, winpath, xdo  # noqa: E402

TITLE = "Quorvex Spawn Host"


class Host:
    """The test host: one request per connection."""

    def __init__(self, port):
        self.port = port

    def connect(self, src="127.0.0.1", timeout=30):
        s = socket.socket()
        s.settimeout(timeout)
        s.bind((src, 0))
        s.connect(("127.0.0.1", self.port))
        return s

    @staticmethod
    def packet(kind, data):
        body = kind.encode().ljust(4, b"\0")[:4] + data.encode() + b"\0"
        return struct.pack(">I", len(body) + 4) + body

    @staticmethod
    def read_reply(s):
        """The reply text, or None when the server closed without one."""
        head = b""
        try:
            while len(head) < 4:
                got = s.recv(4 - len(head))
                if not got:
                    return None
                head += got
            n = struct.unpack(">I", head)[0] - 4
            body = b""
            while len(body) < n:
                got = s.recv(n - len(body))
                if not got:
                    return None
                body += got
        except (ConnectionResetError, socket.timeout):
            return None
        return body.rstrip(b"\0").decode(errors="replace")

    def raw(self, data, src="127.0.0.1", close=False, timeout=30):
        """Sends data; with close the peer ends its side at once."""
        with self.connect(src, timeout) as s:
            s.sendall(data)
            if close:
                s.shutdown(socket.SHUT_WR)
            return self.read_reply(s)

    def request(self, kind, data, src="127.0.0.1", timeout=30):
        return self.raw(self.packet(kind, data), src, timeout=timeout)


def visible_windows():
    return set(xdo("search", "--onlyvisible", "--name", "^" + TITLE + "$"))


def answer_box(known, what, timeout=20):
    """Waits for a new message box titled like the program and presses its OK."""
    end = time.time() + timeout
    while time.time() < end:
        new = visible_windows() - known
        if new:
            box = sorted(new)[0]
            time.sleep(0.3)
            subprocess.run(["xdotool", "windowfocus", "--sync", box], capture_output=True)
            subprocess.run(["xdotool", "key", "--window", box, "Return"], capture_output=True)
            subprocess.run(["xdotool", "key", "Return"], capture_output=True)
            gone_by = time.time() + 10
            while time.time() < gone_by and box in visible_windows():
                time.sleep(0.2)
            check(box not in visible_windows(), "message box answered: " + what)
            return
        time.sleep(0.2)
    check(False, "message box appeared: " + what)


def goes_on(host, main_windows, what):
    """After a failed request: another client is served at once and no window (a message
    box) is left waiting on the screen."""
    start = time.time()
    try:
        r = host.request("DDE", ".timeout 0", timeout=5)
    except OSError as e:  # held up: not even connected
        r = repr(e)
    check(r == "0" and time.time() - start < 3, f"{what}: the next client is served at once")
    time.sleep(0.3)  # a box would be up by now
    check(visible_windows() == main_windows, f"{what}: no window left waiting")


def burst(host, n):
    """n clients connect at the same moment, each sends a request; all are served."""
    start = threading.Barrier(n)
    replies = [None] * n

    def client(i):
        start.wait()
        try:
            with host.connect(timeout=2) as s:  # queued at once, or refused
                s.settimeout(30)  # then served one after the other
                s.sendall(Host.packet("DDE", ".timeout 0"))
                replies[i] = Host.read_reply(s)
        except OSError as e:
            replies[i] = repr(e)

    threads = [threading.Thread(target=client, args=(i,)) for i in range(n)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(60)
    missed = [r for r in replies if r != "0"]
    check(not missed, f"{n} simultaneous connections all served ({len(missed)} not: "
          f"{sorted(set(map(str, missed)))[:3]})")


def wait_file(path, pattern, timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        if os.path.exists(path):
            with open(path, errors="replace") as f:
                text = f.read()
            if re.search(pattern, text):
                return text
        time.sleep(0.2)
    return open(path, errors="replace").read() if os.path.exists(path) else ""


def write_ini(work, ini):
    """Writes quorcl.ini into work and names work in the registry."""
    with open(os.path.join(work, "quorcl.ini"), "w") as f:
        f.write(ini.replace("\n", "\r\n"))
    subprocess.run([os.environ["WINE64"], "reg", "add",
                    r"HKCU\Software\Zelmarin\Quorvex\DLG\Directories", "/v", "BaseDirectory",
                    "/t", "REG_SZ", "/d", winpath(work), "/f"],
                   check=True, capture_output=True, timeout=120)


def launch(opts, work, *args, debugstr=False):
    env = dict(os.environ)
    if debugstr:
        env["WINEDEBUG"] = "-all,+debugstr"
    out = open(os.path.join(work, "wine.out"), "w")
    return subprocess.Popen([os.environ["WINE64"], opts.exe, *args], stdout=out, stderr=out,
                            stdin=subprocess.DEVNULL, cwd=work, env=env)


def wait_listening(proc, port):
    end = time.time() + 90
    while time.time() < end and proc.poll() is None:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=2) as s:
                s.sendall(Host.packet("DDE", ".timeout 0"))
                if Host.read_reply(s) == "0":
                    return
        except OSError:
            time.sleep(0.5)
    proc.kill()
    sys.exit("spawnhost.exe did not start listening on port %d" % port)


def stop(proc):
    proc.terminate()
    try:
        proc.wait(timeout=20)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def setup(opts):
    work = opts.work
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for helper in ("recorder", "ddesrv"):
        shutil.copy(getattr(opts, helper), os.path.join(work, helper + ".exe"))
    port = free_port()
    paths = {k: os.path.join(work, k) for k in ("run.txt", "dlg.txt", "journal.txt", "spawnhost.log")}
    write_ini(work, f"""[spawnhost]
Debug=1
Service=1
FormHost=recorder.exe dlg.txt -connect %s
DDEWait=500
LogFile=spawnhost.log

[Access]
Allow=127.0.0.0/8
Deny=127.0.0.2
Foo=bar

[modules]
PKTEST=ddesrv.exe journal.txt
BROKEN=Z:\\no\\such\\server.exe
LONG=ddesrv.exe {"j" * 245}

[app]
Arguments=-trace

[longargs]
Arguments={"-a" * 130}
""")
    # -port overrides the ini's Service (1, where nothing listens).
    proc = launch(opts, work, "-port", str(port))
    wait_listening(proc, port)
    return proc, Host(port), paths


def good(host, what):
    check(host.request("DDE", ".timeout 0") == "0", "answers a good request after " + what)


def functional(opts, host, paths):
    main_windows = visible_windows()
    check(len(main_windows) >= 1, "main window shown (Debug=1)")

    r = host.request("RUN", "recorder.exe run.txt a b")
    check(r == "0", f"RUN answers 0 ({r!r})")
    check("run.txt a b" in wait_file(paths["run.txt"], "a b"), "RUN started the program")

    r = host.request("DLG", "h:7000 app x")
    check(r == "0", f"DLG answers 0 ({r!r})")
    text = wait_file(paths["dlg.txt"], "h:7000")
    check("-connect h:7000 -config app x -trace" in text, f"DLG command line ({text.strip()!r})")

    # The DDE server is not running: spawnhost starts it from [modules] and tries again.
    r = host.request("DDE", "PKTEST System execute [open(x)]")
    check(r == "0", f"DDE execute starts the server and answers 0 ({r!r})")
    check("EXECUTE [open(x)]" in wait_file(paths["journal.txt"], "EXECUTE"), "execute reached the server")
    r = host.request("DDE", "PKTEST System request topics")
    check(r == "0 value of topics", f"DDE request ({r!r})")
    r = host.request("DDE", "pktest system POKE greeting hello world")
    check(r == "0", f"DDE poke ({r!r})")
    r = host.request("DDE", "PKTEST System request greeting")
    check(r == "0 hello world", f"DDE request of the poked item ({r!r})")
    check("flags=0x6000" in wait_file(paths["journal.txt"], "POKE"), "poke flags word 0x6000")
    r = host.request("DDE", "PKTEST System request long")
    check(r == "0 " + "L" * 254, f"long value cut to 254 ({len(r or '')} characters)")
    r = host.request("DDE", "PKTEST System request missing")
    check(r == "1 Protocol Warning: DDE server did not acknowledge", f"negative ack ({r!r})")
    r = host.request("DDE", "PKTEST System execute [busy]")
    check(r == "1 Protocol Warning: DDE server did not acknowledge", f"busy execute ({r!r})")
    check(host.request("DDE", ".timeout 400") == "0", ".timeout 400")
    r = host.request("DDE", "PKTEST System execute [silent]")
    check(r == "1 Protocol Warning: DDE server timed out", f"time-out ({r!r})")
    check(host.request("DDE", ".timeout 0") == "0", ".timeout 0 answers 0")

    errors = [
        ("DDE", "PKTEST System frob x", "-1 Protocol Error: frob: Unknown DDE Action"),
        ("DDE", " System execute x", "-1 Protocol Error: Missing DDE Server Module Name"),
        ("DDE", "PKTEST System", "-1 Protocol Error: Bad DDE Request"),
        ("DDE", "NOSUCH System execute x",
         '-1 DDE: Module "NOSUCH" is not active and I don\'t know how to start it'),
        ("DDE", "LONG System execute x", "-1 Configuration Error: [modules] LONG: Value too long"),
        ("DLG", "h:1 longargs",
         "-1 Configuration Error: [longargs] Arguments: Value too long"),
    ]
    errors.append(("DDE", "BROKEN System execute x",
                   '-1 DDE: Module "BROKEN" is not active and I don\'t know how to start it'))
    for kind, data, expect in errors:
        r = host.request(kind, data)
        check(r == expect, f"{kind} {data!r} answers {expect!r} ({r!r})")
        goes_on(host, main_windows, expect)

    r = host.request("RUN", "Z:\\no\\such\\program.exe")
    check(r is not None and re.match(r"^2 WinExec failed \(2\): ", r) is not None,
          f"RUN of a missing program ({r!r})")
    goes_on(host, main_windows, "a failed start")

    faults = [
        ("length word 2", struct.pack(">I", 2) + b"RUN\0"),
        ("length word 0", struct.pack(">I", 0)),
        ("over-long packet", struct.pack(">I", 5000) + b"RUN\0" + b"x" * 100),
        ("length 0x80000000", struct.pack(">I", 0x80000000) + b"RUN\0"),
        ("half packet, then close", struct.pack(">I", 100) + b"RUN\0abc"),
        ("two bytes of the length, then close", b"\0\0"),
        ("close without a byte", b""),
    ]
    for what, data in faults:
        start = time.time()
        check(host.raw(data, close=True) is None and time.time() - start < 3,
              what + ": closed at once without reply")
        good(host, what)

    check(host.request("DDE", ".timeout 0", src="127.0.0.2") is None,
          "peer 127.0.0.2 refused by the access list")
    good(host, "a refused peer")

    # An admitted peer that stalls: half a packet, or nothing at all. Both are closed.
    for what, data in (("stalled half packet", struct.pack(">I", 100) + b"RUN\0"),
                       ("idle connection", b"")):
        s = host.connect()
        s.sendall(data)
        start = time.time()
        r = Host.read_reply(s)
        s.close()
        check(r is None and time.time() - start < 20, f"{what}: closed after a time-out")
        good(host, what)

    # Two connections at once: the second waits for the first and both are answered.
    a, b = host.connect(), host.connect()
    b.sendall(Host.packet("DDE", ".timeout 0"))
    a.sendall(Host.packet("DDE", ".timeout 0"))
    check(Host.read_reply(a) == "0" and Host.read_reply(b) == "0", "two connections both answered")
    a.close()
    b.close()

    # A bad request type is answered and listed, without a box: the server goes on at once.
    # The type is its 4-byte field only; what the peer sends beyond it stays on its line (the
    # window's last lines, photographed below, show it escaped).
    forged = b"\r\nMon 01 00:00:00 (    1) : forged line\r\n"
    bad_types = [
        ("XYZ", Host.packet("XYZ", "data"), "-1 Protocol Error: XYZ: Bad Request type"),
        ("length 4: empty type", struct.pack(">I", 4), "-1 Protocol Error: : Bad Request type"),
        ("type without its NUL", struct.pack(">I", 4 + 4 + len(forged) + 1) + b"X\r\nY" + forged +
         b"\0", "-1 Protocol Error: X\\r\\nY: Bad Request type"),
    ]
    for what, data, expect in bad_types:
        r = host.raw(data)
        check(r == expect, f"{what}: answers {expect!r} ({r!r})")
        goes_on(host, main_windows, what)

    burst(host, 30)

    log = open(paths["spawnhost.log"], errors="replace").read()
    check(re.search(r"^\w{3} \d\d \d\d:\d\d:\d\d \(\s*\d+\) : starting .*spawnhost", log, re.M)
          is not None, "log file: starting line")
    check("[Access] Bad configuration entry ignored: \"Foo\"" in log, "log file: access list line")
    check("DDE SendInitiate() szApplication='PKTEST'" in log, "log file: DDE trace")
    listed = ["WMessage: Protocol Error: Bad DDE Request",
              'WMessage: DDE: Module "NOSUCH" is not active',
              'WMessage: DDE: Module "BROKEN" is not active', "WMessage: WinExec failed (2): "]
    check(all(line in log for line in listed), "log file: the errors of failed requests")
    check("forged" in log and re.search(r"^\w{3} \d\d \d\d:\d\d:\d\d \(\s*\d+\) : forged", log,
                                        re.M) is None and
          "RECV: type = X\\r\\nY, data = [\\r\\nMon 01 00:00:00 (    1) : forged line" in log,
          "log file: a peer's line ends are escaped, never new lines")


def limits(opts):
    """Values of [spawnhost] too long for their fields are errors that name the key, never
    cut names: a LogFile is not opened (its list lines on the debugger output), DLG with a
    FormHost that does not fit is refused, and a Service that does not fit ends the start
    after its box."""
    work = os.path.join(opts.work, "limits")
    os.makedirs(os.path.join(work, "sub"))
    shutil.copy(opts.recorder, os.path.join(work, "recorder.exe"))
    port = free_port()
    ini = (f"[spawnhost]\nDebug=1\nService={'s' * 256}\nLogFile=sub\\{'x' * 256}\n"
           f"FormHost=recorder.exe {'f' * 1010} -connect %s\n")
    write_ini(work, ini)
    proc = launch(opts, work, "-port", str(port), debugstr=True)
    try:
        wait_listening(proc, port)
        main_windows = visible_windows()
        r = Host(port).request("DLG", "h:1")
        expect = "-1 Configuration Error: [spawnhost] FormHost: Value too long"
        check(r == expect, f"long FormHost: DLG answers {expect!r} ({r!r})")
        goes_on(Host(port), main_windows, "long FormHost")
    finally:
        stop(proc)
    out = open(os.path.join(work, "wine.out"), errors="replace").read()
    check("[LogFile] Unable to open 'sub" in out and
          "[LogFile] Name longer than 259 characters" in out,
          "long LogFile: listed as a log file that cannot be opened")
    check(os.listdir(os.path.join(work, "sub")) == [], "long LogFile: no file under a cut name")

    # Without -port the Service of the ini is used. Debug 0 keeps the window in the tray.
    write_ini(work, ini.replace("Debug=1", "Debug=0"))
    proc = launch(opts, work)
    answer_box(set(), "long Service")
    try:
        rc = proc.wait(timeout=20)
    except subprocess.TimeoutExpired:
        stop(proc)
        rc = "still running"
    check(rc == 0, f"long Service: the start ends (exit code {rc})")


def screenshot(opts, main_windows):
    if not opts.screenshot:
        return
    png = os.path.join(opts.work, "spawnhost.png")
    ppm = os.path.join(opts.work, "screen.ppm")
    subprocess.run(["bash", opts.screenshot, png], check=True)
    with open(ppm, "wb") as f:
        xwd = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=True).stdout
        pnm = subprocess.run(["xwdtopnm"], input=xwd, capture_output=True).stdout
        f.write(subprocess.run(["pnmdepth", "255"], input=pnm, capture_output=True).stdout)
    data = open(ppm, "rb").read()
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    w, h = int(m.group(1)), int(m.group(2))
    pixels = data[m.end():]
    win = sorted(main_windows)[0]
    geo = subprocess.run(["xdotool", "getwindowgeometry", "--shell", win], capture_output=True,
                         text=True).stdout
    g = dict(line.split("=") for line in geo.split())
    x0, y0, ww, wh = int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])
    y0 += 40  # below caption and menu: the message list
    wh -= 40
    dark = 0
    for y in range(max(y0, 0), min(y0 + wh, h)):
        row = pixels[(y * w) * 3:(y * w + w) * 3]
        for x in range(max(x0, 0), min(x0 + ww, w)):
            r, gr, b = row[x * 3], row[x * 3 + 1], row[x * 3 + 2]
            dark += r + gr + b < 150
    area = max(ww * wh, 1)
    check(200 < dark < area // 5,
          f"window paints its message list ({dark} dark of {area} pixels at {x0},{y0}; {png})")


def handle_counts(opts, paths):
    """Windows handles of spawnhost (its process id is in its log lines) and the file
    descriptors of its wine process and of this prefix's wineserver."""
    counts = {}
    log = open(paths["spawnhost.log"], errors="replace").read()
    m = re.search(r"\(\s*(\d+)\) : starting", log)
    if m and opts.handles:
        r = subprocess.run([os.environ["WINE64"], opts.handles, m.group(1)], capture_output=True,
                           text=True, timeout=60)
        counts["handles"] = r.stdout.strip()
    prefix = ("WINEPREFIX=" + os.environ["WINEPREFIX"]).encode()
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            env = open(f"/proc/{pid}/environ", "rb").read().split(b"\0")
            cmd = open(f"/proc/{pid}/cmdline", "rb").read().replace(b"\0", b" ").decode()
            n = len(os.listdir(f"/proc/{pid}/fd"))
        except OSError:
            continue
        if prefix not in env:
            continue
        if os.path.basename(opts.exe) in cmd:
            counts["spawnhost fds"] = n
        elif "wineserver" in cmd:
            counts["wineserver fds"] = n
    return counts


def load(host, n):
    good_n = bad_n = refused_n = errors = 0
    start = time.time()
    for i in range(n):
        kind = i % 6
        if kind == 0:
            data = [struct.pack(">I", 2), struct.pack(">I", 9000) + b"RUN\0",
                    struct.pack(">I", 50) + b"DDE\0.ti"][i // 6 % 3]
            r = host.raw(data, close=True)
            bad_n += 1
            errors += r is not None
        elif kind == 3:
            r = host.request("DDE", ".timeout 0", src="127.0.0.2")
            refused_n += 1
            errors += r is not None
        else:
            if i % 20 == 1:
                r = host.request("DDE", "PKTEST System request topics")
                errors += r != "0 value of topics"
            else:
                r = host.request("DDE", ".timeout 0")
                errors += r != "0"
            good_n += 1
    secs = time.time() - start
    print(f"load: {n} connections in {secs:.1f} s ({n / secs:.0f}/s): {good_n} good, "
          f"{bad_n} malformed, {refused_n} refused, {errors} unexpected answers")
    check(errors == 0, "load: every connection handled as expected")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--ddesrv", required=True)
    ap.add_argument("--recorder", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--screenshot")
    ap.add_argument("--load", type=int, default=0)
    ap.add_argument("--handles", help="spawntest_handles.exe, for --load")
    opts = ap.parse_args()
    opts.exe = os.path.abspath(opts.exe)
    for var in ("WINEPREFIX", "DISPLAY", "WINE64"):
        if not os.environ.get(var):
            sys.exit(f"{var} is not set: run inside the wine harness (scripts/wine-env.sh)")
    proc, host, paths = setup(opts)
    try:
        main_windows = visible_windows()
        if opts.load:
            host.request("DDE", "PKTEST System request topics")  # starts the DDE server
            good(host, "warm-up")
            before = handle_counts(opts, paths)
            load(host, opts.load)
            time.sleep(2)
            after = handle_counts(opts, paths)
            print(f"handles before: {before}\nhandles after:  {after}")
            check(before == after, "load: no handle or descriptor leak")
        else:
            functional(opts, host, paths)
            screenshot(opts, main_windows)
        r = host.request("DDE", "PKTEST System execute [quit]")
        check(r == "0", f"DDE server ended ({r!r})")
    finally:
        stop(proc)
    if not opts.load:
        limits(opts)
    return summary()


if __name__ == "__main__":
    sys.exit(main())
