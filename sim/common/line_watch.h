// Keeps watch on the simulator's line: is a program listening on the far end, and is a lost
// device back again.
#pragma once

#include <optional>
#include <string>

#include "common/paced_output.h"
#include "common/serial_port.h"

namespace zephyx::sim {

// The line and what is known about its far end.
struct LineWatch {
    PortOptions options;
    SerialPort port;
    bool present = false;                // a listener is there
    bool ever_present = false;           // one has been there since the start
    std::optional<SteadyTime> retry_at;  // a lost device is opened again then
};

// What changed at a check.
enum class LineChange { none, arrived, left };

// Opens the line as the options say (a pseudo-terminal or the device); throws std::runtime_error
// when a pseudo-terminal cannot be made or the device cannot be opened at the start.
void open_line(LineWatch& line);

// Looks whether the listener came or went (and reopens a lost device when its time has come).
LineChange check_line(LineWatch& line, SteadyTime now);

// The line failed (hang-up, read or write error): a device is closed and retried a little later.
void line_failed(LineWatch& line, SteadyTime now);

// Returns when the line must be looked at again without any descriptor waking the loop.
std::optional<SteadyTime> line_wake_time(const LineWatch& line, SteadyTime now);

}  // namespace zephyx::sim
