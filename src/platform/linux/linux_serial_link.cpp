#include "platform/linux/linux_serial_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/fault.h"
#include "platform/linux/errno_fault.h"

namespace zephyx {

namespace {

constexpr std::size_t kMaxPendingFaults = 16;           // older ones are enough to tell the story
constexpr auto kWriteStall = std::chrono::seconds(10);  // no byte taken this long: time-out
constexpr int kGatherMilliseconds = 30;  // a pause this long ends the gathering of a line

speed_t speed_code(int baud) {
    struct Speed {
        int baud;
        speed_t code;
    };
    static const Speed speeds[] = {
        {300, B300},   {600, B600},     {1200, B1200},   {2400, B2400},   {4800, B4800},
        {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};
    for (const auto& s : speeds)
        if (s.baud == baud) return s.code;
    throw Fault(FaultCode::illegal_argument);
}

// Opens the device raw: 8 data bits, no parity, 1 stop bit, modem lines
// ignored (CLOCAL), no flow control, a read returns as soon as one byte is
// there. The descriptor stays non-blocking: the receiver waits in poll().
// Returns -1 with errno set when the device does not open or is no terminal.
int open_device(const std::string& path, speed_t speed) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    termios tio{};
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
        tio.c_cflag |= CS8 | CREAD | CLOCAL;
        tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
        tio.c_cc[VMIN] = 1;
        tio.c_cc[VTIME] = 0;
        ::cfsetispeed(&tio, speed);
        ::cfsetospeed(&tio, speed);
        if (::tcsetattr(fd, TCSANOW, &tio) == 0) return fd;
    }
    int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

}  // namespace

LinuxSerialLink::LinuxSerialLink(std::string device, int baud, std::size_t buffer_size,
                                 Waiter& waiter, std::chrono::milliseconds retry)
    : device_(std::move(device)),
      speed_(speed_code(baud)),
      waiter_(waiter),
      retry_(retry),
      ring_(buffer_size > 0 ? buffer_size : 1) {
    fd_ = open_device(device_, speed_);
    if (fd_ < 0) throw Fault(device_fault(errno));
    stop_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stop_fd_ < 0) {
        int error = errno;
        ::close(fd_);
        throw Fault(file_fault(error));
    }
    receiver_ = std::thread([this] { receive(); });
}

LinuxSerialLink::~LinuxSerialLink() {
    close();
}

std::size_t LinuxSerialLink::waiting() {
    std::lock_guard<std::mutex> lock(ring_mutex_);
    return count_;
}

int LinuxSerialLink::read_char() {
    std::lock_guard<std::mutex> lock(ring_mutex_);
    if (count_ == 0) return -1;
    unsigned char c = static_cast<unsigned char>(ring_[head_]);
    head_ = (head_ + 1) % ring_.size();  // 16382 is no power of two: no mask
    --count_;
    overflowing_ = false;  // room again: the next drop is a new overflow
    return c;
}

void LinuxSerialLink::write(const std::string& bytes) {
    std::lock_guard<std::mutex> lock(device_mutex_);
    if (fd_ < 0) throw Fault(FaultCode::device_io_error);
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    auto last_progress = std::chrono::steady_clock::now();
    while (left > 0) {
        ssize_t n = ::write(fd_, data, left);
        if (n > 0) {
            data += n;
            left -= static_cast<std::size_t>(n);
            last_progress = std::chrono::steady_clock::now();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) throw Fault(FaultCode::device_io_error);
        // The device's output queue is full: wait until it takes more.
        auto stalled = std::chrono::steady_clock::now() - last_progress;
        if (stalled >= kWriteStall) throw Fault(FaultCode::device_timeout);
        pollfd out{fd_, POLLOUT, 0};
        ::poll(&out, 1, 100);
    }
}

FaultCode LinuxSerialLink::take_fault() {
    std::lock_guard<std::mutex> lock(ring_mutex_);
    if (faults_.empty()) return FaultCode::none;
    FaultCode fault = faults_.front();
    faults_.pop_front();
    return fault;
}

