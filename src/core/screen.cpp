/*
 * Keeps the 80 x 25 text screen as one flat array of (character, attribute) byte pairs, with a
 * cursor, a print area and print colours, all guarded by one recursive lock. Each public method
 * holds the lock through a Batch, and the *_locked helpers assume it is held and call each other
 * freely. A write that really alters a cell bumps a version counter, and the first such change
 * since the last snapshot or picture is reported to a listener once the outermost lock is
 * released. The terminal side compares versions through take_picture, copying cells only when they
 * changed.
 */
#include "core/screen.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/formats.h"

namespace zephyx {

namespace {
// Out-of-range values are pulled to the nearest edge, so row 0 acts as row 1 and column 99 acts as
// column 80.
int clamp_row(int row) {
    return std::clamp(row, 1, Screen::rows);
}
int clamp_column(int column) {
    return std::clamp(column, 1, Screen::columns);
}

// Cells are (character, attribute) byte pairs. Runs of them are written eight
// bytes (four cells) at a time: every decoded packet heard prints a row and
// scrolls one in. Elsewhere than on a little-endian machine, a cell at a time.
constexpr bool kWordCells = std::endian::native == std::endian::little;

// Four cells as one word in memory order: the characters, the attribute in every odd byte.
std::uint64_t four_cells(const char* text, std::uint8_t attribute) {
    // Each character lands in an even byte. The constant holds a one in every odd byte, so
    // multiplying it by an attribute of at most 0xFF copies the attribute into those bytes with no
    // carry into the characters. For "AB  " in 0x07, the bytes in memory are 41 07 42 07 20 07 20
    // 07.
    const auto c = [text](int k) { return std::uint64_t{static_cast<std::uint8_t>(text[k])}; };
    return c(0) | c(1) << 16 | c(2) << 32 | c(3) << 48 | 0x0100010001000100ull * attribute;
}

// Writes `count` cells of `text`'s characters in `attribute` from `to` on.
void write_cells(std::uint8_t* to, const char* text, std::size_t count, std::uint8_t attribute) {
    // The widest step that still fits goes first. For 23 cells: sixteen go through the SSE2 loop,
    // four as one word and three singly; without SSE2, five words and three singly.
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen characters interleaved with their attribute in two stores.
    const __m128i attributes = _mm_set1_epi8(static_cast<char>(attribute));
    for (; i + 16 <= count; i += 16, to += 32) {
        // Sixteen text bytes are loaded only while sixteen remain, so the load never reads past
        // `count`.
        const __m128i characters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        // Interleaving the low eight characters with attribute bytes gives eight cells; the high
        // eight follow at `to + 16`.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(characters, attributes));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16),
                         _mm_unpackhi_epi8(characters, attributes));
    }
#endif
    if constexpr (kWordCells) {
        for (; i + 4 <= count; i += 4, to += 8) {
            const std::uint64_t cells = four_cells(text + i, attribute);
            std::memcpy(to, &cells, sizeof cells);
        }
    }
    for (; i < count; ++i, to += 2) {
        to[0] = static_cast<std::uint8_t>(text[i]);
        to[1] = attribute;
    }
}

// Writes `count` blank cells in `attribute` from `to` on.
void blank_cells(std::uint8_t* to, std::size_t count, std::uint8_t attribute) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // One register of eight blank cells is stored repeatedly, so a full 80-cell row takes ten
    // stores.
    const __m128i blanks =
        _mm_unpacklo_epi8(_mm_set1_epi8(' '), _mm_set1_epi8(static_cast<char>(attribute)));
    for (; i + 8 <= count; i += 8, to += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), blanks);
#endif
    if constexpr (kWordCells) {
        const std::uint64_t cells = four_cells("    ", attribute);
        for (; i + 4 <= count; i += 4, to += 8) std::memcpy(to, &cells, sizeof cells);
    }
    for (; i < count; ++i, to += 2) {
        to[0] = ' ';
        to[1] = attribute;
    }
}
}  // namespace

Screen::Screen() {
    // Starts blank in attribute 0x07, the same as the initial print attribute.
    for (std::size_t i = 0; i < cells_.size(); i += 2) {
        cells_[i] = ' ';
        cells_[i + 1] = 0x07;
    }
}

void Screen::changed_locked() {
    // `reported_` lets only the first change after a snapshot or picture set `report_due_`, so a
    // burst of writes calls the listener once.
    ++version_;
    if (!reported_) {
        reported_ = true;
        report_due_ = true;
    }
}

Screen::Batch::Batch(const Screen& screen) : screen_(screen) {
    screen_.enter();
}

Screen::Batch::~Batch() {
    screen_.leave();
}

