/*
 * Keeps an in-memory text screen of character and attribute byte pairs, with a cursor, a print
 * area and a colour attribute, all guarded by one mutex. Public methods lock, call a *_locked
 * helper and finish with report. report calls the change listener once for the first change since
 * the listener was set or the last snapshot. snapshot copies cells, cursor and version for a
 * reader and rearms the listener. version_ counts every change, so a reader can tell whether the
 * screen has moved on.
 */
#include "console/screen.h"

#include <algorithm>

namespace zephyx {

namespace {
int clamp_row(int row) {
    return std::clamp(row, 1, Screen::rows);
}
int clamp_column(int column) {
    return std::clamp(column, 1, Screen::columns);
}
}  // namespace

// Cells alternate character and attribute bytes; each starts as a blank in attribute 0x07.
Screen::Screen() {
    for (std::size_t i = 0; i < cells_.size(); i += 2) {
        cells_[i] = ' ';
        cells_[i + 1] = 0x07;
    }
}

// Counts every change. report_due_ is raised only on the first change after reported_ is cleared,
// so a burst of writes calls the listener once.
void Screen::changed_locked() {
    ++version_;
    if (!reported_) {
        reported_ = true;
        report_due_ = true;
    }
}

void Screen::report(std::unique_lock<std::mutex>& lock) {
    if (!report_due_) return;
    report_due_ = false;
    // Called unlocked: the listener may take locks of its own while another
    // thread holds them and waits for this screen.
    std::function<void()> listener = listener_;
    lock.unlock();
    if (listener) listener();
}

void Screen::set_change_listener(std::function<void()> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
    // Clearing reported_ lets the next change report to the new listener.
    reported_ = false;
}

// Row and column are clamped first, so every coordinate maps inside the buffer. The character byte
// sits at ((row-1)*columns + column-1)*2, with the attribute right after it.
std::size_t Screen::index(int row, int column) const {
    return static_cast<std::size_t>(((clamp_row(row) - 1) * columns + clamp_column(column) - 1) *
                                    2);
}

void Screen::set_colour(int foreground, int background) {
    std::lock_guard lock(mutex_);
    int fg = foreground & 31;
    // Low four bits hold the foreground, bits 4-6 the background, and bit 7 is set for foregrounds
    // 16-31: set_colour(7, 1) gives 0x17, and set_colour(20, 1) gives 0x94.
    attribute_ =
        static_cast<std::uint8_t>((fg & 15) | ((background & 7) << 4) | (fg >= 16 ? 0x80 : 0));
}

std::uint8_t Screen::attribute() const {
    std::lock_guard lock(mutex_);
    return attribute_;
}

void Screen::locate(int row, int column) {
    std::lock_guard lock(mutex_);
    row_ = clamp_row(row);
    column_ = clamp_column(column);
}

int Screen::cursor_row() const {
    std::lock_guard lock(mutex_);
    return row_;
}

int Screen::cursor_column() const {
    std::lock_guard lock(mutex_);
    return column_;
}

void Screen::set_print_area(int top, int bottom) {
    std::lock_guard lock(mutex_);
    // Reversed bounds are swapped, and the cursor moves to the area's top row, column 1.
    top_ = clamp_row(std::min(top, bottom));
    bottom_ = clamp_row(std::max(top, bottom));
    row_ = top_;
    column_ = 1;
}

int Screen::area_top() const {
    std::lock_guard lock(mutex_);
    return top_;
}

int Screen::area_bottom() const {
    std::lock_guard lock(mutex_);
    return bottom_;
}

void Screen::put_locked(int row, int column, std::uint8_t character, std::uint8_t attribute) {
    std::size_t i = index(row, column);
    cells_[i] = character;
    cells_[i + 1] = attribute;
    changed_locked();
}

void Screen::new_line_locked() {
    column_ = 1;
    if (row_ >= bottom_) {
        // The cursor may stand below the area after a locate: scroll only the area.
        scroll_up_locked(1, top_, columns, bottom_, 1, attribute_);
        row_ = bottom_;
    } else {
        ++row_;
    }
}

void Screen::print_locked(std::string_view text) {
    for (unsigned char c : text) {
        // Both 13 and 10 start a new line, so a CR LF pair moves down two rows.
        if (c == 13 || c == 10) {
            new_line_locked();
        } else if (c == 29) {
            // Character 29 moves the cursor one column left without writing; line_prompt's
            // Backspace relies on this.
            if (column_ > 1) --column_;
        } else {
            // Wrapping waits for the next character: after the last column is written, the cursor
            // stands at columns + 1 until something more is printed.
            if (column_ > columns) new_line_locked();
            put_locked(row_, column_, c, attribute_);
            ++column_;
        }
    }
}

void Screen::print(std::string_view text) {
    std::unique_lock lock(mutex_);
    print_locked(text);
    report(lock);
}

void Screen::print_line(std::string_view text) {
    std::unique_lock lock(mutex_);
    print_locked(text);
    new_line_locked();
    report(lock);
}

void Screen::new_line() {
    std::unique_lock lock(mutex_);
    new_line_locked();
    report(lock);
}

// Blanks only the print area in the current attribute, then puts the cursor at its top-left.
void Screen::clear_area() {
    std::unique_lock lock(mutex_);
    for (int r = top_; r <= bottom_; ++r)
        for (int c = 1; c <= columns; ++c) put_locked(r, c, ' ', attribute_);
    row_ = top_;
    column_ = 1;
    report(lock);
}

std::uint8_t Screen::char_at(int row, int column) const {
    std::lock_guard lock(mutex_);
    return cells_[index(row, column)];
}

std::uint8_t Screen::attribute_at(int row, int column) const {
    std::lock_guard lock(mutex_);
    return cells_[index(row, column) + 1];
}

void Screen::put(int row, int column, std::uint8_t character, std::uint8_t attribute) {
    // Off-screen positions are ignored rather than clamped onto an edge cell.
    if (row < 1 || row > rows || column < 1 || column > columns) return;
    std::unique_lock lock(mutex_);
    put_locked(row, column, character, attribute);
    report(lock);
}

void Screen::write_text(int row, int column, std::string_view text, std::uint8_t attribute) {
    if (row < 1 || row > rows) return;
    std::unique_lock lock(mutex_);
    int c = column;
    for (unsigned char ch : text) {
        // Characters left of column 1 are skipped and those past the last column dropped; the text
        // never wraps.
        if (c > columns) break;
        if (c >= 1) put_locked(row, c, ch, attribute);
        ++c;
    }
    report(lock);
}

void Screen::fill(int row, int column, int count, std::uint8_t character, std::uint8_t attribute) {
    if (row < 1 || row > rows) return;
    std::unique_lock lock(mutex_);
    for (int c = column; c < column + count && c <= columns; ++c)
        if (c >= 1) put_locked(row, c, character, attribute);
    report(lock);
}

std::string Screen::row_text(int row) const {
    std::lock_guard lock(mutex_);
    std::string text(columns, ' ');
    for (int c = 1; c <= columns; ++c) text[c - 1] = static_cast<char>(cells_[index(row, c)]);
    return text;
}

void Screen::save(ScreenImage& image) const {
    std::lock_guard lock(mutex_);
    image = cells_;
}

void Screen::restore(const ScreenImage& image) {
    std::unique_lock lock(mutex_);
    // The whole image counts as one change.
    cells_ = image;
    changed_locked();
    report(lock);
}

void Screen::scroll_up_locked(int left, int top, int right, int bottom, int lines,
                              std::uint8_t attribute) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    left = clamp_column(left);
    right = clamp_column(right);
    top = clamp_row(top);
    bottom = clamp_row(bottom);
    int height = bottom - top + 1;
    // A count of zero, a negative count, or one of the region's height or more blanks the whole
    // region.
    if (lines <= 0 || lines >= height) lines = height;
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            std::size_t to = index(r, c);
            // Each row takes the row `lines` below it, and the last rows are filled with blanks in
            // the given attribute; scrolling rows 15-22 by one moves 16 to 15 and blanks 22.
            if (r + lines <= bottom) {
                std::size_t from = index(r + lines, c);
                cells_[to] = cells_[from];
                cells_[to + 1] = cells_[from + 1];
            } else {
                cells_[to] = ' ';
                cells_[to + 1] = attribute;
            }
        }
    }
    changed_locked();
}

void Screen::scroll_up(int left, int top, int right, int bottom, int lines,
                       std::uint8_t attribute) {
    std::unique_lock lock(mutex_);
    scroll_up_locked(left, top, right, bottom, lines, attribute);
    report(lock);
}

void Screen::snapshot(CellBuffer& cells, int& row, int& column, std::uint64_t& version) const {
    std::lock_guard lock(mutex_);
    cells = cells_;
    row = row_;
    column = column_;
    version = version_;
    // Rearms reporting, so the next change after this copy calls the listener again.
    reported_ = false;
}

std::uint64_t Screen::version() const {
    std::lock_guard lock(mutex_);
    return version_;
}

}  // namespace zephyx
