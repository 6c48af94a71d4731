/*
 * Tests how poll_tnc reads the TNC one character per call and acts on whole and partial lines. A
 * connect notice with no '>' before it sets the connected state, starts the idle timer, counts the
 * access, logs a stamped caller, sends the greeting and pauses. A disconnect notice clears that
 * state as soon as it appears. Characters build current_line and the scroll-back text, with a
 * leading "cmd:" prompt dropped, a backspace stored as 0x1D and a command line answered at its
 * carriage return. Both buffers have size limits, and a link fault is raised once while its
 * waiting character stays for the next poll.
 */
#include <string>
#include <vector>

#include "platform/fault.h"
#include "tnc_fixture.h"

namespace zephyx {
namespace {

using TncReceive = TncFixture;

// --- Connects ---

TEST_F(TncReceive, StampedConnectLineRecordsTheCallerAndGreets) {
    fake.clock.set(2026, 6, 15, 10, 20, 30);
    node.state.greeting = "Welcome to the WxNode";
    const double steady_before = fake.clock.steady;

    // The notice is handled only when its carriage return arrives.
    feed("*** CONNECTED to N0CALL [06/15/97 10:20:30]\r");

    EXPECT_EQ(node.state.connected, 1);
    EXPECT_EQ(node.state.idle_timer_on, 1);
    // idle_since is seconds since midnight from the fake clock: 10 * 3600 + 20 * 60 + 30 = 37230.
    EXPECT_EQ(node.state.idle_since, 10 * 3600 + 20 * 60 + 30);
    EXPECT_EQ(node.state.accesses, 1);
    EXPECT_EQ(node.state.last_access_time, "10:20:30");
    EXPECT_EQ(node.state.connect_log.entries[0], "N0CALL [06/15/97 10:20:30]\r");
    // The greeting goes out as one CR-ended line.
    EXPECT_EQ(link.written, "Welcome to the WxNode\r");
    // delay_seconds(3): 54 ticks of the 18.2 Hz timer.
    EXPECT_NEAR(fake.clock.steady - steady_before, 54 / 18.2, 0.1);
    // Both the line and the last character are emptied, so the next line starts fresh.
    EXPECT_EQ(node.state.tnc.current_line, "");
    EXPECT_EQ(node.state.tnc.last_char, "");
}

TEST_F(TncReceive, EveryConnectLineCountsAndOnlyAStampMakesALogEntry) {
    struct Case {
        const char* name;
        std::string line;
        std::string entry;
    };
    // Every case counts as a connect, even after a prompt or a leading line feed, but only a line
    // holding a bracketed stamp yields a log entry; a bell inside the callsign is stripped from
    // it.
    const std::vector<Case> cases = {
        {"stamped", "*** CONNECTED to N0CALL [06/15/97 10:20:30]\r",
         "N0CALL [06/15/97 10:20:30]\r"},
        {"no stamp", "*** CONNECTED to N0CALL\r", ""},
        {"after a pending prompt", "cmd:10:55:23  *** CONNECTED to W2JUP\r", ""},
        {"bell in the callsign", "*** CONNECTED to N0\aCALL [06/15/97 10:20:30]\r",
         "N0CALL [06/15/97 10:20:30]\r"},
        {"three characters after the stamp",
         "*** CONNECTED to W2JUP-12 [06/15/97 10:20:30] via X\r",
         "W2JUP-12 [06/15/97 10:20:30] vi"},
        {"line feed of the previous line", "\n*** CONNECTED to N0CALL [06/15/97 10:20:30]\r",
         "N0CALL [06/15/97 10:20:30]\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TncNode t;
        t.feed(c.line);
        EXPECT_EQ(t.node.state.connected, 1);
        EXPECT_EQ(t.node.state.idle_timer_on, 1);
        EXPECT_EQ(t.node.state.accesses, 1);
        EXPECT_EQ(t.node.state.connect_log.entries[0], c.entry);
        // The line is emptied after every connect, stamped or not.
        EXPECT_EQ(t.node.state.tnc.current_line, "");
    }
}

TEST_F(TncReceive, EmptyGreetingSendsNothingAndDoesNotPause) {
    const double steady_before = fake.clock.steady;
    feed("*** CONNECTED to N0CALL [06/15/97 10:20:30]\r");
    EXPECT_EQ(node.state.connected, 1);
    // With the default empty greeting nothing is written and the steady clock does not move.
    EXPECT_EQ(link.written, "");
    EXPECT_EQ(fake.clock.steady, steady_before);
}

TEST_F(TncReceive, ConnectLogKeepsTheTenNewestCallers) {
    // Each new entry goes to index 0 and pushes the older ones down, so after eleven connects
    // CALL1 has fallen off past index 9, while accesses still counts all eleven.
    for (int i = 1; i <= 11; ++i)
        feed("*** CONNECTED to CALL" + std::to_string(i) + " [06/15/97 10:20:30]\r");
    const auto& entries = node.state.connect_log.entries;
    EXPECT_EQ(entries[0], "CALL11 [06/15/97 10:20:30]\r");
    EXPECT_EQ(entries[1], "CALL10 [06/15/97 10:20:30]\r");
    EXPECT_EQ(entries[9], "CALL2 [06/15/97 10:20:30]\r");
    EXPECT_EQ(node.state.accesses, 11);
}

// --- Disconnects ---

TEST_F(TncReceive, DisconnectIsSeenBeforeTheLineEnds) {
    node.state.connected = 1;
    node.state.idle_timer_on = 1;
    node.state.idle_since = 3600;

    // Seven characters with no line end are enough: the disconnect is acted on at once and
    // current_line is emptied.
    feed("*** DIS");
    EXPECT_EQ(node.state.connected, 0);
    EXPECT_EQ(node.state.idle_timer_on, 0);
    EXPECT_EQ(node.state.idle_since, 0);
    EXPECT_EQ(node.state.tnc.current_line, "");

    // What follows starts a new line.
    feed("CONNECTED");
    // The text that follows starts an empty line instead of extending the notice.
    EXPECT_EQ(node.state.tnc.current_line, "CONNECTED");
}

TEST_F(TncReceive, DisconnectNoticeOnlyWhileTheWxNodeIsOff) {
    struct Case {
        const char* name;
        std::int16_t wxnode_off;
        std::size_t tones;
        double pause_seconds;  // 2 + 2 delay_seconds of 36 ticks each
    };
    // With the node off (-1) there is one 1200 Hz tone of two ticks, 2 * 1000 / 18.2 ≈ 110 ms, and
    // 72 ticks of pause, about 3.96 s; with the node on there is neither.
    const std::vector<Case> cases = {
        {"node on", 0, 0, 0.0},
        {"node off", -1, 1, 72 / 18.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TncNode t;
        t.node.state.connected = 1;
        t.node.state.wxnode_off = c.wxnode_off;
        const double before = t.fake.clock.steady;
        t.feed("*** DISCONNECTED\r");
        EXPECT_EQ(t.node.state.connected, 0);
        const auto& tones = t.fake.sound.tones;
        ASSERT_EQ(tones.size(), c.tones);
        if (c.tones) {
            EXPECT_EQ(tones[0].first, 1200);
            EXPECT_NEAR(tones[0].second, 2 * 1000 / 18.2, 2);
        }
        EXPECT_NEAR(t.fake.clock.steady - before, c.pause_seconds, 0.1);
    }
}

// A monitored packet always carries ">" before its text, so a notice quoted
// in one is neither a connect nor a disconnect.
TEST_F(TncReceive, ConnectNoticeInsideAMonitoredPacketIsNotObeyed) {
    node.state.greeting = "Hello";
    // The '>' before the marker makes this a monitored packet, so no greeting, count or log entry
    // follows.
    feed("N0CALL>APRS,WIDE2-1:*** CONNECTED to W2JUP [06/15/97 10:20:30]\r");
    EXPECT_EQ(node.state.connected, 0);
    EXPECT_EQ(node.state.idle_timer_on, 0);
    EXPECT_EQ(node.state.accesses, 0);
    EXPECT_EQ(node.state.connect_log.entries[0], "");
    EXPECT_EQ(link.written, "");
}

TEST_F(TncReceive, DisconnectNoticeCountsUnlessAMonitoredPacketQuotesIt) {
    struct Case {
        const char* name;
        std::string line;
        std::int16_t still_connected;  // connected and idle_timer_on afterwards
    };
    // A prompt before the marker does not stop the disconnect, but a '>' before it does, leaving
    // both flags at 1.
    const std::vector<Case> cases = {
        {"after a pending prompt", "cmd:10:55:59  *** DISCONNECTED: W2JUP\r", 0},
        {"inside a monitored packet", "N0CALL>APRS:*** DISCONNECTED\r", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TncNode t;
        t.node.state.connected = 1;
        t.node.state.idle_timer_on = 1;
        t.feed(c.line);
        EXPECT_EQ(t.node.state.connected, c.still_connected);
        EXPECT_EQ(t.node.state.idle_timer_on, c.still_connected);
    }
}

TEST(TncNotice, MarkerCountsOnlyWithoutAnArrowBeforeIt) {
    struct Case {
        const char* line;
        bool connect;
    };
    // Only a '>' before the marker matters: one after it, as in "> somewhere", still counts, and
    // any '>' earlier in the line, even within "*>", rules the line out.
    const Case cases[] = {
        {"*** CONNECTED to N0CALL\r", true},
        {"cmd:10:55:23  *** CONNECTED to W2JUP", true},
        {"*** CONNECTED to N0CALL > somewhere\r", true},
        {"N0CALL>APRS:*** CONNECTED to W2JUP\r", false},
        {"W2JUP-4*>W1AW-4 <I;0,3>:*** CONNECTED to X\r", false},
        {"no notice here\r", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(holds_tnc_notice(c.line, "** CON"), c.connect);
    }
}

// --- Lines ---

TEST_F(TncReceive, PromptAtTheStartOfALineIsDropped) {
    struct Case {
        const char* name;
        std::string text;
        std::string line;
    };
    // After "K\r" the CR starts a new line, so "cmd:" is dropped. After "K\r\n" the LF is the new
    // line's first character, so "\ncmd:" is kept whole.
    const std::vector<Case> cases = {
        {"prompt alone", "cmd:", ""},
        {"command typed after the prompt", "cmd:MYCALL", "MYCALL"},
        {"prompt after a CR line end", "K\rcmd:", ""},
        {"CR LF: the line feed starts the next line", "K\r\ncmd:", "\ncmd:"},
        {"prompt not at the line start", "xcmd:", "xcmd:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TncNode t;
        t.feed(c.text);
        EXPECT_EQ(t.node.state.tnc.current_line, c.line);
    }
}

TEST_F(TncReceive, CommandLineGoesToTheCommandServerAtItsCarriageReturn) {
    node.state.connected = 1;
    // No answer may go out before the carriage return ends the line.
    feed("//ver");
    EXPECT_EQ(link.written, "");  // nothing before the line ends
    feed("\r");
    // The reply is a single CR-ended line, and the line state is emptied afterwards.
    EXPECT_EQ(link.written, "Ver 9.1 \r");
    EXPECT_EQ(node.state.tnc.current_line, "");
    EXPECT_EQ(node.state.tnc.last_char, "");
}

TEST_F(TncReceive, BackspaceIsKeptAsCode29) {
    // Byte 0x08 is stored as 0x1D in both the scroll-back and the line, while last_char holds only
    // the newest character.
    feed("AB\bC");
    EXPECT_EQ(node.state.scroll_back.text,
              "AB\x1D"
              "C");
    EXPECT_EQ(node.state.tnc.current_line,
              "AB\x1D"
              "C");
    EXPECT_EQ(node.state.tnc.last_char, "C");
}

TEST_F(TncReceive, OneCharacterPerPoll) {
    // Three characters wait, and each poll takes just one.
    link.receive("ABC");
    poll_tnc(node);
    EXPECT_EQ(node.state.tnc.current_line, "A");
    EXPECT_EQ(tnc_chars_waiting(node.state.tnc), 2u);
    poll_tnc(node);
    EXPECT_EQ(node.state.tnc.current_line, "AB");
}

TEST_F(TncReceive, ScrollBackDropsTheOldest80WhenPassing5000) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += static_cast<char>('a' + i % 26);
    // Exactly 5000 characters are kept.
    feed(text);
    ASSERT_EQ(node.state.scroll_back.text.size(), 5000u);

    // The 5001st character passes the limit, so the oldest 80 are cut: 5001 - 80 = 4921, and the
    // text now begins at offset 80 of the original.
    feed("Z");
    EXPECT_EQ(node.state.scroll_back.text.size(), 4921u);
    EXPECT_EQ(node.state.scroll_back.text, text.substr(80) + "Z");
}

TEST_F(TncReceive, EndlessLineIsDroppedWithOutOfStringSpace) {
    // 32767 characters still fit in current_line.
    feed(std::string(32767, 'x'));
    EXPECT_EQ(node.state.tnc.current_line.size(), 32767u);

    link.receive("y");
    try {
        // The 32768th character raises fault 14 and the line is cleared, so later text starts a
        // fresh line.
        poll_tnc(node);
        FAIL() << "no fault for a line beyond 32767 characters";
    } catch (const Fault& f) {
        EXPECT_EQ(f.number, 14);
    }
    EXPECT_EQ(node.state.tnc.current_line, "");

    // The link goes on with a fresh line.
    feed("ok");
    EXPECT_EQ(node.state.tnc.current_line, "ok");
}

TEST_F(TncReceive, LinkFaultsReachTheErrorHandler) {
    struct Case {
        FaultCode code;
        int number;
    };
    for (auto [code, number] :
         {Case{FaultCode::device_io_error, 57}, Case{FaultCode::buffer_overflow, 69}}) {
        SCOPED_TRACE(number);
        // Each round queues "A" and sets a link fault: device_io_error is reported as 57 and
        // buffer_overflow as 69.
        link.receive("A");
        link.fault = code;
        try {
            poll_tnc(node);
            FAIL() << "link fault not raised";
        } catch (const Fault& f) {
            EXPECT_EQ(f.number, number);
        }
        // Reported once; the waiting character is taken by the next poll.
        poll_tnc(node);
        // The second poll raises nothing and reads the A that waited through the fault.
        EXPECT_EQ(node.state.tnc.last_char, "A");
        // Cleared so the next round starts from an empty line.
        node.state.tnc.current_line.clear();
        node.state.tnc.last_char.clear();
    }
}

TEST_F(TncReceive, NothingWaitingChangesNothing) {
    poll_tnc(node);
    EXPECT_EQ(node.state.tnc.current_line, "");
    EXPECT_EQ(node.state.scroll_back.text, "");
    // With nothing waiting, the monitor row keeps its start value 0; it is brought into the area
    // only when a character is drawn.
    EXPECT_EQ(node.state.tnc.monitor_row, 0);
}

}  // namespace
}  // namespace zephyx
