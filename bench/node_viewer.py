#!/usr/bin/env python3
"""The file viewer on large files (goal: the first page within 0.3 s, the node's peak resident
memory under 5 MB): ALT+V on a 1 GB file without a line end (sparse, so it costs no disk) and on
a year of data log in its binary layout (a header block and full record each day, a change record
every five minutes). The time runs from the Enter after the file name to the page's header in the
pane (tmux's own share: the same for the prompt after ALT+V); the memory is VmHWM from
/proc/PID/status before and after, and /usr/bin/time -v at the end."""

import argparse
import datetime
import os
import random
import struct
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import node_harness as h  # noqa: E402

GOAL_SECONDS = 0.3
GOAL_KB = 5 * 1024
GIGABYTE = 1 << 30


def year_of_data_log(year=2025):
    """A year of data log: each day a header block (0xF0, time in 2-second units, date, 0x05)
    and a full record, then 288 change records (a mask byte and the fields it selects)."""
    rng = random.Random(year)
    out = bytearray()
    for day in range(365):
        when = datetime.date(year, 1, 1) + datetime.timedelta(days=day)
        date = 512 * (year - 1970) + 32 * (when.month - 1) + when.day
        out += struct.pack("<BHHB", 0xF0, 0, date, 5)
        out += bytes([rng.randrange(256) for _ in range(7)]) + b"\0"
        for _ in range(288):
            mask = rng.choice((0, 8, 16, 24, 32, 64, 96, 120))
            out.append(mask)
            out += bytes(rng.randrange(16) for _ in range(bin(mask & 96).count("1")))
            if mask & 16:
                out += bytes([rng.randrange(40, 160), 0])
            if mask & 8:
                out += bytes([rng.randrange(256), rng.randrange(4)])
    return bytes(out)


def timed_view(run, name):
    """Seconds from the Enter after the name to the page's header; and from ALT+V to the
    prompt, tmux's share of any screen change."""
    started = time.monotonic()
    run.keys("M-v")
    if not run.wait_for_screen("File to view?", 10):
        raise RuntimeError("no prompt after ALT+V:\n" + run.screen())
    prompt = time.monotonic() - started
    run.tmux("send-keys", "-t", "node", "-l", name)
    time.sleep(0.3)
    started = time.monotonic()
    run.keys("Enter")
    deadline = started + 10
    while True:
        first = run.screen().split("\n", 1)[0]
        if first.startswith("Line: 1 ") and name in first:
            break
        if time.monotonic() > deadline:
            raise RuntimeError("no page of %s:\n%s" % (name, run.screen()))
        time.sleep(0.002)
    page = time.monotonic() - started
    run.keys("Escape")
    if not run.wait_for_screen(h.READY_TEXT, 10):
        raise RuntimeError("the main screen did not come back:\n" + run.screen())
    time.sleep(0.3)
    return page, prompt


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    h.add_common_options(parser)
    parser.add_argument("--repeat", type=int, default=5, help="views of each file")
    args = parser.parse_args()
    summary = h.Summary(args.summary)
    print(f"file viewer on large files ({h.load_text()})", flush=True)

    with h.NodeRun(args.bin, "viewer", keep=args.keep) as run:
        with open(run.path("BIG.DAT"), "wb") as f:
            f.truncate(GIGABYTE)
        log = year_of_data_log()
        with open(run.path("YEAR.LOG"), "wb") as f:
            f.write(log)
        pid = run.node_pid
        time.sleep(1)
        before = h.status_kb(pid, "VmHWM")
        print(f"  before: VmHWM {before} kB")
        for name, what in (("BIG.DAT", "1 GB without a line end"),
                           ("YEAR.LOG", f"a year of data log, {len(log)} bytes")):
            pages, prompts = zip(*(timed_view(run, name) for _ in range(args.repeat)))
            print(f"  {name} ({what}): first page after {min(pages) * 1000:.0f}-"
                  f"{max(pages) * 1000:.0f} ms; the prompt after ALT+V "
                  f"{min(prompts) * 1000:.0f}-{max(prompts) * 1000:.0f} ms")
            summary.add(f"viewer first page, {what}", f"{max(pages) * 1000:.0f} ms",
                        f"<= {GOAL_SECONDS * 1000:.0f} ms", max(pages) <= GOAL_SECONDS)
        after = h.status_kb(pid, "VmHWM")
        print(f"  after: VmHWM {after} kB, VmRSS {h.status_kb(pid, 'VmRSS')} kB")
    time_rss = run.time_figure("Maximum resident set size (kbytes)")
    print(f"  /usr/bin/time -v: maximum resident set size {time_rss} kB")
    peak = max(after or 0, int(time_rss or 0))
    summary.add("viewer peak RSS", f"{peak} kB (before the views {before} kB)",
                f"<= {GOAL_KB} kB", peak <= GOAL_KB)


if __name__ == "__main__":
    h.run_main(main)
