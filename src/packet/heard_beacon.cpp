#include "packet/heard_beacon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <span>

#include "beacon/weather_beacon.h"
#include "console/screen_utils.h"
#include "core/clock_text.h"
#include "core/formats.h"
#include "core/node.h"
#include "core/text_search.h"
#include "packet/aprs_weather.h"
#include "platform/fault.h"

namespace zephyx {

namespace {

constexpr std::size_t npos = std::string::npos;

// The lower area, where decoded readings scroll with the update lines.
constexpr int kLowerTop = 15;
constexpr int kLowerBottom = 22;
constexpr std::uint8_t kReadingColour = 0x17;  // white on blue
constexpr double kTooHot = 200;                // degrees F: such a reading is booked, not shown
constexpr float kMillibarTenthsPerInch = 338.639f;  // tenths of a millibar in an inch of mercury
constexpr std::size_t kLogLine = 80;                // a longer line goes to BEACON.LOG in two
constexpr std::size_t kLogFirstPart = 79;
constexpr std::size_t kLogSecondPart = 20;
const std::string kMissing = "...";  // a value APRS weather does not carry

// The 16 compass texts, clockwise from north.
constexpr std::array<const char*, 16> kCompass = {" N ", "NNE", " NE", "ENE", " E ", "ESE",
                                                  " SE", "SSE", " S ", "SSW", " SW", "WSW",
                                                  " W ", "WNW", " NW", "NNW"};
// The direction scale: the first text whose bound the value lies below; north again past 248.
constexpr std::array<int, 16> kCompassBounds = {9,   25,  41,  57,  73,  89,  105, 121,
                                                137, 153, 169, 185, 201, 217, 233, 248};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The compass text of a direction-scale value (see compass_text).
const char* compass_point(double scale_value) {
    for (std::size_t i = 0; i < kCompassBounds.size(); ++i)
        if (scale_value < kCompassBounds[i]) return kCompass[i];
    return kCompass[0];
}

// Characters `first`..`first + count - 1` of a text, counted from 1; fewer or none past its end.
std::string_view mid(std::string_view text, std::size_t first, std::size_t count = npos) {
    if (first < 1 || first > text.size()) return {};
    return text.substr(first - 1, count);
}

// Where the field letters first stand in a text, as small or capital letters.
struct LetterMarks {
    std::size_t gust = npos;         // "g" (small only)
    std::size_t temperature = npos;  // "T" or "t"
    std::size_t rain_hour = npos;    // "R" or "r"
    std::size_t rain = npos;         // "P" or "p"
    std::size_t pressure = npos;     // "B" or "b"
    std::size_t humidity = npos;     // "H" or "h"
    bool small_b = false;            // only a small "b" says there is a pressure
    bool small_h = false;            // and a small "h" a humidity
};

// The first `letter` before `end`; npos when there is none.
std::size_t first_letter(std::string_view text, char letter, std::size_t end = npos) {
    const void* at = std::memchr(text.data(), letter, std::min(end, text.size()));
    return at == nullptr ? npos
                         : static_cast<std::size_t>(static_cast<const char*>(at) - text.data());
}

// The first of a small and a capital letter, given where the first small one
// stands: the capital is sought only before it.
std::size_t first_in_either_case(std::string_view text, std::size_t small_at, char capital) {
    return std::min(small_at, first_letter(text, capital, small_at));
}

// Each letter is sought on its own: every position report heard is read this way.
LetterMarks letter_marks(std::string_view text) {
    LetterMarks m;
    m.gust = first_letter(text, 'g');
    m.temperature = first_in_either_case(text, first_letter(text, 't'), 'T');
    m.rain_hour = first_in_either_case(text, first_letter(text, 'r'), 'R');
    m.rain = first_in_either_case(text, first_letter(text, 'p'), 'P');
    const std::size_t small_b = first_letter(text, 'b');
    m.small_b = small_b != npos;
    m.pressure = first_in_either_case(text, small_b, 'B');
    const std::size_t small_h = first_letter(text, 'h');
    m.small_h = small_h != npos;
    m.humidity = first_in_either_case(text, small_h, 'H');
    return m;
}

// The three characters after position `at`; empty when there is no such position.
std::string_view three_after(std::string_view text, std::size_t at) {
    return at == npos ? std::string_view() : text.substr(at + 1, 3);
}

// A number as parse_number reads it from a text that starts with 1-15 digits
// followed by nothing that could continue a number: the whole number they
// write, and how many they are. None for any other text.
struct LeadingDigits {
    double value = 0;
    std::size_t count = 0;
};
std::optional<LeadingDigits> leading_digits(std::string_view text) {
    constexpr std::size_t kMostDigits = 15;
    std::uint64_t value = 0;
    std::size_t i = 0;
    for (; i < text.size() && is_digit(text[i]); ++i) {
        if (i == kMostDigits) return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    if (i == 0) return std::nullopt;
    if (i < text.size()) {
        const char next = text[i];  // a point or an exponent letter continues the number
        if (next == '.' || next == 'E' || next == 'e' || next == 'D' || next == 'd')
            return std::nullopt;
    }
    return LeadingDigits{static_cast<double>(value), i};
}

// Pressure from the text after its first "b"/"B" (see pressure_in_text).
std::optional<float> pressure_at(std::string_view text, const LetterMarks& marks) {
    if (!marks.small_b) return std::nullopt;
    const std::string_view after = text.substr(marks.pressure + 1);
    double tenths = 0;
    const std::string_view five = after.substr(0, 5);
    const std::string_view four = after.substr(0, 4);
    if (five.size() == 5 && std::all_of(five.begin(), five.end(), is_digit)) {
        tenths = received_number(five);
    } else if (const std::optional<LeadingDigits> digits = leading_digits(four)) {
        // A "0" first is written after the thousands digit "1".
        constexpr std::array<double, 5> kThousandsDigit = {0, 10, 100, 1000, 10000};
        tenths = four[0] == '0' ? kThousandsDigit[digits->count] + digits->value : digits->value;
    } else {
        std::string text_four(four);
        if (!text_four.empty() && text_four[0] == '0') text_four.insert(0, "1");
        tenths = received_number(text_four);
    }
    const float inches = static_cast<float>(tenths) / kMillibarTenthsPerInch;
    if (!std::isfinite(inches) || inches == 0) return std::nullopt;
    return inches;
}

// Humidity from the text after its first "h"/"H" (see humidity_in_text).
std::optional<float> humidity_at(std::string_view text, const LetterMarks& marks) {
    if (!marks.small_h) return std::nullopt;
    const std::string_view three = three_after(text, marks.humidity);
    // Two digits "00" stand for 100 percent.
    if (three.size() >= 2 && three.compare(0, 2, "00") == 0 &&
        (three.size() == 2 || !is_digit(three[2])))
        return 100.0f;
    return static_cast<float>(received_number(three));
}

std::string without_blanks(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

std::string last_characters(const std::string& text, std::size_t count) {
    return text.size() > count ? text.substr(text.size() - count) : text;
}

// DDHHMM of the time the reading was heard.
std::string stamp_of(const LocalTime& now) {
    // DDHHMM, each the last two digits as the date and time texts write them.
    std::string stamp(6, '0');
    std::size_t at = 0;
    for (int value : {now.day, now.hour, now.minute}) {
        value = std::abs(value);
        stamp[at++] = static_cast<char>('0' + value / 10 % 10);
        stamp[at++] = static_cast<char>('0' + value % 10);
    }
    return stamp;
}

// The value of a group of at most four hexadecimal digits, a 16-bit signed
// value; characters that are no digits end the group ("----" is 0).
double hex_group(std::string_view data, std::size_t first, std::size_t count) {
    std::uint16_t value = 0;
    for (const char c : mid(data, first, count)) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0) break;
        value = static_cast<std::uint16_t>(value * 16 + digit);
    }
    return static_cast<std::int16_t>(value);
}

// The data-logger form: ":!!" and 48 hexadecimal characters, fields at fixed places.
//   1-4 wind (short data)  7-8 direction (of 256)  9-12 temperature (tenths F)
//   13-16 rain (short data)  21-24 inside temperature (tenths F)  25-28 humidity (tenths %)
//   41-44 rain  45-48 wind (tenths of km/h)
void read_data_logger(std::string_view line, const LocalTime& now, HeardReading& r) {
    r.form = ReadingForm::data_logger;
    r.stamp = stamp_of(now);
    const std::string_view data = line.substr(line.find(":!!") + 3, 48);
    const bool short_data = data.size() < 45;

    r.direction = compass_text(hex_group(data, 7, 2));
    const double wind = short_data ? hex_group(data, 1, 4) : hex_group(data, 45, 4);
    const float tenths_mph = std::floor(static_cast<float>(wind) * 0.6214f);
    r.wind = "000" + without_blanks(format_plain(round_whole(tenths_mph / 10)));
    if (mid(data, 9, 4) == "----") {
        r.temperature = "000";
    } else {
        const float tenths_f = static_cast<float>(hex_group(data, 9, 4));
        r.temperature =
            last_characters("00" + without_blanks(format_plain(round_whole(tenths_f / 10))), 3);
    }
    r.rain = format_plain(
        static_cast<std::int16_t>(short_data ? hex_group(data, 13, 4) : hex_group(data, 41, 4)));
    r.inside = static_cast<float>(hex_group(data, 21, 4)) / 10;
    r.pressure = pressure_in_text(data);

    if (mid(data, 25, 4) == "----") return;  // no humidity at all, whatever the text holds
    const float humidity = static_cast<float>(hex_group(data, 25, 4)) / 10;
    r.humidity = humidity_in_text(data);
    if (!r.humidity && humidity > 1 && humidity < 101) r.humidity = humidity;
}

// The raw form: ":*" and 13 hexadecimal characters.
//   1 direction (of 16)  2-3 wind (mph)  4-5 temperature + 56 (F)  10-13 rain (tenths of an inch)
// Fills `reading` when the line holds the form.
void read_raw(std::string_view line, const LocalTime& now, std::optional<HeardReading>& reading) {
    const std::string_view data = line.substr(line.find(":*") + 2, 13);
    if (data.size() < 13 || data.find("**") != npos) return;
    HeardReading& r = reading.emplace();
    r.form = ReadingForm::raw;
    r.stamp = stamp_of(now);
    const std::size_t point = std::string_view("0123456789ABCDEF").find(data[0]);
    r.direction = point == npos ? kCompass[0] : kCompass[point];
    r.wind = "000" + without_blanks(format_plain(static_cast<std::int16_t>(hex_group(data, 2, 2))));
    r.temperature = format_plain(static_cast<std::int16_t>(hex_group(data, 4, 2) - 56));
    r.rain_hour = "000";
    const auto rain = static_cast<std::int32_t>(hex_group(data, 10, 4) * 10);
    r.rain = without_blanks(format_plain(rain));
    if (r.rain.size() > 3) r.rain = "000";
    r.rain.insert(0, 3 - r.rain.size(), '0');
    // Pressure and humidity are not in this form.
}

// What follows and precedes the colons of a line, found in one pass over them.
struct ColonMarks {
    std::size_t first = npos;  // the first ":"
    bool cmd = false;          // a "cmd:" anywhere
    bool logger = false;       // a ":!!" anywhere
    bool raw = false;          // a ":*" anywhere
};

ColonMarks colon_marks(std::string_view line) {
    ColonMarks m;
    m.first = first_letter(line, ':');
    for (std::size_t at = m.first; at != npos; at = line.find(':', at + 1)) {
        const std::size_t after = line.size() - at - 1;
        m.cmd =
            m.cmd || (at >= 3 && line[at - 3] == 'c' && line[at - 2] == 'm' && line[at - 1] == 'd');
        m.logger = m.logger || (after >= 2 && line[at + 1] == '!' && line[at + 2] == '!');
        m.raw = m.raw || (after >= 1 && line[at + 1] == '*');
    }
    return m;
}

// The position form: body is the line from its first ":" without its last character.
//   ":@DDHHMMzDDMM.mmN/DDDMM.mmW_DDD/SSSgGGGtTTTrRRRpPPPPPPPhHHbBBBBB..."
//    1 2     8        17       27 28 29
// Fills `reading` when the line, whose first ":" stands at `colon`, holds the
// form; each text is written in place.
void read_position(std::string_view line, std::size_t colon, std::optional<HeardReading>& reading) {
    const std::string_view body = line.substr(colon, line.size() - 1 - colon);
    constexpr std::size_t kLatitudeEnd = 16, kLongitudeEnd = 26, kSymbol = 27, kDegrees = 28;
    const bool fits =
        body.size() >= kDegrees + 3 && (body[kLatitudeEnd] == 'N' || body[kLatitudeEnd] == 'S') &&
        (body[kLongitudeEnd] == 'W' || body[kLongitudeEnd] == 'E') && body[kSymbol] == '_' &&
        is_digit(body[kDegrees]) && is_digit(body[kDegrees + 1]) && is_digit(body[kDegrees + 2]);
    if (!fits) return;

    HeardReading& r = reading.emplace();
    r.form = ReadingForm::position;
    r.stamp = mid(body, 3, 6);
    const std::size_t symbol = body.find('_');
    r.direction = compass_point(round_whole(received_number(body.substr(symbol + 1, 3)) / 1.4));
    const LetterMarks marks = letter_marks(body);
    // The gust, where there is one, is shown as the wind after "_DDD/".
    r.wind = marks.gust != npos ? three_after(body, marks.gust) : mid(body, symbol + 6, 3);
    r.temperature = three_after(body, marks.temperature);
    r.rain_hour = three_after(body, marks.rain_hour);
    r.rain = three_after(body, marks.rain);
    r.pressure = pressure_at(body, marks);
    r.humidity = humidity_at(body, marks);
}

// Callsigns compared in every table a reading is booked in: lengths and first
// characters sort out most entries before their texts are compared.
bool same_callsign(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || a[0] == b[0]) && a == b;
}

bool has_digit(const std::string& text) {
    return std::any_of(text.begin(), text.end(), is_digit);
}

// A whole number that fits a 16-bit table field; none otherwise.
std::optional<std::int16_t> table_value(double value) {
    const double whole = round_whole(value);
    if (!(whole >= std::numeric_limits<std::int16_t>::min() &&
          whole <= std::numeric_limits<std::int16_t>::max()))
        return std::nullopt;
    return static_cast<std::int16_t>(whole);
}

// The day's low, high and wind of the station; a new station takes the last
// place when the table is full. Readings whose values do not fit the table's
// fields are left out, and so are those whose temperature holds no digit,
// except APRS weather: it books what it carries and leaves what it lacks
// alone. A value of a station not yet known has no stamp, and the next such
// value heard takes its place whatever it is.
void book_weather_station(Node& node, const HeardReading& r, double temperature, double wind) {
    const std::optional<std::int16_t> t = table_value(temperature);
    const std::optional<std::int16_t> w = table_value(wind);
    if (!t || !w) return;
    const bool aprs = r.form == ReadingForm::aprs;
    const bool temperature_known = has_digit(r.temperature);
    const bool wind_known = !aprs || has_digit(r.wind);
    if (!temperature_known && (!aprs || !wind_known)) return;

    WeatherStationTable& table = node.state.weather_stations;
    const auto used = table.entries.begin() + table.count;
    auto found = std::find_if(table.entries.begin(), used, [&r](const WeatherStation& e) {
        return same_callsign(e.callsign, r.callsign);
    });
    if (found == used) {
        if (table.count < WeatherStationTable::size) ++table.count;
        found = table.entries.begin() + (table.count - 1);
        *found = WeatherStation{r.callsign, 0, {}, 0, {}, 0, {}, {}};
        for (const Location& known : node.state.locations.entries)
            if (same_callsign(known.callsign, r.callsign)) found->location = known.location;
    }
    if (temperature_known && (*t < found->low_temperature || found->low_stamp.empty())) {
        found->low_temperature = *t;
        found->low_stamp = r.stamp;
    }
    if (temperature_known && (*t > found->high_temperature || found->high_stamp.empty())) {
        found->high_temperature = *t;
        found->high_stamp = r.stamp;
    }
    if (wind_known && (*w > found->high_wind || found->high_wind_stamp.empty())) {
        found->high_wind = *w;
        found->high_wind_stamp = r.stamp;
    }
}

// The number pictures of the reading's line.
constexpr NumberPicture kSpeedPicture("###.#");
constexpr NumberPicture kPressurePicture("##.## ");
constexpr NumberPicture kTenthsHumidityPicture("###.#%");
constexpr NumberPicture kHumidityPicture("###%");
constexpr NumberPicture kRainHourPicture("###.##/");
constexpr NumberPicture kRainPicture("##.##");
constexpr NumberPicture kInsidePicture("Inside: ###");

// A line printed from column 1, each item at its column (or at that column of
// the next row when the row is already past it) or right after the last one;
// rows longer than 80 wrap as printing wraps them. Items are written straight
// into the text, and the rows go to the screen together.
class ColumnPrinter {
  public:
    ColumnPrinter() { text_.reserve(2 * Screen::columns); }
    bool at(int column, std::string_view text) {
        reach(column);
        return then(text);
    }
    bool at(int column, const NumberPicture& picture, double value) {
        reach(column);
        return then(picture, value);
    }
    bool then(std::string_view text) {
        text_ += text;
        return true;
    }
    bool then(const NumberPicture& picture, double value) {
        append_picture(text_, picture, value);
        return true;
    }
    // Ends the last row and prints the rows from column 1 of `row` inside the area.
    int print(Screen& screen, int top, int bottom, int row, std::uint8_t attribute) {
        end_row();
        std::array<std::string_view, kMostRows> rows;
        std::size_t begin = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            rows[i] = std::string_view(text_).substr(begin, ends_[i] - begin);
            begin = ends_[i];
        }
        return screen.print_rows(top, bottom, row, attribute, std::span(rows.data(), count_));
    }

