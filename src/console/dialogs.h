#pragma once
#include <string>

namespace zephyx {

struct Node;

// The field editor and the operator's dialogs.

// Asks for the beacon interval and text (ALT+B).
void beacon_dialog(Node& node);
// Asks for the greeting sent to connecting stations (ALT+G).
void greeting_prompt(Node& node);
// The help window (ALT+H).
void show_help(Node& node);
// Sets the program's date and time (ALT+Z).
void set_clock_dialog(Node& node);

}  // namespace zephyx
