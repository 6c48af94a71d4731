#!/usr/bin/env python3
"""The logs over the turn of a month and of a year, the node's clock sped up 4000 times: one
WX.HST record per date, YTD.DAT adding up, the month filed once as MMYY.LOG, every date of the
data log opening with a header and running to a tick after 23:50, and zephyx-log reading every
file without a warning. The two runs go at the same time to keep the suite short; each ends
with ALT+Q and "Y" as a user would end it."""
import os
import threading
import time
from datetime import datetime

from harness import Rig, Checks, expect, expect_equal
from log_checks import (check_every_file_read, check_year_to_date, day_problems,
                        history_counts, rows_by_date)

SPEED = 4000
GAUGE = 100
STATION = ["--scenario", "walk:30,rain:10", "--loop", "--rain-step", "1", "--interval", "0.25",
           "--seed", "11"]
# name, fake start, fake end, the month's file, the dates that get a record
RUNS = [
    ("month", "2026-05-30 22:00:00", "2026-06-02 00:30:00", "0526.LOG",
     ["2026-05-30", "2026-05-31", "2026-06-01"]),
    ("year", "2026-12-30 22:00:00", "2027-01-02 00:30:00", "1226.LOG",
     ["2026-12-30", "2026-12-31", "2027-01-01"]),
]


class Run:
    """One node from START to END (fake time), its files read afterwards."""

    def __init__(self, name, start, end, monthly, dates):
        self.name, self.start, self.end, self.monthly, self.dates = name, start, end, monthly, dates
        self.rig = Rig("logs-" + name)
        self.error = None
        self.status = None
        self.files = {}

    def run(self):
        rig = self.rig
        try:
            rig.write_config(gauge=str(GAUGE))
            # The totals are switched on by creating the file.
            rig.write_file("YTD.DAT", " 0 \r\n 0 \r\n")
            rig.start_station(*STATION)
            rig.start_tnc()
            began = time.monotonic()
            rig.start_node(start=self.start, speed=SPEED)
            rig.wait_main_screen()
            span = (datetime.fromisoformat(self.end) -
                    datetime.fromisoformat(self.start)).total_seconds()
            time.sleep(max(0.0, began + span / SPEED - time.monotonic()))
            rig.alt("q")
            rig.wait_text("EXIT to DOS?")
            rig.type_text("y")
            self.status = rig.exit_status()
            for name in os.listdir(rig.work):
                if name.endswith((".LOG", ".HST", ".DAT", ".ERR")):
                    self.files[name] = rig.read_file(name, "rb")
        except Exception as failure:  # reported by the first check
            self.error = failure


def check_runs(checks, runs):
    for run in runs:
        prefix = "logs_%s_" % run.name

        def ended():
            if run.error:
                raise AssertionError("the run failed: %r" % run.error)
            expect_equal(run.status, 0, "the node's exit status after ALT+Q and Y")
            expect("WX.ERR" not in run.files, "WX.ERR: %r" % run.files.get("WX.ERR"))

        if not checks.run(prefix + "ended_by_the_user", ended):
            continue
        files = run.files
        logs = [run.monthly, "WX.LOG"]
        history = {}

        def month_filed_once():
            names = sorted(name for name in files if name.endswith(".LOG"))
            expect_equal(names, sorted(logs), "the data logs")

        def decoded_without_warning():
            check_every_file_read(run.rig.work, logs)

        def one_record_per_date():
            dates, counts = history_counts(run.rig.work, GAUGE)
            expect_equal(dates, run.dates, "the dates of WX.HST")
            history.update(counts)

        def dates_open_with_a_header():
            problems = day_problems(rows_by_date(run.rig.work, logs), history)
            expect(not problems, "; ".join(problems))

        def year_to_date_adds_up():
            check_year_to_date(files["YTD.DAT"].decode("latin-1"), history, run.end[:7])

        checks.run(prefix + "month_filed_once", month_filed_once)
        checks.run(prefix + "zephyx_log_without_warning", decoded_without_warning)
        if checks.run(prefix + "one_history_record_per_date", one_record_per_date):
            checks.run(prefix + "dates_open_with_header_and_rain_adds_up",
                       dates_open_with_a_header)
            checks.run(prefix + "year_to_date_adds_up", year_to_date_adds_up)


def main():
    checks = Checks()
    runs = [Run(*run) for run in RUNS]
    try:
        threads = [threading.Thread(target=run.run) for run in runs]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        check_runs(checks, runs)
    finally:
        for run in runs:
            run.rig.close()
    checks.exit()


if __name__ == "__main__":
    main()
