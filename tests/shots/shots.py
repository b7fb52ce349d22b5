#!/usr/bin/env python3
"""Screenshot test of what the window system shows, under wine64 inside the harness of
scripts/wine-env.sh (WINEPREFIX, DISPLAY and WINE64 set). For each scene test_shots.exe
shows one thing; this script waits for its window by title, lets it paint, saves the whole
screen as <work>/<scene>.png, checks the window's area is not blank, closes the window from
outside as a user would and checks the program's verdict (exit status 0), and that the engine
logged no internal error. A name that is no scene must be refused first."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time
from collections import namedtuple

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from e2e_common import check, summary, wait_window, window_geometry, xdo  # noqa: E402

# Seconds: for the window to appear, for it to paint, for the program to end once closed.
APPEAR = 30
PAINT = 1.0
END = 20
# Below the caption (which Wine draws itself, in a handful of colours) a painted window shows
# a face, smoothed text and an icon or a frame: far more colours than this. A blank or
# unpainted one shows one or two, an empty face with its frame a few more.
CAPTION = 24
MIN_COLOURS = 16
# A window of plain controls in the system's look, with fonts drawn unsmoothed, shows fewer: its
# face, the controls' faces and frames and the texts in their colours.
MIN_COLOURS_PLAIN = 6


def press(key):
    """Closes a window with a key, given to it the way the keyboard would."""
    def close(win):
        xdo("windowfocus", "--sync", win)
        xdo("key", "--window", win, key)
        xdo("key", key)
    close.how = "key " + key
    return close


Scene = namedtuple("Scene", "name title close inner", defaults=(None,))
# A scene that closes itself (close None) runs in stages: it prints "shot NAME" when a stage
# is on screen and waits for a line on its standard input; its exit status is its verdict.
# A window titled `inner` that a stage shows over the scene's window is photographed on its own
# too: read back from the screen, a window wholly inside another of the same program is black
# under this Wine, though it holds what it painted.
SCENES = [
    Scene("panic", "PANIC", press("Return")),
    Scene("windows", "Windows and dialogs", None),
    Scene("controls", "Controls", None),
    Scene("progress", "Loading Dialog", None),
    Scene("menus", "Menus", None),
    Scene("edits", "Edits", None),
    Scene("mapping", "Mapping layer", None, "Mapping popup"),
    Scene("imports", "Dialog D", None),
    Scene("print", "Printing shots.txt", None),
    Scene("scrolls", "Scroll bars", None),
    Scene("images", "Images", None),
    Scene("spinboxes", "Spin boxes", None),
    Scene("notebooks", "Notebooks", None),
    Scene("trees", "Tree views", None),
    Scene("poptexts", "Pop-up texts", None),
    Scene("tables", "Tables", None),
    Scene("msgbox", "Save changes", None),
    Scene("canvas", "Canvases and controls", None),
    # A session recorded, then replayed into a new engine: "playback" reads what "record" left.
    Scene("record", "Recorded session", None),
    Scene("playback", "Recorded session", None),
]


def colours_in(png, area):
    """Number of distinct colours of the screenshot inside area (x, y, width, height)."""
    pnm = subprocess.run(["pngtopnm", png], capture_output=True, check=True).stdout
    # A screen of greys alone is saved as a grey image (P5, one byte a pixel).
    m = re.match(rb"P([56])\s+(\d+)\s+(\d+)\s+255\s", pnm)
    if not m:
        return 0
    n = 3 if m.group(1) == b"6" else 1
    w, h = int(m.group(2)), int(m.group(3))
    pixels = pnm[m.end():]
    x0, y0, ww, wh = area
    left, right = max(x0, 0), min(x0 + ww, w)
    seen = set()
    for y in range(max(y0, 0), min(y0 + wh, h)):
        row = pixels[(y * w + left) * n:(y * w + right) * n]
        seen.update(row[i:i + n] for i in range(0, len(row), n))
    return len(seen)


def finish(proc, timeout):
    """The program's exit status, or None when it had to be killed."""
    try:
        return proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return None


def status_text(rc, out_path):
    """How the program ended, with what it printed."""
    text = output_of(out_path)
    return ("killed: still running" if rc is None else f"status {rc}") + (
        f": {text}" if text else "")


def output_of(path):
    with open(path, errors="replace") as f:
        return f.read().strip()


def run_scene(opts, scene):
    out_path = os.path.join(opts.work, scene.name + ".out")
    staged = scene.close is None
    with open(out_path, "w") as out:
        proc = subprocess.Popen([os.environ["WINE64"], opts.exe, scene.name],
                                stdout=subprocess.PIPE if staged else out, stderr=out,
                                stdin=subprocess.PIPE if staged else subprocess.DEVNULL,
                                cwd=opts.work, text=staged)
    try:
        if staged:
            run_stages(opts, scene, proc, out_path)
        else:
            check_scene(opts, scene, proc, out_path)
    finally:  # no program outlives its scene, whatever went wrong here
        finish(proc, 0)


