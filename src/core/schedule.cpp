#include "core/schedule.h"

#include <algorithm>
#include <cstddef>

#include "core/clock_text.h"
#include "core/node.h"

namespace zephyx {

namespace {

constexpr int kIdleSeconds = 600;
constexpr double kDaySeconds = 86400;
constexpr double kLongestIdleWait = 60;  // seconds
constexpr double kDueMargin = 0.01;      // wake just after, not just before, a due time
// Received characters waiting after which a screen gives way, well before the
// receive buffers (8192 TNC, 16382 station) fill.
constexpr std::size_t kTncGiveWay = 4000;
constexpr std::size_t kStationGiveWay = 7190;

std::size_t tnc_waiting(Node& node) {
    return tnc_chars_waiting(node.state.tnc);
}

std::size_t station_waiting(Node& node) {
    return node.station_link ? node.station_link->waiting() : 0;
}

}  // namespace

bool tick_due(int tick_base, int tick_length, double clock) {
    return clock >= tick_base + tick_length;
}

bool idle_expired(int idle_since, float clock) {
    return clock > static_cast<float>(idle_since + kIdleSeconds);
}

bool update_due(Node& node) {
    return tick_due(node.state.tick_base, node.state.tick_length,
                    node.platform.clock.now().seconds_since_midnight());
}

bool must_give_way(Node& node) {
    const StationState& s = node.state;
    // A signal asked the node to end: every open screen closes so that it can.
    if (node.end_signal != 0) return true;
    // A tick that cannot run while the updates are off must not close every
    // screen at once.
    const bool tick_waits = !s.updates_off && update_due(node);
    if (!s.monitor_mode && (tick_waits || station_waiting(node) > kStationGiveWay)) return true;
    return tnc_waiting(node) > kTncGiveWay;
}

double idle_wait_seconds(Node& node) {
    const StationState& s = node.state;
    const double now = clock_seconds(node);
    double wait = std::min(kLongestIdleWait, kDaySeconds - now + kDueMargin);
    if (!s.monitor_mode && !s.updates_off)
        wait = std::min(wait, s.tick_base + s.tick_length - now + kDueMargin);
    if (s.idle_timer_on == 1) wait = std::min(wait, s.idle_since + kIdleSeconds - now + kDueMargin);
    return std::max(wait, 0.0);
}

}  // namespace zephyx