  private:
    // Each item ends a row at most once: a reading's line has fewer than this.
    static constexpr std::size_t kMostRows = 16;
    // The row, continued with blanks up to `column`.
    void reach(int column) {
        if (next_column() > column) end_row();
        text_.append(static_cast<std::size_t>(column - next_column()), ' ');
    }
    void end_row() {
        ends_[count_++] = text_.size();
        row_start_ = text_.size();
    }
    int next_column() const {
        const std::size_t size = text_.size() - row_start_;
        return size == 0 ? 1 : static_cast<int>((size - 1) % Screen::columns) + 2;
    }
    std::string text_;
    std::size_t row_start_ = 0;
    std::array<std::size_t, kMostRows> ends_{};
    std::size_t count_ = 0;
};

// The usual line, written into one row of at most 80 characters: each item
// false when the row already reaches its column, when it would pass the row's
// end, or when its number does not fit its picture.
class QuickRow {
  public:
    bool at(int column, std::string_view text) { return reach(column) && then(text); }
    bool at(int column, const NumberPicture& picture, double value) {
        return reach(column) && then(picture, value);
    }
    bool then(std::string_view text) {
        if (size_ + text.size() > Screen::columns) return false;
        size_ =
            static_cast<std::size_t>(std::copy(text.begin(), text.end(), text_ + size_) - text_);
        return true;
    }
    bool then(const NumberPicture& picture, double value) {
        if (size_ + picture.text.size() > Screen::columns) return false;
        // write_picture takes the room of a whole quick picture.
        const char* end = write_picture(text_ + size_, picture, value);
        if (end == nullptr) return false;
        size_ = static_cast<std::size_t>(end - text_);
        return true;
    }
    std::string_view text() const { return {text_, size_}; }

