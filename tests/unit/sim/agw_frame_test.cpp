/*
 * Checks the AGW framing helpers: encode_agw_frame writes a 36-byte header followed by the data,
 * and an AgwReader fed through feed_agw gives whole frames back from read_agw_frame, one per call.
 * Headers are built byte by byte here to pin the layout, every frame kind the bridge uses is sent
 * there and back, one stream is cut at awkward places to show partial bytes wait in pending, and
 * headers with an impossible kind or length must report the stream broken.
 */
#include "common/agw_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zephyx::sim {
namespace {

using namespace std::string_literals;

// The 36-byte header written out field by field, as the AGW interface lays it down.
std::string header(char port, char kind, char pid, const std::string& from, const std::string& to,
                   const std::string& length) {
    // Each call field is ten bytes, the text followed by NULs, so N0DEMO-15 with nine characters
    // gets one NUL.
    const auto call = [](const std::string& text) {
        return text + std::string(10 - text.size(), '\0');
    };
    // Port, three NULs, kind, NUL, PID and NUL make 8 bytes; the two call fields add 20, the
    // length 4 and the trailing zeros 4, giving 36.
    return std::string(1, port) + "\0\0\0"s + std::string(1, kind) + "\0"s + std::string(1, pid) +
           "\0"s + call(from) + call(to) + length + "\0\0\0\0"s;
}

// --- the header ---

TEST(SimAgwFrame, HeaderLayout) {
    const AgwFrame frame{0, 'M', 0xF0, "N0DEMO", "APRS", "hello"};
    EXPECT_EQ(encode_agw_frame(frame),
              header('\0', 'M', '\xF0', "N0DEMO", "APRS", "\x05\0\0\0"s) + "hello");
    // The channel is the first byte; the length is little-endian over four bytes.
    const AgwFrame long_frame{2, 'D', 0xF0, "N0DEMO-15", "W1AW", std::string(0x0123, 'x')};
    // 0x0123 is 291 data bytes, so the length field reads 23 01 00 00 and the whole encoding is 36
    // + 291 = 327 bytes.
    const std::string bytes = encode_agw_frame(long_frame);
    EXPECT_EQ(bytes.substr(0, 36),
              header('\x02', 'D', '\xF0', "N0DEMO-15", "W1AW", "\x23\x01\0\0"s));
    EXPECT_EQ(bytes.size(), 36u + 0x0123u);
    // A call is cut to nine characters, so its field always ends with a NUL.
    const AgwFrame too_long{0, 'X', 0, "ABCDEFGHIJKL", "", ""};
    // ABCDEFGHIJKL has twelve characters; only nine are written, leaving the tenth byte of the
    // field as its NUL.
    EXPECT_EQ(encode_agw_frame(too_long), header('\0', 'X', '\0', "ABCDEFGHI", "", "\0\0\0\0"s));
}

// --- every kind the bridge sends and reads, there and back ---

TEST(SimAgwFrame, EveryKindUsedRoundTrips) {
    struct Case {
        const char* what;
        AgwFrame frame;
    };
    const std::string via = "\x02WIDE1-1\0\0\0WIDE2-1\0\0\0"s;
    // Data is binary: the NULs after a connect notice and the count and version bytes must come
    // back unchanged.
    const Case cases[] = {
        {"raw frames on", {0, 'k', 0, "", "", ""}},
        {"register", {0, 'X', 0, "N0DEMO", "", ""}},
        {"registered", {0, 'X', 0, "N0DEMO", "", "\x01"}},
        {"unregister", {0, 'x', 0, "N0DEMO", "", ""}},
        {"UI frame", {0, 'M', 0xF0, "N0DEMO", "APRS", "!4903.50N/07201.75W_"}},
        {"UI frame via", {0, 'V', 0xF0, "N0DEMO", "APRS", via + "text"}},
        {"connect", {0, 'C', 0xF0, "N0DEMO", "W1AW", ""}},
        {"connect via", {0, 'v', 0xF0, "N0DEMO", "W1AW", via}},
        {"connected", {0, 'C', 0, "W1AW", "N0DEMO", "*** CONNECTED To Station W1AW\r\0"s}},
        {"data", {0, 'D', 0xF0, "N0DEMO", "W1AW", "Zephyx Ver 9.1 \r"}},
        {"disconnect", {0, 'd', 0, "N0DEMO", "W1AW", ""}},
        {"disconnected", {0, 'd', 0, "W1AW", "N0DEMO", "*** DISCONNECTED From Station W1AW\r\0"s}},
        {"outstanding?", {0, 'Y', 0, "N0DEMO", "W1AW", ""}},
        {"outstanding", {0, 'Y', 0, "N0DEMO", "W1AW", "\x06\0\0\0"s}},
        {"version?", {0, 'R', 0, "", "", ""}},
        {"version", {0, 'R', 0, "", "", "\xD5\x07\0\0\x7F\0\0\0"s}},
        {"raw frame",
         {0, 'K', 0, "W1AW", "APRS", "\0\x82\xA0\xA4\xA6@@\xE0\xAE\x62\x82\xAE@@\xE1\x03\xF0!"s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AgwReader reader;
        feed_agw(reader, encode_agw_frame(c.frame));
        AgwFrame back;
        ASSERT_EQ(read_agw_frame(reader, back), AgwRead::frame);
        EXPECT_EQ(back.port, c.frame.port);
        EXPECT_EQ(back.kind, c.frame.kind);
        EXPECT_EQ(back.pid, c.frame.pid);
        EXPECT_EQ(back.call_from, c.frame.call_from);
        EXPECT_EQ(back.call_to, c.frame.call_to);
        EXPECT_EQ(back.data, c.frame.data);
        EXPECT_TRUE(reader.pending.empty());
    }
}

TEST(SimAgwFrame, ViaDataAndCounts) {
    // Via data starts with the number of digipeaters, then each call in a ten-byte NUL-padded
    // field: WIDE1-1 is seven characters plus three NULs; with none only the zero count remains.
    EXPECT_EQ(agw_via_data({"WIDE1-1", "WIDE2-1"}, "hi"), "\x02WIDE1-1\0\0\0WIDE2-1\0\0\0hi"s);
    EXPECT_EQ(agw_via_data({}, "hi"), "\0hi"s);
    EXPECT_EQ(agw_count("\x06\0\0\0"s), 6u);
    // Counts are four little-endian bytes: 00 01 00 02 gives 0x100 + 0x02000000 = 0x02000100, and
    // three bytes give no count.
    EXPECT_EQ(agw_count("\0\x01\0\x02"s), 0x02000100u);
    EXPECT_FALSE(agw_count("\x06\0\0"s).has_value());
}

// --- a stream in pieces ---

TEST(SimAgwFrame, FramesSplitAcrossReads) {
    const AgwFrame first{0, 'D', 0xF0, "W1AW", "N0DEMO", "//WX\r"};
    const AgwFrame second{0, 'd', 0, "W1AW", "N0DEMO", ""};
    // The first frame is 36 + 5 = 41 bytes and the second, without data, 36, so the stream is 77
    // bytes.
    const std::string stream = encode_agw_frame(first) + encode_agw_frame(second);
    struct Case {
        const char* what;
        std::vector<size_t> cuts;  // sizes of the reads; the last read takes the rest
    };
    // {41 + 5, 12} stops the first read five bytes into the second header and the next 17 bytes
    // into it; {38} stops two bytes into the first frame's data.
    const Case cases[] = {
        {"one read", {}},
        {"byte by byte", std::vector<size_t>(stream.size() - 1, 1)},
        {"inside the header", {10, 30}},
        {"between header and data", {36}},
        {"inside the data", {38}},
        {"inside the second header", {41 + 5, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AgwReader reader;
        std::vector<AgwFrame> frames;
        size_t at = 0;
        const auto take = [&] {
            AgwFrame frame;
            AgwRead read;
            while ((read = read_agw_frame(reader, frame)) == AgwRead::frame)
                frames.push_back(frame);
            // Once all whole frames are taken the reader must say incomplete, whether bytes of a
            // frame are still pending or none are.
            EXPECT_EQ(read, AgwRead::incomplete);
        };
        for (size_t size : c.cuts) {
            feed_agw(reader, stream.substr(at, size));
            at += size;
            take();
        }
        feed_agw(reader, stream.substr(at));
        take();
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].data, "//WX\r");
        EXPECT_EQ(frames[1].kind, 'd');
        EXPECT_TRUE(reader.pending.empty());
    }
}

TEST(SimAgwFrame, LyingHeadersBreakTheStream) {
    struct Case {
        const char* what;
        std::string bytes;
        AgwRead read;
    };
    // A length of 0x10000 is broken, while 0x2000 is still accepted and just waits for its data; a
    // kind byte that is no letter breaks the stream at once.
    const Case cases[] = {
        {"length beyond any frame", header('\0', 'D', '\xF0', "W1AW", "N0DEMO", "\0\0\x01\0"s),
         AgwRead::broken},
        {"length of four gigabytes", header('\0', 'K', '\0', "", "", "\xFF\xFF\xFF\xFF"s),
         AgwRead::broken},
        {"kind that is no letter", header('\0', '\x01', '\0', "", "", "\0\0\0\0"s),
         AgwRead::broken},
        {"the largest length, data still coming",
         header('\0', 'K', '\0', "", "", "\0\x20\0\0"s) + "abc", AgwRead::incomplete},
        {"length larger than what came", header('\0', 'D', '\xF0', "", "", "\x10\0\0\0"s) + "abc",
         AgwRead::incomplete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AgwReader reader;
        feed_agw(reader, c.bytes);
        AgwFrame frame;
        EXPECT_EQ(read_agw_frame(reader, frame), c.read);
    }
}

}  // namespace
}  // namespace zephyx::sim
