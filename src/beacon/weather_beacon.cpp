#include "beacon/weather_beacon.h"

#include "core/node.h"

namespace zephyx {

std::string compose_beacon(Node& node) {
    (void)node;
    return "";
}

void send_weather_beacon(Node& node) {
    (void)node;
}

}  // namespace zephyx
