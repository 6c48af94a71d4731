#pragma once

namespace zephyx {

struct Node;

// The own weather on the air: the beacon and the report to a connected user.

// Composes the beacon and sends it as an unconnected packet ("K", the line, the byte 3).
void send_weather_beacon(Node& node);
// Sends the weather report's lines to the TNC, then shows the connect count.
void send_weather_report(Node& node);

}  // namespace zephyx
