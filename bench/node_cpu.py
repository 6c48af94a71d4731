#!/usr/bin/env python3
"""CPU of the running node, as its own clock ticks (utime + stime) against wall time, which
stays true on a loaded machine:
  1. the station simulator sending a record a second, the TNC quiet (goal: at most 0.1 %);
  2. the same, with the ALT+B dialog left open, waiting in its field (goal: at most 0.1 %, no more
     than without it);
  3. the same station gone silent after its records (goal: at most 0.05 %);
  4. monitor mode (/RCV), no station, a quiet TNC (goal: at most 0.05 %)."""

import argparse
import os
import statistics
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import node_harness as h  # noqa: E402

def wait_for_silence(pid, quiet_seconds, limit):
    """Waits until the simulator `pid` has written nothing for `quiet_seconds`."""
    last = h.written_bytes(pid)
    since = time.monotonic()
    deadline = since + limit
    while time.monotonic() < deadline:
        time.sleep(0.25)
        now = h.written_bytes(pid)
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet_seconds:
            return True
    return False


def measure(run, seconds, title, windows=6):
    """The node's CPU over `seconds`, with the spread of its shares over `windows` equal parts:
    a virtual machine's host can charge its own pauses to whichever thread was running."""
    labels = run.thread_labels()
    machine = h.MachineLoad()
    readings = [run.reading()]
    for _ in range(windows):
        time.sleep(seconds / windows)
        readings.append(run.reading())
    figures = h.cpu_between(readings[0], readings[-1], labels)
    h.print_cpu(title, figures, machine.text())
    parts = sorted(h.cpu_between(a, b, labels)["percent_run"]
                   for a, b in zip(readings, readings[1:]))
    print(f"    in {windows} parts of {seconds / windows:.0f} s: run time min {parts[0]:.3f} %, "
          f"median {statistics.median(parts):.3f} %, max {parts[-1]:.3f} %")
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    h.add_common_options(parser)
    parser.add_argument("--seconds", type=float, default=60, help="length of each measurement")
    parser.add_argument("--settle", type=float, default=5, help="wait after start-up")
    parser.add_argument("--no-rcv", action="store_true", help="skip the /RCV measurement")
    parser.add_argument("--no-reference", action="store_true",
                        help="skip the cost of a bare wake-up on this machine")
    args = parser.parse_args()
    summary = h.Summary(args.summary)
    print(f"node CPU ({h.load_text()})", flush=True)

    walk = int(args.settle + 2 * args.seconds + 25)
    with h.NodeRun(args.bin, "cpu", station_args=["--scenario", f"walk:{walk},silence"],
                   keep=args.keep) as run:
        time.sleep(args.settle)
        sent_before = h.written_bytes(run.station.pid)
        records = measure(run, args.seconds, "station sending a record a second")
        sent = h.written_bytes(run.station.pid) - sent_before
        print(f"    station simulator wrote {sent} bytes ({sent / 16:.0f} records) meanwhile")
        # A field of an open dialog sleeps between keys as the idle loop does.
        run.keys("M-b")
        if not run.wait_for_screen("Enter BEACON interval:", 10):
            raise RuntimeError("the ALT+B dialog did not open:\n" + run.screen())
        dialog = measure(run, args.seconds, "ALT+B dialog open, a station record a second")
        run.keys("Enter")
        if not run.wait_for_screen("BText Message", 10):
            raise RuntimeError("the ALT+B dialog did not take its interval:\n" + run.screen())
        run.keys("Enter")
        if not run.wait_for_screen("BEACON  30 min.", 10):
            raise RuntimeError("the ALT+B dialog did not close:\n" + run.screen())
        if not wait_for_silence(run.station.pid, 3, walk + 30):
            raise RuntimeError("the station simulator did not fall silent")
        silence = measure(run, args.seconds, "station silent, TNC quiet")
        screen = run.screen()
    summary.add("CPU, a station record a second", h.cpu_text(records), "<= 0.1 %",
                records["percent_ticks"] <= 0.1)
    summary.add("CPU, ALT+B dialog open, a record a second", h.cpu_text(dialog),
                "<= 0.1 %", dialog["percent_ticks"] <= 0.1)
    summary.add("CPU, nothing arriving", h.cpu_text(silence), "<= 0.05 %",
                silence["percent_ticks"] <= 0.05)
    if "Error" in screen:
        print("  the screen shows an error:\n" + screen)

    if not args.no_rcv:
        with h.NodeRun(args.bin, "cpu-rcv", node_args=["/RCV"], keep=args.keep) as run:
            time.sleep(args.settle)
            monitor = measure(run, args.seconds, "monitor mode (/RCV), TNC quiet")
        summary.add("CPU, /RCV with a quiet TNC", h.cpu_text(monitor), "<= 0.05 %",
                    monitor["percent_ticks"] <= 0.05)
    if not args.no_reference:
        # What a wake-up costs here, to read the runs/s above against.
        machine = h.MachineLoad()
        for hertz in (18.2, 1):
            cost = h.wakeup_cost(args.bin, hertz, min(args.seconds, 20))
            if cost is None:
                print("  (no wakeup_probe built: no reference for the cost of a wake-up)")
                break
            print(f"  reference: a process waking {hertz} times a second uses {cost[0]:.3f} % "
                  f"of a core, {cost[1]:.0f} us CPU a wake-up ({machine.text()})")
            summary.add(f"  reference: {hertz} bare wake-ups/s", f"{cost[0]:.3f} % "
                        f"({cost[1]:.0f} us a wake-up)", show=False)
    print(f"  at the end: {h.load_text()}")


if __name__ == "__main__":
    h.run_main(main)
