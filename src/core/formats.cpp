#include "core/formats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/fault.h"

namespace zephyx {

namespace {

constexpr char kEndOfFileByte = 26;
constexpr int kSignificantDigits = 7;

// A decimal number: value = 0.d1d2d3... x 10^point, without leading or
// trailing zero digits; zero has no digits.
struct Decimal {
    bool negative = false;
    std::string digits;
    int point = 0;
};

void trim_zeros(Decimal& d) {
    const std::size_t lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        d.digits.clear();
        d.point = 0;
        return;
    }
    d.digits.erase(0, lead);
    d.point -= static_cast<int>(lead);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
}

// How many fraction digits the exact decimal value of a float has: one for each
// binary place below the point down to its lowest set bit (m / 2^k has k).
int fraction_digits(float value) {
    if (value == 0 || !std::isfinite(value)) return 0;
    int exponent = 0;
    const float fraction = std::frexp(value, &exponent);  // value = fraction x 2^exponent
    auto mantissa = static_cast<std::uint32_t>(std::fabs(std::ldexp(fraction, 24)));
    int places = 24 - exponent;  // value = mantissa / 2^places
    while (places > 0 && (mantissa & 1u) == 0) {
        mantissa >>= 1;
        --places;
    }
    return std::max(places, 0);
}

// The exact decimal value of the stored single-precision number, so that
// rounding decisions are made on what is stored, not on a printed approximation.
Decimal exact_decimal(float value) {
    // 39 integer digits at most, 149 fraction digits for the smallest subnormal.
    char buffer[256];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, fraction_digits(value));
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    Decimal d;
    if (!text.empty() && text.front() == '-') {
        d.negative = true;
        text.remove_prefix(1);
    }
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    d.digits = std::string(whole);
    if (dot != std::string_view::npos) d.digits += text.substr(dot + 1);
    d.point = static_cast<int>(whole.size());
    trim_zeros(d);
    return d;
}

// Keeps the first `keep` significant digits, rounding halves away from zero.
void round_to_digits(Decimal& d, int keep) {
    if (keep >= static_cast<int>(d.digits.size())) return;
    if (keep < 0) {
        d.digits.clear();
        d.point = 0;
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(0, "1");
            d.point += 1;
        } else {
            ++d.digits[static_cast<std::size_t>(i)];
        }
    }
    trim_zeros(d);
}

// Powers of ten up to 10^8, as whole numbers.
constexpr std::uint64_t kWholePowers[] = {1,      10,      100,      1000,     10000,
                                          100000, 1000000, 10000000, 100000000};

// The value's magnitude rounded to `decimals` places, halves away from zero, as
// a whole number of those places; false when that cannot be done exactly here.
// A float (24 significant bits) times 10^8 or less (5^8 < 2^19) is exact in
// double precision, and so is adding the half below 2^51.
bool scaled_places(float value, int decimals, std::uint64_t& scaled) {
    if (decimals < 0 || decimals > 8) return false;
    const double exact =
        std::fabs(static_cast<double>(value)) * static_cast<double>(kWholePowers[decimals]);
    if (exact >= 1e15) return false;
    scaled = static_cast<std::uint64_t>(std::floor(exact + 0.5));
    return true;
}

// The digit at a position counted from the decimal point (0 = first integer
// digit when point is 1); '0' outside the stored digits.
char digit_at(const Decimal& d, int index) {
    if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
    return d.digits[static_cast<std::size_t>(index)];
}

std::string fixed_text(const Decimal& d) {
    if (d.point <= 0) return "." + std::string(static_cast<std::size_t>(-d.point), '0') + d.digits;
    const auto point = static_cast<std::size_t>(d.point);
    if (d.digits.size() <= point) return d.digits + std::string(point - d.digits.size(), '0');
    return d.digits.substr(0, point) + "." + d.digits.substr(point);
}

std::string exponent_text(const Decimal& d) {
    std::string out(1, d.digits.front());
    if (d.digits.size() > 1) out += "." + d.digits.substr(1);
    const int exponent = d.point - 1;
    out += exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
}

