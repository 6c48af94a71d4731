/*
 * Exercises the console dialogs on a node with a faked clock, keyboard, waiter and serial ports.
 * DialogNode sets up a full screen whose next timed update falls at 10:10:00, and queues keys for
 * the dialogs to read. Each table case builds its own DialogNode, so keys and screen contents
 * never carry over between cases. The tests cover answer_field and edit_field, then the beacon
 * dialog, the help screen, the greeting prompt and the clock dialog. They check the stored
 * results, the rows left on screen and which queued keys were used up.
 */
#include "console/dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/key_input.h"
#include "core/clock_text.h"
#include "fault_of.h"
#include "screen_text.h"
#include "test_node.h"

namespace zephyx {
namespace {

using testing::read_golden;
using testing::row_colours;
using testing::row_glyphs;

// An extended key is a zero byte followed by its scan code; these two are the cursor keys that the
// "other cursor keys" case expects the field to ignore.
const std::string kDown = std::string(1, '\0') + 'P';
const std::string kLeft = std::string(1, '\0') + 'K';
const std::string kAltF1 = std::string(1, '\0') + 'h';  // scan code 104

// A node on the full screen at 10:07:45, the next update due at 10:10:00, both
// serial links open and quiet.
struct DialogNode : TestNode {
    StationState& s = node.state;
    Screen& screen = node.screen;

    DialogNode() {
        // tick_base is 10:05:00 in seconds (36300) and tick_length is 300 seconds, so with the
        // clock at 10:07:45 the next update is due at 10:10:00.
        fake.clock.set(2026, 6, 15, 10, 7, 45);
        s.tick_base = 10 * 3600 + 5 * 60;
        s.tick_length = 300;
        // Both links are open so the field editor can see how full their receive buffers are; they
        // stay empty until a case receives into them.
        s.tnc.port = fake.ports.open("COM1", 9600, 8192);
        node.station_link = fake.ports.open("COM2", 2400, 16382);
        node.full_screen = true;
        screen.set_colour(7, 1);
        screen.set_print_area(1, 25);
        screen.clear_area();
    }
    void type(const std::vector<std::string>& keys) {
        for (const std::string& key : keys) fake.keyboard.press(key);
    }
    // Each character as a key of its own.
    void type_text(const std::string& text) {
        for (char c : text) fake.keyboard.press(std::string(1, c));
    }
};

// The same node as a test fixture; tables of cases make one per case.
struct Dialogs : ::testing::Test, DialogNode {};

// --- The field editor ---

TEST_F(Dialogs, FieldKeysEditing) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::string_view allowed;
        int max_length;
        std::string text;
        FieldExit exit;
        std::string shown;  // row 5 from the field's start, column 10
        std::size_t keys_left;
    };
    // A three-digit field ends by itself on its third key, leaving the fourth queued (keys_left
    // 1). Escape and ALT+Q return "Q" as the text with exit escape, while the screen still shows
    // what was typed. The Up arrow returns "UP". Upper-casing must skip the scan-code byte, or
    // ALT+F1, whose scan byte is the letter h, would be read as the Up exit.
    const Case cases[] = {
        {"keys upper-cased",
         {"a", "b", "c", "\r"},
         kBeaconTextKeys,
         30,
         "ABC",
         FieldExit::enter,
         "ABC",
         0},
        {"ends by itself at its length",
         {"1", "2", "3", "4"},
         kDigitKeys,
         3,
         "123",
         FieldExit::full,
         "123",
         1},
        {"keys outside the set are not taken",
         {"1", "x", " ", "2", "\r"},
         kDigitKeys,
         3,
         "12",
         FieldExit::enter,
         "12",
         0},
        {"backspace drops the last character",
         {"A", "B", "\b", "C", "\r"},
         kBeaconTextKeys,
         30,
         "AC",
         FieldExit::enter,
         "AC",
         0},
        {"backspace on an empty field",
         {"\b", "\r"},
         kBeaconTextKeys,
         30,
         "",
         FieldExit::enter,
         "",
         0},
        {"backslash in the long sets",
         {"\\", ":", "\r"},
         kMessageKeys,
         30,
         "\\:",
         FieldExit::enter,
         "\\:",
         0},
        {"no colon in the beacon-text set",
         {"A", ":", "\r"},
         kBeaconTextKeys,
         30,
         "A",
         FieldExit::enter,
         "A",
         0},
        {"escape", {"A", "\x1b", "B"}, kBeaconTextKeys, 30, "Q", FieldExit::escape, "A", 1},
        {"ALT+Q", {"A", kAltQKey}, kBeaconTextKeys, 30, "Q", FieldExit::escape, "A", 0},
        {"up arrow", {"1", kUpArrowKey}, kDigitKeys, 6, "UP", FieldExit::up, "1", 0},
        {"other cursor keys are ignored",
         {kDown, kLeft, "1", "\r"},
         kDigitKeys,
         6,
         "1",
         FieldExit::enter,
         "1",
         0},
        {"a scan code is not upper-cased into Up",
         {kAltF1, "1", "\r"},
         kDigitKeys,
         6,
         "1",
         FieldExit::enter,
         "1",
         0},
    };
    // The keys are queued before the call and the field starts at row 5, column 10. row() gives ""
    // for a blank row, which is why an empty shown text expects "".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogNode d;
        d.type(c.keys);
        d.screen.locate(5, 10);
        const FieldAnswer answer = answer_field(d.node, c.allowed, c.max_length);
        EXPECT_EQ(answer.text, c.text);
        EXPECT_EQ(answer.exit, c.exit);
        EXPECT_EQ(d.row(5), c.shown.empty() ? "" : std::string(9, ' ') + c.shown);
        // The number of keys left shows which key ended the field and that no key after it was
        // read.
        EXPECT_EQ(d.fake.keyboard.keys.size(), c.keys_left);
    }
}

