#!/usr/bin/env python3
"""Times our engine against md4c, cmark and cmark-gfm on generated corpora.

  run_bench.py --build DIR [--sizes 1M,10M] [--rounds 5]
  run_bench.py --build DIR [--sizes 1M,10M] --instructions

Every round runs each program once, in turn, so slow drifts of the machine hit all of them
alike; the best time over the rounds counts. Whole-process runs write to /dev/null and report
their peak resident size. Fails only when a program fails, never on a time.

--instructions counts instructions under valgrind's callgrind instead of timing (a shared
machine's wall time swings; an instruction count does not): plain CommonMark, our engine and
md4c in process, each counted for the whole process and for the render call alone; then the
reader's readPath against md4c's GitHub dialect with permissive autolinks, each counted for the
whole process and for what the document adds to it (less a run on an empty file: readPath's
word count runs on a thread of its own, which a count of one call would leave out).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def run_process(argv):
    """Wall time of one whole-process run."""
    t0 = time.perf_counter()
    proc = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=False)
    elapsed = time.perf_counter() - t0
    if proc.returncode != 0:
        raise SystemExit("%s failed with status %d: %s" % (
            " ".join(argv), proc.returncode, proc.stderr.decode("utf-8", "replace")))
    return elapsed, 0


def peak_memory(argv):
    """Peak resident bytes of a whole-process run, through GNU time. A child forked from this
    interpreter would report the interpreter's own size as its peak, so time does the fork."""
    proc = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, check=False)
    if proc.returncode != 0:
        raise SystemExit("%s failed with status %d" % (" ".join(argv), proc.returncode))
    return int(proc.stderr.decode().strip().splitlines()[-1]) * 1024


def run_inprocess(argv):
    """A driver that times itself and prints the seconds first."""
    out = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if out.returncode != 0:
        raise SystemExit("%s failed with status %d: %s" % (
            " ".join(argv), out.returncode, out.stderr.decode("utf-8", "replace")))
    fields = out.stdout.split()
    rss = int(fields[1]) if len(fields) > 1 else 0
    return float(fields[0]), rss


def programs(build, corpus):
    engine = os.path.join(build, "bench", "bench_engine")
    md4c = os.path.join(build, "bench", "md4c_driver")
    render = os.path.join(build, "tools", "quillory-render")
    progs = [
        # name, kind, argv
        ("ours in process", run_inprocess, [engine, corpus]),
        ("ours whole process", run_process, [render, "--commonmark", "--html", corpus]),
        ("md4c in process", run_inprocess, [md4c, "--repeat", "1", corpus]),
        ("md4c whole process", run_process, [md4c, corpus]),
        ("cmark whole process", run_process, ["cmark", corpus]),
        ("cmark-gfm whole process", run_process, ["cmark-gfm", corpus]),
        ("readPath in process", run_inprocess, [engine, "--readpath", corpus]),
        # What the reader program does for the page's call: the web message through the bridge
        # and the dispatcher, up to the answer script handed to the browser.
        ("reader readPath in process", run_inprocess, [engine, "--reader", corpus]),
        ("readPath whole process", run_process, [render, "--json", corpus]),
        ("md4c github in process", run_inprocess, [md4c, "--github", "--repeat", "1", corpus]),
        ("md4c github whole process", run_process, [md4c, "--github", corpus]),
    ]
    missing = [p[2][0] for p in progs if not shutil.which(p[2][0])]
    if missing:
        raise SystemExit("missing programs: %s" % " ".join(sorted(set(missing))))
    return progs


# Each in-process driver renders once; the render call is the function named here.
INSTRUCTION_PROGRAMS = [
    ("ours", "bench_engine", [], "render::markdown_to_html*"),
    ("md4c", "md4c_driver", ["--repeat", "1"], "md_html"),
]


# The reader's whole document load, and md4c with tables, strikethrough, task lists, permissive
# autolinks, math and wiki links.
READPATH_INSTRUCTION_PROGRAMS = [
    ("readPath", "bench_engine", ["--readpath"]),
    ("md4c github", "md4c_driver", ["--github", "--repeat", "1"]),
]


def count_instructions(argv, function=None):
    """Instructions callgrind counts for a run: all of it, or only inside function."""
    cmd = ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"]
    if function:
        cmd.append("--toggle-collect=" + function)
    proc = subprocess.run(cmd + argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          check=False)
    err = proc.stderr.decode("utf-8", "replace")
    m = re.search(r"Collected : (\d+)", err)
    if proc.returncode != 0 or not m:
        raise SystemExit("%s failed under valgrind (status %d): %s" % (
            " ".join(argv), proc.returncode, err[-2000:]))
    return int(m.group(1))


