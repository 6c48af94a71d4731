#!/usr/bin/env python3
"""Start-up with an invalid zphx.cfg, typed at a shell prompt as an operator would: the node
prints the failure text below the prompt, ends with a non-zero status and leaves the terminal
as it found it."""
import os
import signal

import harness
from harness import Rig, Checks, expect, expect_equal

FAILURE_LINES = [
    " ",
    " ",
    "There seems to be an invalid parameter in the zphx.cfg file.",
    "Edit or Delete zphx.cfg and re-run Zephyx.",
    "Values read are:",
    " Comm Port = COM3",
    " Baud rate = 9600",
    "LOG filename = wx.log",
    "(The LOG filename must have an extension of .LOG)",
    "(Longitude, Latitude, and temperature adjustment were not checked.)",
]


def main():
    checks = Checks()
    rig = Rig("foundation")
    try:
        # Port and log name both fail their checks; the values read are shown as written.
        rig.write_config(tnc="COM3", log="wx.log")
        state = {}

        def run_with_invalid_config():
            rig.start_shell()
            rig.type_text("stty -g > before.stty; clear")
            rig.send_keys("Enter")
            rig.wait_screen(lambda s: s[0].rstrip() == "$" and not s[1].strip(),
                            "a cleared screen")
            rig.type_text("zephyx; echo status=$?")
            rig.send_keys("Enter")

            def prompt_after_status(screen):
                rows = [row.rstrip() for row in screen]
                return any(rows[i].startswith("status=") and rows[i + 1] == "$"
                           for i in range(len(rows) - 1))
            rig.wait_screen(prompt_after_status, "the status and the next prompt",
                            limit=harness.START_LIMIT)
            state["lines"] = rig.screen(trailing_blanks=True)

        def failure_text_below_prompt():
            lines = state["lines"]
            expect_equal(lines[0], "$ zephyx; echo status=$?", "the command line")
            expect_equal(lines[1:1 + len(FAILURE_LINES)], FAILURE_LINES,
                         "the lines below the prompt")

        def exit_status_not_zero():
            lines = state["lines"]
            status_line = lines[1 + len(FAILURE_LINES)]
            expect(status_line.startswith("status="), "no status line right after the failure "
                   "text: %r" % status_line)
            status = int(status_line.split("=")[1])
            expect(status != 0, "exit status 0 after an invalid configuration")
            expect_equal(lines[2 + len(FAILURE_LINES)], "$ ", "the prompt after the status")
            expect(not any(row.strip() for row in lines[3 + len(FAILURE_LINES):]),
                   "more output below the prompt: %r" % lines[3 + len(FAILURE_LINES):])

        def terminal_usable():
            # Typed text still echoes, and the modes are those the shell had before the node.
            rig.type_text("stty -g >after.stty; cmp before.stty after.stty && echo same-modes")
            rig.send_keys("Enter")

            def answered(screen):
                rows = [row.rstrip() for row in screen]
                return any(rows[i] == "same-modes" or "differ" in rows[i]
                           for i in range(len(FAILURE_LINES) + 3, len(rows)))
            screen = [row.rstrip() for row in rig.wait_screen(answered, "the answer")]
            start = len(FAILURE_LINES) + 2
            expect_equal(screen[start], "$ stty -g >after.stty; cmp before.stty after.stty && "
                         "echo same-modes", "the typed command as echoed")
            expect_equal(screen[start + 1], "same-modes", "the answer of cmp")

        def no_files_but_the_config():
            left = sorted(set(os.listdir(rig.work)) - {"zphx.cfg", "drive-a", "tmux.conf",
                                                       "shellrc", "before.stty", "after.stty"})
            expect_equal(left, [], "files the node made")

        if checks.run("foundation_invalid_config_runs", run_with_invalid_config):
            checks.run("foundation_failure_text_below_prompt", failure_text_below_prompt)
            checks.run("foundation_exit_status_not_zero", exit_status_not_zero)
            checks.run("foundation_terminal_usable_after", terminal_usable)
            checks.run("foundation_no_port_or_file_touched", no_files_but_the_config)
    finally:
        rig.close()

    # Every signal that ends the node gives back the terminal's modes and its cursor, and
    # saves the heard tables as a quit with "Y" does.
    for number, name in ((signal.SIGTERM, "sigterm"), (signal.SIGHUP, "sighup"),
                         (signal.SIGINT, "sigint")):
        stopped = Rig("foundation-" + name)
        try:
            def signal_restores_terminal():
                stopped.write_config()
                stopped.start_station("--scenario", "steady")
                stopped.start_tnc()
                stopped.start_shell(stopped.node_environment())
                stopped.type_text("stty -g > before.stty; zephyx; echo status=$?")
                stopped.send_keys("Enter")
                stopped.wait_main_screen()
                expect(stopped.node_of_shell(), "no node process under the shell")
                os.kill(stopped.node_pid, number)

                def status_shown(screen):
                    return [row for row in screen if row.startswith("status=")]
                status = int(status_shown(stopped.wait_screen(status_shown, "the exit status"))[0]
                             .split("=")[1])
                expect_equal(status, 128 + number, "the exit status")
                expect_equal(stopped.cursor_flag(), "1", "the cursor shown after the signal")
                expect(os.path.exists(stopped.path("TBEACON.ZPX")), "the heard tables not saved")
                stopped.type_text("stty -g >after.stty; cmp before.stty after.stty && echo same")
                stopped.send_keys("Enter")
                stopped.wait_screen(lambda s: any(row.rstrip() == "same" for row in s) or
                                    any("differ" in row for row in s), "the answer of cmp")
                expect(any(row.rstrip() == "same" for row in stopped.screen()),
                       "the terminal modes differ after the signal")

            checks.run("foundation_%s_restores_terminal" % name, signal_restores_terminal)
        finally:
            stopped.close()
    checks.exit()


if __name__ == "__main__":
    main()
