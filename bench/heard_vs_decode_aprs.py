#!/usr/bin/env python3
"""The heard-line dispatch against a real peer: heard_bench (the corpus lines through the
dispatch on a running node, lines per CPU second) and Debian's decode_aprs (direwolf) on the
same lines repeated to about 100,000 in one file, output to /dev/null, lines per user+system
second of its process. Prints both rates and their ratio; never fails on a missed goal."""

import argparse
import json
import os
import resource
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import node_harness as h  # noqa: E402

CORPUS = os.path.join(h.ROOT, "tests", "fixtures", "aprs", "weather_packets.tsv")
GOAL_RATE = 1_000_000  # lines a second
GOAL_RATIO = 20        # times decode_aprs


def corpus_lines():
    """The packets of the corpus: the first column of every row after the heading."""
    rows = [row for row in open(CORPUS, encoding="latin-1").read().split("\n")
            if row and not row.startswith("#")]
    return [row.split("\t", 1)[0] for row in rows[1:]]


def dispatch_rate(bin_dir, min_time):
    """Lines per CPU second of the dispatch, from heard_bench's JSON report."""
    binary = os.path.join(bin_dir, "heard_bench")
    if not os.path.exists(binary):
        raise RuntimeError(f"no {binary} (configure with -DZEPHYX_BENCH=ON)")
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        run = subprocess.run([binary, f"--benchmark_min_time={min_time}",
                              f"--benchmark_out={out.name}", "--benchmark_out_format=json"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if run.returncode != 0:
            raise RuntimeError(f"heard_bench failed: {run.stderr.strip()}")
        report = json.load(open(out.name))
    return report["benchmarks"][0]["items_per_second"]


def decode_aprs_rate(lines, total):
    """Lines per user+system second of decode_aprs reading `total` lines from one file."""
    repeats = max(1, round(total / len(lines)))
    with tempfile.NamedTemporaryFile("w", suffix=".txt", encoding="latin-1") as packets:
        packets.write("".join(line + "\n" for line in lines) * repeats)
        packets.flush()
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        with open(packets.name, "rb") as source, open(os.devnull, "wb") as sink:
            subprocess.run(["decode_aprs"], stdin=source, stdout=sink, stderr=sink, check=False)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return repeats * len(lines), cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    h.add_common_options(parser)
    parser.add_argument("--lines", type=int, default=100_000, help="lines for decode_aprs")
    parser.add_argument("--min-time", default="2", help="seconds for heard_bench")
    args = parser.parse_args()
    summary = h.Summary(args.summary)
    lines = corpus_lines()
    print(f"Heard lines against decode_aprs ({len(lines)} corpus lines; {h.load_text()})",
          flush=True)
    rate = dispatch_rate(args.bin, args.min_time)
    count, cpu = decode_aprs_rate(lines, args.lines)
    peer = count / cpu if cpu > 0 else float("inf")
    print(f"  dispatch_heard_line  {rate:,.0f} lines per CPU second")
    print(f"  decode_aprs          {peer:,.0f} lines per CPU second "
          f"({count:,} lines in {cpu:.2f} s user+system)")
    summary.add("heard lines per CPU second", f"{rate / 1e6:.2f} M", "1 M",
                rate >= GOAL_RATE)
    summary.add("heard lines against decode_aprs", f"{rate / peer:.1f} times", "20 times",
                rate / peer >= GOAL_RATIO)


if __name__ == "__main__":
    h.run_main(main)
