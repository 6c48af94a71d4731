/*
 * Turns a TncEvent into a tab-separated log line stamped with the host's local time to the
 * millisecond, and appends such lines to an open file, flushing each one.
 */
#include "common/transmit_log.h"

#include <ctime>

#include "common/text_escape.h"

namespace zephyx::sim {

std::string format_log_line(const TncEvent& event, std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const std::time_t seconds = system_clock::to_time_t(when);
    // Keeps the part below one second, so a time of 10:15:03.250 gives 250, printed as ".250".
    const auto milliseconds =
        duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    std::tm fields{};
    localtime_r(&seconds, &fields);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d", fields.tm_hour, fields.tm_min,
                  fields.tm_sec, static_cast<int>(milliseconds));
    return std::string(stamp) + '\t' + event.kind + '\t' + escape_visible(event.peer) + '\t' +
           escape_visible(event.text) + '\n';
}

bool append_log_line(std::FILE* file, const std::string& line) {
    return std::fputs(line.c_str(), file) >= 0 && std::fflush(file) == 0;
}

}  // namespace zephyx::sim
