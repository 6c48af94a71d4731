#pragma once
#include <string>

namespace zephyx {

struct Node;

// The weather beacon packet.

// The beacon line for the current readings.
std::string compose_beacon(Node& node);
// Sends "K", the beacon line and the byte-3 line to the TNC.
void send_weather_beacon(Node& node);

}  // namespace zephyx
