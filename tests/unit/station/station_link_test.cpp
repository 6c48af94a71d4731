/*
 * Tests opening, synchronising and polling the station link on a StationTest node whose fake
 * platform supplies the serial port, clock and waiter. sync_station_record and start_station_input
 * wait through the fake waiter until a whole line arrives, and the first whole record fixes
 * record_length and speed_divisor. poll_station_link then cuts the buffered stream into records of
 * that length plus a carriage return, keeps a part record in pending_text, drops lines that are
 * out of step, and raises link faults that fault_of turns into numbers.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "fault_of.h"
#include "station/station_fixture.h"
#include "station/update.h"

namespace zephyx {
namespace {

// The hash-record divisor as float 1.55 widened to double; the tests compare it with EXPECT_EQ, so
// it must be this exact value, not the double 1.55.
constexpr double kHashDivisor = static_cast<double>(1.55f);

// Bytes still unread in the fake port, as text.
std::string waiting_text(FakeSerialLink& link) {
    return std::string(link.input.begin(), link.input.end());
}

// --- Opening the link ---

TEST_F(StationTest, OpensTheStationPortAt2400Baud) {
    EXPECT_EQ(fake.ports.opened_baud.at("COM2"), 2400);
    ASSERT_NE(node.station_link, nullptr);
    // One byte received on the fake port shows up in the link's waiting count.
    link().receive("A");
    EXPECT_EQ(node.station_link->waiting(), 1u);
}

TEST_F(StationTest, UnavailablePortIsAFault) {
    node.station_port = "COM1";
    fake.ports.unavailable.push_back("COM1");
    EXPECT_EQ(fault_of([&] { open_station_link(node); }), 68);
}

// --- Synchronising on whole lines ---

TEST_F(StationTest, SyncDropsThePartLineAndReturnsTheNext) {
    // The part line up to the first carriage return is discarded; the next whole line comes back
    // without its carriage return, and the trailing part record stays in the port.
    link().receive("5D00000012\rx*41C5D00000013\rx*4");
    EXPECT_EQ(sync_station_record(node), "x*41C5D00000013");
    EXPECT_EQ(waiting_text(link()), "x*4");
}

TEST_F(StationTest, SyncWaitsForALateRecord) {
    // The station sends again after 4 seconds of silence.
    fake.waiter.on_wait = [&] {
        // Data arrives only once the waiter count reaches 4 with nothing buffered, so sync has to
        // keep waiting past that point.
        if (fake.waiter.waited >= 4 && link().input.empty())
            link().receive("0012\rx*41C5D00000013\r");
    };
    EXPECT_EQ(sync_station_record(node), "x*41C5D00000013");
}

TEST_F(StationTest, SyncGivesUpAfterTenSecondsWithoutAWholeLine) {
    struct Case {
        const char* name;
        std::string received;
    };
    // None of these gives a line with both its start and its end after the first carriage return,
    // so each must end in fault 24.
    const Case cases[] = {
        {"silent station", ""},
        {"only the first line", "0012\r"},
        {"a line without its end", "0012\rx*41C5D000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link().input.clear();
        link().receive(c.received);
        const double start = fake.clock.steady;
        EXPECT_EQ(fault_of([&] { sync_station_record(node); }), 24);
        // The fake steady clock shows sync gave up between 10 and 11 seconds after it began.
        EXPECT_GE(fake.clock.steady - start, 10.0);
        EXPECT_LE(fake.clock.steady - start, 11.0);
    }
}

// --- Start-up input ---

TEST_F(StationTest, StartUpTakesTheFirstRecordAndRunsTheFirstUpdate) {
    std::string shown_while_waiting;
    fake.waiter.on_wait = [&] {
        // The first wait captures the print-area row, then every wait supplies a part line and one
        // whole record.
        if (shown_while_waiting.empty()) shown_while_waiting = node.screen.row_text(15);
        link().receive("00000012\rx*41C5D00000005\r");
    };
    start_station_input(node);

    EXPECT_EQ(shown_while_waiting.substr(0, 30), "Standby. Getting data ready...");
    const StationState& s = node.state;
    // 15 counts the record without its carriage return; a '*' record keeps divisor 1.
    EXPECT_EQ(s.station_input.record_length, 15);
    EXPECT_EQ(s.station_input.speed_divisor, 1.0);
    EXPECT_EQ(s.station_input.current_record, "x*41C5D00000005");
    EXPECT_EQ(s.sample.rain_counter, 5);
    // The counter at start-up is not rain of the first update.
    EXPECT_EQ(rain_today(node), 5);
    EXPECT_EQ(s.rain.rain_at_last_update, 5);
    EXPECT_EQ(s.rain.rain_ring[0], 0);
    EXPECT_EQ(s.rain.rain_ring_index, 1);
    EXPECT_EQ(s.change.bits, 64 + 32 + 16);
    EXPECT_EQ(s.history.count, 1);
    // The message is blanked; the first update line sits on the same row.
    EXPECT_EQ(node.screen.row_text(15).substr(0, 13), "           E ");
}

TEST_F(StationTest, StartUpChoosesTheSpeedDivisorByTheRecordKind) {
    struct Case {
        std::string first;
        double divisor;
        float speed_of_hash_record;
    };
    // The divisor comes from the first record alone; decoding the same hash record afterwards
    // gives 28 mph with divisor 1, and 28 / 1.55 = 18.06, shown as 18, with the hash divisor.
    const Case cases[] = {
        {"x*41C5D00000012", 1.0, 28},
        {"x#41C5D00000012", kHashDivisor, 18},
        {"*x#41C5D0000001", 1.0, 28},  // a "*" anywhere counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // A separate platform and node per case keep each port and state apart from the fixture
        // node.
        FakePlatform other;
        Node fresh(other.platform);
        fresh.station_port = "COM2";
        fresh.full_screen = true;
        open_station_link(fresh);
        other.ports.link("COM2").receive("12\r" + c.first + "\r");
        start_station_input(fresh);
        EXPECT_EQ(fresh.state.station_input.speed_divisor, c.divisor);
        decode_station_record(fresh, "x#41C5D00000012");
        EXPECT_EQ(fresh.state.sample.wind_speed, c.speed_of_hash_record);
    }
}

TEST_F(StationTest, StartUpWithASilentStationIsADeviceTimeOut) {
    // With nothing received, start-up times out and leaves record length 0 and no history entry.
    EXPECT_EQ(fault_of([&] { start_station_input(node); }), 24);
    EXPECT_EQ(node.state.station_input.record_length, 0);
    EXPECT_EQ(node.state.history.count, 0);
}

// --- Polling: records cut by length ---

TEST_F(StationTest, PollCutsRecordsByLength) {
    start_with("x*41C5D00000012");
    struct Case {
        std::size_t characters;
        bool decoded;
    };
    // 15 characters plus the carriage return make one 16-character record; its rain field 0x20 is
    // 32.
    const std::string next = "x*C0A5700000020\r";
    // With 14 or 15 characters nothing is decoded and everything read waits in pending_text; the
    // 16th character completes the record. Every case empties the port.
    const Case cases[] = {{14, false}, {15, false}, {16, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.characters);
        node.state.station_input.pending_text.clear();
        node.state.sample.rain_counter = 18;
        link().receive(next.substr(0, c.characters));
        poll_station_link(node);
        EXPECT_EQ(node.state.sample.rain_counter, c.decoded ? 32 : 18);
        EXPECT_EQ(node.state.station_input.pending_text.size(), c.decoded ? 0u : c.characters);
        EXPECT_TRUE(link().input.empty());
    }
}

TEST_F(StationTest, PollDecodesEveryWaitingRecordInOnePass) {
    start_with("x*41C5D00000012");
    // Both whole records decode in one pass: rain 0x13 then 0x14 ends at 20, and the first
    // record's speed 0x1E = 30 stays the peak; the part record stays pending.
    link().receive("x*41E5D00000013\rx*4145D00000014\rx*4");
    poll_station_link(node);
    EXPECT_EQ(node.state.sample.rain_counter, 20);
    EXPECT_EQ(node.state.extremes.peak_wind, 30);
    EXPECT_EQ(node.state.station_input.pending_text, "x*4");
}

// A stream faster than the station's 2400 baud is taken a second's worth per
// pass, so the TNC and the keys get their turn; nothing is lost or reordered.
TEST_F(StationTest, AFastStreamIsTakenABoundedAmountAPass) {
    start_with("x*41C5D00000012");
    std::string stream;
    // Each station_line plus carriage return is 16 characters, the start-up record's length.
    for (int i = 0; i < 100; ++i) stream += station_line('*', '4', 28, 37, 0x100 + i) + "\r";
    link().receive(stream);
    poll_station_link(node);
    // One pass takes 256 characters, that is 16 records, so the counter reads 0x100 + 15.
    EXPECT_EQ(link().input.size(), stream.size() - 256);
    EXPECT_EQ(node.state.sample.rain_counter, 0x100 + 15);  // 16 whole records of 16 characters
    std::vector<float> counters;
    while (!link().input.empty()) {
        poll_station_link(node);
        counters.push_back(node.state.sample.rain_counter);
    }
    // The other 84 records are 1344 characters: five full passes and a partial sixth, with
    // counters rising in order.
    EXPECT_EQ(counters.size(), 6u);
    EXPECT_TRUE(std::is_sorted(counters.begin(), counters.end()));
    EXPECT_EQ(node.state.sample.rain_counter, 0x100 + 99);
}

TEST_F(StationTest, OutOfStepRecordIsDroppedWithTheRestOfItsLine) {
    start_with("x*41C5D00000012");
    // A record that lost three characters pulls the next one out of step.
    link().receive("x*41C5D0000012\r");   // 15 characters
    link().receive("x*41F5D00000013\r");  // cut after "x": dropped up to its end
    link().receive("x*4105D00000014\r");  // in step again
    poll_station_link(node);
    // The bad cut is dropped along with the rest of the next line; the third record decodes with
    // rain 0x14 = 20 and speed 0x10 = 16.
    EXPECT_EQ(node.state.sample.rain_counter, 20);
    EXPECT_EQ(node.state.sample.wind_speed, 16);
    EXPECT_EQ(node.state.extremes.peak_wind, 28);  // the 31 mph of the dropped line never counted
    EXPECT_TRUE(node.state.station_input.pending_text.empty());

    link().receive("x*4115D00000015\r");
    poll_station_link(node);
    EXPECT_EQ(node.state.sample.rain_counter, 21);
}

TEST_F(StationTest, DroppingGoesOnAcrossPolls) {
    start_with("x*41C5D00000012");
    // The 16th character is "X", so the record is dropped, and the dropping carries on in the next
    // poll through "YZ\r".
    link().receive("x*41C5D00000012X");  // no carriage return where one belongs
    poll_station_link(node);
    link().receive("YZ\rx*4105D00000014\r");
    poll_station_link(node);
    EXPECT_EQ(node.state.sample.rain_counter, 20);
    EXPECT_TRUE(node.state.station_input.pending_text.empty());
}

// --- Link faults ---

// A stream too fast to keep up with overflows the buffer again at every pass:
// that is one fault a minute.
TEST_F(StationTest, AnOverflowThatGoesOnIsOneFaultAMinute) {
    start_with("x*41C5D00000012");
    std::string backlog;
    // 40 records of 16 characters.
    for (int i = 0; i < 40; ++i) backlog += station_line('*', '4', 28, 37, 0x100 + i) + "\r";
    link().receive(backlog);
    link().fault = FaultCode::buffer_overflow;
    // The first overflow raises 69; one right after and one 59 seconds on report nothing, and one
    // more than a minute after the first report raises 69 again.
    EXPECT_EQ(fault_of([&] { poll_station_link(node); }), 69);
    link().fault = FaultCode::buffer_overflow;
    EXPECT_EQ(fault_of([&] { poll_station_link(node); }), 0) << "the same overflow reported again";
    while (!link().input.empty()) poll_station_link(node);
    // Despite the overflows the whole backlog is decoded, ending at 0x100 + 39.
    EXPECT_EQ(node.state.sample.rain_counter, 0x100 + 39);
    fake.clock.advance(59);
    link().fault = FaultCode::buffer_overflow;
    EXPECT_EQ(fault_of([&] { poll_station_link(node); }), 0) << "reported again within a minute";
    fake.clock.advance(2);
    link().fault = FaultCode::buffer_overflow;
    EXPECT_EQ(fault_of([&] { poll_station_link(node); }), 69) << "a minute later";
}

TEST_F(StationTest, DeviceGoneRaisesTheFaultAndRealignsWhenDataReturns) {
    start_with("x*41C5D00000012");
    link().receive("x*41C5D0");
    poll_station_link(node);  // half a record pending when the device goes away
    link().fault = FaultCode::device_io_error;
    // The device error raises 57 and discards the half record that was pending.
    EXPECT_EQ(fault_of([&] { poll_station_link(node); }), 57);
    EXPECT_TRUE(node.state.station_input.pending_text.empty());

    // Back again, starting in the middle of a record.
    link().receive("5D00000013\rx*4145D00000014\rx*4155D00000015\r");
    // The leading fragment is dropped as the link realigns on the next carriage return; both whole
    // records decode, leaving rain 0x15 = 21 and speed 21, below the start-up peak of 28.
    EXPECT_EQ(fault_of([&] { poll_station_link(node); }), 0);
    EXPECT_EQ(node.state.sample.rain_counter, 21);
    EXPECT_EQ(node.state.sample.wind_speed, 21);
    EXPECT_EQ(node.state.extremes.peak_wind, 28);
    EXPECT_FALSE(node.state.station_input.resync_due);
}

TEST_F(StationTest, DeviceBackBeforeThePollRealignsThenRaisesTheFault) {
    start_with("x*41C5D00000012");
    link().fault = FaultCode::device_io_error;
    link().receive("D00000013\rx*4145D00000014\r");
    // Fault and returning data in one poll: the stream is realigned and the record decoded (rain
    // 20) before 57 is raised.
    EXPECT_EQ(fault_of([&] { poll_station_link(node); }), 57);
    EXPECT_EQ(node.state.sample.rain_counter, 20);
    EXPECT_FALSE(node.state.station_input.resync_due);
}

TEST_F(StationTest, BufferOverflowIsRaisedAndTheStreamKeepsGoing) {
    start_with("x*41C5D00000012");
    link().fault = FaultCode::buffer_overflow;
    link().receive("x*4145D00000014\r");
    // The overflow is raised without clearing the stream; the record has come through by the next
    // poll.
    EXPECT_EQ(fault_of([&] { poll_station_link(node); }), 69);
    poll_station_link(node);
    EXPECT_EQ(node.state.sample.rain_counter, 20);
}

TEST_F(StationTest, PollWithoutAStartUpRecordMeasuresTheStreamFirst) {
    // Start-up never got to the first record: nothing is cut blindly.
    link().receive("0012\rx#41C5D00000007\rx#41C5D00000009\r");
    // With record_length still 0 the poll measures first: the part line goes, the first whole hash
    // record sets length 15 and the hash divisor and serves as start record (rain 7), and the next
    // record decodes to rain 9 and speed 28 / 1.55, shown as 18.
    poll_station_link(node);
    const StationState& s = node.state;
    EXPECT_EQ(s.station_input.record_length, 15);
    EXPECT_EQ(s.station_input.speed_divisor, kHashDivisor);
    EXPECT_EQ(s.sample.rain_counter, 9);
    EXPECT_EQ(s.sample.wind_speed, 18);
    EXPECT_EQ(s.rain.rain_at_last_update, 7);
}

TEST_F(StationTest, UnmeasuredStreamIsNeverCutIntoRecords) {
    // The measuring finds an empty line: the line end after it is no record,
    // and the stream waits for the next poll's measuring.
    link().receive("0012\r\r\r");
    // After the part line the measuring meets an empty line, so record_length stays 0 and no
    // reading is taken; the extremes keep their starting 100 and -100.
    poll_station_link(node);
    const StationState& s = node.state;
    EXPECT_EQ(s.station_input.record_length, 0);
    EXPECT_EQ(s.station_input.current_record, "");
    EXPECT_EQ(s.extremes.low_temperature, 100);  // no reading taken
    EXPECT_EQ(s.extremes.high_temperature, -100);

    link().receive("x*41C5D00000012\rx*41C5D00000013\r");
    // Measured on this poll, the stream is cut at 15; the counter ends at 0x13 = 19 and the low at
    // 0x5D - 56 = 37.
    poll_station_link(node);
    EXPECT_EQ(s.station_input.record_length, 15);
    EXPECT_EQ(s.sample.rain_counter, 19);
    EXPECT_EQ(s.extremes.low_temperature, 37);
}

TEST_F(StationTest, ReopenedLinkStartsWithNothingPending) {
    start_with("x*41C5D00000012");
    link().receive("x*41C5D0");
    poll_station_link(node);
    // Reopening clears the part record left pending.
    open_station_link(node);
    EXPECT_TRUE(node.state.station_input.pending_text.empty());
}

}  // namespace
}  // namespace zephyx
