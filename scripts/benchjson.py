"""Reads Google Benchmark JSON output: the seconds of each iteration run by row name."""
import json
import statistics
import sys

_UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def seconds_by_row(path, name_of=lambda b: b["run_name"]):
    """The real time of every iteration run in seconds, listed by row name; exits with the
    benchmark's message when a row failed."""
    rows = {}
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        if b.get("error_occurred"):
            sys.exit("benchmark %s: %s" % (b["name"], b.get("error_message", "failed")))
        rows.setdefault(name_of(b), []).append(b["real_time"] * _UNIT[b["time_unit"]])
    return rows


def medians(path, name_of=lambda b: b["run_name"], scale=1.0):
    """The median seconds of each row, times `scale`."""
    return {n: statistics.median(t) * scale for n, t in seconds_by_row(path, name_of).items()}
