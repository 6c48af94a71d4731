#pragma once
#include <string>

namespace zephyx {

struct Node;

// The weather report sent to a connected user.

// Sends the weather report lines to the TNC.
void send_weather_report(Node& node);

}  // namespace zephyx
