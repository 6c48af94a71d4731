"""A radio channel on this machine: two real Direwolf instances (Debian's direwolf 1.6) whose
audio is joined, and a client that speaks Direwolf's AGW interface itself.

How the audio is joined. Each instance reads its received audio from standard input
(`ADEVICE stdin NAME`) and plays its transmitted audio to an ALSA device NAME that an
.asoundrc in a scratch HOME defines as ALSA's `file` plugin on the `null` device: the plugin
writes the raw samples (16-bit, mono, 44100 a second) to a named pipe and the null device takes
them without a sound card. (A device name written straight into direwolf.conf, such as
`file:/path,raw`, is cut at 29 characters by direwolf, so the definition lives in .asoundrc.)
A relay thread reads both pipes and feeds each instance's standard input with the other's
transmitted samples at the real sample rate, and with silence while the other is not
transmitting. The silence matters: Direwolf waits for a clear channel before it transmits, and
its carrier detector only sees the channel clear again when samples keep coming after a
frame; with audio only while the other transmits, the carrier detect would stay on and the
instance would never answer.

Standard library only.
"""

import os
import random
import socket
import select
import struct
import subprocess
import threading
import time

SAMPLE_RATE = 44100
BYTES_PER_SAMPLE = 2
TICK = 0.02  # seconds of audio the relay moves at a time


class Unavailable(Exception):
    """This machine cannot run the channel (no ALSA file plugin, no direwolf)."""


def free_port():
    """A TCP port nobody listens on now, below 49152: Direwolf refuses higher AGW ports."""
    for _ in range(200):
        port = random.randrange(20000, 40000)
        with socket.socket() as probe:
            try:
                probe.bind(("0.0.0.0", port))
            except OSError:
                continue
            return port
    raise AssertionError("no free TCP port between 20000 and 40000")


