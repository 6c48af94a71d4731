/*
 * Tests the remote command server: commands_in_line finds the commands a line holds and orders
 * them, and serve_command_line runs them against a Node and writes replies to the fake TNC. Most
 * tests compare those bytes exactly, or the node state a command changes. The cases cover commands
 * that are refused, lines that pass through to the heard-line dispatch, and the timing of the
 * digipeat waits.
 */
#include "packet/command_server.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "packet/heard_beacon.h"

namespace zephyx {
namespace {

// Which commands a line holds and in which order they run, without a node.
TEST(CommandsInLine, FoundInTableOrderByTheirRules) {
    using C = RemoteCommand;
    struct Case {
        const char* line;
        std::vector<C> expected;
    };
    const Case cases[] = {
        {"//H //WX //VER\r", {C::version, C::weather, C::help}},
        {"\n//msg call me\r", {C::message}},  // at the start, after a line feed
        {"hi //MSG\r", {}},                   // not at the start
        {"//DIGI<C W1AW //BYE\r", {C::digipeat, C::bye}},
        {"//time 120000\r", {}},             // capitals only
        {"//BEACON\r", {C::beacon_toggle}},  // "//BE" is not "//BT"
        {"//CONNECTS //STATUS\r", {C::status, C::connects}},
        {"no command\r", {}},
    };
    // Commands run in table order, not in the order they appear, e.g. "//H //WX //VER" runs
    // version, weather, then help.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(commands_in_line(c.line), c.expected);
    }
}

// What a received line makes the WxNode send, byte for byte.
TEST_F(CommandFixture, RepliesToReceivedLines) {
    using Setup = std::function<void(TestNode&)>;
    struct Case {
        const char* name;
        std::string line;
        Setup setup;
        std::string expected;
    };
    // These setups run after the connected flag is set, so nobody and open_to_all can clear it
    // again.
    const Setup nothing = [](TestNode&) {};
    const Setup updates_off = [](TestNode& n) { n.node.state.updates_off = -1; };
    const Setup monitor = [](TestNode& n) { n.node.state.monitor_mode = 1; };
    const Setup nobody = [](TestNode& n) { n.node.state.connected = 0; };
    const Setup open_to_all = [](TestNode& n) {
        n.node.state.connected = 0;
        n.node.state.serve_unconnected = 1;
    };
    // Twenty-five lines in "\r\n" form show that the bulletin stops at 20 while help sends all of
    // them, each re-ended by "\r" alone.
    const std::string twenty_five_lines = [] {
        std::string text;
        for (int i = 1; i <= 25; ++i) text += "Bulletin line " + std::to_string(i) + "\r\n";
        return text;
    }();
    // "//DIGI" refuses text that starts with MY or an alias in any case, and any control byte,
    // line feed or DEL after "<"; a refusal sends nothing and drops the rest of the line.
    const std::vector<Case> cases = {
        {"version", "//VER\r", nothing, as_sent({"Ver 9.1 "})},
        {"lower-case command", "//wx\r", updates_off,
         as_sent({"Weather data temporarily not available..."})},
        {"command inside the line", "please //bar thanks\r", nothing,
         as_sent({"Barometer not available..."})},
        {"table order, not line order", "//BAR //VER\r", nothing,
         as_sent({"Ver 9.1 ", "Barometer not available..."})},
        {"time in lower case is ignored", "//time 120000\r", nothing, ""},
        {"message not at the line start", "hello //MSG\r", nothing, ""},
        {"digipeat without \"<\" ends the line", "//DIGI //WX\r", nothing, ""},
        {"digipeat", "//DIGI <C N0CALL-1\r", nothing, as_sent({"\x03", "C N0CALL-1\r"})},
        {"digipeat in lower case", "//digi <X\r", nothing, as_sent({"\x03", "X\r"})},
        {"digipeat after a line feed", "\n//DIGI <X\r", nothing, as_sent({"\x03", "X\r"})},
        {"digipeat not at the line start", "x //DIGI <X\r", nothing, ""},
        // A connected user may not change the station's callsign or aliases.
        {"digipeat: MYCALL refused", "//DIGI <MYCALL W1AW\r", nothing, ""},
        {"digipeat: alias refused in any case", "//DIGI <  myAlias RELAY\r", nothing, ""},
        {"digipeat: a bare MY refused", "//DIGI <My\r", nothing, ""},
        {"digipeat: MY refused ends the line", "//DIGI <MYCALL X //VER\r", nothing, ""},
        {"digipeat: MY after the first word passed", "//DIGI <C MYCALL\r", nothing,
         as_sent({"\x03", "C MYCALL\r"})},
        {"digipeat: M alone passed", "//DIGI <M\r", nothing, as_sent({"\x03", "M\r"})},
        {"digipeat: a control code refused", "//DIGI <C W1AW\x03\r", nothing, ""},
        {"digipeat: a second command refused", "//DIGI <C W1AW\rMYCALL X\r", nothing, ""},
        {"digipeat: a line feed refused", "//DIGI <C W1AW\nK\r", nothing, ""},
        {"digipeat: DEL refused", "//DIGI <C\x7f\r", nothing, ""},
        {"digipeat: a tab refused", "//DIGI <\tMYCALL X\r", nothing, ""},
        {"list of heard readings", "//ALL\r",
         [](TestNode& n) {
             auto& lines = n.node.state.beacon_lines;
             set_beacon_line(lines, 0, "151002 N0CALL    NNE 5");
             set_beacon_line(lines, 2, "x");  // one character: not sent
             set_beacon_line(lines, 3, "151001 W1AW      S 12");
             set_beacon_line(lines, 6, "seventh: not sent");
         },
         as_sent({"DT/TIME  CALL      WIND      TEMP    BAROM   RAIN    HUMIDITY",
                  "151002 N0CALL    NNE 5", "151001 W1AW      S 12", "END..."})},
        {"goodbye", "//BYE\r", nothing, as_sent({"\x03", "D"})},
        {"connects, most recent first", "//CON\r",
         [](TestNode& n) {
             n.node.state.connect_log.entries[1] = "";
             n.node.state.connect_log.entries[2] = "W1AW [06/14/26 20:00:00]\r";
         },
         as_sent({"N0CALL [06/15/26 09:59:00]\r", "W1AW [06/14/26 20:00:00]\r"})},
        {"no bulletin file", "//BUL\r", nothing, as_sent({"No Bulletin Available."})},
        {"bulletin file: at most 20 lines", "//BUL\r",
         [twenty_five_lines](TestNode& n) { n.fake.files.put("BUL.ZPX", twenty_five_lines); },
         [] {
             std::string bytes;
             for (int i = 1; i <= 20; ++i) bytes += "Bulletin line " + std::to_string(i) + "\r";
             return bytes;
         }()},
        {"no help file", "//HELP\r", nothing, as_sent({"No Help available."})},
        {"help file: every line", "//h\r",
         [twenty_five_lines](TestNode& n) { n.fake.files.put("help.zpx", twenty_five_lines); },
         [] {
             std::string bytes;
             for (int i = 1; i <= 25; ++i) bytes += "Bulletin line " + std::to_string(i) + "\r";
             return bytes;
         }()},
        {"beacon toggle", "//BEACON\r", nothing, as_sent({" 20 MIN. BEACON toggled ON."})},
        {"beacon text: no reply", "//BT 5 %HELLO%\r", nothing, ""},
        {"clock shown", "//TIME ?\r", nothing, as_sent({"DOS time is 10:07:30"})},
        {"clock: too short", "//TIME 1234\r", nothing, as_sent({"Invalid Entry"})},
        {"clock: letters", "//TIME 12a000\r", nothing, as_sent({"Invalid Entry"})},
        {"monitor mode: no status", "//STATUS\r", monitor, ""},
        {"monitor mode: no report", "//WX\r", monitor, ""},
        {"monitor mode: list served", "//ALL\r", monitor,
         as_sent({"DT/TIME  CALL      WIND      TEMP    BAROM   RAIN    HUMIDITY", "END..."})},
        {"monitor mode: goodbye served", "//BYE\r", monitor, as_sent({"\x03", "D"})},
        {"nobody connected", "//VER\r", nobody, ""},
        {"nobody connected, served with /NC", "//VER\r", open_to_all, as_sent({"Ver 9.1 "})},
        {"WxNode off", "//VER\r", [](TestNode& n) { n.node.state.wxnode_off = -1; }, ""},
        {"monitored packet while connected", "N0CALL>APRS,WIDE2-1://VER\r", nothing, ""},
        {"monitored packet served with /NC", "N0CALL>APRS,WIDE2-1://VER\r", open_to_all,
         as_sent({"Ver 9.1 "})},
        {"a user's line with \">\" after the colon", "note: a>b //VER\r", nothing,
         as_sent({"Ver 9.1 "})},
    };
    // Each case builds its own node, so earlier replies and state changes cannot leak into later
    // expected bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clock, connect log, current record and log name are copied from the fixture so every
        // node starts alike.
        TestNode fresh;
        fresh.fake.clock.time = t.fake.clock.time;
        fresh.node.state.connected = 1;
        fresh.node.state.connect_log = s.connect_log;
        fresh.node.state.station_input.current_record = s.station_input.current_record;
        fresh.node.config.log_name = node.config.log_name;
        open_tnc_link(fresh.node);
        // setup runs after open_tnc_link so it can undo the connection or add files before the
        // line is served.
        c.setup(fresh);
        fresh.node.state.tnc.current_line = c.line;
        serve_command_line(fresh.node, c.line);
        EXPECT_EQ(fresh.tnc().written, c.expected);
    }
}

