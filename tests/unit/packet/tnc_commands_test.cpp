/*
 * Checks what the node writes to the TNC through the fake serial link. Each line ends in a single
 * carriage return, while operator keys go out unchanged. The link opens on the configured port and
 * speed, and fault 68 comes from a port that cannot open or from a send with no link. The clock
 * command is built from the fake clock, and INIT.TNC is split into one sent line per item.
 */
#include <string>
#include <vector>

#include "platform/fault.h"
#include "tnc_fixture.h"

namespace zephyx {
namespace {

using TncCommands = TncFixture;

TEST_F(TncCommands, SendLineEndsWithOneCarriageReturnOnly) {
    send_line(node, "K");
    send_line(node, std::string(1, '\x03'));
    send_line(node, "");
    // The three calls give "K\r", "\x03\r" and "\r": an empty line still sends its carriage
    // return, and a control byte passes through unaltered.
    EXPECT_EQ(link.written, std::string("K\r\x03\r\r"));
    EXPECT_EQ(link.written.find('\n'), std::string::npos);
}

TEST_F(TncCommands, OperatorKeysAreSentAsTheyAre) {
    send_key_text(node, "x");
    send_key_text(node, std::string("\0;", 2));  // F1: byte 0 and scan code 59
    send_key_text(node, "\r");
    // Unlike send_line, no carriage return is added, so the three calls give exactly the four
    // bytes 'x', 0, ';' and CR.
    EXPECT_EQ(link.written, std::string("x\0;\r", 4));
}

TEST(TncLinkOpen, UsesTheConfiguredPortAndSpeed) {
    FakePlatform fake;
    Node node{fake.platform};
    node.config.tnc_port = "COM2";
    // The speed is held as text and must reach the port as the number 1200.
    node.config.tnc_baud = "1200";
    open_tnc_link(node);
    EXPECT_EQ(fake.ports.opened_baud["COM2"], 1200);
    send_line(node, "MON ON");
    EXPECT_EQ(fake.ports.link("COM2").written, "MON ON\r");
    // Only COM2 receives the line, so nothing is left bound to the fixture's usual COM1.
    EXPECT_EQ(fake.ports.link("COM1").written, "");
}

TEST(TncLinkOpen, UnavailablePortAndSendingWithoutALinkAreFaults) {
    FakePlatform fake;
    Node node{fake.platform};
    node.config.tnc_port = "COM1";
    fake.ports.unavailable.push_back("COM1");
    try {
        open_tnc_link(node);
        FAIL() << "no fault for an unavailable port";
    } catch (const Fault& f) {
        EXPECT_EQ(f.number, 68);
    }
    // The failed open leaves no link, so the later send must fault with the same number.
    try {
        send_line(node, "K");
        FAIL() << "no fault for a line sent without a link";
    } catch (const Fault& f) {
        EXPECT_EQ(f.number, 68);
    }
}

TEST_F(TncCommands, ClockCommandIsYearMonthDayHoursMinutesSeconds) {
    struct Case {
        int year, month, day, hour, minute, second;
        std::string sent;
    };
    // Each field is sent as two digits: 2003-01-02 04:05:06 gives "DA 030102040506", and 1999
    // becomes "99".
    const std::vector<Case> cases = {
        {2003, 1, 2, 4, 5, 6, "DA 030102040506\r"},
        {1999, 12, 31, 23, 59, 59, "DA 991231235959\r"},
        {2026, 6, 15, 0, 0, 0, "DA 260615000000\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        // The written bytes are cleared per case so only this case's command is compared.
        link.written.clear();
        fake.clock.set(c.year, c.month, c.day, c.hour, c.minute, c.second);
        set_tnc_clock(node);
        EXPECT_EQ(link.written, c.sent);
    }
}

TEST_F(TncCommands, InitFileSendsOneLinePerItem) {
    struct Case {
        const char* name;
        std::string file;
        std::string sent;
    };
    // A trailing 0x1A byte yields no line of its own, and a last line without CR LF is still sent
    // with its carriage return.
    const std::vector<Case> cases = {
        {"comma splits a line", "BTEXT a,b\r\n", "BTEXT a\rb\r"},
        {"quotes keep the comma and are dropped", "\"BTEXT a,b\"\r\n", "BTEXT a,b\r"},
        {"leading blanks dropped", "   MON ON\r\nECHO OFF\r\n", "MON ON\rECHO OFF\r"},
        {"last line without a line end", "MYCALL N0CALL\r\nMON ON", "MYCALL N0CALL\rMON ON\r"},
        {"end-of-file byte", "MON ON\r\n\x1A", "MON ON\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link.written.clear();
        fake.files.put("INIT.TNC", c.file);
        send_init_file(node);
        EXPECT_EQ(link.written, c.sent);
    }
}

TEST_F(TncCommands, MissingInitFileSendsNothing) {
    // The fixture puts no INIT.TNC, so the missing file must be passed over with no fault and no
    // output.
    send_init_file(node);
    EXPECT_EQ(link.written, "");
}

}  // namespace
}  // namespace zephyx