  private:
    bool reach(int column) {
        const auto first = static_cast<std::size_t>(column - 1);
        if (size_ > first) return false;
        std::fill(text_ + size_, text_ + first, ' ');
        size_ = first;
        return true;
    }
    char text_[Screen::columns + NumberPicture::quick_size];
    std::size_t size_ = 0;
};

// The reading's line laid out in a ColumnPrinter or a QuickRow; false when
// the QuickRow refused an item.
template <typename Row>
bool lay_out_reading(Node& node, const HeardReading& r, double temperature, double wind, Row& row) {
    // APRS weather shows what it lacks as dots, right-aligned in the number's place.
    auto known = [&r](const std::string& text) {
        return r.form != ReadingForm::aprs || has_digit(text);
    };
    bool ok = row.at(1, r.callsign) && row.at(11, r.direction);
    ok = ok && (known(r.wind) ? row.at(16, kSpeedPicture, wind) : row.at(16, " ...."));
    ok =
        ok && (known(r.temperature) ? row.at(24, kSpeedPicture, temperature) : row.at(24, " ...."));
    ok = ok && (r.pressure ? row.at(37, kPressurePicture, *r.pressure) : row.at(37, "....  "));
    ok = ok && (!r.humidity         ? row.at(46, "....")
                : *r.humidity > 100 ? row.at(45, kTenthsHumidityPicture, *r.humidity / 10)
                                    : row.at(45, kHumidityPicture, *r.humidity));
    // The rain since midnight follows the last hour's whatever its length.
    ok =
        ok && (known(r.rain_hour) ? row.at(52, kRainHourPicture, received_number(r.rain_hour) / 100)
                                  : row.at(52, "  ..../"));
    ok = ok && (known(r.rain) ? row.then(kRainPicture, received_number(r.rain) / 100)
                              : row.then(" ...."));
    if (!ok) return false;
    if (r.inside) return row.at(68, kInsidePicture, *r.inside);
    if (node.state.monitor_mode) return row.at(71, time_of_day(node));
    return row.at(71, " ");
}

