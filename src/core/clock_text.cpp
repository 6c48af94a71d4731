/*
 * Formats dates and times as fixed-width digit text and reads the node's clock for them. Each
 * field is zero-padded to its width and keeps only its last digits without a sign, so a text
 * always has the same length. date_text_is checks a text against a date digit by digit and builds
 * no string. The clock helpers read node.platform.clock once for each call.
 */
#include "core/clock_text.h"

#include <cmath>
#include <cstdlib>

#include "core/node.h"

namespace zephyx {

namespace {

// Appends the value's last `width` decimal digits, with leading zeros.
void append_digits(std::string& text, int value, int width) {
    // The sign is dropped, so -5 writes "05" and the field never gets longer.
    value = std::abs(value);
    const std::size_t end = text.size() + static_cast<std::size_t>(width);
    text.resize(end);
    // Fills from the right and drops higher digits: 7 at width 2 gives "07", and 2024 at width 2
    // gives "24".
    for (std::size_t i = end; i-- > end - static_cast<std::size_t>(width); value /= 10)
        text[i] = static_cast<char>('0' + value % 10);
}

// Writes the value's last two decimal digits at `at`.
void put_two_digits(std::string& text, std::size_t at, int value) {
    value = std::abs(value);
    text[at] = static_cast<char>('0' + value / 10 % 10);
    text[at + 1] = static_cast<char>('0' + value % 10);
}

}  // namespace

std::string date_text(const LocalTime& t) {
    std::string text;
    append_digits(text, t.month, 2);
    text += '-';
    append_digits(text, t.day, 2);
    text += '-';
    append_digits(text, t.year, 4);
    return text;
}

bool date_text_is(const std::string& text, const LocalTime& t) {
    // The length and both dashes are checked first, so the digit checks below never index past the
    // text.
    if (text.size() != 10 || text[2] != '-' || text[5] != '-') return false;
    // The fields' last digits, as date_text writes them.
    auto digits_are = [&text](std::size_t at, int width, int value) {
        value = std::abs(value);
        // Compares from the last digit leftward, in the same way append_digits writes them, so a
        // year 12345 matches "2345".
        for (std::size_t i = at + static_cast<std::size_t>(width); i-- > at; value /= 10)
            if (text[i] != static_cast<char>('0' + value % 10)) return false;
        return true;
    };
    return digits_are(0, 2, t.month) && digits_are(3, 2, t.day) && digits_are(6, 4, t.year);
}

std::string time_text(const LocalTime& t) {
    std::string text;
    append_digits(text, t.hour, 2);
    text += ':';
    append_digits(text, t.minute, 2);
    text += ':';
    append_digits(text, t.second, 2);
    return text;
}

std::string hours_minutes_text(const LocalTime& t) {
    // Every packet heard is stamped with it: written in place.
    std::string text = "00:00";
    put_two_digits(text, 0, t.hour);
    put_two_digits(text, 3, t.minute);
    return text;
}

float clock_seconds(Node& node) {
    return static_cast<float>(node.platform.clock.now().seconds_since_midnight());
}

std::int32_t clock_seconds_rounded(Node& node) {
    // std::nearbyint uses the current rounding mode, which rounds halves to even by default: 12.5
    // seconds gives 12 and 13.5 gives 14.
    return static_cast<std::int32_t>(std::nearbyint(clock_seconds(node)));
}

std::string today(Node& node) {
    return date_text(node.platform.clock.now());
}

std::string time_of_day(Node& node) {
    return time_text(node.platform.clock.now());
}

}  // namespace zephyx
