#!/usr/bin/env python3
"""A simulated year of the node, on request only (run_all does not run it): the node's clock
sped up 2000 times from 01-01 00:00 to a few minutes into the next year, about 4.4 hours, with
the station simulator walking and raining and YTD.DAT created at the start. Then:
  - every date has exactly one WX.HST record;
  - YTD.DAT's year line is the sum of the days' rain in counts, its month line the sum since
    the 1st of the last month;
  - each month is filed once as MMYY.LOG, and zephyx-log reads every file without a warning;
  - each date opens with a header and its rows run from 00:00 to a last tick after 23:50;
  - from the second day, each day's WX.HST rain in counts is what its rows' counter gained.
Figures printed at the end: the real time, the node's CPU, its resident memory near the start
and at the end, the tick drift (how far the update ticks strayed from the five-minute marks,
read off the screen's update lines), the dates whose record came from the 23:50 fallback (the
day's last row before 23:55), and the gaps over 450 s between rows (the node stalled, or
its drifted ticks were dated anew).

    tests/e2e/soak_year.py [--start YYYY-MM-DD] [--days N] [--speed X] [--keep]
"""
import argparse
import os
import re
import sys
import time
from datetime import datetime, timedelta

from harness import Rig, Checks, expect_equal
from log_checks import check_long_run, gaps_over, months_ended

GAUGE = 100
STATION = ["--scenario", "walk:30,rain:10", "--loop", "--rain-step", "1", "--seed", "2026"]
UPDATE_TIME = re.compile(r"(\d\d):(\d\d):(\d\d)\s*$")


def status_kb(pid, key):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().split(") ")[-1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def latest_tick_offset(screen, now_seconds):
    """Seconds past its five-minute mark of the latest update line in the lower area (rows
    15-22), or None; `now_seconds` (the status clock) tells the latest before midnight apart."""
    times = []
    for row in screen[14:22]:
        found = UPDATE_TIME.search(row[:78])
        if found:
            h, m, s = (int(x) for x in found.groups())
            times.append(h * 3600 + m * 60 + s)
    times = [t for t in times if t <= now_seconds]
    return max(times) % 300 if times else None


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--start", default="2026-01-01", help="the first date (YYYY-MM-DD)")
    parser.add_argument("--days", type=int, default=365, help="how many dates")
    parser.add_argument("--speed", type=float, default=2000, help="how fast the node's clock runs")
    parser.add_argument("--keep", action="store_true", help="keep the working folder")
    args = parser.parse_args()
    start = datetime.fromisoformat(args.start)
    end = start + timedelta(days=args.days, minutes=20)
    dates = [(start + timedelta(days=n)).strftime("%Y-%m-%d") for n in range(args.days)]
    months = months_ended(start, args.days, end)
    real_span = (end - start).total_seconds() / args.speed
    print("soak: %s to %s at %g times speed, about %.1f hours" % (
        start, end, args.speed, real_span / 3600), flush=True)

    checks = Checks()
    rig = Rig("soak-year")
    rig.keep = args.keep
    figures = {}
    try:
        rig.write_config(gauge=str(GAUGE))
        rig.write_file("YTD.DAT", " 0 \r\n 0 \r\n")
        rig.start_station(*STATION)
        rig.start_tnc()
        began = time.monotonic()
        rig.start_node(start=start.strftime("%Y-%m-%d %H:%M:%S"), speed=args.speed)
        rig.wait_main_screen()
        pid = rig.node_pid
        offsets = []  # (fake day, seconds past the mark)
        memory_start = None
        last_report = began
        while time.monotonic() - began < real_span:
            time.sleep(min(20, max(0.0, real_span - (time.monotonic() - began))))
            elapsed = time.monotonic() - began
            if memory_start is None and elapsed > 600:
                memory_start = (status_kb(pid, "VmRSS"), status_kb(pid, "VmHWM"))
            try:
                screen = rig.screen()
                offset = latest_tick_offset(screen, rig.clock_seconds(screen))
            except AssertionError:
                offset = None
            fake = start + timedelta(seconds=elapsed * args.speed)
            if offset is not None:
                offsets.append((fake.date(), offset))
            if time.monotonic() - last_report > 600:
                last_report = time.monotonic()
                print("  %s: %.0f%% done, VmRSS %s kB" % (fake.strftime("%Y-%m-%d %H:%M"),
                                                         100 * elapsed / real_span,
                                                         status_kb(pid, "VmRSS")), flush=True)
        figures["cpu"] = cpu_seconds(pid)
        figures["memory_end"] = (status_kb(pid, "VmRSS"), status_kb(pid, "VmHWM"))
        figures["memory_start"] = memory_start
        figures["real"] = time.monotonic() - began
        figures["offsets"] = offsets
        rig.alt("q")
        rig.wait_text("EXIT to DOS?", limit=60)
        rig.type_text("y")
        figures["status"] = rig.exit_status(limit=60)
    except Exception as failure:
        checks.fail("soak_year_run", repr(failure))
        rig.close()
        checks.exit()

    def ended():
        expect_equal(figures["status"], 0, "the exit status after ALT+Q and Y")

    if checks.run("soak_year_ended_by_the_user", ended):
        # The month line belongs to the month the run ended in, which may be a new one.
        files = check_long_run(checks, "soak_year", rig.work, dates, months,
                               end.strftime("%Y-%m"), GAUGE)
        if "rows" in files:
            by_date = files["rows"]
            figures["gaps"] = gaps_over(files["stamps"], 450)
            figures["rows"] = len(files["stamps"])
            figures["fallback"] = [d for d in sorted(by_date)[:-1]
                                   if by_date[d][-1][0]["time"] < "23:55:00"]

    print("figures:")
    print("  real time %.0f s (%.2f h) for %d simulated days at %g times speed" % (
        figures["real"], figures["real"] / 3600, args.days, args.speed))
    print("  node CPU %.1f s, %.3f %% of a core" % (figures["cpu"],
                                                  100 * figures["cpu"] / figures["real"]))
    print("  resident memory (VmRSS, VmHWM kB): after 10 min %s, at the end %s" % (
        figures["memory_start"], figures["memory_end"]))
    offsets = [o for _, o in figures["offsets"]]
    if offsets:
        by_day = {}
        for day, offset in figures["offsets"]:
            by_day[day] = max(by_day.get(day, 0), offset)
        print("  tick drift: %d samples; seconds past the mark: median %d, largest %d; "
              "largest per day: median %d" % (len(offsets), sorted(offsets)[len(offsets) // 2],
                                              max(offsets),
                                              sorted(by_day.values())[len(by_day) // 2]))
    if "rows" in figures:
        print("  %d rows; %d dates closed by the 23:50 fallback: %s" % (
            figures["rows"], len(figures["fallback"]), ", ".join(figures["fallback"][:20])))
        # A reader places change records 300 s apart and the node dates a record anew once
        # that is 150 s off, so a gap up to 750 s may be drifted ticks caught up with; beyond
        # that the node certainly stalled.
        stalls = [(a, b) for a, b in figures["gaps"] if (b - a).total_seconds() > 750]
        print("  %d gaps over 450 s between rows as placed, %d of them over 750 s: %s" % (
            len(figures["gaps"]), len(stalls),
            "; ".join("%s to %s" % (a, b.time()) for a, b in (stalls or figures["gaps"])[:20])))
    rig.close()
    checks.exit()


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    main()
