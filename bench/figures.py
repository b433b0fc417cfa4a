#!/usr/bin/env python3
"""Runs the built benchmarks on the inputs of make_inputs.py and prints each figure as a
ratio against its baseline, measured in the same run, the least of the runs and their median,
with the goal and the machine's load beside it.

  python3 bench/figures.py BUILD_DIR SCRATCH_DIR [FIGURE...]   (bench/run calls it)

FIGURE numbers (1-10) run only those figures. Every figure and its baseline run in
turn, round after round, so that the load of the machine falls on both alike. The load is
the one-minute load average before and after the figure, with the machine's processors.
"""
import os
import re
import shutil
import statistics
import subprocess
import sys

BUILD, SCRATCH = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
ONLY = set(sys.argv[3:])
BENCH = os.path.join(BUILD, "bench")
TAVRIN = os.path.join(BUILD, "tavrin")
HELP_TEXT = "[TAB]:SIG"  # on the title list's key-help line: the title list is up
ESC = "\x1b"
RUNS = int(os.environ.get("TAVRIN_BENCH_RUNS", "15"))
SHAPES = [("BIG.LOG", "the present log"), ("SHORT.LOG", "short host lines"),
          ("ARTICLES.LOG", "long Japanese articles"), ("LONG.LOG", "lines of 4-256 KiB")]
CORES = os.cpu_count()


def load():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


class Load:
    def __enter__(self):
        self.before = load()
        return self

    def __exit__(self, *exc):
        self.after = load()

    def text(self):
        return "load %.1f-%.1f/%d" % (min(self.before, self.after),
                                      max(self.before, self.after), CORES)


def verdict(ratios, goal, at_least, median_only):
    if goal is None:
        return "-", ""
    holds = (lambda r: r >= goal) if at_least else (lambda r: r <= goal)
    goal_text = ("goal >= %.2f" if at_least else "goal <= %.2f") % goal
    low, med = ratios
    if median_only:
        return goal_text + " at the median", "met" if holds(med) else "NOT met"
    if holds(low) and holds(med):
        return goal_text, "met"
    return goal_text, "met at the min" if holds(low) else "NOT met"


def figure(number, name, values, baselines, goal, unit, command, the_load,
           at_least=False, median_only=False):
    """values and baselines: the runs of each; the ratio of the least and of the medians."""
    vmin, vmed = min(values), statistics.median(values)
    bmin, bmed = min(baselines), statistics.median(baselines)
    if at_least:  # a speed: the baseline's time over the figure's
        ratios = (bmin / vmin, bmed / vmed)
    else:
        ratios = (vmin / bmin, vmed / bmed)
    goal_text, met = verdict(ratios, goal, at_least, median_only)
    print("%s. %-52s min %5.2f  median %5.2f  (%s against %s %s; %s: %s; %s)\n     %s"
          % (number, name, ratios[0], ratios[1], spread(vmin, vmed), spread(bmin, bmed), unit,
             goal_text, met, the_load.text() if the_load else "no load", command), flush=True)


def spread(low, med):
    return "%.3g/%.3g" % (low, med) if low != med else "%.4g" % low


def wanted(number):
    return not ONLY or str(number) in ONLY


def ingest(what, name, rounds):
    command = [os.path.join(BENCH, "ingest_bench"), SCRATCH, what, name, str(rounds)]
    with Load() as the_load:
        out = subprocess.run(command, capture_output=True, text=True, check=True).stdout
    lines = {line.split()[0]: [float(v) for v in line.split()[1:]] for line in out.splitlines()}
    return lines["value"], lines["baseline"], the_load, " ".join(command)


def process(*args):
    out = subprocess.run([os.path.join(BENCH, "process_bench")] + list(args),
                         capture_output=True, text=True, check=True).stdout
    return {k: float(v) for k, v in (line.split() for line in out.splitlines())}


def alternate(first, second, runs=RUNS):
    """Runs two whole processes in turn, each first in every other round; every run of each."""
    a, b = [], []
    with Load() as the_load:
        for i in range(runs):
            if i % 2 == 0:
                a.append(process(*first))
                b.append(process(*second))
            else:
                b.append(process(*second))
                a.append(process(*first))
    return a, b, the_load