def photograph(opts, name, title, proc):
    """Saves the screen as <work>/<name>.png and checks the titled window is painted."""
    win = wait_window(title, APPEAR, proc)
    png = os.path.join(opts.work, name + ".png")
    time.sleep(PAINT)
    subprocess.run(["bash", opts.screenshot, png], check=True)
    if win is None:
        check(False, f"{name}: window \"{title}\" is on screen")
        return
    x, y, w, h = window_geometry(win)
    colours = colours_in(png, (x, y + CAPTION, w, h - CAPTION))
    check(colours >= MIN_COLOURS_PLAIN, f"{name}: window painted ({colours} colours below the caption "
          f"of the {w}x{h} window at {x},{y}; {png})")


def photograph_window(opts, name, title):
    """Saves the window titled `title`, when one shows, as <work>/<name>.png and checks it is
    painted."""
    win = wait_window(title, 1)
    if win is None:
        return
    png = os.path.join(opts.work, name + ".png")
    subprocess.run(["bash", opts.screenshot, png, str(win)], check=True)
    _, _, w, h = window_geometry(win)
    colours = colours_in(png, (0, CAPTION, w, h - CAPTION))
    check(colours >= MIN_COLOURS_PLAIN, f"{name}: window painted ({colours} colours below the "
          f"caption of the {w}x{h} window; {png})")


def run_stages(opts, scene, proc, out_path):
    """Answers each "shot NAME" of a staged scene with a picture, then takes its verdict."""
    shots = 0
    for line in proc.stdout:
        words = line.split()
        if len(words) == 2 and words[0] == "shot":
            shots += 1
            photograph(opts, f"{scene.name}-{words[1]}", scene.title, proc)
            if scene.inner:
                photograph_window(opts, f"{scene.name}-{words[1]}-window", scene.inner)
            proc.stdin.write("\n")
            proc.stdin.flush()
    rc = finish(proc, END)
    check(shots > 0, f"{scene.name}: {shots} stages photographed")
    check(rc == 0, f"{scene.name}: the scene's checks hold ({status_text(rc, out_path)})")


def check_scene(opts, scene, proc, out_path):
    win = wait_window(scene.title, APPEAR, proc)
    if win is None:
        rc = finish(proc, 0)
        check(False, f"{scene.name}: window \"{scene.title}\" appears "
              f"(program {status_text(rc, out_path)})")
        return
    check(True, f"{scene.name}: window \"{scene.title}\" appears")
    time.sleep(PAINT)
    png = os.path.join(opts.work, scene.name + ".png")
    subprocess.run(["bash", opts.screenshot, png], check=True)
    x, y, w, h = window_geometry(win)
    colours = colours_in(png, (x, y + CAPTION, w, h - CAPTION))
    check(colours >= MIN_COLOURS,
          f"{scene.name}: window painted ({colours} colours below the caption of the {w}x{h} "
          f"window at {x},{y}; {png})")
    scene.close(win)
    rc = finish(proc, END)
    check(rc == 0, f"{scene.name}: closed with {scene.close.how}, the program ends "
          f"({status_text(rc, out_path)})")


def internal_errors(opts, scene, before):
    """Checks the engine logs the scene wrote (the work folder's log files not in `before`)
    hold no internal-error line: the engine writes those as "[E: ...]", the errors of the
    user's dialogs and calls as warnings ("[W: ...]") and on the error stack."""
    found = []
    for name in sorted(set(os.listdir(opts.work)) - before):
        if name.lower().endswith(".log"):
            with open(os.path.join(opts.work, name), errors="replace") as f:
                found += [f"{name}: {line.rstrip()}" for line in f if line.startswith("[E: ")]
    check(not found, f"{scene.name}: no internal error logged ({len(found)} lines" +
          (f", first {found[0]})" if found else ")"))


def unknown_scene(opts):
    """A name that is no scene: a message naming it and status 2, no window."""
    r = subprocess.run([os.environ["WINE64"], opts.exe, "no-such-scene"], capture_output=True,
                       text=True, stdin=subprocess.DEVNULL, cwd=opts.work, timeout=60)
    check(r.returncode == 2 and "no-such-scene" in r.stderr,
          f"unknown scene: status {r.returncode}, message {r.stderr.strip()!r}")


def main():
    names = [s.name for s in SCENES]
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("scenes", nargs="*", metavar="SCENE",
                    help="scenes to run (default all): " + ", ".join(names))
    ap.add_argument("--exe", required=True, help="test_shots.exe")
    ap.add_argument("--work", required=True, help="folder for the screenshots and output")
    ap.add_argument("--screenshot", required=True, help="scripts/screenshot.sh")
    opts = ap.parse_args()
    unknown = [n for n in opts.scenes if n not in names]
    if unknown:
        ap.error("no scene named " + ", ".join(unknown) + "; the scenes are " + ", ".join(names))
    for name in ("exe", "work", "screenshot"):  # the program runs in the work folder
        setattr(opts, name, os.path.abspath(getattr(opts, name)))
    for var in ("WINE64", "DISPLAY"):
        if not os.environ.get(var):
            sys.exit(f"shots.py: {var} is not set (start the harness: pk_wine_start)")
    shutil.rmtree(opts.work, ignore_errors=True)
    os.makedirs(opts.work)
    unknown_scene(opts)
    for scene in SCENES:
        if not opts.scenes or scene.name in opts.scenes:
            before = set(os.listdir(opts.work))
            run_scene(opts, scene)
            internal_errors(opts, scene, before)
    return summary()


if __name__ == "__main__":
    sys.exit(main())
