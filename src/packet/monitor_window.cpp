#include "packet/monitor_window.h"

#include "console/screen_utils.h"
#include "core/node.h"

namespace zephyx {

namespace {

constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCursorLeft = 29;
constexpr int kLastTextColumn = 79;  // a monitor line never uses column 80

// Moves the monitor cursor to the start of the next row, scrolling the monitor
// area when the cursor stands on its last row.
void next_monitor_row(Node& node, int& row, int& column) {
    column = 1;
    if (row >= kMonitorBottom) {
        scroll_region_up(node, 1, kMonitorTop, Screen::columns, kMonitorBottom, 1);
        row = kMonitorBottom;
    } else {
        ++row;
    }
}

}  // namespace

void show_monitor_char(Node& node, std::uint8_t character) {
    TncLink& tnc = node.state.tnc;
    Screen& screen = node.screen;
    const Screen::Batch batch = screen.batch();  // a scroll and its new character go out together

    node.saved_row = screen.cursor_row();  // for restore_print_area
    node.saved_column = screen.cursor_column();
    screen.set_print_area(kMonitorTop, kMonitorBottom);

    int row = tnc.monitor_row;
    int column = tnc.monitor_column;
    if (row < kMonitorTop) {
        row = kMonitorTop;
        column = 1;
    }
    // A cursor left below the area (by a dialog) must not carry text out of it.
    if (row > kMonitorBottom) row = kMonitorBottom;
    if (column < 1) column = 1;

    const bool after_return = tnc.after_return;
    tnc.after_return = character == kCarriageReturn;

    if (character == kCarriageReturn) {
        next_monitor_row(node, row, column);
    } else if (character == kLineFeed) {
        // CR LF from the TNC ends one line, not two.
        if (!after_return) next_monitor_row(node, row, column);
    } else if (character == kCursorLeft) {
        if (column > 1) --column;
    } else {
        if (column > kLastTextColumn) {
            // Only the rows down to the cursor move, so the text goes on in the same row.
            column = 1;
            scroll_region_up(node, 1, kMonitorTop, Screen::columns, row, 1);
        }
        screen.put(row, column, character, text_attribute(7, 1));
        ++column;
    }

    tnc.monitor_row = static_cast<std::int16_t>(row);
    tnc.monitor_column = static_cast<std::int16_t>(column);
    screen.locate(row, column);
}

}  // namespace zephyx
