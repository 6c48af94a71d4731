#!/usr/bin/env python3
"""The file viewer, the scroll-back view and the function keys on the real node: ALT+V pages
through a 30-line WX.HST (End, PgUp, PgDn, Home) and ESC brings the main screen back with its
clock running; a file holding terminal controls and a binary file leave the terminal intact;
PgUp after 30 monitored packets shows pages of 22 rows and "*" appends them to TMP.ZPX; F1 with
a text in FKEYS.ZPX reaches the TNC as that command; PgUp left open gives way at the five-minute
tick."""
import re
import time

import harness
from harness import Rig, Checks, expect, expect_equal

HISTORY = ["06-%02d-2026  high %2d  low %2d  rain 0.%02d" % (day, 60 + day, 40 + day, day)
           for day in range(1, 31)]
PACKETS = ["N0VW%02d>APRS,WIDE2-1:scroll-back packet %02d" % (n, n) for n in range(1, 31)]
ARROWS = "\u2191 \u2193"  # characters 24 and 25 of the header


def header(top, name):
    return ("Line:" + (" %d" % top + " " * 7)[:8] + "File: " + name.ljust(19)[:19] +
            "Quit: ESC   Move " + ARROWS + " PGUP PGDN HOME END   ")


def page(top, lines):
    """The viewer's 25 rows for the top line given."""
    shown = lines[top - 1:top + 23]
    return [header(top, "WX.HST")] + [line.ljust(80) for line in shown] + \
        [" " * 80] * (24 - len(shown))


def masked(screen):
    """Rows 13-25 without what legitimately moves: the status clock and the times of row 23."""
    rows = list(screen[12:])
    rows[1] = rows[1][:70]
    rows[10] = re.sub(r"\d\d:\d\d", "hh:mm", rows[10])
    return rows


