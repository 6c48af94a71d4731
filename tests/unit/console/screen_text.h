#pragma once
// Reading the screen back as text for tests: rows as UTF-8 glyphs (so that
// golden files can show the bar character and the degree sign) and colours
// as one letter per cell.
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/screen.h"
#include "platform/linux/cp437.h"

namespace zephyx::testing {

// A row's characters as UTF-8 glyphs.
inline std::string row_glyphs(const Screen& screen, int row) {
    return cp437_to_utf8(screen.row_text(row));
}

// A row's colours: "." for 7 on 1 (the normal colours), "#" for 0 on 7 (bars
// and dialogs), "?" for any other attribute.
inline std::string row_colours(const Screen& screen, int row) {
    std::string colours;
    for (int column = 1; column <= Screen::columns; ++column) {
        std::uint8_t a = screen.attribute_at(row, column);
        colours += a == 0x17 ? '.' : a == 0x70 ? '#' : '?';
    }
    return colours;
}

// One row of a golden file: its glyphs and its colours.
struct GoldenRow {
    std::string glyphs;
    std::string colours;
};

// Reads a golden file: blocks of "row N", the row's 80 glyphs between "|"
// bars, and its 80 colour letters between "|" bars. Lines starting with "#"
// are comments.
inline std::map<int, GoldenRow> read_golden(const std::string& path) {
    std::ifstream in(path);
    std::map<int, GoldenRow> rows;
    std::string line;
    int row = 0;
    int part = 0;
    auto between_bars = [](const std::string& text) {
        std::size_t first = text.find('|');
        std::size_t last = text.rfind('|');
        return first == std::string::npos || last <= first
                   ? std::string()
                   : text.substr(first + 1, last - first - 1);
    };
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("row ", 0) == 0) {
            row = std::stoi(line.substr(4));
            part = 0;
        } else if (part == 0) {
            rows[row].glyphs = between_bars(line);
            part = 1;
        } else {
            rows[row].colours = between_bars(line);
        }
    }
    return rows;
}

}  // namespace zephyx::testing
