#pragma once
#include <string>

#include "platform/fault.h"

namespace zephyx {

struct Node;

// The one fault handler of the running program.

// Records a fault; the main loop then starts its next pass.
void handle_fault(Node& node, const Fault& fault);

}  // namespace zephyx
