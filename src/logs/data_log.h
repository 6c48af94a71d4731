#pragma once
#include <string>

namespace zephyx {

struct Node;

// The binary data log.

// Opens the data log and writes its opening records.
void open_data_log(Node& node);
// Opens the data log for appending, without opening records.
void reopen_data_log(Node& node);
// Closes the data log.
void close_data_log(Node& node);
// Appends the record of this update.
void write_data_record(Node& node);

}  // namespace zephyx