// The reading's line in the lower area, continuing where the last one ended.
void show_reading(Node& node, const HeardReading& r, double temperature, double wind) {
    Screen& screen = node.screen;
    const int row = std::max<int>(node.state.lower_row, kLowerTop);
    int next = 0;
    if (QuickRow quick; lay_out_reading(node, r, temperature, wind, quick)) {
        const std::string_view text = quick.text();
        next = screen.print_rows(kLowerTop, kLowerBottom, row, kReadingColour, {&text, 1});
    } else {
        ColumnPrinter line;
        lay_out_reading(node, r, temperature, wind, line);
        next = line.print(screen, kLowerTop, kLowerBottom, row, kReadingColour);
    }
    node.state.lower_row = static_cast<std::int16_t>(std::min(next, kLowerBottom));
}

// Appends the text, then blanks up to `width` characters when it is shorter.
void append_padded(std::string& line, std::string_view text, std::size_t width) {
    line += text;
    if (text.size() < width) line.append(width - text.size(), ' ');
}

// The reading's line for the beacon-line list, under
// "DT/TIME  CALL      WIND      TEMP    BAROM   RAIN    HUMIDITY",
// written over `line`, whose room is kept.
void write_list_line(const BeaconLine& entry, std::string& line) {
    const HeardReading& r = entry.reading;
    line.clear();
    line += r.stamp;
    line += "   ";
    append_padded(line, r.callsign, 10);
    line += r.direction;
    line += ' ';
    const std::string_view wind = r.wind;
    line += wind.substr(wind.size() - std::min<std::size_t>(3, wind.size()));
    line += "   ";
    line += r.temperature;
    line += "     ";
    if (r.pressure)
        line += std::string_view(format_plain(*r.pressure)).substr(0, 6);
    else
        line += " .... ";
    line += "    ";
    append_padded(line, r.rain, 3);
    line += "     ";
    if (r.humidity) {
        const std::size_t start = line.size();
        append_padded(line, format_plain(*r.humidity), 3);
        if (line.size() > start + 6) line.resize(start + 6);
    } else {
        line += "   ";
    }
    line += entry.locations;
}