void Screen::enter() const {
    mutex_.lock();
    // The mutex is recursive, so a method may run inside a Batch on the same thread. `depth_`
    // counts the holds so that leave can recognise the outermost one.
    ++depth_;
}

void Screen::leave() const {
    std::function<void()> listener;
    // Only the outermost release reports, so a drawing made under one Batch is announced once,
    // after it is whole. The listener is copied while the lock is held, so a concurrent
    // set_change_listener cannot replace it during the call.
    if (--depth_ == 0 && report_due_) {
        report_due_ = false;
        listener = listener_;
    }
    mutex_.unlock();
    // Called unlocked: the listener may take locks of its own while another
    // thread holds them and waits for this screen.
    if (listener) listener();
}

void Screen::set_change_listener(std::function<void()> listener) {
    Batch hold(*this);
    listener_ = std::move(listener);
    // Clearing `reported_` makes the first change after this call reach the new listener.
    reported_ = false;
}

std::size_t Screen::index(int row, int column) const {
    // Two bytes per cell, row after row: row 2, column 3 is cell 82, byte 164. Because coordinates
    // are clamped, an off-screen position addresses an edge cell.
    return static_cast<std::size_t>(((clamp_row(row) - 1) * columns + clamp_column(column) - 1) *
                                    2);
}

std::uint8_t text_attribute(int foreground, int background) {
    int fg = foreground & 31;
    // Foreground goes in bits 0-3, background in bits 4-6, and bit 7 is set for foregrounds 16-31
    // after taking the foreground modulo 32. Foreground 17 on background 2 gives 0x01 | 0x20 |
    // 0x80 = 0xA1.
    return static_cast<std::uint8_t>((fg & 15) | ((background & 7) << 4) | (fg >= 16 ? 0x80 : 0));
}

void Screen::set_colour(int foreground, int background) {
    Batch hold(*this);
    attribute_ = text_attribute(foreground, background);
}

std::uint8_t Screen::attribute() const {
    Batch hold(*this);
    return attribute_;
}

void Screen::locate(int row, int column) {
    Batch hold(*this);
    row_ = clamp_row(row);
    column_ = clamp_column(column);
}

int Screen::cursor_row() const {
    Batch hold(*this);
    return row_;
}

int Screen::cursor_column() const {
    Batch hold(*this);
    return column_;
}

void Screen::set_print_area(int top, int bottom) {
    Batch hold(*this);
    top_ = clamp_row(std::min(top, bottom));
    bottom_ = clamp_row(std::max(top, bottom));
    row_ = top_;
    column_ = 1;
}

int Screen::area_top() const {
    Batch hold(*this);
    return top_;
}

int Screen::area_bottom() const {
    Batch hold(*this);
    return bottom_;
}

void Screen::put_locked(int row, int column, std::uint8_t character, std::uint8_t attribute) {
    std::size_t i = index(row, column);
    // A cell written as it already is changes nothing the terminal must show.
    if (cells_[i] == character && cells_[i + 1] == attribute) return;
    cells_[i] = character;
    cells_[i + 1] = attribute;
    changed_locked();
}

void Screen::new_line_locked() {
    column_ = 1;
    // Rows above the area simply move down one. Only reaching or passing the bottom scrolls,
    // filling the new row in the print colour.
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
        if (c == 13 || c == 10) {
            new_line_locked();
        } else if (c == 29) {
            if (column_ > 1) --column_;
        } else {
            // Wrapping waits for the next glyph. After a full row of 80, the cursor stands at
            // column 81, so a following line break starts one new line, not two.
            if (column_ > columns) new_line_locked();
            put_locked(row_, column_, c, attribute_);
            ++column_;
        }
    }
}

void Screen::print(std::string_view text) {
    Batch hold(*this);
    print_locked(text);
}

void Screen::print_line(std::string_view text) {
    Batch hold(*this);
    print_locked(text);
    new_line_locked();
}

void Screen::print_glyphs(std::string_view text) {
    Batch hold(*this);
    print_glyphs_locked(text);
}

void Screen::print_glyphs_locked(std::string_view text) {
    // The part that fits the cursor's row is written as one run of cells.
    while (!text.empty()) {
        if (column_ > columns) new_line_locked();
        // The run ends at the right edge. From column 75, ten characters go as six cells, then,
        // after a new line, as four more.
        const auto run = std::min<std::size_t>(text.size(), columns - column_ + 1);
        const std::size_t first = index(row_, column_);
        // Cells that already show the run are left as they are.
        std::size_t i = 0;
        // Leading cells that already match are skipped. From the first cell that differs, the rest
        // of the run is written and counted as one change.
        for (std::size_t cell = first; i < run; ++i, cell += 2)
            if (cells_[cell] != static_cast<std::uint8_t>(text[i]) ||
                cells_[cell + 1] != attribute_)
                break;
        if (i < run) {
            write_cells(cells_.data() + first + 2 * i, text.data() + i, run - i, attribute_);
            changed_locked();
        }
        column_ += static_cast<int>(run);
        text.remove_prefix(run);
    }
}

