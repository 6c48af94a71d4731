// zephyx-tnc-bridge: plays a text-mode packet TNC on a serial line, with Direwolf behind it.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "bridge/tnc_bridge_options.h"
#include "common/agw_bridge.h"
#include "common/agw_socket.h"
#include "common/event_wait.h"
#include "common/line_watch.h"
#include "common/paced_output.h"
#include "common/text_escape.h"
#include "common/transmit_log.h"

namespace zephyx::sim {

namespace {

using Clock = std::chrono::steady_clock;

// Everything one run owns, so the exits close all of it.
struct TncBridge {
    // Filled by read_bridge_options before run. serve copies its settings, channel and AGW address
    // into core and agw.
    BridgeOptions options;
    // The node's side. present says whether a node is on the line, and check_line reports its
    // arrivals and departures.
    LineWatch line;
    AgwSocket agw;
    // Holds the TNC and AGW protocol state and only produces data. This file moves that data:
    // core.tnc.output to the node, core.to_agw to Direwolf, and core.log and core.notes out
    // through deliver.
    AgwBridge core;
    // The node's side is not paced: the radio channel is slower than any serial line, and a
    // device paces itself.
    PacedOutput output;
    // Stays null without --log. run opens it and closes it.
    std::FILE* log = nullptr;
    // Stays -1 until open_stop_signals runs. Once it becomes readable, serve returns 0.
    int stop_fd = -1;
    // Both readers are reset whenever the connection is lost, so half a frame from an old
    // connection never joins the next one.
    AgwReader trace_in;  // copies of both AGW streams, cut into frames for the trace
    AgwReader trace_out;
};

void trace_bytes(const TncBridge& bridge, const char* direction, std::string_view bytes) {
    if (bridge.options.line.verbose && !bytes.empty())
        std::fprintf(stderr, "%s %s\n", direction, escape_visible(bytes).c_str());
}

// Feeds the copy to the reader and prints each complete frame, stopping at the first result that
// is not a frame.
void trace_frames(const TncBridge& bridge, AgwReader& reader, const char* direction,
                  std::string_view bytes) {
    if (!bridge.options.line.verbose) return;
    feed_agw(reader, bytes);
    AgwFrame frame;
    while (read_agw_frame(reader, frame) == AgwRead::frame) {
        std::fprintf(stderr, "%s '%c' %s>%s %s\n", direction, frame.kind, frame.call_from.c_str(),
                     frame.call_to.c_str(), escape_visible(frame.data).c_str());
    }
    // Once the held bytes exceed one header plus the largest data part, they are thrown away,
    // which keeps this buffer bounded. This touches only the trace, never what core receives.
    if (reader.pending.size() > agw_header_size + agw_max_data) reader.pending.clear();
}

// Hands what the core made to the node's line, the log and standard error.
void deliver(TncBridge& bridge, SteadyTime now) {
    AgwBridge& core = bridge.core;
    if (!core.tnc.output.empty()) {
        trace_bytes(bridge, ">>", core.tnc.output);
        // With no node on the line the output is still cleared below, so it is lost rather than
        // held for a later arrival.
        if (bridge.line.present) paced_enqueue(bridge.output, core.tnc.output, now);
        core.tnc.output.clear();
    }
    for (const TncEvent& event : core.log) {
        // Each event is stamped with the wall clock at delivery, not when it happened. A failed
        // append is reported but does not stop the bridge.
        if (bridge.log != nullptr &&
            !append_log_line(bridge.log, format_log_line(event, std::chrono::system_clock::now())))
            std::perror("zephyx-tnc-bridge: log");
    }
    core.log.clear();
    for (const std::string& note : core.notes)
        std::fprintf(stderr, "zephyx-tnc-bridge: %s\n", note.c_str());
    core.notes.clear();
}

void agw_lost(TncBridge& bridge, const std::string& reason, SteadyTime now) {
    // Both trace readers are emptied before core hears of the loss, so the next connection's trace
    // starts clean.
    agw_close(bridge.agw, now);
    bridge.trace_in = {};
    bridge.trace_out = {};
    bridge_agw_lost(bridge.core, reason);
}

// Acts on a step of making the connection.
void agw_step(TncBridge& bridge, AgwStep step, SteadyTime now) {
    // Any other step needs nothing here; the loop in serve picks up the timeouts and readiness.
    if (step == AgwStep::up) {
        bridge_agw_up(bridge.core);
    } else if (step == AgwStep::failed) {
        agw_lost(bridge, bridge.agw.last_error, now);
    }
}

// Reads what Direwolf sent; the connection is dropped when it ends or its frames make no sense.
void take_agw_input(TncBridge& bridge, SteadyTime now) {
    char buffer[4096];
    for (;;) {
        // Reads until the socket has nothing more. A read of 0 means Direwolf closed the
        // connection; EAGAIN and EINTR end this round, and the next poll reports the socket again.
        const ssize_t count = ::read(bridge.agw.fd, buffer, sizeof buffer);
        if (count > 0) {
            const std::string_view bytes(buffer, static_cast<size_t>(count));
            trace_frames(bridge, bridge.trace_in, "agw<<", bytes);
            // Core gets both the wall-clock time and the steady time. A false result drops the
            // whole connection.
            if (!bridge_from_agw(bridge.core, bytes, std::time(nullptr), now)) {
                agw_lost(bridge, "broken frames", now);
                return;
            }
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EINTR)) return;
        agw_lost(bridge, count == 0 ? "connection closed" : std::strerror(errno), now);
        return;
    }
}

// Writes what waits for Direwolf, as much as the socket takes.
void send_agw_output(TncBridge& bridge, SteadyTime now) {
    std::string& pending = bridge.core.to_agw;
    while (!pending.empty()) {
        // Only the bytes actually written are traced and erased. On a short write or EAGAIN the
        // rest stays in core.to_agw, and serve then asks poll for POLLOUT because it is not empty.
        const ssize_t written = ::write(bridge.agw.fd, pending.data(), pending.size());
        if (written < 0) {
            if (errno == EAGAIN || errno == EINTR) return;
            agw_lost(bridge, std::strerror(errno), now);
            return;
        }
        trace_frames(bridge, bridge.trace_out, "agw>>",
                     std::string_view(pending).substr(0, static_cast<size_t>(written)));
        pending.erase(0, static_cast<size_t>(written));
    }
}

// Takes what the node sent; false when the line failed.
bool take_node_input(TncBridge& bridge, SteadyTime now) {
    char buffer[512];
    for (;;) {
        // Core is given everything that arrives and is never refused. false here only reports end
        // of file or a read error; serve decides what that means.
        const ssize_t count = ::read(bridge.line.port.fd, buffer, sizeof buffer);
        if (count > 0) {
            const std::string_view bytes(buffer, static_cast<size_t>(count));
            trace_bytes(bridge, "<<", bytes);
            bridge_from_node(bridge.core, bytes, std::time(nullptr), now);
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EINTR)) return true;
        return false;
    }
}

