#!/usr/bin/env python3
"""The node left alone for days under load, its clock sped up 2000 times: a station record a
second with an implausible burst now and then, a busy monitored channel, a connected user every
simulated hour sending //WX and //BYE, and at noon of each day one device removed for a while
and brought back (the station and the TNC in turn). The run starts two days before a month
ends, so a month is rolled. Then, besides the checks of every long run (one WX.HST record per
date, the months filed once, zephyx-log reading every file, YTD.DAT adding up, each day run
whole):
  - no gap over 450 s between data log rows except around the times the station was away.
    A reader places change records 300 s apart and the node dates a record anew once that
    is 150 s off, so on a loaded machine, where a pass late by 0.2 real seconds is late by
    minutes of the sped-up clock, a gap up to 750 s is a tick caught up with: those are
    counted, not failed;
  - the users were served: a //BYE taken for most simulated hours;
  - open descriptors at the end equal those after the first day, and resident memory stays
    within a small allowance of it.
run_all runs three days; scripts/soak DAYS runs longer. Figures are printed at the end.

    tests/e2e/test_soak.py [--days N] [--speed X] [--keep]
"""
import argparse
import os
import sys
import time
from datetime import datetime, timedelta

from harness import ROOT, Rig, Checks, expect, expect_equal, remove_link
from log_checks import check_long_run, gaps_over, months_ended
from soak_year import cpu_seconds, status_kb

GAUGE = 100
START = datetime(2026, 1, 30)
STATION = ["--scenario", "walk:30,rain:10,implausible:3", "--loop", "--rain-step", "1",
           "--seed", "2026"]
AWAY_REAL_SECONDS = 2
# Fake seconds around a removal within which a gap in the data log is the station's absence.
AWAY_MARGIN = 1800
# Resident memory may move by some pages (allocator, buffers) without anything growing.
MEMORY_ALLOWANCE_KB = 256
PACKETS_PER_HOUR = 6


def monitored_packets():
    """A few weather packets heard on the air, from the fixtures."""
    path = os.path.join(ROOT, "tests", "fixtures", "aprs", "weather_packets.tsv")
    packets = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if line.startswith("#") or fields[0] == "packet" or "NOT_DECODED" in line:
                continue
            packets.append(fields[0])
    return packets[:PACKETS_PER_HOUR]


def channel_script(hour_seconds):
    """The TNC's looping script: one simulated hour of monitored packets and a user who
    connects, asks //WX and leaves with //BYE."""
    step = hour_seconds / (2 * PACKETS_PER_HOUR + 2)
    lines = ["mark"]
    for packet in monitored_packets():
        lines += ["monitor " + packet, "sleep %.3f" % step]
    lines += ["connect W1AW", "type //WX", "sleep %.3f" % (PACKETS_PER_HOUR * step),
              "type //BYE", "sleep %.3f" % (2 * step), "loop"]
    return "\n".join(lines) + "\n"