std::string plain_integer(long long value) {
    return (value < 0 ? "" : " ") + std::to_string(value);
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
bool is_line_end(char c) {
    return c == '\r' || c == '\n';
}

// The byte at the read position, or -1 at the end of the file.
int peek(const TextReader& reader) {
    if (at_end_of_file(reader)) return -1;
    return static_cast<unsigned char>(reader.data[reader.pos]);
}

void skip_blanks(TextReader& reader) {
    while (peek(reader) == ' ' || peek(reader) == '\t') ++reader.pos;
}

// Consumes a line end: CR with one LF after it, or a lone LF (files edited on
// this system) with one CR after it. Returns false when none is there.
bool consume_line_end(TextReader& reader) {
    const int c = peek(reader);
    if (c != '\r' && c != '\n') return false;
    ++reader.pos;
    const int partner = c == '\r' ? '\n' : '\r';
    if (peek(reader) == partner) ++reader.pos;
    return true;
}

// Consumes the separator after an item: a comma or a line end.
void consume_separator(TextReader& reader) {
    if (peek(reader) == ',') {
        ++reader.pos;
        return;
    }
    consume_line_end(reader);
}

void require_more(const TextReader& reader) {
    if (at_end_of_file(reader)) throw Fault(FaultCode::input_past_end, "input past end of file");
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

double parse_hex(std::string_view text) {
    std::size_t count = 0;
    std::size_t significant = 0;
    uint64_t value = 0;
    for (; count < text.size() && hex_value(text[count]) >= 0; ++count) {
        const int digit = hex_value(text[count]);
        if (significant > 0 || digit != 0) ++significant;
        if (significant > 8) throw Fault(FaultCode::numeric_overflow, "hexadecimal value too long");
        value = value * 16 + static_cast<uint64_t>(digit);
    }
    if (count <= 4) return static_cast<int16_t>(static_cast<uint16_t>(value));
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

bool is_exponent_letter(char c) {
    return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

double parse_decimal(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t mantissa_start = i;
    std::size_t digits = 0;
    std::size_t fraction_digits = 0;
    std::uint64_t whole_number = 0;  // all the digits, the point left out
    while (i < text.size() && is_digit(text[i])) {
        whole_number = whole_number * 10 + static_cast<std::uint64_t>(text[i++] - '0');
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) {
            whole_number = whole_number * 10 + static_cast<std::uint64_t>(text[i++] - '0');
            ++digits;
            ++fraction_digits;
        }
    }
    if (digits == 0) return 0.0;
    // The digits and the point, as they stand in the text.
    const std::string_view mantissa = text.substr(mantissa_start, i - mantissa_start);

    // Up to 15 digits without an exponent: the digits and the power of ten are
    // both exact, so their quotient is the correctly rounded value itself.
    const bool exponent_follows = i < text.size() && is_exponent_letter(text[i]);
    if (!exponent_follows && digits <= 15) {
        static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const double value = static_cast<double>(whole_number) / kPowers[fraction_digits];
        return (negative ? -value : value) + 0.0;  // never a negative zero
    }

    // The exponent counts only when at least one digit follows its letter and sign.
    long exponent = 0;
    if (exponent_follows) {
        std::size_t j = i + 1;
        bool exponent_negative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            exponent_negative = text[j++] == '-';
        }
        if (j < text.size() && is_digit(text[j])) {
            for (; j < text.size() && is_digit(text[j]); ++j) {
                if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
            }
            if (exponent_negative) exponent = -exponent;
        }
    }

    const std::string number = std::string(mantissa) + "e" + std::to_string(exponent);
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Out of double range: tiny values read as zero, huge ones overflow.
        const std::size_t first = mantissa.find_first_of("123456789");
        if (first == std::string::npos) return 0.0;
        const std::size_t dot = std::min(mantissa.find('.'), mantissa.size());
        const long magnitude = static_cast<long>(dot) - static_cast<long>(first) + exponent;
        if (magnitude <= 0) return 0.0;
        throw Fault(FaultCode::numeric_overflow, "number too large");
    }
    if (std::isinf(static_cast<float>(value)))
        throw Fault(FaultCode::numeric_overflow, "number too large");
    if (negative) value = -value;
    return value + 0.0;  // never a negative zero
}

template <typename Unsigned>
std::string hex_digits(Unsigned pattern) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    do {
        out.insert(out.begin(), kDigits[pattern & 0xFu]);
        pattern = static_cast<Unsigned>(pattern >> 4);
    } while (pattern != 0);
    return out;
}

