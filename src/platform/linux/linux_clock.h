#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/clock.h"

namespace zephyx {

// The host's local time plus an offset that setting the date or the time of
// day changes; the host's own clock is never touched. The offset lasts for the
// run. Safe to read from any thread.
class LinuxClock : public Clock {
  public:
    // The program's date and time of day, from one reading of the host clock.
    LocalTime now() override;
    // Moves the offset so that the time of day reads as given (date kept,
    // milliseconds 0); fault 5 for hours above 23 or minutes/seconds above 59.
    void set_time_of_day(int hour, int minute, int second) override;
    // Moves the offset so that the date reads as given (time of day kept);
    // fault 5 for a date that does not exist.
    void set_date(int month, int day, int year) override;
    // Seconds on std::chrono::steady_clock.
    double steady_seconds() override;

    // The program's local time of a host time stamp (the offset added).
    LocalTime local_time(std::chrono::system_clock::time_point host) const;
    // The host time stamp of a program local time (the offset taken off);
    // fault 5 when the fields name no time.
    std::chrono::system_clock::time_point host_time(const LocalTime& when) const;

  private:
    std::atomic<std::int64_t> offset_ms_{0};  // program time minus host time
    // The local fields of the minute last converted, with that minute; 0: none yet.
    mutable std::atomic<std::uint64_t> minute_cache_{0};
};

}  // namespace zephyx
