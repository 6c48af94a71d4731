#include "beacon/weather_report.h"

#include "core/node.h"

namespace zephyx {

void send_weather_report(Node& node) {
    (void)node;
}

}  // namespace zephyx
