#!/usr/bin/env python3
"""ALT+C on a running node: the data log (the node's own, as the one put here is of an earlier
month and filed at the start), WX.HST and WX.ERR reach the folder of drive A: byte for byte
with their dates kept; with that folder gone each copy fails with its own error line,
once, and the node runs on."""
import os
import time

import harness
from harness import Rig, Checks, expect, expect_equal

# Bytes a text view could spoil: CR LF, a lone LF, a DOS end-of-file mark, a NUL, high bytes.
LOGS = {
    "WX.LOG": b"\x00\x01binary record\x1a\xff\xfe" * 40,
    "WX.HST": b"06-14-2026, 71 ,\xf8F\r\n06-15-2026, 68 \r\n\x1a",
    "WX.ERR": b"Error 53 at 10:05:00\r\nlone\nline\r\n",
}
# 2026-03-04 05:06:07 local time: long before the test runs.
WRITTEN = (2026, 3, 4, 5, 6, 7, 0, 0, -1)
ERROR_LINES = ["ERROR: Copy Failed", "ERROR: Copy of WX.HST Failed",
               "ERROR: Copy of WX.ERR Failed"]


def main():
    checks = Checks()
    rig = Rig("copy-logs")
    drive = rig.path("drive-a")
    try:
        def start():
            rig.write_config()
            stamp = time.mktime(WRITTEN)
            for name, data in LOGS.items():
                with open(rig.path(name), "wb") as f:
                    f.write(data)
                os.utime(rig.path(name), (stamp, stamp))
            rig.start_station("--scenario", "steady")
            rig.start_tnc()
            rig.start_node()
            rig.wait_main_screen()

        def copies_arrive_with_dates():
            rig.alt("c")

            def all_copied():
                # A copy is done when its date is set, after its last byte is written. The
                # data log is compared with the node's own: the one written here, dated in an
                # earlier month, was filed under that month and a new one begun at the start.
                def expected(name):
                    return open(rig.path(name), "rb").read() if name == "WX.LOG" else LOGS[name]
                try:
                    return all(open(os.path.join(drive, name), "rb").read() == expected(name) and
                               int(os.stat(os.path.join(drive, name)).st_mtime) ==
                               int(os.stat(rig.path(name)).st_mtime)
                               for name in LOGS)
                except OSError:
                    return False
            try:
                harness.wait_until(all_copied, harness.WAIT_LIMIT, "the three copies")
            except AssertionError as failure:
                raise AssertionError("%s; drive A: holds %s" % (failure, sorted(os.listdir(drive))))
            expect_equal(sorted(os.listdir(drive)), sorted(LOGS), "the files on drive A:")
            for name in LOGS:
                expect_equal(int(os.stat(os.path.join(drive, name)).st_mtime),
                             int(os.stat(rig.path(name)).st_mtime), "the date of %s" % name)
            screen = rig.screen()
            expect(not any("ERROR" in row for row in screen),
                   "an error line: %s" % harness.screen_dump(screen))

        def missing_drive_fails_each_copy_once():
            os.rename(drive, drive + ".gone")
            rig.alt("c")
            screen = rig.wait_text(ERROR_LINES[-1])
            # Each line is printed at the cursor, which may stand after the TNC's last text.
            for line in ERROR_LINES:
                expect_equal(sum(row.rstrip().endswith(line) for row in screen), 1,
                             "rows showing %r in\n%s" % (line, harness.screen_dump(screen)))
            expect(not any("BEACON.LOG" in row for row in screen), "a line for BEACON.LOG")
            # The node runs on: its clock keeps going.
            first = rig.clock_seconds(screen)
            rig.wait_screen(lambda s: rig.clock_seconds(s) != first, "the clock to move on")
            expect(rig.node_running(), "the node ended")
            expect(not os.path.exists(drive), "drive A:'s folder was made anew")

        if checks.run("copy_logs_start", start):
            checks.run("copy_logs_arrive_byte_for_byte_with_dates", copies_arrive_with_dates)
            checks.run("copy_logs_missing_drive_one_line_per_file",
                       missing_drive_fails_each_copy_once)
    finally:
        rig.close()
    checks.exit()


if __name__ == "__main__":
    main()