def descriptors(pid):
    return len(os.listdir("/proc/%d/fd" % pid))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--days", type=int, default=3, help="how many simulated days")
    parser.add_argument("--speed", type=float, default=2000, help="how fast the node's clock runs")
    parser.add_argument("--keep", action="store_true", help="keep the working folder")
    args = parser.parse_args()
    end = START + timedelta(days=args.days, minutes=20)
    dates = [(START + timedelta(days=n)).strftime("%Y-%m-%d") for n in range(args.days)]
    script = channel_script(3600 / args.speed)

    checks = Checks()
    rig = Rig("soak")
    rig.keep = args.keep
    figures = {"away": [], "first_day": None}

    def fake_seconds():
        return (time.monotonic() - figures["began"]) * args.speed

    def sleep_until_fake(seconds):
        time.sleep(max(0.0, (seconds - fake_seconds()) / args.speed))

    def remove_and_bring_back(day):
        if day % 2 == 0:
            away = fake_seconds()
            rig.stop_station()
            time.sleep(AWAY_REAL_SECONDS)
            rig.start_station(*STATION)
            figures["away"].append((START + timedelta(seconds=away),
                                    START + timedelta(seconds=fake_seconds())))
        else:
            # The link goes before the simulator (see Rig.stop_station); a killed simulator
            # leaves its control FIFO behind.
            for name in ("tnc", "tnc.fifo"):
                remove_link(rig.path(name))
            rig.tnc.kill()
            rig.tnc.wait(10)
            time.sleep(AWAY_REAL_SECONDS)
            rig.start_tnc(script=script)

    def run():
        rig.write_config(gauge=str(GAUGE))
        rig.write_file("YTD.DAT", " 0 \r\n 0 \r\n")
        rig.start_station(*STATION)
        rig.start_tnc(script=script)
        figures["began"] = time.monotonic()
        rig.start_node(start=START.strftime("%Y-%m-%d %H:%M:%S"), speed=args.speed)
        rig.wait_main_screen()
        pid = rig.node_pid
        for day in range(args.days):
            if day == 1:
                # After the first day, before this day's removal.
                sleep_until_fake(86400 + 6 * 3600)
                figures["first_day"] = (status_kb(pid, "VmRSS"), descriptors(pid))
            sleep_until_fake(day * 86400 + 12 * 3600)
            remove_and_bring_back(day)
        sleep_until_fake((end - START).total_seconds())
        figures["end"] = (status_kb(pid, "VmRSS"), descriptors(pid))
        figures["cpu"] = cpu_seconds(pid)
        figures["real"] = time.monotonic() - figures["began"]
        rig.alt("q")
        rig.wait_text("EXIT to DOS?", limit=60)
        rig.type_text("y")
        expect_equal(rig.exit_status(limit=60), 0, "the exit status after ALT+Q and Y")

    def no_gap_but_station_away():
        def station_away(a, b):
            return any(a < back + timedelta(seconds=AWAY_MARGIN) and
                       b > gone - timedelta(seconds=AWAY_MARGIN)
                       for gone, back in figures["away"])
        figures["gaps"] = gaps_over(files["stamps"], 450)
        unexplained = [(a, b) for a, b in gaps_over(files["stamps"], 750)
                       if not station_away(a, b)]
        expect(not unexplained, "gaps over 750 s: %s" % "; ".join(
            "%s to %s" % (a, b.time()) for a, b in unexplained[:10]))

    def users_served():
        sent = rig.transmitted()
        figures["byes"] = len([r for r in sent if r.kind == "CMD" and r.text == "D"])
        figures["answers"] = len([r for r in sent if r.kind == "CONN"])
        hours = 24 * args.days
        expect(figures["byes"] >= 0.8 * hours, "%d users left with //BYE in %d simulated hours"
               % (figures["byes"], hours))

    def memory_and_descriptors_flat():
        (rss_first, fds_first), (rss_end, fds_end) = figures["first_day"], figures["end"]
        expect_equal(fds_end, fds_first, "open descriptors at the end and after the first day")
        expect(rss_end - rss_first <= MEMORY_ALLOWANCE_KB,
               "resident memory %d kB after the first day, %d kB at the end" % (rss_first,
                                                                               rss_end))

    files = {}
    if checks.run("soak_ran_and_ended_by_the_user", run):
        # The run ends just after midnight, in a month whose line starts again at 0.
        files = check_long_run(checks, "soak", rig.work, dates,
                               months_ended(START, args.days, end), end.strftime("%Y-%m"),
                               GAUGE)
        if "stamps" in files:
            checks.run("soak_no_gap_but_station_away", no_gap_but_station_away)
        checks.run("soak_users_served", users_served)
        if figures["first_day"]:
            checks.run("soak_memory_and_descriptors_flat", memory_and_descriptors_flat)
        try:
            errors = rig.read_file("WX.ERR", "rb").count(b"\r\n")
        except OSError:
            errors = 0
        print("soak figures: %d simulated days in %.0f s real at %g times speed; node CPU "
              "%.1f s; %s rows, gaps over 450 s %d (the station was away %d times); "
              "users: %s //BYE, %s lines answered; WX.ERR lines %d; (VmRSS kB, descriptors) "
              "after the first day %s, at the end %s" % (
                  args.days, figures["real"], args.speed, figures["cpu"],
                  len(files.get("stamps", [])), len(figures.get("gaps", [])),
                  len(figures["away"]), figures.get("byes"), figures.get("answers"), errors,
                  figures["first_day"], figures["end"]), file=sys.stderr)
    rig.close()
    checks.exit()


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    main()
