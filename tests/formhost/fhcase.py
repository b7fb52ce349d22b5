"""The harness of formhost's end-to-end cases: a case folder with its quorcl.ini and the
registry value that names it, the program started in it under wine and its exit awaited,
message boxes found and answered from outside with xdotool, a plain test host that only
takes the connection, and screenshots. Every wait is bounded; a box that no case expects
ends the wait for the program."""

import ctypes
import ctypes.util
import hashlib
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from e2e_common import check, xdo, winpath  # noqa: E402
import fhproto  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULTS = os.path.join(HERE, "..", "..", "map", "defaults.qv")

PANEL = "Quorvex Form Host - Release 1.0"
REG_KEY = r"HKCU\Software\Zelmarin\Quorvex\DLG\Directories"


BOX_TITLES = ("Error", "Warning", "Quorvex", "DDE failed")


def visible(title):
    return xdo("search", "--onlyvisible", "--name", "^" + re.escape(title) + "$")


def stray_box(since, seen, steady=3):
    """The title of a box that has stood for steady seconds (seen: title -> first seen,
    kept by the caller between calls), or None."""
    now = time.time()
    for title in BOX_TITLES:
        if not visible(title):
            seen.pop(title, None)
        elif now - seen.setdefault(title, max(now, since)) >= steady:
            return title
    return None


def press_default(box):
    """Raises the box above any others, activates it with a click on its caption, then
    presses Return."""
    subprocess.run(["xdotool", "windowraise", box], capture_output=True)
    geo = subprocess.run(["xdotool", "getwindowgeometry", "--shell", box], capture_output=True,
                         text=True).stdout
    g = dict(line.split("=") for line in geo.split() if "=" in line)
    if "X" in g:
        x, y = int(g["X"]) + int(g["WIDTH"]) // 3, int(g["Y"]) + 8
        # No --sync: it waits for a move, and there is none when the pointer already
        # stands there (a box of the same size as the last one).
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "sleep", "0.1", "click", "1"],
                       capture_output=True)
    subprocess.run(["xdotool", "windowfocus", "--sync", box], capture_output=True)
    subprocess.run(["xdotool", "key", "--window", box, "Return"], capture_output=True)
    subprocess.run(["xdotool", "key", "Return"], capture_output=True)


def answer_box(title, what, timeout=30):
    """Waits for a visible window with this title and presses its default button."""
    end = time.time() + timeout
    while time.time() < end:
        found = visible(title)
        if found:
            box = found[0]
            time.sleep(0.3)
            for _ in range(3):
                press_default(box)
                gone_by = time.time() + 5
                while time.time() < gone_by and box in visible(title):
                    time.sleep(0.2)
                if box not in visible(title):
                    break
            check(box not in visible(title), f"box {title!r} answered: {what}")
            return True
        time.sleep(0.2)
    check(False, f"box {title!r} appeared: {what}")
    return False


class Case:
    def __init__(self, opts, name):
        self.opts = opts
        self.name = name
        self.dir = os.path.join(opts.work, name)
        os.makedirs(self.dir)
        self.log = os.path.join(self.dir, "formhost.log")

    def ini(self, server, more=""):
        text = "[FormHost]\n" + server.replace("{log}", os.path.basename(self.log)) + "\n" + more
        with open(os.path.join(self.dir, "quorcl.ini"), "w") as f:
            f.write(text.replace("\n", "\r\n"))

    def defaults(self, name="defaults.qv"):
        """The server's defaults dialog, copied into the folder under name."""
        shutil.copyfile(DEFAULTS, os.path.join(self.dir, name))

    def registry(self, present=True):
        wine = os.environ["WINE64"]
        if present:
            cmd = ["reg", "add", REG_KEY, "/v", "BaseDirectory", "/t", "REG_SZ", "/d",
                   winpath(self.dir), "/f"]
        else:
            cmd = ["reg", "delete", REG_KEY, "/v", "BaseDirectory", "/f"]
        subprocess.run([wine, *cmd], capture_output=True, timeout=120)

    def start_read(self, *args, timeout=15):
        """Names the folder in the registry, starts the program and waits until it has read
        its configuration (its log file is there), so that the next case may name its own
        folder while this one runs on."""
        self.registry()
        self.start(*args)
        end = time.time() + timeout
        while time.time() < end and self.proc.poll() is None and not os.path.exists(self.log):
            time.sleep(0.1)

    def start(self, *args, debugstr=False):
        env = {k: v for k, v in os.environ.items() if k != "TPKLIB"}
        if debugstr:
            env["WINEDEBUG"] = "-all,+debugstr"
        self.out = open(os.path.join(self.dir, "wine.out"), "w")
        self.proc = subprocess.Popen([os.environ["WINE64"], self.opts.exe, *args], env=env,
                                     stdout=self.out, stderr=self.out, stdin=subprocess.DEVNULL,
                                     cwd=self.dir)

    def finish(self, code, timeout=30, box_expected=False):
        """Waits for the program's end; one that waits on a box nobody expects, or runs past
        the time-out, is ended."""
        end = time.time() + timeout
        start, seen = time.time(), {}
        rc = self.proc.poll()
        while rc is None and time.time() < end:
            box = None if box_expected else stray_box(start, seen)
            if box:
                rc = f"waiting on a box {box!r}"
                break
            time.sleep(0.2)
            rc = self.proc.poll()
        if rc is None or isinstance(rc, str):
            self.proc.kill()
            self.proc.wait()
            rc = rc or "still running"
        self.out.close()
        check(rc == code, f"{self.name}: exit code {code} ({rc})")

    def log_text(self):
        if not os.path.exists(self.log):
            return ""
        return open(self.log, errors="replace").read().replace("\r\n", "\n")


