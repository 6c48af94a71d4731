#!/usr/bin/env python3
"""The node on the air through zephyx-tnc-bridge and real Direwolf (Debian's direwolf 1.6).

Two Direwolf instances run on one simulated radio channel (radio.py explains how their audio
is joined: each one's transmitted audio goes through ALSA's file plugin on the null device into
a named pipe, and a relay feeds it, padded with silence at the real sample rate, to the other
one's standard input). Instance A serves the node through the bridge; instance B serves this
test, which speaks AGW to it as a packet user's program would.

The checks, in order: the bridge started before Direwolf shows on the node's monitor area, once,
that Direwolf is missing, and then that it answers; after ALT+F sends INIT.TNC (MYCALL and an
UNPROTO path), a beacon transmitted with ALT+T is heard by B and read as weather by decode_aprs;
a weather packet sent by B (as relayed by a digipeater, a degree sign 0xF8 in its text) shows in
the node's monitor area; B connects to the node's callsign, sends "//WX" and receives the
report lines exactly as the node sent them; "//BYE" ends the connection on both sides; and
Direwolf going away is shown while the node keeps running."""
import re
import sys

import harness
import radio
from harness import Rig, Checks, expect, expect_equal

NODE_CALL = "N0DEMO"
USER_CALL = "W1AW"

# The station: 12 mph from NNE (023 degrees), 45 F, 18 counts of a 100-count gauge.
WEATHER = dict(direction=23, wind=12, gust=12, temperature=45, rain_hour=0, rain_day=18)
REPORT = [
    "06-15-2026            hh:mm",
    "      TEMP  45.0 F   (Chill   32)",
    "        HI  45.0      hh:mm",
    "        LO  45.0      hh:mm",
    "WIND   NNE  12.0 MPH",
    "  HI   NNE  12.0 MPH  hh:mm",
    "RAIN TODAY   0.18",
    "Zephyx Ver 9.1 ",
]

# A positionless weather report from B as a digipeater relayed it, with a degree sign.
HEARD_INFO = b"_06151020c220s004g005t077r000p000P000h50b09900 72\xf8F"
HEARD_LINE = "W1AW>APRS,RELAY*,WIDE2-1:" + HEARD_INFO.decode("cp437")


def monitor_rows(screen):
    return [row.rstrip() for row in screen[:12]]


def rows_with(screen, text):
    return [row for row in monitor_rows(screen) if text in row]


def conn_texts(records):
    return [x.text for x in records if x.kind == "CONN"]


