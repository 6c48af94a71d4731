#!/usr/bin/env python3
"""CPU of zephyx-tnc-bridge, as its own clock ticks (utime + stime) against wall time, with the
real node on its pseudo-terminal and Direwolf behind it (two Direwolf instances on one
simulated channel, as in tests/e2e/radio.py; the other instance sends the packets):
  1. the channel idle (goal: no more than the node's own idle CPU, measured in the same window);
  2. the channel busy, one weather packet a second heard and shown to the node.
The node's station falls silent after a few records, so the node's figure is its idle one."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "e2e"))
import node_harness as h  # noqa: E402
import radio  # noqa: E402

NODE_CALL = "N0BNCH"
SENDER_CALL = "W1AW"
PACKET = b"_06151020c220s004g005t077r000p000P000h50b09900 bench"


class BridgeTnc:
    """The bridge as the node's TNC: NodeRun links the node's COM1 to `path`."""

    def __init__(self, path):
        self.path = path


class Bridge:
    """zephyx-tnc-bridge on a pseudo-terminal, Direwolf A's AGW port behind it."""

    def __init__(self, bin_dir, folder, agw_port):
        self.folder = folder
        self.log = os.path.join(folder, "bridge-tx.log")
        link = os.path.join(folder, "bridge-tnc")
        self.process = subprocess.Popen(
            [os.path.join(bin_dir, "zephyx-tnc-bridge"), "--link", link, "--agw",
             f"127.0.0.1:{agw_port}", "--mycall", NODE_CALL, "--log", self.log,
             "--log-received"],
            stdout=subprocess.DEVNULL, stderr=open(os.path.join(folder, "bridge.err"), "w"))
        deadline = time.monotonic() + 10
        while not os.path.lexists(link):
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise RuntimeError("zephyx-tnc-bridge made no pseudo-terminal")
            time.sleep(0.05)
        self.tnc = BridgeTnc(os.path.realpath(link))

    def lines_given(self, text):
        """How many lines holding `text` the bridge gave the node."""
        return sum(1 for line in h.read_file(self.log).splitlines()
                   if "\tRX\t" in line and text in line)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(5)


def measure(pids, seconds, title, labels):
    """CPU of each process over `seconds`: {name: figures}."""
    machine = h.MachineLoad()
    before = {name: h.CpuReading(pid) for name, pid in pids.items()}
    time.sleep(seconds)
    after = {name: h.CpuReading(pid) for name, pid in pids.items()}
    figures = {}
    for name in pids:
        figures[name] = h.cpu_between(before[name], after[name], labels.get(name, {}))
        h.print_cpu(f"{title}: {name}", figures[name], machine.text())
    return figures


def send_packets(user, stop, sent):
    """One UI frame a second from Direwolf B until `stop` is set."""
    while not stop.wait(1.0):
        user.send("M", SENDER_CALL, "APRS", PACKET, pid=0xF0)
        sent[0] += 1


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    h.add_common_options(parser)
    parser.add_argument("--seconds", type=float, default=60, help="length of each measurement")
    parser.add_argument("--settle", type=float, default=5, help="wait after start-up")
    args = parser.parse_args()
    args.bin = os.path.abspath(args.bin)  # the node runs in its own folder
    summary = h.Summary(args.summary)
    print(f"bridge CPU ({h.load_text()})", flush=True)
    for program in ("zephyx-tnc-bridge",):
        if not os.access(os.path.join(args.bin, program), os.X_OK):
            raise RuntimeError(f"{program} not found in {args.bin}")

    folder = tempfile.mkdtemp(prefix="zephyx-bench-bridge.")
    channel = radio.RadioChannel(folder, {"a": NODE_CALL, "b": SENDER_CALL})
    bridge = None
    stop = threading.Event()
    try:
        try:
            channel.start()
        except radio.Unavailable as why:
            print(f"  no radio channel on this machine: {why}")
            return
        bridge = Bridge(args.bin, folder, channel.agw_port["a"])
        records = int(args.settle) + 3
        with h.NodeRun(args.bin, "bridge-cpu", station_args=["--scenario",
                                                             f"walk:{records},silence"],
                       tnc=bridge.tnc, keep=args.keep) as run:
            time.sleep(args.settle + 3)
            pids = {"bridge": bridge.process.pid, "node": run.node_pid}
            labels = {"node": run.thread_labels()}
            idle = measure(pids, args.seconds, "channel idle", labels)

            user = radio.AgwClient(channel.agw_port["b"])
            sent = [0]
            sender = threading.Thread(target=send_packets, args=(user, stop, sent), daemon=True)
            shown_before = bridge.lines_given("bench")
            sender.start()
            time.sleep(3)  # the first packets on the air
            busy = measure(pids, args.seconds, "channel busy, a packet a second", labels)
            stop.set()
            sender.join(5)
            time.sleep(3)
            shown = bridge.lines_given("bench") - shown_before
            print(f"    {sent[0]} packets sent by Direwolf B, {shown} shown to the node")
            user.close()
            dw = {name: process.pid for name, process in channel.processes.items()}
            measure({f"direwolf {name}": pid for name, pid in dw.items()}, min(args.seconds, 10),
                    "for reference, each Direwolf on the simulated channel", {})
    finally:
        stop.set()
        if bridge:
            bridge.stop()
        channel.close()
        if args.keep:
            print(f"  scratch folder kept: {folder}")
        else:
            shutil.rmtree(folder, ignore_errors=True)

    # Clock ticks are too coarse for figures this small: the scheduler's run time decides.
    node_idle = idle["node"]["percent_run"]
    summary.add("bridge CPU, channel idle", h.cpu_text(idle["bridge"]),
                f"<= the node's idle run time {node_idle:.3f} %",
                idle["bridge"]["percent_run"] <= node_idle)
    summary.add("bridge CPU, a packet a second", h.cpu_text(busy["bridge"]))
    summary.add("node CPU beside it, channel idle", h.cpu_text(idle["node"]))
    print(f"  at the end: {h.load_text()}")


if __name__ == "__main__":
    h.run_main(main)
