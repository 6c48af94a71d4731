"""End-to-end harness: runs the real node in tmux against both device simulators.

A `Rig` is one scratch working directory with a zphx.cfg, the station simulator and the TNC
simulator on pseudo-terminals, and the node on an 80 x 25 tmux pane of its own tmux server
(a socket name unique to the rig, so tests never meet each other or a user's tmux). Keys go
in with `tmux send-keys`, the screen comes back with `tmux capture-pane`, what went on air is
read from the TNC simulator's transmit log, and the node's exit status from a file written by
the wrapper that runs it (tmux may never collect it).

Time. `Rig.start_node(start=..., speed=...)` preloads libfaketimeMT (the node has threads; the
single-threaded library is not safe there) with FAKETIME="@START xSPEED", so the node's
wall clock starts at START and runs SPEED times as fast. We set FAKETIME_DONT_FAKE_MONOTONIC=1:
  - every wall-clock schedule of the node (the five-minute tick, the idle time-out, the clock
    on the screen, the beacon's time stamp) runs at the fake speed;
  - the node's waits and time-outs use the steady clock, which stays real: the pauses inside a
    beacon (2 s), the "?WX?" answer delay (1-15 s) and the 20-second wait for the station are
    real seconds, so a sped-up node does not skip them and the simulators, which run on real
    time, keep up with it;
  - libfaketime still divides poll() time-outs by the speed; the main loop computes its
    time-outs from the (fake) wall clock, so it wakes on time for the fake schedule;
  - with the monotonic clock faked as well, libfaketime 0.9.10 hangs timed waits on the
    steady clock (the screen thread's), which freezes the status clock.

Every process a rig starts is stopped by `Rig.close`, which runs from the tests' finally blocks
and again at exit (also after SIGTERM, SIGINT or SIGHUP).

Standard library only.
"""

import atexit
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback
from collections import namedtuple

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BIN = os.environ.get("ZEPHYX_BIN", os.path.join(ROOT, "build", "bin"))
FAKETIME_LIBRARY = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1"
ROWS, COLUMNS = 25, 80

# Time limits of the waits, in real seconds: generous, because a loaded 2-core machine can
# stall any step for seconds. A wait returns as soon as its condition holds.
START_LIMIT = 40
WAIT_LIMIT = 20

_rigs = []


def config_text(tnc="COM1", baud="9600", latitude="4903.50N", longitude="07201.75W",
                gauge="100", kph="N", log="WX.LOG", beacon_text="Zephyx test node",
                control_code="", callsign="N0DEMO"):
    """The ten lines of zphx.cfg as the setup writes them: quoted items, CR LF."""
    items = ["TNC=" + tnc, "BAUDRATE=" + baud, "LATITUDE=" + latitude, "LONGITUDE=" + longitude,
             "Rain Gauge= " + gauge, "KPH=" + kph, "LOGFILE NAME=" + log, beacon_text,
             control_code, callsign]
    return "".join('"%s"\r\n' % item for item in items)


TxRecord = namedtuple("TxRecord", "time kind peer text")


def unescape_log_text(text):
    """Undoes the transmit log's escapes: "\\\\" is a backslash, "\\xHH" a byte."""
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and text[i + 1:i + 2] == "\\":
            out.append("\\")
            i += 2
        elif text[i] == "\\" and text[i + 1:i + 2] == "x" and i + 4 <= len(text):
            out.append(chr(int(text[i + 2:i + 4], 16)))
            i += 4
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def log_time_seconds(record):
    """The real time (seconds since the epoch) of a transmit-log record, stamped HH:MM:SS.mmm
    in the host's local time on the day it was read."""
    hour, minute, second = record.time.split(":")
    now = time.time()
    local = time.localtime(now)
    midnight = time.mktime((local.tm_year, local.tm_mon, local.tm_mday, 0, 0, 0, 0, 0, -1))
    stamp = midnight + int(hour) * 3600 + int(minute) * 60 + float(second)
    return stamp - 86400 if stamp > now + 3600 else stamp


