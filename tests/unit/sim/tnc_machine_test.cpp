/*
 * Checks TncMachine, a text-driven TNC fed through free functions. tnc_receive takes bytes typed
 * at the terminal, while tnc_connect, tnc_disconnect, tnc_station_data and tnc_monitor_packet
 * report what happens on the radio side. The machine answers by appending to output, events and
 * requests, and the tests read and clear these between steps so each expectation covers only the
 * last calls. In command mode a line is a command answered with a "cmd:" prompt; in converse mode
 * a line goes out, unproto or to the connected station, until Ctrl+C returns to command mode.
 */
#include "common/tnc_machine.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace zephyx::sim {
namespace {

// A fixed moment; the stamps are read back through the machine's own clock, so the time zone
// of the test host does not matter.
constexpr std::time_t now = 1'700'000'000;

// A moved-from string is only valid with unspecified contents, so clear leaves the machine's
// buffer empty for the next step.
std::string take_output(TncMachine& tnc) {
    std::string out = std::move(tnc.output);
    tnc.output.clear();
    return out;
}

// Kind, peer and text of each event, joined for easy comparison.
std::vector<std::string> take_events(TncMachine& tnc) {
    std::vector<std::string> out;
    for (const TncEvent& event : tnc.events)
        out.push_back(event.kind + "|" + event.peer + "|" + event.text);
    // Clearing keeps later expectations to the events of the following calls.
    tnc.events.clear();
    return out;
}

TncMachine ready_tnc() {
    TncMachine tnc;
    // The peer's arrival writes the first prompt; it is cleared, but its line stays open, which is
    // why the answers below begin with a CR.
    tnc_peer_arrived(tnc);
    tnc.output.clear();
    return tnc;
}

// --- command and converse mode ---

TEST(SimTncMachine, ConverseLinesAreTransmittedUnproto) {
    TncMachine tnc = ready_tnc();
    // K switches to converse mode; the answer is only the CR that ends the command line.
    tnc_receive(tnc, "K\r", now);
    EXPECT_EQ(tnc.mode, TncMode::converse);
    EXPECT_EQ(take_output(tnc), "\r");
    tnc_receive(tnc, "@010203z beacon text\r", now);
    // A converse line is not echoed back; it becomes an UNPROTO event to the default destination
    // CQ.
    EXPECT_EQ(take_output(tnc), "");
    tnc_receive(tnc, "\x03\r", now);
    EXPECT_EQ(tnc.mode, TncMode::command);
    // The byte 3 shows the prompt at once; the CR after it is an empty command line.
    EXPECT_EQ(take_output(tnc), "cmd:\rcmd:");
    EXPECT_EQ(take_events(tnc), (std::vector<std::string>{"UNPROTO|CQ|@010203z beacon text"}));
}

TEST(SimTncMachine, LineFeedsEndLinesOnce) {
    // CR LF, a lone LF and a lone CR each end one line; no LF is kept in the next line.
    TncMachine tnc = ready_tnc();
    // The empty line between the last two line ends still counts and is sent as an empty UNPROTO
    // text.
    tnc_receive(tnc, "K\r\nfirst\r\nsecond\nthird\r\n\r\n", now);
    EXPECT_EQ(take_events(tnc), (std::vector<std::string>{"UNPROTO|CQ|first", "UNPROTO|CQ|second",
                                                          "UNPROTO|CQ|third", "UNPROTO|CQ|"}));
}

TEST(SimTncMachine, CommandWordsAndAbbreviations) {
    struct Case {
        const char* input;
        TncMode mode;
        std::string output;
    };
    // K, conv and CONVERSE switch modes, but CON shows the link state instead; a query without a
    // value shows the setting by its full name, "k1abc-0" is kept upper-case without its -0, and a
    // seven-character call, a VIA word without calls, SSID 16 and month 13 are refused.
    const Case cases[] = {
        {"K\r", TncMode::converse, "\r"},
        {"conv\r", TncMode::converse, "\r"},
        {"CONVERSE\r", TncMode::converse, "\r"},
        {"CON\r", TncMode::command, "\rLink state is: DISCONNECTED\rcmd:"},
        {"KISS OFF\r", TncMode::command, "\rcmd:"},
        {"\r", TncMode::command, "\rcmd:"},
        {"D\r", TncMode::command, "\r?not while disconnected\rcmd:"},
        {"UNPROTO\r", TncMode::command, "\rUNPROTO CQ\rcmd:"},
        {"CONSTAMP\r", TncMode::command, "\rCONSTAMP ON\rcmd:"},
        {"CONSTAMP maybe\r", TncMode::command, "\r?bad parameter\rcmd:"},
        {"MONITOR\r", TncMode::command, "\rMONITOR ON\rcmd:"},
        {"MON OFF\rMONITOR\r", TncMode::command, "\rcmd:\rMONITOR OFF\rcmd:"},
        {"MONITOR maybe\r", TncMode::command, "\r?bad parameter\rcmd:"},
        {"DA 991332000000\r", TncMode::command, "\r?bad date or time\rcmd:"},
        {"MYCALL\r", TncMode::command, "\rMYCALL NOCALL\rcmd:"},
        {"MY k1abc-0\rMYCALL\r", TncMode::command, "\rcmd:\rMYCALL K1ABC\rcmd:"},
        {"MYCALL K1ABCDE\r", TncMode::command, "\r?bad parameter\rcmd:"},
        {"MYCALL K1ABC VIA WIDE\r", TncMode::command, "\r?bad parameter\rcmd:"},
        {"UNPROTO APRS VIA\r", TncMode::command, "\r?bad parameter\rcmd:"},
        {"U APRS VIA WIDE1-1,WIDE2-2\rU\r", TncMode::command,
         "\rcmd:\rUNPROTO APRS VIA WIDE1-1,WIDE2-2\rcmd:"},
        {"C N0CALL-16\r", TncMode::command, "\r?bad parameter\rcmd:"},
        // A line feed after the CR is no second line; a lone line feed ends a line too.
        {"K\r\n", TncMode::converse, "\r"},
        {"K\n", TncMode::converse, "\r"},
        // Backspace and DEL take back the last character.
        {"KX\b\r", TncMode::converse, "\r"},
        {"KX\x7F\r", TncMode::converse, "\r"},
        // Ctrl+C in command mode drops the half-typed line.
        {"MYCALL\x03K\r", TncMode::converse, "\r"},
    };
    // Each case starts from a fresh ready machine, so no setting carries from one case to the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
        TncMachine tnc = ready_tnc();
        tnc_receive(tnc, c.input, now);
        EXPECT_EQ(tnc.mode, c.mode);
        EXPECT_EQ(take_output(tnc), c.output);
    }
}

