#!/usr/bin/env python3
"""The logs when things go wrong, the node's clock sped up:
  - power cut: the node is killed at random moments, again and again; YTD.DAT always holds two
    numbers, and what a cut-short rewrite left is removed at the next start;
  - full disk: a small tmpfs as the working folder (mounted as root; skipped with a message
    where that is refused), filled up, with WX.ERR present so that its last page has room;
  - read-only folder: `chattr +i` on the working folder (ext4; chmod does not stop root), which
    refuses creates and renames while appends go on.
For the last two: WX.ERR records of one number stand at least a minute of real time apart, the
node keeps running (its clock moves, //STATUS counts the faults), 23:55 and the change of date
complete, and with room again the data log resumes with a header."""
import os
import random
import re
import signal
import subprocess
import time
from datetime import datetime

import harness
from harness import Rig, Checks, expect, expect_equal
from log_checks import opening_block, read_cleanly

SPEED = 300
START = "2026-06-30 23:46:00"
STATION = ["--scenario", "rain", "--interval", "0.1"]
ERROR_RECORD = re.compile(r'(\d+),"(\d\d-\d\d-\d{4})","(\d\d:\d\d:\d\d)",".*"')


def skip(name, reason):
    print("SKIP %s  %s" % (name, reason), flush=True)


def wait_fake(began, when):
    time.sleep(max(0.0, (datetime.fromisoformat(when).timestamp() -
                         datetime.fromisoformat(START).timestamp()) / SPEED -
                   (time.monotonic() - began)))


def error_records(folder):
    text = open(os.path.join(folder, "WX.ERR"), "rb").read().decode("latin-1")
    return [ERROR_RECORD.fullmatch(line).groups() for line in text.split("\r\n")
            if ERROR_RECORD.fullmatch(line)]


def check_records_a_minute_apart(records):
    """Records of one fault number stand at least 60 s of real time (60 x SPEED of the node's
    clock) apart."""
    last = {}
    for number, date, clock in records:
        at = datetime.strptime(date + " " + clock, "%m-%d-%Y %H:%M:%S").timestamp()
        if number in last:
            expect(at - last[number] >= 60 * SPEED * 0.95,
                   "two records of fault %s %.0f s apart" % (number, at - last[number]))
        last[number] = at


def status_line(rig):
    """The "errors  Last=" line of //STATUS, asked by a station that connects."""
    rig.tnc_command("connect W1AW", "type //STATUS")
    records = rig.wait_transmitted(lambda r: any("errors  Last= " in x.text for x in r),
                                   "the //STATUS reply")
    return [x.text for x in records if "errors  Last= " in x.text][-1]


def check_keeps_running(rig, folder, fault):
    """The clock moves, and //STATUS counts more faults than WX.ERR holds records."""
    first = rig.clock_seconds()
    rig.wait_screen(lambda s: rig.clock_seconds(s) != first, "the clock to go on")
    line = status_line(rig)
    found = re.match(r"\s*(\d+) errors  Last= \s*(\d+)\.\.\.", line)
    expect(found, "the status line %r" % line)
    records = error_records(folder)
    expect(any(r[0] == fault for r in records), "no record of fault %s in %r" % (fault, records))
    expect(int(found.group(1)) > len(records),
           "//STATUS counts %s faults, WX.ERR holds %d records" % (found.group(1), len(records)))
    check_records_a_minute_apart(records)


def put_files(folder, files):
    """A zphx.cfg and the given files (name: bytes) in the node's working folder."""
    with open(os.path.join(folder, "zphx.cfg"), "w", newline="") as cfg:
        cfg.write(harness.config_text())
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def start_node_in(rig, folder):
    """The simulators, then the node working in `folder` from START at SPEED; returns the real
    time it started at."""
    rig.start_station(*STATION)
    rig.start_tnc()
    began = time.monotonic()
    rig.start_node(start=START, speed=SPEED, folder=folder)
    rig.wait_main_screen()
    return began


def end_by_the_user(rig):
    rig.alt("q")
    rig.wait_text("EXIT to DOS?")
    rig.type_text("y")
    expect_equal(rig.exit_status(), 0, "the node's exit status after ALT+Q and Y")


def power_cut(checks):
    rig = Rig("power-cut")
    chance = random.Random(2026)
    leftover = ".YTD.DAT.99999999.0.tmp"  # a process number the kernel never hands out
    try:
        def killed_again_and_again():
            rig.write_config()
            rig.write_file("YTD.DAT", " 150 \r\n 1200 \r\n")
            rig.write_file(leftover, " 1")
            rig.start_station(*STATION)
            rig.start_tnc()
            killed = ["99999999"]
            for run in range(6):
                # Each run starts shortly before 23:55 of another day, so YTD.DAT is rewritten.
                rig.start_node(start="2026-06-%02d 23:50:00" % (10 + run), speed=2000)
                rig.wait_main_screen()
                left = [n for n in os.listdir(rig.work)
                        if n.startswith(".YTD.DAT.") and n.split(".")[3] in killed]
                expect(not left, "run %d started with %r left" % (run, left))
                time.sleep(chance.uniform(0.1, 1.0))
                os.kill(rig.node_pid, signal.SIGKILL)
                killed.append(str(rig.node_pid))
                rig.close_pane()
                text = rig.read_file("YTD.DAT", "rb").decode("latin-1")
                expect(re.fullmatch(r"( -?\d+(\.\d+)? \r\n){2}", text),
                       "YTD.DAT after kill %d: %r" % (run, text))

        checks.run("log_faults_power_cut_ytd_whole", killed_again_and_again)
    finally:
        rig.close()


