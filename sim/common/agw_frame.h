// Frames of the AGW network interface (the "AGWPE TCP/IP API"), which Direwolf serves on TCP port
// 8000: what the bridge sends and reads, as bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephyx::sim {

// One frame: a 36-byte header, then the data. Numbers are little-endian.
//
//   offset size  field
//      0    1    port: the radio channel, counted from 0 (then 3 bytes 0)
//      4    1    data kind, a letter (then 1 byte 0)
//      6    1    PID: 0xF0 for text (then 1 byte 0)
//      8   10    call from: ASCII, the rest NUL
//     18   10    call to: ASCII, the rest NUL
//     28    4    data length
//     32    4    reserved, 0
//     36    -    data
//
// Kinds the bridge uses, sent (S) and received (R):
//   'k' S  raw frames on or off (a switch: each 'k' turns it over); then 'K' R carries every
//          frame heard, data = one byte 0 (channel and KISS command) + the AX.25 frame
//   'X' S  register "call from" so that connects to it are ours; R data = 1 byte, 1 = done
//   'x' S  unregister "call from"
//   'M' S  a UI frame from "call from" to "call to"; data = its information field
//   'V' S  the same through digipeaters; data = their count (1 byte), each call in 10 bytes
//          (NUL-padded), then the information field
//   'C' S  connect "call from" to "call to"; 'v' S the same through digipeaters (data as 'V')
//   'C' R  a connection stands: "call from" the other station, "call to" ours (text data)
//   'D' S  connected data for "call to"; R data that "call from" sent us
//   'd' S  disconnect from "call to"; R the connection with "call from" has ended (text data)
//   'Y' S  ask how many frames to "call to" are not yet acknowledged; R data = the count (4 bytes)
//   'R' S  ask the server's version; R data = major and minor (4 bytes each)
struct AgwFrame {
    uint8_t port = 0;
    char kind = 0;
    uint8_t pid = 0;
    std::string call_from;  // at most 9 characters are sent
    std::string call_to;
    std::string data;
};

inline constexpr size_t agw_header_size = 36;
// The longest data a frame may announce: more than any AX.25 frame Direwolf handles (about
// 2.1 KB). A header that announces more is taken for a broken stream.
inline constexpr size_t agw_max_data = 8192;
inline constexpr uint8_t agw_text_pid = 0xF0;

// Returns the frame's bytes.
std::string encode_agw_frame(const AgwFrame& frame);

// Cuts frames out of a byte stream that arrives in pieces of any size.
struct AgwReader {
    std::string pending;  // bytes received and not yet taken as frames
};

// What the front of the stream holds.
enum class AgwRead {
    frame,       // a whole frame, taken from the stream
    incomplete,  // not yet a whole frame: more bytes are needed
    broken,      // a header that no frame has (its kind is no letter, its length too large)
};

// Adds received bytes.
void feed_agw(AgwReader& reader, std::string_view bytes);

// Takes the first whole frame into `frame`. After `broken` the stream cannot be trusted again.
AgwRead read_agw_frame(AgwReader& reader, AgwFrame& frame);

// The data of a 'V' or 'v' frame: the digipeaters (at most 8), then the information field.
std::string agw_via_data(const std::vector<std::string>& via, std::string_view info);

// Reads the 4-byte count of a 'Y' frame; nullopt when the data is too short.
std::optional<uint32_t> agw_count(std::string_view data);

}  // namespace zephyx::sim
