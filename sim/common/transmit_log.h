// The TNC simulator's log: one line per line that went on the air (and, on request, per command
// and per line given to the node).
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "common/tnc_machine.h"

namespace zephyx::sim {

// Formats one log line, line feed included:
//   HH:MM:SS.mmm <TAB> KIND <TAB> PEER <TAB> TEXT
// with the host's local time, and PEER and TEXT escaped by escape_visible.
std::string format_log_line(const TncEvent& event, std::chrono::system_clock::time_point when);

// Appends a log line to an open file and flushes it, so readers see it at once; false on error.
bool append_log_line(std::FILE* file, const std::string& line);

}  // namespace zephyx::sim