// std::floor without a library call for the magnitudes readings have; the
// rest (and no number) go to std::floor.
template <typename Real>
Real floor_of(Real value) {
    if (!(std::fabs(value) < Real(1e15))) return std::floor(value);
    const auto truncated = static_cast<Real>(static_cast<std::int64_t>(value));
    return truncated > value ? truncated - 1 : truncated;
}

template <typename Real>
Real round_half_even(Real value) {
    if (!std::isfinite(value)) return value;
    const Real floor = floor_of(value);
    const Real fraction = value - floor;  // exact
    Real result = floor;
    if (fraction > Real(0.5)) {
        result = floor + 1;
    } else if (fraction == Real(0.5) && std::fmod(floor, Real(2)) != 0) {
        result = floor + 1;
    }
    return result + Real(0);  // -0.4 gives 0, not -0
}

int current_column(const std::string& text) {
    const std::size_t end = text.find_last_of("\r\n");
    const std::size_t start = end == std::string::npos ? 0 : end + 1;
    return static_cast<int>(text.size() - start) + 1;
}

}  // namespace

std::string upper_case(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

float celsius_of(float fahrenheit) {
    return fahrenheit * 0.5555556f + (-17.777779f);
}

void toggle_flag(int16_t& flag) {
    flag = flag ? int16_t{0} : int16_t{-1};
}

// --- Checked 16-bit fields ---

int16_t to_int16(double value) {
    const double whole = round_half_even(value);
    if (!(whole >= -32768.0 && whole <= 32767.0))
        throw Fault(FaultCode::numeric_overflow, "numeric overflow");
    return static_cast<int16_t>(whole);
}

int32_t to_int32(double value) {
    const double whole = round_half_even(value);
    if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) {
        throw Fault(FaultCode::numeric_overflow, "numeric overflow");
    }
    return static_cast<int32_t>(whole);
}

void count_up(int16_t& counter) {
    if (counter < std::numeric_limits<int16_t>::max()) ++counter;
}

// --- Writing ---

std::string format_plain(int16_t value) {
    return plain_integer(value);
}
std::string format_plain(int32_t value) {
    return plain_integer(value);
}

std::string format_plain(float value) {
    if (!std::isfinite(value)) throw Fault(FaultCode::numeric_overflow, "numeric overflow");
    // From 1 to below 10 000 000 the seven digits are a whole number of places.
    const float magnitude = std::fabs(value);
    if (magnitude >= 1 && magnitude < 1e7f) {
        int whole_digits = 1;
        while (whole_digits < 7 && magnitude >= static_cast<float>(kWholePowers[whole_digits]))
            ++whole_digits;
        const int decimals = kSignificantDigits - whole_digits;
        std::uint64_t scaled = 0;
        if (scaled_places(value, decimals, scaled) && scaled < kWholePowers[7]) {
            // Sign, whole digits, and the places without their trailing zeros, in one buffer.
            const std::uint64_t unit = kWholePowers[decimals];
            char text[24];
            text[0] = value < 0 ? '-' : ' ';
            char* end = std::to_chars(text + 1, text + 9, scaled / unit).ptr;
            if (std::uint64_t places = scaled % unit; places != 0) {
                *end++ = '.';
                for (int i = decimals; i-- > 0; places /= 10)
                    end[i] = static_cast<char>('0' + places % 10);
                end += decimals;
                while (end[-1] == '0') --end;
            }
            return std::string(text, end);
        }
    }
    Decimal d = exact_decimal(value);
    round_to_digits(d, kSignificantDigits);
    if (d.digits.empty()) return " 0";
    const std::string sign = d.negative ? "-" : " ";
    // 0.1 x 10^8 is 10 000 000; 0.1 x 10^-6 is 0.0000001.
    if (d.point > 7 || d.point < -6) return sign + exponent_text(d);
    return sign + fixed_text(d);
}

