#!/usr/bin/env python3
"""Messages and the operator's dialogs through the TNC simulator (callsign N0DEMO): a message
heard for the node is acknowledged once and kept in MSG.ZPX, its repeat is ignored; ALT+O sends
a message and a bulletin; ALT+B sets the beacon's interval and text, which ALT+T sends; the
ALT+G greeting goes to the next station that connects; ALT+Z moves the clock and leaves nothing
for the TNC. Every message, bulletin and acknowledgement sent is read by Debian's decode_aprs
as a message for its addressee."""
import re
import time

import harness
from harness import Rig, Checks, expect, expect_equal

HEARD = "N0CALL>APRS::N0DEMO   :HELLO{5"
ACK = ":N0CALL   :ack5"
MESSAGE = ":N0CALL   :HELLO THERE{1"
BULLETIN = ":BLN1     :NET TONIGHT 8PM{1"


def unproto(records):
    return [x.text for x in records if x.kind == "UNPROTO"]


def framed(records, text):
    """The lines around the last packet `text`: "K" before it, the line of code 3 after it
    (the TNC's empty command once it is back in command mode)."""
    at = max(i for i, x in enumerate(records) if x.kind == "UNPROTO" and x.text == text)
    return [(x.kind, x.text) for x in records[at - 1:at + 2]]


def sent_and_framed(rig, text):
    records = rig.wait_transmitted(
        lambda r: any(x.kind == "UNPROTO" and x.text == text for x in r) and
        r[-1].kind == "CMD" and r[-1].text == "", "%r and the TNC back in command mode" % text)
    expect_equal(framed(records, text), [("CMD", "K"), ("UNPROTO", text), ("CMD", "")],
                 "the framing of %r" % text)
    return records


def decoded_as(text, wanted):
    output = harness.decode_aprs(text)
    expect(wanted in output, "decode_aprs reads %r as %r" % (text, output.strip()))


