#!/usr/bin/env python3
"""The first minute of a new user, typed at a shell prompt: a key during the wait for the
station ends the node at once and unechoed; a terminal that is too small or cannot place the
cursor, a serial device that does not open, a folder named zphx.cfg and a rain-gauge factor
that does not fit are each reported at once, saying what to fix; the terminal's modes are the
shell's again afterwards."""
import re
import time

from harness import Rig, Checks, expect, expect_equal

# Well below the 20 seconds of the wait for the station: what must come at once.
AT_ONCE = 8


def main():
    checks = Checks()
    rig = Rig("start-checks")
    state = {}

    runs = [0]

    def type_command(command):
        """Clears the pane and runs `command` at the prompt, its status printed after it."""
        runs[0] += 1
        rig.type_text("clear; %s; echo run%d status=$?" % (command, runs[0]))
        rig.send_keys("Enter")

    def wait_for_status(limit):
        """The lines printed by the command just typed, up to its status line, once it ended."""
        ending = re.compile(r"run%d status=\d+" % runs[0])

        def ended():
            lines = rig.logical_lines()
            return len(lines) >= 2 and lines[-1] == "$" and ending.fullmatch(lines[-2])
        rig.wait_screen(lambda s: ended(), "the status and the next prompt", limit=limit)
        return rig.logical_lines()[:-1]

    def run(command, limit=30):
        """Runs `command`; returns the lines it printed, its exit status and the seconds it took."""
        started = time.monotonic()
        type_command(command)
        lines = wait_for_status(limit)
        return lines[:-1], int(lines[-1].split("=")[1]), time.monotonic() - started

    try:
        def start():
            rig.write_config()
            rig.start_station("--scenario", "silence")
            rig.start_tnc()
            rig.start_shell(rig.node_environment())
            rig.type_text("stty -g > before.stty")
            rig.send_keys("Enter")

        def key_ends_the_wait(keys, name):
            type_command("zephyx")
            # The last line, not any: an earlier run's line stays on the screen.
            rig.wait_screen(lambda s: rig.logical_lines()[-1:] == ["Looking for U-II port..."],
                            "this run's wait for the station")
            pressed = time.monotonic()
            keys()
            lines = wait_for_status(AT_ONCE)
            expect(time.monotonic() - pressed < AT_ONCE, "%s did not end the wait at once" % name)
            expect_equal(lines, ["Looking for U-II port...", "run%d status=1" % runs[0]],
                         "the lines after %s" % name)

        def letter_ends_the_wait():
            key_ends_the_wait(lambda: rig.type_text("a"), "the key 'a'")

        def alt_q_ends_the_wait():
            key_ends_the_wait(lambda: rig.alt("q"), "ALT+Q")

        def dumb_terminal_refused():
            for command, named in (("TERM=dumb zephyx", "TERM=dumb cannot place the cursor"),
                                   ("env -u TERM zephyx", "TERM is not set")):
                output, status, took = run(command)
                expect(status != 0, "status 0 for %s" % command)
                expect(took < AT_ONCE, "%s took %.1f s" % (command, took))
                expect(len(output) == 1 and output[0].startswith("Zephyx stopped: fault 68") and
                       named in output[0] and "80 x 25" in output[0],
                       "%s printed %r" % (command, output))
                state.setdefault("messages", []).append(output[0])

        def wrong_device_named():
            output, status, _ = run("ZEPHYX_COM1=/nonexistent/tnc zephyx")
            expect(status != 0, "status 0 with a missing TNC device")
            expect_equal(output, ["Zephyx stopped: fault 68 (device unavailable): the TNC's port: "
                                  "COM1 is /nonexistent/tnc (from ZEPHYX_COM1), which does not "
                                  "open"], "the message")

        def small_terminal_at_once():
            rig.resize(80, 24)
            try:
                output, status, took = run("zephyx")
            finally:
                rig.resize(80, 25)
            expect(status != 0, "status 0 on a terminal of 80 x 24")
            expect(took < AT_ONCE, "a small terminal was reported after %.1f s" % took)
            expect_equal(output, ["Zephyx stopped: fault 68 (device unavailable): the terminal "
                                  "has 80 columns and 24 rows; Zephyx needs at least 80 columns "
                                  "and 25 rows (80 x 25)"], "the message")

        def folder_named_config():
            output, status, _ = run("mv zphx.cfg good.cfg; mkdir zphx.cfg; zephyx; s=$?; "
                                    "rmdir zphx.cfg; mv good.cfg zphx.cfg; (exit $s)")
            expect(status != 0, "status 0 with a folder named zphx.cfg")
            expect_equal(output, ["Zephyx stopped: fault 75 (path or file access error): "
                                  "zphx.cfg cannot be read: a folder, not a file"], "the message")

        def rain_gauge_too_large():
            rig.write_config(gauge="99999")
            try:
                output, status, _ = run("zephyx")
            finally:
                rig.write_config()
            expect_equal(status, 1, "the status after the configuration check")
            expect_equal(output[2:5], ["There seems to be an invalid parameter in the zphx.cfg "
                                       "file.", "Edit or Delete zphx.cfg and re-run Zephyx.",
                                       "Values read are:"], "the failure text")
            expect_equal(output[-1], "Rain Gauge = 99999   (10 or 100 expected)",
                         "the line after the failure text")

        def terminal_modes_kept():
            output, status, _ = run("stty -g > after.stty; cmp before.stty after.stty")
            expect_equal((output, status), ([], 0), "cmp of the modes before and after")

        if checks.run("start_checks_shell_ready", start):
            checks.run("start_key_ends_the_station_wait_unechoed", letter_ends_the_wait)
            checks.run("start_alt_q_ends_the_station_wait", alt_q_ends_the_wait)
            checks.run("start_dumb_or_unset_term_refused", dumb_terminal_refused)
            checks.run("start_wrong_device_names_port_path_variable", wrong_device_named)
            checks.run("start_small_terminal_reported_at_once", small_terminal_at_once)
            checks.run("start_folder_named_config_names_the_fault", folder_named_config)
            checks.run("start_rain_gauge_too_large_fails_the_check", rain_gauge_too_large)
            checks.run("start_terminal_modes_kept", terminal_modes_kept)
    finally:
        rig.close()
    checks.exit()


if __name__ == "__main__":
    main()