std::string format_plain(double value) {
    if (!std::isfinite(value)) throw Fault(FaultCode::numeric_overflow, "numeric overflow");
    return format_plain(static_cast<float>(value));
}

std::string format_print(int16_t value) {
    return format_plain(value) + " ";
}
std::string format_print(int32_t value) {
    return format_plain(value) + " ";
}
std::string format_print(float value) {
    return format_plain(value) + " ";
}
std::string format_print(double value) {
    return format_plain(value) + " ";
}

std::string format_written(const std::vector<WrittenValue>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ',';
        std::visit(
            [&out](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    out += '"';
                    for (const char c : value) {
                        out += c;
                        if (c == '"') out += '"';
                    }
                    out += '"';
                } else {
                    const std::string plain = format_plain(value);
                    out += plain.front() == ' ' ? plain.substr(1) : plain;
                }
            },
            values[i]);
    }
    return out + "\r\n";
}

std::string format_picture(std::string_view picture, double value) {
    std::string out;
    append_picture(out, picture, value);
    return out;
}

void NumberPicture::no_digit_positions() {
    throw Fault(FaultCode::illegal_argument, "picture without digit positions");
}

void append_picture(std::string& out, std::string_view picture, double value) {
    append_picture(out, NumberPicture(picture), value);
}

char* write_picture(char* at, const NumberPicture& layout, double value) {
    // Places scaled as scaled_places does, in 32 bits: fields of screen rows are small.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    static constexpr std::uint32_t kUnits[] = {1,      10,      100,      1000,     10000,
                                               100000, 1000000, 10000000, 100000000};
    if (!layout.quick) return nullptr;
    const int decimals = layout.decimals;
    const float stored = static_cast<float>(value);
    const double exact = std::fabs(static_cast<double>(stored)) * kPowers[decimals];
    if (!(exact < 4e9)) return nullptr;  // also an infinity or no number
    const auto scaled = static_cast<std::uint32_t>(static_cast<std::int64_t>(exact + 0.5));
    // Divisions by a constant are multiplications: the usual places get their own.
    std::uint32_t whole = 0;
    std::uint32_t places = 0;
    switch (decimals) {
        case 0:
            whole = scaled;
            break;
        case 1:
            whole = scaled / 10;
            places = scaled % 10;
            break;
        case 2:
            whole = scaled / 100;
            places = scaled % 100;
            break;
        default:
            whole = scaled / kUnits[decimals];
            places = scaled % kUnits[decimals];
            break;
    }
    const bool negative = stored < 0 && scaled != 0;
    // The whole digits (a lone 0 for none) and the sign must fit the positions.
    int count = 1;
    while (count < NumberPicture::quick_digits + 1 && whole >= kUnits[count]) ++count;
    if (count + (negative ? 1 : 0) > layout.positions) return nullptr;

    // The picture with blanks over the positions, then the digits from the right.
    std::memcpy(at, layout.chars.data(), NumberPicture::quick_size);
    char* const field = at + layout.start;
    char* digit = field + layout.positions;
    do {
        *--digit = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (negative) digit[-1] = '-';
    if (layout.has_point) {
        char* place = field + layout.positions + 1 + decimals;
        for (int i = 0; i < decimals; ++i, places /= 10)
            *--place = static_cast<char>('0' + places % 10);
    }
    return at + layout.text.size();
}

