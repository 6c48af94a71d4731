#pragma once

namespace zephyx {

// The error-log fault number for a failed file operation's errno.
int file_fault(int error);

// The error-log fault number for a serial device that failed to open.
int device_fault(int error);

}  // namespace zephyx