int serve(TncBridge& bridge) {
    AgwBridge& core = bridge.core;
    core.tnc.settings = bridge.options.settings;
    core.channel = bridge.options.channel;
    core.server = bridge.options.agw.host + ":" + bridge.options.agw.port;
    bridge.agw.address = bridge.options.agw;
    // The first connection attempt is made once, before the loop. Later attempts happen only when
    // retry_at comes due.
    agw_step(bridge, agw_connect(bridge.agw, Clock::now()), Clock::now());

    for (;;) {
        auto now = Clock::now();
        switch (check_line(bridge.line, now)) {
            case LineChange::arrived:
                bridge_node_arrived(core);
                break;
            case LineChange::left:
                paced_drop(bridge.output);
                // The queued output and any partial input are dropped, so nothing from a departed
                // node reaches the next one.
                core.tnc.input.clear();
                break;
            case LineChange::none:
                break;
        }
        // The else-if means at most one connection action per round: either a retry when no socket
        // exists, or a timeout while a connect is pending.
        if (bridge.agw.fd < 0 && bridge.agw.retry_at && now >= *bridge.agw.retry_at) {
            agw_step(bridge, agw_connect(bridge.agw, now), now);
        } else if (bridge.agw.connecting && bridge.agw.give_up_at &&
                   now >= *bridge.agw.give_up_at) {
            agw_step(bridge, agw_connect_timeout(bridge.agw, now), now);
        }
        bridge_tick(core, now);
        if (core.up) send_agw_output(bridge, now);
        deliver(bridge, now);
        // A false result means the write to the line failed. The line is marked failed and the
        // queued output dropped.
        if (bridge.line.present && !paced_write_due(bridge.output, bridge.line.port.fd, now)) {
            line_failed(bridge.line, now);
            paced_drop(bridge.output);
        }

        std::optional<SteadyTime> deadline =
            earliest(line_wake_time(bridge.line, now), agw_wake_time(bridge.agw));
        deadline = earliest(deadline, bridge_wake_time(core));
        // Blocked output waits for POLLOUT on the line instead of a timer.
        if (bridge.line.present && !bridge.output.blocked)
            deadline = earliest(deadline, paced_next_due(bridge.output));
        // The slots are fixed: stop signal, AGW socket, node line. A slot left at fd -1 is ignored
        // by poll and comes back with revents 0, so the checks below stay valid.
        std::vector<pollfd> fds = {{bridge.stop_fd, POLLIN, 0}, {-1, 0, 0}, {-1, 0, 0}};
        if (bridge.agw.fd >= 0) {
            // While a nonblocking connect is pending, its completion shows as writable, so only
            // POLLOUT is asked for. Otherwise POLLOUT is asked for only when data waits, which
            // avoids waking on every round.
            const bool writing = bridge.agw.connecting || !core.to_agw.empty();
            fds[1] = {
                bridge.agw.fd,
                static_cast<short>((bridge.agw.connecting ? 0 : POLLIN) | (writing ? POLLOUT : 0)),
                0};
        }
        if (bridge.line.present) {
            fds[2] = {bridge.line.port.fd,
                      static_cast<short>(POLLIN | (bridge.output.blocked ? POLLOUT : 0)), 0};
        }
        if (!wait_until(fds, deadline)) {
            std::perror("zephyx-tnc-bridge: poll");
            return 1;
        }
        // The stop signal is checked before any other event and ends serve with status 0.
        if (fds[0].revents & POLLIN) {
            read_stop_signal(bridge.stop_fd);
            return 0;
        }
        // The time is read again because poll may have waited until the deadline.
        now = Clock::now();
        if (fds[1].revents != 0) {
            if (bridge.agw.connecting) {
                // While connecting, any event, including an error or hang-up, goes to
                // agw_connect_ready to settle the attempt.
                agw_step(bridge, agw_connect_ready(bridge.agw, now), now);
            } else if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
                take_agw_input(bridge, now);
            }
        }
        if (fds[2].revents != 0) {
            const bool hung_up = (fds[2].revents & (POLLHUP | POLLERR)) != 0;
            const bool read_ok = (fds[2].revents & POLLIN) == 0 || take_node_input(bridge, now);
            // A pseudo-terminal reports a hang-up whenever the node's end is closed, so only a
            // serial device is failed on a hang-up or a failed read.
            if ((!read_ok || hung_up) && !bridge.line.port.pseudo) line_failed(bridge.line, now);
        }
    }
}