void append_picture(std::string& out, const NumberPicture& layout, double value) {
    const std::string_view picture = layout.text;
    const std::size_t start = layout.start;
    const std::size_t end = layout.end;
    const int positions = layout.positions;
    const int decimals = layout.decimals;
    const bool has_point = layout.has_point;

    const float stored = static_cast<float>(value);
    if (!std::isfinite(stored)) throw Fault(FaultCode::numeric_overflow, "numeric overflow");
    // A number that fits its field takes exactly the picture's room.
    if (layout.quick) {
        char text[NumberPicture::quick_size];
        if (const char* at = write_picture(text, layout, value)) {
            out.append(text, static_cast<std::size_t>(at - text));
            return;
        }
    }
    // The common case (below 10^15 with at most 8 decimals) is written into
    // buffers on the stack; only the rare rest goes through the exact decimal.
    char whole_buffer[20];
    char fraction_buffer[8];
    std::string whole_text;
    std::string fraction_text;
    std::string_view whole;     // digits before the point, none for 0
    std::string_view fraction;  // the `decimals` digits after it
    bool negative = false;
    if (std::uint64_t scaled = 0; scaled_places(stored, decimals, scaled)) {
        const std::uint64_t unit = kWholePowers[decimals];
        if (scaled / unit != 0) {
            const char* end = std::to_chars(whole_buffer, whole_buffer + 20, scaled / unit).ptr;
            whole = std::string_view(whole_buffer, static_cast<std::size_t>(end - whole_buffer));
        }
        std::uint64_t places = scaled % unit;
        for (int i = decimals; i-- > 0; places /= 10)
            fraction_buffer[i] = static_cast<char>('0' + places % 10);
        fraction = std::string_view(fraction_buffer, static_cast<std::size_t>(decimals));
        negative = stored < 0 && scaled != 0;
    } else {
        Decimal d = exact_decimal(stored);
        round_to_digits(d, d.point + decimals);
        for (int i = 0; i < d.point; ++i) whole_text += digit_at(d, i);
        for (int i = 0; i < decimals; ++i) fraction_text += digit_at(d, d.point + i);
        negative = d.negative && !d.digits.empty();
        whole = whole_text;
        fraction = fraction_text;
    }
    if (whole.empty()) whole = "0";
    const std::size_t sign = negative ? 1 : 0;
    const auto width = static_cast<std::size_t>(positions);

    // The text is sized once and written in place: pictures fill screen rows by the dozen.
    const bool fits = sign + whole.size() <= width;
    const bool zero_left_out = !fits && whole == "0" && sign <= width;
    const std::size_t field = fits || zero_left_out ? width : 1 + sign + whole.size();
    const std::size_t point = has_point ? 1 + fraction.size() : 0;
    const std::size_t first = out.size();
    out.resize(first + start + field + point + (picture.size() - end));
    char* at = out.data() + first;
    at = std::copy_n(picture.data(), start, at);
    if (fits) {
        at = std::fill_n(at, width - sign - whole.size(), ' ');
        if (negative) *at++ = '-';
        at = std::copy(whole.begin(), whole.end(), at);
    } else if (zero_left_out) {
        // No room for the zero before the point: leave it out rather than overflow.
        at = std::fill_n(at, width - sign, ' ');
        if (negative) *at++ = '-';
    } else {
        *at++ = '%';
        if (negative) *at++ = '-';
        at = std::copy(whole.begin(), whole.end(), at);
    }
    if (has_point) {
        *at++ = '.';
        at = std::copy(fraction.begin(), fraction.end(), at);
    }
    std::copy(picture.begin() + static_cast<std::ptrdiff_t>(end), picture.end(), at);
}

// --- Reading ---

bool at_end_of_file(const TextReader& reader) {
    return reader.pos >= reader.data.size() || reader.data[reader.pos] == kEndOfFileByte;
}

