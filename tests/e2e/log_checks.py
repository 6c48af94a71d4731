"""Reading the node's log files for the end-to-end checks: zephyx-log's CSV, and the kind of
each block of a data log by its documented layout. Standard library only."""

import os
import subprocess
from datetime import datetime, timedelta

import harness


def zephyx_log(*arguments):
    """Runs zephyx-log; returns the CompletedProcess (text)."""
    return subprocess.run([os.path.join(harness.BIN, "zephyx-log")] + list(arguments),
                          capture_output=True, text=True, timeout=600)


def read_cleanly(*arguments):
    """zephyx-log's standard output; a warning or a failing status fails the check."""
    result = zephyx_log(*arguments)
    if result.returncode != 0 or result.stderr:
        raise AssertionError("zephyx-log %s: status %d, %r" % (arguments[0], result.returncode,
                                                              result.stderr[:500]))
    return result.stdout


def check_every_file_read(folder, logs):
    """zephyx-log reads the data logs `logs` and WX.HST of `folder` without a warning."""
    read_cleanly("datalog", *[os.path.join(folder, n) for n in logs])
    read_cleanly("history", os.path.join(folder, "WX.HST"))


def history_counts(folder, gauge):
    """WX.HST's dates in the order of its records, and each date's rain in gauge counts
    ({ISO date: counts}), for a gauge of `gauge` counts an inch."""
    rows = csv_rows(zephyx_log("history", os.path.join(folder, "WX.HST")).stdout)
    return [row["date"] for row in rows], {row["date"]: round(float(row["rain_in"]) * gauge)
                                           for row in rows}


def check_year_to_date(text, history, month):
    """YTD.DAT (`text`): its year line is the days' rain in counts, its month line that of
    the days of `month` ("YYYY-MM")."""
    lines = text.split("\r\n")
    harness.expect_equal(float(lines[1]), sum(history.values()), "the year's line of YTD.DAT")
    harness.expect_equal(float(lines[0]), sum(v for d, v in history.items() if d[:7] == month),
                         "the month's line of YTD.DAT")


def csv_rows(text):
    """The rows of a CSV without quoted fields, as dicts by the header row's names."""
    lines = text.strip().split("\n")
    header = lines[0].split(",")
    return [dict(zip(header, line.split(","))) for line in lines[1:]]


def block_kinds(data):
    """The kind of each block of a data log ("header" or "change"): a header and its full
    record are 14 bytes, a change record a mask byte and the fields it selects."""
    kinds, pos = [], 0
    while pos < len(data):
        mask = data[pos]
        if mask == 0xF0:
            kinds.append("header")
            pos += 14
        else:
            kinds.append("change")
            pos += 1 + bool(mask & 64) + bool(mask & 32) + 2 * bool(mask & 16) + 2 * bool(mask & 8)
    return kinds


def opening_block(year, month, day, hour=0, minute=0, second=0):
    """A header block and a full record (14 bytes), by the data log's documented layout."""
    units = (hour * 3600 + minute * 60 + second) // 2
    date = 512 * (year - 1970) + 32 * (month - 1) + day
    return bytes([0xF0, units & 0xFF, units >> 8, date & 0xFF, date >> 8, 0x05,
                  0, 0, 0, 0, 4, 0x2B, 0x5D, 0])


def rows_by_date(folder, logs):
    """The data log rows of the files `logs` (in order) by date, each row with the kind of its
    block: {date: [(row, kind), ...]}."""
    rows = csv_rows(zephyx_log("datalog", *[os.path.join(folder, n) for n in logs]).stdout)
    kinds = []
    for name in logs:
        with open(os.path.join(folder, name), "rb") as f:
            kinds += block_kinds(f.read())
    if len(kinds) != len(rows):
        raise AssertionError("%d blocks but %d rows" % (len(kinds), len(rows)))
    by_date = {}
    for row, kind in zip(rows, kinds):
        by_date.setdefault(row["date"], []).append((row, kind))
    return by_date


