// zephyx-station-sim: plays the weather station on a serial line.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <stdexcept>
#include <vector>

#include <unistd.h>

#include "common/event_wait.h"
#include "common/line_watch.h"
#include "common/paced_output.h"
#include "common/station_record.h"
#include "common/station_scenario.h"
#include "common/text_escape.h"
#include "station/station_sim_options.h"

namespace zephyx::sim {

namespace {

using Clock = std::chrono::steady_clock;

// Writes "HH:MM:SS RECORD" on standard error with the record escaped, adding "(implausible)" for
// implausible records and "(nobody listening)" when the record was not queued.
void print_record(const std::string& record, bool implausible, bool sent) {
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    localtime_r(&now, &fields);
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%H:%M:%S", &fields);
    std::fprintf(stderr, "%s %s%s%s\n", stamp, escape_visible(record).c_str(),
                 implausible ? " (implausible)" : "", sent ? "" : " (nobody listening)");
}

// Reads and forgets whatever the far end sends: the station has no input. False when the line
// failed or hung up.
bool drain_input(int fd) {
    char buffer[256];
    for (;;) {
        // Reads until read reports EAGAIN or EINTR, which count as a healthy line; end of file
        // (zero) or any other error returns false.
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) continue;
        if (count < 0 && (errno == EAGAIN || errno == EINTR)) return true;
        return false;
    }
}

int run(const StationOptions& options) {
    LineWatch line;
    line.options = options.line.port;
    try {
        open_line(line);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "zephyx-station-sim: %s\n", failure.what());
        return 1;
    }
    // Another program learns the pseudo-terminal's path from standard output, and the flush makes
    // it appear at once through a pipe.
    if (line.port.pseudo) {
        std::printf("%s\n", line.port.path.c_str());
        std::fflush(stdout);
    }
    const int stop_fd = open_stop_signals();
    if (stop_fd < 0) {
        std::perror("zephyx-station-sim: signals");
        close_port(line.port);
        return 1;
    }

    std::mt19937 random(options.seed_given ? options.seed : std::random_device{}());
    StationValues values = options.start;
    ScenarioRun run;
    PacedOutput output;
    output.char_time = character_time(options.line.port.baud);
    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(options.interval_seconds));
    // Records are held back only on a pseudo-terminal with waiting turned on, until someone opens
    // it; a serial device starts at once.
    bool started = !options.line.wait_for_listener || !line.port.pseudo;
    Clock::time_point next_record = Clock::now();
    bool finishing = false;
    std::optional<Clock::time_point> linger_until;

    for (;;) {
        auto now = Clock::now();
        switch (check_line(line, now)) {
            case LineChange::arrived:
                // When the first listener arrives, the first record is due now rather than at a
                // time set earlier.
                if (!started) next_record = now;
                started = true;
                break;
            case LineChange::left:
                paced_drop(output);
                break;
            case LineChange::none:
                break;
        }
        if (started && !finishing && now >= next_record) {
            const PeriodOutput period =
                next_period(options.scenario, options.settings, run, values, random);
            if (period.record) {
                const std::string record = compose_station_record(*period.record, options.form);
                // The scenario advances even when nobody listens: the record is composed either
                // way but queued only while the line is present.
                if (line.present) paced_enqueue(output, record, now);
                if (options.line.verbose) print_record(record, period.implausible, line.present);
            }
            // Records keep their rhythm; after a stall the next one comes one interval on.
            next_record += interval;
            // With a 1 s interval, a record due at 10 s but made at 15 s sets the next one to 16
            // s; moving it to 11 s would bring a burst of records.
            if (next_record < now) next_record = now + interval;
            // Once the scenario reports finished, no more records are made, and the loop waits for
            // the queue to empty.
            finishing = run.finished;
        }
        if (line.present && !paced_write_due(output, line.port.fd, now)) {
            line_failed(line, now);
            paced_drop(output);
        }
        if (finishing && output.pending.empty()) {
            // The far end loses what it has not read yet when we close: give it a moment.
            if (!linger_until) linger_until = now + std::chrono::milliseconds(500);
            if (now >= *linger_until) break;
        }

        // The wait ends at the earliest moment something is due: a line check, the next record,
        // the end of lingering or the next paced byte.
        std::optional<SteadyTime> deadline = line_wake_time(line, now);
        if (started && !finishing) deadline = earliest(deadline, next_record);
        deadline = earliest(deadline, linger_until);
        // While output is blocked, pacing sets no deadline; POLLOUT on the line wakes the loop
        // instead.
        if (line.present && !output.blocked) deadline = earliest(deadline, paced_next_due(output));
        // The stop descriptor is always fds[0], and the line is fds[1] only when present, which
        // the test fds.size() > 1 below relies on.
        std::vector<pollfd> fds = {{stop_fd, POLLIN, 0}};
        if (line.present) {
            fds.push_back(
                {line.port.fd, static_cast<short>(POLLIN | (output.blocked ? POLLOUT : 0)), 0});
        }
        if (!wait_until(fds, deadline)) {
            std::perror("zephyx-station-sim: poll");
            break;
        }
        if (fds[0].revents & POLLIN) {
            read_stop_signal(stop_fd);
            break;
        }
        if (fds.size() > 1 && fds[1].revents != 0) {
            now = Clock::now();
            const bool hung_up = (fds[1].revents & (POLLHUP | POLLERR)) != 0;
            // Unreadable input or a hang-up fails the line only for a serial device; on a
            // pseudo-terminal both are ignored here.
            if ((fds[1].revents & POLLIN) && !drain_input(line.port.fd) && !line.port.pseudo) {
                line_failed(line, now);
            } else if (hung_up && !line.port.pseudo) {
                line_failed(line, now);
            }
        }
    }
    close_port(line.port);
    return 0;
}

}  // namespace

}  // namespace zephyx::sim

// The exit status is 0 after help, 2 for bad options, and otherwise whatever run returns.
int main(int argc, char** argv) {
    zephyx::sim::StationOptions options;
    switch (zephyx::sim::read_station_options(argc, argv, options)) {
        case zephyx::sim::OptionsResult::help_shown:
            return 0;
        case zephyx::sim::OptionsResult::bad:
            return 2;
        case zephyx::sim::OptionsResult::run:
            break;
    }
    return zephyx::sim::run(options);
}
