// Output that leaves at the pace of a serial line, whatever the device underneath accepts.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace zephyx::sim {

using SteadyTime = std::chrono::steady_clock::time_point;

// Bytes waiting to go out, one every character time.
struct PacedOutput {
    std::string pending;                   // bytes not yet written
    std::chrono::nanoseconds char_time{};  // one character on the line: 10 bits (8N1) / baud
    SteadyTime next_due{};                 // when the next byte may leave
    bool blocked = false;                  // the device refused the last write; wait until writable
};

// Returns the time of one 8N1 character at the given baud rate.
std::chrono::nanoseconds character_time(int baud);

// Queues bytes; an idle line sends the first of them at once.
void paced_enqueue(PacedOutput& output, std::string_view bytes, SteadyTime now);

// Returns how many of the pending bytes are due by now (at least 1 when any is due).
size_t bytes_due(const PacedOutput& output, SteadyTime now);

// Writes the bytes that are due to a non-blocking descriptor; false on a write error other than
// "try again" (then errno tells why).
bool paced_write_due(PacedOutput& output, int fd, SteadyTime now);

// Returns when the next pending byte is due, or nullopt when nothing waits.
std::optional<SteadyTime> paced_next_due(const PacedOutput& output);

// Forgets every pending byte (the listener went away: bytes on a dead line are lost).
void paced_drop(PacedOutput& output);

}  // namespace zephyx::sim