// The reading becomes the newest line of the list, in the oldest line's place;
// its text is made only when the line is read, as most lines are pushed out
// unread on a busy channel. The locations are taken now, as they stand.
void add_list_line(Node& node, const HeardReading& r) {
    BeaconLineList& list = node.state.beacon_lines;
    list.newest = (list.newest + BeaconLineList::size - 1) % BeaconLineList::size;
    BeaconLine& entry = list.entries[list.newest];
    entry.reading = r;
    entry.locations.clear();
    for (const Location& known : node.state.locations.entries) {
        if (!same_callsign(known.callsign, r.callsign)) continue;
        entry.locations += "    ";
        entry.locations += std::string_view(known.location).substr(0, 15);
    }
    entry.made = false;
}

void count_weather_beacon(Node& node, const std::string& callsign) {
    HeardStationTable& table = node.state.heard;
    const auto used = table.entries.begin() + table.count;
    const auto found = std::find_if(
        table.entries.begin(), used,
        [&callsign](const HeardStation& e) { return same_callsign(e.callsign, callsign); });
    if (found != used) count_up(found->weather_beacons);
}

// BEACON.LOG takes a line without carriage returns: in one file line of at most
// 80 characters, or its first 79 and then characters 80-99.
void log_reading(Node& node, const std::string& line) {
    std::string entry;
    if (line.size() <= kLogLine) {
        entry = line + "\r\n";
    } else {
        entry = line.substr(0, kLogFirstPart) + "\r\n" +
                std::string(mid(line, kLogFirstPart + 1, kLogSecondPart)) + "\r\n";
    }
    node.platform.files.append("BEACON.LOG", entry);
}

