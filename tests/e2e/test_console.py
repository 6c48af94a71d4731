#!/usr/bin/env python3
"""The main screen on a real terminal: the frame rows, the live values, the running status
clock, the exit dialog's temperature-unit key, and the closing screen after save and exit."""
import re
import time

import harness
from harness import COLUMNS, ROWS, Rig, Checks, expect, expect_equal, place

BAR = "\u2588"  # code page 437 character 219
START = "2026-06-15 10:07:30"


def without_times(text):
    return re.sub(r"\d\d:\d\d", "hh:mm", text)


def main():
    checks = Checks()
    rig = Rig("console")
    state = {}

    def wait_pane(condition, what):
        """Waits until condition(rows of the whole pane) holds, whatever the pane's size."""
        last = []

        def check():
            last[:] = rig.whole_pane()
            return last if condition(last) else None
        try:
            return harness.wait_until(check, harness.WAIT_LIMIT, what)
        except AssertionError as failure:
            raise AssertionError(str(failure) + "\n" + harness.screen_dump(last))

    try:
        def start():
            rig.write_config()
            rig.start_station("--scenario", "steady", "--wind", "12", "--temp", "61",
                              "--direction", "NNE", "--rain", "0")
            rig.start_tnc()
            rig.start_node(start=START)
            state["screen"] = rig.wait_main_screen()

        def frame_rows():
            screen = state["screen"]
            expect_equal(screen[12], " " * 8 + "  WIND (MPH)   TEMP/CHILL   BAROM   HUMID        "
                         "RAIN" + BAR * 19, "row 13")
            expect_equal(screen[23], place((1, "  BEACON OFF        "), (36, "UPDATE  ON"),
                                           (68, "WxNODE  ON")), "row 24")
            expect_equal(screen[24], place((1, "Zephyx II ver 9.1 "),
                                           (25, "Accesses: 0  Last at "),
                                           (62, "Press ALT+q to quit")), "row 25")

        def live_values():
            screen = state["screen"]
            # 61 F is above the chill limit: the chill field is blank; no barometer, no rain.
            wanted = place((1, BAR * 80), (11, "NNE   12.0"), (24, " 61.0     "), (37, " 0.00"),
                           (57, " 0.00"))
            expect_equal(screen[13][:70], wanted[:70], "row 14 before the clock")
            # Row 23: high and low 61 F, no chill below 50, peak 12 mph NNE, each with its time.
            expect_equal(without_times(screen[22]),
                         place((2, " 61 \u00b0F @ hh:mm"), (20, " 61 \u00b0F @ hh:mm"),
                               (61, "NNE 12 MPH @ hh:mm")), "row 23")
            times = re.findall(r"\d\d:\d\d", screen[22])
            expect(all("10:07" <= t <= "10:09" for t in times),
                   "row 23 times %s are not the node's (fake) time of day 10:07" % times)

        def clock_runs():
            screen = state["screen"]
            clock = screen[13][70:80]
            expect(re.fullmatch(r"10:0[78]:\d\d[ap]m", clock),
                   "row 14 columns 71-80 %r are not the 12-hour clock at 10:07" % clock)
            expect(clock.endswith("am"), "10 in the morning is not 'am': %r" % clock)
            first = rig.clock_seconds(screen)
            later = rig.wait_screen(lambda s: rig.clock_seconds(s) != first,
                                    "the status clock to move on")
            moved = rig.clock_seconds(later) - first
            expect(0 < moved <= 20, "the clock moved by %d s" % moved)

        def resizing_redraws():
            # Row 14 holds the running clock; every other row stays as it was.
            def same_picture(screen, before):
                rows = [screen[r][:COLUMNS] for r in range(ROWS)]
                return all(rows[r] == before[r] for r in range(ROWS) if r != 13) and \
                    rows[13][:70] == before[13][:70]

            before = rig.screen()
            rig.resize(100, 30)
            grown = wait_pane(lambda p: same_picture(p, before) and
                              not any(row[COLUMNS:].strip() for row in p) and
                              not any(row.strip() for row in p[ROWS:]),
                              "the picture at the top left of 100 x 30, the rest blank")
            expect_equal(grown[24][:COLUMNS + 1], before[24] + " ", "row 25 and column 81")
            rig.resize(70, 20)
            notice = "Terminal too small for Zephyx: 70 x 20, needs 80 x 25 (still running)"
            wait_pane(lambda p: p[0].rstrip() == notice and not any(row.strip() for row in p[1:]),
                      "the notice alone on 70 x 20")
            time.sleep(1.5)
            expect(rig.node_running(), "the node ended on a small terminal")
            rig.resize(COLUMNS, ROWS)
            back = rig.wait_screen(lambda s: same_picture(s, before), "the picture on 80 x 25")
            rig.clock_seconds(back)

        def exit_dialog_toggles_unit():
            before = rig.screen()
            rig.alt("q")
            screen = rig.wait_text("EXIT to DOS?")
            expect_equal(rig.text_at(7, 34, 12, screen), "EXIT to DOS?", "row 7 column 34")
            expect_equal(rig.text_at(8, 31, 18, screen), "Press Y to Confirm", "row 8 column 31")
            rig.type_text("c")
            # 61 F is 16.1 C, shown whole with a "c"; the chill field stays blank.
            screen = rig.wait_screen(lambda s: "EXIT to DOS?" not in "".join(s) and
                                     s[13][23:27] == " 16c", "row 14 in degrees Celsius")
            expect_equal(screen[13][23:32], " 16c     ", "row 14 columns 24-32")
            expect_equal(screen[:12], before[:12], "the monitor area after the dialog")
            expect_equal(screen[12], before[12], "row 13 after the dialog")
            expect_equal(screen[23:], before[23:], "rows 24-25 after the dialog")

        def save_and_exit():
            rig.alt("q")
            rig.wait_text("Press Y to Confirm")
            rig.type_text("y")
            status = rig.exit_status()
            expect_equal(status, 0, "exit status after ALT+Q, Y")
            lines = [row.rstrip() for row in rig.screen()]
            shown = [line for line in lines if line]
            # The line terminal keeps what start-up printed before the main screen; the
            # closing screen follows it: the name, the version with credits, three credit lines.
            expect_equal(shown[:2], ["Looking for U-II port...", "Zephyxstorm"],
                         "the line terminal after the end")
            expect_equal(len(shown), 6, "lines shown after the end (%r)" % shown)
            expect(shown[2].startswith("Ver 9.1 ") and len(shown[2]) > len("Ver 9.1 "),
                   "third line %r is not the version and a credit line" % shown[2])
            expect(not any("\u2588" in line or "Press ALT+q" in line for line in lines),
                   "the main screen is still shown: %r" % lines)
            expect(not rig.node_running(), "the node still runs")

        if checks.run("console_start", start):
            checks.run("console_frame_rows", frame_rows)
            checks.run("console_live_values", live_values)
            checks.run("console_status_clock_runs", clock_runs)
            checks.run("console_resizing_redraws_the_picture", resizing_redraws)
            checks.run("console_exit_dialog_c_toggles_celsius", exit_dialog_toggles_unit)
            checks.run("console_save_and_exit_closing_screen", save_and_exit)
    finally:
        rig.close()

    quick = Rig("console-quit")
    try:
        def quit_at_once():
            quick.write_config()
            quick.start_station("--scenario", "steady")
            quick.start_tnc()
            quick.start_node(start=START)
            quick.wait_main_screen()
            quick.alt("q")
            shown = quick.wait_text("EXIT to DOS?")
            quick.type_text("x")
            expect_equal(quick.exit_status(), 0, "exit status after ALT+Q, X")
            # No closing screen: the last picture, dialog included, stays where it was; only the
            # clock (row 14 from column 71) is switched off.
            screen = quick.screen()
            for row in range(ROWS):
                kept = COLUMNS if row != 13 else 70
                expect_equal(screen[row][:kept], shown[row][:kept], "row %d after X" % (row + 1))
            expect(not any("Zephyxstorm" in row for row in screen), "a closing screen")

        checks.run("console_quit_at_once_x", quit_at_once)
    finally:
        quick.close()
    checks.exit()


if __name__ == "__main__":
    main()