TEST_F(Dialogs, RightAlignedFieldEndsBeforeItsStartColumn) {
    type({"1", "2", "\r"});
    screen.locate(5, 20);
    // A right-aligned field started at column 20 ends just before it: 17 blanks, then "12" in
    // columns 18 and 19.
    EXPECT_EQ(edit_field(node, kDigitKeys, 3, true), "12");
    EXPECT_EQ(row(5), std::string(17, ' ') + "12");
}

// The field gives way, with what was typed, when the station needs the loop.
TEST_F(Dialogs, FieldGivesWayToTheUpdateAndFillingBuffers) {
    using Setup = std::function<void(DialogNode&)>;
    struct Case {
        const char* name;
        Setup setup;
        std::string text;
        FieldExit exit;
    };
    // Each helper returns a setup that fills a receive buffer with n bytes, so the thresholds can
    // be probed at exactly n.
    const auto tnc = [](std::size_t n) {
        return [n](DialogNode& d) { d.tnc().receive(std::string(n, 'x')); };
    };
    const auto station = [](std::size_t n) {
        return [n](DialogNode& d) { d.station().receive(std::string(n, 'x')); };
    };
    const Setup due = [](DialogNode& d) { d.fake.clock.set(2026, 6, 15, 10, 10, 0); };
    const Setup monitor = [](DialogNode& d) { d.s.monitor_mode = 1; };
    const Setup updates_off = [](DialogNode& d) { d.s.updates_off = -1; };
    // Runs two setups in order on the same node.
    const auto both = [](Setup a, Setup b) {
        return [a, b](DialogNode& d) {
            a(d);
            b(d);
        };
    };
    // A TNC buffer over 4000 bytes makes the field give way even in monitor mode. A station buffer
    // over 7190 bytes or a due update does so only outside monitor mode, and the update not when
    // updates_off is -1. In the giving-way cases, "1" has already been taken, so the answer
    // carries it with exit gave_way.
    const Case cases[] = {
        {"TNC buffer over 4000", tnc(4001), "1", FieldExit::gave_way},
        {"TNC buffer at 4000", tnc(4000), "12", FieldExit::enter},
        {"TNC buffer in monitor mode", both(tnc(4001), monitor), "1", FieldExit::gave_way},
        {"station buffer over 7190", station(7191), "1", FieldExit::gave_way},
        {"station buffer at 7190", station(7190), "12", FieldExit::enter},
        {"station buffer in monitor mode", both(station(7191), monitor), "12", FieldExit::enter},
        {"update due", due, "1", FieldExit::gave_way},
        {"update due with the updates off", both(due, updates_off), "12", FieldExit::enter},
        {"update due in monitor mode", both(due, monitor), "12", FieldExit::enter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogNode d;
        c.setup(d);
        d.type({"1", "2", "\r"});
        const FieldAnswer answer = answer_field(d.node, kDigitKeys, 6);
        EXPECT_EQ(answer.text, c.text);
        EXPECT_EQ(answer.exit, c.exit);
    }
}

TEST_F(Dialogs, FieldWithTncBufferFullReturnsAtOnceEmpty) {
    // With the buffer already past 4000 and no keys, the field returns empty without a single
    // sleep, so the check comes before any wait.
    tnc().receive(std::string(4001, 'x'));
    EXPECT_EQ(edit_field(node, kDigitKeys, 6), "");
    EXPECT_EQ(fake.waiter.waits, 0);
}

// Between keys the field sleeps until input arrives or the update falls due.
TEST_F(Dialogs, FieldSleepsBetweenKeys) {
    std::vector<std::string> later = {"4", "2", "\r"};
    // on_wait runs at each sleep and queues the next key, so each key appears only after the
    // editor has slept once.
    fake.waiter.on_wait = [&] {
        if (!later.empty()) {
            fake.keyboard.press(later.front());
            later.erase(later.begin());
        }
    };
    EXPECT_EQ(edit_field(node, kDigitKeys, 6), "42");
    EXPECT_EQ(fake.waiter.waits, 3);  // one sleep before each key, none in between
}

TEST_F(Dialogs, UntouchedFieldWakesForTheUpdate) {
    // With no keys, the editor sleeps until the fake clock reaches the update time, then gives way
    // with nothing typed.
    const FieldAnswer answer = answer_field(node, kDigitKeys, 6);
    EXPECT_EQ(answer.text, "");
    EXPECT_EQ(answer.exit, FieldExit::gave_way);
    EXPECT_EQ(time_of_day(node), "10:10:00");  // slept until 10:10:00, not longer
    EXPECT_LE(fake.waiter.waits, 3);
}

// --- The beacon dialog ---

TEST_F(Dialogs, BeaconIntervalInFiveMinuteUnits) {
    struct Case {
        std::vector<std::string> keys;  // the interval field
        std::int16_t units;
        const char* row_7;
        const char* row_24;
    };
    // Typed minutes become five-minute units rounded to the nearest: 15 gives 3, 7/5 = 1.4 gives
    // 1, 8/5 = 1.6 gives 2, 3/5 = 0.6 gives 1, and 999/5 = 199.8 gives 200. Zero, an empty answer,
    // Escape and Up all leave 6 units (30 minutes). Three digits fill the field, so 999 needs no
    // Enter. 1000 minutes is too wide for its place and is shown after a percent sign.
    const Case cases[] = {
        {{"1", "5", "\r"}, 3, "   Beacon interval =  15 minutes.", "  BEACON  15 min."},
        {{"7", "\r"}, 1, "   Beacon interval =   5 minutes.", "  BEACON   5 min."},
        {{"8", "\r"}, 2, "   Beacon interval =  10 minutes.", "  BEACON  10 min."},
        {{"0", "\r"}, 6, "   Beacon interval =  30 minutes.", "  BEACON  30 min."},
        {{"\r"}, 6, "   Beacon interval =  30 minutes.", "  BEACON  30 min."},
        {{"3", "\r"}, 1, "   Beacon interval =   5 minutes.", "  BEACON   5 min."},
        {{"9", "9", "9"}, 200, "   Beacon interval = %1000 minutes.", "  BEACON %1000 min."},
        {{"\x1b"}, 6, "   Beacon interval =  30 minutes.", "  BEACON  30 min."},
        {{kUpArrowKey}, 6, "   Beacon interval =  30 minutes.", "  BEACON  30 min."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row_7);
        DialogNode d;
        d.type(c.keys);
        // This Enter answers the beacon text field that follows the interval.
        d.type({"\r"});  // an empty beacon text
        beacon_dialog(d.node);
        // The dialog turns the beacon on (-1) in every case, including the cancelled ones.
        EXPECT_EQ(d.s.beacon_on, -1);
        EXPECT_EQ(d.s.beacon_interval, c.units);
        EXPECT_EQ(d.row(7).substr(20), c.row_7);
        EXPECT_EQ(d.row(24).substr(0, std::string(c.row_24).size()), c.row_24);
        EXPECT_EQ(d.s.beacon_text, "");
    }
}

TEST_F(Dialogs, BeaconTextField) {
    struct Case {
        const char* typed;
        std::vector<std::string> end;
        std::string text;
        std::int16_t high_low_mode;
    };
    // "h+l" is upper-cased to "H+L", which keeps high_low_mode at -1; any other text clears that
    // -1 preset to 0. The 31-character case types no Enter: the 30-character field ends when full
    // and the last character is not taken.
    const Case cases[] = {
        {"hi there", {"\r"}, "HI THERE", 0},
        {"h+l", {"\r"}, "H+L", -1},
        {"", {"\r"}, "", 0},
        {"a\\b", {"\r"}, "A\\B", 0},
        {"abcdefghijklmnopqrstuvwxyz12345", {}, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", 0},
        {"hi", {"\x1b"}, "Q", 0},  // as the text of the beacon
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        DialogNode d;
        d.s.high_low_mode = -1;
        d.type({"1", "5", "\r"});
        d.type_text(c.typed);
        d.type(c.end);
        beacon_dialog(d.node);
        EXPECT_EQ(d.s.beacon_text, c.text);
        EXPECT_EQ(d.s.high_low_mode, c.high_low_mode);
    }
}

TEST_F(Dialogs, BeaconDialogTextsAtTheirPlaces) {
    std::vector<std::string> asked;
    // on_empty fires whenever the dialog wants a key and none is queued. The rows are therefore
    // captured at the moment of each question, and that question's answer is queued then.
    fake.keyboard.on_empty = [&] {
        // The rows as the operator sees them at each question.
        asked.push_back(row(7) + "|" + row(8) + "|" + row(9) + "|" + row(10));
        if (asked.size() == 1) type({"1", "5", "\r"});
        if (asked.size() == 2) type({"h", "i", "\r"});
    };
    beacon_dialog(node);
    ASSERT_EQ(asked.size(), 2u);
    const std::string blank(20, ' ');
    // The question text starts at column 24, after 20 blanks and three more. The text field is a
    // row of 30 dots from column 23, and the hint sits on row 10.
    EXPECT_EQ(asked[0], blank + "   Enter BEACON interval:||" + "|" + std::string(23, ' ') +
                            "(Interval is in minutes.)");
    EXPECT_EQ(asked[1], blank + "   Beacon interval =  15 minutes.|" + blank + "   BText Message|" +
                            std::string(22, ' ') + std::string(30, '.') + "|" +
                            std::string(23, ' ') + "(No more than 30 characters.)");
    // Typed characters replace the dots from the left, and the field's cells carry
    // text_attribute(0, 7).
    EXPECT_EQ(row(9), std::string(22, ' ') + "HI" + std::string(28, '.'));
    EXPECT_EQ(screen.attribute_at(9, 23), text_attribute(0, 7));
    EXPECT_EQ(screen.area_top(), 15);  // the frame is drawn again
}

// --- Help ---

TEST_F(Dialogs, HelpScreen) {
    // This single queued key is what closes the help screen.
    type({"x"});
    show_help(node);
    // The golden file must hold all 25 rows; each row's glyphs and colours are compared
    // separately.
    auto golden = read_golden(std::string(ZEPHYX_FIXTURES) + "/console/help_screen.txt");
    ASSERT_EQ(golden.size(), 25u);
    for (const auto& [r, expected] : golden) {
        SCOPED_TRACE("row " + std::to_string(r));
        EXPECT_EQ(row_glyphs(screen, r), expected.glyphs);
        EXPECT_EQ(row_colours(screen, r), expected.colours);
    }
    EXPECT_TRUE(fake.keyboard.keys.empty());  // the key that closes it
}

// --- Greeting ---

TEST_F(Dialogs, GreetingPrompt) {
    // Answers are cut to 50 characters, "n" asks again, and "y", "Y" and "yes" confirm.
    // Surrounding quotes are removed and protect the comma. An empty answer still replaces "old".
    const std::string sixty = "Welcome to the weather node of the valley - please stay a while";
    struct Case {
        const char* name;
        std::string typed;
        std::string greeting;
    };
    const Case cases[] = {
        {"60 characters keep 50", sixty + "\ry\r", sixty.substr(0, 50)},
        {"not correct: asked again", "HELLO\rn\rHi all\rY\r", "Hi all"},
        {"an empty answer", "\r", ""},
        {"a quoted answer", "\"Hi, all\"\ryes\r", "Hi, all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogNode d;
        d.s.greeting = "old";
        // The pending ALT+G key must be cleared by the prompt.
        d.s.pending_key = std::string(1, '\0') + '"';  // ALT+G
        d.screen.set_print_area(15, 22);
        d.type_text(c.typed);
        // Running out of keys throws, so a prompt that asks more often than expected fails the
        // case instead of waiting.
        d.fake.keyboard.on_empty = [] { throw std::runtime_error("no more keys"); };
        greeting_prompt(d.node);
        EXPECT_EQ(d.s.greeting, c.greeting);
        EXPECT_EQ(d.s.pending_key, "");
        EXPECT_TRUE(d.fake.keyboard.keys.empty());
    }
}

TEST_F(Dialogs, GreetingPromptLines) {
    screen.set_print_area(15, 22);
    type_text("Hello\rN\rHi\ry\r");
    greeting_prompt(node);
    // Each round prints the question with the typed line, the line again on its own, and the Y/N
    // question with its answer. Two rounds fill rows 15 to 20.
    const std::vector<std::string> expected = {"Message:? Hello", "Hello", "Correct Y/N ? N",
                                               "Message:? Hi",    "Hi",    "Correct Y/N ? y"};
    for (int r = 15; r <= 20; ++r) EXPECT_EQ(row(r), expected[r - 15]) << r;
}

// --- Clock ---

TEST_F(Dialogs, SetClock) {
    struct Case {
        std::vector<std::string> keys;
        const char* time;  // of the program's clock afterwards
        int fault;
    };
    // Typed digits replace the current time's digits from the left: "123" over 100745 gives 123745
    // (12:37:45), and "2" gives 200745 (20:07:45). An hour of 25 or seconds of 60 raise fault 5
    // and leave the clock as it was.
    const Case cases[] = {
        {{"1", "2", "3", "0", "\r"}, "12:30:45", 0},  // the seconds kept
        {{"1", "2", "3", "\r"}, "12:37:45", 0},       // one minute digit
        {{"2", "\r"}, "20:07:45", 0},
        {{"0", "9", "1", "5", "3", "0"}, "09:15:30", 0},
        {{"\r"}, "10:07:45", 0},
        {{"\x1b"}, "10:07:45", 0},  // cancelled, not an impossible time
        {{"2", "5", "0", "0", "0", "0"}, "10:07:45", 5},
        {{"2", "3", "5", "9", "6", "0"}, "10:07:45", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        DialogNode d;
        d.type(c.keys);
        // fault_of runs the dialog and returns the fault number it raised, or 0 when none.
        EXPECT_EQ(fault_of([&] { set_clock_dialog(d.node); }), c.fault);
        EXPECT_EQ(time_of_day(d.node), c.time);
    }
}

TEST_F(Dialogs, SetClockScreenAndMonitorCursor) {
    // Filling rows 1 to 12 shows which rows the dialog writes and which it clears.
    for (int r = 1; r <= 12; ++r) screen.fill(r, 1, 80, 'x', text_attribute(7, 1));
    s.tnc.monitor_row = 9;
    s.tnc.monitor_column = 33;
    s.pending_key = std::string(1, '\0') + ',';  // ALT+Z
    type({"1", "2", "3", "0", "\r"});
    set_clock_dialog(node);
    EXPECT_EQ(row(1), "10:07:45");
    EXPECT_EQ(row(2), "Enter HHMMSS :1230");
    EXPECT_EQ(row(3), "12:30:45");
    // The dialog uses rows 1 to 3 and clears rows 4 to 12, and the monitor cursor is moved to row
    // 4, column 1.
    for (int r = 4; r <= 12; ++r) EXPECT_EQ(row(r), "") << r;
    // TNC text continues below the dialog.
    EXPECT_EQ(s.tnc.monitor_row, 4);
    EXPECT_EQ(s.tnc.monitor_column, 1);
    EXPECT_EQ(s.pending_key, "");
    EXPECT_EQ(row(25).substr(0, 18), "Zephyx II ver 9.1 ");  // the frame drawn again
}

}  // namespace
}  // namespace zephyx