void remember_reading(StationState& s, const HeardReading& r) {
    s.beacon_key = last_characters(r.callsign, 4);
    s.beacon_stamp = r.stamp;
}

// The common part of every form: unless the reading repeats the last one, the
// table, then (up to 200 degrees) the screen, the list, the count and the log.
// The three forms log the TNC's line, losing its carriage returns in place;
// APRS weather logs the line as it was received.
void book_reading(Node& node, const HeardReading& r, std::string_view received) {
    StationState& s = node.state;
    // Only the last reading is remembered: a station repeats only with none between.
    const std::string_view callsign = r.callsign;
    const std::string_view key =
        callsign.substr(callsign.size() - std::min<std::size_t>(4, callsign.size()));
    if (key == s.beacon_key && r.stamp == s.beacon_stamp) return;
    if (r.form == ReadingForm::data_logger) remember_reading(s, r);

    const double temperature = received_number(r.temperature);
    const double wind = received_number(r.wind);
    book_weather_station(node, r, temperature, wind);
    if (temperature > kTooHot) return;
    show_reading(node, r, temperature, wind);
    add_list_line(node, r);
    count_weather_beacon(node, r.callsign);
    if (s.beacon_log_on) {
        if (r.form == ReadingForm::aprs) {
            log_reading(node, remove_char(std::string(received), "\r"));
        } else {
            std::string& line = s.tnc.current_line;
            line = remove_char(line, "\r");
            log_reading(node, line);
        }
    }
    remember_reading(s, r);
}

}  // namespace

