#pragma once

namespace zephyx {

struct Node;

// The binary data log: one record per update, in the file `log_name`. Block
// layouts in logs/data_log_format.h.

// Opens the data log (created when missing, else after its last byte) and
// writes a header and a full record of the current station record.
void open_data_log(Node& node);
// Opens the data log for appending, without opening records, takes the speed
// factor from the current record and takes up where a reader of the file
// stands (start-up with "/Q").
void resume_data_log(Node& node);
// Closes the data log and opens it again after its last byte, without
// writing anything; the data reaches the disk.
void reopen_data_log(Node& node);
// Pushes the data log to the disk and closes it.
void close_data_log(Node& node);
// Appends the record of the latest update: a change record, or a header and a
// full record when a reader could not place a change record at this time.
void write_data_record(Node& node);

}  // namespace zephyx