def full_disk(checks):
    rig = Rig("full-disk")
    disk = rig.path("disk")
    os.makedirs(disk)
    if os.geteuid() != 0 or subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs",
                                            disk], capture_output=True).returncode != 0:
        skip("log_faults_full_disk", "mounting a tmpfs needs root and was refused here")
        rig.close()
        return
    try:
        state = {}

        def start_with_the_disk_full():
            # WX.ERR has room on its last page; the data log's last page is full.
            put_files(disk, {"WX.ERR": b"x\r\n", "YTD.DAT": b" 0 \r\n 0 \r\n",
                             "WX.LOG": opening_block(2026, 6, 29) + bytes(4096 - 14)})
            filler = os.open(os.path.join(disk, "filler"), os.O_WRONLY | os.O_CREAT, 0o644)
            try:
                while os.write(filler, bytes(4096)) > 0:
                    pass
            except OSError:
                pass  # the disk is full
            finally:
                os.close(filler)
            state["began"] = start_node_in(rig, disk)

        def keeps_running_past_midnight():
            wait_fake(state["began"], "2026-07-01 00:03:00")
            check_keeps_running(rig, disk, "61")
            names = os.listdir(disk)
            expect("0626.LOG" in names, "the month was not filed: %r" % names)

        def resumes_with_a_header():
            os.unlink(os.path.join(disk, "filler"))
            wait_fake(state["began"], "2026-07-01 00:16:00")
            data = open(os.path.join(disk, "WX.LOG"), "rb").read()
            expect(data[:1] == b"\xF0", "WX.LOG begins %r" % data[:16])
            rows = read_cleanly("datalog", os.path.join(disk, "WX.LOG")).strip().split("\n")[1:]
            expect(len(rows) >= 2 and all(r.startswith("2026-07-01,") for r in rows),
                   "rows %r" % rows)
            end_by_the_user(rig)

        if checks.run("log_faults_full_disk_start", start_with_the_disk_full):
            checks.run("log_faults_full_disk_keeps_running", keeps_running_past_midnight)
            checks.run("log_faults_full_disk_log_resumes", resumes_with_a_header)
    finally:
        rig.close_pane()
        subprocess.run(["umount", "-l", disk], capture_output=True)
        rig.close()


def read_only(checks):
    rig = Rig("read-only")
    folder = rig.path("ro")
    os.makedirs(folder)
    put_files(folder, {"WX.ERR": b"x\r\n", "YTD.DAT": b" 0 \r\n 0 \r\n", "WX.HST": b"",
                       "WX.LOG": opening_block(2026, 6, 30)})
    if subprocess.run(["chattr", "+i", folder], capture_output=True).returncode != 0:
        skip("log_faults_read_only", "chattr +i was refused here (it needs root and ext4)")
        rig.close()
        return
    try:
        state = {}

        def start_in_a_read_only_folder():
            state["began"] = start_node_in(rig, folder)

        def keeps_running_past_midnight():
            wait_fake(state["began"], "2026-07-01 00:06:00")
            check_keeps_running(rig, folder, "70")
            names = sorted(os.listdir(folder))
            expect_equal(names, ["WX.ERR", "WX.HST", "WX.LOG", "YTD.DAT", "zphx.cfg"],
                         "the folder (no file made, none renamed)")
            history = open(os.path.join(folder, "WX.HST"), "rb").read()
            expect(history.startswith(b'"06-30-2026",'), "WX.HST: %r" % history)
            rows = read_cleanly("datalog", os.path.join(folder, "WX.LOG"))
            expect("\n2026-07-01,00:0" in rows, "no row of the new date's start")
            # "Y" saves the heard tables first and stays while they cannot be written.
            subprocess.run(["chattr", "-i", folder], capture_output=True)
            end_by_the_user(rig)

        if checks.run("log_faults_read_only_start", start_in_a_read_only_folder):
            checks.run("log_faults_read_only_keeps_running", keeps_running_past_midnight)
    finally:
        rig.close_pane()
        subprocess.run(["chattr", "-i", folder], capture_output=True)
        rig.close()


def main():
    checks = Checks()
    power_cut(checks)
    full_disk(checks)
    read_only(checks)
    checks.exit()


if __name__ == "__main__":
    main()
