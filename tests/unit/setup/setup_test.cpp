/*
 * Drives run_setup through a TestNode whose fake keyboard replays scripted answers, then checks
 * the zphx.cfg it writes and the lines it shows on the terminal. Answer lists come from kExample,
 * the eleven replies of a full run, and example_with splices replacements in at one position.
 * Tests read the written file back byte for byte, as items, or through parse_config, so what the
 * setup writes and what the configuration reader accepts must agree. End of input and an end
 * signal must both raise ProgramEnd and leave no file behind.
 */
#include "setup/setup.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/formats.h"
#include "core/program_end.h"
#include "test_node.h"

namespace zephyx {
namespace {

// The answers of the full example: port 1, 2400 baud, empty positions, gauge 10,
// "M", empty log name, beacon text and control code, "mycall", then accepted.
const std::vector<std::string> kExample = {"1", "2400", "", "",       "10", "M",
                                           "",  "",     "", "mycall", ""};

// A node before the main screen whose operator types `answers`, each ended by
// Enter; running out of answers fails the test instead of waiting.
struct SetupNode : TestNode {
    // Each answer becomes one key press per character followed by "\r", so the queue holds exactly
    // the keystrokes of typing it and pressing Enter; an empty answer is a lone Enter.
    explicit SetupNode(const std::vector<std::string>& answers) {
        for (const std::string& answer : answers) {
            for (char c : answer) fake.keyboard.press(std::string(1, c));
            fake.keyboard.press("\r");
        }
        // A setup that asks beyond the script throws here and fails the test instead of blocking
        // on an empty keyboard; the end-of-input tests replace this.
        fake.keyboard.on_empty = [] { throw std::runtime_error("the setup asked for more"); };
    }
    // The ten items of the zphx.cfg written.
    std::vector<std::string> items() {
        // Uses the configuration's own item reader until end of file, so quoted items come back
        // without their quotes; a full run yields ten items in the order asked.
        TextReader reader{fake.files.contents("zphx.cfg")};
        std::vector<std::string> read;
        while (!at_end_of_file(reader)) read.push_back(read_item(reader));
        return read;
    }
    // Counts lines that contain the text anywhere, not lines equal to it, so a prompt asked twice
    // counts 2 whatever was typed after it.
    int lines_holding(const std::string& text) const {
        int count = 0;
        for (const std::string& line : fake.terminal.lines)
            count += line.find(text) != std::string::npos;
        return count;
    }
};

// The example's answers with those from `first` (counted from 0) replaced by `answers`.
std::vector<std::string> example_with(std::size_t first, std::vector<std::string> answers,
                                      std::size_t replaced = 1) {
    // Example: example_with(0, {"3", "2"}) erases the port answer "1" and inserts "3", "2" at
    // position 0, giving twelve answers where the refused 3 is followed by 2; replaced widens the
    // erased range.
    std::vector<std::string> all = kExample;
    all.erase(all.begin() + static_cast<std::ptrdiff_t>(first),
              all.begin() + static_cast<std::ptrdiff_t>(first + replaced));
    all.insert(all.begin() + static_cast<std::ptrdiff_t>(first), answers.begin(), answers.end());
    return all;
}

// Compares the exact quoting and CR LF line ends; empty positions come out as 0000.00N and
// 00000.00W, the empty log name as WX.LOG, and the callsign in upper case.
TEST(Setup, FullExampleWritesItsFileByteForByte) {
    SetupNode s(kExample);
    run_setup(s.node);
    EXPECT_EQ(s.fake.files.contents("zphx.cfg"),
              "\"TNC=COM1\"\r\n\"BAUDRATE=2400\"\r\n\"LATITUDE=0000.00N\"\r\n"
              "\"LONGITUDE=00000.00W\"\r\n\"Rain Gauge= 10\"\r\n\"KPH=N\"\r\n"
              "\"LOGFILE NAME=WX.LOG\"\r\n\"\"\r\n\"\"\r\n\"MYCALL\"\r\n");
    // Blank answers still show their prompts with nothing after them, and the confirmation prompt
    // sits between two blank lines.
    EXPECT_EQ(s.fake.terminal.lines, (std::vector<std::string>{
                                         "",
                                         "Which COM port for TNC ? 1",
                                         "        What BAUD rate ? 2400",
                                         "  Latitude  (DDmm.ddN) ? ",
                                         " Longitude (DDDmm.xxW) ? ",
                                         "Rainguage '10' or '100' (use 10 if none) ? 10",
                                         "Display WINDSPEED in KPH or (MPH) ? M",
                                         "Log file name (no extension) ? ",
                                         "Default Wx Beacon Text (30 chars max) ? ",
                                         "Remote WxNODE control code (ENTER if NONE) ? ",
                                         "Callsign (as entered in TNC) ? mycall",
                                         "",
                                         "  All Correct ? ",
                                         "",
                                     }));
}

// Each answer checked and converted; a refused one asked again.
TEST(Setup, AnswersAreCheckedAndConverted) {
    // Each case names the item, counted from 1, that its answers change and the text it must then
    // hold; a prompt counted twice means one answer was refused and asked again.
    struct Case {
        const char* name;
        std::vector<std::string> answers;
        std::size_t item;  // 1-10
        std::string written;
        std::string line;  // a text shown ...
        int shown;         // ... on this many lines
    };
    // The four refused latitudes are expected to show the N-or-S message four times, while the
    // longitude of eight characters shows its message once before the nine-character one is taken.
    const Case cases[] = {
        {"port 3 asked again", example_with(0, {"3", "2"}), 1, "TNC=COM2", "Which COM port", 2},
        {"baud 19200 refused", example_with(1, {"19200", "4800"}), 2, "BAUDRATE=4800",
         "What BAUD rate", 2},
        {"latitude typed", example_with(2, {"4903.50N"}), 3, "LATITUDE=4903.50N", "ERROR", 0},
        {"latitude refused three ways",
         example_with(2, {"3150.00n", "3150.0N", "315.00N", "3150.00X", "3150.00S"}), 3,
         "LATITUDE=3150.00S", "Latitude MUST end with the character N or S.", 4},
        {"longitude ending E", example_with(3, {"08130.00E"}), 4, "LONGITUDE=08130.00E", "ERROR",
         0},
        {"longitude of 8 characters refused", example_with(3, {"8130.00W", "08130.00W"}), 4,
         "LONGITUDE=08130.00W", "Longitude MUST end with the character W or E.", 1},
        {"gauge not a number", example_with(4, {"ten", "5", "100"}), 5, "Rain Gauge= 100",
         "Redo from start", 1},
        {"mph", example_with(5, {"mph"}), 6, "KPH=N", "", 0},
        {"kph", example_with(5, {"kph"}), 6, "KPH=Y", "", 0},
        {"KM refused", example_with(5, {"KM", "y"}), 6, "KPH=Y", "Display WINDSPEED", 2},
        {"log name cut at the point", example_with(6, {"station.dat"}), 7,
         "LOGFILE NAME=station.LOG", "", 0},
        {"log name of 10 letters", example_with(6, {"ABCDEFGHIJ"}), 7, "LOGFILE NAME=ABCDEFGH.LOG",
         "", 0},
        {"log name with a path or drive asked again",
         example_with(6, {"logs/wx", "..\\wx", "A:WX", "wx"}), 7, "LOGFILE NAME=wx.LOG",
         "Log file name", 4},
        {"beacon text of 40 characters", example_with(7, {std::string(40, 'b')}), 8,
         std::string(30, 'b'), "", 0},
        {"beacon text with a quote", example_with(7, {"say \"hi\" now"}), 8, "say \"hi\" now", "",
         0},
        {"control code", example_with(8, {"SECRET1"}), 9, "SECRET1", "", 0},
        {"callsign in upper case", example_with(9, {"n0call-5"}), 10, "N0CALL-5", "", 0},
    };
    // Each case runs on a fresh node, so fake files and terminal lines never carry over between
    // cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupNode s(c.answers);
        run_setup(s.node);
        const std::vector<std::string> items = s.items();
        // Asserting the count first keeps item - 1 from indexing past a shorter list.
        ASSERT_EQ(items.size(), 10u);
        EXPECT_EQ(items[c.item - 1], c.written);
        // Every variant the setup writes, not only the example, must parse as a valid
        // configuration.
        EXPECT_TRUE(parse_config(s.fake.files.contents("zphx.cfg")).valid);
        // An empty line text skips the count for cases where only the written item matters.
        if (!c.line.empty()) {
            EXPECT_EQ(s.lines_holding(c.line), c.shown);
        }
    }
}

TEST(Setup, NoAtTheConfirmationAsksEverythingAgain) {
    std::vector<std::string> answers = kExample;
    // Answering n instead of the empty confirmation makes the setup start over; the eleven answers
    // of second then run the whole dialogue again, and x at that confirmation is taken as
    // acceptance here.
    answers.back() = "n";
    const std::vector<std::string> second = {
        "2", "9600", "4903.50N", "07201.75W", "100", "K", "MAIN", "Hill top", "", "w1aw", "x"};
    answers.insert(answers.end(), second.begin(), second.end());
    SetupNode s(answers);
    run_setup(s.node);
    // Only the second round's answers are written, so the refused first round leaves no trace in
    // the file.
    EXPECT_EQ(s.items(),
              (std::vector<std::string>{"TNC=COM2", "BAUDRATE=9600", "LATITUDE=4903.50N",
                                        "LONGITUDE=07201.75W", "Rain Gauge= 100", "KPH=Y",
                                        "LOGFILE NAME=MAIN.LOG", "Hill top", "", "W1AW"}));
    // The port prompt shown twice proves the dialogue restarted from the first question.
    EXPECT_EQ(s.lines_holding("Which COM port for TNC"), 2);
}

// What the setup writes, the configuration reader reads back as typed.
TEST(Setup, FileReadsBackAsTyped) {
    // The beacon answer is typed as a quoted field with doubled inner quotes; reading it back
    // gives A, "B" C, so the quoting survives the round trip.
    const std::vector<std::string> answers = {"2",    "1200",   "4903.50N", "07201.75W",
                                              "100",  "kph",    "wx2",      "\"A, \"\"B\"\" C\"",
                                              "CODE", "w1aw-7", ""};
    SetupNode s(answers);
    run_setup(s.node);
    const ConfigReading reading = parse_config(s.fake.files.contents("zphx.cfg"));
    EXPECT_TRUE(reading.valid);
    const StationConfig& c = reading.config;
    EXPECT_EQ(c.tnc_port, "COM2");
    EXPECT_EQ(c.tnc_baud, "1200");
    EXPECT_EQ(c.latitude, "4903.50N");
    EXPECT_EQ(c.longitude, "07201.75W");
    EXPECT_EQ(c.rain_gauge_factor, 100);
    // Typing kph is stored as the flag Y, not as a unit name.
    EXPECT_EQ(c.speed_unit, "Y");
    EXPECT_EQ(c.log_name, "wx2.LOG");
    EXPECT_EQ(c.beacon_text, "A, \"B\" C");
    EXPECT_EQ(c.control_code, "CODE");
    // The callsign reads back upper-cased and, in this case, padded with spaces to nine
    // characters.
    EXPECT_EQ(c.callsign, "W1AW-7   ");
}

// Without a keyboard (a node started by a service) the setup cannot ask: it
// says which file is missing where, writes nothing and ends with status 1.
TEST(Setup, EndOfInputEndsWithoutAFile) {
    struct Case {
        const char* name;
        std::vector<std::string> answers;
    };
    // Dropping the last answer leaves every question answered but the confirmation, so input ends
    // only at the final prompt.
    std::vector<std::string> all_but_the_confirmation = kExample;
    all_but_the_confirmation.pop_back();
    const Case cases[] = {
        {"nothing typed", {}},
        {"input ends at the confirmation", all_but_the_confirmation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupNode s(c.answers);
        // Clearing on_empty and setting ended makes the fake keyboard report end of input instead
        // of throwing, as a node without a keyboard would see it.
        s.fake.keyboard.on_empty = nullptr;
        s.fake.keyboard.ended = true;
        try {
            run_setup(s.node);
            ADD_FAILURE() << "the setup returned";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, 1);
        }
        // No file may exist even when every question but the confirmation was answered, so writing
        // happens only after acceptance.
        EXPECT_FALSE(s.fake.files.present("zphx.cfg"));
        // The last line must name both the missing file and the folder /home/operator/station
        // where it is looked for.
        const std::string last = s.fake.terminal.lines.back();
        EXPECT_NE(last.find("zphx.cfg"), std::string::npos) << last;
        EXPECT_NE(last.find("/home/operator/station"), std::string::npos) << last;
    }
}

TEST(Setup, SignalEndsTheSetupWithoutAFile) {
    SetupNode s({"1", "2400"});
    s.fake.keyboard.on_empty = nullptr;
    // With the script used up after two answers and end_signal set to 2, the hook throws
    // ProgramEnd 130 so the end reaches the test as an exception and no file is left.
    s.node.end_signal = 2;
    s.node.hooks.end_on_signal = [] { throw ProgramEnd{130}; };
    EXPECT_THROW(run_setup(s.node), ProgramEnd);
    EXPECT_FALSE(s.fake.files.present("zphx.cfg"));
}

}  // namespace
}  // namespace zephyx
