#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/serial_link.h"

namespace zephyx {

// The TNC serial link with its current line and monitor cursor.
struct TncLink {
    std::unique_ptr<SerialLink> port;  // open for the whole run
    // Characters taken from the port's receive buffer at once, handed on one a pass.
    std::string inbox;
    std::size_t inbox_next = 0;       // the next character of `inbox` to hand on
    std::string current_line;         // received since the line was last emptied, CR included
    std::string last_char;            // the character received last (0 or 1 character)
    std::int16_t monitor_row = 0;     // next received character's row; 0 counts as 1
    std::int16_t monitor_column = 0;  // and column; 0 counts as 1
    bool after_return = false;        // the last shown character was a carriage return
};

// Received characters that no TNC poll has taken yet: those taken from the
// port and those still in its receive buffer.
inline std::size_t tnc_chars_waiting(TncLink& tnc) {
    return tnc.inbox.size() - tnc.inbox_next + (tnc.port ? tnc.port->waiting() : 0);
}

// The last 10 connects, entry 0 the most recent.
struct ConnectLog {
    std::array<std::string, 10> entries;
};

// Every received character, at most 5000.
struct ScrollBack {
    std::string text;
};

}  // namespace zephyx
