#pragma once
#include <string>

namespace zephyx {

struct Node;

// Function-key macros and the location list.

// Loads FKEYS.ZPX when it exists.
void load_function_keys(Node& node);
// Loads LOC.ZPX when it exists.
void load_locations(Node& node);

}  // namespace zephyx
