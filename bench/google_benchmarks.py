#!/usr/bin/env python3
"""Runs the Google Benchmark binaries (bench/*_bench.cpp: decode, command, render) once and
prints each benchmark's time per iteration and rate."""

import argparse
import glob
import json
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import node_harness as h  # noqa: E402

UNITS_NS = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}


def time_text(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.2f} us"
    return f"{ns:.1f} ns"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    h.add_common_options(parser)
    parser.add_argument("--min-time", default="0.5", help="seconds per benchmark")
    args = parser.parse_args()
    summary = h.Summary(args.summary)
    binaries = sorted(glob.glob(os.path.join(args.bin, "*_bench")))
    if not binaries:
        raise RuntimeError(f"no *_bench binaries in {args.bin} (configure with -DZEPHYX_BENCH=ON)")
    print(f"Google benchmarks ({h.load_text()})", flush=True)
    for binary in binaries:
        with tempfile.NamedTemporaryFile(suffix=".json") as out:
            run = subprocess.run([binary, f"--benchmark_min_time={args.min_time}",
                                  f"--benchmark_out={out.name}", "--benchmark_out_format=json"],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            if run.returncode != 0:
                print(f"  {os.path.basename(binary)} failed: {run.stderr.strip()}")
                continue
            report = json.load(open(out.name))
        for bench in report["benchmarks"]:
            scale = UNITS_NS.get(bench.get("time_unit", "ns"), 1)
            real = bench["real_time"] * scale
            cpu = bench["cpu_time"] * scale
            rate = bench.get("items_per_second")
            rate_text = f", {rate / 1e6:.2f} M items/s" if rate else ""
            print(f"  {bench['name']:<28} {time_text(real):>10} real {time_text(cpu):>10} CPU"
                  f"{rate_text}")
            summary.add(bench["name"], f"{time_text(cpu)} CPU" + rate_text, show=False)


if __name__ == "__main__":
    h.run_main(main)
