#!/usr/bin/env python3
"""Runs the built benchmarks on the inputs of make_inputs.py and prints each figure as a
ratio against its baseline, measured in the same run, with the goal beside it.

  python3 bench/figures.py BUILD_DIR SCRATCH_DIR      (bench/run calls it)

Whole processes run alternately with their baseline, so that the load of the machine falls
on both alike; each figure is the median of the runs.
"""
import json
import os
import re
import shutil
import statistics
import subprocess
import sys

BUILD, SCRATCH = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
BENCH = os.path.join(BUILD, "bench")
TAVRIN = os.path.join(BUILD, "tavrin")
HELP_TEXT = "[TAB]:SIG"  # on the title list's key-help line: the title list is up
ESC = "\x1b"
RUNS = int(os.environ.get("TAVRIN_BENCH_RUNS", "15"))
results = []


def figure(name, value, baseline, goal, unit="ms", note=""):
    ratio = value / baseline if baseline else float("inf")
    met = "met" if goal is None or ratio <= goal else "NOT met"
    goal_text = "-" if goal is None else "<= %.2f" % goal
    results.append((name, ratio, value, baseline, unit, goal_text, met, note))
    print("%-58s %6.2f  (%.3f %s against %.3f %s; goal %s: %s) %s"
          % (name, ratio, value, unit, baseline, unit, goal_text, met, note), flush=True)


def process(*args):
    out = subprocess.run([os.path.join(BENCH, "process_bench")] + list(args),
                         capture_output=True, text=True, check=True).stdout
    return {k: float(v) for k, v in (line.split() for line in out.splitlines())}


def alternate(first, second, runs=RUNS):
    """Runs two process measurements in turn; the medians of each figure."""
    a, b = [], []
    for _ in range(runs):
        a.append(process(*first))
        b.append(process(*second))
    med = lambda rs, key: statistics.median(r[key] for r in rs)
    return ({k: med(a, k) for k in a[0]}, {k: med(b, k) for k in b[0]})


def tavrin_until_title_list(log, directory):
    return ["until-text", "1", directory, HELP_TEXT, ESC, "--", TAVRIN, log]


def ingestion():
    out = os.path.join(SCRATCH, "ingest.json")
    env = dict(os.environ, TAVRIN_BENCH_INPUTS=SCRATCH)
    subprocess.run([os.path.join(BENCH, "ingest_bench"), "--benchmark_repetitions=%d" % 7,
                    "--benchmark_out=" + out, "--benchmark_out_format=json",
                    "--benchmark_report_aggregates_only=true"],
                   env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(out) as f:
        data = json.load(f)
    medians = {b["run_name"].replace("/real_time", ""): b["real_time"]
               for b in data["benchmarks"] if b.get("aggregate_name") == "median"}
    log_base = medians["BM_LogReadBaseline"]
    parse = medians["BM_LogParse"]
    figure("1. parse of the 200 MiB log / read+memchr", parse, log_base, 1.5)
    lookup = {}
    for n in (1, 2):
        lookup[n] = medians["BM_HandleLookup/%d" % n]
        figure("2. handles from a %d-million-line ID file / reading it" % n, lookup[n],
               medians["BM_IdReadBaseline/%d" % n], 2.0)
    figure("2. handles: two million lines / one million", lookup[2], lookup[1], None,
           note="(2.0 when the cost grows with the lines alone)")


def processes():
    grep = shutil.which("grep")
    alone = os.path.join(SCRATCH, "alone")
    tav, grp = alternate(tavrin_until_title_list("BIG.LOG", alone),
                         ["until-exit", "1", alone, "--", grep, "-c", "^-NUM-", "BIG.LOG"])
    figure("3. tavrin to the title list on 200 MiB / grep -c '^-NUM-'", tav["median_ms"],
           grp["median_ms"], 1.5)
    ids, grp2 = alternate(tavrin_until_title_list("BIG.LOG", SCRATCH),
                          ["until-exit", "1", alone, "--", grep, "-c", "^-NUM-", "BIG.LOG"])
    figure("   the same with its million-line ID file beside it", ids["median_ms"],
           grp2["median_ms"], None)
    tiny, one = alternate(tavrin_until_title_list("TINY.LOG", alone),
                          ["until-exit", "1", alone, "--", os.path.join(BENCH, "one_line")])
    figure("4. peak resident memory, 200 MiB log / 1 KiB log", tav["peak_kib"], tiny["peak_kib"],
           1.1, unit="KiB")
    figure("6. tavrin to the first frame on 1 KiB / a C++ one-line program", tiny["median_ms"],
           one["median_ms"], 1.25)


def terminal_bytes():
    out = subprocess.run([os.path.join(BENCH, "terminal_bytes"), SCRATCH], capture_output=True,
                         text=True, check=True).stdout
    for line in out.splitlines():
        step, ours, theirs = line.split("\t")
        goal = 0.5 if step.startswith("viewer one line") else 1.0
        figure("5. terminal bytes, %s / ncurses" % step, float(ours), float(theirs), goal,
               unit="bytes")


def instructions(*args, program="key_work"):
    log = os.path.join(SCRATCH, "callgrind.out")
    err = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + log,
                          os.path.join(BENCH, program)] + list(args),
                         capture_output=True, text=True, check=True).stderr
    os.remove(log)
    return int(re.search(r"Collected : (\d+)", err).group(1))


def key_work():
    if shutil.which("valgrind") is None:
        print("7. valgrind is not installed: no instruction counts")
        return
    one, two = (instructions(os.path.join(SCRATCH, name), program="lookup_work")
                for name in ("BIG.ID", "BIG2.ID"))
    figure("2. handle lookup instructions, two million lines / one million", two, one, None,
           unit="instructions", note="(2.0 when the cost grows with the lines alone)")
    for what, mode, few, many in (("DOWN in the title list, bar within the page", "list", 2, 12),
                                  ("DOWN in the title list, list scrolled", "list", 30, 40),
                                  ("line scrolled in the viewer", "viewer", 2, 10)):
        per_key = (instructions(SCRATCH, mode, str(many)) - instructions(SCRATCH, mode, str(few))) \
            / (many - few)
        print("7. instructions per %-45s %10.0f" % (what, per_key), flush=True)


ingestion()
processes()
terminal_bytes()
key_work()
