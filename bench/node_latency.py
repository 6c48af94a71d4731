#!/usr/bin/env python3
"""Reply latency of the running node: the time from the carriage return of "//STATUS" reaching
the node's TNC port to the first byte of the reply leaving it (goal: at most 2 ms), and to the
reply's last line. A pseudo-terminal held here stands in for the TNC: it connects a user, then
writes the request while the node idles (the station simulator sends its record a second) and
times the answer with time.perf_counter. For comparison, the same round trip through a
pseudo-terminal to a minimal echo process shows what the pty and the wake-up cost alone."""

import argparse
import os
import random
import select
import statistics
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import node_harness as h  # noqa: E402

REQUEST = b"//STATUS\r"
REPLY_END = b"Last="  # the reply's last line: "N errors  Last= ..."


def drain(fd, seconds=0.0):
    """Reads and returns what arrives within `seconds` (what is there now when 0)."""
    data = b""
    end = time.monotonic() + seconds
    while True:
        ready, _, _ = select.select([fd], [], [], max(0.0, end - time.monotonic()))
        if not ready:
            return data
        data += os.read(fd, 4096)


def time_request(fd, request, reply_end, limit=2.0):
    """Writes `request`, returns (seconds to the first byte back, seconds to `reply_end` and the
    line end after it)."""
    start = time.perf_counter()
    os.write(fd, request)
    ready, _, _ = select.select([fd], [], [], limit)
    if not ready:
        return None, None
    data = os.read(fd, 4096)
    first = time.perf_counter() - start
    while not (reply_end in data and data.rstrip(b"\n").endswith(b"\r")):
        ready, _, _ = select.select([fd], [], [], limit)
        if not ready:
            return first, None
        data += os.read(fd, 4096)
    return first, time.perf_counter() - start


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(fraction * (len(ordered) - 1))))]


def describe(name, values):
    ms = [v * 1000 for v in values]
    text = (f"median {statistics.median(ms):.3f} ms, 95th percentile {percentile(ms, 0.95):.3f} "
            f"ms, min {min(ms):.3f}, max {max(ms):.3f} ({len(ms)} requests)")
    print(f"  {name}: {text}", flush=True)
    return statistics.median(ms), percentile(ms, 0.95)


ECHO_PEER = r"""
import os, sys, tty
fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY)
tty.setraw(fd)
os.write(1, b"ready\n")
while True:
    data = os.read(fd, 64)
    if not data:
        break
    if data.endswith(b"\r"):
        os.write(fd, b"ok\r")
"""


class EchoPeer:
    """A process that answers every CR on its own pseudo-terminal at once: the floor."""

    def __init__(self):
        self.tnc = h.PtyTnc()
        self.process = subprocess.Popen([sys.executable, "-c", ECHO_PEER, self.tnc.path],
                                        stdout=subprocess.PIPE)
        self.process.stdout.readline()

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.tnc.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    h.add_common_options(parser)
    parser.add_argument("--requests", type=int, default=100)
    args = parser.parse_args()
    summary = h.Summary(args.summary)
    print(f"node reply latency ({h.load_text()})", flush=True)

    tnc = h.PtyTnc()
    peer = EchoPeer()
    machine = h.MachineLoad()
    try:
        with h.NodeRun(args.bin, "latency", tnc=tnc, keep=args.keep) as run:
            drain(tnc.master, 1.0)
            os.write(tnc.master, b"*** CONNECTED to W1AW [06/15/97 10:20:30]\r")
            drain(tnc.master, 1.0)
            firsts, wholes, floor = [], [], []
            for _ in range(args.requests):
                # Idle between requests, so that every request wakes a sleeping node. The floor
                # is taken in turn with the node, under the same conditions.
                time.sleep(random.uniform(0.1, 0.3))
                drain(tnc.master)
                first, whole = time_request(tnc.master, REQUEST, REPLY_END)
                if first is not None:
                    firsts.append(first)
                if whole is not None:
                    wholes.append(whole)
                time.sleep(random.uniform(0.05, 0.15))
                first, _ = time_request(peer.tnc.master, REQUEST, b"ok")
                if first is not None:
                    floor.append(first)
            os.write(tnc.master, b"*** DISCONNECTED\r")
            drain(tnc.master, 0.5)
            screen = run.screen()
    finally:
        peer.close()
        tnc.close()
    print(f"  during the requests: {machine.text()}")
    if not firsts:
        raise RuntimeError("the node never answered //STATUS:\n" + screen)
    median, p95 = describe("//STATUS CR to the first reply byte", firsts)
    if wholes:
        describe("//STATUS CR to the end of its 7-line reply", wholes)
    floor_median, floor_p95 = describe("pty round trip to an echo process (floor)", floor)
    summary.add("reply latency, median", f"{median:.3f} ms", "<= 2 ms", median <= 2)
    summary.add("reply latency, 95th percentile", f"{p95:.3f} ms", "<= 2 ms", p95 <= 2)
    summary.add("  pty round-trip floor", f"median {floor_median:.3f} ms, 95th {floor_p95:.3f} ms")
    if len(firsts) < args.requests:
        print(f"  {args.requests - len(firsts)} requests got no answer within 2 s")


if __name__ == "__main__":
    h.run_main(main)
