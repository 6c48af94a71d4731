#pragma once
#include <string>

namespace zephyx {

struct Node;

// The WxNode: "//" commands of connected users, the control code and "?WX?".

// Serves the "//" commands of a received line.
void serve_command_line(Node& node, const std::string& line);
// Switches the WxNode on or off (the control code).
void toggle_wxnode(Node& node);
// Answers a heard "?WX?" with a beacon after a random pause.
void answer_wx_query(Node& node);

}  // namespace zephyx
