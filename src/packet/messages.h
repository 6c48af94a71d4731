#pragma once
#include <string>

namespace zephyx {

struct Node;

// Messages and bulletins.

// The operator's message composer (ALT+O).
void compose_message(Node& node);
// Appends a received line to MSG.ZPX, under the latest caller, the date and the time.
void store_message(Node& node, const std::string& line);
// Answers a heard message addressed to this station with an acknowledgement.
void acknowledge_message(Node& node, const std::string& line);

}  // namespace zephyx
