#pragma once
#include <string>

namespace zephyx {

struct Node;

// Messages and bulletins.

// The operator's message composer (ALT+O).
void compose_message(Node& node);
// Appends a received message to MSG.ZPX.
void store_message(Node& node, const std::string& sender, const std::string& text);

}  // namespace zephyx