def main():
    checks = Checks()
    rig = Rig("messages")
    state = {}
    try:
        def start():
            rig.write_config(callsign="N0DEMO", beacon_text="Zephyx test node")
            rig.start_station("--scenario", "steady", "--wind", "12", "--temp", "45",
                              "--direction", "NNE")
            rig.start_tnc()
            # The first update falls due at 10:05, after the dialogs of this test.
            rig.start_node(start="2026-06-15 10:00:20")
            rig.wait_main_screen()

        def heard_message_acknowledged():
            rig.tnc_command("monitor " + HEARD)
            records = sent_and_framed(rig, ACK)
            expect_equal(unproto(records), [ACK], "packets sent")
            stored = rig.read_file("MSG.ZPX", "rb")
            expect(re.fullmatch(rb" {14}06-15-2026    10:0\d:\d\d\r\n" + re.escape(HEARD.encode()) +
                                rb"\r\r\n", stored), "MSG.ZPX holds %r" % stored)
            rig.wait_screen(lambda s: s[12].startswith(" MSG  "), '" MSG " on row 13')
            state["stored"] = stored

        def heard_repeat_ignored():
            rig.tnc_command("monitor " + HEARD, "monitor N0XYZ>APRS:after the repeat")
            # One received character a pass: once the next packet shows, the repeat was handled.
            rig.wait_text("N0XYZ>APRS:after the repeat", rows=range(1, 13))
            time.sleep(1.5)  # an acknowledgement would have started with "K" by now
            expect_equal(unproto(rig.transmitted()), [ACK], "packets sent")
            expect_equal(rig.read_file("MSG.ZPX", "rb"), state["stored"], "MSG.ZPX")

        def composed_message_and_bulletin():
            rig.alt("o")
            rig.wait_text("<M>essage or <B>ulletin?", rows=[5])
            rig.type_text("m")
            rig.wait_text("To:", rows=[5])
            rig.type_text("n0call")
            rig.send_keys("Enter", "Enter")
            rig.wait_text("Enter Message text:", rows=[7])
            rig.type_text("hello there")
            rig.send_keys("Enter")
            rig.wait_text("OK to Xmit?", rows=[10])
            rig.type_text("y")
            sent_and_framed(rig, MESSAGE)
            rig.alt("o")
            rig.wait_text("<M>essage or <B>ulletin?", rows=[5])
            rig.type_text("b")
            rig.send_keys("Enter")
            rig.wait_text("Enter Bulletin text:", rows=[7])
            rig.type_text("net tonight 8pm")
            rig.send_keys("Enter")
            rig.wait_text("OK to Xmit?", rows=[10])
            rig.type_text("y")
            sent_and_framed(rig, BULLETIN)
            # The main screen comes back.
            rig.wait_screen(lambda s: "Press ALT+q to quit" in s[24] and "OK to Xmit" not in s[9],
                            "the main screen again")

        def every_message_decodes():
            texts = unproto(rig.transmitted())
            expect(MESSAGE in texts and BULLETIN in texts, "packets sent: %r" % texts)
            decoded_as(MESSAGE, 'APRS Message 1 for "N0CALL"')
            decoded_as(BULLETIN, 'APRS Message 1 for "BLN1"')
            if ACK in texts:
                decoded_as(ACK, 'ACK message 5 for "N0CALL"')

        def beacon_dialog_then_transmit():
            rig.alt("b")
            rig.wait_text("Enter BEACON interval:", rows=[7])
            rig.type_text("15")
            rig.send_keys("Enter")
            rig.wait_text("BText Message", rows=[8])
            rig.type_text("wx test")
            rig.send_keys("Enter")
            rig.wait_text("  BEACON  15 min.", rows=[24])
            rig.alt("t")
            records = rig.wait_transmitted(lambda r: any(harness.is_beacon(x) for x in r),
                                           "the ALT+T beacon")
            beacon = [x for x in records if harness.is_beacon(x)][-1]
            problems = harness.check_beacon(beacon.text, free_text="WX TEST")
            expect(not problems, "; ".join(problems))

        def greeting_at_next_connect():
            rig.alt("g")
            rig.wait_text("Message:?")
            rig.type_text("Welcome to N0DEMO")
            rig.send_keys("Enter")
            rig.wait_text("Correct Y/N ?")
            rig.type_text("y")
            rig.send_keys("Enter")
            rig.tnc_command("connect W1AW")
            records = rig.wait_transmitted(
                lambda r: any(x.kind == "CONN" for x in r), "the greeting to W1AW")
            expect_equal([(x.peer, x.text) for x in records if x.kind == "CONN"],
                         [("W1AW", "Welcome to N0DEMO")], "lines sent to W1AW")
            rig.tnc_command("disconnect")
            rig.wait_text("*** DISCONNECTED", rows=range(1, 13))

        def clock_set_and_key_used_up():
            rig.alt("z")
            rig.wait_text("Enter HHMMSS :", rows=range(1, 13))
            rig.type_text("120000")
            rig.wait_screen(lambda s: 12 * 3600 <= rig.clock_seconds(s) <= 12 * 3600 + 30,
                            "the status clock at 12:00")
            # A byte of ALT+Z left for the TNC would spoil its next command: the beacon's "K".
            before = len(rig.transmitted())
            rig.alt("t")
            records = rig.wait_transmitted(
                lambda r: any(harness.is_beacon(x) for x in r[before:]), "a beacon after ALT+Z")
            beacon = [x for x in records[before:] if harness.is_beacon(x)][0]
            expect_equal(framed(records, beacon.text)[0], ("CMD", "K"), "the line before it")

        if checks.run("messages_start", start):
            if checks.run("messages_heard_acknowledged_and_stored", heard_message_acknowledged):
                checks.run("messages_heard_repeat_ignored", heard_repeat_ignored)
            checks.run("messages_alt_o_message_and_bulletin", composed_message_and_bulletin)
            checks.run("messages_decode_aprs", every_message_decodes)
            checks.run("messages_alt_b_then_alt_t", beacon_dialog_then_transmit)
            checks.run("messages_alt_g_greeting_at_connect", greeting_at_next_connect)
            checks.run("messages_alt_z_clock", clock_set_and_key_used_up)
    finally:
        rig.close()
    checks.exit()


if __name__ == "__main__":
    main()
