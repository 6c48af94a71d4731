"""Runs the real node for the benchmark scripts: a scratch folder with a ready zphx.cfg, the
station simulator and a TNC (the simulator or a pseudo-terminal held by the caller) on
pseudo-terminals, the node in tmux (80 x 25, its own server) under /usr/bin/time -v, and
readings of /proc for the node and its threads. Everything started is stopped again."""

import os
import pty
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import tty

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
PAGE_KB = os.sysconf("SC_PAGE_SIZE") // 1024
READY_TEXT = "Press ALT+q to quit"
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

CONFIG_LINES = ["TNC=COM1", "BAUDRATE=9600", "LATITUDE=4903.50N", "LONGITUDE=07201.75W",
                "Rain Gauge= 100", "KPH=N", "LOGFILE NAME=WX.LOG", "Zephyx benchmark node", "",
                "N0BNCH"]


def default_bin_dir():
    return os.environ.get("ZEPHYX_BIN", os.path.join(ROOT, "build-bench", "bin"))


def add_common_options(parser):
    parser.add_argument("--bin", default=default_bin_dir(),
                        help="folder holding zephyx and the simulators (default: $ZEPHYX_BIN "
                             "or build-bench/bin)")
    parser.add_argument("--summary", help="append one tab-separated line per figure to FILE")
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder")


class Summary:
    """Figures for the table of run_node_benchmarks: name, value, goal, verdict."""

    def __init__(self, path):
        self.path = path

    def add(self, name, value, goal="", met=None, show=True):
        verdict = "" if met is None else ("met" if met else "MISSED")
        if show:
            print(f"  => {name}: {value}" + (f"  (goal {goal}: {verdict})" if goal else ""),
                  flush=True)
        if self.path:
            with open(self.path, "a") as f:
                f.write(f"{name}\t{value}\t{goal}\t{verdict}\n")


def cpu_times():
    """(busy, steal, total) clock ticks of all cores from /proc/stat."""
    fields = [int(v) for v in read_file("/proc/stat").split("\n", 1)[0].split()[1:]]
    idle = fields[3] + (fields[4] if len(fields) > 4 else 0)
    steal = fields[7] if len(fields) > 7 else 0
    return sum(fields) - idle, steal, sum(fields)


class MachineLoad:
    """How busy all cores were since it was made: other programs share the machine, and on a
    virtual machine the host takes time too (steal)."""

    def __init__(self):
        self.start = cpu_times()

    def text(self):
        busy, steal, total = cpu_times()
        span = max(1, total - self.start[2])
        return (f"machine {100.0 * (busy - self.start[0]) / span:.0f} % busy on "
                f"{os.cpu_count()} cores, {100.0 * (steal - self.start[1]) / span:.1f} % steal")


def load_text():
    """The load average and how busy the cores are right now (over a quarter second)."""
    machine = MachineLoad()
    time.sleep(0.25)
    loadavg = " ".join(read_file("/proc/loadavg").split()[:3])
    return f"load average {loadavg}, {machine.text()}"


