#pragma once
#include <string>

namespace zephyx {

struct Node;

// The WxNode: "//" commands of connected users, the control code and "?WX?".

// Serves the "//" commands of a received line (CR included) while a user is
// connected (or "/NC" was given) and the WxNode is on. A monitored packet
// ("SRC>DEST:...") is never served without "/NC"; a complete line that is not
// served goes on to the heard-line dispatch, so callers need nothing else.
void serve_command_line(Node& node, const std::string& line);
// Switches the WxNode on or off when the TNC's current line, still ending with
// its carriage return, holds the control code.
void toggle_wxnode(Node& node);
// Answers a "?WX?" in the TNC's current line with a beacon after 1-15 seconds,
// at most once per update period and never while a user is connected.
void answer_wx_query(Node& node);

}  // namespace zephyx
