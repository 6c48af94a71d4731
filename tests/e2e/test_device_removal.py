#!/usr/bin/env python3
"""Each serial device removed and brought back behind the same path (the pseudo-terminal
closed, a new one made): the node records one fault, takes up the device again, and holds
as many descriptors afterwards as before."""
import os
import time

import harness
from harness import Rig, Checks, expect, expect_equal, remove_link


def descriptors(pid):
    return len(os.listdir("/proc/%d/fd" % pid))


def status_errors(rig, count_before):
    """Asks //STATUS and returns its error line, after `count_before` earlier answers."""
    rig.tnc_command("type //STATUS")
    records = rig.wait_transmitted(
        lambda r: len([x for x in r if "errors  Last= " in x.text]) > count_before,
        "the //STATUS reply")
    return [x.text for x in records if "errors  Last= " in x.text][-1]


def main():
    checks = Checks()
    rig = Rig("device-removal")
    state = {}
    try:
        def start():
            rig.write_config()
            rig.start_station("--scenario", "steady")
            rig.start_tnc()
            rig.start_node(start="2026-06-15 10:00:05")
            rig.wait_main_screen()
            rig.tnc_command("connect W1AW [06/15/26 10:00:40]")
            rig.wait_text("*** CONNECTED to W1AW", rows=range(1, 13))
            expect(status_errors(rig, 0).startswith(" 0 errors"), "errors before the removal")
            state["fds"] = descriptors(rig.node_pid)

        def tnc_removed_and_back():
            # The link goes before the simulator (see Rig.stop_station); a killed simulator
            # leaves its control FIFO behind.
            for name in ("tnc", "tnc.fifo"):
                remove_link(rig.path(name))
            rig.tnc.kill()
            rig.tnc.wait(10)
            time.sleep(3)
            expect(rig.node_running(), "the node ended when the TNC went away")
            rig.start_tnc()
            back = time.monotonic()
            # The node looks for the device again every 2 s; what the TNC says before the
            # node has it open is lost, as on a real line.
            wanted = state["fds"]
            harness.wait_until(lambda: descriptors(rig.node_pid) == wanted, harness.WAIT_LIMIT,
                               "the node to open the TNC again (%d descriptors)" % wanted)
            expect(time.monotonic() - back <= 5, "the TNC opened again after %.1f s" %
                   (time.monotonic() - back))
            rig.tnc_command("connect W1AW [06/15/26 10:01:40]")
            rig.wait_text("*** CONNECTED to W1AW [06/15/26 10:01:40]", rows=range(1, 13),
                          limit=harness.START_LIMIT)
            errors = status_errors(rig, 1)
            expect(errors.startswith(" 1 errors  Last= "), "the status line %r" % errors)

        def descriptors_kept():
            # The device's new descriptor replaced the old one, and nothing else stayed open.
            time.sleep(2)
            expect_equal(descriptors(rig.node_pid), state["fds"], "descriptors")

        if checks.run("removal_start", start):
            if checks.run("removal_tnc_back_one_fault", tnc_removed_and_back):
                checks.run("removal_no_descriptor_leaked", descriptors_kept)
    finally:
        rig.close()
    checks.exit()


if __name__ == "__main__":
    main()
