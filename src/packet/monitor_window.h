#pragma once
#include <cstdint>

namespace zephyx {

struct Node;

// The monitor area (rows 1-12): where the TNC's text is shown as it arrives.

// First and last row of the monitor area.
constexpr int kMonitorTop = 1;
constexpr int kMonitorBottom = 12;

// Shows one received byte at the monitor cursor and moves the cursor on.
// Carriage return starts a new line (a line feed right after it adds none, a
// lone line feed does), code 29 moves one column left, every other byte is
// written as its code page 437 glyph without being obeyed. Column 80 is never
// used, and only rows 1-12 ever scroll.
void show_monitor_char(Node& node, std::uint8_t character);

}  // namespace zephyx
