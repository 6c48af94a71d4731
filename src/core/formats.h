#pragma once
// Text items and number formats: how numbers and texts are written to the
// screen, the TNC and the data files, and how they are read back. Every
// floating-point value is single precision (7 significant digits); every text
// is a string of code page 437 bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zephyx {

// --- Texts ---

// The text with the letters a-z in upper case and every other byte kept, so
// code page 437 text never changes with the host's locale.
std::string upper_case(std::string_view text);

// --- Units ---

// Degrees Fahrenheit to degrees Celsius in single precision, with the
// single-precision values of 5/9 and -160/9 (0.5555556 and -17.777779).
float celsius_of(float fahrenheit);

// --- Flags ---

// Switches a flag: set (non-zero, -1 or 1) becomes 0, and 0 becomes -1.
void toggle_flag(int16_t& flag);

// --- Checked 16-bit fields ---

// The value rounded to a whole number (halves to even); fault 6 when it does not fit 16 bits.
int16_t to_int16(double value);
// The value rounded to a whole number (halves to even); fault 6 when it does not fit 32 bits.
int32_t to_int32(double value);
// Adds one to a 16-bit counter, which stays at 32767 once it gets there.
void count_up(int16_t& counter);

// --- Writing ---

// The number as a bare item: a blank or "-" first, then the digits (12 -> " 12").
std::string format_plain(int16_t value);
// The number as a bare item: a blank or "-" first, then the digits.
std::string format_plain(int32_t value);
// The single-precision number in its shortest form of at most 7 significant
// digits, without a zero before the point (0.5 -> " .5", -3.5 -> "-3.5").
// Halves at the 8th digit round away from zero; 10 000 000 and more, and
// magnitudes below 0.0000001, use an exponent (" 1E+07", " 1.5E-08").
// Fault 6 for infinities and NaN.
std::string format_plain(float value);
// The value taken as single precision first, then as format_plain(float).
std::string format_plain(double value);

// The number as printed: its format_plain text and one trailing blank.
std::string format_print(int16_t value);
// The number as printed: its format_plain text and one trailing blank.
std::string format_print(int32_t value);
// The number as printed: its format_plain text and one trailing blank.
std::string format_print(float value);
// The number as printed: its format_plain text and one trailing blank.
std::string format_print(double value);

// One value of a written record: a text or a number.
using WrittenValue = std::variant<std::string, int16_t, int32_t, float, double>;
// One comma-separated record ended by CR LF: texts in double quotes (a double
// quote inside a text is doubled so that it reads back), numbers bare ("12", ".5").
std::string format_written(const std::vector<WrittenValue>& values);

// The number laid into a picture: "#" a digit position, "." the decimal point
// of the digit field, every other character copied. Rounded (halves away from
// zero) on the single-precision value; a number that does not fit gives "%"
// and the whole rounded number in place of the field. Fault 5 when the
// template has no digit position.
std::string format_picture(std::string_view picture, double value);
// Appends format_picture(picture, value) to `out`, for texts built in one string.
void append_picture(std::string& out, std::string_view picture, double value);

// A picture's layout, read once for pictures that print many numbers (a
// constant one is read when the program is compiled).
struct NumberPicture {
    // Pictures up to this long, with fields of up to eight digits either side
    // of the point, are written from a copy kept here when the number fits.
    static constexpr std::size_t quick_size = 32;
    static constexpr int quick_digits = 8;
    std::string_view text;
    std::size_t start = 0;  // the digit field's first character
    std::size_t end = 0;    // the first character after it
    int positions = 0;      // "#"s before the point
    int decimals = 0;       // "#"s after it
    bool has_point = false;
    bool quick = false;                    // written by write_picture
    std::array<char, quick_size> chars{};  // the picture, when quick (see below)