class RadioChannel:
    """Two Direwolf instances, "a" and "b", on one simulated radio channel. Their AGW ports are
    `agw_port["a"]` and `agw_port["b"]`; their output goes to direwolf-a.log and
    direwolf-b.log in `folder`."""

    def __init__(self, folder, calls, ports=None):
        self.folder = folder
        self.calls = calls  # {"a": "N0DEMO", "b": "W1AW"}: MYCALL of each instance
        self.agw_port = ports or {name: free_port() for name in calls}
        self.processes = {}
        self.pipes = {}
        self.stop_relay = threading.Event()
        self.relay = None
        self.relay_error = None

    def path(self, name):
        return os.path.join(self.folder, name)

    def start(self, limit=20):
        """Starts both instances and the relay; returns once both AGW ports answer. Raises
        Unavailable when Direwolf cannot open its audio here."""
        devices = []
        for name in self.calls:
            pipe = self.path("audio-%s" % name)
            if not os.path.exists(pipe):
                os.mkfifo(pipe)
            devices.append('pcm.radio_%s {\n    type file\n    slave.pcm null\n'
                           '    file "%s"\n    format raw\n}\n' % (name, pipe))
            # Our own reader is there first, so the plugin's open of the pipe never blocks.
            self.pipes[name] = os.open(pipe, os.O_RDWR | os.O_NONBLOCK)
        home = self.path("direwolf-home")
        os.makedirs(home, exist_ok=True)
        with open(os.path.join(home, ".asoundrc"), "w") as f:
            f.write("".join(devices))
        for name, call in self.calls.items():
            with open(self.path("direwolf-%s.conf" % name), "w") as f:
                f.write("ADEVICE stdin radio_%s\nARATE %d\nACHANNELS 1\nCHANNEL 0\n"
                        "MYCALL %s\nMODEM 1200\nAGWPORT %d\nKISSPORT 0\n"
                        % (name, SAMPLE_RATE, call, self.agw_port[name]))
            log = open(self.path("direwolf-%s.log" % name), "w")
            self.processes[name] = subprocess.Popen(
                ["direwolf", "-c", self.path("direwolf-%s.conf" % name), "-t", "0"],
                stdin=subprocess.PIPE, stdout=log, stderr=subprocess.STDOUT,
                env=dict(os.environ, HOME=home), cwd=self.folder)
            log.close()
        self.relay = threading.Thread(target=self._relay, name="audio relay", daemon=True)
        self.relay.start()
        end = time.monotonic() + limit
        for name in self.calls:
            while not self._answers(name):
                process = self.processes[name]
                if process.poll() is not None:
                    log = self.log(name)
                    if "audio device" in log.lower() or "alsa" in log.lower():
                        raise Unavailable("direwolf cannot open its ALSA devices here: %s"
                                          % log.strip().splitlines()[-1])
                    raise AssertionError("direwolf %s ended with status %d:\n%s"
                                         % (name, process.returncode, log))
                if time.monotonic() > end:
                    raise AssertionError("direwolf %s does not answer on its AGW port:\n%s"
                                         % (name, self.log(name)))
                time.sleep(0.1)

    def _answers(self, name):
        try:
            with socket.create_connection(("127.0.0.1", self.agw_port[name]), timeout=1):
                return True
        except OSError:
            return False

    def log(self, name):
        try:
            with open(self.path("direwolf-%s.log" % name), errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def _relay(self):
        """Moves each instance's transmitted samples to the other's input at the sample rate,
        with silence in between."""
        peer = {"a": "b", "b": "a"}
        waiting = {name: bytearray() for name in self.calls}
        deaf = set()  # instances that ended: nothing more goes to them
        start = time.monotonic()
        fed = 0  # samples given to each input so far
        try:
            while not self.stop_relay.wait(TICK):
                for name, fd in self.pipes.items():
                    try:
                        while True:
                            chunk = os.read(fd, 65536)
                            if not chunk:
                                break
                            waiting[name] += chunk
                    except BlockingIOError:
                        pass
                due = int((time.monotonic() - start) * SAMPLE_RATE) - fed
                if due <= 0:
                    continue
                for name in self.calls:
                    heard = waiting[name]
                    take = min(len(heard) // BYTES_PER_SAMPLE, due) * BYTES_PER_SAMPLE
                    audio = bytes(heard[:take]) + bytes(due * BYTES_PER_SAMPLE - take)
                    del heard[:take]
                    if peer[name] in deaf:
                        continue
                    try:
                        self.processes[peer[name]].stdin.write(audio)
                        self.processes[peer[name]].stdin.flush()
                    except (BrokenPipeError, ValueError):
                        deaf.add(peer[name])
                fed += due
        except OSError as error:
            if not self.stop_relay.is_set():
                self.relay_error = error

    def stop_instance(self, name):
        """Ends one instance, as Direwolf stopped by its operator would end."""
        process = self.processes.get(name)
        if process and process.poll() is None:
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait(10)

    def close(self):
        self.stop_relay.set()
        if self.relay:
            self.relay.join(5)
        for name in list(self.processes):
            self.stop_instance(name)
            try:
                self.processes[name].stdin.close()
            except OSError:
                pass
        for fd in self.pipes.values():
            os.close(fd)
        self.pipes = {}


# --- the AGW interface, as a client program uses it ---

HEADER = struct.Struct("<B3xcxBx10s10sII")


def agw_frame(kind, call_from="", call_to="", data=b"", pid=0, port=0):
    """One AGW frame: the 36-byte header (port, kind, PID, two 10-byte calls, data length,
    reserved) and the data."""
    return HEADER.pack(port, kind.encode(), pid, call_from.encode(), call_to.encode(),
                       len(data), 0) + data


def ax25_address(call, last=False, repeated=False):
    """One AX.25 address field: six characters shifted left by a bit, then the SSID byte."""
    base, _, ssid = call.partition("-")
    shifted = bytes((ord(c) << 1) for c in base.ljust(6))
    return shifted + bytes([(0x80 if repeated else 0) | 0x60 | (int(ssid or 0) << 1) |
                            (1 if last else 0)])


def ax25_ui_frame(source, destination, digipeaters, info):
    """A UI frame with text PID; digipeaters as (call, relayed) pairs."""
    addresses = [(destination, False), (source, False)] + list(digipeaters)
    out = b"".join(ax25_address(call, i == len(addresses) - 1, repeated)
                   for i, (call, repeated) in enumerate(addresses))
    return out + b"\x03\xf0" + info


def decode_ax25(frame):
    """(source, destination, [(digipeater, relayed)], control, info) of a frame, or None."""
    addresses, at = [], 0
    while at + 7 <= len(frame):
        field = frame[at:at + 7]
        call = "".join(chr(b >> 1) for b in field[:6]).rstrip()
        ssid = (field[6] >> 1) & 0x0F
        addresses.append((call + ("-%d" % ssid if ssid else ""), bool(field[6] & 0x80)))
        at += 7
        if field[6] & 1:
            break
    if len(addresses) < 2 or at >= len(frame):
        return None
    control = frame[at]
    info = frame[at + 2:] if control & 0xEF == 0x03 else b""
    return addresses[1][0], addresses[0][0], addresses[2:], control, info


class AgwClient:
    """A program on Direwolf's AGW port: sends frames, and keeps every frame received as
    (kind, call_from, call_to, data)."""

    def __init__(self, port, host="127.0.0.1"):
        self.sock = socket.create_connection((host, port), timeout=10)
        self.sock.setblocking(False)
        self.pending = b""
        self.received = []

    def send(self, kind, call_from="", call_to="", data=b"", pid=0):
        self.sock.setblocking(True)
        try:
            self.sock.sendall(agw_frame(kind, call_from, call_to, data, pid))
        finally:
            self.sock.setblocking(False)

    def read(self, seconds=0.0):
        """Takes what arrives within `seconds` (at least what is there now)."""
        end = time.monotonic() + seconds
        while True:
            ready, _, _ = select.select([self.sock], [], [], max(0.0, end - time.monotonic()))
            if ready:
                chunk = self.sock.recv(65536)
                if not chunk:
                    raise AssertionError("Direwolf closed the AGW connection")
                self.pending += chunk
                while len(self.pending) >= HEADER.size:
                    _, kind, _, call_from, call_to, length, _ = HEADER.unpack(
                        self.pending[:HEADER.size])
                    if len(self.pending) < HEADER.size + length:
                        break
                    data = self.pending[HEADER.size:HEADER.size + length]
                    self.pending = self.pending[HEADER.size + length:]
                    self.received.append((kind.decode(), call_from.split(b"\0")[0].decode(),
                                          call_to.split(b"\0")[0].decode(), data))
            if time.monotonic() >= end:
                return

    def wait(self, condition, limit, what):
        """Reads until condition(received frames) gives a true value, which is returned."""
        end = time.monotonic() + limit
        while True:
            value = condition(self.received)
            if value:
                return value
            if time.monotonic() > end:
                shown = "\n".join("    %s %s>%s %r" % frame for frame in self.received[-12:])
                raise AssertionError("timed out after %g s waiting for %s; frames:\n%s"
                                     % (limit, what, shown))
            self.read(0.1)

    def close(self):
        self.sock.close()
