#pragma once
#include "platform/fault.h"

namespace zephyx {

// The error-log fault number for a failed file operation's errno.
FaultCode file_fault(int error);

// The error-log fault number for a serial device that failed to open.
FaultCode device_fault(int error);

}  // namespace zephyx