    // Fault 5 when the picture has no digit position.
    constexpr explicit NumberPicture(std::string_view picture) : text(picture) {
        while (start < text.size() &&
               !(text[start] == '#' ||
                 (text[start] == '.' && start + 1 < text.size() && text[start + 1] == '#')))
            ++start;
        if (start == text.size()) no_digit_positions();
        end = start;
        while (end < text.size() && text[end] == '#') {
            ++end;
            ++positions;
        }
        has_point = end < text.size() && text[end] == '.';
        if (has_point) {
            ++end;
            while (end < text.size() && text[end] == '#') {
                ++end;
                ++decimals;
            }
        }
        quick = text.size() <= quick_size && positions <= quick_digits && decimals <= quick_digits;
        // Blanks stand where the whole digits go: a short number leaves them.
        if (quick)
            for (std::size_t i = 0; i < text.size(); ++i)
                chars[i] =
                    i >= start && i < start + static_cast<std::size_t>(positions) ? ' ' : text[i];
    }

  private:
    [[noreturn]] static void no_digit_positions();
};
// append_picture with the picture's layout already read.
void append_picture(std::string& out, const NumberPicture& picture, double value);
// Writes the number laid into a quick picture at `at`, which has room for
// quick_size characters, when it fits the field (the text is exactly the
// picture's length) and returns the text's end; nullptr for every other case,
// with the room's characters undefined.
char* write_picture(char* at, const NumberPicture& picture, double value);

// --- Reading ---

// The bytes of an open text file and the read position in them.
struct TextReader {
    std::string data;     // the whole file
    std::size_t pos = 0;  // index of the next byte to read
};

// True at the physical end of the data or at a byte 26.
bool at_end_of_file(const TextReader& reader);
// The next text item: quoted to the closing quote, else to the next comma or
// line end with trailing blanks dropped; the separator is consumed. Fault 62
// at the end of the file.
std::string read_item(TextReader& reader);
// Reads the next text item into `text` (as read_item above).
void read_item(TextReader& reader, std::string& text);
// The text of the next numeric item: up to a comma, blank or line end, with
// leading blanks and line ends skipped; the separator is consumed. Fault 62 at the end.
std::string read_number_text(TextReader& reader);
// Reads the next numeric item (parse_number of read_number_text).
void read_item(TextReader& reader, double& number);
// Reads the next numeric item as a single-precision value.
void read_item(TextReader& reader, float& number);
// Reads the next numeric item into a 16-bit field (rounded; fault 6 when too large).
void read_item(TextReader& reader, int16_t& number);
// Reads the next numeric item into a 32-bit field (rounded; fault 6 when too large).
void read_item(TextReader& reader, int32_t& number);
// The next whole line, untrimmed, without its CR (and one LF after it) or a
// lone LF. Fault 62 at the end of the file.
std::string read_line(TextReader& reader);

// The numeric value at the start of a text: "&H" and 1-4 hex digits as a
// 16-bit signed value, 5-8 digits as a 32-bit one; otherwise sign, digits,
// point, digits and an "E" or "D" exponent. 0 when no number starts the text.
// Fault 6 for more than 8 hex digits or a value beyond single precision.
double parse_number(std::string_view text);

// The 16-bit two's-complement pattern in upper-case hex without leading zeros.
std::string hex_text(int16_t value);
// The 32-bit two's-complement pattern in upper-case hex without leading zeros.
std::string hex_text(int32_t value);

// The nearest whole number, halves to the even one (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
float round_whole(float value);
// The nearest whole number, halves to the even one.
double round_whole(double value);

// --- Printed line positions (columns counted from 1) ---

// How to get from the current print column to where the next item starts.
struct ColumnStep {
    bool new_line = false;  // end the current line first
    int blanks = 0;         // then print this many blanks
};

// Where a printed line ends: on the 80-column screen, or in a file or packet line.
enum class PrintTarget { screen, file };

// Width of one print zone in columns.
constexpr int kPrintZoneWidth = 14;
// Columns of a screen line.
constexpr int kScreenColumns = 80;

// Step from `current_column` (where the next character would go) to `column`;
// a line already past `column` continues on the next line at `column`.
ColumnStep tab_to_column(int current_column, int column);
// Step from `current_column` to the first zone start (1, 15, 29, ...) after
// it; on the screen, past the last zone start the next line's column 1.
ColumnStep next_print_zone(int current_column, PrintTarget target);
// Continues the file or packet text at `column` of its last line, ending the
// line with `line_end` when it is already past that column.
void tab_to_column(std::string& text, int column, std::string_view line_end = "\r\n");
// Pads the last line of a file or packet text to the start of the next zone.
void next_print_zone(std::string& text);

}  // namespace zephyx
