/*
 * Checks parse_config, which reads the setup file item by item into a Config and a valid flag, and
 * config_failure_text, which lists the values read and adds a note line when the rain gauge factor
 * is refused. Items are taken by position: TNC port, baud rate, latitude, longitude, rain gauge
 * factor, speed unit, log name, beacon text, control code and callsign.
 */
#include "core/config.h"

#include <gtest/gtest.h>

#include "platform/fault.h"
#include "test_node.h"

namespace zephyx {
namespace {

// The file as lines of items, each line ended CR LF.
std::string lines(std::initializer_list<const char*> items) {
    std::string text;
    for (const char* item : items) text += std::string(item) + "\r\n";
    return text;
}

TEST(ParseConfig, ReadsBackWhatTheSetupWrites) {
    // config_file writes a whole setup file with these four values. Reading it back must return
    // them along with the helper's other values.
    ConfigReading r = parse_config(config_file("COM2", "2400", "WX.LOG", "N0CALL"));
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.config.tnc_port, "COM2");
    EXPECT_EQ(r.config.tnc_baud, "2400");
    EXPECT_EQ(r.config.latitude, "4903.50N");
    EXPECT_EQ(r.config.longitude, "07201.75W");
    EXPECT_EQ(r.config.rain_gauge_factor, 100);
    EXPECT_EQ(r.config.speed_unit, "N");
    EXPECT_EQ(r.config.log_name, "WX.LOG");
    EXPECT_EQ(r.config.beacon_text, "Zephyx weather");
    EXPECT_EQ(r.config.control_code, "K815Q");
    EXPECT_EQ(r.config.callsign, "N0CALL   ");
}

// The value is the text after "=" ("G= 10" gives 10), and an item without "=" is used whole. A
// port is cut to four characters. A lower-case port or log name, or a baud rate of 300, makes the
// reading invalid while the value is still kept. An unquoted comma splits an item, so "hello,
// there" takes two positions and shifts the rest along. Positions missing from the file keep K815Q
// and MYCALL.
TEST(ParseConfig, ItemRules) {
    struct Case {
        const char* name;
        std::string file;
        std::string port, baud, log, code, call;
        int gauge;
        bool valid;
    } cases[] = {
        {"unquoted",
         lines({"TNC=COM2", "BAUDRATE=9600", "", "", "Rain Gauge= 10", "KPH=N",
                "LOGFILE NAME=WX.LOG", "text", "CODE", "N0CALL-15"}),
         "COM2", "9600", "WX.LOG", "CODE", "N0CALL-15", 10, true},
        {"port without key", lines({"COM1", "BAUDRATE=1200", "", "", "G= 10"}), "COM1", "1200", "",
         "K815Q", "MYCALL", 10, false},
        {"port cut to four",
         lines({"TNC=COM12", "BAUDRATE=4800", "", "", "G= 10", "", "LOGFILE NAME=A.LOG"}), "COM1",
         "4800", "A.LOG", "K815Q", "MYCALL", 10, true},
        {"lower-case port", lines({"TNC=com1", "BAUDRATE=9600", "", "", "G= 10", "", "X=WX.LOG"}),
         "com1", "9600", "WX.LOG", "K815Q", "MYCALL", 10, false},
        {"lower-case log", lines({"TNC=COM1", "BAUDRATE=9600", "", "", "G= 10", "", "X=wx.log"}),
         "COM1", "9600", "wx.log", "K815Q", "MYCALL", 10, false},
        {"bad speed", lines({"TNC=COM1", "BAUDRATE=300", "", "", "G= 10", "", "X=WX.LOG"}), "COM1",
         "300", "WX.LOG", "K815Q", "MYCALL", 10, false},
        {"comma splits the beacon text",
         lines(
             {"TNC=COM1", "BAUDRATE=9600", "", "", "G= 10", "", "X=WX.LOG", "hello, there", "AB"}),
         "COM1", "9600", "WX.LOG", "there", "AB      ", 10, true},
        {"two-letter call",
         lines({"TNC=COM1", "BAUDRATE=9600", "", "", "G= 10", "", "X=WX.LOG", "", "", "AB"}),
         "COM1", "9600", "WX.LOG", "K815Q", "AB      ", 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigReading r = parse_config(c.file);
        EXPECT_EQ(r.config.tnc_port, c.port);
        EXPECT_EQ(r.config.tnc_baud, c.baud);
        EXPECT_EQ(r.config.log_name, c.log);
        EXPECT_EQ(r.config.control_code, c.code);
        EXPECT_EQ(r.config.callsign, c.call);
        EXPECT_EQ(r.config.rain_gauge_factor, c.gauge);
        EXPECT_EQ(r.valid, c.valid);
    }
}

// Every update divides by the factor: one that is 0, negative or does not fit
// its 16-bit field is refused, with a line naming the value read.
TEST(ParseConfig, RainGaugeFactorMustBePositive) {
    struct Case {
        const char* item;
        bool valid;
        const char* note;  // "" when none
    } cases[] = {
        {"Rain Gauge= 100", true, ""},
        {"Rain Gauge= 10", true, ""},
        {"Rain Gauge= 25", true, ""},  // an odd gauge a stored file may hold
        {"Rain Gauge= 32767", true, ""},
        {"Rain Gauge= .6", true, ""},  // rounds to 1
        {"Rain Gauge=", false, "Rain Gauge = 0   (10 or 100 expected)"},
        {"Rain Gauge= 0", false, "Rain Gauge = 0   (10 or 100 expected)"},
        {"Rain Gauge= .4", false, "Rain Gauge = 0   (10 or 100 expected)"},
        {"Rain Gauge=-10", false, "Rain Gauge = -10   (10 or 100 expected)"},
        {"Rain Gauge= 99999", false, "Rain Gauge = 99999   (10 or 100 expected)"},
        {"Rain Gauge= 32768", false, "Rain Gauge = 32768   (10 or 100 expected)"},
        {"Rain Gauge= 1E+39", false, "Rain Gauge = 1E+39   (10 or 100 expected)"},
    };
    // .6 rounds to 1 and is accepted, while .4 rounds to 0 and is refused. 32767 is the largest
    // value the 16-bit field accepts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        ConfigReading r = parse_config(
            lines({"TNC=COM1", "BAUDRATE=9600", "", "", c.item, "KPH=N", "LOGFILE NAME=WX.LOG"}));
        EXPECT_EQ(r.valid, c.valid);
        std::vector<std::string> text = config_failure_text(r);
        // The failure text is 10 lines, plus the note as an eleventh when the factor is refused.
        // The note shows the value as read: 0 for an empty item or .4, and 1E+39 in its written
        // form.
        ASSERT_EQ(text.size(), c.valid ? 10u : 11u);
        if (!c.valid) {
            EXPECT_EQ(text.back(), c.note);
        }
    }
}

TEST(ParseConfig, SpeedUnitIsMilesOnlyForN) {
    for (const char* line : {"KPH=Y", "KPH=", "KPH=K", "KPH=N"}) {
        SCOPED_TRACE(line);
        ConfigReading r = parse_config(lines({"TNC=COM1", "BAUDRATE=9600", "", "", "", line}));
        // Any speed item other than exactly N, the empty one included, leaves the unit something
        // other than N.
        EXPECT_EQ(r.config.speed_unit == "N", std::string(line) == "KPH=N");
    }
}

// Twenty quoted items past the end change nothing: the file stays valid and the callsign from
// config_file is kept.
TEST(ParseConfig, ItemsBeyondTwelveAreIgnored) {
    std::string file = config_file();
    for (int i = 0; i < 20; ++i) file += "\"extra\"\r\n";
    ConfigReading r = parse_config(file);
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.config.callsign, "N0CALL   ");
}

}  // namespace
}  // namespace zephyx