// //STATUS gives seven lines, and //VER adds the eighth.
TEST_F(CommandFixture, StatusSendsSevenLinesThenTheVersion) {
    // With the beacon on, an interval of 4 appears as "20"; the toggle tests tie 4 to 20 minutes
    // and 6 to 30.
    s.beacon_on = -1;
    s.beacon_interval = 4;
    s.accesses = 12;
    s.start_stamp = "01-02-1997   10:11:12";
    serve("//STATUS //VER\r");

    const std::vector<std::string> lines = sent_lines(sent());
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Beacon is  20 ");
    EXPECT_EQ(lines[1], "NO Mail");
    EXPECT_EQ(lines[2], "WxLOG is OFF");
    EXPECT_EQ(lines[3], "UPDATES ARE ON");
    std::smatch memory;
    ASSERT_TRUE(std::regex_match(lines[4], memory, std::regex(R"( (\d+) +(\d+) Memory)")))
        << lines[4];
    // The second figure starts in the next 14-column print zone.
    const std::size_t second = lines[4].size() - memory[2].length() - std::string(" Memory").size();
    // With the first figure at index 1, the second must start at 15, 29 and so on.
    EXPECT_EQ((second - 1) % 14, 0u) << lines[4];
    EXPECT_EQ(lines[5], " 12 accesses since 01-02-1997   10:11:12");
    // With no errors, "Last=" is followed by nothing.
    EXPECT_EQ(lines[6], " 0 errors  Last= ");
    EXPECT_EQ(lines[7], "Ver 9.1 ");
}

