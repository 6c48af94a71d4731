#pragma once
#include <string>

namespace zephyx {

struct Node;

// Connect sessions: the connect steps and the log of the last ten callers.

// The ConnectLog entry for a connect line: from 17 characters after its first
// "*" to three characters after its first "]", bells removed; empty when the
// line has no time stamp ("]" missing or closer than 14 characters to the "*").
std::string connect_log_entry(const std::string& line);
// A station has connected with the current line: flags, idle timer, access
// count, ConnectLog, greeting (and its 3-second pause); the line is emptied.
void record_connect(Node& node);

}  // namespace zephyx
