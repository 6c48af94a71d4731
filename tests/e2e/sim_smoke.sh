#!/usr/bin/env bash
# End-to-end checks of the two device simulators on their own pseudo-terminals: the records the
# station sends, the TNC's dialogue, its script, control FIFO and transmit log, and clean stops.
# Prints one "PASS name" or "FAIL name" line per check; exits non-zero when any failed.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${ZEPHYX_BIN:-$root/build/bin}
for program in zephyx-station-sim zephyx-tnc-sim; do
    if [ ! -x "$bin/$program" ]; then
        echo "FAIL sim_binaries ($bin/$program missing)"
        exit 1
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$bin" "$work" <<'PYTHON'
import os, select, signal, subprocess, sys, time

bin_dir, work = sys.argv[1], sys.argv[2]
failures = 0

def report(name, ok, detail=""):
    global failures
    print(("PASS " if ok else "FAIL ") + name + ("" if ok else "  " + detail), flush=True)
    if not ok:
        failures += 1

def wait_for_file(path, seconds=5):
    end = time.time() + seconds
    while time.time() < end:
        if os.path.exists(path):
            return True
        time.sleep(0.02)
    return False

def open_far_end(path_file):
    assert wait_for_file(path_file), "no path file"
    with open(path_file) as f:
        path = f.read().strip()
    return os.open(path, os.O_RDWR | os.O_NOCTTY)

def read_for(fd, seconds, until=None):
    """Reads what arrives within `seconds` (or until `until` is in it); returns (bytes, arrival times)."""
    data, times = b"", []
    end = time.time() + seconds
    while time.time() < end:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if not ready:
            continue
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        now = time.time()
        data += chunk
        times += [now] * len(chunk)
        if until is not None and until in data:
            break
    return data, times

def run_checked(name, check):
    try:
        check()
    except AssertionError as failure:
        report(name, False, str(failure))
    except Exception as failure:  # a crash of the check itself is a failure too
        report(name, False, repr(failure))

# --- command lines ---

def check_command_lines():
    for program in ("zephyx-station-sim", "zephyx-tnc-sim"):
        helped = subprocess.run([f"{bin_dir}/{program}", "--help"], capture_output=True, text=True)
        assert helped.returncode == 0 and "Usage:" in helped.stdout, program + " --help"
        wrong = subprocess.run([f"{bin_dir}/{program}", "--bogus"], capture_output=True, text=True)
        assert wrong.returncode == 2 and wrong.stderr, program + " --bogus"
    bad = subprocess.run([f"{bin_dir}/zephyx-station-sim", "--scenario", "steady,rain:2"],
                         capture_output=True, text=True)
    assert bad.returncode == 2, "an endless phase before the last is refused"
    script = os.path.join(work, "bad.tnc")
    with open(script, "w") as f:
        f.write("monitor A>B:x\nfrobnicate\n")
    bad = subprocess.run([f"{bin_dir}/zephyx-tnc-sim", "--script", script], capture_output=True, text=True)
    assert bad.returncode == 2 and "line 2" in bad.stderr, "a wrong script line is named"
    report("sim_command_lines", True)

# --- station ---