TEST_F(CommandFixture, StatusShowsEverySwitchTheOtherWay) {
    s.beacon_on = 0;
    s.beacon_interval = 0;
    s.message_waiting = 1;
    s.beacon_log_on = -1;
    s.updates_off = -1;
    s.error_count = 2;
    s.last_error = "53 WX.HST";
    serve("//status\r");

    const std::vector<std::string> lines = sent_lines(sent());
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Beacon is OFF");
    EXPECT_EQ(lines[1], "WAITING Mail");
    EXPECT_EQ(lines[2], "WxLOG is ON");
    EXPECT_EQ(lines[3], "UPDATES ARE OFF");
    EXPECT_EQ(lines[6], " 2 errors  Last= 53 WX.HST");
}

// Toggling sets the interval to 4 when switching on, whatever it was, and to 0 when switching off,
// and restarts the tick count.
TEST_F(CommandFixture, BeaconTwiceReturnsToTheFirstState) {
    struct Case {
        const char* name;
        std::int16_t on;
        std::int16_t interval;
        std::string first_reply;
        std::int16_t first_interval;
        std::string second_reply;
        std::int16_t second_interval;
    };
    // The second case starts at 6 and comes back at 4, so two toggles restore the on state but not
    // the interval.
    const Case cases[] = {
        {"from off", 0, 0, " 20 MIN. BEACON toggled ON.", 4, " 20 MIN. BEACON toggled OFF.", 0},
        {"from on every 30 minutes", -1, 6, " 20 MIN. BEACON toggled OFF.", 0,
         " 20 MIN. BEACON toggled ON.", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.tnc().written.clear();
        s.beacon_on = c.on;
        s.beacon_interval = c.interval;
        // A nonzero count, so resetting it to 0 is visible.
        s.beacon_tick_count = 3;
        serve("//BEACON\r");
        EXPECT_EQ(sent(), as_sent({c.first_reply}));
        // The on flag is compared only as nonzero or zero, since the fixture sets -1 for on.
        EXPECT_EQ(s.beacon_on != 0, c.on == 0);
        EXPECT_EQ(s.beacon_interval, c.first_interval);
        EXPECT_EQ(s.beacon_tick_count, 0);
        serve("//beacon\r");
        EXPECT_EQ(sent(), as_sent({c.first_reply, c.second_reply}));
        EXPECT_EQ(s.beacon_on != 0, c.on != 0);
        EXPECT_EQ(s.beacon_interval, c.second_interval);
    }
}

// The interval is read from the two characters after "//BT": " 99" gives 9 and " 12" gives 1,
// because the blank takes one place. Values above 12 become 12, and 0 or nothing readable switches
// the beacon off. The text starts at the first "%", which counts as one of its 30 characters, so
// 29 remain.
TEST_F(CommandFixture, BeaconTextCommandSetsIntervalAndText) {
    struct Case {
        const char* name;
        std::string line;
        std::int16_t on_before;
        std::int16_t interval;
        std::int16_t on;
        std::string text;
        std::int16_t high_low_mode;
    };
    // Before each case: text "Old" in highs-and-lows mode, beacon on every 4 ticks.
    const Case cases[] = {
        {"zero switches the beacon off", "//BT 0\r", -1, 0, 0, "Old", -1},
        {"nothing readable after //BT", "//BT\r", -1, 0, 0, "Old", -1},
        {"a blank leaves one digit", "//BT 99\r", -1, 9, -1, "Old", -1},
        {"two digits", "//BT12\r", -1, 12, -1, "Old", -1},
        {"above 12", "//BT15\r", -1, 12, -1, "Old", -1},
        {"blank and two digits reads one", "//BT 12\r", -1, 1, -1, "Old", -1},
        {"beacon stays off", "//BT 3\r", 0, 3, 0, "Old", -1},
        {"highs and lows kept", "//BT 3 %H+L%\r", -1, 3, -1, "H+L", -1},
        {"new text ends highs and lows", "//BT 3 %HELLO%\r", -1, 3, -1, "HELLO", 0},
        {"lower case, text as received", "//bt 5 %Abc def%\r", -1, 5, -1, "Abc def", 0},
        {"control bytes removed",
         "//BT 4 %A\x07"
         "B\tC\x7f%\r",
         -1, 4, -1, "ABC", 0},
        {"30 characters from the first %", "//BT 4 %123456789012345678901234567890123\r", -1, 4, -1,
         "12345678901234567890123456789", 0},
        {"a lone % empties the text", "//BT 4 %\r", -1, 4, -1, "", 0},
    };
    // State is reset before each case, to text "Old", highs-and-lows mode on, interval 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.tnc().written.clear();
        s.beacon_on = c.on_before;
        s.beacon_interval = 4;
        s.beacon_text = "Old";
        s.high_low_mode = -1;
        serve(c.line);
        EXPECT_EQ(s.beacon_interval, c.interval);
        EXPECT_EQ(s.beacon_on, c.on);
        EXPECT_EQ(s.beacon_text, c.text);
        EXPECT_EQ(s.high_low_mode, c.high_low_mode);
        EXPECT_EQ(sent(), "");
    }
}