def main():
    checks = Checks()
    state = {}
    rig = Rig("viewer")
    try:
        def start():
            rig.write_config()
            rig.write_file("WX.HST", "".join(line + "\r\n" for line in HISTORY))
            rig.write_file("ESC.TXT", "\x1b[2J\x1b[H\x1b[31mRED\x07 end\r\nsecond\r\n")
            binary = bytes(b for b in range(256) if b != 26) * 64
            with open(rig.path("BIN.DAT"), "wb") as f:
                f.write(binary)
            rig.write_file("FKEYS.ZPX", "1,MYCALL N0DEMO\r\n")
            rig.start_station("--scenario", "steady", "--wind", "8", "--temp", "55")
            rig.start_tnc()
            rig.start_node(start="2026-06-15 10:00:05")
            state["main"] = rig.wait_main_screen()

        def open_file(name):
            rig.alt("v")
            rig.wait_text("File to view?", rows=[1])
            rig.type_text(name)
            rig.send_keys("Enter")
            return rig.wait_screen(lambda s: s[0].startswith("Line: 1 ") and name in s[0],
                                   "the first page of %s" % name)

        def pages_of_a_file():
            screen = open_file("WX.HST")
            expect_equal(screen, page(1, HISTORY), "the first page")
            for key, top in (("End", 6), ("PPage", 1), ("NPage", 6), ("Home", 1)):
                wanted = page(top, HISTORY)
                rig.send_keys(key)
                rig.wait_screen(lambda s, w=wanted: s == w, "the page from line %d after %s" %
                                (top, key))

        def escape_brings_the_main_screen_back():
            rig.escape()
            screen = rig.wait_screen(lambda s: "Press ALT+q to quit" in s[24],
                                     "the main screen")
            expect_equal(masked(screen), masked(state["main"]), "rows 13-25")
            first = rig.clock_seconds()
            rig.wait_screen(lambda s: rig.clock_seconds(s) > first, "the clock running")

        def controls_and_binary_leave_the_terminal_intact():
            screen = open_file("ESC.TXT")
            expect_equal(screen[1].rstrip(), "\u2190[2J\u2190[H\u2190[31mRED\u2022 end", "row 2")
            expect_equal(screen[2].rstrip(), "second", "row 3")
            expect_equal(screen[0], header(1, "ESC.TXT"), "row 1")
            rig.escape()
            rig.wait_screen(lambda s: "Press ALT+q to quit" in s[24], "the main screen")
            screen = open_file("BIN.DAT")
            time.sleep(0.5)
            screen = rig.screen()
            expect_equal(screen[0], header(1, "BIN.DAT"), "row 1 after a binary page")
            expect_equal(rig.pane_size(), (80, 25), "the pane")
            rig.escape()
            screen = rig.wait_screen(lambda s: "Press ALT+q to quit" in s[24], "the main screen")
            expect_equal(masked(screen), masked(state["main"]), "rows 13-25")

        def scroll_back_in_pages():
            rig.tnc_command(*("monitor " + packet for packet in PACKETS))
            rig.wait_text(PACKETS[-1], rows=range(1, 13), limit=harness.START_LIMIT)
            rig.send_keys("PPage")
            first = rig.wait_screen(lambda s: s[0].strip() and "Press ALT+q" not in s[24],
                                    "the first page")
            first = rig.wait_screen(lambda s: s[21].strip(), "a full first page")
            expect(not any(row.strip() for row in first[22:]), "rows 23-25 blank")
            rig.type_text("x")
            second = rig.wait_screen(lambda s: s[0] != first[0] and not s[21].strip(),
                                     "the second page")
            shown = [row.rstrip() for row in first[:22]] + \
                [row.rstrip() for row in second[:22] if row.strip()]
            expect_equal(shown[-30:], PACKETS, "the packets over both pages")
            expect_equal(second[:22][len(shown) - 22:], [" " * 80] * (44 - len(shown)),
                         "blank rows after the last packet")
            rig.type_text("*")
            rig.wait_screen(lambda s: "Press ALT+q to quit" in s[24], "the main screen")
            saved = rig.read_file("TMP.ZPX", mode="rb").decode("latin-1")
            expect(saved.endswith("".join(p + "\r\r\n" for p in PACKETS)),
                   "TMP.ZPX ends with the packets, each line end as 13, 13, 10: %r" %
                   saved[-200:])
            expect_equal(saved.count(PACKETS[0]), 1, "copies of the text")

        def function_key_types_its_text():
            rig.send_keys("F1")
            rig.wait_transmitted(lambda r: any(x.kind == "CMD" and x.text == "MYCALL N0DEMO"
                                               for x in r), "MYCALL N0DEMO at the TNC")

        def scroll_back_gives_way_at_the_tick():
            # The node's clock to three seconds before its first update (10:05:00).
            rig.alt("z")
            rig.wait_text("Enter HHMMSS :", rows=range(1, 13))
            rig.type_text("100457")
            rig.wait_screen(lambda s: 10 * 3600 + 4 * 60 + 57 <= rig.clock_seconds(s),
                            "the status clock at 10:04:57")
            rig.send_keys("PPage")
            rig.wait_screen(lambda s: "Press ALT+q to quit" not in s[24], "the scroll-back")
            screen = rig.wait_screen(lambda s: "Press ALT+q to quit" in s[24],
                                     "the main screen back at the update")
            expect(rig.clock_seconds(screen) >= 10 * 3600 + 5 * 60,
                   "back before the update: %s" % screen[13][70:80])

        if checks.run("viewer_start", start):
            if checks.run("viewer_pages_of_wx_hst", pages_of_a_file):
                checks.run("viewer_escape_main_screen_and_clock",
                           escape_brings_the_main_screen_back)
            checks.run("viewer_controls_and_binary_leave_terminal_intact",
                       controls_and_binary_leave_the_terminal_intact)
            checks.run("viewer_scroll_back_pages_and_tmp_zpx", scroll_back_in_pages)
            checks.run("viewer_function_key_reaches_the_tnc", function_key_types_its_text)
            checks.run("viewer_scroll_back_gives_way_at_the_tick",
                       scroll_back_gives_way_at_the_tick)
    finally:
        rig.close()
    checks.exit()


if __name__ == "__main__":
    main()