TEST(SimTncMachine, OtherSettingsAreKeptAndShownBack) {
    TncMachine tnc = ready_tnc();
    // Lower-case command words work, and a bare BTEXT is answered with just the prompt.
    tnc_receive(tnc, "mycall N0CALL\rMYCALL\rBTEXT\r", now);
    EXPECT_EQ(take_output(tnc), "\rcmd:\rMYCALL N0CALL\rcmd:\rcmd:");
    // The UNPROTO destination is stored upper-case with its VIA path, and converse lines then
    // carry it as the event's peer.
    tnc_receive(tnc, "UNPROTO apzx VIA WIDE1-1\rK\rhello\r", now);
    EXPECT_EQ(take_events(tnc), (std::vector<std::string>{"UNPROTO|APZX VIA WIDE1-1|hello"}));
}

TEST(SimTncMachine, DaytimeSetsTheClockOfTheStamps) {
    TncMachine tnc = ready_tnc();
    // DA with YYMMDDhhmmss sets the clock, shown back as MM/DD/YY; a connect ten seconds later is
    // stamped 04:05:16.
    tnc_receive(tnc, "DA 030102040506\rDA\r", now);
    EXPECT_EQ(take_output(tnc), "\rcmd:\rDAYTIME 01/02/03 04:05:06\rcmd:");
    tnc_connect(tnc, "N0CALL", "", now + 10);
    EXPECT_EQ(take_output(tnc), "\r*** CONNECTED to N0CALL [01/02/03 04:05:16]\r");
}

