#pragma once
#include <string>

namespace zephyx {

struct Node;

// Completed monitor lines: stations heard, weather decoded, bulletins and messages.

// Handles a completed line that is neither a command nor a connect, then empties it.
void dispatch_heard_line(Node& node);

}  // namespace zephyx
