#pragma once
#include <cstdint>
#include <string>

#include "core/screen.h"

namespace zephyx {

struct Node;

// Low-level screen, timing, file and text routines.

// Draws a framed window straight into the cells; left/right/top/bottom are the
// interior. Effects: bit 0 grows it from the centre, 2 or more adds the shadow.
// The cursor and the print colours stay as they are.
void draw_window(Node& node, std::int16_t left, std::int16_t top, std::int16_t right,
                 std::int16_t bottom, const std::string& title, std::int16_t style,
                 std::int16_t effects, std::int16_t foreground, std::int16_t background,
                 std::int16_t page);
// Prints a text at (row, column) in the current colours; the cursor follows it.
void print_at(Node& node, int row, int column, const std::string& text);
// Copies all cells into the one ScreenImage, or back.
void save_screen(Node& node);
void restore_screen(Node& node);
// Scrolls a rectangle up (corners in either order), filling with blanks in the
// colour of (top, left), where the cursor is left; 0 lines (or too many) clears it.
void scroll_region_up(Node& node, int left, int top, int right, int bottom, int lines);
// Waits n x 18 ticks of the 18.2 Hz timer (n x 0.989 s of steady time); less
// when a signal has asked the node to end.
void delay_seconds(Node& node, int seconds);
// Copies a file keeping its date: 0 ok; when the source cannot be opened, the
// system's error number as DOS numbered them (2 file not found, 3 path not
// found, 4 too many open files, 5 access denied, 21 drive not ready, 31
// general failure); -1 when the destination cannot be created or a read or
// write fails (the part written stays).
std::int16_t copy_file_keep_date(Node& node, const std::string& source,
                                 const std::string& destination);
// -1 when the file can be opened for reading, else 0.
std::int16_t file_exists(Node& node, const std::string& name);
// The file's last-write date; month -1 when it cannot be opened.
void file_date(Node& node, const std::string& name, int& month, int& day, int& year);
// The text without every occurrence of the first character of `character`.
std::string remove_char(const std::string& text, const std::string& character);
// 1-based position of the first character whose class bit is in `mask`; 0 when none.
int find_char_class(const std::string& text, int mask);
// Whole degrees Fahrenheit to whole degrees Celsius.
std::int16_t fahrenheit_to_celsius(std::int16_t fahrenheit);

}  // namespace zephyx