def seconds_of_clock_text(text):
    """Seconds since midnight of the status clock's 12-hour text, e.g. '10:07:32am'."""
    found = re.fullmatch(r"\s*(\d{1,2}):(\d\d):(\d\d)\s*([ap])m", text.strip())
    if not found:
        raise AssertionError("no clock in %r" % text)
    hour, minute, second = (int(found.group(n)) for n in (1, 2, 3))
    hour = hour % 12 + (12 if found.group(4) == "p" else 0)
    return hour * 3600 + minute * 60 + second


def wait_until(condition, limit, what, poll=0.1):
    """Polls `condition` until it returns a true value (returned); fails after `limit` seconds."""
    end = time.monotonic() + limit
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("timed out after %g s waiting for %s" % (limit, what))
        time.sleep(poll)


def place(*pieces, width=COLUMNS, fill=" "):
    """A screen row built from (column, text) pieces, columns counted from 1."""
    row = [fill] * width
    for column, text in pieces:
        for offset, char in enumerate(text):
            if column - 1 + offset < width:
                row[column - 1 + offset] = char
    return "".join(row)


class Rig:
    """One node with its simulators, files and tmux server."""

    def __init__(self, name):
        self.name = name
        self.work = tempfile.mkdtemp(prefix="zephyx-e2e-%s." % name)
        self.socket = "zephyx-e2e-%s-%d" % (name, os.getpid())
        self.station = None
        self.tnc = None
        self.station_runs = 0
        self.node_pid = None
        self.tmux_running = False
        self.tmux_socket = None
        self.keep = False
        self.closers = []  # more to stop at close, such as a radio channel
        os.makedirs(self.path("drive-a"))
        _rigs.append(self)

    def path(self, name):
        return os.path.join(self.work, name)

    def write_file(self, name, text, mode="w"):
        with open(self.path(name), mode, newline="") as f:
            f.write(text)

    def read_file(self, name, mode="r"):
        with open(self.path(name), mode, newline="" if "b" not in mode else None) as f:
            return f.read()

    def write_config(self, **values):
        self.write_file("zphx.cfg", config_text(**values))

    # --- simulators ---

    def start_station(self, *options):
        """Starts zephyx-station-sim on the link 'station' (the node's COM2) with `options`."""
        self.station_runs += 1
        errors = open(self.path("station-sim.%d.err" % self.station_runs), "w")
        self.station = subprocess.Popen(
            [os.path.join(BIN, "zephyx-station-sim"), "--link", self.path("station")] +
            [str(option) for option in options],
            stdout=subprocess.DEVNULL, stderr=errors, stdin=subprocess.DEVNULL)
        errors.close()
        wait_until(lambda: os.path.exists(self.path("station")) or self.station.poll() is not None,
                   WAIT_LIMIT, "the station simulator's link")
        if self.station.poll() is not None:
            raise AssertionError("the station simulator ended with status %d: %s" % (
                self.station.returncode, self.read_file("station-sim.%d.err" % self.station_runs)))

    def stop_station(self):
        """Ends the station simulator as an unplugged station would vanish (SIGKILL)."""
        # The link goes first, as a device node does: once the simulator is gone its
        # pseudo-terminal's number may go to another program's terminal, and a node
        # retrying the link must never open that.
        remove_link(self.path("station"))
        if self.station and self.station.poll() is None:
            self.station.kill()
            self.station.wait(10)

    def start_tnc(self, *options, script=None):
        """Starts zephyx-tnc-sim on the link 'tnc' (the node's COM1) with its transmit log
        tx.log (command lines included, KIND CMD) and its control FIFO tnc.fifo."""
        arguments = ["--control", self.path("tnc.fifo")]
        if script is not None:
            self.write_file("play.tnc", script)
            arguments += ["--script", self.path("play.tnc")]
        self._start_tnc_program("zephyx-tnc-sim", arguments + list(options), ["tnc.fifo"])

    def start_bridge(self, agw, *options):
        """Starts zephyx-tnc-bridge on the link 'tnc' (the node's COM1), with Direwolf's AGW
        interface at `agw` ("HOST:PORT") behind it and the same transmit log tx.log; what it
        says on standard error goes to tnc-bridge.err."""
        self._start_tnc_program("zephyx-tnc-bridge", ["--agw", agw] + list(options), [])

    def _start_tnc_program(self, program, options, more_paths):
        arguments = [os.path.join(BIN, program), "--link", self.path("tnc"),
                     "--log", self.path("tx.log"), "--log-commands"]
        errors_name = program.replace("zephyx-", "") + ".err"
        errors = open(self.path(errors_name), "w")
        self.tnc = subprocess.Popen(arguments + [str(option) for option in options],
                                    stdout=subprocess.DEVNULL, stderr=errors,
                                    stdin=subprocess.DEVNULL)
        errors.close()
        paths = [self.path(name) for name in ["tnc"] + more_paths]
        wait_until(lambda: all(os.path.exists(p) for p in paths) or self.tnc.poll() is not None,
                   WAIT_LIMIT, "the link of %s" % program)
        if self.tnc.poll() is not None:
            raise AssertionError("%s ended with status %d: %s" % (
                program, self.tnc.returncode, self.read_file(errors_name)))

    def tnc_command(self, *lines):
        """Hands script commands to the TNC simulator through its control FIFO."""
        end = time.monotonic() + WAIT_LIMIT
        while True:
            try:
                fd = os.open(self.path("tnc.fifo"), os.O_WRONLY | os.O_NONBLOCK)
                break
            except OSError:  # no reader yet
                if time.monotonic() > end:
                    raise AssertionError("the TNC simulator does not read its FIFO")
                time.sleep(0.05)
        try:
            data = "".join(line + "\n" for line in lines).encode("latin-1")
            while data:
                try:
                    data = data[os.write(fd, data):]
                except BlockingIOError:
                    time.sleep(0.02)
        finally:
            os.close(fd)

    # --- the node ---

    def _tmux(self, *arguments, check=True):
        result = subprocess.run(["tmux", "-u", "-L", self.socket] + list(arguments),
                                capture_output=True, text=True)
        if check and result.returncode != 0:
            raise AssertionError("tmux %s: %s" % (arguments[0], result.stderr.strip()))
        return result.stdout

    def _start_pane(self, command, columns=COLUMNS, rows=ROWS, folder=None):
        # Options set at server start, so they hold before the program can end: no status line
        # (it would take a row), and a dead pane keeps its last screen without a notice.
        self.write_file("tmux.conf",
                        "set -g status off\n"
                        "set -g remain-on-exit on\n"
                        "set -g remain-on-exit-format ''\n"
                        "set -g default-terminal tmux-256color\n"
                        "set -g history-limit 2000\n")
        environment = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        environment.pop("TMUX", None)
        result = subprocess.run(
            ["tmux", "-u", "-L", self.socket, "-f", self.path("tmux.conf"), "new-session", "-d",
             "-s", "node", "-x", str(columns), "-y", str(rows), "-c", folder or self.work,
             command],
            capture_output=True, text=True, env=environment)
        if result.returncode != 0:
            raise AssertionError("tmux new-session: " + result.stderr.strip())
        self.tmux_running = True
        self.tmux_socket = self._tmux("display-message", "-p", "#{socket_path}").strip()
        size = self.pane_size()
        if size != (columns, rows):
            raise AssertionError("the pane is %dx%d, not %dx%d" % (size + (columns, rows)))

    def cursor_flag(self):
        """The pane's cursor: '1' shown, '0' hidden."""
        return self._tmux("display-message", "-p", "-t", "node", "#{cursor_flag}").strip()

    def pane_size(self):
        """The pane's (columns, rows)."""
        size = self._tmux("display-message", "-p", "-t", "node", "#{pane_width} #{pane_height}")
        return tuple(int(n) for n in size.split())

    def resize(self, columns, rows):
        """Gives the pane a new size, as an operator dragging the window's corner would; the
        program in it gets SIGWINCH."""
        self._tmux("resize-window", "-t", "node", "-x", str(columns), "-y", str(rows))
        wait_until(lambda: self.pane_size() == (columns, rows), WAIT_LIMIT,
                   "the pane to become %dx%d" % (columns, rows))

    def node_environment(self, start=None, speed=None):
        """Variables for the node: its serial ports, drive A: and, with `start`, libfaketime."""
        variables = {"ZEPHYX_COM1": self.path("tnc"), "ZEPHYX_COM2": self.path("station"),
                     "ZEPHYX_DRIVE_A": self.path("drive-a")}
        if start is not None:
            variables["LD_PRELOAD"] = FAKETIME_LIBRARY
            variables["FAKETIME"] = "@" + start + ("" if speed is None else " x%g" % speed)
            variables["FAKETIME_DONT_FAKE_MONOTONIC"] = "1"
        return variables

    def start_node(self, *options, start=None, speed=None, folder=None):
        """Runs the node in the pane through a wrapper that writes its exit status to
        node.status. `start` ("YYYY-MM-DD hh:mm:ss") and `speed` set the node's fake clock;
        `folder` is its working folder (by default the rig's)."""
        variables = self.node_environment(start, speed)
        if os.path.exists(self.path("node.status")):
            os.unlink(self.path("node.status"))  # an earlier run's
        command = "env " + " ".join("%s=%s" % (k, shell_quote(v)) for k, v in variables.items())
        command += " " + shell_quote(os.path.join(BIN, "zephyx"))
        command += "".join(" " + shell_quote(option) for option in options)
        self.write_file("run-node.sh",
                        "#!/bin/sh\n%s\necho $? > %s\n" % (command,
                                                          shell_quote(self.path("node.status"))))
        self._start_pane("sh " + shell_quote(self.path("run-node.sh")), folder=folder)
        self.node_pid = self._child_of_pane()

    def close_pane(self):
        """Ends the tmux server of a node that has ended, so the rig can start the node again
        (a restart keeps the work directory and the simulators)."""
        if self.tmux_running:
            self._tmux("kill-server", check=False)
            self.tmux_running = False
            # The server may leave its socket behind.
            if self.tmux_socket and os.path.exists(self.tmux_socket):
                os.unlink(self.tmux_socket)
        self.node_pid = None

    def start_shell(self, variables=None, columns=COLUMNS, rows=ROWS):
        """Runs an interactive shell with the prompt '$ ', the binaries on its PATH and the
        `variables` (say, node_environment()) exported, on a pane of the size given."""
        exports = "".join("export %s=%s\n" % (k, shell_quote(v))
                          for k, v in (variables or {}).items())
        self.write_file("shellrc", "PS1='$ '\nPATH=%s:$PATH\n%s" % (shell_quote(BIN), exports))
        self._start_pane("bash --noprofile --rcfile %s -i" % shell_quote(self.path("shellrc")),
                         columns, rows)
        self.wait_screen(lambda s: any(row.rstrip() == "$" for row in s), "the shell prompt")

    def node_of_shell(self):
        """The process of the node started at the shell's prompt (the shell's child)."""
        self.node_pid = self._child_of_pane()
        return self.node_pid

    def _child_of_pane(self):
        pane_pid = self._tmux("display-message", "-p", "-t", "node", "#{pane_pid}").strip()

        def child():
            try:
                with open("/proc/%s/task/%s/children" % (pane_pid, pane_pid)) as f:
                    children = f.read().split()
            except OSError:
                return None
            return int(children[0]) if children else None
        try:
            return wait_until(child, 5, "the node's process", poll=0.02)
        except AssertionError:
            return None  # already ended

    def node_running(self):
        if self.node_pid is None:
            return False
        try:
            with open("/proc/%d/stat" % self.node_pid) as f:
                return f.read().split(") ")[-1][0] != "Z"
        except OSError:
            return False

    def exit_status(self, limit=WAIT_LIMIT):
        """The node's exit status, once the wrapper has written it."""
        def status():
            try:
                text = self.read_file("node.status").strip()
            except OSError:
                return None
            return text if text else None
        return int(wait_until(status, limit, "the node to end"))

    def send_keys(self, *keys):
        """tmux key names: 'M-q' is ALT+Q (ESC and the letter in one write), 'NPage' PgDn."""
        self._tmux("send-keys", "-t", "node", *keys)

    def type_text(self, text):
        self._tmux("send-keys", "-t", "node", "-l", text)

    def alt(self, letter):
        self.send_keys("M-" + letter.lower())

    def escape(self):
        """A lone Escape: the next key must wait past the node's escape delay (50 ms)."""
        self.send_keys("Escape")
        time.sleep(0.3)

    # --- the screen ---

    def screen(self, trailing_blanks=False):
        """The pane as 25 texts of 80 characters (or as written, with `trailing_blanks`)."""
        options = ["-N"] if trailing_blanks else []
        lines = self._tmux("capture-pane", "-p", "-t", "node", *options).split("\n")
        lines = lines[:ROWS] + [""] * max(0, ROWS - len(lines))
        return lines if trailing_blanks else [line.ljust(COLUMNS)[:COLUMNS] for line in lines]

    def whole_pane(self):
        """Every row of the pane, whatever its size, each as wide as the pane."""
        columns, rows = self.pane_size()
        lines = self._tmux("capture-pane", "-p", "-N", "-t", "node").split("\n")[:rows]
        lines += [""] * (rows - len(lines))
        return [line.ljust(columns) for line in lines]

    def logical_lines(self):
        """The pane's text as the lines that were written: a line the terminal wrapped is one
        line again, without trailing blanks; blank lines at the end are dropped."""
        lines = [line.rstrip() for line in
                 self._tmux("capture-pane", "-p", "-J", "-t", "node").split("\n")]
        while lines and not lines[-1]:
            lines.pop()
        return lines

    def row(self, number):
        return self.screen()[number - 1]

    def text_at(self, row, column, length, screen=None):
        return (screen or self.screen())[row - 1][column - 1:column - 1 + length]

    def wait_screen(self, condition, what, limit=WAIT_LIMIT):
        """Waits until condition(screen) holds; returns that screen. A condition that fails
        with AssertionError (say, the clock is being redrawn) counts as not yet."""
        last = []

        def check():
            last[:] = [self.screen()]
            try:
                return last[0] if condition(last[0]) else None
            except AssertionError:
                return None
        try:
            return wait_until(check, limit, what)
        except AssertionError as failure:
            raise AssertionError(str(failure) + "\n" + screen_dump(last[0] if last else []))

    def wait_text(self, text, rows=None, limit=WAIT_LIMIT):
        """Waits until `text` shows in one of `rows` (numbers from 1; all rows by default)."""
        rows = rows or range(1, ROWS + 1)
        return self.wait_screen(lambda s: any(text in s[r - 1] for r in rows),
                                "%r on the screen" % text, limit)

    def wait_main_screen(self, limit=START_LIMIT):
        """Waits for the main screen with the first station values on row 14."""
        return self.wait_screen(
            lambda s: "Press ALT+q to quit" in s[24] and re.search(r"\d\.\d", s[13][10:20])
            and s[22].strip(),
            "the main screen with live values", limit)

    def clock_seconds(self, screen=None):
        """The node's time of day as the status clock (row 14, columns 71-80) shows it; without
        a screen, waits for the clock to show (a frame being redrawn hides it for a moment)."""
        if screen is None:
            screen = self.wait_screen(lambda s: seconds_of_clock_text(s[13][70:80]) is not None,
                                      "the status clock")
        return seconds_of_clock_text(self.text_at(14, 71, 10, screen))

    # --- what went on air ---

    def transmitted(self):
        """The transmit log as TxRecords (texts unescaped)."""
        try:
            text = self.read_file("tx.log")
        except OSError:
            return []
        records = []
        for line in text.split("\n"):
            fields = line.split("\t", 3)
            if len(fields) == 4:
                records.append(TxRecord(fields[0], fields[1], unescape_log_text(fields[2]),
                                        unescape_log_text(fields[3])))
        return records

    def wait_transmitted(self, condition, what, limit=WAIT_LIMIT):
        """Waits until condition(records) holds; returns the records."""
        try:
            return wait_until(lambda: (lambda r: r if condition(r) else None)(self.transmitted()),
                              limit, what)
        except AssertionError as failure:
            raise AssertionError(str(failure) + "\n" + log_dump(self.transmitted()))

    # --- the end ---

    def close(self):
        """Stops the node, the tmux server and both simulators; removes the work directory
        unless a check failed (then its path goes to standard error)."""
        if self.node_running():
            try:
                os.kill(self.node_pid, signal.SIGTERM)
                wait_until(lambda: not self.node_running(), 5, "the node to stop")
            except (OSError, AssertionError):
                try:
                    os.kill(self.node_pid, signal.SIGKILL)
                except OSError:
                    pass
        self.close_pane()
        for process in (self.station, self.tnc):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(5)
        for closer in reversed(self.closers):
            try:
                closer()
            except Exception as failure:  # the rest must still be stopped
                print("    closing %s: %r" % (self.name, failure), file=sys.stderr)
        self.closers = []
        if self in _rigs:
            _rigs.remove(self)
        if self.keep or os.environ.get("ZEPHYX_E2E_KEEP"):
            print("    (files of %s kept in %s)" % (self.name, self.work), file=sys.stderr)
        else:
            shutil.rmtree(self.work, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()


def shell_quote(text):
    return "'" + str(text).replace("'", "'\\''") + "'"


def screen_dump(screen):
    return "\n".join("    |%s|" % row for row in screen)


def log_dump(records, last=15):
    return "\n".join("    tx %s %s %s %r" % record for record in records[-last:])


# --- APRS beacons and the real peer that reads them ---

BEACON_PATTERN = re.compile(
    r"/(?P<day>\d\d)(?P<hour>\d\d)(?P<minute>\d\d)/(?P<latitude>.{8})/(?P<longitude>.{9})_"
    r"(?P<direction>...)/(?P<wind>\d{3})g(?P<gust>\d{3})t(?P<temperature>-?\d{2,3})"
    r"r(?P<rain_hour>\d{3})p(?P<rain_day>\d{3})b\.\.\.\.\.h\.\.aUII (?P<text>.*)")


def parse_beacon(text):
    """The fields of a beacon line, or None when it does not have the beacon's layout."""
    found = BEACON_PATTERN.fullmatch(text)
    return found.groupdict() if found else None


def is_beacon(record):
    return record.kind == "UNPROTO" and record.text.startswith("/") and "_" in record.text


def decode_aprs(text, source="N0DEMO>APRS:"):
    """Runs Debian's decode_aprs (direwolf) on one packet in TNC-2 monitor form; returns its
    output with the colour sequences removed."""
    result = subprocess.run(["decode_aprs"], input=source + text + "\n", capture_output=True,
                            text=True, timeout=30)
    return re.sub(r"\x1b\[[0-9;]*[A-Za-z]", "", result.stdout + result.stderr)


def _decoded_number(output, pattern):
    found = re.search(pattern, output)
    return float(found.group(1)) if found else None


def check_beacon(text, direction=None, wind=None, gust=None, temperature=None, rain_hour=None,
                 rain_day=None, free_text=None):
    """Checks one beacon line: its layout, the values it carries (when given: direction in
    degrees, wind and gust in mph, temperature in F, rain in hundredths of an inch) and that
    decode_aprs reads it as a weather report with those values. Returns a list of problems."""
    problems = []
    fields = parse_beacon(text)
    if fields is None:
        return ["not a beacon line: %r" % text]
    expected = {"direction": direction, "wind": wind, "gust": gust, "temperature": temperature,
                "rain_hour": rain_hour, "rain_day": rain_day}
    for name, value in expected.items():
        if value is not None and int(fields[name]) != value:
            problems.append("%s %s in the beacon, expected %s" % (name, fields[name], value))
    if free_text is not None and fields["text"] != free_text:
        problems.append("free text %r, expected %r" % (fields["text"], free_text))
    output = decode_aprs(text)
    errors = [line for line in output.split("\n") if line.startswith("Error")]
    if errors:
        problems.append("decode_aprs complains: %s" % "; ".join(errors))
    if "Weather Report" not in output:
        problems.append("decode_aprs does not see a weather report: %r" % output.strip())
        return problems
    # decode_aprs takes the speed after the direction for knots and shows it in mph (x 1.151);
    # the gust, temperature and rain come through as sent.
    decoded = {
        "direction": _decoded_number(output, r"direction (\d+)"),
        "wind": _decoded_number(output, r"wind ([\d.]+) mph"),
        "gust": _decoded_number(output, r"gust ([\d.]+)"),
        "temperature": _decoded_number(output, r"temperature (-?[\d.]+)"),
        "rain_hour": _decoded_number(output, r"rain ([\d.]+) in last hour"),
        "rain_day": _decoded_number(output, r"rain ([\d.]+) in last 24 hours"),
    }
    sent = {name: int(fields[name]) for name in expected if fields[name].lstrip("-").isdigit()}
    wanted = {
        "direction": sent.get("direction"),
        "wind": round(sent["wind"] * 1.151, 1),
        "gust": sent["gust"],
        "temperature": sent["temperature"],
        "rain_hour": sent["rain_hour"] / 100,
        "rain_day": sent["rain_day"] / 100,
    }
    for name, value in wanted.items():
        got = decoded[name]
        if value is None:
            continue
        ok = got is not None and abs(got - value) <= 0.11
        if name == "gust" and got is not None and abs(got - value * 1.151) <= 0.11:
            ok = True  # a decoder that takes the gust for knots as well
        if not ok:
            problems.append("decode_aprs gives %s %s, the beacon sent %s" % (name, got, value))
    latitude, longitude = fields["latitude"], fields["longitude"]
    for shown in ("%s %s %s" % (latitude[7], latitude[0:2], latitude[2:7]),
                  "%s %s %s" % (longitude[8], longitude[0:3], longitude[3:8])):
        if shown not in output:
            problems.append("decode_aprs does not show the position %s: %r" % (shown, output))
    return problems


def check_logged_beacons(records, **expected):
    """check_beacon on every UNPROTO beacon of a transmit log; returns (count, problems)."""
    beacons = [record.text for record in records if is_beacon(record)]
    problems = []
    for text in beacons:
        problems += ["%s: %s" % (text, problem) for problem in check_beacon(text, **expected)]
    return len(beacons), problems


# --- reporting ---

class Checks:
    """Runs named checks; prints one "PASS name" or "FAIL name  detail" line for each."""

    def __init__(self):
        self.failures = 0

    def run(self, name, check, *arguments):
        try:
            check(*arguments)
        except AssertionError as failure:
            self.fail(name, str(failure))
            return False
        except Exception as failure:  # a broken check is a failure, reported like one
            self.fail(name, "%s\n%s" % (repr(failure), traceback.format_exc()))
            return False
        print("PASS " + name, flush=True)
        return True

    def fail(self, name, detail):
        self.failures += 1
        first, _, rest = detail.partition("\n")
        print("FAIL %s  %s" % (name, first), flush=True)
        if rest:
            print(rest, file=sys.stderr, flush=True)
        for rig in _rigs:
            rig.keep = True

    def exit(self):
        sys.exit(1 if self.failures else 0)


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def expect_equal(got, wanted, what):
    if got != wanted:
        raise AssertionError("%s: got %r, expected %r" % (what, got, wanted))


def _close_all():
    for rig in list(_rigs):
        try:
            rig.close()
        except Exception:
            pass


def remove_link(path):
    """Removes what a simulator made (its link or its control FIFO), if it is there."""
    if os.path.lexists(path):
        os.unlink(path)


def _stop_on_signal(number, frame):
    raise SystemExit(128 + number)


atexit.register(_close_all)
for _signal in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
    signal.signal(_signal, _stop_on_signal)