def main():
    checks = Checks()
    rig = Rig("bridge")
    channel = radio.RadioChannel(rig.work, {"a": NODE_CALL, "b": USER_CALL})
    rig.closers.append(channel.close)
    agw_a = "127.0.0.1:%d" % channel.agw_port["a"]
    missing = "[bridge] no Direwolf at %s (Connection refused), retry every 3 s" % agw_a
    state = {}
    try:
        def start():
            rig.write_config(callsign=NODE_CALL)
            # Each item on a line of its own; the quotes keep the path's comma in one item.
            rig.write_file("INIT.TNC", 'MYCALL %s\r\n"UNPROTO APRS VIA WIDE1-1,WIDE2-1"\r\n'
                           % NODE_CALL)
            rig.start_station("--scenario", "steady", "--wind", "12", "--temp", "45",
                              "--direction", "NNE", "--rain", "18")
            rig.start_bridge(agw_a)
            rig.start_node(start="2026-06-15 10:00:20")
            rig.wait_main_screen()

        def direwolf_missing_shown_once():
            screen = rig.wait_text(missing, rows=range(1, 13))
            try:
                channel.start()
            except radio.Unavailable as why:
                state["skip"] = str(why)
                return
            answers = "[bridge] Direwolf at %s answers again" % agw_a
            screen = rig.wait_text(answers, rows=range(1, 13), limit=harness.WAIT_LIMIT)
            expect_equal(len(rows_with(screen, "no Direwolf")), 1,
                         "lines telling that Direwolf is missing")
            expect("Press ALT+q to quit" in screen[24], "the node's main screen is gone")

        def init_file_registers_the_call():
            rig.alt("f")
            rig.wait_transmitted(
                lambda r: [x.text for x in r if x.kind == "CMD"][-2:] ==
                ["MYCALL " + NODE_CALL, "UNPROTO APRS VIA WIDE1-1,WIDE2-1"], "INIT.TNC sent")
            user = radio.AgwClient(channel.agw_port["b"])
            rig.closers.append(user.close)
            user.send("k")  # every frame heard, raw
            user.send("X", USER_CALL)
            user.wait(lambda frames: any(f[0] == "X" and f[3][:1] == b"\x01" for f in frames),
                      10, "Direwolf B to register " + USER_CALL)
            state["user"] = user

        def beacon_heard_and_decoded():
            user = state["user"]
            rig.alt("t")
            records = rig.wait_transmitted(lambda r: any(harness.is_beacon(x) for x in r),
                                           "the ALT+T beacon")
            sent = [x for x in records if harness.is_beacon(x)][-1]
            expect_equal(sent.peer, "APRS VIA WIDE1-1,WIDE2-1", "the beacon's path")

            def beacon(frames):
                for kind, _, _, data in frames:
                    decoded = radio.decode_ax25(data[1:]) if kind == "K" else None
                    if decoded and decoded[0] == NODE_CALL and decoded[1] == "APRS":
                        return decoded
                return None
            source, destination, path, _, info = user.wait(beacon, 30, "the beacon heard by B")
            expect_equal(path, [("WIDE1-1", False), ("WIDE2-1", False)], "the path heard")
            expect_equal(info.decode("latin-1"), sent.text, "the beacon heard")
            problems = harness.check_beacon(info.decode("latin-1"), free_text="Zephyx test node",
                                            **WEATHER)
            expect(not problems, "; ".join(problems))

        def weather_packet_in_monitor_area():
            user = state["user"]
            frame = radio.ax25_ui_frame(USER_CALL, "APRS",
                                        [("RELAY", True), ("WIDE2-1", False)], HEARD_INFO)
            user.send("K", data=b"\0" + frame)
            rig.wait_screen(lambda s: HEARD_LINE in monitor_rows(s),
                            "%r in rows 1-12" % HEARD_LINE, limit=30)

        def connect_and_weather_report():
            user = state["user"]
            user.send("C", USER_CALL, NODE_CALL)
            user.wait(lambda frames: any(f[0] == "C" and f[1] == NODE_CALL for f in frames), 30,
                      "the connection")
            rig.wait_text("*** CONNECTED to %s [" % USER_CALL, rows=range(1, 13))
            start = len(user.received)
            user.send("D", USER_CALL, NODE_CALL, b"//WX\r", pid=0xF0)

            def report(frames):
                data = b"".join(f[3] for f in frames[start:]
                                if f[0] == "D" and f[1] == NODE_CALL)
                return data if data.endswith(REPORT[-1].encode() + b"\r") else None
            data = user.wait(report, 40, "the weather report at B")
            lines = data.decode("latin-1").split("\r")[:-1]
            sent = conn_texts(rig.transmitted())
            expect_equal(lines, sent[-len(lines):], "the lines B received and the node sent")
            masked = [re.sub(r"\d\d:\d\d", "hh:mm", line) for line in lines]
            expect_equal(masked, REPORT, "the report lines")

        def bye_ends_both_sides():
            user = state["user"]
            user.send("D", USER_CALL, NODE_CALL, b"//BYE\r", pid=0xF0)
            user.wait(lambda frames: any(f[0] == "d" and f[1] == NODE_CALL for f in frames), 30,
                      "the disconnect at B")
            rig.wait_text("*** DISCONNECTED", rows=range(1, 13))

        def direwolf_going_away_shown():
            channel.stop_instance("a")
            gone = "[bridge] no Direwolf at %s (connection closed), retry every 3 s" % agw_a
            screen = rig.wait_text(gone, rows=range(1, 13))
            expect("Press ALT+q to quit" in screen[24] and rig.node_running(),
                   "the node does not keep running")

        if checks.run("bridge_start", start) and \
                checks.run("bridge_direwolf_missing_shown_once", direwolf_missing_shown_once):
            if "skip" in state:
                print("SKIP bridge  %s" % state["skip"], flush=True)
            elif checks.run("bridge_init_file_registers_the_call", init_file_registers_the_call):
                checks.run("bridge_beacon_heard_and_decoded", beacon_heard_and_decoded)
                checks.run("bridge_weather_packet_in_monitor_area", weather_packet_in_monitor_area)
                if checks.run("bridge_connect_and_weather_report", connect_and_weather_report):
                    checks.run("bridge_bye_ends_both_sides", bye_ends_both_sides)
                checks.run("bridge_direwolf_going_away_shown", direwolf_going_away_shown)
    finally:
        rig.close()
    checks.exit()


if __name__ == "__main__":
    main()
