#!/usr/bin/env python3
"""Reply latency of the running node: the time from the carriage return of "//STATUS" reaching
the node's TNC port to the first byte of the reply leaving it (goal: at most 2 ms), and to the
reply's last line. A pseudo-terminal held here stands in for the TNC: it connects a user, then
writes the request while the node idles (the station simulator sends its record a second) and
times the answer with time.perf_counter. For comparison, the same round trip through a
pseudo-terminal to a minimal echo process shows what the pty and the wake-up cost alone. With
--trace, perf splits each request into its steps, so that the node's own share shows apart from
the pseudo-terminal's and the scheduler's."""

import argparse
import bisect
import os
import random
import re
import select
import signal
import statistics
import subprocess
import sys
import tempfile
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


class Tracer:
    """Records the node's system calls and context switches with perf during the requests, to
    split each request's time: the pseudo-terminal to the TNC receiver thread, the receiver's
    wake-up of the main loop, the main loop to its first reply write, and that write to the
    first byte read here. perf's clock is CLOCK_MONOTONIC, as time.monotonic()."""

    EVENTS = ("syscalls:sys_exit_poll,syscalls:sys_exit_read,syscalls:sys_enter_write,"
              "sched:sched_switch")

    def __init__(self, pid, labels, tnc_path):
        self.pid = pid
        self.labels = labels
        self.tnc_fd = None
        for fd in os.listdir(f"/proc/{pid}/fd"):
            try:
                if os.readlink(f"/proc/{pid}/fd/{fd}") == tnc_path:
                    self.tnc_fd = int(fd)
            except OSError:
                pass
        self.data = tempfile.NamedTemporaryFile(prefix="zephyx-latency.", suffix=".perf")
        self.perf = subprocess.Popen(["perf", "record", "-q", "-k", "CLOCK_MONOTONIC", "-o",
                                      self.data.name, "-e", self.EVENTS, "-p", str(pid)],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        time.sleep(1.5)  # perf attaches

    def stop(self):
        self.perf.send_signal(signal.SIGINT)
        try:
            self.perf.wait(20)
        except subprocess.TimeoutExpired:
            self.perf.kill()
            self.perf.wait()

    def events(self):
        script = subprocess.run(["perf", "script", "-i", self.data.name, "-F",
                                 "tid,time,event,trace"], capture_output=True, text=True)
        pattern = re.compile(r"\s*(\d+)\s+([\d.]+):\s+(\S+):\s*(.*)")
        found = []
        for line in script.stdout.splitlines():
            match = pattern.match(line)
            if match:
                found.append((float(match.group(2)), int(match.group(1)),
                              match.group(3).split(":")[-1], match.group(4)))
        return sorted(found)

    def report(self, starts, firsts):
        """Prints the steps; returns the node's own share (its receiver's read to its reply
        write) per request, in seconds."""
        if self.perf.returncode not in (0, -signal.SIGINT, 130) or not os.path.getsize(
                self.data.name):
            print("  --trace: perf recorded nothing: " + self.perf.stderr.read().decode()[:200])
            return []
        by_name = {name: tid for tid, name in self.labels.items()}
        main, receiver = by_name.get("main"), by_name.get("TNC receiver")
        write_to_tnc = f"fd: 0x{self.tnc_fd:08x}" if self.tnc_fd is not None else "fd: "
        events = self.events()
        times = [e[0] for e in events]
        steps = [[], [], [], []]
        for start, first in zip(starts, firsts):
            end = start + first
            window = events[bisect.bisect_left(times, start):bisect.bisect_right(times, end)]

            def after(since, tid, name, text=""):
                return next((e[0] for e in window if e[0] >= since and e[1] == tid and
                             e[2] == name and text in e[3]), None)

            read = after(start, receiver, "sys_exit_read")
            woken = after(read, main, "sys_exit_poll") if read else None
            reply = after(woken, main, "sys_enter_write", write_to_tnc) if woken else None
            if reply is None:
                continue
            for i, value in enumerate((read - start, woken - read, reply - woken, end - reply)):
                steps[i].append(value)
        if not steps[0]:
            print("  --trace: no request could be followed through the node")
            return []
        names = ["pty to the TNC receiver's read", "receiver read to main loop awake",
                 "main loop awake to its reply write", "reply write to the first byte here"]
        print(f"  where the time goes ({len(steps[0])} requests traced with perf):")
        for name, values in zip(names, steps):
            ms = sorted(v * 1000 for v in values)
            print(f"    {name:<36} median {statistics.median(ms):.3f} ms, 95th percentile "
                  f"{percentile(ms, 0.95):.3f} ms, max {ms[-1]:.3f} ms")
        return [woken + work for woken, work in zip(steps[1], steps[2])]


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    h.add_common_options(parser)
    parser.add_argument("--requests", type=int, default=100)
    parser.add_argument("--trace", action="store_true",
                        help="split each request's time into its steps with perf (needs perf)")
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
            firsts, wholes, floor, starts = [], [], [], []
            tracer = Tracer(run.node_pid, run.thread_labels(), tnc.path) if args.trace else None
            for _ in range(args.requests):
                # Idle between requests, so that every request wakes a sleeping node. The floor
                # is taken in turn with the node, under the same conditions.
                time.sleep(random.uniform(0.1, 0.3))
                drain(tnc.master)
                starts.append(time.monotonic())
                first, whole = time_request(tnc.master, REQUEST, REPLY_END)
                if first is not None:
                    firsts.append(first)
                else:
                    starts.pop()
                if whole is not None:
                    wholes.append(whole)
                time.sleep(random.uniform(0.05, 0.15))
                first, _ = time_request(peer.tnc.master, REQUEST, b"ok")
                if first is not None:
                    floor.append(first)
            if tracer:
                tracer.stop()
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
    own = tracer.report(starts, firsts) if tracer else []
    summary.add("reply latency, median", f"{median:.3f} ms", "<= 2 ms", median <= 2)
    summary.add("reply latency, 95th percentile", f"{p95:.3f} ms", "<= 2 ms", p95 <= 2)
    summary.add("  pty round-trip floor", f"median {floor_median:.3f} ms, 95th {floor_p95:.3f} ms")
    if own:
        own_ms = sorted(v * 1000 for v in own)
        summary.add("  the node's own share", f"median {statistics.median(own_ms):.3f} ms, 95th "
                    f"{percentile(own_ms, 0.95):.3f} ms", "<= 2 ms", percentile(own_ms, 0.95) <= 2)
    if len(firsts) < args.requests:
        print(f"  {args.requests - len(firsts)} requests got no answer within 2 s")


if __name__ == "__main__":
    h.run_main(main)
