#!/usr/bin/env python3
"""Stations heard and their weather, through the TNC simulator: the weather-packet corpus as
monitored packets shows its decoded readings in the lower area, ALT+R counts and marks the
stations, ALT+A lists the reading lines and the day's highs and lows, "//ALL" sends the lines to
a connected station and BEACON.LOG takes them after ALT+W. After "Y" a restart the same day
shows the same tables; with traf.zpx and RBEACON.ZPX from yesterday both tables start empty;
and midnight empties them while the lines stay.

The node's date is the real one (file dates are the real ones, which libfaketime leaves
alone), with a fixed time of day."""
import os
import re
import time

import harness
from harness import Rig, Checks, expect, expect_equal

CORPUS = os.path.join(harness.ROOT, "tests", "fixtures", "aprs", "weather_packets.tsv")
HEADING = "DT/TIME  CALL      WIND      TEMP    BAROM   RAIN    HUMIDITY"
HEADING_ALL = "DT/TIME  CALL      WIND      TEMP     BAROM   RAIN    HUMIDITY"

# The readings decoded from the corpus in the order heard (N0CALL's second position report
# repeats the first one's stamp, so only its raw reading follows), as the lower area shows
# the last seven of them.
SHOWN = ["KG6YVD-11", "HEBOWX", "PATSY", "K6YG", "WX6HNX-14", "ROSLDG", "CA3DPI-13"]
LISTED = ["CA3DPI-13", "ROSLDG", "WX6HNX-14", "K6YG", "PATSY", "HEBOWX", "KG6YVD-11", "N2LBT-7",
          "n1otx", "WM1X", "N0CALL", "N0CALL", "JH9YVX", "OH2GAX"]
WEATHER_STATIONS = ["OH2GAX", "JH9YVX", "N0CALL", "WM1X", "n1otx", "N2LBT-7", "KG6YVD-11",
                    "HEBOWX", "PATSY", "K6YG", "WX6HNX-14", "ROSLDG", "CA3DPI-13"]
# K6YG's packet: 354 degrees is north on the 16-point scale, the gust 26 mph is shown as the
# wind, 64 F, rain 3.42 in the last hour and 3.89 since midnight, 38 %, 1006.7 mb = 29.73 inHg.
K6YG_PACKET = ("K6YG>APRS,TCPIP*,qAC,T2ONTARIO:@020321z3538.18N/11742.14W_354/018g026t064r342"
               "p389h38b10067.wview_5_21_7")
K6YG_SHOWN = harness.place((1, "K6YG"), (11, " N "), (16, " 26.0"), (24, " 64.0"), (37, "29.73 "),
                           (45, " 38%"), (52, "  3.42/ 3.89")).rstrip()
K6YG_LISTED = "020321   K6YG       N  026   064      29.72    389      38"
K6YG_HIGHS_LOWS = harness.place((1, "K6YG"), (11, " 64"), (16, "0321"), (25, " 64"),
                                (30, "0321"), (44, " 26"), (49, "0321")).rstrip()
TODAY = time.strftime("%Y-%m-%d")


def corpus_packets():
    rows = [row for row in open(CORPUS, encoding="utf-8").read().split("\n")
            if row and not row.startswith("#")]
    return [row.split("\t", 1)[0] for row in rows[1:]]


def frame(screen):
    """Rows 13, 24, 25 and row 14 before the clock: what readings must never touch."""
    return [screen[12], screen[13][:70], screen[23], screen[24]]


def callsigns(rows):
    return [row.split(" ", 1)[0] for row in rows]


def stations_heard_pages(rig):
    """ALT+R: rows 1-22 of its page, and of the second page when the first was full (44
    stations); a key closes each page."""
    rig.alt("r")
    pages = [rig.wait_text("Stations heard.", rows=[23])[:22]]
    if pages[0][21][39:].strip():
        rig.type_text("x")
        pages.append(rig.wait_screen(lambda s: "Stations heard." in s[22] and s[:22] != pages[0],
                                     "the second page of ALT+R")[:22])
    rig.type_text("x")
    rig.wait_screen(lambda s: "Press ALT+q to quit" in s[24] and "Stations heard." not in s[22],
                    "the main screen back")
    return pages