def check_station_records():
    path_file = os.path.join(work, "station.path")
    link = os.path.join(work, "station.link")
    sim = subprocess.Popen([f"{bin_dir}/zephyx-station-sim", "--scenario", "steady:2,implausible:2,rain:2",
                            "--interval", "0.3", "--wind", "28", "--temp", "37", "--rain", "18",
                            "--direction", "E", "--lead", "x", "--rain-step", "5",
                            "--path-file", path_file, "--link", link],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        printed = sim.stdout.readline().strip()
        assert printed.startswith("/dev/"), "the pseudo-terminal's path is printed"
        assert os.path.realpath(link) == printed, "the link points to the pseudo-terminal"
        fd = open_far_end(path_file)
        data, times = read_for(fd, 10)
        os.close(fd)
        status = sim.wait(5)
    finally:
        if sim.poll() is None:
            sim.kill()
    records = data.split(b"\r")
    assert records[-1] == b"", "every record ends with CR: %r" % data
    records = records[:-1]
    # 28 mph = 1C, 37 F + 56 = 5D, rain 18 = 12 hex, then two rain steps of 5 counts.
    assert records[0:2] == [b"x*41C5D00000012"] * 2, records
    assert records[4:6] == [b"x*41C5D00000017", b"x*41C5D0000001C"], records
    bad = records[2:4]
    assert len(bad) == 2 and all(len(r) == 15 for r in bad), records
    assert bad[0][5:7] == b"FF" or int(bad[0][3:5], 16) > 100, "first implausible record: %r" % bad[0]
    assert bad[1][5:7] == b"FF" or int(bad[1][3:5], 16) > 100, "second implausible record: %r" % bad[1]
    assert status == 0, "exit status %d after the last phase" % status
    assert not os.path.exists(path_file) and not os.path.lexists(link), "path file and link removed"
    # Paced at 2400 baud: the 16 characters of a record take about 62 ms on the line.
    first_record_span = times[15] - times[0]
    assert first_record_span >= 0.045, "a record arrived in %.3f s, faster than 2400 baud" % first_record_span
    report("sim_station_records", True)

def check_station_hash_and_stop():
    path_file = os.path.join(work, "hash.path")
    sim = subprocess.Popen([f"{bin_dir}/zephyx-station-sim", "--kind", "#", "--scenario", "steady",
                            "--wind", "18", "--interval", "0.2", "--path-file", path_file, "--lowercase",
                            "--temp", "60", "--extra", "abcd"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        fd = open_far_end(path_file)
        data, _ = read_for(fd, 2, until=b"\r!")
        # 18 mph in a "#" record: 18 x 1.55 raised to a whole number = 28 = 1c.
        assert b"!#c1c74abcd0000\r" in data, data
        sim.send_signal(signal.SIGTERM)
        status = sim.wait(5)
        os.close(fd)
    finally:
        if sim.poll() is None:
            sim.kill()
    assert status == 0, "SIGTERM ends it with status 0, not %d" % status
    assert not os.path.exists(path_file), "path file removed at SIGTERM"
    report("sim_station_hash_and_stop", True)

def check_station_reopen():
    # The node closes and opens the line again (a restart): records come again, whole.
    path_file = os.path.join(work, "reopen.path")
    sim = subprocess.Popen([f"{bin_dir}/zephyx-station-sim", "--scenario", "steady", "--interval", "0.2",
                            "--path-file", path_file], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        fd = open_far_end(path_file)
        first, _ = read_for(fd, 1, until=b"\r")
        os.close(fd)
        time.sleep(0.5)
        fd = open_far_end(path_file)
        second, _ = read_for(fd, 1.5)
        os.close(fd)
        alive = sim.poll() is None
        sim.send_signal(signal.SIGINT)
        status = sim.wait(5)
    finally:
        if sim.poll() is None:
            sim.kill()
    assert first.endswith(b"\r"), first
    assert alive, "the simulator outlives its listener"
    assert second.count(b"\r") >= 3 and second.startswith(b"!*"), second
    assert status == 0, "SIGINT ends it with status 0"
    report("sim_station_reopen", True)

# --- TNC ---

def check_tnc_dialogue():
    path_file = os.path.join(work, "tnc.path")
    log = os.path.join(work, "tx.log")
    fifo = os.path.join(work, "tnc.fifo")
    script = os.path.join(work, "play.tnc")
    with open(script, "w") as f:
        f.write("# test script\n"
                "monitor KK1W>APTW01,WIDE3:_08061039c359s000g000t062r000p003P096h00b10093tU2k\n"
                "sleep 0.2\n"
                "connect N0CALL\n"
                "type //WX\n"
                "wait-tx 10 Temp\n"
                "disconnect\n")
    sim = subprocess.Popen([f"{bin_dir}/zephyx-tnc-sim", "--script", script, "--log", log, "--control", fifo,
                            "--path-file", path_file],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        fd = open_far_end(path_file)
        got, _ = read_for(fd, 5, until=b"//WX\r")
        assert got.startswith(b"cmd:\rKK1W>APTW01,WIDE3:_0806"), got
        assert b"\r*** CONNECTED to N0CALL [" in got and got.endswith(b"]\r//WX\r"), got
        stamp = got.split(b"[")[1].split(b"]")[0].decode()
        time.strptime(stamp, "%m/%d/%y %H:%M:%S")
        # Connected: the TNC is in converse mode, so the node's lines go to the station.
        os.write(fd, b"Wind 5 mph\rTemp 60 F\r")
        got, _ = read_for(fd, 5, until=b"cmd:")
        assert got == b"*** DISCONNECTED\rcmd:", got
        # A beacon: K, the line, Ctrl+C; then the clock.
        os.write(fd, b"K\r@011200z beacon \\ \x01\r\x03\rDA 030102040506\rDA\r")
        got, _ = read_for(fd, 3, until=b"06\rcmd:")
        assert got.endswith(b"DAYTIME 01/02/03 04:05:06\rcmd:"), got
        assert got.count(b"cmd:") == 4, got
        os.write(fd, b"D\r")
        got, _ = read_for(fd, 2, until=b"cmd:")
        assert got == b"\r?not while disconnected\rcmd:", got
        # The control FIFO: commands run as they arrive.
        with open(fifo, "w") as control:
            control.write("connect W1AW [06/15/97 10:20:30]\ntype //BYE\n")
        got, _ = read_for(fd, 3, until=b"//BYE\r")
        assert got == b"\r*** CONNECTED to W1AW [06/15/97 10:20:30]\r//BYE\r", got
        os.write(fd, b"\x03\rD\r")
        got, _ = read_for(fd, 3, until=b"DISCONNECTED\rcmd:")
        assert got.endswith(b"\r*** DISCONNECTED\rcmd:"), got
        sim.send_signal(signal.SIGHUP)
        status = sim.wait(5)
        os.close(fd)
    finally:
        if sim.poll() is None:
            sim.kill()
    assert status == 0, "SIGHUP ends it with status 0"
    assert not os.path.exists(fifo), "the FIFO it made is removed"
    with open(log) as f:
        rows = [line.rstrip("\n").split("\t") for line in f]
    assert [row[1:] for row in rows] == [["CONN", "N0CALL", "Wind 5 mph"], ["CONN", "N0CALL", "Temp 60 F"],
                                          ["UNPROTO", "CQ", "@011200z beacon \\\\ \\x01"]], rows
    for row in rows:
        time.strptime(row[0].split(".")[0], "%H:%M:%S")
        assert len(row[0]) == 12
    report("sim_tnc_dialogue", True)

def check_tnc_crlf_and_pace():
    path_file = os.path.join(work, "crlf.path")
    script = os.path.join(work, "long.tnc")
    packet = "N0CALL>APRS:" + "x" * 188
    with open(script, "w") as f:
        f.write("monitor %s\nmonitor %s\nmonitor %s\n" % (packet, packet, packet))
    sim = subprocess.Popen([f"{bin_dir}/zephyx-tnc-sim", "--script", script, "--crlf", "--baud", "4800",
                            "--no-stamp", "--path-file", path_file],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        fd = open_far_end(path_file)
        got, times = read_for(fd, 5, until=(packet + "\r\n") .encode() * 3)
        sim.terminate()
        sim.wait(5)
        os.close(fd)
    finally:
        if sim.poll() is None:
            sim.kill()
    assert got == b"cmd:\r\n" + (packet + "\r\n").encode() * 3, got[:80]
    # 612 characters at 4800 baud take about 1.3 s on the line.
    span = times[-1] - times[0]
    assert span >= 1.0, "612 characters arrived in %.2f s, faster than 4800 baud" % span
    report("sim_tnc_crlf_and_pace", True)

for name, check in [("sim_command_lines", check_command_lines),
                    ("sim_station_records", check_station_records),
                    ("sim_station_hash_and_stop", check_station_hash_and_stop),
                    ("sim_station_reopen", check_station_reopen),
                    ("sim_tnc_dialogue", check_tnc_dialogue),
                    ("sim_tnc_crlf_and_pace", check_tnc_crlf_and_pace)]:
    run_checked(name, check)
sys.exit(1 if failures else 0)
PYTHON
exit $?