TEST(SimTncMachine, DaytimeArguments) {
    struct Case {
        const char* text;
        bool valid;
    };
    // Ten digits leave out the seconds and separators are allowed; day 29 of February is valid in
    // year 00 but not 01, while day 30 of February, month 13, day 00, hour 24, minute or second
    // 60, eleven or thirteen digits, an empty text and a word all fail.
    const Case cases[] = {
        {"030102040506", true},
        {"0301020405", true},
        {"97-06-15 10:20:30", true},
        {"000229120000", true},
        {"010229120000", false},
        {"030230000000", false},
        {"031301000000", false},
        {"030100000000", false},
        {"030101240000", false},
        {"030101006000", false},
        {"030101000060", false},
        {"0301020405060", false},
        {"03010204050", false},
        {"", false},
        {"ON", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(daytime_offset(c.text, now).has_value(), c.valid);
    }
}

// --- connections ---

TEST(SimTncMachine, ConnectedSessionAndDisconnectByTheNode) {
    TncMachine tnc = ready_tnc();
    // The stamp text is passed in as it should appear; connecting switches to converse mode.
    tnc_connect(tnc, "N0CALL", "[06/15/97 10:20:30]", now);
    EXPECT_EQ(tnc.mode, TncMode::converse);
    // The pending prompt is ended before the notice, so the notice starts a line.
    EXPECT_EQ(take_output(tnc), "\r*** CONNECTED to N0CALL [06/15/97 10:20:30]\r");
    // Lines from the station are written with a CR.
    tnc_station_line(tnc, "//WX");
    EXPECT_EQ(take_output(tnc), "//WX\r");
    // Ctrl+C returns to command mode with a prompt, the CR after it is an empty command, and D
    // ends the link from the node's side.
    tnc_receive(tnc, "Wind 5 mph\rTemp 60\r\x03\rD\r", now);
    EXPECT_EQ(take_events(tnc),
              (std::vector<std::string>{"CONN|N0CALL|Wind 5 mph", "CONN|N0CALL|Temp 60"}));
    EXPECT_EQ(take_output(tnc), "cmd:\rcmd:\r*** DISCONNECTED\rcmd:");
    EXPECT_TRUE(tnc.connected_call.empty());
    EXPECT_EQ(tnc.mode, TncMode::command);
    // The back end ends the link to the station.
    ASSERT_EQ(tnc.requests.size(), 1u);
    EXPECT_EQ(tnc.requests[0].kind, TncRequest::Kind::disconnect);
    EXPECT_EQ(tnc.requests[0].call, "N0CALL");
    // With no link left, a further disconnect returns false.
    EXPECT_FALSE(tnc_disconnect(tnc));
}

TEST(SimTncMachine, StationDisconnectsDuringConverse) {
    TncMachine tnc = ready_tnc();
    tnc_connect(tnc, "W1AW", "", now);
    take_output(tnc);
    // A half-typed converse line is pending when the station drops the link.
    tnc_receive(tnc, "half a li", now);
    EXPECT_TRUE(tnc_disconnect(tnc));
    EXPECT_EQ(take_output(tnc), "*** DISCONNECTED\rcmd:");
    EXPECT_TRUE(tnc.requests.empty());  // the link is down already: nothing to ask
    // The half line was not sent and does not come back as a command.
    tnc_receive(tnc, "ne\r", now);
    EXPECT_TRUE(take_events(tnc).empty());
    EXPECT_EQ(take_output(tnc), "\rcmd:");
}

TEST(SimTncMachine, ConnectNoticeForms) {
    struct Case {
        const char* name;
        bool stamp;
        const char* rest;
        std::string expected;
    };
    // With stamp off and no rest, the notice ends right after the call; a given rest follows it
    // after a space.
    const Case cases[] = {
        {"stamp off", false, "", "*** CONNECTED to K1ABC\r"},
        {"rest given", true, "via RELAY", "*** CONNECTED to K1ABC via RELAY\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh machine with no peer yet, so no prompt is pending and the notice has no leading
        // CR.
        TncMachine tnc;
        tnc.settings.stamp = c.stamp;
        tnc_connect(tnc, "K1ABC", c.rest, now);
        EXPECT_EQ(take_output(tnc), c.expected);
    }
}

TEST(SimTncMachine, ConnectCommandAsksTheBackEnd) {
    TncMachine tnc = ready_tnc();
    tnc.settings.stamp = false;
    // The call and the VIA list are upper-cased and split at the comma; no notice appears until
    // the back end reports the link through tnc_connect.
    tnc_receive(tnc, "C w1aw via relay,wide2-1\r", now);
    EXPECT_EQ(take_output(tnc), "\r");
    ASSERT_EQ(tnc.requests.size(), 1u);
    EXPECT_EQ(tnc.requests[0].kind, TncRequest::Kind::connect);
    EXPECT_EQ(tnc.requests[0].call, "W1AW");
    EXPECT_EQ(tnc.requests[0].via, (std::vector<std::string>{"RELAY", "WIDE2-1"}));
    tnc.requests.clear();
    // While the back end is calling, a second connect is refused.
    tnc_receive(tnc, "C K1ABC\r", now);
    EXPECT_EQ(take_output(tnc), "\r?not while connected\rcmd:");
    EXPECT_TRUE(tnc.requests.empty());
    // This connect clears connecting_call and puts the machine in converse mode with W1AW.
    tnc_connect(tnc, "W1AW", "", now);
    EXPECT_EQ(take_output(tnc), "\r*** CONNECTED to W1AW\r");
    EXPECT_TRUE(tnc.connecting_call.empty());
    tnc_receive(tnc, "C W1AW\r", now);  // converse mode now: a line for the station
    EXPECT_EQ(take_events(tnc), (std::vector<std::string>{"CONN|W1AW|C W1AW"}));
}

TEST(SimTncMachine, ConnectThatFailsOrIsCalledOff) {
    TncMachine tnc = ready_tnc();
    tnc_receive(tnc, "C W1AW\r", now);
    tnc.requests.clear();
    // The back end reports that the call failed: the retry notice is shown and the machine returns
    // to command mode.
    tnc_connect_failed(tnc);
    EXPECT_EQ(take_output(tnc), "\r*** retry count exceeded\r*** DISCONNECTED\rcmd:");
    EXPECT_TRUE(tnc.connecting_call.empty());
    EXPECT_EQ(tnc.mode, TncMode::command);
    // "D" while calling: the call is given up.
    tnc_receive(tnc, "C K1ABC\rD\r", now);
    // D while calling asks the back end to disconnect the same call it asked to connect, so
    // requests holds the connect and then the disconnect.
    EXPECT_EQ(take_output(tnc), "\r\r*** DISCONNECTED\rcmd:");
    ASSERT_EQ(tnc.requests.size(), 2u);
    EXPECT_EQ(tnc.requests[1].kind, TncRequest::Kind::disconnect);
    EXPECT_EQ(tnc.requests[1].call, "K1ABC");
    EXPECT_TRUE(tnc.connecting_call.empty());
}

TEST(SimTncMachine, StationDataPassesAsItCame) {
    TncMachine tnc = ready_tnc();
    // With log_received set, the station's bytes become one RX event as received, and the
    // disconnect notice an RX event with "-" as peer.
    tnc.settings.log_received = true;
    tnc_connect(tnc, "W1AW", "[06/15/97 10:20:30]", now);
    take_output(tnc);
    take_events(tnc);
    // Line ends, a byte 0xF8 and a half line stay as sent; the next notice starts a line.
    tnc_station_data(tnc,
                     "//WX\r72\xF8"
                     "F\rhalf");
    // The data ended mid-line, so a CR is put before the notice.
    tnc_disconnect(tnc);
    EXPECT_EQ(take_output(tnc),
              "//WX\r72\xF8"
              "F\rhalf\r*** DISCONNECTED\rcmd:");
    EXPECT_EQ(take_events(tnc), (std::vector<std::string>{"RX|W1AW|//WX\r72\xF8"
                                                          "F\rhalf",
                                                          "RX|-|*** DISCONNECTED"}));
}

// --- output form ---

TEST(SimTncMachine, CrLfSwitchEndsEveryLine) {
    TncMachine tnc;
    // With crlf every line end becomes CR LF, the open prompt line's too.
    tnc.settings.crlf = true;
    tnc_peer_arrived(tnc);
    tnc_monitor_packet(tnc, "A>B:x");
    tnc_receive(tnc, "\r", now);
    EXPECT_EQ(take_output(tnc), "cmd:\r\nA>B:x\r\n\r\ncmd:");
}

TEST(SimTncMachine, MonitorSwitchAndLogOptions) {
    TncMachine tnc = ready_tnc();
    tnc.settings.log_commands = true;
    tnc.settings.log_received = true;
    // With log_commands each command line becomes a CMD event; a packet heard while MONITOR is off
    // leaves neither output nor an RX event.
    tnc_receive(tnc, "MON OFF\r", now);
    tnc_monitor_packet(tnc, "A>B:hidden");
    tnc_receive(tnc, "M ON\r", now);
    tnc_monitor_packet(tnc, "A>B:shown");
    EXPECT_EQ(take_events(tnc),
              (std::vector<std::string>{"CMD|-|MON OFF", "CMD|-|M ON", "RX|-|A>B:shown"}));
    EXPECT_EQ(take_output(tnc), "\rcmd:\rcmd:\rA>B:shown\r");
}

TEST(SimTncMachine, PacketEndingInCarriageReturnGetsNoSecondLineEnd) {
    TncMachine tnc = ready_tnc();
    // A packet that already ends in CR gets no second one.
    tnc_monitor_packet(tnc, "A>B:one\r");
    tnc_monitor_packet(tnc, "A>B:two");
    EXPECT_EQ(take_output(tnc), "\rA>B:one\rA>B:two\r");
}

TEST(SimTncMachine, NoticesShowWithMonitorOff) {
    TncMachine tnc = ready_tnc();
    tnc_receive(tnc, "MON OFF\r", now);
    take_output(tnc);
    tnc_monitor_packet(tnc, "A>B:hidden");
    // Notices are written even with MONITOR off, while the packet before them is not.
    tnc_notice(tnc, "[bridge] a notice");
    EXPECT_EQ(take_output(tnc), "\r[bridge] a notice\r");
}

TEST(SimTncMachine, OverlongLineIsCutAtTheLimit) {
    TncMachine tnc = ready_tnc();
    // A line longer than tnc_max_line is cut at the limit and the rest, five characters here,
    // becomes the next line.
    tnc_receive(tnc, "K\r" + std::string(tnc_max_line + 5, 'a') + "\r", now);
    const auto events = take_events(tnc);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], "UNPROTO|CQ|" + std::string(tnc_max_line, 'a'));
    EXPECT_EQ(events[1], "UNPROTO|CQ|aaaaa");
}

}  // namespace
}  // namespace zephyx::sim
