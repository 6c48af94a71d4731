/*
 * Opens the simulator's line either as a pseudo-terminal, its name published as a symbolic link, a
 * path file or both, or as a real device. Either way the line is raw 8N1 at the chosen speed and
 * non-blocking. For a pseudo-terminal, peer_present reads the far end's presence from the hang-up
 * flag on the master; an open device always counts as present. close_port undoes what opening
 * made, removing the published link and path file. A second call does nothing more, since the
 * descriptor becomes -1 and the names are cleared.
 */
#include "common/serial_port.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephyx::sim {

namespace {

std::string system_error(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Beyond cfmakeraw this clears parity, two stop bits and both hardware and software flow control,
// and sets CLOCAL to ignore modem lines; VMIN 1 with VTIME 0 returns a read as soon as one byte is
// there.
void make_raw(termios& settings, speed_t speed) {
    cfmakeraw(&settings);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    cfsetispeed(&settings, speed);
    cfsetospeed(&settings, speed);
}

void publish_link(SerialPort& port, const std::string& link_path) {
    struct stat info {};
    // An existing symbolic link of that name is replaced, but any other kind of file is refused
    // rather than removed.
    if (::lstat(link_path.c_str(), &info) == 0) {
        if (!S_ISLNK(info.st_mode)) {
            throw std::runtime_error(link_path + " exists and is not a symbolic link");
        }
        ::unlink(link_path.c_str());
    }
    if (::symlink(port.path.c_str(), link_path.c_str()) != 0) {
        throw std::runtime_error(system_error("cannot make link " + link_path));
    }
    port.made_link = link_path;
}

void publish_path_file(SerialPort& port, const std::string& path_file) {
    // Written aside and renamed, so a reader waiting for the file never sees half a path.
    const std::string temporary = path_file + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (file == nullptr) throw std::runtime_error(system_error("cannot write " + temporary));
    std::fprintf(file, "%s\n", port.path.c_str());
    // fclose is checked because buffered output is written only then.
    const bool written = std::fclose(file) == 0;
    if (!written || std::rename(temporary.c_str(), path_file.c_str()) != 0) {
        throw std::runtime_error(system_error("cannot write " + path_file));
    }
    port.made_path_file = path_file;
}

}  // namespace

std::optional<speed_t> speed_for_baud(int baud) {
    switch (baud) {
        case 300:
            return B300;
        case 600:
            return B600;
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            return std::nullopt;
    }
}

SerialPort open_pseudo_terminal(const PortOptions& options) {
    termios settings{};
    // An unsupported baud falls back to B9600 here instead of failing.
    make_raw(settings, speed_for_baud(options.baud).value_or(B9600));
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, &settings, nullptr) != 0) {
        throw std::runtime_error(system_error("cannot make a pseudo-terminal"));
    }
    SerialPort port;
    port.fd = master;
    port.pseudo = true;
    // The name is taken while the slave is still open, because ttyname needs that descriptor.
    const char* name = ::ttyname(slave);
    port.path = name != nullptr ? name : "";
    // Our copy of the far end is closed at once: the node's open and close then show as the
    // presence or absence of a hang-up on our end, and nothing piles up while nobody listens.
    ::close(slave);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    // A failure after openpty closes the master and removes any link already made before the
    // exception goes on.
    try {
        if (port.path.empty()) throw std::runtime_error("cannot name the pseudo-terminal");
        if (!options.link_path.empty()) publish_link(port, options.link_path);
        if (!options.path_file.empty()) publish_path_file(port, options.path_file);
    } catch (...) {
        close_port(port);
        throw;
    }
    return port;
}

bool open_device(SerialPort& port, const PortOptions& options, std::string& error) {
    const auto speed = speed_for_baud(options.baud);
    if (!speed) {
        error = "unsupported baud rate " + std::to_string(options.baud);
        return false;
    }
    // O_NOCTTY keeps the device from becoming the controlling terminal; O_NONBLOCK lets paced
    // writes see EAGAIN instead of stalling the loop.
    const int fd = ::open(options.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = system_error("cannot open " + options.device);
        return false;
    }
    // A descriptor that is no terminal keeps its settings; only terminals get made raw.
    if (::isatty(fd)) {
        termios settings{};
        if (::tcgetattr(fd, &settings) != 0) {
            error = system_error("cannot read the settings of " + options.device);
            ::close(fd);
            return false;
        }
        make_raw(settings, *speed);
        if (::tcsetattr(fd, TCSANOW, &settings) != 0) {
            error = system_error("cannot set " + options.device);
            ::close(fd);
            return false;
        }
    }
    // port is changed only on success, so every failing path leaves it as it was.
    port.fd = fd;
    port.pseudo = false;
    port.path = options.device;
    return true;
}

bool peer_present(const SerialPort& port) {
    if (port.fd < 0) return false;
    if (!port.pseudo) return true;
    pollfd probe{port.fd, POLLIN, 0};
    // A poll error counts as present, so it never reports the listener gone.
    if (::poll(&probe, 1, 0) < 0) return true;
    return (probe.revents & POLLHUP) == 0;
}

void close_port(SerialPort& port) {
    if (port.fd >= 0) ::close(port.fd);
    port.fd = -1;
    if (!port.made_link.empty()) {
        // Only our own link goes: another program may have taken the name meanwhile.
        char target[4096];
        // readlink adds no terminating zero, so the text is built from length, at most 4095 bytes.
        const ssize_t length = ::readlink(port.made_link.c_str(), target, sizeof target - 1);
        if (length >= 0 && std::string(target, static_cast<size_t>(length)) == port.path) {
            ::unlink(port.made_link.c_str());
        }
        port.made_link.clear();
    }
    if (!port.made_path_file.empty()) {
        ::unlink(port.made_path_file.c_str());
        port.made_path_file.clear();
    }
}

}  // namespace zephyx::sim
