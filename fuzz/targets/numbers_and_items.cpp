// Numbers and items as the node reads them from its files and from the air:
// parse_number on every suffix of the input, and the input read as a text
// file item by item (each kind of item in turn) and line by line. Reading must
// move on at every step and stop at the end, values must fit their fields, and
// nothing but a Fault may escape.
#include <cmath>
#include <cstdint>
#include <string>

#include "core/formats.h"
#include "fuzz_target.h"
#include "platform/fault.h"

namespace zephyx {

namespace {

std::string number_problem(std::string_view text) {
    double value = 0;
    try {
        value = parse_number(text);
    } catch (const Fault&) {
        return "";
    }
    if (std::isnan(value)) return "parse_number gave NaN";
    // "&H" with 1-4 digits is a 16-bit value.
    const std::size_t start = text.find_first_not_of(' ');
    if (start != std::string_view::npos && text.substr(start, 2) == "&H") {
        std::size_t digits = 0;
        while (start + 2 + digits < text.size() &&
               std::isxdigit(static_cast<unsigned char>(text[start + 2 + digits])))
            ++digits;
        if (digits >= 1 && digits <= 4 && !(value >= -32768 && value <= 32767))
            return "&H value beyond 16 bits";
    }
    // What is printed must not throw either, whatever was read.
    const auto single = static_cast<float>(value);
    if (std::isfinite(single)) {
        format_plain(single);
        format_picture("####.##", single);
    }
    return "";
}

// Reads the whole input with one kind of read; `kind` picks which.
std::string read_problem(std::string_view input, int kind) {
    TextReader reader{std::string(input)};
    for (std::size_t steps = 0; !at_end_of_file(reader); ++steps) {
        if (steps > input.size()) return "reading does not move on";
        const std::size_t before = reader.pos;
        try {
            switch (kind) {
                case 0: {
                    const std::string item = read_item(reader);
                    if (item.size() > input.size()) return "an item longer than the file";
                    break;
                }
                case 1: {
                    double number = 0;
                    read_item(reader, number);
                    if (std::isnan(number)) return "a NaN item";
                    break;
                }
                case 2: {
                    std::int16_t number = 0;
                    read_item(reader, number);
                    break;
                }
                case 3: {
                    std::int32_t number = 0;
                    read_item(reader, number);
                    break;
                }
                default: {
                    const std::string line = read_line(reader);
                    if (line.find('\r') != std::string::npos) return "a line holding its CR";
                    break;
                }
            }
        } catch (const Fault&) {
            // A value too large for its field: the reading ends as the file's would.
            return "";
        }
        if (reader.pos <= before || reader.pos > input.size() + 1)
            return "read position " + std::to_string(reader.pos) + " after " +
                   std::to_string(before);
    }
    return "";
}

}  // namespace

std::string fuzz_one_input(std::string_view input) {
    // Every suffix, up to a bound that keeps long inputs fast: the whole input
    // once, then the first 400 characters of each, past the digits any double holds.
    for (std::size_t from = 0; from < input.size() && from < 64; ++from) {
        std::string problem = number_problem(from == 0 ? input : input.substr(from, 400));
        if (!problem.empty()) return problem;
    }
    for (int kind = 0; kind < 5; ++kind) {
        std::string problem = read_problem(input, kind);
        if (!problem.empty()) return problem;
    }
    return "";
}

}  // namespace zephyx