// Only a //MSG at the line start, or after a line feed, is stored; a stored message replies
// nothing and raises message_waiting.
TEST_F(CommandFixture, MessageAtTheLineStartIsStoredForTheOperator) {
    struct Case {
        const char* name;
        std::string line;
        bool stored;
    };
    const Case cases[] = {
        {"at the start", "//MSG hello\r", true},
        {"lower case", "//msg hello\r", true},
        {"after a line feed", "\n//MSG hello\r", true},
        {"inside the line", "hello //MSG\r", false},
    };
    // A fresh node per case, so MSG.ZPX holds only this case's message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestNode fresh;
        fresh.fake.clock.time = t.fake.clock.time;
        fresh.node.state.connected = 1;
        fresh.node.state.connect_log.entries[0] = "N0CALL [06/15/26 09:59:00]\r";
        open_tnc_link(fresh.node);
        serve_command_line(fresh.node, c.line);

        // The caller, 26 characters, is padded to column 28, and the date, 10 characters, to
        // column 42, where the time starts.
        if (c.stored) {
            // Caller, date and time each start a 14-column zone; then the line as received.
            EXPECT_EQ(fresh.fake.files.contents("MSG.ZPX"),
                      "N0CALL [06/15/26 09:59:00]  06-15-2026    10:07:30\r\n" + c.line + "\r\n");
            EXPECT_EQ(fresh.node.state.message_waiting, 1);
            // The connect log's first entry is left without its trailing carriage return.
            EXPECT_EQ(fresh.node.state.connect_log.entries[0], "N0CALL [06/15/26 09:59:00]");
        } else {
            EXPECT_EQ(fresh.fake.files.find("MSG.ZPX"), "");
            EXPECT_EQ(fresh.node.state.message_waiting, 0);
        }
        EXPECT_EQ(fresh.tnc().written, "");
    }
}

