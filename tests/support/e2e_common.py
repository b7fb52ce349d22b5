"""What the end-to-end tests of the Windows programs share: the check list, Windows paths
for wine, xdotool and the windows it finds, a free loopback port and the closing summary."""
import os
import re
import socket
import subprocess
import time

FAILURES = []


def check(cond, what):
    print(("ok   " if cond else "FAIL ") + what, flush=True)
    if not cond:
        FAILURES.append(what)


def winpath(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def xdo(*args):
    r = subprocess.run(["xdotool", *args], capture_output=True, text=True)
    return r.stdout.split()


def wait_window(title, timeout=30, proc=None):
    """The first visible window titled exactly `title`, or None after `timeout` seconds or
    as soon as `proc` (the program that should show it) has ended."""
    end = time.time() + timeout
    while time.time() < end:
        found = xdo("search", "--onlyvisible", "--name", "^" + re.escape(title) + "$")
        if found:
            return found[0]
        if proc is not None and proc.poll() is not None:
            return None
        time.sleep(0.2)
    return None


def window_geometry(win):
    """(x, y, width, height) of a window on the screen."""
    g = dict(item.split("=", 1) for item in xdo("getwindowgeometry", "--shell", win))
    return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def summary():
    """Prints the outcome; the exit status."""
    if FAILURES:
        print(f"{len(FAILURES)} checks failed")
        return 1
    print("all checks passed")
    return 0
