#!/usr/bin/env python3
"""The node with the TNC simulator: monitored packets scroll in the monitor area only, received
control bytes are shown as glyphs and never reach the terminal, a connect is counted and
logged, PgDn shows the connects log, and an idle connection is timed out after 600 seconds."""
import re
import time

import harness
from harness import Rig, Checks, expect, expect_equal

PACKETS = ["N0AB%02d>APRS,WIDE2-1:monitored packet number %02d" % (n, n) for n in range(1, 21)]


def masked(screen):
    """Rows 13-25 without what legitimately moves: the status clock and the times of row 23."""
    rows = list(screen[12:])
    rows[1] = rows[1][:70]
    rows[10] = re.sub(r"\d\d:\d\d", "hh:mm", rows[10])
    return rows


def access_fields(screen):
    found = re.search(r"Accesses: *(\d+)  Last at (\d\d:\d\d:\d\d)?", screen[24])
    return (int(found.group(1)), found.group(2)) if found else (None, None)


def main():
    checks = Checks()
    state = {}
    rig = Rig("tnc")
    try:
        def start():
            rig.write_config()
            rig.start_station("--scenario", "steady", "--wind", "8", "--temp", "55",
                              "--direction", "SW")
            rig.start_tnc()
            rig.start_node(start="2026-06-15 10:00:05")
            state["before"] = rig.wait_main_screen()

        def packets_scroll_in_monitor_area():
            rig.tnc_command(*("monitor " + packet for packet in PACKETS))
            # "cmd:", the 20 packets and the line the cursor waits on: the last 12 show.
            wanted = PACKETS[-11:] + [""]
            screen = rig.wait_screen(lambda s: [row.rstrip() for row in s[:12]] == wanted,
                                     "rows 1-12 holding packets 10-20 and an empty line",
                                     limit=harness.START_LIMIT)
            expect_equal(masked(screen), masked(state["before"]), "rows 13-25")
            state["monitor"] = screen

        def control_bytes_shown_as_glyphs():
            # ESC [ 2 J would clear a terminal, ESC [ H home its cursor, ESC [ 31 m colour it;
            # bell, vertical tab and form feed are glyphs too; a backspace moves one column
            # left without erasing, so X lands on the bell.
            rig.tnc_command(r"send N0XYZ>APRS:\e[2J\e[H\e[31mRED\x07\x08X\x0bY\x0cZ end")
            shown = "N0XYZ>APRS:\u2190[2J\u2190[H\u2190[31mREDX\u2642Y\u2640Z end"
            wanted = PACKETS[-10:] + [shown, ""]
            screen = rig.wait_screen(lambda s: [row.rstrip() for row in s[:12]] == wanted,
                                     "rows 1-12 ending with %r and an empty line" % shown)
            expect_equal(masked(screen), masked(state["before"]), "rows 13-25")

        def connect_without_greeting():
            state["clock_before"] = rig.clock_seconds()
            rig.tnc_command("connect W1AW [06/15/26 10:00:40]")
            rig.wait_text("*** CONNECTED to W1AW", rows=range(1, 13))
            # No greeting is set: nothing goes out before the answer to a command.
            rig.tnc_command("type //VER")
            records = rig.wait_transmitted(lambda r: any(x.kind == "CONN" for x in r),
                                           "the reply to //VER")
            state["clock_after"] = rig.clock_seconds()
            expect_equal([(x.kind, x.text) for x in records], [("CONN", "Ver 9.1 ")],
                         "lines sent after the connect")

        def pgdn_shows_connects_log():
            before = rig.screen()
            rig.send_keys("NPage")
            screen = rig.wait_text("Press any key to continue...")
            rows = [row.rstrip() for row in screen]
            expect_equal(rows[0], "W1AW [06/15/26 10:00:40]", "row 1, the latest connect")
            expect_equal(rows[1:3], ["", ""], "rows 2-3")
            expect_equal(rows[3], "Press any key to continue...", "row 4")
            expect(not any(rows[4:22]), "rows 5-22 are not clear: %r" % rows[4:22])
            expect_equal(masked(screen)[10:12], masked(before)[10:12], "rows 23-24")
            rig.type_text("x")
            screen = rig.wait_screen(lambda s: "Press any key" not in "".join(s),
                                     "the main screen back")
            expect_equal(screen[:12], before[:12], "rows 1-12 after the connects log")
            expect_equal(masked(screen)[:12], masked(before)[:12],
                         "rows 13-24 after the connects log")
            state["after_log"] = screen
            # The key that closed the log is not passed to the TNC.
            rig.tnc_command("type //VER")
            records = rig.wait_transmitted(
                lambda r: len([x for x in r if x.kind == "CONN"]) >= 2, "the second //VER reply")
            expect_equal([x.text for x in records if x.kind == "CONN"], ["Ver 9.1 "] * 2,
                         "the replies")

        def access_count_on_row_25():
            # The frame drawn again after the connects log shows the count and the time.
            screen = state["after_log"]
            count, last = access_fields(screen)
            expect_equal(count, 1, "the access count on row 25 (%r)" % screen[24])
            expect(last is not None, "no time after 'Last at': %r" % screen[24])
            expect_equal(screen[24][24:], "Accesses: 1  Last at %s" % last + " " * 8 +
                         "Press ALT+q to quit", "row 25 from column 25")
            at = int(last[:2]) * 3600 + int(last[3:5]) * 60 + int(last[6:8])
            expect(state["clock_before"] - 1 <= at <= state["clock_after"] + 1,
                   "'Last at %s' is not the node's time of the connect (between %d and %d s)" %
                   (last, state["clock_before"], state["clock_after"]))

        if checks.run("tnc_start", start):
            checks.run("tnc_packets_scroll_in_rows_1_12", packets_scroll_in_monitor_area)
            checks.run("tnc_control_bytes_leave_screen_intact", control_bytes_shown_as_glyphs)
            if checks.run("tnc_connect_sends_no_empty_greeting", connect_without_greeting):
                if checks.run("tnc_pgdn_connects_log", pgdn_shows_connects_log):
                    checks.run("tnc_connect_counted_on_row_25", access_count_on_row_25)
    finally:
        rig.close()

    idle = Rig("tnc-idle")
    try:
        def idle_start():
            idle.write_config()
            idle.start_station("--scenario", "steady")
            idle.start_tnc()
            # Sixty times as fast: 600 seconds of idle time pass in ten.
            idle.start_node(start="2026-06-15 10:00:05", speed=60)
            idle.wait_main_screen()

        def idle_time_out():
            sent_at = time.time()
            idle.tnc_command("connect K1ABC [06/15/26 10:03:00]")
            records = idle.wait_transmitted(lambda r: any("Timed Out" in x.text for x in r),
                                            "the time-out", limit=harness.START_LIMIT)
            # The node's clock runs 60 times as fast as the real one the transmit log keeps.
            timed_out = [x for x in records if "Timed Out" in x.text][0]
            idle_seconds = 60 * (harness.log_time_seconds(timed_out) - sent_at)
            expect(595 <= idle_seconds <= 750,
                   "timed out after %.0f idle seconds, not 600" % idle_seconds)
            # "WxNode Timed Out..." to the user, then the line holding code 3 (the TNC back to
            # command mode, where the CR is an empty command) and the disconnect command "D".
            records = idle.wait_transmitted(lambda r: any(x.text == "D" for x in r),
                                            "the disconnect command")
            sent = [(x.kind, x.peer, x.text) for x in records]
            expect_equal(sent, [("CONN", "K1ABC", "WxNode Timed Out..."), ("CMD", "-", ""),
                                ("CMD", "-", "D")], "lines sent")
            idle.wait_text("*** DISCONNECTED", rows=range(1, 13))
            # The disconnect draws the frame again, now with the connect counted.
            idle.wait_screen(lambda s: access_fields(s)[0] == 1, "Accesses: 1 on row 25")

        if checks.run("tnc_idle_start", idle_start):
            checks.run("tnc_idle_time_out_after_600s", idle_time_out)
    finally:
        idle.close()
    checks.exit()


if __name__ == "__main__":
    main()
