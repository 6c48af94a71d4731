#pragma once

namespace zephyx {

struct Node;

// The interactive setup that writes zphx.cfg.

// Asks the operator for the ten settings on the line terminal, each until it
// is accepted, then for a confirmation ("N" asks everything again), and writes
// zphx.cfg at once as a whole. When the keyboard's input has ended it says so
// and ends the program with status 1, writing nothing.
void run_setup(Node& node);

}  // namespace zephyx