def day_problems(by_date, history_counts):
    """What is wrong with the days of a data log: every date after the first opens with a
    header before 00:10, every date before the last ends with a row from 23:50 on, and from
    the second day each day's rain in WX.HST (`history_counts`, by ISO date) is what the
    rain counter of its rows gained."""
    problems = []
    dates = sorted(by_date)
    for date in dates[1:]:
        row, kind = by_date[date][0]
        # The change of date runs at the first pass after midnight; a loaded machine may
        # delay that pass by some real milliseconds, minutes of a sped-up clock.
        if kind != "header" or row["time"] >= "00:10:00":
            problems.append("%s opens with a %s at %s" % (date, kind, row["time"]))
    for date in dates[:-1]:
        row = by_date[date][-1][0]
        if row["time"] < "23:50:00":
            problems.append("%s ends with a row at %s" % (date, row["time"]))
    for date in dates[1:]:
        if date not in history_counts:
            continue
        day = by_date[date]
        gained = int(day[-1][0]["rain_counter"]) - int(day[0][0]["rain_counter"])
        if history_counts[date] != gained:
            problems.append("%s: WX.HST has %s counts of rain, its rows gained %s" % (
                date, history_counts[date], gained))
    return problems


def months_ended(start, days, end):
    """The months ("MMYY") that ended during a run of `days` dates from `start` (a datetime)
    that stopped at `end`, in order: each is filed as MMYY.LOG."""
    months = {(start + timedelta(days=n)).strftime("%m%y") for n in range(days)}
    return sorted(months - {end.strftime("%m%y")}, key=lambda mmyy: (mmyy[2:], mmyy[:2]))


def check_long_run(checks, prefix, folder, dates, months, month, gauge):
    """The checks of the files a node left after running through `dates` (ISO, in order) with
    a gauge of `gauge` counts an inch, each named `prefix`_...: one WX.HST record per date;
    the months `months` filed once and WX.LOG; zephyx-log reads them all without a warning;
    YTD.DAT adds up, its month line for `month` ("YYYY-MM"); every day runs whole
    (day_problems). Returns the figures for the record:
    "rows" (the data log's rows as {date: [(row, kind), ...]}) and "stamps" (their times)."""
    history, figures = {}, {}
    logs = ["%s.LOG" % mmyy for mmyy in months] + ["WX.LOG"]

    def one_record_per_date():
        got, counts = history_counts(folder, gauge)
        history.update(counts)
        missing = sorted(set(dates) - set(got))
        twice = sorted({d for d in got if got.count(d) > 1})
        harness.expect(not missing and not twice and len(got) == len(dates),
                       "missing %s, twice %s, %d records for %d dates" % (
                           missing, twice, len(got), len(dates)))

    def months_filed_once():
        names = sorted(n for n in os.listdir(folder) if n.endswith(".LOG"))
        harness.expect_equal(names, sorted(logs), "the data logs")

    def year_to_date_adds_up():
        with open(os.path.join(folder, "YTD.DAT"), "rb") as f:
            check_year_to_date(f.read().decode("latin-1"), history, month)

    def days_run_whole():
        by_date = rows_by_date(folder, logs)
        problems = day_problems(by_date, history)
        harness.expect(not problems, "%d problems: %s" % (len(problems),
                                                          "; ".join(problems[:10])))
        figures["rows"] = by_date
        figures["stamps"] = [datetime.fromisoformat(row["date"] + " " + row["time"])
                             for date in sorted(by_date) for row, _ in by_date[date]]

    checks.run(prefix + "_one_history_record_per_date", one_record_per_date)
    checks.run(prefix + "_months_filed_once", months_filed_once)
    checks.run(prefix + "_zephyx_log_without_warning",
               lambda: check_every_file_read(folder, logs))
    checks.run(prefix + "_ytd_adds_up", year_to_date_adds_up)
    checks.run(prefix + "_days_open_with_header_and_rain_adds_up", days_run_whole)
    return figures


def gaps_over(stamps, seconds):
    """The pairs of successive times in `stamps` more than `seconds` apart."""
    return [(a, b) for a, b in zip(stamps, stamps[1:]) if (b - a).total_seconds() > seconds]