def tavrin_until_title_list(log, directory):
    return ["until-text", "1", directory, HELP_TEXT, ESC, "--", TAVRIN, log]


def times(runs):
    return [r["median_ms"] for r in runs]


def parse_figures():
    for log, shape in SHAPES:
        value, base, the_load, command = ingest("parse", log, RUNS)
        figure(1, "parse, %s / read()+newline count" % shape, value, base, 0.8, "ms",
               command, the_load, at_least=True)


def first_frame_figures():
    alone = os.path.join(SCRATCH, "alone")
    wc = shutil.which("wc")
    peaks = {}
    for log, shape in SHAPES:
        tav, base, the_load = alternate(tavrin_until_title_list(log, alone),
                                        ["until-exit", "1", alone, "--", wc, "-l", log])
        figure(2, "start to the title list, %s / wc -l" % shape, times(tav), times(base), 1.2,
               "ms", "python3 bench/figures.py %s %s 2" % (BUILD, SCRATCH), the_load)
        peaks[log] = max(r["peak_kib"] for r in tav)
    ids, base, the_load = alternate(tavrin_until_title_list("BIG.LOG", SCRATCH),
                                    ["until-exit", "1", alone, "--", wc, "-l", "BIG.LOG"])
    figure(2, "   the present log with its 1 M-line ID file / wc -l", times(ids), times(base),
           None, "ms", "python3 bench/figures.py %s %s 2" % (BUILD, SCRATCH), the_load)
    return peaks


def year_figures():
    """One process over 365 logs of 1 MiB against one wc -l over the same files; its peak
    memory against that of one evening, and what each record listed adds to it."""
    year = os.path.join(SCRATCH, "year")
    logs = sorted(name for name in os.listdir(year) if name.endswith(".LOG"))
    wc = shutil.which("wc")
    command = "python3 bench/figures.py %s %s 3" % (BUILD, SCRATCH)
    tav, base, the_load = alternate(["until-text", "1", year, HELP_TEXT, ESC, "--", TAVRIN] + logs,
                                    ["until-exit", "1", year, "--", wc, "-l"] + logs)
    figure(3, "a year: %d logs of 1 MiB to the title list / wc -l" % len(logs), times(tav),
           times(base), 1.0, "ms", command, the_load)
    one = [process("until-text", "1", year, HELP_TEXT, ESC, "--", TAVRIN, logs[0])
           for _ in range(3)]
    year_peak, one_peak = max(r["peak_kib"] for r in tav), max(r["peak_kib"] for r in one)
    figure(3, "   peak resident memory, a year / one evening", [year_peak], [one_peak], None,
           "KiB", command, None)
    listed = subprocess.run([TAVRIN, "--export=jsonl"] + logs, cwd=year, capture_output=True,
                            check=True).stdout.count(b"\n")
    one_listed = subprocess.run([TAVRIN, "--export=jsonl", logs[0]], cwd=year,
                                capture_output=True, check=True).stdout.count(b"\n")
    print("3.    %d records listed (%d in one evening): %.0f bytes of memory a record more"
          % (listed, one_listed, (year_peak - one_peak) * 1024 / (listed - one_listed)),
          flush=True)


def search_figures():
    for log, shape in SHAPES:
        value, base, the_load, command = ingest("search", log, RUNS)
        figure(4, "search every article, %s / pread+memmem" % shape, value, base, 2.0, "ms",
               command, the_load)


def start_up_figure():
    alone = os.path.join(SCRATCH, "alone")
    tiny, one, the_load = alternate(tavrin_until_title_list("TINY.LOG", alone),
                                    ["until-exit", "1", alone, "--",
                                     os.path.join(BENCH, "one_line")], runs=max(RUNS, 31))
    figure(5, "start-up: first frame on 1 KiB / iostream hello", times(tiny), times(one), 1.2,
           "ms", "python3 bench/figures.py %s %s 5" % (BUILD, SCRATCH), the_load,
           median_only=True)


