// AX.25 frames as a soundcard modem passes them whole, their monitor line, and the callsigns and
// paths a text-mode TNC takes in its commands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephyx::sim {

// The most digipeaters an AX.25 frame carries.
inline constexpr size_t ax25_max_digipeaters = 8;

// One address of a frame: "CALL" or "CALL-SSID" (SSID 1-15), and for a digipeater whether it has
// relayed the frame already (its H bit).
struct Ax25Address {
    std::string call;
    bool repeated = false;
};

// What the control field makes of a frame.
enum class Ax25Kind { information, unnumbered_information, other };

// A decoded frame (addresses, control field and, for I and UI frames, PID and information).
struct Ax25Frame {
    Ax25Address destination;
    Ax25Address source;
    std::vector<Ax25Address> digipeaters;
    Ax25Kind kind = Ax25Kind::other;
    uint8_t pid = 0;   // I and UI frames only
    std::string info;  // the information field, its bytes as they came
};

// Decodes a frame without its checksum:
//   address  7 bytes each: 6 characters shifted left by one bit (blank-padded), then the SSID
//            byte "HRRSSSSE": H the relayed bit (digipeaters), SSSS the SSID, E set on the last
//            address; destination, source, then up to 8 digipeaters
//   control  1 byte: xxxxxxx0 an I frame, 000x0011 a UI frame, anything else another kind
//            (an I frame of a modulo-128 connection has 2 control bytes; see below)
//   PID      1 byte (I and UI frames)
//   info     the rest
// An I frame is read with one control byte when the PID 0xF0 (text) follows it, else with two;
// one whose PID is not 0xF0 either way is of another kind. nullopt for bytes that are no frame.
std::optional<Ax25Frame> decode_ax25(std::string_view bytes);

// The frame as a text-mode TNC monitors it: "SRC>DEST,DIGI1,DIGI2*:info", where the "*" follows
// the last digipeater that has relayed the frame; the information field's bytes as they are.
std::string monitor_line(const Ax25Frame& frame);

// Whether a text is a callsign a frame can carry: 1 to 6 capital letters or digits, then
// optionally "-" and an SSID from 0 to 15.
bool valid_callsign(std::string_view call);

// A destination and the digipeaters to go through.
struct Ax25Path {
    std::string destination;
    std::vector<std::string> via;
};

// Reads "DEST [VIA|V DIGI1[,DIGI2...]]" (digipeaters separated by commas or blanks, any case),
// as the UNPROTO and CONNECT commands take it; calls come back upper-cased, "-0" dropped.
// nullopt when a call is no callsign, VIA has no digipeater, or there are more than 8.
std::optional<Ax25Path> parse_path(std::string_view text);

}  // namespace zephyx::sim