def report_instructions(build, size_text, corpus):
    if not shutil.which("valgrind"):
        raise SystemExit("--instructions needs valgrind")
    counts = {}
    for name, exe, extra, function in INSTRUCTION_PROGRAMS:
        argv = [os.path.join(build, "bench", exe)] + extra + [corpus]
        if not shutil.which(argv[0]):
            raise SystemExit("missing program: %s" % argv[0])
        counts[name] = (count_instructions(argv), count_instructions(argv, function))
    print("== %s corpus: %d bytes, instructions (callgrind), plain CommonMark" % (
        size_text, os.path.getsize(corpus)))
    print("%-10s %16s %16s" % ("program", "whole process", "render call"))
    for name, (whole, call) in counts.items():
        print("%-10s %16d %16d" % (name, whole, call))
    (ours_whole, ours_call), (md4c_whole, md4c_call) = counts["ours"], counts["md4c"]
    print("ratio %-42s %6.3f" % ("ours / md4c, whole process", ours_whole / md4c_whole))
    print("ratio %-42s %6.3f" % ("ours / md4c, render call", ours_call / md4c_call))

    empty = os.path.join(os.path.dirname(corpus), "empty.md")
    open(empty, "w").close()
    github = {}
    for name, exe, extra in READPATH_INSTRUCTION_PROGRAMS:
        argv = [os.path.join(build, "bench", exe)] + extra
        whole = count_instructions(argv + [corpus])
        github[name] = (whole, whole - count_instructions(argv + [empty]))
    print("== %s corpus: instructions (callgrind), readPath and md4c's GitHub dialect" % size_text)
    print("%-12s %16s %16s" % ("program", "whole process", "document's own"))
    for name, (whole, own) in github.items():
        print("%-12s %16d %16d" % (name, whole, own))
    (rp_whole, rp_own), (gh_whole, gh_own) = github["readPath"], github["md4c github"]
    print("ratio %-42s %6.3f" % ("readPath / md4c github, whole process", rp_whole / gh_whole))
    print("ratio %-42s %6.3f" % ("readPath / md4c github, document's own", rp_own / gh_own))


def parse_size(text):
    scale = {"K": 1 << 10, "M": 1 << 20}.get(text[-1].upper(), 1)
    return int(text[:-1] if scale > 1 else text) * scale


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--sizes", default="1M,10M")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--instructions", action="store_true",
                    help="count instructions under valgrind instead of timing")
    args = ap.parse_args()
    tmp = tempfile.mkdtemp(prefix="quillory-bench-")
    try:
        for size_text in args.sizes.split(","):
            corpus = os.path.join(tmp, "corpus-%s.md" % size_text)
            subprocess.run([sys.executable, os.path.join(HERE, "make_corpus.py"), size_text, corpus],
                           check=True)
            if args.instructions:
                report_instructions(args.build, size_text, corpus)
                continue
            size = os.path.getsize(corpus)
            progs = programs(args.build, corpus)
            best = {}
            peak = {}
            for _ in range(args.rounds):
                for name, kind, argv in progs:
                    t, rss = kind(argv)
                    best[name] = min(best.get(name, 1e30), t)
                    peak[name] = max(peak.get(name, 0), rss)
            for name, kind, argv in progs:
                if kind is run_process:
                    peak[name] = peak_memory(argv)
            print("== %s corpus: %d bytes, best of %d round(s)" % (size_text, size, args.rounds))
            print("%-28s %10s %10s %12s %8s" % ("program", "ms", "MB/s", "peak MB", "peak/in"))
            for name, _kind, _argv in progs:
                t = best[name]
                mem = ("%12.1f %8.2f" % (peak[name] / 1e6, peak[name] / size)) if peak[name] else ""
                print("%-28s %10.2f %10.1f %s" % (name, t * 1e3, size / t / 1e6, mem))
            ratios = [
                ("ours / md4c, in process", "ours in process", "md4c in process"),
                ("ours / md4c, whole process", "ours whole process", "md4c whole process"),
                ("ours / cmark, whole process", "ours whole process", "cmark whole process"),
                ("ours / cmark-gfm, whole process", "ours whole process", "cmark-gfm whole process"),
                ("readPath / md4c github, in process", "readPath in process", "md4c github in process"),
                ("readPath / md4c github, whole process", "readPath whole process",
                 "md4c github whole process"),
                ("reader readPath / md4c github, in process", "reader readPath in process",
                 "md4c github in process"),
            ]
            for label, a, b in ratios:
                print("ratio %-42s %6.2f" % (label, best[a] / best[b]))
            for name in ("ours whole process", "readPath whole process"):
                print("peak memory of '%s': %.2f x input" % (name, peak[name] / size))
            # The goals are set for the 10 MB corpus (cmark: every size); below it the fixed
            # size of a process outweighs the document.
            goals = [("whole process no slower than cmark",
                      best["ours whole process"] <= best["cmark whole process"])]
            if size >= 10 << 20:
                goals += [
                    ("whole process no slower than md4c",
                     best["ours whole process"] <= best["md4c whole process"]),
                    ("readPath at most 1.3 x md4c github, in process",
                     best["readPath in process"] <= 1.3 * best["md4c github in process"]),
                    ("reader readPath at most 1.3 x md4c github, in process",
                     best["reader readPath in process"] <= 1.3 * best["md4c github in process"]),
                    ("peak memory at most 4 x input, whole process",
                     peak["ours whole process"] <= 4 * size),
                ]
            for label, met in goals:
                print("goal %-56s %s" % (label, "met" if met else "NOT MET"))
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
