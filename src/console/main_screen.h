#pragma once

namespace zephyx {

struct Node;

// The main screen's frame, live values and the full-view protocol.

// Draws rows 13, 14 (bar only), 23 (blank), 24 and 25; print area rows 15-22.
void draw_main_frame(Node& node);
// Writes the values of rows 14 and 23; print area rows 1-24, cursor kept.
void draw_live_values(Node& node);
// The update history screen (ALT+E).
void show_update_history(Node& node);
// Saves the cursor, makes the whole screen the print area and saves the screen.
void open_full_view(Node& node);
// Restores the screen, forgets the pending key and redraws the frame.
void close_full_view(Node& node);
// Print area rows 1-13 or 15-22 by the saved cursor row; cursor back.
void restore_print_area(Node& node);
// After a switch of the status lines changed: the cursor saved, the frame (and
// the live values when asked) drawn again, the print area restored.
void redraw_status_lines(Node& node, bool with_live_values);
// Writes "Accesses:", the connect count and the time of the last connect on row 25.
void draw_accesses(Node& node);

}  // namespace zephyx
