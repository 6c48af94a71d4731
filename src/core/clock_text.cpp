#include "core/clock_text.h"

#include <cmath>
#include <cstdio>

#include "core/node.h"

namespace zephyx {

std::string date_text(const LocalTime& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.month % 100, t.day % 100, t.year % 10000);
    return text;
}

std::string time_text(const LocalTime& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour % 100, t.minute % 100,
                  t.second % 100);
    return text;
}

float clock_seconds(Node& node) {
    return static_cast<float>(node.platform.clock.now().seconds_since_midnight());
}

std::int32_t clock_seconds_rounded(Node& node) {
    return static_cast<std::int32_t>(std::nearbyint(clock_seconds(node)));
}

std::string today(Node& node) {
    return date_text(node.platform.clock.now());
}

std::string time_of_day(Node& node) {
    return time_text(node.platform.clock.now());
}

}  // namespace zephyx
