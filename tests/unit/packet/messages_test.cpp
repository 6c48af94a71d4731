/*
 * Tests the message code. The composer is driven by keys scripted into a fake keyboard, and its
 * packets are read back from the bytes written to the fake TNC. Received message lines are checked
 * for acknowledgement, storage in MSG.ZPX, the remembered sender and the suppression of repeats.
 * Parsing of the sender and of our own packets is checked too. MessageNode logs, at every wait,
 * the steady clock and how many bytes had been sent, so line_times can turn each line's byte
 * offset into a send time. A packet is recognised by its framing: a "K" line before it and a
 * byte-3 line after it.
 */
#include "packet/messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "console/key_input.h"
#include "packet/tnc_link.h"
#include "test_node.h"

namespace zephyx {
namespace {

// Byte 3 goes out as a line of its own after each packet, and packets() uses it as the end marker.
const std::string kCommandMode = "\x03";

// A node with the callsign MYCALL on the full screen at 10:07:30, its TNC link
// open on the fake COM1, the next update due at 10:10:00.
struct MessageNode : TestNode {
    StationState& s = node.state;
    struct Mark {
        double steady;      // when a wait ended
        std::size_t bytes;  // what had been sent by then
    };
    std::vector<Mark> marks;

    MessageNode() {
        fake.clock.set(2026, 6, 15, 10, 7, 30);
        // 10 * 3600 + 5 * 60 = 36300 seconds, that is 10:05:00.
        s.tick_base = 10 * 3600 + 5 * 60;
        // Addressees in received lines must match these nine characters, trailing blanks included.
        node.config.callsign = "MYCALL   ";  // as the configuration holds it
        node.full_screen = true;
        // The composer must leave this attribute in place when it returns, as every composer case
        // checks.
        node.screen.set_colour(7, 1);
        node.screen.set_print_area(1, 25);
        node.screen.clear_area();
        open_tnc_link(node);
        // The first mark says nothing was sent before the first wait, so line_times has a time for
        // bytes sent before any wait.
        marks.push_back({fake.clock.steady, 0});
        // Every wait adds a mark. Bytes sent after a mark and before the next wait belong to that
        // mark's time.
        fake.waiter.on_wait = [this] {
            marks.push_back({fake.clock.steady, tnc().written.size()});
        };
    }
    // Each character a key of its own.
    void type(const std::string& keys) {
        // A two-byte extended key must not go through here, since it would be split into two keys.
        for (char c : keys) fake.keyboard.press(std::string(1, c));
    }
    std::vector<std::string> lines() { return sent_lines(tnc().written); }
    // The packets sent: the lines between "K" and the line of byte 3.
    std::vector<std::string> packets() {
        std::vector<std::string> found;
        const std::vector<std::string> all = lines();
        // i stops one short of either end, so both neighbours of each candidate line exist.
        for (std::size_t i = 1; i + 1 < all.size(); ++i)
            if (all[i - 1] == "K" && all[i + 1] == kCommandMode) found.push_back(all[i]);
        return found;
    }
    // Seconds from the first line sent to each line.
    std::vector<double> line_times() {
        std::vector<double> times;
        const std::string& bytes = tnc().written;
        double first = -1;
        // Each line starts just after the previous '\r', and its time is that of the last mark
        // that had sent no more than its start offset. Example: "K\r" at offset 0 takes the first
        // mark. If a wait of one second then ends with 2 bytes sent, the packet at offset 2 takes
        // that later mark, one second on.
        for (std::size_t start = 0; start < bytes.size(); start = bytes.find('\r', start) + 1) {
            double at = marks.front().steady;
            for (const Mark& m : marks)
                if (m.bytes <= start) at = m.steady;
            if (first < 0) first = at;
            times.push_back(at - first);
        }
        return times;
    }
    std::string stored() { return fake.files.contents("MSG.ZPX"); }
};

// Mixing the gtest fixture with MessageNode lets TEST_F bodies use the node's members directly.
struct Composer : ::testing::Test, MessageNode {};

// --- The composer ---

TEST_F(Composer, SendsWhatTheOperatorConfirms) {
    using Setup = std::function<void(StationState&)>;
    struct Case {
        const char* name;
        Setup setup;
        std::vector<std::string> keys;
        std::vector<std::string> packets;
        std::int16_t message_number;
        std::int16_t bulletin_number;
    };
    const Setup fresh = [](StationState&) {};
    const Setup heard = [](StationState& st) { st.last_sender = "N0CALL"; };
    const Setup bulletin_1 = [](StationState& st) { st.bulletin_number = 1; };
    const Setup typed_before = [](StationState& st) { st.last_addressee = "W1AW"; };
    // The keys are the kind ('m' or 'b'), the addressee line, the number line (message only), the
    // text line and the answer to the confirmation. For "mn0call\r\rhello\ry" the addressee is
    // upper-cased and padded to nine, Enter takes the proposed number 1, and the text is
    // upper-cased. That gives ":N0CALL   :HELLO{1". A bulletin with bulletin_number 1 is proposed
    // 2 and goes out as ":BLN2     :TEST{2".
    const Case cases[] = {
        {"message to a typed addressee",
         fresh,
         {"mn0call\r\rhello\ry"},
         {":N0CALL   :HELLO{1"},
         1,
         0},
        {"message to the proposed addressee",
         heard,
         {"m\r\rhello\ry"},
         {":N0CALL   :HELLO{1"},
         1,
         0},
        {"no sender heard: the last addressee typed",
         typed_before,
         {"m\r\rhi\ry"},
         {":W1AW     :HI{1"},
         1,
         0},
        {"bulletin with the proposed number",
         bulletin_1,
         {"b\rtest\ry"},
         {":BLN2     :TEST{2"},
         0,
         2},
        {"a typed number", heard, {"m\r5hi\ry"}, {":N0CALL   :HI{5"}, 1, 0},
        {"text with every kind of key", heard, {"m\r\ra:b\\c{}\ry"}, {":N0CALL   :A:B\\C{1"}, 1, 0},
        {"no answer to the first question", heard, {"\r"}, {}, 0, 0},
        {"empty text", heard, {"m\r\r\r"}, {}, 0, 0},
        {"refused", heard, {"m\r\rhi\rn"}, {}, 0, 0},
        {"refused bulletin", bulletin_1, {"b\rhi\r("}, {}, 0, 1},
        {"refused message holding BLN", heard, {"m\r\rBLN\rn"}, {}, 0, 0},
        {"escape at the first question", heard, {"\x1b"}, {}, 0, 0},
        {"up arrow at the first question", heard, {kUpArrowKey}, {}, 0, 0},
        {"ALT+Q at the first question", heard, {kAltQKey}, {}, 0, 0},
        {"escape in the addressee", heard, {"mw1\x1b"}, {}, 0, 0},
        {"escape in the number", heard, {"m\r\x1b"}, {}, 0, 0},
        {"escape in the text", heard, {"m\r\rhi\x1b"}, {}, 0, 0},
        {"up arrow in the text", heard, {"m\r\rhi", kUpArrowKey}, {}, 0, 0},
        {"escape in the bulletin text", bulletin_1, {"b\r\x1b"}, {}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses a fresh node, so the numbers and the remembered callsigns never leak
        // between cases.
        MessageNode m;
        c.setup(m.s);
        for (const std::string& keys : c.keys) {
            // Two-byte strings starting with a zero byte are extended keys and are pressed whole;
            // all others are typed one character at a time.
            if (keys.size() == 2 && keys[0] == '\0')
                m.fake.keyboard.press(keys);
            else
                m.type(keys);
        }
        compose_message(m.node);
        EXPECT_EQ(m.packets(), c.packets);
        // An aborted or refused compose sends nothing at all, not even the "K" line.
        if (c.packets.empty()) {
            EXPECT_EQ(m.tnc().written, "");
        }
        // A number is kept only once its packet is sent; an abort or a refusal leaves the stored
        // number as it was. The text case shows that '{' and '}' never reach the packet.
        EXPECT_EQ(m.s.message_number, c.message_number);
        EXPECT_EQ(m.s.bulletin_number, c.bulletin_number);
        EXPECT_EQ(m.node.screen.attribute(), text_attribute(7, 1));
    }
}

TEST_F(Composer, LinesGoOutOneSecondApart) {
    s.last_sender = "N0CALL";
    type("m\r\rhello\ry");
    compose_message(node);
    EXPECT_EQ(lines(), (std::vector<std::string>{"K", ":N0CALL   :HELLO{1", kCommandMode}));
    const std::vector<double> times = line_times();
    ASSERT_EQ(times.size(), 3u);
    // 18 / 18.2 ≈ 0.989 s, within the 0.02 tolerance of one second.
    EXPECT_NEAR(times[1] - times[0], 1.0, 0.02);  // 18 ticks of the 18.2 Hz timer
    EXPECT_NEAR(times[2] - times[1], 1.0, 0.02);
}

TEST_F(Composer, ProposesTheNextNumber) {
    s.last_sender = "N0CALL";
    // Each call clears what was sent before, so only this compose's packet is read. The number is
    // whatever follows its last '{'.
    const auto number_sent = [this](const std::string& keys) {
        tnc().written.clear();
        type(keys);
        compose_message(node);
        const std::vector<std::string> sent = packets();
        return sent.empty() ? std::string("nothing") : sent[0].substr(sent[0].rfind('{') + 1);
    };
    EXPECT_EQ(number_sent("m\r\rone\ry"), "1");
    EXPECT_EQ(number_sent("m\r\rtwo\ry"), "2");
    // Typing an addressee starts its count again at 1.
    EXPECT_EQ(number_sent("mn0call\r\rthree\ry"), "1");  // typed, even the same addressee
    EXPECT_EQ(number_sent("m\r\rfour\rn"), "nothing");
    // A refused compose does not use up its number, so 2 is proposed once more.
    EXPECT_EQ(number_sent("m\r\rfive\ry"), "2");  // the refused number again
    s.message_number = 9;
    // The numbers stay within 1 to 9: after 9 the proposal goes back to 1, for bulletins too.
    EXPECT_EQ(number_sent("m\r\rsix\ry"), "1");
    s.bulletin_number = 9;
    EXPECT_EQ(number_sent("b\rnet\ry"), "1");
}

TEST_F(Composer, TextsAtTheirPlacesInBlackOnGrey) {
    s.last_sender = "N0CALL";
    type("m\r\rhello\ry");
    compose_message(node);
    struct Row {
        int row;
        std::vector<std::pair<int, std::string>> texts;  // column, text
        int first_grey, last_grey;                       // the columns written in black on grey
    };
    const Row rows[] = {
        {5, {{10, "To:             N0CALL"}}, 10, 36},  // over 27 blanks
        {6, {{10, "Enter Message # (1-9)1"}}, 10, 32},  // the proposal " 1 " at 30
        {7, {{10, "Enter Message text:"}}, 10, 29},    {8, {}, 0, 0},
        {9, {{5, ":N0CALL   :HELLO{1"}}, 5, 74},  // padded to 70 over the 60 dots
        {10, {{10, "OK to Xmit?  (Y/N)Y"}}, 10, 28},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row));
        std::string text(80, ' ');
        std::string colours(80, '.');
        for (const auto& [column, piece] : r.texts) text.replace(column - 1, piece.size(), piece);
        // A first column of 0 marks no column, so row 8 is expected to be entirely in the normal
        // colours.
        for (int column = r.first_grey; column >= 1 && column <= r.last_grey; ++column)
            colours[column - 1] = '#';
        std::string shown;
        for (int column = 1; column <= 80; ++column) {
            const std::uint8_t a = node.screen.attribute_at(r.row, column);
            // '#' is black on grey, '.' is the normal attribute and '?' is anything else, so a
            // stray attribute shows where it falls.
            shown += a == text_attribute(0, 7) ? '#' : a == text_attribute(7, 1) ? '.' : '?';
        }
        EXPECT_EQ(node.screen.row_text(r.row), text);
        EXPECT_EQ(shown, colours);
    }
}

// --- Received messages ---

struct Received : ::testing::Test, MessageNode {};

TEST_F(Received, AcknowledgedStoredOrLeft) {
    using Setup = std::function<void(MessageNode&)>;
    struct Case {
        const char* name;
        Setup setup;
        std::string line;
        std::string ack;  // the packet sent, or none
        bool stored;
        std::string last_sender;
    };
    const Setup plain = [](MessageNode&) {};
    const Setup connected = [](MessageNode& m) { m.s.connected = 1; };
    const Setup long_call = [](MessageNode& m) { m.node.config.callsign = "N0CALL-15"; };
    // A valid sender gets an acknowledgement carrying the message ID, here 1 to 5 characters and
    // cut at '}'. The sender is remembered and the line stored. An acknowledgement, a line with no
    // ID or a 6-character ID, or a connected station gets no reply. A malformed sender gets no
    // reply and is not remembered, but the line is still stored. Our own packets and lines with no
    // proper source are not stored.
    const Case cases[] = {
        {"message", plain, "N0CALL>APRS::MYCALL   :HI{7\r", ":N0CALL   :ack7", true, "N0CALL"},
        {"message without the ':' type", plain, "N0CALL>APRS:MYCALL   :HI{7\r", ":N0CALL   :ack7",
         true, "N0CALL"},
        {"after a line feed and the TNC's prompt", plain,
         "\ncmd:W1AW>APRS,WIDE2-1::MYCALL   :HELLO{12\r", ":W1AW     :ack12", true, "W1AW"},
        {"ID closed by '}'", plain, "N0CALL>APRS::MYCALL   :HI{5}\r", ":N0CALL   :ack5", true,
         "N0CALL"},
        {"reply-ack ID", plain, "N0CALL>APRS::MYCALL   :HI{AB}CD\r", ":N0CALL   :ackAB", true,
         "N0CALL"},
        {"no ID", plain, "N0CALL>APRS::MYCALL   :HI\r", "", true, "N0CALL"},
        {"ID of 6 characters", plain, "N0CALL>APRS::MYCALL   :HI{123456\r", "", true, "N0CALL"},
        {"acknowledgement", plain, "N0CALL>APRS::MYCALL   :ack7\r", "", false, "N0CALL"},
        {"acknowledgement without the ':' type", plain, "N0CALL>APRS:MYCALL   :ack7\r", "", false,
         "N0CALL"},
        {"while a station is connected", connected, "N0CALL>APRS::MYCALL   :HI{7\r", "", true,
         "N0CALL"},
        {"byte 3 in the sender", plain,
         "N0\x03"
         "CA>APRS::MYCALL   :HI{1\r",
         "", true, "OLD"},
        {"lower-case sender", plain, "n0call>APRS::MYCALL   :HI{1\r", "", true, "OLD"},
        {"sender of 10 characters", plain, "N0CALLX-15>APRS::MYCALL   :HI{1\r", "", true, "OLD"},
        {"sender shorter than 3", plain, "AB>APRS::MYCALL   :HI{1\r", "", false, "AB"},
        {"no '>'", plain, "MYCALL   :HI{1\r", "", false, "OLD"},
        {"'>' first", plain, ">APRS::MYCALL   :HI{1\r", "", false, "OLD"},
        {"our own packet", long_call, "N0CALL-15>APRS::N0CALL-15:HI{1\r", "", false, "OLD"},
        {"to a 9-character callsign", long_call, "W1AW>APRS::N0CALL-15:HI{3\r", ":W1AW     :ack3",
         true, "W1AW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageNode m;
        // "OLD" shows in each case whether last_sender was replaced.
        m.s.last_sender = "OLD";
        c.setup(m);
        acknowledge_message(m.node, c.line);
        // as_sent frames the expected acknowledgement the same way as a sent packet: "K", the
        // packet, then byte 3.
        EXPECT_EQ(m.tnc().written, c.ack.empty() ? "" : as_sent({"K", c.ack, kCommandMode}));
        EXPECT_EQ(m.stored().find(c.line) != std::string::npos, c.stored);
        EXPECT_EQ(m.s.message_waiting, c.stored ? 1 : 0);
        EXPECT_EQ(m.s.last_sender, c.last_sender);
    }
}

TEST_F(Received, OwnPacketsAndSenders) {
    node.config.callsign = "N0CALL-15";
    struct Case {
        const char* line;
        const char* sender;
        bool own;
    };
    // The TNC's leading line feed and "cmd:" prompt are skipped before the sender is read.
    // "N0CALL-1" is not our own packet, since only the full callsign matches.
    const Case cases[] = {
        {"N0CALL-15>APRS::BLN1     :NET{1\r", "N0CALL-15", true},
        {"\ncmd:N0CALL-15>APRS,WIDE1-1*::BLN1     :NET{1\r", "N0CALL-15", true},
        {"N0CALL>APRS::BLN1     :NET{1\r", "N0CALL", false},
        {"N0CALL-1>APRS::N0CALL-15:HI{1\r", "N0CALL-1", false},
        {"no source\r", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(line_sender(c.line), c.sender);
        EXPECT_EQ(is_own_packet(node, c.line), c.own);
    }
}

// A repeat is the same sender with the same text within 3 minutes of elapsed time.
TEST_F(Received, RepeatsWithinThreeMinutesAreIgnored) {
    const std::string hi = "N0CALL>APRS::MYCALL   :HI{7\r";
    struct Step {
        const char* name;
        std::function<void(MessageNode&)> before;
        std::string line;
        std::size_t acks;   // acknowledgements sent so far
        std::size_t items;  // items in MSG.ZPX so far
    };
    // after moves the clock on by elapsed seconds; at sets the time of day.
    const auto after = [](double seconds) {
        return [seconds](MessageNode& m) { m.fake.clock.advance(seconds); };
    };
    const auto at = [](int hour, int minute) {
        return [hour, minute](MessageNode& m) { m.fake.clock.set(2026, 6, 15, hour, minute, 0); };
    };
    const std::vector<std::vector<Step>> runs = {
        {{"heard", after(0), hi, 1, 1},
         {"60 s later: ignored", after(60), hi, 1, 1},
         {"200 s after the first: again", after(140), hi, 2, 2}},
        {{"heard", after(0), hi, 1, 1},
         {"another text with the same ending", after(30), "N0CALL>APRS::MYCALL   :YO{7\r", 2, 2},
         {"the first text again", after(30), hi, 3, 3}},
        {{"heard at 23:59", at(23, 59), hi, 1, 1},
         {"the next day at 10:00", after(36060), hi, 2, 2}},
        {{"heard", after(0), hi, 1, 1},
         {"from another sender", after(10), "W1AW>APRS::MYCALL   :HI{7\r", 2, 2}},
    };
    for (const std::vector<Step>& run : runs) {
        MessageNode m;
        for (const Step& step : run) {
            SCOPED_TRACE(step.name);
            step.before(m);
            acknowledge_message(m.node, step.line);
            std::size_t acks = 0;
            for (const std::string& line : m.lines())
                acks += line.find(":ack7") != std::string::npos;
            EXPECT_EQ(acks, step.acks);
            std::size_t items = 0;
            const std::string file = m.stored();
            // Each stored item ends with the received line's own CR and then CR LF. The search
            // steps one byte past each hit.
            for (std::size_t pos = 0; (pos = file.find("{7\r\r\n", pos)) != std::string::npos;
                 ++pos)
                ++items;
            EXPECT_EQ(items, step.items);
        }
    }
}

TEST_F(Received, AcknowledgementsAreRememberedButNotAnswered) {
    acknowledge_message(node, "N0CALL>APRS::MYCALL   :ack7\r");
    // The key joins the sender to everything from the addressee onwards, dropping the path. Its
    // time is the steady clock.
    EXPECT_EQ(s.ack_key, "N0CALL:MYCALL   :ack7\r");
    EXPECT_EQ(s.ack_time, fake.clock.steady);
    EXPECT_EQ(tnc().written, "");
}

// --- MSG.ZPX ---

TEST_F(Received, MessageFileItems) {
    struct Case {
        const char* name;
        std::string caller;  // ConnectLog entry 1
        std::string first_line;
    };
    const Case cases[] = {
        {"nobody connected yet", "", std::string(14, ' ') + "06-15-2026    10:07:30"},
        {"a caller with its stamp", "N0CALL [06/15/26 09:59:00]\r",
         "N0CALL [06/15/26 09:59:00]  06-15-2026    10:07:30"},
        {"13 characters", "W1AW-12 [123]\r", "W1AW-12 [123] 06-15-2026    10:07:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageNode m;
        m.s.connect_log.entries[0] = c.caller;
        const std::string line = "W1AW>APRS::BLN1     :NET 8PM{1\r";
        store_message(m.node, line);
        // Storing the same line twice writes two items; store_message itself does not hold back
        // repeats.
        store_message(m.node, line);
        const std::string item = c.first_line + "\r\n" + line + "\r\n";
        EXPECT_EQ(m.stored(), item + item);
        EXPECT_EQ(m.s.message_waiting, 1);
        EXPECT_EQ(m.s.connect_log.entries[0], c.caller);  // the log itself unchanged
        // A waiting message shows " MSG " at the start of row 13.
        EXPECT_EQ(m.row(13).substr(0, 5), " MSG ");
    }
}

TEST_F(Received, FailedWriteRaisesNoFlag) {
    fake.files.write_fault = FaultCode::disk_full;
    // The flag is raised only after the write succeeds, so a disk-full fault leaves
    // message_waiting at 0.
    EXPECT_THROW(store_message(node, "W1AW>APRS::BLN1     :NET{1\r"), Fault);
    EXPECT_EQ(s.message_waiting, 0);
}

}  // namespace
}  // namespace zephyx