def read_file(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ""


def stat_fields(path):
    """The fields of a /proc stat file after the command name, numbered as in proc(5) from 3."""
    text = read_file(path)
    if not text:
        return None
    return [None, None, None] + text[text.rindex(")") + 2:].split()


def children(pid):
    text = read_file(f"/proc/{pid}/task/{pid}/children")
    return [int(p) for p in text.split()]


class CpuReading:
    """utime + stime of a process and of each of its threads, and the threads' run time in ns."""

    def __init__(self, pid):
        self.wall = time.monotonic()
        fields = stat_fields(f"/proc/{pid}/stat")
        self.ticks = int(fields[14]) + int(fields[15]) if fields else 0
        self.user = int(fields[14]) if fields else 0
        self.system = int(fields[15]) if fields else 0
        self.threads = {}
        try:
            tids = sorted(int(t) for t in os.listdir(f"/proc/{pid}/task"))
        except OSError:
            tids = []
        for tid in tids:
            f = stat_fields(f"/proc/{pid}/task/{tid}/stat")
            sched = read_file(f"/proc/{pid}/task/{tid}/schedstat").split()
            if f:
                self.threads[tid] = (int(f[14]) + int(f[15]), int(sched[0]) if sched else 0,
                                     int(sched[2]) if len(sched) > 2 else 0)


def thread_labels(pid, with_station=True):
    """Names the node's threads by what each waits in: the main loop is the process itself, the
    serial receivers wait in poll() without a time-out (the TNC's link is opened first), the
    screen thread is named "ticker" (older builds: in a timed futex wait), the signal watcher in
    read(). A thread caught running is looked at again."""
    names = {}
    for _ in range(40):
        try:
            tids = sorted(int(t) for t in os.listdir(f"/proc/{pid}/task"))
        except OSError:
            return names
        names, receivers, unknown = {}, [], False
        for tid in tids:
            call = read_file(f"/proc/{pid}/task/{tid}/syscall").split()
            if tid == pid:
                names[tid] = "main"
            elif read_file(f"/proc/{pid}/task/{tid}/comm").strip() == "ticker":
                names[tid] = "screen thread (ticker)"
            elif not call or not call[0].isdigit():
                unknown = True
            elif call[0] == "7" and len(call) > 3 and int(call[3], 16) in (0xffffffff, -1):
                receivers.append(tid)
            elif call[0] == "202":
                names[tid] = "screen thread (ticker)"
            elif call[0] == "0":
                names[tid] = "signal watcher"
            else:
                names[tid] = f"thread in syscall {call[0]}"
        order = ["TNC receiver", "station receiver"] if with_station else ["TNC receiver"]
        for index, tid in enumerate(receivers):
            names[tid] = order[index] if index < len(order) else "serial receiver"
        if not unknown and len(set(names.values())) == len(names):
            return names
        time.sleep(0.05)
    return names


def cpu_between(before, after, labels):
    """Share of one core used between two readings: from clock ticks (whole process) and from
    the scheduler's run time in ns (sum of the threads), with a line per thread."""
    wall = after.wall - before.wall
    ticks = after.ticks - before.ticks
    lines = []
    run_ns = 0
    wakeups = 0
    for tid in sorted(after.threads):
        t_after = after.threads[tid]
        t_before = before.threads.get(tid, (0, 0, 0))
        d_ticks = t_after[0] - t_before[0]
        d_ns = t_after[1] - t_before[1]
        d_wake = t_after[2] - t_before[2]
        run_ns += d_ns
        wakeups += d_wake
        label = labels.get(tid, "thread")
        lines.append(f"    {label:<24} tid {tid:<7} {d_ticks:>4} ticks  {d_ns / 1e6:9.2f} ms run  "
                     f"{d_wake / wall:8.1f} runs/s")
    return {
        "wall": wall,
        "ticks": ticks,
        "user": after.user - before.user,
        "system": after.system - before.system,
        "percent_ticks": 100.0 * ticks / CLOCK_TICKS / wall,
        "percent_run": 100.0 * run_ns / 1e9 / wall,
        "runs_per_second": wakeups / wall,
        "thread_lines": lines,
    }


def cpu_text(figures):
    """A CPU figure for the table: the ticks' share, the scheduler's finer run time, and the
    wake-ups a second, which do not depend on the machine."""
    return (f"{figures['percent_ticks']:.3f} % ({figures['ticks']} ticks / "
            f"{figures['wall']:.0f} s; run time {figures['percent_run']:.3f} %; "
            f"{figures['runs_per_second']:.1f} wake-ups/s)")


def print_cpu(title, figures, machine=""):
    print(f"  {title} ({machine}): {figures['wall']:.1f} s wall, {figures['ticks']} ticks "
          f"({figures['user']} user + {figures['system']} system, {CLOCK_TICKS} ticks/s) = "
          f"{figures['percent_ticks']:.3f} % of a core; scheduler run time "
          f"{figures['percent_run']:.3f} %; {figures['runs_per_second']:.1f} thread runs/s",
          flush=True)
    for line in figures["thread_lines"]:
        print(line)


def status_kb(pid, key):
    for line in read_file(f"/proc/{pid}/status").splitlines():
        if line.startswith(key + ":"):
            return int(line.split()[1])
    return None


def written_bytes(pid):
    """Bytes a process has written so far (/proc/PID/io wchar): how much a simulator sent."""
    for line in read_file(f"/proc/{pid}/io").splitlines():
        if line.startswith("wchar:"):
            return int(line.split()[1])
    return None


def wakeup_cost(bin_dir, hertz, seconds):
    """What waking `hertz` times a second and doing nothing costs on this machine: the share of
    a core and the CPU microseconds a wake-up, from the scheduler's run time of wakeup_probe.
    None when the probe is not built."""
    probe = os.path.join(bin_dir, "wakeup_probe")
    if not os.access(probe, os.X_OK):
        return None
    process = subprocess.Popen([probe, str(hertz), str(seconds)])
    try:
        before = CpuReading(process.pid)
        time.sleep(seconds - 0.5)
        after = CpuReading(process.pid)
    finally:
        process.wait()
    figures = cpu_between(before, after, {})
    runs = max(1.0, figures["runs_per_second"] * figures["wall"])
    return figures["percent_run"], figures["percent_run"] / 100 * figures["wall"] / runs * 1e6


class PtyTnc:
    """A pseudo-terminal the caller plays the TNC on: the node opens the far end."""

    def __init__(self):
        self.master, self.slave = pty.openpty()
        # Raw at once, or the line discipline echoes and turns CR into LF before the node opens it.
        tty.setraw(self.slave)
        self.path = os.ttyname(self.slave)

    def close(self):
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass


class NodeRun:
    """One node with its simulators. Use as a context manager; stop() is always called."""

    def __init__(self, bin_dir, name, station_args=("--scenario", "walk", "--loop"),
                 tnc_args=(), tnc=None, node_args=(), keep=False, program=None, folder=None,
                 node_env=None):
        """`folder`: the node's working folder (default the scratch folder), where zphx.cfg
        is written; `node_env`: more environment variables for the node (say, libfaketime's)."""
        self.bin_dir = bin_dir
        # Another program in the node's place (bench/compare's floor): same simulators, same
        # ZEPHYX_COM1/ZEPHYX_COM2, same tmux, ready when it shows READY_TEXT.
        self.program = program or os.path.join(bin_dir, "zephyx")
        self.name = name
        self.station_args = list(station_args)
        self.tnc_args = list(tnc_args)
        self.pty_tnc = tnc
        self.node_args = list(node_args)
        self.keep = keep
        self.folder = folder
        self.node_env = dict(node_env or {})
        self.work = None
        self.socket = None
        self.station = None
        self.tnc_sim = None
        self.node_pid = None
        self.time_report = ""
        self.exit_status = None

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def path(self, name):
        return os.path.join(self.work, name)

    def tmux(self, *args, check=False):
        return subprocess.run(["tmux", "-L", self.socket, *args], capture_output=True, text=True,
                              check=check)

    def start(self):
        for program in ("zephyx", "zephyx-station-sim", "zephyx-tnc-sim"):
            if not os.access(os.path.join(self.bin_dir, program), os.X_OK):
                raise RuntimeError(f"{program} not found in {self.bin_dir}")
        self.work = tempfile.mkdtemp(prefix=f"zephyx-bench-{self.name}.")
        os.mkdir(self.path("drive-a"))
        with open(os.path.join(self.folder or self.work, "zphx.cfg"), "w", newline="") as f:
            for line in CONFIG_LINES:
                f.write(f'"{line}"\r\n')
        self.station = subprocess.Popen(
            [os.path.join(self.bin_dir, "zephyx-station-sim"), "--link", self.path("station"),
             *self.station_args],
            stdout=subprocess.DEVNULL, stderr=open(self.path("station-sim.err"), "w"))
        if self.pty_tnc is not None:
            os.symlink(self.pty_tnc.path, self.path("tnc"))
        else:
            self.tnc_sim = subprocess.Popen(
                [os.path.join(self.bin_dir, "zephyx-tnc-sim"), "--link", self.path("tnc"),
                 "--log", self.path("transmit.log"), "--log-received", "--control",
                 self.path("tnc.fifo"), *self.tnc_args],
                stdout=subprocess.DEVNULL, stderr=open(self.path("tnc-sim.err"), "w"))
        deadline = time.monotonic() + 10
        while not (os.path.lexists(self.path("station")) and os.path.lexists(self.path("tnc"))):
            if time.monotonic() > deadline:
                raise RuntimeError("the simulators made no pseudo-terminals")
            time.sleep(0.05)

        self.socket = f"zephyx-bench-{os.getpid()}-{self.name}"
        with open(self.path("tmux.conf"), "w") as f:
            f.write("set -g remain-on-exit on\nset -g remain-on-exit-format ''\n"
                    "set -g default-terminal tmux-256color\nset -g status off\n")
        env = (f"ZEPHYX_COM1={self.path('tnc')} ZEPHYX_COM2={self.path('station')} "
               f"ZEPHYX_DRIVE_A={self.path('drive-a')}")
        env += "".join(f" {key}='{value}'" for key, value in self.node_env.items())
        command = (f"cd {self.folder or self.work} && env {env} "
                   f"/usr/bin/time -v -o {self.path('time.txt')} "
                   f"{self.program} {' '.join(self.node_args)}; "
                   f"echo $? > {self.path('status')}")
        self.tmux("-f", self.path("tmux.conf"), "new-session", "-d", "-x", "80", "-y", "25",
                  "-s", "node", command, check=True)
        self.node_pid = self.find_node_pid()
        if not self.wait_for_screen(READY_TEXT, 30):
            raise RuntimeError("the node did not show its main screen:\n" + self.screen())

    def find_node_pid(self):
        shell = int(self.tmux("list-panes", "-t", "node", "-F", "#{pane_pid}").stdout.split()[0])
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            for timer in children(shell):
                for node in children(timer):
                    return node
            time.sleep(0.02)
        raise RuntimeError("the node's process was not found")

    def screen(self):
        return self.tmux("capture-pane", "-p", "-t", "node").stdout

    def wait_for_screen(self, text, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if text in self.screen():
                return True
            if self.exit_status_now() is not None:
                return False
            time.sleep(0.1)
        return False

    def exit_status_now(self):
        text = read_file(self.path("status")).strip()
        return int(text) if text else None

    def keys(self, *keys):
        self.tmux("send-keys", "-t", "node", *keys)

    def control(self, *lines):
        """Commands for the TNC simulator through its control FIFO."""
        with open(self.path("tnc.fifo"), "w") as f:
            f.write("".join(line + "\n" for line in lines))

    def transmit_log(self):
        return read_file(self.path("transmit.log"))

    def reading(self):
        return CpuReading(self.node_pid)

    def thread_labels(self):
        return thread_labels(self.node_pid, "/RCV" not in [a.upper() for a in self.node_args])

    def quit(self):
        """ALT+Q, then X: the node's own way out, so /usr/bin/time reports a normal end."""
        if self.exit_status_now() is not None:
            return True
        self.keys("M-q")
        if self.wait_for_screen("EXIT to DOS?", 5):
            time.sleep(0.2)
            self.keys("x")
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            if self.exit_status_now() is not None:
                return True
            time.sleep(0.05)
        return False

    def stop(self):
        if self.node_pid and self.exit_status_now() is None:
            self.quit()
        if self.node_pid and self.exit_status_now() is None:
            for sig in (signal.SIGTERM, signal.SIGKILL):
                try:
                    os.kill(self.node_pid, sig)
                except ProcessLookupError:
                    break
                time.sleep(1)
                if self.exit_status_now() is not None:
                    break
        if self.work:
            self.time_report = read_file(self.path("time.txt"))
            self.exit_status = self.exit_status_now()
        if self.socket:
            self.tmux("kill-server")
        for process in (self.tnc_sim, self.station):
            if process is None:
                continue
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if self.work and not self.keep:
            shutil.rmtree(self.work, ignore_errors=True)
        elif self.work:
            print(f"  scratch folder kept: {self.work}")
        self.work = None
        self.socket = None
        self.node_pid = None

    def time_figure(self, label):
        for line in self.time_report.splitlines():
            if line.strip().startswith(label):
                return line.split(":", 1)[1].strip()
        return None


def stop_on_signal(number, frame):
    raise SystemExit(128 + number)


def run_main(main):
    """Runs a benchmark's main; a failure to measure is printed, never raised. SIGTERM and
    SIGHUP end it through the same clean-up as an error."""
    signal.signal(signal.SIGTERM, stop_on_signal)
    signal.signal(signal.SIGHUP, stop_on_signal)
    try:
        main()
    except KeyboardInterrupt:
        print("interrupted", file=sys.stderr)
        sys.exit(130)
    except Exception as error:  # the figures are missing, which the table shows
        print(f"  could not measure: {error}", flush=True)
        sys.exit(1)
