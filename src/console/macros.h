#pragma once

namespace zephyx {

struct Node;

// Function-key macros and the location list, from two optional files.

// Fills the function keys' texts from FKEYS.ZPX when it exists (key numbers
// 1-10 F1-F10, 30 F11, 31 F12; other numbers skipped; a later record wins).
// A record that cannot be read is a fault; the records before it stay.
void load_function_keys(Node& node);
// Fills the location list from LOC.ZPX when it exists, at most 20 pairs of
// callsign and location. A record that cannot be read is a fault; the
// records before it stay.
void load_locations(Node& node);

}  // namespace zephyx
