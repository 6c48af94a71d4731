#!/usr/bin/env python3
"""zephyx.service run by hand: its ExecStart line, with the programs taken from this build,
started in the unit's working folder with the environment its EnvironmentFile gives. The node
comes up on the detached tmux session "zephyx", the main process (zephyx-tmux) is still there
10 s later, although the tmux client that made the session is long gone, and SIGTERM to the
main process (what KillMode=mixed sends) ends the node through its own way out: the main
process ends with 143 within a few seconds and the session is gone. A node that fails makes
the main process fail (what Restart=on-failure acts on); one quit with ALT+Q, Y does not.

The tmux server is the rig's own: TMUX_TMPDIR puts the default socket in the scratch folder."""
import os
import re
import shlex
import signal
import subprocess
import time

import harness
from harness import Rig, Checks, expect, expect_equal, wait_until

UNIT = os.path.join(harness.ROOT, "packaging", "zephyx.service.in")
TMUX_HELPER = os.path.join(harness.ROOT, "packaging", "zephyx-tmux")


def exec_start(environment):
    """The unit's ExecStart as words: @prefix@ paths mapped to this build and the source,
    $NAME words replaced, as systemd does, by the value split at blanks."""
    with open(UNIT) as f:
        line = re.search(r"^ExecStart=(.*)$", f.read(), re.M).group(1)
    words = []
    for word in shlex.split(line):
        word = word.replace("@prefix@/libexec/zephyx/zephyx-tmux", TMUX_HELPER)
        word = word.replace("@prefix@/bin/", harness.BIN + "/")
        if word.startswith("$"):
            words += environment.get(word[1:], "").split()
        else:
            words.append(word)
    return words


class Service:
    """The ExecStart line of one rig, run by hand."""

    def __init__(self, rig):
        self.rig = rig
        self.environment = dict(os.environ, LANG="C.UTF-8", TMUX_TMPDIR=rig.work,
                                ZEPHYX_OPTIONS="", **rig.node_environment())
        self.environment.pop("TMUX", None)
        self.main = None
        rig.closers.append(self.close)

    def start(self):
        self.main = subprocess.Popen(exec_start(self.environment), cwd=self.rig.work,
                                     env=self.environment, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL,
                                     stderr=open(self.rig.path("service.err"), "w"))

    def tmux(self, *words):
        return subprocess.run(["tmux", *words], env=self.environment, capture_output=True,
                              text=True, timeout=20)

    def screen(self):
        return self.tmux("capture-pane", "-p", "-t", "zephyx:").stdout.split("\n")

    def wait_screen(self, condition, what):
        last = []

        def check():
            last[:] = self.screen()
            return len(last) >= 25 and condition(last)
        try:
            wait_until(check, harness.START_LIMIT, what)
        except AssertionError as failure:
            raise AssertionError(str(failure) + "\n" + harness.screen_dump(last))

    def status(self, limit):
        return self.main.wait(limit)

    def close(self):
        if self.main and self.main.poll() is None:
            self.main.kill()
            self.main.wait(10)
        self.tmux("kill-server")


def main():
    checks = Checks()
    rig = Rig("service")
    try:
        rig.write_config()
        rig.start_station("--scenario", "steady")
        rig.start_tnc()
        service = Service(rig)
        state = {}

        def comes_up_in_tmux():
            service.start()
            service.wait_screen(lambda s: "Press ALT+q to quit" in s[24], "the main screen")
            state["started"] = time.monotonic()

        def still_running_after_ten_seconds():
            time.sleep(max(0.0, state["started"] + 10 - time.monotonic()))
            expect(service.main.poll() is None, "the main process ended: status %s" %
                   service.main.poll())
            expect(service.tmux("has-session", "-t", "=zephyx").returncode == 0,
                   "the tmux session is gone")
            expect("Press ALT+q to quit" in service.screen()[24], "the node's screen is gone")

        def sigterm_ends_the_node():
            sent = time.monotonic()
            service.main.send_signal(signal.SIGTERM)
            status = service.status(harness.WAIT_LIMIT)
            took = time.monotonic() - sent
            expect_equal(status, 128 + signal.SIGTERM, "the main process's status")
            # The node's guard would end a stuck node only after 10 s.
            expect(took < 5, "the node took %.1f s to end" % took)
            expect(service.tmux("has-session", "-t", "=zephyx").returncode != 0,
                   "the tmux session is still there")

        if checks.run("service_node_comes_up_in_tmux", comes_up_in_tmux):
            checks.run("service_still_running_after_10_s", still_running_after_ten_seconds)
            checks.run("service_sigterm_ends_the_node", sigterm_ends_the_node)

        def quit_with_y_is_success():
            service.start()
            service.wait_screen(lambda s: "Press ALT+q to quit" in s[24], "the main screen")
            service.tmux("send-keys", "-t", "zephyx:", "M-q")
            service.wait_screen(lambda s: any("EXIT to DOS?" in row for row in s),
                                "the exit dialog")
            service.tmux("send-keys", "-t", "zephyx:", "y")
            expect_equal(service.status(harness.WAIT_LIMIT), 0, "the main process's status")

        def failed_node_fails_the_service():
            rig.write_config(tnc="COM3")  # refused by the configuration check
            service.start()
            status = service.status(harness.WAIT_LIMIT)
            expect(status != 0, "status 0 after a node that failed")

        checks.run("service_quit_with_y_is_success", quit_with_y_is_success)
        checks.run("service_failed_node_fails", failed_node_fails_the_service)
    finally:
        rig.close()
    checks.exit()


if __name__ == "__main__":
    main()
