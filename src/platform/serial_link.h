#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "platform/fault.h"

namespace zephyx {

// One serial port: a receiver fills a ring buffer on its own; the logic takes
// characters that are already there and writes bytes.
class SerialLink {
  public:
    virtual ~SerialLink() = default;
    // Characters waiting in the receive buffer, without blocking.
    virtual std::size_t waiting() = 0;
    // Takes one waiting character; -1 when none is waiting.
    virtual int read_char() = 0;
    // Appends up to `most` waiting characters to `into` at once; returns how many.
    virtual std::size_t read_waiting(std::string& into, std::size_t most) = 0;
    // Writes bytes; raises a fault when the device fails.
    virtual void write(const std::string& bytes) = 0;
    // The oldest fault recorded by the receiver and not yet taken (device
    // gone: device_io_error, buffer overflow: buffer_overflow); none when none.
    virtual FaultCode take_fault() = 0;
    // Closes the port.
    virtual void close() = 0;
};

// Opens serial ports by their DOS names ("COM1", "COM2").
class SerialPorts {
  public:
    virtual ~SerialPorts() = default;
    // Opens a port at the given speed with a receive buffer of `buffer_size`
    // bytes; raises device_unavailable when it cannot.
    virtual std::unique_ptr<SerialLink> open(const std::string& port, int baud,
                                             std::size_t buffer_size) = 0;
};

}  // namespace zephyx
