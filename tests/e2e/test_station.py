#!/usr/bin/env python3
"""The node with the station simulator on a pseudo-terminal: the live values and the day's
extremes follow the simulated weather, the five-minute tick prints an update line, and a
station pulled away and brought back is read again."""
import os
import re
import time

import harness
from harness import Rig, Checks, expect, expect_equal, place

BAR = "\u2588"
DEGREE = "\u00b0"
# Ten seconds before a five-minute mark: the first tick comes without a long wait.
START = "2026-06-15 10:04:50"


def without_times(text):
    return re.sub(r"\d\d:\d\d(:\d\d)?", lambda m: "hh:mm" + (":ss" if m.group(1) else ""), text)


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().split(") ")[-1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def update_line(direction, gust, temperature, chill, rain_hour, rain_today):
    """An update line of the lower area, its time of day masked."""
    pieces = [(11, direction), (16, "%5.1f  " % gust), (24, "%5.1f" % temperature)]
    if chill is not None:
        pieces.append((29, "/%3d F " % chill))
    pieces += [(37, "...."), (46, "...."), (52, "  %4.2f/%5.2f in." % (rain_hour, rain_today)),
               (71, "hh:mm:ss")]
    return place(*pieces)


def main():
    checks = Checks()
    rig = Rig("station")
    state = {}
    try:
        def start():
            rig.write_config(gauge="100")
            rig.start_station("--scenario", "steady", "--wind", "12", "--temp", "45",
                              "--direction", "NNE", "--rain", "18")
            rig.start_tnc()
            rig.start_node(start=START)
            state["screen"] = rig.wait_main_screen()

        def live_values_follow_station():
            screen = state["screen"]
            # 45 F and 12 mph: chill 0.0817 x (3.71 x sqrt 12 + 5.81 - 3) x (45 - 91.4) + 91.4
            # = 32; 18 counts of a 100-count gauge are 0.18 inch today.
            wanted = place((1, BAR * 80), (11, "NNE   12.0"), (24, " 45.0/ 32 "), (37, " 0.00"),
                           (57, " 0.18"))
            expect_equal(screen[13][:70], wanted[:70], "row 14")

        def extremes_follow_station():
            screen = state["screen"]
            expect_equal(without_times(screen[22]),
                         place((2, " 45 %sF @ hh:mm" % DEGREE), (20, " 45 %sF @ hh:mm" % DEGREE),
                               (40, " 32 %sF @ hh:mm" % DEGREE), (61, "NNE 12 MPH @ hh:mm")),
                         "row 23")
            times = re.findall(r"\d\d:\d\d", screen[22])
            expect(all(t in ("10:04", "10:05", "10:06") for t in times),
                   "row 23 times %s are not the node's time of day" % times)

        def start_up_update_line():
            screen = state["screen"]
            expect_equal(without_times(screen[14]), update_line("NNE", 12, 45, 32, 0, 0.18),
                         "row 15, the update of the start-up")
            expect(re.fullmatch(r"10:0[45]:\d\d", screen[14][70:78]),
                   "the start-up update's time %r" % screen[14][70:78])

        def tick_prints_update_line():
            screen = rig.wait_screen(lambda s: s[15].strip(), "the update line of the 10:05 tick",
                                     limit=harness.START_LIMIT)
            expect_equal(without_times(screen[15]), update_line("NNE", 12, 45, 32, 0, 0.18),
                         "row 16, the update of the tick")
            expect(re.fullmatch(r"10:05:[0-2]\d", screen[15][70:78]),
                   "the tick ran at %r, not at 10:05:00" % screen[15][70:78])
            expect(not screen[16].strip(), "a third update line: %r" % screen[16])

        def station_pulled_away():
            if os.path.exists(rig.path("WX.ERR")):
                raise AssertionError("WX.ERR before the station went away: %r" %
                                     rig.read_file("WX.ERR"))
            state["fds"] = len(os.listdir("/proc/%d/fd" % rig.node_pid))
            rig.stop_station()
            # Gone for a while: the node goes on (its clock runs) and does not spin.
            first = rig.clock_seconds()
            ticks = cpu_ticks(rig.node_pid)
            time.sleep(3)
            used = cpu_ticks(rig.node_pid) - ticks
            expect(rig.node_running(), "the node ended when the station went away")
            rig.wait_screen(lambda s: rig.clock_seconds(s) != first, "the clock to go on")
            hertz = os.sysconf("SC_CLK_TCK")
            expect(used < 0.3 * 3 * hertz,
                   "the node used %.0f%% of a core while the station was away" %
                   (100.0 * used / (3 * hertz)))

        def station_back_values_follow():
            rig.start_station("--scenario", "steady", "--wind", "20", "--temp", "70",
                              "--direction", "S", "--rain", "30")
            back = time.monotonic()
            wanted = place((1, BAR * 80), (11, " S    20.0"), (24, " 70.0     "), (37, " 0.00"),
                           (57, " 0.30"))
            screen = rig.wait_screen(lambda s: s[13][:70] == wanted[:70],
                                     "row 14 with the new station's weather",
                                     limit=harness.START_LIMIT)
            # The node looks for the device every 2 s; a record a second follows.
            expect(time.monotonic() - back <= 5, "the values came back after %.1f s" %
                   (time.monotonic() - back))
            # The device's new descriptor replaced the old one: none leaked.
            expect_equal(len(os.listdir("/proc/%d/fd" % rig.node_pid)), state["fds"],
                         "descriptors after the station came back")
            # The day's extremes take the new values in; the low and the chill stay.
            expect_equal(without_times(screen[22]),
                         place((2, " 70 %sF @ hh:mm" % DEGREE), (20, " 45 %sF @ hh:mm" % DEGREE),
                               (40, " 32 %sF @ hh:mm" % DEGREE), (61, " S  20 MPH @ hh:mm")),
                         "row 23 after the station came back")

        def loss_recorded_once():
            # The outage is one fault, not one per pass: //STATUS counts the faults.
            rig.tnc_command("connect W1AW [06/15/26 10:06:00]", "type //STATUS")
            records = rig.wait_transmitted(
                lambda r: any("errors  Last= " in x.text for x in r), "the //STATUS reply")
            errors = [x.text for x in records if "errors  Last= " in x.text][0]
            expect(errors.startswith(" 1 errors  Last= "), "the status line %r" % errors)
            if os.path.exists(rig.path("WX.ERR")):
                lines = [line for line in rig.read_file("WX.ERR").split("\r\n") if line]
                expect_equal(len(lines), 1, "records in WX.ERR (%r)" % lines)
                expect(re.fullmatch(r'57,"06-15-2026","10:\d\d:\d\d",".*"', lines[0]),
                       "the WX.ERR record %r" % lines[0])

        if checks.run("station_start", start):
            checks.run("station_live_values_row14", live_values_follow_station)
            checks.run("station_extremes_row23", extremes_follow_station)
            checks.run("station_start_up_update_line", start_up_update_line)
            checks.run("station_tick_update_line", tick_prints_update_line)
            if checks.run("station_pulled_away_node_goes_on", station_pulled_away):
                checks.run("station_back_values_follow", station_back_values_follow)
                checks.run("station_loss_recorded_once", loss_recorded_once)
    finally:
        rig.close()
    checks.exit()


if __name__ == "__main__":
    main()