std::string read_item(TextReader& reader) {
    require_more(reader);
    skip_blanks(reader);
    std::string item;
    if (peek(reader) == '"') {
        ++reader.pos;
        while (!at_end_of_file(reader)) {
            const char c = reader.data[reader.pos++];
            if (c != '"') {
                item += c;
            } else if (peek(reader) == '"') {
                item += '"';  // a doubled quote stands for one quote
                ++reader.pos;
            } else {
                break;
            }
        }
        // Whatever follows the closing quote up to the separator is dropped.
        while (!at_end_of_file(reader) && reader.data[reader.pos] != ',' &&
               !is_line_end(reader.data[reader.pos])) {
            ++reader.pos;
        }
    } else {
        while (!at_end_of_file(reader) && reader.data[reader.pos] != ',' &&
               !is_line_end(reader.data[reader.pos])) {
            item += reader.data[reader.pos++];
        }
        while (!item.empty() && is_blank(item.back())) item.pop_back();
    }
    consume_separator(reader);
    return item;
}

void read_item(TextReader& reader, std::string& text) {
    text = read_item(reader);
}

std::string read_number_text(TextReader& reader) {
    require_more(reader);
    while (!at_end_of_file(reader) &&
           (is_blank(reader.data[reader.pos]) || is_line_end(reader.data[reader.pos]))) {
        ++reader.pos;
    }
    const std::size_t start = reader.pos;
    while (!at_end_of_file(reader) && reader.data[reader.pos] != ',' &&
           !is_blank(reader.data[reader.pos]) && !is_line_end(reader.data[reader.pos])) {
        ++reader.pos;
    }
    std::string text = reader.data.substr(start, reader.pos - start);
    skip_blanks(reader);
    consume_separator(reader);
    return text;
}

void read_item(TextReader& reader, double& number) {
    number = parse_number(read_number_text(reader));
}

void read_item(TextReader& reader, float& number) {
    double value = 0.0;
    read_item(reader, value);
    number = static_cast<float>(value);
}

void read_item(TextReader& reader, int16_t& number) {
    double value = 0.0;
    read_item(reader, value);
    number = to_int16(value);
}

void read_item(TextReader& reader, int32_t& number) {
    double value = 0.0;
    read_item(reader, value);
    number = to_int32(value);
}

std::string read_line(TextReader& reader) {
    require_more(reader);
    const std::size_t start = reader.pos;
    while (!at_end_of_file(reader) && !is_line_end(reader.data[reader.pos])) ++reader.pos;
    std::string line = reader.data.substr(start, reader.pos - start);
    consume_line_end(reader);
    return line;
}

double parse_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i])) ++i;
    text.remove_prefix(i);
    if (text.size() >= 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) {
        return parse_hex(text.substr(2));
    }
    return parse_decimal(text);
}

std::string hex_text(int16_t value) {
    return hex_digits(static_cast<uint16_t>(value));
}
std::string hex_text(int32_t value) {
    return hex_digits(static_cast<uint32_t>(value));
}

float round_whole(float value) {
    return round_half_even(value);
}
double round_whole(double value) {
    return round_half_even(value);
}

// --- Printed line positions ---

ColumnStep tab_to_column(int current_column, int column) {
    if (column < 1) column = 1;
    if (current_column <= column) return {false, column - current_column};
    return {true, column - 1};
}

ColumnStep next_print_zone(int current_column, PrintTarget target) {
    if (current_column < 1) current_column = 1;
    const int next = ((current_column - 1) / kPrintZoneWidth + 1) * kPrintZoneWidth + 1;
    if (target == PrintTarget::screen && next > kScreenColumns) return {true, 0};
    return {false, next - current_column};
}

void tab_to_column(std::string& text, int column, std::string_view line_end) {
    const ColumnStep step = tab_to_column(current_column(text), column);
    if (step.new_line) text += line_end;
    text.append(static_cast<std::size_t>(step.blanks), ' ');
}

void next_print_zone(std::string& text) {
    const ColumnStep step = next_print_zone(current_column(text), PrintTarget::file);
    text.append(static_cast<std::size_t>(step.blanks), ' ');
}

}  // namespace zephyx
