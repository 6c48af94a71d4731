#pragma once
#include <cstdint>

namespace zephyx {

// One reading of the program's clock: date and time of day taken together, so
// that 23:59:59 never meets the next day's date.
struct LocalTime {
    int year = 1980;  // four digits
    int month = 1;    // 1-12
    int day = 1;      // 1-31
    int hour = 0;     // 0-23
    int minute = 0;   // 0-59
    int second = 0;   // 0-59
    int millisecond = 0;

    // Seconds since midnight, with the fraction (restarts at 0 at midnight).
    double seconds_since_midnight() const {
        return hour * 3600.0 + minute * 60.0 + second + millisecond / 1000.0;
    }
};

// The program's clock: the host's local time plus an offset that the
// set-clock operations change. The host's own clock is never touched.
class Clock {
  public:
    virtual ~Clock() = default;
    // The local date and time of day, as one snapshot.
    virtual LocalTime now() = 0;
    // Sets the time of day (date kept); raises fault 5 for an impossible time.
    virtual void set_time_of_day(int hour, int minute, int second) = 0;
    // Sets the date (time of day kept); raises fault 5 for an impossible date.
    virtual void set_date(int month, int day, int year) = 0;
    // Seconds on a steady clock for waits and time-outs; never jumps when the
    // time of day is set.
    virtual double steady_seconds() = 0;
};

// True when the fields name a real calendar date (1980-2099 as the PC's clock).
bool valid_date(int month, int day, int year);

}  // namespace zephyx