def main():
    checks = Checks()
    state = {}
    rig = Rig("heard")
    try:
        def start():
            rig.write_config(callsign="N0DEMO")
            rig.start_station("--scenario", "steady", "--wind", "8", "--temp", "55")
            rig.start_tnc()
            rig.start_node(start=TODAY + " 10:00:05")
            rig.wait_main_screen()
            rig.alt("w")  # BEACON.LOG on: "*" on row 24
            state["before"] = rig.wait_screen(lambda s: s[23][33] == "*",
                                              "the beacon-log mark on row 24")

        def readings_in_lower_area():
            packets = corpus_packets()
            rig.tnc_command(*("monitor " + packet for packet in packets))
            # The last packet's end shows, and then its carriage return (the poll that shows
            # it also dispatches the line) starts an empty row after it.
            end = packets[-1][-14:]  # "H=83%   P=1008"
            rig.wait_screen(lambda s: any(end in s[r] and not s[r + 1].strip() for r in range(11)),
                            "the last packet received whole", limit=harness.START_LIMIT)
            screen = rig.wait_screen(lambda s: callsigns(s[14:21]) == SHOWN,
                                     "rows 15-21 holding %s" % SHOWN)
            expect_equal(screen[17].rstrip(), K6YG_SHOWN, "K6YG's line on row 18")
            expect_equal(screen[21].strip(), "", "row 22, where the next line goes")
            expect_equal(frame(screen), frame(state["before"]), "the frame rows")

        def stations_heard():
            pages = stations_heard_pages(rig)
            expect_equal(len(pages), 2, "pages of 44 stations")
            text = "\n".join(pages[0] + pages[1])
            # Heard directly ("*"); through TCPIP* (no mark); with a decoded reading "(  1)".
            expect(re.search(r"WM1X\* +1 +\(  1\) +10:0\d   10:0\d", text), "no WM1X* entry")
            expect(re.search(r"K6YG +1 +\(  1\) +10:0\d   10:0\d", text), "no K6YG entry")
            expect(re.search(r"TCPIP +\d+ ", text), "no TCPIP entry for the digipeater")
            expect("n1otx" not in text, "a source with a small letter first was counted")
            names = [row[:10].split("*")[0].split("#")[0].strip() for row in pages[0]]
            expect_equal(names, sorted(names), "the order of page 1's left half")
            state["heard"] = pages

        def all_beacons():
            rig.alt("a")
            page = rig.wait_text(HEADING_ALL, rows=[1])
            expect_equal(callsigns([row[9:] for row in page[1:15]]), LISTED,
                         "the listed callsigns, newest first")
            expect_equal(page[4].rstrip(), K6YG_LISTED, "K6YG's line")
            state["lines"] = page[1:22]
            rig.type_text("x")
            page = rig.wait_text("TODAY'S HIGHS and LOWS:", rows=[1])
            expect_equal(callsigns(page[2:15]), WEATHER_STATIONS, "the weather stations")
            expect_equal(page[11].rstrip(), K6YG_HIGHS_LOWS, "K6YG's highs and lows")
            expect_equal(page[15].strip(), "", "the row after the last station")
            state["highs_lows"] = page[:16]
            rig.type_text("x")
            rig.wait_screen(lambda s: "Press ALT+q to quit" in s[24], "the main screen back")

        def all_for_a_connected_station():
            rig.tnc_command("connect W1AW", "type //ALL")
            records = rig.wait_transmitted(lambda r: any(x.text == "END..." for x in r),
                                           "the reply to //ALL")
            sent = [x.text for x in records if x.kind == "CONN"]
            expect_equal(sent[0], HEADING, "the heading")
            expect_equal(callsigns([line[9:] for line in sent[1:7]]), SHOWN[::-1][:6],
                         "the six newest lines")
            expect_equal(sent[4], K6YG_LISTED, "K6YG's line")
            expect_equal(sent[7:], ["END..."], "the end")
            rig.tnc_command("disconnect")

        def beacon_log():
            log = rig.read_file("BEACON.LOG", "rb").decode("latin-1")
            # Past 80 characters the line goes in two: its first 79, then characters 80-99.
            expect(K6YG_PACKET[:79] + "\r\n" + K6YG_PACKET[79:99] + "\r\n" in log,
                   "K6YG's line is not in BEACON.LOG as two file lines: %r" % log[:400])
            expect_equal(sum(1 for line in log.split("\r\n") if line.startswith("CA3DPI-13>")),
                         1, "CA3DPI-13's lines in BEACON.LOG")

        def save_and_restart_same_day():
            rig.alt("q")
            rig.wait_text("EXIT to DOS?")
            rig.type_text("y")
            expect_equal(rig.exit_status(), 0, "exit status after Y")
            rig.close_pane()
            for name in ("TBEACON.ZPX", "traf.zpx", "RBEACON.ZPX"):
                expect(os.path.exists(rig.path(name)), "%s was not written" % name)
            rig.start_node(start=TODAY + " 11:00:00")
            rig.wait_main_screen()
            expect_equal(stations_heard_pages(rig), state["heard"], "ALT+R after the restart")
            rig.alt("a")
            page = rig.wait_text(HEADING_ALL, rows=[1])
            expect_equal(page[1:22], state["lines"], "the lines after the restart")
            rig.type_text("x")
            page = rig.wait_text("TODAY'S HIGHS and LOWS:", rows=[1])
            expect_equal(page[:16], state["highs_lows"], "the highs and lows after the restart")
            rig.type_text("x")
            rig.wait_screen(lambda s: "Press ALT+q to quit" in s[24], "the main screen back")
            rig.alt("q")
            rig.wait_text("EXIT to DOS?")
            rig.type_text("x")  # quit without saving: the files stay as they are
            expect_equal(rig.exit_status(), 0, "exit status after X")
            rig.close_pane()

        def yesterdays_files_start_empty():
            yesterday = time.time() - 86400
            for name in ("traf.zpx", "RBEACON.ZPX"):
                os.utime(rig.path(name), (yesterday, yesterday))
            rig.start_node(start=TODAY + " 11:30:00")
            rig.wait_main_screen()
            expect_equal(stations_heard_pages(rig), [[" " * 80] * 22], "ALT+R")
            rig.alt("a")
            page = rig.wait_text(HEADING_ALL, rows=[1])
            expect_equal(page[1:22], state["lines"], "the lines, which always load")
            rig.type_text("x")
            page = rig.wait_text("TODAY'S HIGHS and LOWS:", rows=[1])
            expect_equal([row.strip() for row in page[2:22]], [""] * 20, "the highs and lows")
            rig.type_text("x")

        if checks.run("heard_start", start):
            if checks.run("heard_readings_in_lower_area", readings_in_lower_area):
                checks.run("heard_alt_r_counts_and_marks", stations_heard)
                checks.run("heard_alt_a_lines_highs_lows", all_beacons)
                checks.run("heard_all_for_connected_station", all_for_a_connected_station)
                checks.run("heard_beacon_log_after_alt_w", beacon_log)
                if checks.run("heard_tables_back_after_restart", save_and_restart_same_day):
                    checks.run("heard_yesterdays_tables_start_empty",
                               yesterdays_files_start_empty)
    finally:
        rig.close()

    midnight = Rig("heard-midnight")
    try:
        def midnight_start():
            midnight.write_config()
            midnight.start_station("--scenario", "steady")
            midnight.start_tnc()
            # Three times as fast: the 90 seconds to midnight pass in 30.
            midnight.start_node(start=TODAY + " 23:58:30", speed=3)
            midnight.wait_main_screen()
            midnight.tnc_command("monitor " + K6YG_PACKET)
            midnight.wait_screen(lambda s: any(row.startswith("K6YG ") for row in s[14:22]),
                                 "K6YG's reading in the lower area")
            expect(midnight.clock_seconds() > 12 * 3600,
                   "the reading came after midnight; inconclusive")

        def midnight_empties_tables():
            # A few seconds past it, so the loop has surely run the date change.
            midnight.wait_screen(lambda s: 3 <= harness.seconds_of_clock_text(s[13][70:80]) < 3600,
                                 "the clock past midnight", limit=harness.START_LIMIT)
            expect_equal(stations_heard_pages(midnight), [[" " * 80] * 22], "ALT+R")
            midnight.alt("a")
            page = midnight.wait_text(HEADING_ALL, rows=[1])
            expect_equal(page[1].rstrip(), K6YG_LISTED, "the line kept")
            midnight.type_text("x")
            page = midnight.wait_text("TODAY'S HIGHS and LOWS:", rows=[1])
            expect_equal(page[2].strip(), "", "no weather station")
            midnight.type_text("x")

        if checks.run("heard_midnight_start", midnight_start):
            checks.run("heard_midnight_empties_tables_keeps_lines", midnight_empties_tables)
    finally:
        midnight.close()
    checks.exit()


if __name__ == "__main__":
    main()