std::string compass_text(double scale_value) {
    return compass_point(scale_value);
}

double received_number(std::string_view text) {
    // Most fields are a few digits, perhaps after a minus: read here without more ado.
    const bool negative = !text.empty() && text[0] == '-';
    if (const std::optional<LeadingDigits> digits = leading_digits(text.substr(negative ? 1 : 0)))
        return (negative ? -digits->value : digits->value) + 0.0;  // never a negative zero
    try {
        return parse_number(text);
    } catch (const Fault&) {
        const std::size_t first = text.find_first_not_of(" \t");
        const bool negative = first != npos && text[first] == '-';
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
}

std::optional<float> pressure_in_text(std::string_view text) {
    return pressure_at(text, letter_marks(text));
}

std::optional<float> humidity_in_text(std::string_view text) {
    return humidity_at(text, letter_marks(text));
}

std::optional<HeardReading> read_heard_reading(std::string& line, const LocalTime& now) {
    std::optional<HeardReading> reading;  // filled in place, and returned without a copy
    // A source of one character, or none at all, is no station.
    std::size_t gt = find_early(line, '>');
    if (gt == npos || gt < 2) return reading;
    const std::size_t blank = line.find(' ');
    if (blank != npos && blank + 1 > 20) {
        line.resize(blank + 1);
        if (gt > blank) gt = npos;  // cut: its ">" stood past the blank
    }
    ColonMarks colons = colon_marks(line);
    if (colons.cmd) {
        while (line.find("cmd:") != npos) {
            line.erase(0, 4);
            if (line.size() < 4) return reading;
        }
        gt = find_early(line, '>');  // cut: sought again
        colons = colon_marks(line);
    }
    const std::size_t colon = colons.first;
    if (gt == npos || gt < 2 || colon == npos) return reading;

    // The forms by the first mark the line holds anywhere: ":!!", else ":*".
    if (colons.logger)
        read_data_logger(line, now, reading.emplace());
    else if (colons.raw)
        read_raw(line, now, reading);
    else
        read_position(line, colon, reading);
    if (reading) reading->callsign.assign(line, 0, gt);
    return reading;
}

HeardReading heard_reading_of(const AprsWeather& w, const LocalTime& now) {
    HeardReading r;
    r.form = ReadingForm::aprs;
    r.callsign = w.callsign;
    if (w.stamp.size() == 6) {
        r.stamp = w.stamp;
    } else {
        r.stamp = stamp_of(now);
        if (w.stamp.size() == 4) r.stamp.replace(2, 4, w.stamp);  // the day it was heard
    }
    // Whole numbers make the same texts as the beacon makes of them.
    r.direction = w.direction_degrees ? compass_point(round_whole(*w.direction_degrees / 1.4))
                                      : kMissing.c_str();
    if (w.gust_mph)
        r.wind = three_digit_text(*w.gust_mph);
    else if (w.wind_mph)
        r.wind = beacon_speed_text(*w.wind_mph);
    else
        r.wind = kMissing;
    r.temperature = w.temperature_f ? whole_temperature_text(*w.temperature_f) : kMissing;
    r.rain_hour = w.rain_hour ? three_digit_text(*w.rain_hour) : kMissing;
    r.rain = w.rain_midnight ? three_digit_text(*w.rain_midnight)
             : w.rain_day    ? three_digit_text(*w.rain_day)
                             : kMissing;
    if (w.pressure_mb) r.pressure = *w.pressure_mb * 10 / kMillibarTenthsPerInch;
    if (w.humidity_percent) r.humidity = static_cast<float>(*w.humidity_percent);
    r.inside = w.inside_f;
    return r;
}

bool decode_heard_beacon(Node& node) {
    const std::optional<HeardReading> reading =
        read_heard_reading(node.state.tnc.current_line, node.platform.clock.now());
    if (!reading) return false;
    book_reading(node, *reading, {});
    return true;
}

void decode_aprs_weather(Node& node, const AprsWeather& weather, std::string_view line) {
    book_reading(node, heard_reading_of(weather, node.platform.clock.now()), line);
}

const std::string& beacon_line(BeaconLineList& list, std::size_t i) {
    BeaconLine& entry = list.entries[(list.newest + i) % BeaconLineList::size];
    if (!entry.made) {
        write_list_line(entry, entry.text);
        entry.made = true;
    }
    return entry.text;
}

void set_beacon_line(BeaconLineList& list, std::size_t i, std::string text) {
    BeaconLine& entry = list.entries[(list.newest + i) % BeaconLineList::size];
    entry.text = std::move(text);
    entry.made = true;
}

}  // namespace zephyx
