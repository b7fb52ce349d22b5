"""What the end-to-end tests of the Windows programs share: the check list, Windows paths
for wine, xdotool, a free loopback port and the closing summary."""
import os
import socket
import subprocess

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