// Ctrl-C and "\r" go out before the first wait; after the last, the command and an extra "\r" have
// been sent, three seconds in all.
TEST_F(CommandFixture, DigipeatWaitsOneSecondThenTwo) {
    std::vector<std::string> sent_at_each_wait;
    t.fake.waiter.on_wait = [&] { sent_at_each_wait.push_back(sent()); };
    const double start = t.fake.clock.steady_seconds();
    serve("//DIGI <C W1AW\r");
    EXPECT_NEAR(t.fake.clock.steady_seconds() - start, 3.0, 0.1);
    ASSERT_FALSE(sent_at_each_wait.empty());
    EXPECT_EQ(sent_at_each_wait.front(), "\x03\r");
    EXPECT_EQ(sent_at_each_wait.back(), "\x03\rC W1AW\r\r");
}

// The weather report empties the TNC line; a later command of the same line still runs.
TEST_F(CommandFixture, CommandsAfterTheReportStillSeeTheLine) {
    // Loaded under upper-case HELP.ZPX while another case uses help.zpx, so both names are found.
    t.fake.files.put("HELP.ZPX", "Help line\r\n");
    s.tnc.current_line = "//WX //HELP\r";
    serve_command_line(node, s.tnc.current_line);
    const std::vector<std::string> lines = sent_lines(sent());
    ASSERT_GE(lines.size(), 2u);
    // The report's last line comes right before the help file's only line.
    EXPECT_EQ(lines[lines.size() - 2], "Zephyx Ver 9.1 ");
    EXPECT_EQ(lines.back(), "Help line");
}

// A line the server does not serve goes on to the heard-line dispatch, which
// empties the TNC line and its last character; a served line is left to the caller.
TEST_F(CommandFixture, UnservedLinesGoToTheHeardLineDispatch) {
    // A cleared last character marks a line passed on to the heard-line dispatch.
    struct Case {
        const char* name;
        std::function<void(StationState&)> setup;
        std::string line;
        bool dispatched;
    };
    const Case cases[] = {
        {"served", [](StationState&) {}, "//VER\r", false},
        {"nobody connected", [](StationState& st) { st.connected = 0; }, "//VER\r", true},
        {"WxNode off", [](StationState& st) { st.wxnode_off = -1; }, "//VER\r", true},
        {"monitored packet", [](StationState&) {}, "N0CALL>APRS:?WX? //VER\r", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.connected = 1;
        s.wxnode_off = 0;
        c.setup(s);
        serve(c.line);
        // A served line leaves last_char as "\r", as serve set it.
        EXPECT_EQ(s.tnc.last_char.empty(), c.dispatched);
    }
}

// The idle time-out's "//BYE" is no received line: unserved, it is dropped.
TEST_F(CommandFixture, IdleTimeoutByeIsNotDispatchedWhenUnserved) {
    // With nobody connected, //BYE is not served, so the half-received line must survive.
    s.connected = 0;
    s.tnc.current_line = "W1AW>APRS:half a li";
    s.tnc.last_char = "i";
    // The line given differs from current_line, so the server must act on its argument without
    // touching the TNC's buffer.
    serve_command_line(node, "//BYE");
    EXPECT_EQ(s.tnc.current_line, "W1AW>APRS:half a li");
    EXPECT_EQ(sent(), "");
}

}  // namespace
}  // namespace zephyx
