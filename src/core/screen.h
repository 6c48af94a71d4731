#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "platform/terminal.h"

namespace zephyx {

// The copy of all 2000 cells that save_screen and restore_screen use.
using ScreenImage = CellBuffer;

// An attribute byte: foreground 0-15 (16-31 blinking), background 0-7.
std::uint8_t text_attribute(int foreground, int background);

// Where the status clock shows and how: its settings, and its place while on.
struct ClockField {
    bool use_24_hour = false;
    bool show_seconds = true;
    int row = 1;     // as set; 0 with column 0 means row 1
    int column = 0;  // 0: the text ends one column before the right edge
    std::uint8_t attribute = 0x70;
    bool on = false;
    int length = 0;  // cells covered while on
    int screen_row = 1;
    int screen_column = 1;
};

// The one in-memory 80 x 25 text screen the logic writes to. Rows and columns
// count from 1. Printing works at the cursor inside the print area, which
// scrolls by itself; direct cell writes (windows, the status clock) touch
// neither the cursor nor the print colours. The terminal shows this and
// nothing else. Every method locks, since the screen thread reads it too; a
// Batch holds the lock across a drawing of many cells, so the terminal never
// shows half of it and the clock's refresh never lands in the middle.
// The screen also owns the status clock's cells: the clock thread writes them
// through the screen, under the same lock.
class Screen {
  public:
    static constexpr int rows = 25;
    static constexpr int columns = 80;

    // Holds the screen's lock while it lives; the screen's methods may be
    // called inside it from the same thread. The change listener is called
    // when the outermost batch ends.
    class Batch {
      public:
        explicit Batch(const Screen& screen);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        const Screen& screen_;
    };

    Screen();
    // Holds the lock for a drawing of many cells.
    [[nodiscard]] Batch batch() const { return Batch(*this); }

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
    // Prints received text at the cursor with every byte shown as its glyph:
    // nothing in it moves the cursor but the printing itself.
    void print_glyphs(std::string_view text);
    // Continues the printed line at `column` with blanks, or at that column of
    // the next line when the cursor already stands past it.
    void tab_to(int column);
    // Starts a new line (scrolling the print area at its bottom).
    void new_line();
    // Under one lock, what set_print_area(top, bottom), the colour `attribute`,
    // locate(row, 1) and then print_glyphs and new_line for each row do; the
    // cursor's row after them.
    int print_rows(int top, int bottom, int row, std::uint8_t attribute,
                   std::span<const std::string_view> rows);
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
    // The picture for the terminal when it changed since the last one taken
    // (or since retake_picture); false when nothing changed.
    bool take_picture(CellBuffer& cells, int& row, int& column);
    // The next take_picture takes the picture whatever changed.
    void retake_picture();
    // Calls `listener` at the first change after each snapshot (and after this
    // call), outside the screen's lock, from the thread that made the change.
    void set_change_listener(std::function<void()> listener);

    // The status clock's field: settings, and whether it shows.
    ClockField clock_field() const;
    // Stores the clock's settings (its place is fixed when it is switched on).
    void set_clock_settings(bool use_24_hour, bool show_seconds, int row, int column,
                            std::uint8_t attribute);
    // Switches the clock on, covering `length` cells at its place; false when it was on.
    bool clock_on(int length);
    // Switches the clock off and blanks its cells; false when it was off.
    bool clock_off();
    // Writes the clock's text into its cells, only where they differ, so an
    // unchanged clock does not count as a change; false while the clock is off.
    bool write_clock(std::string_view text);

  private:
    friend class Batch;
    // Takes the lock (again, on the thread that holds it).
    void enter() const;
    // Releases it; the outermost release calls the listener when a change is to be reported.
    void leave() const;
    std::size_t index(int row, int column) const;
    // Counts a change; the first since the last snapshot is to be reported.
    void changed_locked();
    void put_locked(int row, int column, std::uint8_t character, std::uint8_t attribute);
    void new_line_locked();
    void print_locked(std::string_view text);
    void print_glyphs_locked(std::string_view text);
    void scroll_up_locked(int left, int top, int right, int bottom, int lines,
                          std::uint8_t attribute);

    mutable std::recursive_mutex mutex_;
    mutable int depth_ = 0;  // locks held by the owning thread
    CellBuffer cells_{};
    int row_ = 1;
    int column_ = 1;
    int top_ = 1;
    int bottom_ = 25;
    std::uint8_t attribute_ = 0x07;
    std::uint64_t version_ = 0;
    std::function<void()> listener_;
    mutable bool reported_ = false;  // a change since the last snapshot was reported
    mutable bool report_due_ = false;
    std::uint64_t taken_ = ~std::uint64_t{0};  // version of the last picture taken
    ClockField clock_;
};

}  // namespace zephyx
