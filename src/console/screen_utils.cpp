#include "console/screen_utils.h"

#include <algorithm>
#include <array>

#include "core/node.h"
#include "platform/fault.h"

namespace zephyx {

namespace {

// The six frame characters of one window style (code page 437).
struct FrameStyle {
    std::uint8_t top_left, horizontal, top_right, vertical, bottom_left, bottom_right;
};

constexpr std::array<FrameStyle, 5> kFrameStyles{{
    {' ', ' ', ' ', ' ', ' ', ' '},  // 0: blanks
    {218, 196, 191, 179, 192, 217},  // 1: single lines
    {201, 205, 187, 186, 200, 188},  // 2: double lines
    {214, 196, 183, 186, 211, 189},  // 3: double vertical, single horizontal
    {213, 205, 184, 179, 212, 190},  // 4: single vertical, double horizontal
}};

// Cells of a copy of the screen, written with the screen's row and column rules.
class Canvas {
  public:
    explicit Canvas(CellBuffer& cells) : cells_(cells) {}
    void put(int row, int column, std::uint8_t character, std::uint8_t attribute) {
        if (row < 1 || row > Screen::rows || column < 1 || column > Screen::columns) return;
        auto i = static_cast<std::size_t>(((row - 1) * Screen::columns + column - 1) * 2);
        cells_[i] = character;
        cells_[i + 1] = attribute;
    }
    void write(int row, int column, const std::string& text, std::uint8_t attribute) {
        for (std::size_t i = 0; i < text.size(); ++i)
            put(row, column + static_cast<int>(i), static_cast<std::uint8_t>(text[i]), attribute);
    }
    void fill(int row, int column, int count, std::uint8_t attribute) {
        for (int i = 0; i < count; ++i) put(row, column + i, ' ', attribute);
    }