void LinuxSerialLink::close() {
    if (closed_) return;
    closed_ = true;
    std::uint64_t one = 1;
    if (::write(stop_fd_, &one, sizeof one) < 0) {
        // An eventfd write fails only on counter overflow, impossible here.
    }
    if (receiver_.joinable()) receiver_.join();
    std::lock_guard<std::mutex> lock(device_mutex_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ::close(stop_fd_);
    stop_fd_ = -1;
}

std::size_t LinuxSerialLink::dropped() {
    std::lock_guard<std::mutex> lock(ring_mutex_);
    return dropped_;
}

bool LinuxSerialLink::connected() {
    std::lock_guard<std::mutex> lock(device_mutex_);
    return fd_ >= 0;
}

void LinuxSerialLink::store(const char* data, std::size_t size) {
    std::lock_guard<std::mutex> lock(ring_mutex_);
    for (std::size_t i = 0; i < size; ++i) {
        if (count_ < ring_.size()) {
            ring_[(head_ + count_) % ring_.size()] = data[i];
            ++count_;
            continue;
        }
        ++dropped_;
        if (!overflowing_) {
            overflowing_ = true;
            if (faults_.size() < kMaxPendingFaults) faults_.push_back(FaultCode::buffer_overflow);
        }
    }
}

void LinuxSerialLink::record(FaultCode fault) {
    std::lock_guard<std::mutex> lock(ring_mutex_);
    if (faults_.size() < kMaxPendingFaults) faults_.push_back(fault);
}

void LinuxSerialLink::lose_device() {
    {
        std::lock_guard<std::mutex> lock(device_mutex_);
        ::close(fd_);
        fd_ = -1;
    }
    // A device that comes back and goes again before sending anything is the
    // same outage: recorded once.
    if (!loss_reported_) record(FaultCode::device_io_error);
    loss_reported_ = true;
    waiter_.wake();
}

bool LinuxSerialLink::stop_requested(int timeout_ms) {
    pollfd stop{stop_fd_, POLLIN, 0};
    return ::poll(&stop, 1, timeout_ms) > 0;
}

bool LinuxSerialLink::gather(int fd, char* chunk, std::size_t size, ssize_t last) {
    // A device sends a line a character at a time: waking the main loop for
    // each one costs more than the line itself. The rest of a line is gathered
    // for a moment; a line end is handed on at once.
    while (std::memchr(chunk, '\r', static_cast<std::size_t>(last)) == nullptr) {
        if (stop_requested(kGatherMilliseconds)) return true;
        last = ::read(fd, chunk, size);
        if (last <= 0) return false;  // a pause, or a fault the next poll reports
        store(chunk, static_cast<std::size_t>(last));
    }
    return false;
}

void LinuxSerialLink::receive() {
    char chunk[4096];
    for (;;) {
        int fd = fd_;  // only this thread changes it
        if (fd < 0) {
            // Gone: look again now and then, never spin on a dead descriptor.
            if (stop_requested(static_cast<int>(retry_.count()))) return;
            int reopened = open_device(device_, speed_);
            if (reopened >= 0) {
                std::lock_guard<std::mutex> lock(device_mutex_);
                fd_ = reopened;
            }
            continue;
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            lose_device();
            continue;
        }
        if (fds[1].revents) return;
        short events = fds[0].revents;
        if (events == 0) continue;
        if (events & POLLNVAL) {
            lose_device();
            continue;
        }
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            loss_reported_ = false;
            store(chunk, static_cast<std::size_t>(n));
            if (gather(fd, chunk, sizeof chunk, n)) return;
            waiter_.wake();
            continue;
        }
        bool hung_up = events & (POLLHUP | POLLERR);
        if (n < 0 && (errno == EINTR || errno == EAGAIN) && !hung_up) continue;
        lose_device();  // end of input, EIO, or a hang-up with nothing left to read
    }
}

LinuxSerialPorts::LinuxSerialPorts(Waiter& waiter, Environment environment,
                                   std::chrono::milliseconds retry)
    : waiter_(waiter), environment_(std::move(environment)), retry_(retry) {}

std::string LinuxSerialPorts::device_of(const std::string& port) const {
    const char* variable = nullptr;
    const char* fallback = nullptr;
    if (port == "COM1") {
        variable = "ZEPHYX_COM1";
        fallback = "/dev/ttyS0";
    } else if (port == "COM2") {
        variable = "ZEPHYX_COM2";
        fallback = "/dev/ttyS1";
    } else {
        return "";
    }
    std::string device = environment_(variable);
    return device.empty() ? fallback : device;
}

std::unique_ptr<SerialLink> LinuxSerialPorts::open(const std::string& port, int baud,
                                                   std::size_t buffer_size) {
    std::string device = device_of(port);
    if (device.empty()) throw Fault(FaultCode::device_unavailable, port + " is no serial port");
    try {
        return std::make_unique<LinuxSerialLink>(device, baud, buffer_size, waiter_, retry_);
    } catch (const Fault& fault) {
        if (fault.code != FaultCode::device_unavailable &&
            fault.code != FaultCode::permission_denied)
            throw;
        // Says where the device came from, so the operator knows what to change.
        const std::string variable = "ZEPHYX_" + port;
        const bool named = !environment_(variable.c_str()).empty();
        throw Fault(fault.code, port + " is " + device + " (" +
                                    (named ? "from " + variable : variable + " is not set") +
                                    "), which does not open");
    }
}

}  // namespace zephyx
