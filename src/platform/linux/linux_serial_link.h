#pragma once
#include <sys/types.h>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/host_environment.h"
#include "platform/serial_link.h"
#include "platform/waiter.h"

namespace zephyx {

// One serial device, raw 8N1 with the modem lines and flow control ignored.
// A receiver thread moves what arrives into a ring buffer and wakes the main
// loop. When the device goes away (hang-up, end of input, I/O error) it records
// fault 57 once, closes the device and tries to open it again every
// `retry` until it is back. Characters arriving while the buffer is full are
// dropped, fault 69 recorded once per overflow.
class LinuxSerialLink : public SerialLink {
  public:
    // Opens `device` at `baud`; fault 68 when it does not open (70 without the
    // right to it), 5 for a speed the host does not know.
    LinuxSerialLink(std::string device, int baud, std::size_t buffer_size, Waiter& waiter,
                    std::chrono::milliseconds retry);
    ~LinuxSerialLink() override;
    LinuxSerialLink(const LinuxSerialLink&) = delete;
    LinuxSerialLink& operator=(const LinuxSerialLink&) = delete;

    // Characters in the ring buffer.
    std::size_t waiting() override;
    // Takes the oldest character in the ring buffer; -1 when it is empty.
    int read_char() override;
    // Writes every byte; fault 57 when the device fails or is gone, 24 when it
    // takes nothing for 10 seconds.
    void write(const std::string& bytes) override;
    // The oldest fault recorded by the receiver and not yet taken; none when none.
    FaultCode take_fault() override;
    // Stops the receiver and closes the device; what was received stays readable.
    void close() override;

    // Characters dropped because the ring buffer was full, since the open.
    std::size_t dropped();
    // True while the device is open (false between a hang-up and its return).
    bool connected();

  private:
    void receive();                                  // the receiver thread's loop
    void store(const char* data, std::size_t size);  // into the ring buffer
    void record(FaultCode fault);                    // a fault for take_fault
    void lose_device();                              // closes it after a hang-up
    bool stop_requested(int timeout_ms);             // waits for close() at most that long
    // Reads on until a line end or a pause before the main loop is woken;
    // true when close() came meanwhile.
    bool gather(int fd, char* chunk, std::size_t size, ssize_t last);

    std::string device_;
    unsigned speed_;  // termios speed code
    Waiter& waiter_;
    std::chrono::milliseconds retry_;

    std::mutex device_mutex_;  // guards fd_ against writers while it changes
    int fd_ = -1;              // changed only by the receiver (and close() after it)
    int stop_fd_ = -1;         // eventfd that ends the receiver
    std::thread receiver_;
    bool closed_ = false;
    bool loss_reported_ = false;  // receiver only: 57 recorded, no data since

    std::mutex ring_mutex_;  // guards the ring buffer, the counters and the faults
    std::vector<char> ring_;
    std::size_t head_ = 0;   // index of the oldest character
    std::size_t count_ = 0;  // characters held
    bool overflowing_ = false;
    std::size_t dropped_ = 0;
    std::deque<FaultCode> faults_;
};

// Opens the ports "COM1" and "COM2": the devices named by ZEPHYX_COM1 and
// ZEPHYX_COM2 (default /dev/ttyS0 and /dev/ttyS1).
class LinuxSerialPorts : public SerialPorts {
  public:
    // The links wake `waiter`, which must outlive them; a gone device is tried
    // again every `retry`.
    LinuxSerialPorts(Waiter& waiter, Environment environment,
                     std::chrono::milliseconds retry = std::chrono::milliseconds(2000));
    // Opens a port; fault 68 for an unknown port name or a device that does not
    // open (70 without the right to it), saying which device and variable.
    std::unique_ptr<SerialLink> open(const std::string& port, int baud,
                                     std::size_t buffer_size) override;
    // The device path of a port name ("" for an unknown name).
    std::string device_of(const std::string& port) const;

  private:
    Waiter& waiter_;
    Environment environment_;
    std::chrono::milliseconds retry_;
};

}  // namespace zephyx
