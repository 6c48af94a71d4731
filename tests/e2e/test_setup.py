#!/usr/bin/env python3
"""The setup as a new user meets it: in an empty folder with both simulators, answers with a few
mistakes, "N" at "All Correct" and everything again, then accepted; zphx.cfg holds the expected
bytes and the main screen comes up on the chosen TNC port and speed. A second start asks
nothing, and scripts/demo starts with no questions. Without a keyboard (standard input at its
end) the setup says what is missing and ends at once with status 1, writing nothing; Ctrl+C
during the setup ends it with the terminal as it was and no file written."""
import os
import subprocess
import termios
import time

import harness
from harness import Rig, Checks, expect, expect_equal

# (prompt as shown, answer typed); the first round has mistakes and is refused at the end.
FIRST_ROUND = [
    ("Which COM port for TNC ?", "3"),
    ("Which COM port for TNC ?", "1"),
    ("        What BAUD rate ?", "19200"),
    ("        What BAUD rate ?", "2400"),
    ("  Latitude  (DDmm.ddN) ?", "3150.00n"),
    ("  Latitude  (DDmm.ddN) ?", "4903.50N"),
    (" Longitude (DDDmm.xxW) ?", "07201.75W"),
    ("Rainguage '10' or '100' (use 10 if none) ?", "100"),
    ("Display WINDSPEED in KPH or (MPH) ?", "kph"),
    ("Log file name (no extension) ?", ""),
    ("Default Wx Beacon Text (30 chars max) ?", "Zephyx setup test"),
    ("Remote WxNODE control code (ENTER if NONE) ?", ""),
    ("Callsign (as entered in TNC) ?", "n0demo"),
    ("  All Correct ?", "N"),
]
SECOND_ROUND = [
    ("Which COM port for TNC ?", "1"),
    ("        What BAUD rate ?", "4800"),
    ("  Latitude  (DDmm.ddN) ?", "4903.50N"),
    (" Longitude (DDDmm.xxW) ?", "07201.75W"),
    ("Rainguage '10' or '100' (use 10 if none) ?", "100"),
    ("Display WINDSPEED in KPH or (MPH) ?", "mph"),
    ("Log file name (no extension) ?", ""),
    ("Default Wx Beacon Text (30 chars max) ?", "Zephyx setup test"),
    ("Remote WxNODE control code (ENTER if NONE) ?", ""),
    ("Callsign (as entered in TNC) ?", "n0demo"),
    ("  All Correct ?", ""),
]


def last_line(screen):
    rows = [row.rstrip() for row in screen if row.strip()]
    return rows[-1] if rows else ""


def answer(rig, prompt, text):
    """Waits until the question is the last line of the pane, then types the answer and Enter."""
    rig.wait_screen(lambda s: last_line(s) == prompt, "the question %r" % prompt)
    if text:
        rig.type_text(text)
    rig.send_keys("Enter")


def tnc_speed(rig):
    """The speed the node set on the TNC's serial device (the simulator's pseudo-terminal)."""
    fd = os.open(rig.path("tnc"), os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        return termios.tcgetattr(fd)[5]
    finally:
        os.close(fd)


def main():
    checks = Checks()
    rig = Rig("setup")
    try:
        def setup_as_a_new_user():
            rig.start_station("--scenario", "steady", "--wind", "8", "--temp", "55")
            rig.start_tnc()
            rig.start_node(start="2026-06-15 10:00:05")
            for prompt, text in FIRST_ROUND:
                answer(rig, prompt, text)
            screen = rig.screen()
            rows = [row.rstrip() for row in screen]
            expect(rows.count("Which COM port for TNC ? 3") == 1, "port 3 shown once")
            expect("Latitude MUST end with the character N or S." in rows,
                   "the latitude error lines")
            for prompt, text in SECOND_ROUND:
                answer(rig, prompt, text)
            rig.wait_main_screen()
            expect_equal([name for name in os.listdir(rig.work) if name.endswith(".tmp")], [],
                         "temporary files left")
            expect_equal(rig.read_file("zphx.cfg"),
                         harness.config_text(baud="4800", beacon_text="Zephyx setup test"),
                         "zphx.cfg")
            expect_equal(tnc_speed(rig), termios.B4800, "the TNC link's speed")

        def second_start_asks_nothing():
            rig.alt("q")
            rig.wait_text("EXIT to DOS?")
            rig.type_text("x")
            expect_equal(rig.exit_status(), 0, "exit status")
            rig.close_pane()
            rig.start_node(start="2026-06-15 10:10:05")
            rig.wait_main_screen()

        def demo_starts_without_questions():
            if os.path.realpath(harness.BIN) != os.path.join(harness.ROOT, "build", "bin"):
                print("SKIP demo_starts_without_questions (scripts/demo runs build/bin, "
                      "not %s)" % harness.BIN, flush=True)
                return
            demo = Rig("setup-demo")
            try:
                demo.start_shell({"TMPDIR": demo.work})
                demo.type_text(os.path.join(harness.ROOT, "scripts", "demo"))
                demo.send_keys("Enter")
                demo.wait_main_screen()
                demo.alt("q")
                demo.wait_text("EXIT to DOS?")
                demo.type_text("x")
                demo.wait_text("Zephyx ended with status 0")
            finally:
                demo.close()

        def no_keyboard_ends_at_once():
            folder = os.path.realpath(rig.path("empty"))
            os.makedirs(folder)
            started = time.monotonic()
            result = subprocess.run([os.path.join(harness.BIN, "zephyx")], cwd=folder,
                                    stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                    timeout=20, env=dict(os.environ, **rig.node_environment()))
            took = time.monotonic() - started
            expect_equal(result.returncode, 1, "exit status")
            expect(took < 2, "ended after %.1f s" % took)
            said = result.stdout.strip().split("\n")[-1]
            expect("zphx.cfg" in said and folder in said, "the last line %r" % said)
            expect_equal(os.listdir(folder), [], "files in the folder")

        def control_c_ends_the_setup():
            shell = Rig("setup-interrupt")
            try:
                shell.start_shell(shell.node_environment())
                shell.type_text("cd %s && stty -a > before.txt && zephyx" % shell.work)
                shell.send_keys("Enter")
                shell.wait_screen(lambda s: last_line(s) == "Which COM port for TNC ?",
                                  "the first question")
                shell.send_keys("C-c")
                shell.wait_screen(lambda s: last_line(s) == "$", "the shell prompt")
                shell.type_text("echo status $?; stty -a > after.txt")
                shell.send_keys("Enter")
                shell.wait_text("status 130")
                harness.wait_until(lambda: os.path.exists(shell.path("after.txt")),
                                   harness.WAIT_LIMIT, "the terminal's modes")
                time.sleep(0.2)
                expect_equal(shell.read_file("after.txt"), shell.read_file("before.txt"),
                             "the terminal's modes")
                expect(not os.path.exists(shell.path("zphx.cfg")), "no zphx.cfg written")
            finally:
                shell.close()

        if checks.run("setup_as_a_new_user", setup_as_a_new_user):
            checks.run("setup_second_start_asks_nothing", second_start_asks_nothing)
        checks.run("setup_demo_starts_without_questions", demo_starts_without_questions)
        checks.run("setup_without_keyboard_ends_at_once", no_keyboard_ends_at_once)
        checks.run("setup_control_c_ends_it", control_c_ends_the_setup)
    finally:
        rig.close()
    checks.exit()


if __name__ == "__main__":
    main()
