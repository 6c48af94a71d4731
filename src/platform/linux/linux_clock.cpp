#include "platform/linux/linux_clock.h"

#include <ctime>

#include "platform/fault.h"

namespace zephyx {

namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

std::int64_t epoch_ms(system_clock::time_point t) {
    return std::chrono::duration_cast<milliseconds>(t.time_since_epoch()).count();
}

// Local calendar fields to host seconds since the epoch; fault 5 when the C
// library cannot place them.
std::time_t to_epoch(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;  // let the zone decide summer time
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) throw Fault(FaultCode::illegal_argument);
    return t;
}

}  // namespace

LocalTime LinuxClock::local_time(system_clock::time_point host) const {
    std::int64_t ms = epoch_ms(host) + offset_ms_.load();
    std::int64_t seconds = ms / 1000;
    std::int64_t fraction = ms % 1000;
    if (fraction < 0) {
        fraction += 1000;
        --seconds;
    }
    // Zones change their offset only at whole minutes: within the minute of the
    // last conversion the fields are known, and the C library is not asked.
    const std::int64_t minute = seconds >= 0 ? seconds / 60 : -1;
    const std::uint64_t known = minute_cache_.load(std::memory_order_relaxed);
    if (minute >= 0 && known != 0 && static_cast<std::int64_t>(known >> 32) == minute) {
        const auto fields = static_cast<std::uint32_t>(known);
        return LocalTime{static_cast<int>(fields >> 20),
                         static_cast<int>((fields >> 16) & 15),
                         static_cast<int>((fields >> 11) & 31),
                         static_cast<int>((fields >> 6) & 31),
                         static_cast<int>(fields & 63),
                         static_cast<int>(seconds - minute * 60),
                         static_cast<int>(fraction)};
    }
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    const LocalTime time{tm.tm_year + 1900,
                         tm.tm_mon + 1,
                         tm.tm_mday,
                         tm.tm_hour,
                         tm.tm_min,
                         tm.tm_sec < 60 ? tm.tm_sec : 59,
                         static_cast<int>(fraction)};
    // Packed as minute (high 32 bits), then year 12, month 4, day 5, hour 5, minute 6 bits.
    if (minute >= 0 && minute <= 0xFFFFFFFF && time.second == seconds - minute * 60 &&
        time.year >= 0 && time.year < 4096) {
        const std::uint32_t fields = static_cast<std::uint32_t>(time.year) << 20 |
                                     static_cast<std::uint32_t>(time.month) << 16 |
                                     static_cast<std::uint32_t>(time.day) << 11 |
                                     static_cast<std::uint32_t>(time.hour) << 6 |
                                     static_cast<std::uint32_t>(time.minute);
        minute_cache_.store(static_cast<std::uint64_t>(minute) << 32 | fields,
                            std::memory_order_relaxed);
    }
    return time;
}

system_clock::time_point LinuxClock::host_time(const LocalTime& when) const {
    std::int64_t ms = static_cast<std::int64_t>(to_epoch(when.year, when.month, when.day, when.hour,
                                                         when.minute, when.second)) *
                          1000 +
                      when.millisecond - offset_ms_.load();
    return system_clock::time_point(milliseconds(ms));
}

LocalTime LinuxClock::now() {
    return local_time(system_clock::now());
}

void LinuxClock::set_time_of_day(int hour, int minute, int second) {
    // mktime would carry 25:00 into the next day, so the fields are checked here.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw Fault(FaultCode::illegal_argument);
    system_clock::time_point host = system_clock::now();
    LocalTime today = local_time(host);
    std::time_t wanted = to_epoch(today.year, today.month, today.day, hour, minute, second);
    offset_ms_.store(static_cast<std::int64_t>(wanted) * 1000 - epoch_ms(host));
}

void LinuxClock::set_date(int month, int day, int year) {
    // mktime would turn 30 Feb into 2 Mar, so the date is checked here.
    if (!valid_date(month, day, year)) throw Fault(FaultCode::illegal_argument);
    system_clock::time_point host = system_clock::now();
    LocalTime current = local_time(host);
    std::time_t wanted = to_epoch(year, month, day, current.hour, current.minute, current.second);
    offset_ms_.store(static_cast<std::int64_t>(wanted) * 1000 + current.millisecond -
                     epoch_ms(host));
}

double LinuxClock::steady_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace zephyx
