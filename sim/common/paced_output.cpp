#include "common/paced_output.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace zephyx::sim {

namespace {

constexpr int max_catch_up_chars = 8;

}  // namespace

std::chrono::nanoseconds character_time(int baud) {
    return std::chrono::nanoseconds(10'000'000'000LL / std::max(baud, 1));
}

void paced_enqueue(PacedOutput& output, std::string_view bytes, SteadyTime now) {
    // A line that has been idle earns no credit: the new bytes start now, not in a burst.
    if (output.pending.empty() && output.next_due < now) output.next_due = now;
    output.pending.append(bytes);
}

size_t bytes_due(const PacedOutput& output, SteadyTime now) {
    if (output.pending.empty() || now < output.next_due) return 0;
    if (output.char_time.count() <= 0) return output.pending.size();
    const auto late = now - output.next_due;
    const auto count = static_cast<size_t>(late / output.char_time) + 1;
    return std::min(count, output.pending.size());
}

bool paced_write_due(PacedOutput& output, int fd, SteadyTime now) {
    // After a stall (a full device, a late wake) catch up by a few characters only, never in a
    // burst.
    if (now - output.next_due > output.char_time * max_catch_up_chars) {
        output.next_due = now - output.char_time * max_catch_up_chars;
    }
    const size_t due = bytes_due(output, now);
    if (due == 0) return true;
    const ssize_t written = ::write(fd, output.pending.data(), due);
    if (written < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
            output.blocked = errno != EINTR;
            return true;
        }
        return false;
    }
    output.blocked = false;
    output.pending.erase(0, static_cast<size_t>(written));
    output.next_due += output.char_time * written;
    return true;
}

std::optional<SteadyTime> paced_next_due(const PacedOutput& output) {
    if (output.pending.empty()) return std::nullopt;
    return output.next_due;
}

void paced_drop(PacedOutput& output) {
    output.pending.clear();
    output.blocked = false;
}

}  // namespace zephyx::sim
