/*
 * Encodes and decodes AGW frames as raw bytes. encode_agw_frame fills a zeroed 36-byte header
 * through the helpers below. feed_agw and read_agw_frame buffer the incoming stream in
 * AgwReader::pending and cut whole frames off its front. A caller feeds each received chunk, then
 * calls read_agw_frame until it reports incomplete or broken. agw_via_data and agw_count build and
 * read the data of particular kinds.
 */
#include "common/agw_frame.h"

#include <algorithm>

namespace zephyx::sim {

namespace {

constexpr size_t call_field = 10;
constexpr size_t kind_at = 4;
constexpr size_t pid_at = 6;
constexpr size_t call_from_at = 8;
constexpr size_t call_to_at = 18;
constexpr size_t length_at = 28;

// Writes value little-endian into four bytes that already exist in out, so out must reach at least
// at + 4.
void put_u32(std::string& out, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t get_u32(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

// A call in its 10-byte field: at most 9 characters, so a NUL always ends it.
void put_call(std::string& out, size_t at, std::string_view call) {
    const std::string_view kept = call.substr(0, call_field - 1);
    std::copy(kept.begin(), kept.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
}

std::string get_call(std::string_view bytes, size_t at) {
    // Reads up to the first NUL; a field without one yields all 10 bytes.
    const std::string_view field = bytes.substr(at, call_field);
    return std::string(field.substr(0, field.find('\0')));
}

bool letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string encode_agw_frame(const AgwFrame& frame) {
    std::string out(agw_header_size, '\0');
    out[0] = static_cast<char>(frame.port);
    out[kind_at] = frame.kind;
    out[pid_at] = static_cast<char>(frame.pid);
    put_call(out, call_from_at, frame.call_from);
    put_call(out, call_to_at, frame.call_to);
    put_u32(out, length_at, static_cast<uint32_t>(frame.data.size()));
    out += frame.data;
    return out;
}

void feed_agw(AgwReader& reader, std::string_view bytes) {
    reader.pending.append(bytes);
}

AgwRead read_agw_frame(AgwReader& reader, AgwFrame& frame) {
    const std::string_view bytes = reader.pending;
    // The length is read only once the whole header is there, and it is checked before waiting for
    // the data, so a bad header is reported without waiting for bytes that may never come.
    if (bytes.size() < agw_header_size) return AgwRead::incomplete;
    const uint32_t length = get_u32(bytes, length_at);
    if (!letter(bytes[kind_at]) || length > agw_max_data) return AgwRead::broken;
    if (bytes.size() < agw_header_size + length) return AgwRead::incomplete;
    frame.port = static_cast<uint8_t>(bytes[0]);
    frame.kind = bytes[kind_at];
    frame.pid = static_cast<uint8_t>(bytes[pid_at]);
    frame.call_from = get_call(bytes, call_from_at);
    frame.call_to = get_call(bytes, call_to_at);
    frame.data = std::string(bytes.substr(agw_header_size, length));
    // Only a whole frame is removed from pending; incomplete and broken leave it untouched.
    reader.pending.erase(0, agw_header_size + length);
    return AgwRead::frame;
}

std::string agw_via_data(const std::vector<std::string>& via, std::string_view info) {
    // The data size is 1 + 10 per digipeater, so two digipeaters give 21 bytes before the
    // information field; calls past the eighth are dropped.
    const size_t count = std::min<size_t>(via.size(), 8);
    std::string out(1 + count * call_field, '\0');
    out[0] = static_cast<char>(count);
    for (size_t i = 0; i < count; ++i) put_call(out, 1 + i * call_field, via[i]);
    out += info;
    return out;
}

std::optional<uint32_t> agw_count(std::string_view data) {
    if (data.size() < 4) return std::nullopt;
    return get_u32(data, 0);
}

}  // namespace zephyx::sim
