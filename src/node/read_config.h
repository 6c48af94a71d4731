#pragma once

namespace zephyx {

struct Node;

// Reads zphx.cfg into node.config; runs the setup first when the file is
// missing; shows the failure text and ends the program when a value is invalid.
// An unreadable file is a fatal fault, never replaced by a new configuration.
void read_config(Node& node);

}  // namespace zephyx
