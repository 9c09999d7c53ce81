#!/usr/bin/env python3
"""Runs tween_bench repeatedly, its benchmarks interleaved in random order, and prints the median
time per tween step of each and its ratio to the floor of the same property and size, with the
most heap allocations any run made while stepping (which must be 0).

    bench/tween/ratios.py [BENCH] [--repetitions=N] [--min-time=SECONDS] [--filter=REGEX]

BENCH defaults to build/release/bench/tween_bench. Figures mean something only from a Release
build, and on a shared machine only as medians of several repetitions.
"""
import argparse
import json
import re
import statistics
import subprocess
import sys
from collections import defaultdict
from pathlib import Path


def main():
    root = Path(__file__).resolve().parents[2]
    parser = argparse.ArgumentParser()
    parser.add_argument("bench", nargs="?", default=str(root / "build/release/bench/tween_bench"))
    parser.add_argument("--repetitions", type=int, default=7)
    parser.add_argument("--min-time", default="0.2")
    parser.add_argument("--filter", default=".")
    args = parser.parse_args()

    run = subprocess.run(
        [args.bench, f"--benchmark_filter={args.filter}",
         f"--benchmark_repetitions={args.repetitions}",
         "--benchmark_enable_random_interleaving=true",
         f"--benchmark_min_time={args.min_time}", "--benchmark_format=json"],
        capture_output=True, text=True, check=True)
    report = json.loads(run.stdout)

    steps = defaultdict(list)
    allocs = defaultdict(float)
    for entry in report["benchmarks"]:
        if entry.get("run_type") != "iteration":
            continue
        if entry.get("error_occurred"):
            sys.exit(f"{entry['run_name']}: {entry.get('error_message')}")
        name = entry["run_name"]
        steps[name].append(entry["per_step"] * 1e9)
        allocs[name] = max(allocs[name], entry["allocs"])

    # BM_FloorMove/1000 is the floor of BM_MoveChained/1000 and BM_MoveDirect/1000.
    rows = []
    for name in sorted(steps, key=lambda n: (n.split("/")[0], int(n.split("/")[1]))):
        match = re.match(r"BM_(Move|Fade|Rotation)(Chained|Direct)/(\d+)$", name)
        if not match:
            continue
        prop, way, size = match.groups()
        floor = f"BM_Floor{prop}/{size}"
        engine = statistics.median(steps[name])
        base = statistics.median(steps[floor]) if floor in steps else float("nan")
        rows.append((prop, way, int(size), engine, base, engine / base,
                     max(allocs[name], allocs.get(floor, 0.0))))

    load = Path("/proc/loadavg").read_text().split()[:3]
    print(f"median of {args.repetitions} interleaved runs; load average {' '.join(load)}")
    print(f"{'property':<9} {'stepped':<8} {'tweens':>7} {'ns/step':>8} {'floor':>7} "
          f"{'ratio':>6} {'allocs':>6}")
    for prop, way, size, engine, base, ratio, alloc in rows:
        print(f"{prop.lower():<9} {way.lower():<8} {size:>7} {engine:>8.2f} {base:>7.2f} "
              f"{ratio:>5.2f}x {int(alloc):>6}")


if __name__ == "__main__":
    main()
