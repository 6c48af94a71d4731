#!/usr/bin/env python3
"""CPU of the node while the TNC simulator sends monitored packets: back to back at 9600 baud,
and one every 5 seconds. After the burst a user connects and asks "//STATUS": the node's own
count of faults (no fault 69, receive buffer overflow) and the last packet on the screen's
monitor area show that nothing was lost."""

import argparse
import os
import re
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import node_cpu  # noqa: E402
import node_harness as h  # noqa: E402

BAUD_CHARS_PER_SECOND = 960  # 9600 baud, 10 bits a character


def packet(number):
    """A monitored weather packet that fits one monitor row, numbered so the last is known."""
    return (f"W1AW-{number % 16}>APRS,WIDE2-1:!4903.50N/07201.75W_{number % 360:03d}/012g018"
            f"t072r000 #{number:05d}")


def write_script(path, packets, tail):
    with open(path, "w") as f:
        f.write("# monitored packets without pauses: the line at full speed\n")
        for number in range(1, packets + 1):
            f.write("monitor " + packet(number) + "\n")
        f.write("".join(line + "\n" for line in tail))


def errors_reported(transmit_log):
    """(count, last) from the node's "//STATUS" reply: "N errors  Last= TEXT"."""
    for line in reversed(transmit_log.splitlines()):
        match = re.search(r"\t *(-?\d+) errors  Last= ?(.*)$", line)
        if match:
            return int(match.group(1)), match.group(2)
    return None, None


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    h.add_common_options(parser)
    parser.add_argument("--seconds", type=float, default=60, help="length of each measurement")
    parser.add_argument("--settle", type=float, default=5, help="wait after start-up")
    args = parser.parse_args()
    summary = h.Summary(args.summary)
    print(f"node CPU under TNC traffic ({h.load_text()})", flush=True)

    scratch = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"zephyx-bench-script-{os.getpid()}")
    os.makedirs(scratch, exist_ok=True)
    try:
        # Enough packets to outlast start-up, the settling time and the measurement.
        line_chars = len(packet(99999)) + 1
        packets = int((args.settle + args.seconds + 15) * BAUD_CHARS_PER_SECOND / line_chars)
        burst = os.path.join(scratch, "burst.tnc")
        # The simulator queues a script's lines at once and paces them out: the user connects
        # only once the queue has gone out on the line.
        air_seconds = packets * line_chars / BAUD_CHARS_PER_SECOND
        write_script(burst, packets, [f"sleep {air_seconds + 3:.1f}", "connect W1AW", "sleep 1",
                                      "type //STATUS", "wait-tx 20 errors", "sleep 1",
                                      "disconnect"])
        with h.NodeRun(args.bin, "monitor-burst", tnc_args=["--script", burst],
                       keep=args.keep) as run:
            time.sleep(args.settle)
            sent_before = h.written_bytes(run.tnc_sim.pid)
            figures = node_cpu.measure(run, args.seconds, "packets back to back at 9600 baud")
            sent = h.written_bytes(run.tnc_sim.pid) - sent_before
            rate = sent / figures["wall"]
            print(f"    the TNC simulator wrote {sent} bytes meanwhile: {rate:.0f} characters/s "
                  f"({rate * 10:.0f} baud), {rate / line_chars:.1f} packets/s")
            deadline = time.monotonic() + air_seconds + 40
            count, last = None, None
            while time.monotonic() < deadline and count is None:
                time.sleep(0.5)
                count, last = errors_reported(run.transmit_log())
            received = sum(1 for line in run.transmit_log().splitlines()
                           if "\tRX\t" in line and "#" in line)
            screen = run.screen()
        last_packet = packet(packets)
        shown_last = last_packet in screen
        fault_69 = "Error 69" in screen or (last is not None and "69" in last)
        print(f"    {received} of {packets} packets sent; the node's //STATUS reply: "
              f"{count} errors, last {last!r}")
        print(f"    the monitor area shows the last packet: {'yes' if shown_last else 'NO'}; "
              f"fault 69 on the screen or in the reply: {'YES' if fault_69 else 'no'}")
        if not shown_last or fault_69 or count is None:
            print("  screen at the end:\n" + screen)
        lossless = shown_last and not fault_69 and count == 0
        summary.add("CPU, packets back to back", f"{figures['percent_ticks']:.2f} % "
                    f"({rate:.0f} chars/s)")
        summary.add("  nothing lost in the burst", "yes" if lossless else
                    f"NO (errors {count}, last packet shown {shown_last})", "no fault 69",
                    lossless)

        periodic = os.path.join(scratch, "periodic.tnc")
        with open(periodic, "w") as f:
            f.write("mark\nmonitor " + packet(1) + "\nsleep 5\nloop\n")
        with h.NodeRun(args.bin, "monitor-periodic", tnc_args=["--script", periodic],
                       keep=args.keep) as run:
            time.sleep(args.settle)
            figures = node_cpu.measure(run, args.seconds, "a packet every 5 seconds")
        summary.add("CPU, a packet every 5 s", h.cpu_text(figures))
    finally:
        for name in ("burst.tnc", "periodic.tnc"):
            try:
                os.remove(os.path.join(scratch, name))
            except OSError:
                pass
        os.rmdir(scratch)
    print(f"  at the end: {h.load_text()}")


if __name__ == "__main__":
    h.run_main(main)
