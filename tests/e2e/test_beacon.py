#!/usr/bin/env python3
"""Beacons and the WxNode commands through the TNC simulator: the "?WX?" answer (once per
update period), //WX, //STATUS, //BT with ALT+T, and the automatic beacon of /AB3. Every beacon
the node sends is read back by Debian's decode_aprs, which must see a weather report with the
node's wind direction, wind, gust, temperature and rain."""
import re
import time

import harness
from harness import Rig, Checks, expect, expect_equal, place

# The station of the first run: 12 mph from NNE (023 degrees), 45 F, 18 counts of a 100-count
# gauge (0.18 inch today, none in the last hour).
WEATHER = dict(direction=23, wind=12, gust=12, temperature=45, rain_hour=0, rain_day=18)


def beacons(records):
    return [x for x in records if harness.is_beacon(x)]


def conn_texts(records):
    return [x.text for x in records if x.kind == "CONN"]


def framed(records, beacon):
    """The lines around a beacon: "K" before it, the line holding code 3 after it (the TNC's
    empty command once it is back in command mode)."""
    at = records.index(beacon)
    return [(x.kind, x.text) for x in records[at - 1:at + 2]]


def main():
    checks = Checks()
    rig = Rig("beacon")
    try:
        def start():
            rig.write_config(gauge="100", beacon_text="Zephyx test node")
            rig.start_station("--scenario", "steady", "--wind", "12", "--temp", "45",
                              "--direction", "NNE", "--rain", "18")
            rig.start_tnc()
            # Twenty seconds past the hour: the next update period starts at 10:05.
            rig.start_node(start="2026-06-15 10:00:20")
            rig.wait_main_screen()

        def wx_query_answered():
            sent_at = time.time()
            rig.tnc_command("monitor N0XYZ>APRS:?WX?")
            records = rig.wait_transmitted(lambda r: beacons(r), "the beacon answering ?WX?",
                                           limit=30)
            beacon = beacons(records)[0]
            records = rig.wait_transmitted(lambda r: len(r) > r.index(beacon) + 1,
                                           "the line after the beacon")
            # 1 to 15 seconds of pause, then "K", one second, the beacon.
            delay = harness.log_time_seconds(beacon) - sent_at
            expect(1.5 <= delay <= 17.5, "the answer came after %.1f s" % delay)
            expect_equal(framed(records, beacon), [("CMD", "K"), ("UNPROTO", beacon.text),
                                                   ("CMD", "")], "the beacon's framing")
            fields = harness.parse_beacon(beacon.text)
            expect(fields and fields["day"] == "15" and fields["hour"] == "10" and
                   fields["minute"] in ("00", "01"), "time stamp of %r" % beacon.text)
            problems = harness.check_beacon(beacon.text, free_text="Zephyx test node", **WEATHER)
            expect(not problems, "; ".join(problems))

        def second_query_same_period_ignored():
            rig.tnc_command("monitor N0XYZ>APRS:?WX?", "connect W1AW [06/15/26 10:01:00]",
                            "type //VER")
            # The node serves lines in order: once //VER is answered, a second answer would
            # have been sent already.
            records = rig.wait_transmitted(lambda r: "Ver 9.1 " in conn_texts(r),
                                           "the reply to //VER", limit=30)
            expect(rig.clock_seconds() < 10 * 3600 + 5 * 60,
                   "the test ran into the next update period; inconclusive")
            expect_equal(len(beacons(records)), 1, "beacons after two queries")

        def wx_report():
            rig.tnc_command("type //WX")
            records = rig.wait_transmitted(lambda r: "Zephyx Ver 9.1 " in conn_texts(r),
                                           "the weather report")
            lines = conn_texts(records)
            report = lines[lines.index("Ver 9.1 ") + 1:]
            masked = [re.sub(r"\d\d:\d\d", "hh:mm", line) for line in report]
            expect_equal(masked, [
                "06-15-2026            hh:mm",
                "      TEMP  45.0 F   (Chill   32)",
                "        HI  45.0      hh:mm",
                "        LO  45.0      hh:mm",
                "WIND   NNE  12.0 MPH",
                "  HI   NNE  12.0 MPH  hh:mm",
                "RAIN TODAY   0.18",
                "Zephyx Ver 9.1 "], "the report lines")
            times = [t for line in report for t in re.findall(r"\d\d:\d\d", line)]
            expect(all("10:00" <= t <= "10:04" for t in times), "report times %s" % times)
            # The report also shows the access count on row 25.
            screen = rig.wait_text("Accesses: 1  Last at 10:0", rows=[25])
            expect(screen[24].startswith("Zephyx II ver 9.1 "), "row 25: %r" % screen[24])

        def status_lines():
            rig.tnc_command("type //STATUS")
            records = rig.wait_transmitted(lambda r: any("errors  Last=" in t
                                                         for t in conn_texts(r)),
                                           "the status lines")
            lines = conn_texts(records)
            status = lines[lines.index("Zephyx Ver 9.1 ") + 1:]
            expect_equal(len(status), 7, "status lines (%r)" % status)
            expect_equal(status[:4], ["Beacon is OFF", "NO Mail", "WxLOG is OFF",
                                      "UPDATES ARE ON"], "status lines 1-4")
            expect(re.fullmatch(r" \d+ +", status[4][:14]) and
                   re.fullmatch(r" \d+ Memory", status[4][14:]), "memory line %r" % status[4])
            expect(re.fullmatch(r" 1 accesses since 06-15-2026   10:00:2\d", status[5]),
                   "accesses line %r" % status[5])
            expect_equal(status[6], " 0 errors  Last= ", "errors line")

        def beacon_text_command():
            rig.tnc_command("type //BT 3 %HELLO%", "type //VER")
            records = rig.wait_transmitted(lambda r: conn_texts(r).count("Ver 9.1 ") == 2,
                                           "the reply to //VER after //BT")
            lines = conn_texts(records)
            expect_equal(lines[-1], "Ver 9.1 ", "last line")
            expect(lines[-2].startswith(" 0 errors"), "//BT answered: %r" % lines[-2])
            # The interval is set; the beacon switch stays as it was (off).
            expect(rig.row(24).startswith("  BEACON OFF "), "row 24: %r" % rig.row(24))
            rig.tnc_command("disconnect")
            rig.wait_text("*** DISCONNECTED", rows=range(1, 13))
            rig.alt("t")
            records = rig.wait_transmitted(lambda r: len(beacons(r)) == 2, "the ALT+T beacon")
            beacon = beacons(records)[-1]
            records = rig.wait_transmitted(lambda r: len(r) > r.index(beacon) + 1,
                                           "the line after the beacon")
            expect_equal(framed(records, beacon), [("CMD", "K"), ("UNPROTO", beacon.text),
                                                   ("CMD", "")], "the beacon's framing")
            problems = harness.check_beacon(beacon.text, free_text="HELLO", **WEATHER)
            expect(not problems, "; ".join(problems))

        def every_beacon_decodes():
            count, problems = harness.check_logged_beacons(rig.transmitted(), **WEATHER)
            expect(count >= 1, "no beacon in the transmit log")
            expect(not problems, "; ".join(problems))

        if checks.run("beacon_start", start):
            checks.run("beacon_wx_query_answered", wx_query_answered)
            checks.run("beacon_wx_query_once_per_period", second_query_same_period_ignored)
            checks.run("beacon_wx_report_lines", wx_report)
            checks.run("beacon_status_seven_lines", status_lines)
            checks.run("beacon_bt_text_then_alt_t", beacon_text_command)
            checks.run("beacon_all_decode_aprs", every_beacon_decodes)
    finally:
        rig.close()

    auto = Rig("beacon-auto")
    # 7 mph from SW (225 degrees), -5 F, 3 counts of a 10-count gauge (0.30 inch today).
    cold = dict(direction=225, wind=7, gust=7, temperature=-5, rain_hour=0, rain_day=30)
    try:
        def auto_start():
            auto.write_config(gauge="10", beacon_text="auto")
            auto.start_station("--scenario", "steady", "--wind", "7", "--temp", "-5",
                               "--direction", "SW", "--rain", "3")
            auto.start_tnc()
            # Sixty times as fast: a five-minute tick every five seconds.
            auto.start_node("/AB3", start="2026-06-15 10:00:30", speed=60)
            screen = auto.wait_main_screen()
            expect_equal(screen[23], place((1, "  BEACON  15 min."), (36, "UPDATE  ON"),
                                           (68, "WxNODE  ON")), "row 24")

        def every_third_tick():
            records = auto.wait_transmitted(lambda r: len(beacons(r)) >= 2,
                                            "two automatic beacons", limit=90)
            stamps = []
            for beacon in beacons(records)[:2]:
                fields = harness.parse_beacon(beacon.text)
                expect(fields is not None, "not a beacon: %r" % beacon.text)
                stamps.append(int(fields["hour"]) * 60 + int(fields["minute"]))
            # Ticks at 10:05, 10:10, 10:15 (the first beacon), ... 10:30 (the second). A tick
            # that a loaded machine runs late moves the later ticks by as much.
            expect(15 <= stamps[1] - stamps[0] <= 16,
                   "%d minutes between the beacons" % (stamps[1] - stamps[0]))
            expect(10 * 60 + 15 <= stamps[0] <= 10 * 60 + 25,
                   "the first automatic beacon at %02d:%02d, not at the third tick" %
                   divmod(stamps[0], 60))

        def auto_beacons_decode():
            count, problems = harness.check_logged_beacons(auto.transmitted(), free_text="auto",
                                                           **cold)
            expect(count >= 2, "%d beacons" % count)
            expect(not problems, "; ".join(problems))

        if checks.run("beacon_auto_start_ab3", auto_start):
            checks.run("beacon_auto_every_third_tick", every_third_tick)
            checks.run("beacon_auto_decode_aprs_negative_temperature", auto_beacons_decode)
    finally:
        auto.close()
    checks.exit()


if __name__ == "__main__":
    main()
