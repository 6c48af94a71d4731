#pragma once
#include <string>

namespace zephyx {

struct Node;

// The operator's keys, read in one place for every key reader of the program.

// Key texts as the keyboard delivers them.
inline const std::string kEnterKey = "\r";
inline const std::string kBackspaceKey = "\b";
inline const std::string kEscapeKey = "\x1b";
inline const std::string kUpArrowKey = std::string(1, '\0') + 'H';  // scan code 72
inline const std::string kAltQKey = std::string(1, '\0') + '\x10';  // scan code 16

// The next key the operator typed (one byte, or byte 0 and the scan code), or
// the empty text when none is waiting.
std::string read_key(Node& node);
// Sleeps until a key or a serial character arrives or the next timed job of
// the main loop falls due.
void wait_for_input(Node& node);

}  // namespace zephyx
