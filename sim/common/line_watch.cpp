#include "common/line_watch.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace zephyx::sim {

namespace {

using std::chrono::milliseconds;

// How often a pseudo-terminal without listener is looked at again: its hang-up state cannot be
// waited for in poll (it would report at once, again and again).
constexpr milliseconds listener_recheck{100};
// How long a lost device rests before it is opened again.
constexpr milliseconds device_retry{2000};

}  // namespace

void open_line(LineWatch& line) {
    if (line.options.device.empty()) {
        line.port = open_pseudo_terminal(line.options);
        return;
    }
    std::string error;
    if (!open_device(line.port, line.options, error)) throw std::runtime_error(error);
}

LineChange check_line(LineWatch& line, SteadyTime now) {
    if (!line.port.pseudo && line.port.fd < 0 && line.retry_at && now >= *line.retry_at) {
        std::string error;
        if (open_device(line.port, line.options, error)) {
            std::fprintf(stderr, "%s is back\n", line.options.device.c_str());
            line.retry_at.reset();
        } else {
            line.retry_at = now + device_retry;
        }
    }
    const bool present = peer_present(line.port);
    if (present == line.present) return LineChange::none;
    line.present = present;
    if (!present) return LineChange::left;
    line.ever_present = true;
    return LineChange::arrived;
}

void line_failed(LineWatch& line, SteadyTime now) {
    if (line.port.pseudo) return;  // the hang-up shows at the next check
    if (line.port.fd >= 0) {
        std::fprintf(stderr, "%s failed; trying it again every %lld s\n",
                     line.options.device.c_str(),
                     static_cast<long long>(device_retry.count() / 1000));
        close_port(line.port);
    }
    line.retry_at = now + device_retry;
}

std::optional<SteadyTime> line_wake_time(const LineWatch& line, SteadyTime now) {
    if (line.port.pseudo && !line.present) return now + listener_recheck;
    if (!line.port.pseudo && line.port.fd < 0) return line.retry_at;
    return std::nullopt;
}

}  // namespace zephyx::sim
