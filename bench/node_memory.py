#!/usr/bin/env python3
"""Peak resident memory of the running node over a busy run (goal: at most 4 MB): VmHWM from
/proc/PID/status, sampled through the run, and the maximum resident set size of
/usr/bin/time -v at the end. Then where the pages are, from /proc/PID/smaps, by mapping."""

import argparse
import os
import re
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import node_harness as h  # noqa: E402

GOAL_KB = 4 * 1024
MAPPING = re.compile(r"^([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ \S+\s*(.*)$")


def smaps_groups(pid):
    """Rss, Pss and private kB per kind of mapping: each shared object, the program, the heap,
    the main stack, thread stacks (8 MB anonymous maps), other anonymous memory."""
    groups = {}
    current = None
    for line in h.read_file(f"/proc/{pid}/smaps").splitlines():
        match = MAPPING.match(line)
        if match:
            start, end, perms, name = match.groups()
            size_kb = (int(end, 16) - int(start, 16)) // 1024
            if name.startswith("/"):
                base = os.path.basename(name)
                if base.startswith("locale") or "/locale/" in name:
                    key = "locale data (" + base + ")"
                else:
                    key = base
            elif name:
                key = name
            elif size_kb == 8192 and perms.startswith("rw"):
                key = "thread stacks (8 MB each, touched part)"
            else:
                key = "other anonymous (malloc arenas, ...)"
            current = groups.setdefault(key, {"rss": 0, "pss": 0, "private": 0, "maps": 0,
                                               "size": 0})
            current["maps"] += 1
            current["size"] += size_kb
            continue
        if current is None or ":" not in line:
            continue
        field, rest = line.split(":", 1)
        parts = rest.split()
        if not parts or not parts[0].isdigit():
            continue
        value = int(parts[0])
        if field == "Rss":
            current["rss"] += value
        elif field == "Pss":
            current["pss"] += value
        elif field in ("Private_Clean", "Private_Dirty"):
            current["private"] += value
    return groups


def print_groups(groups):
    print(f"    {'mapping':<44} {'Rss kB':>7} {'Pss kB':>7} {'private':>7} {'maps':>5}")
    total = {"rss": 0, "pss": 0, "private": 0}
    for key, g in sorted(groups.items(), key=lambda item: -item[1]["rss"]):
        if g["rss"] == 0:
            continue
        print(f"    {key:<44} {g['rss']:>7} {g['pss']:>7} {g['private']:>7} {g['maps']:>5}")
        for k in total:
            total[k] += g[k]
    print(f"    {'total':<44} {total['rss']:>7} {total['pss']:>7} {total['private']:>7}")
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    h.add_common_options(parser)
    parser.add_argument("--seconds", type=float, default=60, help="length of the run")
    args = parser.parse_args()
    summary = h.Summary(args.summary)
    print(f"node memory ({h.load_text()})", flush=True)

    demo = os.path.join(h.ROOT, "sim", "demo.tnc")
    with h.NodeRun(args.bin, "memory", tnc_args=["--script", demo], keep=args.keep) as run:
        pid = run.node_pid
        start = time.monotonic()
        peak = 0
        step = 0
        # Besides the demo traffic: a user asking for every reply the server builds, and the
        # full-screen views that save and restore the screen.
        actions = [
            lambda: run.control("connect W1AW", "type //STATUS", "type //ALL", "type //WX",
                                "type //CON", "type //H", "sleep 2", "disconnect"),
            lambda: run.keys("PPage"),
            lambda: run.keys("Escape"),
            lambda: run.keys("M-h"),
            lambda: run.keys("Escape"),
            lambda: run.keys("M-e"),
            lambda: run.keys("Escape"),
        ]
        seconds = max(args.seconds, 2 + 1.5 * len(actions) + 3)
        while time.monotonic() - start < seconds:
            peak = max(peak, h.status_kb(pid, "VmHWM") or 0)
            if step < len(actions) and time.monotonic() - start > 2 + 1.5 * step:
                actions[step]()
                step += 1
            time.sleep(0.25)
        rss = h.status_kb(pid, "VmRSS")
        hwm = h.status_kb(pid, "VmHWM")
        print(f"  after {seconds:.0f} s: VmRSS {rss} kB, VmHWM {hwm} kB (RssAnon "
              f"{h.status_kb(pid, 'RssAnon')} kB, RssFile {h.status_kb(pid, 'RssFile')} kB, "
              f"{h.status_kb(pid, 'Threads')} threads)")
        print("  where the resident pages are (smaps; Pss divides shared pages among their "
              "users; private = used by no other process at the moment):")
        groups = smaps_groups(pid)
        total = print_groups(groups)
        anonymous = h.status_kb(pid, "RssAnon")
        program = groups.get("zephyx", {}).get("rss", 0)
        sent = run.transmit_log()
        screen = run.screen()
        if h.READY_TEXT not in screen:
            print("  the node is not back on its main screen:\n" + screen)
    time_rss = run.time_figure("Maximum resident set size (kbytes)")
    print(f"  /usr/bin/time -v: maximum resident set size {time_rss} kB, exit status "
          f"{run.exit_status}, {run.time_figure('Minor (reclaiming a frame) page faults')} "
          "minor page faults")
    replies = sum(1 for line in sent.splitlines() if "\tCONN\t" in line)
    print(f"  the node sent {replies} lines to connected users during the run")
    if "Error" in screen:
        print("  the screen shows an error:\n" + screen)
    peak = max(peak, hwm or 0)
    summary.add("peak RSS (VmHWM)", f"{peak} kB", "<= 4096 kB", peak <= GOAL_KB)
    if time_rss:
        summary.add("peak RSS (time -v)", f"{time_rss} kB", "<= 4096 kB",
                    int(time_rss) <= GOAL_KB)
    summary.add("  of it anonymous (RssAnon)", f"{anonymous} kB; the program file {program} kB; "
                f"Pss {total['pss']} kB")


if __name__ == "__main__":
    h.run_main(main)
