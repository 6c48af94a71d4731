/*
 * Puts the station's own weather on the air: the beacon as one unconnected packet, the report as
 * lines sent one by one, then finish_weather_report.
 */
#include "packet/weather_transmit.h"

#include <string>

#include "beacon/weather_beacon.h"
#include "beacon/weather_report.h"
#include "core/node.h"
#include "packet/tnc_link.h"

namespace zephyx {

void send_weather_beacon(Node& node) {
    send_unproto(node, compose_beacon(node));
}

void send_weather_report(Node& node) {
    for (const std::string& line : compose_weather_report(node)) send_line(node, line);
    finish_weather_report(node);
}

}  // namespace zephyx
