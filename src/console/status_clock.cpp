#include "console/status_clock.h"

#include "core/node.h"

namespace zephyx {

void status_clock_setup(Node& node, bool use_24_hour, bool show_seconds, int interval_ticks,
                        int row, int column, std::uint8_t attribute, bool direct_write) {
    (void)node;
    (void)use_24_hour;
    (void)show_seconds;
    (void)interval_ticks;
    (void)row;
    (void)column;
    (void)attribute;
    (void)direct_write;
}

void status_clock_enable(Node& node, bool on) {
    (void)node;
    (void)on;
}

std::string status_clock_text(const LocalTime& time, bool use_24_hour, bool show_seconds) {
    (void)time;
    (void)use_24_hour;
    (void)show_seconds;
    return "";
}

void start_screen_updates(Node& node) {
    (void)node;
}

void stop_screen_updates(Node& node) {
    (void)node;
}

}  // namespace zephyx
