/*
 * Turns the node's data log bytes and its daily history text WX.HST into CSV rows, collecting a
 * warning for each stretch that cannot be read instead of stopping. data_log_csv hands the bytes
 * to read_data_log and formats each decoded row with data_log_row. history_csv splits the text
 * into lines, and history_row checks each line's nine fields with iso_date and written_number
 * before joining them with csv_field. Each warning carries the byte offset where its line or
 * stretch began.
 */
#include "logs/log_export.h"

#include <cstdio>
#include <string>

#include "core/calendar.h"
#include "core/formats.h"
#include "logs/data_log_format.h"

namespace zephyx {

const char* const kDataLogColumns =
    "date,time,direction_deg,wind_mph,temperature_f,rain_counter,field_8_11\n";
const char* const kHistoryColumns =
    "date,peak_wind_mph,peak_wind_time,peak_wind_direction,high_f,high_time,low_f,low_time,"
    "rain_in\n";

namespace {

// Nine fields per WX.HST line; history_row reads up to one more, so a longer line is told apart
// from a full one.
constexpr int kHistoryFields = 9;

std::string warning(std::size_t offset, const std::string& text) {
    return "offset " + std::to_string(offset) + ": " + text;
}

// A CSV field: quoted when it holds a comma, a double quote or a line end.
std::string csv_field(const std::string& text) {
    // Most fields go out unchanged; otherwise each double quote inside is doubled, so a"b becomes
    // "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string data_log_row(const DataLogRow& row) {
    const std::int64_t days = log_day_of(row.seconds);
    // Seconds into the day, split below into hours, minutes and seconds.
    const auto of_day = static_cast<int>(row.seconds - days * kLogDaySeconds);
    int year = 0, month = 0, day = 0;
    civil_from_days(days, year, month, day);
    // Sixteen points of 22.5 degrees, halves up as the node shows them; N is 360.
    const int degrees = row.direction == 0 ? 360 : (row.direction * 45 + 1) / 2;
    char text[96];
    // For example, direction 3 shows as 68 (67.5 halved up) and speed 31 as 20.0 mph. The rain
    // counter is printed as a signed 16-bit value, so a raw 65535 shows as -1.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d,%02d:%02d:%02d,%d,%.1f,%d,%d,%04X\n", year,
                  month, day, of_day / 3600, of_day / 60 % 60, of_day % 60, degrees,
                  static_cast<double>(static_cast<float>(row.speed) / 1.55f), row.temperature - 56,
                  static_cast<std::int16_t>(row.rain), row.extra);
    return text;
}

bool is_digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A number as the node writes them ("12", "-3.5", ".18"), else nothing.
bool written_number(const std::string& text, std::string& shown) {
    std::string_view rest = text;
    const bool negative = !rest.empty() && rest[0] == '-';
    if (negative) rest.remove_prefix(1);
    const std::size_t point = rest.find('.');
    const std::string_view whole = rest.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : rest.substr(point + 1);
    // This rejects an empty text, a lone "-", a trailing point such as "5." and any other
    // character. A missing whole part gets a 0, so ".18" becomes "0.18" and "-.5" becomes "-0.5".
    if (!(whole.empty() || is_digits(whole)) || !(fraction.empty() || is_digits(fraction)) ||
        (whole.empty() && fraction.empty()) ||
        (point != std::string_view::npos && fraction.empty()))
        return false;
    shown = (negative ? "-" : "") + (whole.empty() ? std::string("0") : std::string(whole)) +
            (fraction.empty() ? "" : "." + std::string(fraction));
    return true;
}

// MM-DD-YYYY as YYYY-MM-DD, or nothing when it is no date.
bool iso_date(const std::string& text, std::string& shown) {
    // The shape is checked first, so the stoi calls below only ever see digits.
    if (text.size() != 10 || text[2] != '-' || text[5] != '-' || !is_digits(text.substr(0, 2)) ||
        !is_digits(text.substr(3, 2)) || !is_digits(text.substr(6, 4)))
        return false;
    const int month = std::stoi(text.substr(0, 2));
    const int day = std::stoi(text.substr(3, 2));
    const int year = std::stoi(text.substr(6, 4));
    if (!calendar_date(year, month, day)) return false;
    // For example, 07-04-1996 becomes 1996-07-04.
    shown = text.substr(6, 4) + "-" + text.substr(0, 2) + "-" + text.substr(3, 2);
    return true;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    // Only spaces are trimmed; a field of spaces alone becomes empty.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The CSV row of one WX.HST line, or the reason there is none.
bool history_row(const std::string& line, std::string& row, std::string& why) {
    TextReader reader{line};
    std::vector<std::string> items;
    // Reading stops at ten items, so a warning of "10 fields" means ten or more.
    while (!at_end_of_file(reader) && items.size() <= kHistoryFields)
        items.push_back(read_item(reader));
    if (items.size() != kHistoryFields) {
        why = std::to_string(items.size()) + " fields, not 9";
        return false;
    }
    std::string date;
    if (!iso_date(items[0], date)) {
        why = "no date MM-DD-YYYY in '" + items[0] + "'";
        return false;
    }
    std::string fields[kHistoryFields];
    fields[0] = date;
    // Wind, high, low and rain must be numbers. The times and the direction are copied unchecked,
    // the direction with its spaces trimmed.
    for (int i : {1, 4, 6, 8}) {
        if (!written_number(items[static_cast<std::size_t>(i)], fields[i])) {
            why = "field " + std::to_string(i + 1) + " '" + items[static_cast<std::size_t>(i)] +
                  "' is not a number";
            return false;
        }
    }
    fields[2] = items[2];
    fields[3] = trimmed(items[3]);
    fields[5] = items[5];
    fields[7] = items[7];
    row.clear();
    for (int i = 0; i < kHistoryFields; ++i) row += (i ? "," : "") + csv_field(fields[i]);
    row += "\n";
    return true;
}

}  // namespace

LogExport data_log_csv(std::string_view bytes) {
    LogExport result;
    const DataLogReading reading = read_data_log(bytes);
    for (const DataLogRow& row : reading.rows) result.rows += data_log_row(row);
    for (const DataLogWarning& w : reading.warnings)
        result.warnings.push_back(warning(w.offset, w.text));
    return result;
}

LogExport history_csv(std::string_view text) {
    LogExport result;
    // A byte 26 ends a DOS text file.
    text = text.substr(0, text.find('\x1a'));
    std::size_t start = 0;
    while (start < text.size()) {
        // A last line without a line feed gets a warning, gives no row and ends the loop.
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            result.warnings.push_back(warning(start, "line cut short"));
            break;
        }
        std::string line(text.substr(start, end - start));
        // A carriage return is removed, so CRLF and LF lines read the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string row, why;
        if (line.empty()) {
            // Blank lines hold nothing.
        } else if (history_row(line, row, why)) {
            result.rows += row;
        } else {
            result.warnings.push_back(warning(start, why));
        }
        // The next line starts after this line feed.
        start = end + 1;
    }
    return result;
}

}  // namespace zephyx
