#!/usr/bin/env python3
"""No input stalls the node: a station stuck on implausible records, a station stream far
faster than 2400 baud, and one faster than the node can take at all leave a connected user's
commands answered. The answer times are printed: figures for the record, not limits."""
import os
import pty
import statistics
import threading
import time
import tty

from harness import Rig, Checks, expect_equal, remove_link

COMMANDS = 7
RECORDS = b"!*41C5D00000012\r" * 64


class FastStation:
    """A station on a pseudo-terminal of our own that sends plausible records back to back,
    paced at `baud` or (None) as fast as the line takes them, until stopped."""

    def __init__(self, link, baud):
        self.master, self.slave = pty.openpty()
        tty.setraw(self.slave)  # the slave stays open, so the line stays up between opens
        os.symlink(os.ttyname(self.slave), link)
        self.link = link
        self.pause = len(RECORDS) * 10 / baud if baud else 0
        self.running = True
        self.thread = threading.Thread(target=self._send, daemon=True)
        self.thread.start()

    def _send(self):
        next_burst = time.monotonic()
        while self.running:
            try:
                os.write(self.master, RECORDS)
            except OSError:
                time.sleep(0.01)
            next_burst += self.pause
            time.sleep(max(0.0, next_burst - time.monotonic()))

    def stop(self):
        if self.running:
            self.running = False
            self.thread.join(5)
            # The link goes first: the node, retrying it, must never reach the terminal that
            # gets this pseudo-terminal's number next.
            remove_link(self.link)
            os.close(self.master)
            os.close(self.slave)


def replies(rig, reply):
    return len([r for r in rig.transmitted() if r.kind == "CONN" and r.text.startswith(reply)])


def answer_times(rig, command, reply):
    """Sends `command` COMMANDS times, 2 s apart, and returns the real seconds each took to
    bring `reply` on air."""
    times = []
    for _ in range(COMMANDS):
        before = replies(rig, reply)
        sent = time.monotonic()
        rig.tnc_command("type " + command)
        rig.wait_transmitted(lambda records: replies(rig, reply) > before,
                             "the answer to " + command)
        times.append(time.monotonic() - sent)
        time.sleep(2)
    return times


def run(checks, name, start_station, serve):
    rig = Rig(name)
    station = None
    try:
        def served():
            nonlocal station
            rig.write_config()
            station = start_station(rig)
            rig.start_tnc()
            rig.start_node(start="2026-06-15 10:00:05")
            rig.wait_main_screen()
            rig.tnc_command("connect W1AW [06/15/26 10:00:40]")
            rig.wait_text("*** CONNECTED to W1AW", rows=range(1, 13))
            serve(rig, station)

        checks.run(name + "_commands_answered", served)
    finally:
        rig.close()
        if station:
            station.stop()


def timed(command, reply):
    def serve(rig, station):
        times = answer_times(rig, command, reply)
        print("# %s answered after %s s (median %.3f s)" % (
            command, " ".join("%.3f" % t for t in times), statistics.median(times)), flush=True)
    return serve


def flood_then_quiet(rig, station):
    # Seven commands during 10 s of a stream the node cannot keep up with: each is answered
    # once the stream ends, none lost to the overflowing station buffer.
    for _ in range(COMMANDS):
        rig.tnc_command("type //STATUS")
        time.sleep(1.4)
    station.stop()
    rig.wait_transmitted(lambda records: replies(rig, "Beacon is") >= COMMANDS,
                         "an answer to each //STATUS")
    expect_equal(replies(rig, "Beacon is"), COMMANDS, "answers to //STATUS")


def main():
    checks = Checks()

    def stuck(rig):
        # A record a second, each one implausible after the first few.
        rig.start_station("--scenario", "steady:5,implausible")
        return None

    run(checks, "fairness_stuck_sensor", stuck, timed("//VER", "Ver"))
    run(checks, "fairness_fast_station", lambda rig: FastStation(rig.path("station"), 115200),
        timed("//STATUS", "Beacon is"))
    run(checks, "fairness_flooding_station", lambda rig: FastStation(rig.path("station"), None),
        flood_then_quiet)
    checks.exit()


if __name__ == "__main__":
    main()
