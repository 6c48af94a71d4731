#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/terminal.h"

namespace zephyx {

// The copy of all 2000 cells that save_screen and restore_screen use.
using ScreenImage = CellBuffer;

// The one in-memory 80 x 25 text screen the logic writes to. Rows and columns
// count from 1. Printing works at the cursor inside the print area, which
// scrolls by itself; direct cell writes (windows, the status clock) touch
// neither the cursor nor the print colours. The terminal shows this and
// nothing else. Every method locks, since the screen thread reads it too.
class Screen {
  public:
    static constexpr int rows = 25;
    static constexpr int columns = 80;

    Screen();

    // Current print colours (foreground 0-31 with 16+ blinking, background 0-7).
    void set_colour(int foreground, int background);
    std::uint8_t attribute() const;
    // Moves the cursor (clamped to the screen).
    void locate(int row, int column);
    int cursor_row() const;
    int cursor_column() const;
    // Sets the print area to rows top..bottom; the cursor goes to its first row.
    void set_print_area(int top, int bottom);
    int area_top() const;
    int area_bottom() const;
    // Prints at the cursor: carriage return and line feed start a new line,
    // code 29 moves one column left, every other byte is shown as its glyph.
    // Reaching the bottom of the print area scrolls only the print area.
    void print(std::string_view text);
    // Prints the text and starts a new line.
    void print_line(std::string_view text);
    // Starts a new line (scrolling the print area at its bottom).
    void new_line();
    // Clears the print area in the current colours; cursor to its first row.
    void clear_area();
    // Direct cell access, cursor and colours untouched.
    std::uint8_t char_at(int row, int column) const;
    std::uint8_t attribute_at(int row, int column) const;
    void put(int row, int column, std::uint8_t character, std::uint8_t attribute);
    // Writes a text straight into cells from (row, column), cut at the right edge.
    void write_text(int row, int column, std::string_view text, std::uint8_t attribute);
    // Fills cells of a row with one character.
    void fill(int row, int column, int count, std::uint8_t character, std::uint8_t attribute);
    // A row's characters as text (80 bytes), for tests and the viewer.
    std::string row_text(int row) const;
    // Copies all cells out or back.
    void save(ScreenImage& image) const;
    void restore(const ScreenImage& image);
    // Scrolls the rectangle up by `lines`, filling with blanks in `attribute`.
    void scroll_up(int left, int top, int right, int bottom, int lines, std::uint8_t attribute);
    // A snapshot for the terminal: cells, cursor, and a change counter.
    void snapshot(CellBuffer& cells, int& row, int& column, std::uint64_t& version) const;
    std::uint64_t version() const;
    // Calls `listener` at the first change after each snapshot (and after this
    // call), outside the screen's lock, from the thread that made the change.
    void set_change_listener(std::function<void()> listener);

  private:
    std::size_t index(int row, int column) const;
    // Counts a change; the first since the last snapshot is to be reported.
    void changed_locked();
    // Calls the listener, unlocked, when a change of this call is to be reported.
    void report(std::unique_lock<std::mutex>& lock);
    void put_locked(int row, int column, std::uint8_t character, std::uint8_t attribute);
    void new_line_locked();
    void print_locked(std::string_view text);
    void scroll_up_locked(int left, int top, int right, int bottom, int lines,
                          std::uint8_t attribute);

    mutable std::mutex mutex_;
    CellBuffer cells_{};
    int row_ = 1;
    int column_ = 1;
    int top_ = 1;
    int bottom_ = 25;
    std::uint8_t attribute_ = 0x07;
    std::uint64_t version_ = 0;
    std::function<void()> listener_;
    mutable bool reported_ = false;  // a change since the last snapshot was reported
    bool report_due_ = false;
};

}  // namespace zephyx