  private:
    CellBuffer& cells_;
};

// One window at one size: frame, blank interior, title and shadow.
void draw_frame(Canvas& canvas, int left, int top, int right, int bottom, const std::string& title,
                const FrameStyle& style, bool shadow, std::uint8_t attribute,
                std::uint8_t shadow_attribute) {
    int width = std::max(right - left + 1, 0);
    auto w = static_cast<std::size_t>(width);
    std::string top_line = static_cast<char>(style.top_left) +
                           std::string(w, static_cast<char>(style.horizontal)) +
                           static_cast<char>(style.top_right);
    std::string middle_line =
        static_cast<char>(style.vertical) + std::string(w, ' ') + static_cast<char>(style.vertical);
    std::string bottom_line = static_cast<char>(style.bottom_left) +
                              std::string(w, static_cast<char>(style.horizontal)) +
                              static_cast<char>(style.bottom_right);
    // A title that does not fit with its brackets is left out, never cut.
    if (!title.empty() && static_cast<int>(title.size()) + 2 < width)
        top_line.replace(1, title.size() + 2, "[" + title + "]");

    canvas.write(top - 1, left - 1, top_line, attribute);
    for (int row = top; row <= bottom; ++row) canvas.write(row, left - 1, middle_line, attribute);
    canvas.write(bottom + 1, left - 1, bottom_line, attribute);
    if (shadow) {
        for (int row = top; row <= bottom + 1; ++row)
            canvas.fill(row, left - 3, 2, shadow_attribute);
        canvas.fill(bottom + 2, left - 3, width + 2, shadow_attribute);
    }
}

// One step of a value towards its target, by at most `step`.
int approach(int value, int target, int step) {
    if (value > target) return std::max(value - step, target);
    return std::min(value + step, target);
}

// The operating system's error number for a file that cannot be opened, as
// the PC's system reported it (2 file not found, 3 path not found, 4 too many
// open files, 5 access denied, 21 drive not ready, 31 general failure).
std::int16_t system_error_number(FaultCode fault) {
    switch (fault) {
        case FaultCode::bad_file_number:
        case FaultCode::file_not_found:
        case FaultCode::bad_file_name:
            return 2;
        case FaultCode::path_not_found:
            return 3;
        case FaultCode::too_many_files:
            return 4;
        case FaultCode::permission_denied:
        case FaultCode::path_access_error:
            return 5;
        case FaultCode::device_unavailable:
        case FaultCode::disk_not_ready:
            return 21;
        default:
            return 31;
    }
}

// The CharClass bit of one byte.
int char_class(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return 1;
    if (c >= '0' && c <= '9') return 2;
    if (c == ' ') return 32;
    if (c < 32 || c == 127) return 8;
    if (c >= 128) return 16;
    return 4;
}

}  // namespace

void draw_window(Node& node, std::int16_t left, std::int16_t top, std::int16_t right,
                 std::int16_t bottom, const std::string& title, std::int16_t style,
                 std::int16_t effects, std::int16_t foreground, std::int16_t background,
                 std::int16_t page) {
    (void)page;  // the screen has one page, the one shown
    const FrameStyle& frame = kFrameStyles[static_cast<std::size_t>(std::clamp<int>(style, 0, 4))];
    std::uint8_t attribute = text_attribute(foreground, background);
    auto shadow_attribute = static_cast<std::uint8_t>(foreground & 15);
    bool shadow = effects >= 2;
    bool grow = (effects & 1) != 0;

    // Each size is drawn on a copy of the cells and shown in one piece, so the
    // terminal never shows half a window; the batch holds off the clock's
    // refreshes meanwhile, so none of them is lost under the copy.
    const Screen::Batch batch = node.screen.batch();
    CellBuffer cells;
    node.screen.save(cells);
    Canvas canvas(cells);
    if (!grow) {
        draw_frame(canvas, left, top, right, bottom, title, frame, shadow, attribute,
                   shadow_attribute);
        node.screen.restore(cells);
        return;
    }
    int d = (right - left) / 2;
    int e = (bottom - top) / 2;
    int l = left + d, r = right - d, t = top + e, b = bottom - e;
    for (;;) {
        l = approach(l, left, 3);
        r = approach(r, right, 3);
        t = approach(t, top, 1);
        b = approach(b, bottom, 1);
        draw_frame(canvas, l, t, r, b, title, frame, shadow, attribute, shadow_attribute);
        node.screen.restore(cells);
        if (l == left && r == right && t == top && b == bottom) break;
    }
}

void save_screen(Node& node) {
    node.screen.save(node.saved_screen);
}

void restore_screen(Node& node) {
    node.screen.restore(node.saved_screen);
}

void scroll_region_up(Node& node, int left, int top, int right, int bottom, int lines) {
    // The fill colour is read at (top, left) as given, which leaves the cursor there.
    std::uint8_t attribute = node.screen.attribute_at(top, left);
    node.screen.locate(top, left);
    node.screen.scroll_up(left, top, right, bottom, std::max(lines, 0), attribute);
}

void print_at(Node& node, int row, int column, const std::string& text) {
    node.screen.locate(row, column);
    node.screen.print(text);
}

void delay_seconds(Node& node, int seconds) {
    if (seconds <= 0) return;
    // 18 ticks of the 18.2 Hz timer count as a second.
    double length = seconds * 18 / 18.2;
    Clock& clock = node.platform.clock;
    double end = clock.steady_seconds() + length;
    // A node asked to end by a signal waits no longer: the way out must stay short.
    for (double now = clock.steady_seconds(); now < end && node.end_signal == 0;
         now = clock.steady_seconds())
        node.platform.waiter.wait(end - now);
}

std::int16_t copy_file_keep_date(Node& node, const std::string& source,
                                 const std::string& destination) {
    FileSystem& files = node.platform.files;
    std::unique_ptr<File> in;
    try {
        in = files.open(source, OpenMode::read);
    } catch (const Fault& fault) {
        return system_error_number(fault.code);
    }
    std::optional<LocalTime> stamp = files.modified(source);
    std::unique_ptr<File> out;
    try {
        out = files.open(destination, OpenMode::write);
    } catch (const Fault&) {
        return -1;
    }
    // The one buffer of the copy; the partial destination stays on a failure.
    std::array<char, 2048> buffer;
    try {
        for (;;) {
            std::size_t got = in->read(buffer.data(), buffer.size());
            if (got == 0) break;
            out->write(buffer.data(), got);
            if (got < buffer.size()) break;
        }
        in.reset();
        out->flush();
        out.reset();
        if (stamp) files.set_modified(destination, *stamp);
    } catch (const Fault&) {
        return -1;
    }
    return 0;
}

std::int16_t file_exists(Node& node, const std::string& name) {
    return node.platform.files.exists(name) ? -1 : 0;
}

void file_date(Node& node, const std::string& name, int& month, int& day, int& year) {
    std::optional<LocalTime> stamp = node.platform.files.modified(name);
    if (!stamp) {
        month = -1;
        return;
    }
    month = stamp->month;
    day = stamp->day;
    year = stamp->year;
}

std::string remove_char(const std::string& text, const std::string& character) {
    if (character.empty()) return text;
    std::string kept;
    kept.reserve(text.size());
    for (char c : text)
        if (c != character[0]) kept += c;
    return kept;
}

int find_char_class(const std::string& text, int mask) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (char_class(static_cast<unsigned char>(text[i])) & mask) return static_cast<int>(i) + 1;
    return 0;
}

std::int16_t fahrenheit_to_celsius(std::int16_t fahrenheit) {
    int scaled = (fahrenheit - 32) * 5;
    int degrees = scaled / 9;
    int remainder = scaled % 9;
    // A remainder of 5 or more ninths rounds one more degree away from zero.
    if (remainder >= 5) ++degrees;
    if (remainder <= -5) --degrees;
    return static_cast<std::int16_t>(degrees);
}

}  // namespace zephyx