def lookup_figures():
    lookups = {}
    for n, name in ((1, "BIG.ID"), (2, "BIG2.ID")):
        value, base, the_load, command = ingest("lookup", name, RUNS)
        lookups[n] = (value, the_load, command)
        figure(6, "handles from a %d M-line ID file / reading it" % n, value, base, 1.2, "ms",
               command, the_load)
    figure(6, "handles: 2 M lines / 1 M lines", lookups[2][0], lookups[1][0], 2.2, "ms",
           lookups[2][2] + "; " + lookups[1][2], lookups[2][1])
    if shutil.which("valgrind") is None:
        print("6. valgrind is not installed: no instruction counts")
        return
    one, two = (instructions(os.path.join(SCRATCH, name), program="lookup_work")
                for name in ("BIG.ID", "BIG2.ID"))
    figure(6, "handle lookup instructions, 2 M lines / 1 M lines", [two], [one], 2.05,
           "instructions", "valgrind --tool=callgrind %s/lookup_work BIG2.ID (and BIG.ID)"
           % BENCH, None)


def terminal_bytes_figures():
    command = [os.path.join(BENCH, "terminal_bytes"), SCRATCH]
    out = subprocess.run(command, capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        step, ours, theirs = line.split("\t")
        figure(7, "terminal bytes, %s / ncurses" % step, [float(ours)], [float(theirs)], 1.0,
               "bytes", " ".join(command), None)
        if step == "farewell":
            figure(7, "terminal bytes, farewell / 100 bytes", [float(ours)], [100.0], 1.0,
                   "bytes", " ".join(command), None)


def memory_figures(peaks):
    small = os.path.join(SCRATCH, "small")
    for log, shape in SHAPES:
        if log not in peaks:
            continue
        runs = [process(*tavrin_until_title_list(log, small)) for _ in range(3)]
        figure(8, "peak resident memory, %s: 200 MiB / 2 MiB" % shape, [peaks[log]],
               [max(r["peak_kib"] for r in runs)], 1.05, "KiB",
               "python3 bench/figures.py %s %s 8" % (BUILD, SCRATCH), None)


def instructions(*args, program="key_work"):
    log = os.path.join(SCRATCH, "callgrind.out")
    err = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + log,
                          os.path.join(BENCH, program)] + list(args),
                         capture_output=True, text=True, check=True).stderr
    os.remove(log)
    return int(re.search(r"Collected : (\d+)", err).group(1))


def key_work():
    if shutil.which("valgrind") is None:
        print("9. valgrind is not installed: no instruction counts")
        return
    for what, mode, few, many in (("DOWN in the title list, bar within the page", "list", 2, 12),
                                  ("DOWN in the title list, list scrolled", "list", 30, 40),
                                  ("line scrolled in the viewer", "viewer", 2, 10)):
        per_key = (instructions(SCRATCH, mode, str(many)) - instructions(SCRATCH, mode, str(few))) \
            / (many - few)
        print("9. instructions per %-45s %10.0f" % (what, per_key), flush=True)


def fold_figure():
    command = [os.path.join(BENCH, "fold_bench"), os.path.join(SCRATCH, "BIG.LOG"), "4",
               str(RUNS)]
    with Load() as the_load:
        out = subprocess.run(command, capture_output=True, text=True, check=True).stdout
    lines = {line.split()[0]: [float(v) for v in line.split()[1:]] for line in out.splitlines()}
    figure(10, "fold %.0f MiB of the present log and find a word / ICU" % lines["mib"][0],
           lines["value"], lines["baseline"], 1.0, "ms", " ".join(command), the_load)


print("%d runs a figure, %d processors, %s" % (RUNS, CORES, os.uname().release), flush=True)
if wanted(1):
    parse_figures()
peaks = first_frame_figures() if wanted(2) or wanted(8) else {}
if wanted(3):
    year_figures()
if wanted(4):
    search_figures()
if wanted(5):
    start_up_figure()
if wanted(6):
    lookup_figures()
if wanted(7):
    terminal_bytes_figures()
if wanted(8):
    memory_figures(peaks)
if wanted(9):
    key_work()
if wanted(10):
    fold_figure()
