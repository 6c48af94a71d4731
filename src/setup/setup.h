#pragma once
#include <string>

namespace zephyx {

struct Node;

// The interactive setup that writes zphx.cfg.

// Asks the operator for the settings and writes zphx.cfg.
void run_setup(Node& node);

}  // namespace zephyx