int run(TncBridge& bridge) {
    bridge.line.options = bridge.options.line.port;
    // Zero character time means the output to the node goes out unpaced.
    bridge.output.char_time = std::chrono::nanoseconds(0);
    try {
        open_line(bridge.line);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "zephyx-tnc-bridge: %s\n", failure.what());
        return 1;
    }
    if (!bridge.options.log_path.empty()) {
        bridge.log = std::fopen(bridge.options.log_path.c_str(), "a");
        if (bridge.log == nullptr) {
            std::fprintf(stderr, "zephyx-tnc-bridge: cannot append to %s\n",
                         bridge.options.log_path.c_str());
            // The line is already open at this point, so it is closed before returning.
            close_port(bridge.line.port);
            return 1;
        }
    }
    if (bridge.line.port.pseudo) {
        // Flushed at once so a script reading standard output gets the pseudo-terminal's path
        // before the bridge starts serving.
        std::printf("%s\n", bridge.line.port.path.c_str());
        std::fflush(stdout);
    }
    bridge.stop_fd = open_stop_signals();
    // If the stop signals could not be opened, serve is skipped and the status is 1. The cleanup
    // below runs either way: AGW socket, then log, then line.
    const int status = bridge.stop_fd < 0 ? 1 : serve(bridge);
    if (bridge.stop_fd < 0) std::perror("zephyx-tnc-bridge: signals");
    agw_close(bridge.agw, Clock::now());
    if (bridge.log != nullptr) std::fclose(bridge.log);
    close_port(bridge.line.port);
    return status;
}

}  // namespace

}  // namespace zephyx::sim

int main(int argc, char** argv) {
    zephyx::sim::TncBridge bridge;
    switch (zephyx::sim::read_bridge_options(argc, argv, bridge.options)) {
        case zephyx::sim::OptionsResult::help_shown:
            return 0;
        case zephyx::sim::OptionsResult::bad:
            return 2;
        case zephyx::sim::OptionsResult::run:
            break;
    }
    return zephyx::sim::run(bridge);
}
