#!/usr/bin/env python3
"""The logs' costs:
  1. zephyx-log turning a year's data log (a header a day, a change record every five minutes)
     into CSV (goal: under 1 s);
  2. the node's CPU with its disk full and a station record a second (goal: at most 0.1 %), over
     a 23:55 whose every log step fails: a small tmpfs as the working folder (needs root; skipped
     otherwise), the node's clock set to just before 23:55 with libfaketime, at normal speed.
The resident memory over a whole year comes from tests/e2e/soak_year.py."""

import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import node_harness as h  # noqa: E402

FAKETIME_LIBRARY = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1"
EXPORT_GOAL_SECONDS = 1.0


def header_block(year, month, day, seconds):
    """A header and its full record, by the data log's documented layout."""
    units = seconds // 2
    date = 512 * (year - 1970) + 32 * (month - 1) + day
    return bytes([0xF0, units & 0xFF, units >> 8, date & 0xFF, date >> 8, 0x05,
                  0x00, 0x00, 0x12, 0x00, 4, 43, 0x5D, 0])


def year_of_log():
    """365 days of 288 updates each; the change records run through every mask in turn."""
    out = bytearray()
    days_in_month = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
    update = 0
    for month, days in enumerate(days_in_month, start=1):
        for day in range(1, days + 1):
            out += header_block(2026, month, day, 4)
            for _ in range(287):
                update += 1
                mask = (update % 16) * 8
                out.append(mask)
                if mask & 64:
                    out.append(update % 16)
                if mask & 32:
                    out.append(update % 150)
                if mask & 16:
                    out += bytes([56 + update % 90, 0])
                if mask & 8:
                    out += bytes([update & 0xFF, (update >> 8) & 0xFF])
    return bytes(out)


def export_year(bin_dir, summary):
    with tempfile.TemporaryDirectory(prefix="zephyx-bench-logs.") as folder:
        path = os.path.join(folder, "YEAR.LOG")
        data = year_of_log()
        with open(path, "wb") as f:
            f.write(data)
        best, rows = None, 0
        for _ in range(5):
            began = time.monotonic()
            run = subprocess.run([os.path.join(bin_dir, "zephyx-log"), "datalog", path],
                                 capture_output=True, text=True)
            took = time.monotonic() - began
            if run.returncode != 0:
                raise RuntimeError("zephyx-log failed: " + run.stderr.strip())
            rows = run.stdout.count("\n") - 1
            best = took if best is None else min(best, took)
    print(f"  zephyx-log datalog on a year ({len(data)} bytes, {rows} rows): best of 5 "
          f"{best * 1000:.0f} ms, {100 * best / EXPORT_GOAL_SECONDS:.0f} % of the goal")
    summary.add("zephyx-log on a year's data log", f"{best * 1000:.0f} ms",
                f"< {EXPORT_GOAL_SECONDS * 1000:.0f} ms", best < EXPORT_GOAL_SECONDS)


def full_disk_cpu(bin_dir, seconds, keep, summary):
    if os.geteuid() != 0:
        print("  full disk: skipped, mounting a tmpfs needs root")
        return
    disk = tempfile.mkdtemp(prefix="zephyx-bench-disk.")
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", disk]).returncode:
        print("  full disk: skipped, the tmpfs mount was refused")
        os.rmdir(disk)
        return
    try:
        # WX.ERR has room on its last page; the data log's last page is full.
        with open(os.path.join(disk, "WX.ERR"), "wb") as f:
            f.write(b"x\r\n")
        with open(os.path.join(disk, "YTD.DAT"), "wb") as f:
            f.write(b" 0 \r\n 0 \r\n")
        with open(os.path.join(disk, "WX.LOG"), "wb") as f:
            f.write(header_block(2026, 6, 30, 0) + bytes(4096 - 14))
        # Started 10 s before 23:55 plus the time start-up takes; the clock then runs as usual.
        environment = {"LD_PRELOAD": FAKETIME_LIBRARY, "FAKETIME": "@2026-06-30 23:54:45",
                       "FAKETIME_DONT_FAKE_MONOTONIC": "1"}
        with h.NodeRun(bin_dir, "full-disk", folder=disk, node_env=environment,
                       keep=keep) as run:
            filler = os.open(os.path.join(disk, "filler"), os.O_WRONLY | os.O_CREAT, 0o644)
            try:
                while os.write(filler, bytes(4096)) > 0:
                    pass
            except OSError:
                pass  # full
            finally:
                os.close(filler)
            labels = run.thread_labels()
            before = run.reading()
            time.sleep(seconds)
            figures = h.cpu_between(before, run.reading(), labels)
            h.print_cpu("disk full, a station record a second, over 23:55", figures)
            with open(os.path.join(disk, "WX.ERR"), "rb") as f:
                records = f.read().decode("latin-1").split("\r\n")[1:-1]
            print(f"    WX.ERR gained {len(records)} records: {records}")
        summary.add("CPU, disk full, a record a second", h.cpu_text(figures), "<= 0.1 %",
                    figures["percent_ticks"] <= 0.1)
    finally:
        subprocess.run(["umount", "-l", disk])
        os.rmdir(disk)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    h.add_common_options(parser)
    parser.add_argument("--seconds", type=float, default=60, help="length of the CPU measurement")
    args = parser.parse_args()
    summary = h.Summary(args.summary)
    print(f"logs ({h.load_text()})", flush=True)
    export_year(args.bin, summary)
    full_disk_cpu(args.bin, args.seconds, args.keep, summary)


if __name__ == "__main__":
    h.run_main(main)
