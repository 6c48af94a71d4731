#include "console/viewer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/key_input.h"
#include "console/line_prompt.h"
#include "console/screen_utils.h"
#include "core/formats.h"
#include "core/node.h"
#include "core/schedule.h"

namespace zephyx {

namespace {

constexpr std::size_t kMostLines = 480;      // lines of a file the viewer holds
constexpr std::size_t kMostBytes = 1 << 20;  // bytes of a file it reads
constexpr std::size_t kReadBytes = 1 << 16;  // bytes read at a time
constexpr std::size_t kShownColumns = 80;    // characters kept of each line
constexpr int kPageRows = 24;                // rows 2-25
constexpr int kLastTop = 479;                // Down goes no further
constexpr int kScrollRows = 22;              // rows of a scroll-back page
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kCursorLeft = 29;
constexpr char kEndOfFile = 26;
const char* const kMessagesFile = "MSG.ZPX";
const char* const kScrollBackFile = "TMP.ZPX";

// The lines of a file as the viewer keeps them, fed a piece at a time: a line
// ends at CR or LF (CR LF and LF CR end one line), the file at a byte 26; of
// each line only the characters that can show are kept.
struct ShownLines {
    std::vector<std::string> lines;
    std::string line;         // the line being read
    bool in_line = false;     // a character of it has been read
    char line_end = 0;        // the line end just read, whose partner may follow
    bool file_ended = false;  // a byte 26 came
    bool full() const { return file_ended || lines.size() >= kMostLines; }
};

void end_line(ShownLines& shown) {
    shown.lines.push_back(std::move(shown.line));
    shown.line.clear();
    shown.in_line = false;
}

void feed(ShownLines& shown, const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count && !shown.full(); ++i) {
        const char c = bytes[i];
        const char partner = shown.line_end == kCarriageReturn ? kLineFeed : kCarriageReturn;
        const bool second_half = shown.line_end != 0 && c == partner;
        shown.line_end = 0;
        if (second_half) continue;
        if (c == kEndOfFile) {
            shown.file_ended = true;
            if (shown.in_line) end_line(shown);
        } else if (c == kCarriageReturn || c == kLineFeed) {
            end_line(shown);
            shown.line_end = c;
        } else {
            shown.in_line = true;
            if (shown.line.size() < kShownColumns) shown.line += c;
        }
    }
}

// Reads the lines the viewer shows: at most 480, from at most the first 1 MB
// of the file, so a file of any size or without line ends costs little.
std::vector<std::string> read_shown_lines(Node& node, const std::string& name) {
    auto file = node.platform.files.open(name, OpenMode::read);
    ShownLines shown;
    std::vector<char> buffer(kReadBytes);
    std::size_t read_so_far = 0;
    while (!shown.full() && read_so_far < kMostBytes) {
        const std::size_t n =
            file->read(buffer.data(), std::min(buffer.size(), kMostBytes - read_so_far));
        if (n == 0) break;
        read_so_far += n;
        feed(shown, buffer.data(), n);
    }
    if (shown.in_line && !shown.full()) end_line(shown);
    return std::move(shown.lines);
}

// Row 1: "Line:", top in 8 columns, "File: ", the name in 19 columns, then
// the keys (characters 24 and 25 are the arrows up and down).
std::string header(int top, const std::string& name) {
    return "Line:" + (format_plain(static_cast<std::int32_t>(top)) + "       ").substr(0, 8) +
           "File: " + (name + std::string(19, ' ')).substr(0, 19) + "Quit: ESC" + "   " +
           "Move \x18 \x19 PGUP PGDN HOME END   ";
}

// Row 1 the header; rows 2-25 lines top to top + 23, blank past the last.
void draw_page(Node& node, const std::string& name, const std::vector<std::string>& lines,
               int top) {
    Screen& screen = node.screen;
    const Screen::Batch batch = screen.batch();  // one page at once; released before the wait
    screen.write_text(1, 1, header(top, name), screen.attribute());
    screen.set_colour(7, 1);
    for (int row = 2; row <= Screen::rows; ++row) {
        const auto index = static_cast<std::size_t>(top + row - 2 - 1);
        // Every byte shows as its glyph: nothing in a file reaches the terminal as a control.
        std::string text = index < lines.size() ? lines[index] : std::string();
        text.resize(kShownColumns, ' ');
        screen.write_text(row, 1, text, screen.attribute());
    }
    screen.locate(1, 1);
}

// Where a key moves the top line of a file of `last` lines.
int moved_top(std::int32_t code, int top, int last) {
    switch (code) {
        case kUpCode:
            return top > 1 ? top - 1 : top;
        case kDownCode:
            return last > top ? std::min(top + 1, kLastTop) : top;
        case kPageUpCode:
            return top > 1 ? std::max(top - kPageRows, 1) : top;
        case kPageDownCode:
            // Not past the page that ends with the last line.
            return last - kPageRows > top ? std::min(top + kPageRows, last - kPageRows) : top;
        case kHomeCode:
            return 1;
        case kEndCode:
            return last - kPageRows > top ? last - kPageRows : top;
        default:
            return top;
    }
}

// The code of a key text: a byte's value, or 256 x the scan code.
std::int32_t key_code(const std::string& key) {
    if (key.size() == 2 && key[0] == '\0') return 256 * static_cast<unsigned char>(key[1]);
    return static_cast<unsigned char>(key[0]);
}

// TMP.ZPX: the text as received, a line end of it as 13, 13, 10.
void append_scrollback(Node& node, const std::string& text) {
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        bytes += c;
        if (c == kCarriageReturn) bytes += "\r\n";
    }
    node.platform.files.append(kScrollBackFile, bytes);
}

