// zephyx-tnc-sim: plays a text-mode packet TNC on a serial line.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/event_wait.h"
#include "common/line_watch.h"
#include "common/paced_output.h"
#include "common/script_runner.h"
#include "common/text_escape.h"
#include "common/tnc_machine.h"
#include "common/tnc_script.h"
#include "common/transmit_log.h"
#include "tnc/control_fifo.h"
#include "tnc/tnc_sim_options.h"

namespace zephyx::sim {

namespace {

using Clock = std::chrono::steady_clock;

// Everything one run owns, so the exits close all of it.
struct TncSim {
    TncOptions options;
    LineWatch line;
    ControlFifo fifo;
    std::FILE* log = nullptr;
    // Descriptor from open_stop_signals; serve polls it first and ends the run with status 0 when
    // it is readable.
    int stop_fd = -1;
    TncMachine tnc;
    // The file script and the FIFO commands each have their own runner, so their sleeps and waits
    // run side by side.
    ScriptRunner script;
    ScriptRunner control;
    // Counts every line taken from the FIFO, including blank and comment lines, so error messages
    // give its position in the stream.
    int control_lines = 0;
    PacedOutput output;
};

bool load_script(const std::string& path, ScriptRunner& runner) {
    // The whole file is read and parsed before anything is opened, so a bad script exits with
    // status 2 and creates nothing.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "zephyx-tnc-sim: cannot read script %s\n", path.c_str());
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    if (!parse_script(text.str(), runner.commands, error)) {
        std::fprintf(stderr, "zephyx-tnc-sim: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

void trace(const TncSim& sim, const char* direction, std::string_view bytes) {
    if (sim.options.line.verbose && !bytes.empty()) {
        std::fprintf(stderr, "%s %s\n", direction, escape_visible(bytes).c_str());
    }
}

// Carries out what the node asked of the link: a connect reaches the station at once; a
// disconnect has been shown already and needs nothing more.
void grant_requests(TncSim& sim) {
    // Only connect requests are acted on; every other request is discarded by the clear below.
    for (const TncRequest& request : sim.tnc.requests) {
        if (request.kind == TncRequest::Kind::connect)
            tnc_connect(sim.tnc, request.call, "", std::time(nullptr));
    }
    sim.tnc.requests.clear();
}

// Hands the TNC's new output to the line and its new events to the log and the scripts.
void deliver(TncSim& sim, SteadyTime now) {
    // Connects are granted first so the connect notice they produce goes out in this same
    // delivery.
    grant_requests(sim);
    if (!sim.tnc.output.empty()) {
        trace(sim, ">>", sim.tnc.output);
        // Without a listener the output is not queued, and the clear below discards it.
        if (sim.line.present) paced_enqueue(sim.output, sim.tnc.output, now);
        sim.tnc.output.clear();
    }
    for (const TncEvent& event : sim.tnc.events) {
        if (sim.log != nullptr &&
            !append_log_line(sim.log, format_log_line(event, std::chrono::system_clock::now()))) {
            // A failed log write is reported but does not stop the run.
            std::perror("zephyx-tnc-sim: log");
        }
        // Only transmitted lines feed the runners' wait-tx; command-mode and received lines are
        // only logged.
        if (event.kind == "UNPROTO" || event.kind == "CONN") {
            script_notice_transmitted(sim.script, event.text);
            script_notice_transmitted(sim.control, event.text);
        }
    }
    sim.tnc.events.clear();
}

void run_scripts(TncSim& sim, bool script_started, SteadyTime now) {
    std::vector<std::string> warnings;
    // The file script runs only once started; the control commands run from the beginning.
    if (script_started) run_script(sim.script, sim.tnc, now, std::time(nullptr), warnings);
    run_script(sim.control, sim.tnc, now, std::time(nullptr), warnings);
    for (const std::string& warning : warnings)
        std::fprintf(stderr, "zephyx-tnc-sim: %s\n", warning.c_str());
}

void take_control_lines(TncSim& sim) {
    for (const std::string& text : read_control_lines(sim.fifo)) {
        // The count is raised before parsing, so the first line is number 1.
        ParsedLine parsed = parse_script_line(text, ++sim.control_lines);
        if (!parsed.error.empty()) {
            std::fprintf(stderr, "zephyx-tnc-sim: control line %d: %s\n", sim.control_lines,
                         parsed.error.c_str());
        } else if (parsed.command) {
            // Queued on the control runner; the next run_scripts carries them out.
            sim.control.commands.push_back(*parsed.command);
        }
    }
}

// Takes what the node sent; false when the line failed.
bool take_input(TncSim& sim, SteadyTime now) {
    char buffer[512];
    for (;;) {
        // Reads until nothing is left, handing each chunk to the TNC and delivering its reply
        // before the next read.
        const ssize_t count = ::read(sim.line.port.fd, buffer, sizeof buffer);
        if (count > 0) {
            const std::string_view bytes(buffer, static_cast<size_t>(count));
            trace(sim, "<<", bytes);
            tnc_receive(sim.tnc, bytes, std::time(nullptr));
            deliver(sim, now);
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EINTR)) return true;
        // End of file or any other read error counts as a line failure.
        return false;
    }
}

int serve(TncSim& sim) {
    sim.tnc.settings = sim.options.settings;
    sim.output.char_time = character_time(sim.options.line.port.baud);
    // On a serial device or with --no-wait the script starts at once; on a pseudo-terminal it
    // otherwise waits for the first arrival.
    bool script_started = !sim.options.line.wait_for_listener || !sim.line.port.pseudo;
    bool finishing = false;
    std::optional<Clock::time_point> linger_until;

    for (;;) {
        auto now = Clock::now();
        switch (check_line(sim.line, now)) {
            case LineChange::arrived:
                tnc_peer_arrived(sim.tnc);
                script_started = true;
                break;
            case LineChange::left:
                // When the listener leaves, queued output and half-received input are discarded.
                paced_drop(sim.output);
                sim.tnc.input.clear();
                break;
            case LineChange::none:
                break;
        }
        // Once a quit has been seen, the runners stop but the output already queued is still paced
        // out.
        if (!finishing) {
            run_scripts(sim, script_started, now);
            deliver(sim, now);
            finishing = sim.script.quit || sim.control.quit;
        }
        // A failed paced write fails the line and drops what is queued.
        if (sim.line.present && !paced_write_due(sim.output, sim.line.port.fd, now)) {
            line_failed(sim.line, now);
            paced_drop(sim.output);
        }
        if (finishing && sim.output.pending.empty()) {
            // The far end loses what it has not read yet when we close: give it a moment.
            if (!linger_until) linger_until = now + std::chrono::milliseconds(500);
            if (now >= *linger_until) return 0;
        }

        std::optional<SteadyTime> deadline = earliest(line_wake_time(sim.line, now), linger_until);
        if (!finishing) {
            if (script_started) deadline = earliest(deadline, script_wake_time(sim.script));
            deadline = earliest(deadline, script_wake_time(sim.control));
        }
        // While the line is blocked, POLLOUT wakes the loop instead of the pacing deadline.
        if (sim.line.present && !sim.output.blocked)
            deadline = earliest(deadline, paced_next_due(sim.output));
        // The order fixes the indices read below: 0 stop, 1 FIFO, 2 line. Without a control FIFO
        // read_fd is -1, which poll ignores.
        std::vector<pollfd> fds = {{sim.stop_fd, POLLIN, 0}, {sim.fifo.read_fd, POLLIN, 0}};
        if (sim.line.present) {
            fds.push_back({sim.line.port.fd,
                           static_cast<short>(POLLIN | (sim.output.blocked ? POLLOUT : 0)), 0});
        }
        if (!wait_until(fds, deadline)) {
            std::perror("zephyx-tnc-sim: poll");
            return 1;
        }
        // A stop signal ends the run before any other readiness is handled.
        if (fds[0].revents & POLLIN) {
            read_stop_signal(sim.stop_fd);
            return 0;
        }
        // The wait may have lasted long, so the time is read again.
        now = Clock::now();
        if (fds[1].revents & POLLIN) take_control_lines(sim);
        if (fds.size() > 2 && fds[2].revents != 0) {
            const bool hung_up = (fds[2].revents & (POLLHUP | POLLERR)) != 0;
            // Without POLLIN nothing is read and the read counts as good.
            const bool read_ok = (fds[2].revents & POLLIN) == 0 || take_input(sim, now);
            // On a pseudo-terminal a hangup or read failure does not fail the line here.
            if ((!read_ok || hung_up) && !sim.line.port.pseudo) line_failed(sim.line, now);
        }
    }
}

int run(TncSim& sim) {
    if (!sim.options.script_path.empty() && !load_script(sim.options.script_path, sim.script))
        return 2;
    sim.line.options = sim.options.line.port;
    try {
        // The port is closed when the FIFO fails to open; open_control_fifo cleans up after
        // itself.
        open_line(sim.line);
        if (!sim.options.control_path.empty())
            sim.fifo = open_control_fifo(sim.options.control_path);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "zephyx-tnc-sim: %s\n", failure.what());
        close_port(sim.line.port);
        return 1;
    }
    if (!sim.options.log_path.empty()) {
        sim.log = std::fopen(sim.options.log_path.c_str(), "a");
        if (sim.log == nullptr) {
            std::fprintf(stderr, "zephyx-tnc-sim: cannot append to %s\n",
                         sim.options.log_path.c_str());
            close_control_fifo(sim.fifo);
            close_port(sim.line.port);
            return 1;
        }
    }
    if (sim.line.port.pseudo) {
        // The pseudo-terminal path is flushed at once so a program reading standard output can
        // open it before serving starts.
        std::printf("%s\n", sim.line.port.path.c_str());
        std::fflush(stdout);
    }
    sim.stop_fd = open_stop_signals();
    // Without the stop descriptor the run fails with status 1, but still goes through the cleanup
    // below.
    const int status = sim.stop_fd < 0 ? 1 : serve(sim);
    if (sim.stop_fd < 0) std::perror("zephyx-tnc-sim: signals");
    if (sim.log != nullptr) std::fclose(sim.log);
    close_control_fifo(sim.fifo);
    close_port(sim.line.port);
    return status;
}

}  // namespace

}  // namespace zephyx::sim

int main(int argc, char** argv) {
    zephyx::sim::TncSim sim;
    // Exit status: 0 after the help, 2 for bad options; otherwise run gives 0 on stop or quit, 1
    // on a runtime failure and 2 for an unusable script.
    switch (zephyx::sim::read_tnc_options(argc, argv, sim.options)) {
        case zephyx::sim::OptionsResult::help_shown:
            return 0;
        case zephyx::sim::OptionsResult::bad:
            return 2;
        case zephyx::sim::OptionsResult::run:
            break;
    }
    return zephyx::sim::run(sim);
}