class Listener:
    """The test host: takes one connection, asks the server to stop and reads until
    formhost ends the link."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(1)
        self.sock.settimeout(0.5)
        self.port = self.sock.getsockname()[1]

    def accept(self, case, timeout):
        """The connection of the case's program; None when it ends, waits on a box or does
        not connect in time (the reason in self.why)."""
        end = time.time() + timeout
        start, seen = time.time(), {}
        while time.time() < end:
            try:
                return self.sock.accept()[0]
            except socket.timeout:
                pass
            if case.proc.poll() is not None:
                self.why = f"no connection: the program ended ({case.proc.returncode})"
                return None
            box = stray_box(start, seen)
            if box:
                self.why = f"no connection: the program waits on a box {box!r}"
                return None
        self.why = "no connection"
        return None

    def serve(self, case, timeout=30):
        """Accepts and sends STOP; returns (bytes received, 'eof' or 'reset') once the peer
        ends."""
        conn = self.accept(case, timeout)
        if conn is None:
            self.sock.close()
            return None, self.why
        conn.settimeout(30)
        data = b""
        end = "eof"
        try:
            conn.sendall(fhproto.frame(fhproto.stop()))
            while True:
                got = conn.recv(4096)
                if not got:
                    break
                data += got
        except (ConnectionResetError, BrokenPipeError):
            end = "reset"
        except socket.timeout:
            end = "timeout"
        conn.close()
        self.sock.close()
        return data, end


def answer_all(cases, titles=("Error",), timeout=60):
    """Presses the default button of every box with one of these titles until the programs
    of all cases have ended or the time is up; a box of another title is not touched.
    Returns the number of boxes answered and the titles of the others seen."""
    pressed, others = {}, set()  # box -> when it was pressed last
    end = time.time() + timeout
    while time.time() < end and any(c.proc.poll() is None for c in cases):
        for title in BOX_TITLES:
            for box in visible(title):
                if title not in titles:
                    others.add(title)
                elif time.time() - pressed.get(box, 0) > 3:  # again if it is still up
                    time.sleep(0.2 if box not in pressed else 0)
                    pressed[box] = time.time()
                    press_default(box)
        time.sleep(0.2)
    return len(pressed), sorted(others)


def stopped(data):
    """Whether the bytes a Listener received are the one reply to its STOP: STATUS 0."""
    try:
        reply = fhproto.Reply(data[4:])
    except ValueError:
        return False
    return (len(data) == 4 + fhproto.FIXED and reply.code == fhproto.STATUS and
            reply.iv == 0)


def wait_visible(title, timeout=30):
    end = time.time() + timeout
    while time.time() < end and not visible(title):
        time.sleep(0.2)


def shot(opts, name, window=None):
    """The whole screen, or only the X window given, saved as name.png in the work folder;
    its path, or None without a screenshot script."""
    if not opts.screenshot:
        return None
    png = os.path.join(opts.work, name + ".png")
    subprocess.run(["bash", opts.screenshot, png] + ([str(window)] if window else []),
                   check=True, timeout=60)
    return png


class _CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def cursor_image():
    """The X pointer's current cursor through XFixes, as (width, height, xhot, yhot, a
    digest of its pixels); None when the library or the display is not there. Screenshots
    of the root window do not show the cursor: this is how a test sees it."""
    try:
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
    except OSError:
        return None
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        return None
    try:
        image = xfixes.XFixesGetCursorImage(display)
        if not image:
            return None
        c = image.contents
        n = c.width * c.height
        pixels = struct.pack(f"<{n}I", *(c.pixels[i] & 0xFFFFFFFF for i in range(n)))
        result = (c.width, c.height, c.xhot, c.yhot, hashlib.sha1(pixels).hexdigest()[:12])
        x11.XFree(image)
        return result
    finally:
        x11.XCloseDisplay(display)
