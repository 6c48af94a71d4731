"""Reading the node's log files for the end-to-end checks: zephyx-log's CSV, and the kind of
each block of a data log by its documented layout. Standard library only."""

import os
import subprocess

import harness


def zephyx_log(*arguments):
    """Runs zephyx-log; returns the CompletedProcess (text)."""
    return subprocess.run([os.path.join(harness.BIN, "zephyx-log")] + list(arguments),
                          capture_output=True, text=True, timeout=600)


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
