/*
 * Reads the bytes of zphx.cfg into a StationConfig by the position of each item, and decides
 * whether the values can be used. parse_config reads up to twelve items and takes most values
 * after the first "=". It supplies defaults for an empty control code or callsign, then checks the
 * port, baud rate, log extension and rain-gauge factor. config_failure_text turns a failed reading
 * into the lines shown to the operator, with the gauge note last.
 */
#include "core/config.h"

#include <array>
#include <cstdio>

#include "core/formats.h"
#include "platform/fault.h"

namespace zephyx {

namespace {

// Items past the twelfth are left unread, and items missing from a short file stay empty strings.
constexpr std::size_t kMaxItems = 12;

// An item without "=" is taken whole.
std::string after_equals(const std::string& item) {
    auto at = item.find('=');
    return at == std::string::npos ? item : item.substr(at + 1);
}

std::string last_chars(const std::string& text, std::size_t n) {
    return text.size() <= n ? text : text.substr(text.size() - n);
}

std::string trimmed(const std::string& text) {
    auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    // An all-blank text returns early, because find_last_not_of would otherwise give npos.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A whole number as digits, however large ("-0" shows as "0").
std::string whole_number_text(double whole) {
    // "%.0f" of the largest double has 309 digits, which fits in 400 bytes.
    char text[400];
    // Adding 0.0 turns -0 into +0, so "-0" shows as "0".
    std::snprintf(text, sizeof text, "%.0f", whole + 0.0);
    return text;
}

}  // namespace

ConfigReading parse_config(const std::string& file_bytes) {
    TextReader reader{file_bytes, 0};
    std::array<std::string, kMaxItems> items;
    // Stops at the end-of-file mark, so later slots keep their empty defaults.
    for (std::size_t slot = 0; slot < kMaxItems && !at_end_of_file(reader); ++slot)
        items[slot] = read_item(reader);

    ConfigReading reading;
    StationConfig& c = reading.config;
    auto port = items[0].find('=');
    // At most four characters are kept, so "TNC=COM2  " gives "COM2".
    c.tnc_port = port == std::string::npos ? items[0].substr(0, 4) : items[0].substr(port + 1, 4);
    c.tnc_baud = after_equals(items[1]);
    c.latitude = after_equals(items[2]);
    c.longitude = after_equals(items[3]);
    // Every update divides by the factor: one that is 0, negative or too large
    // for its field is refused here, not found out at each update.
    const std::string gauge_text = after_equals(items[4]);
    std::string gauge_read;
    double gauge = 0;
    try {
        // round_whole rounds halves to even, so "10.5" becomes 10 and "100.5" becomes 100.
        gauge = round_whole(parse_number(gauge_text));
        gauge_read = whole_number_text(gauge);
    } catch (const Fault&) {
        // parse_number throws a Fault for a number too large; gauge stays 0 and so fails the check
        // below.
        gauge_read = trimmed(gauge_text);  // beyond any number: shown as written
    }
    const bool gauge_valid = gauge >= 1 && gauge <= 32767;
    // Converted only once it is within 1 to 32767, so to_int16 cannot throw here.
    c.rain_gauge_factor = gauge_valid ? to_int16(gauge) : 0;
    if (!gauge_valid)
        reading.notes.push_back("Rain Gauge = " + gauge_read + "   (10 or 100 expected)");
    c.speed_unit = after_equals(items[5]);
    c.log_name = after_equals(items[6]);
    c.beacon_text = items[7];
    c.control_code = items[8].empty() ? "K815Q" : items[8];
    // Padded with six blanks and cut to nine characters: a six-letter callsign gets three trailing
    // blanks, and a longer one is truncated.
    c.callsign = items[9].empty() ? "MYCALL" : (items[9] + "      ").substr(0, 9);

    // The comparisons are exact, so "com1" or "wx.log" fail the check.
    reading.valid = (c.tnc_port == "COM1" || c.tnc_port == "COM2") &&
                    (c.tnc_baud == "1200" || c.tnc_baud == "2400" || c.tnc_baud == "4800" ||
                     c.tnc_baud == "9600") &&
                    last_chars(c.log_name, 4) == ".LOG" && gauge_valid;
    return reading;
}

std::vector<std::string> config_failure_text(const ConfigReading& reading) {
    const StationConfig& config = reading.config;
    std::vector<std::string> lines = {
        " ",
        " ",
        "There seems to be an invalid parameter in the zphx.cfg file.",
        "Edit or Delete zphx.cfg and re-run Zephyx.",
        "Values read are:",
        " Comm Port = " + config.tnc_port,
        " Baud rate = " + config.tnc_baud,
        "LOG filename = " + config.log_name,
        "(The LOG filename must have an extension of .LOG)",
        "(Longitude, Latitude, and temperature adjustment were not checked.)"};
    // Notes go after the fixed lines, so the gauge message appears last.
    lines.insert(lines.end(), reading.notes.begin(), reading.notes.end());
    return lines;
}

}  // namespace zephyx
