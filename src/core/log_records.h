#pragma once
#include <cstdint>

namespace zephyx {

// One row of the data log as a reader places it: a time and the values as logged.
struct DataLogRow {
    std::int64_t seconds = 0;      // since 01-01-1970 00:00:00 of the local calendar
    std::uint8_t direction = 0;    // 0-15: N, NNE, ... NNW
    std::uint8_t speed = 0;        // wind in the log's unit: mph x 1.55
    std::uint8_t temperature = 0;  // degrees Fahrenheit + 56
    std::uint16_t rain = 0;        // the station's rain counter, gauge counts
    std::uint16_t extra = 0;       // the station's field of characters 8-11
};

// Where a reader of the data log stands after the blocks read so far.
struct DataLogCursor {
    bool placed = false;  // a header came first: the next change record has a time
    DataLogRow row;       // the latest row
};

}  // namespace zephyx
