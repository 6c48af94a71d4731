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

from harness import Rig, Checks, expect, expect_equal
from log_checks import (check_every_file_read, check_year_to_date, day_problems,
                        history_counts, rows_by_date)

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
    # The months that ended during the run, each filed as MMYY.LOG.
    months = sorted({(start + timedelta(days=n)).strftime("%m%y") for n in range(args.days)} -
                    {end.strftime("%m%y")}, key=lambda mmyy: (mmyy[2:], mmyy[:2]))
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

    history = {}
    logs = ["%s.LOG" % mmyy for mmyy in months] + ["WX.LOG"]

    def ended():
        expect_equal(figures["status"], 0, "the exit status after ALT+Q and Y")

    def one_record_per_date():
        got, counts = history_counts(rig.work, GAUGE)
        history.update(counts)
        missing = sorted(set(dates) - set(got))
        twice = sorted({d for d in got if got.count(d) > 1})
        expect(not missing and not twice and len(got) == len(dates),
               "missing %s, twice %s, %d records for %d dates" % (missing, twice, len(got),
                                                                  len(dates)))

    def months_filed_once():
        names = sorted(n for n in os.listdir(rig.work) if n.endswith(".LOG"))
        expect_equal(names, sorted(logs), "the data logs")

    def decoded_without_warning():
        check_every_file_read(rig.work, logs)

    def year_to_date_adds_up():
        check_year_to_date(rig.read_file("YTD.DAT", "rb").decode("latin-1"), history,
                           dates[-1][:7])

    def days_run_whole():
        by_date = rows_by_date(rig.work, logs)
        problems = day_problems(by_date, history)
        expect(not problems, "%d problems: %s" % (len(problems), "; ".join(problems[:10])))
        rows = [row for date in sorted(by_date) for row, _ in by_date[date]]
        stamps = [datetime.fromisoformat(r["date"] + " " + r["time"]) for r in rows]
        gaps = [(a, b) for a, b in zip(stamps, stamps[1:]) if (b - a).total_seconds() > 450]
        figures["gaps"] = gaps
        figures["rows"] = len(rows)
        figures["fallback"] = [d for d in sorted(by_date)[:-1]
                               if by_date[d][-1][0]["time"] < "23:55:00"]

    if checks.run("soak_year_ended_by_the_user", ended):
        checks.run("soak_year_one_history_record_per_date", one_record_per_date)
        checks.run("soak_year_months_filed_once", months_filed_once)
        checks.run("soak_year_zephyx_log_without_warning", decoded_without_warning)
        checks.run("soak_year_ytd_adds_up", year_to_date_adds_up)
        checks.run("soak_year_days_open_with_header_and_rain_adds_up", days_run_whole)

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