void Screen::tab_to(int column) {
    Batch hold(*this);
    // tab_to_column decides whether a new line comes first and how many blanks follow. The blanks
    // wrap at the right edge just as printed glyphs do.
    const ColumnStep step = tab_to_column(column_, column);
    if (step.new_line) new_line_locked();
    for (int i = 0; i < step.blanks; ++i) {
        if (column_ > columns) new_line_locked();
        put_locked(row_, column_, ' ', attribute_);
        ++column_;
    }
}

void Screen::new_line() {
    Batch hold(*this);
    new_line_locked();
}

int Screen::print_rows(int top, int bottom, int row, std::uint8_t attribute,
                       std::span<const std::string_view> rows) {
    Batch hold(*this);
    top_ = clamp_row(std::min(top, bottom));
    bottom_ = clamp_row(std::max(top, bottom));
    // The area, colour and cursor set here stay in force after the call.
    attribute_ = attribute;
    row_ = clamp_row(row);
    column_ = 1;
    for (const std::string_view text : rows) {
        print_glyphs_locked(text);
        // Rows beyond the area's bottom scroll it, and the returned row is where a next row would
        // print.
        new_line_locked();
    }
    return row_;
}

void Screen::clear_area() {
    Batch hold(*this);
    for (int r = top_; r <= bottom_; ++r)
        for (int c = 1; c <= columns; ++c) put_locked(r, c, ' ', attribute_);
    row_ = top_;
    column_ = 1;
}

std::uint8_t Screen::char_at(int row, int column) const {
    Batch hold(*this);
    return cells_[index(row, column)];
}

std::uint8_t Screen::attribute_at(int row, int column) const {
    Batch hold(*this);
    return cells_[index(row, column) + 1];
}

void Screen::put(int row, int column, std::uint8_t character, std::uint8_t attribute) {
    // Writes drop an off-screen cell rather than clamping it, since clamping would overwrite an
    // edge cell.
    if (row < 1 || row > rows || column < 1 || column > columns) return;
    Batch hold(*this);
    put_locked(row, column, character, attribute);
}

void Screen::write_text(int row, int column, std::string_view text, std::uint8_t attribute) {
    if (row < 1 || row > rows) return;
    Batch hold(*this);
    int c = column;
    for (unsigned char ch : text) {
        if (c > columns) break;
        // Columns left of the screen are counted but not written, so text starting at column -2
        // shows from its fourth character, at column 1.
        if (c >= 1) put_locked(row, c, ch, attribute);
        ++c;
    }
}

void Screen::fill(int row, int column, int count, std::uint8_t character, std::uint8_t attribute) {
    if (row < 1 || row > rows) return;
    Batch hold(*this);
    // A count of zero or less writes nothing, and the run stops at column 80.
    for (int c = column; c < column + count && c <= columns; ++c)
        if (c >= 1) put_locked(row, c, character, attribute);
}

std::string Screen::row_text(int row) const {
    Batch hold(*this);
    std::string text(columns, ' ');
    // index clamps the row, so any row number yields 80 characters.
    for (int c = 1; c <= columns; ++c) text[c - 1] = static_cast<char>(cells_[index(row, c)]);
    return text;
}

void Screen::save(ScreenImage& image) const {
    Batch hold(*this);
    image = cells_;
}