// The scroll-back page's cursor.
struct PageCursor {
    int row = 1;
    int column = 1;
    bool after_return = false;  // CR LF from the TNC ends one line, not two
};

void next_row(PageCursor& at) {
    ++at.row;
    at.column = 1;
}

// Shows one received character as the monitor area does: CR (or a lone LF)
// starts a new row, code 29 moves one column left, any other byte is its
// glyph; a glyph past column 80 goes to the next row.
void show_char(Screen& screen, PageCursor& at, char c) {
    const bool after_return = at.after_return;
    at.after_return = c == kCarriageReturn;
    if (c == kCarriageReturn) {
        next_row(at);
    } else if (c == kLineFeed) {
        if (!after_return) next_row(at);
    } else if (c == kCursorLeft) {
        if (at.column > 1) --at.column;
    } else {
        screen.put(at.row, at.column, static_cast<std::uint8_t>(c), text_attribute(7, 1));
        ++at.column;
    }
}

}  // namespace

std::int32_t wait_key_code(Node& node) {
    std::int32_t& previous = node.state.previous_key_code;
    for (;;) {
        const std::string key = read_key(node);
        if (must_give_way(node)) return previous;
        if (!key.empty()) return previous = key_code(key);
        wait_for_input(node);
    }
}

void view_file(Node& node, bool ask_name) {
    Screen& screen = node.screen;
    std::string name;
    if (ask_name) {
        screen.set_print_area(1, Screen::rows);
        screen.clear_area();
        name = line_prompt(node, "File to view");
    } else {
        name = kMessagesFile;
        node.state.message_waiting = 0;
    }
    if (name.empty() || !file_exists(node, name)) return;

    const std::vector<std::string> lines = read_shown_lines(node, name);
    const int last = static_cast<int>(lines.size());
    screen.set_print_area(1, Screen::rows);
    screen.clear_area();
    int top = 1;
    for (;;) {
        draw_page(node, name, lines, top);
        const std::int32_t code = wait_key_code(node);
        top = moved_top(code, top, last);
        if (must_give_way(node) || code == kEscapeCode) return;
    }
}

void show_scrollback(Node& node) {
    Screen& screen = node.screen;
    screen.set_colour(7, 1);
    screen.set_print_area(1, Screen::rows);
    screen.clear_area();
    // Nothing is received while the view is open, so the kept text stays put.
    const std::string& kept = node.state.scroll_back.text;
    // 22 line ends after the text: its last page, too, fills and waits for a key.
    const std::string shown = kept + std::string(kScrollRows, kCarriageReturn);
    PageCursor at;
    // At row 23 the page is full: wait, then the next page from row 1. False for ESC.
    auto page_full = [&] {
        screen.locate(at.row, 1);
        const std::string key = wait_any_key(node);
        if (key == kEscapeKey) return false;
        if (key == "*") append_scrollback(node, kept);
        screen.clear_area();
        at = PageCursor{1, 1, at.after_return};
        return true;
    };
    for (const char c : shown) {
        const bool glyph = c != kCarriageReturn && c != kLineFeed && c != kCursorLeft;
        if (glyph && at.column > Screen::columns) {
            next_row(at);
            if (at.row > kScrollRows && !page_full()) return;
        }
        show_char(screen, at, c);
        if (at.row > kScrollRows && !page_full()) return;
    }
}

}  // namespace zephyx
