#pragma once
#include <string>

namespace zephyx {

// Whether a terminal can show the 80 x 25 full screen, asked of its terminfo
// description without starting a screen, so nothing is sent to it.

// Why the terminal on `output_fd` (of type $TERM) cannot show the full screen:
// TERM unset or unknown, no cursor addressing, or too small; "" when it can.
// The size is the one the terminal library would take (the terminal's own,
// or LINES and COLUMNS when set).
std::string terminal_problem(int output_fd);
// Why a terminal of this size cannot show the full screen; "" when it can.
std::string size_problem(int height, int width);

}  // namespace zephyx