void Screen::restore(const ScreenImage& image) {
    Batch hold(*this);
    // Restoring an identical image counts as no change, so the terminal is not redrawn.
    if (cells_ == image) return;
    cells_ = image;
    changed_locked();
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
    // After the corners are ordered and clamped, a `lines` of zero, a negative value, or the full
    // height or more blanks the whole rectangle.
    if (lines <= 0 || lines >= height) lines = height;
    // A row's cells stand together: each row of the rectangle moves as one piece.
    const auto width = static_cast<std::ptrdiff_t>(right - left + 1) * 2;
    bool changed = false;
    int first_blank = top;
    // Full-width rows are contiguous. With top 5, bottom 24 and one line, rows 6-24 move up in one
    // copy, and only row 24 is left for the loop to blank. A forward std::copy suits these
    // overlapping ranges because the destination lies before the source.
    if (left == 1 && right == columns && lines < height) {
        // Whole rows stand together in memory: the kept ones move as one block.
        const auto to = cells_.begin() + static_cast<std::ptrdiff_t>(index(top, 1));
        const auto from = cells_.begin() + static_cast<std::ptrdiff_t>(index(top + lines, 1));
        const auto size = width * (height - lines);
        if (!std::equal(from, from + size, to)) {
            std::copy(from, from + size, to);
            changed = true;
        }
        first_blank = bottom - lines + 1;
    }
    // In a part-width rectangle, each row takes the row `lines` below it until none is left, then
    // is blanked.
    for (int r = first_blank; r <= bottom; ++r) {
        const auto to = cells_.begin() + static_cast<std::ptrdiff_t>(index(r, left));
        if (r + lines <= bottom) {
            const auto from = cells_.begin() + static_cast<std::ptrdiff_t>(index(r + lines, left));
            if (std::equal(from, from + width, to)) continue;
            std::copy(from, from + width, to);
            changed = true;
        } else {
            // A blanked row counts as a change only if one of its cells was not already a blank in
            // `attribute`.
            for (std::ptrdiff_t i = 0; i < width && !changed; i += 2)
                changed = to[i] != ' ' || to[i + 1] != attribute;
            blank_cells(&*to, static_cast<std::size_t>(width / 2), attribute);
        }
    }
    // Blank rows scrolled over blank rows show nothing new.
    if (changed) changed_locked();
}

void Screen::scroll_up(int left, int top, int right, int bottom, int lines,
                       std::uint8_t attribute) {
    Batch hold(*this);
    scroll_up_locked(left, top, right, bottom, lines, attribute);
}

void Screen::snapshot(CellBuffer& cells, int& row, int& column, std::uint64_t& version) const {
    Batch hold(*this);
    cells = cells_;
    row = row_;
    column = column_;
    version = version_;
    // Re-arms the listener for the first change after this copy.
    reported_ = false;
}

std::uint64_t Screen::version() const {
    Batch hold(*this);
    return version_;
}

bool Screen::take_picture(CellBuffer& cells, int& row, int& column) {
    Batch hold(*this);
    // taken_ starts at the largest value, so the first call always takes a picture.
    if (version_ == taken_) return false;
    taken_ = version_;
    cells = cells_;
    row = row_;
    column = column_;
    reported_ = false;
    return true;
}

void Screen::retake_picture() {
    Batch hold(*this);
    // One less than the current version cannot equal it, so the next take_picture copies the cells
    // even without a change.
    taken_ = version_ - 1;
}

ClockField Screen::clock_field() const {
    Batch hold(*this);
    return clock_;
}

void Screen::set_clock_settings(bool use_24_hour, bool show_seconds, int row, int column,
                                std::uint8_t attribute) {
    Batch hold(*this);
    clock_.use_24_hour = use_24_hour;
    clock_.show_seconds = show_seconds;
    // Row 0 with column 0 is read as row 1. The row is clamped only when the clock is switched on.
    clock_.row = row == 0 && column == 0 ? 1 : row;
    clock_.column = column;
    clock_.attribute = attribute;
}

bool Screen::clock_on(int length) {
    Batch hold(*this);
    // A clock that is already on keeps its length and place.
    if (clock_.on) return false;
    clock_.length = length;
    clock_.screen_row = clamp_row(clock_.row);
    // Column 0 places the field at 80 minus its length, so a length of 8 covers columns 72 to 79.
    clock_.screen_column = clock_.column == 0 ? columns - length : clock_.column;
    clock_.on = true;
    return true;
}

bool Screen::clock_off() {
    Batch hold(*this);
    if (!clock_.on) return false;
    clock_.on = false;
    // Blanks only the columns that are on screen, in the clock's attribute; cells already blank
    // count as no change.
    for (int i = 0; i < clock_.length; ++i) {
        const int column = clock_.screen_column + i;
        if (column >= 1 && column <= columns)
            put_locked(clock_.screen_row, column, ' ', clock_.attribute);
    }
    return true;
}

bool Screen::write_clock(std::string_view text) {
    Batch hold(*this);
    if (!clock_.on) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int column = clock_.screen_column + static_cast<int>(i);
        // Characters falling off the screen are skipped, not wrapped.
        if (column < 1 || column > columns) continue;
        const auto character = static_cast<std::uint8_t>(text[i]);
        const std::size_t at = index(clock_.screen_row, column);
        if (cells_[at] != character || cells_[at + 1] != clock_.attribute)
            put_locked(clock_.screen_row, column, character, clock_.attribute);
    }
    return true;
}

}  // namespace zephyx
