/*
 * Manages a named pipe that other programs write script lines into while the simulator runs.
 * open_control_fifo finds or makes the FIFO and opens it, read_control_lines drains what has
 * arrived and splits it into lines, and close_control_fifo releases it. All three share the
 * ControlFifo, whose partial field carries an unfinished line from one read to the next.
 */
#include "tnc/control_fifo.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephyx::sim {

ControlFifo open_control_fifo(const std::string& path) {
    ControlFifo fifo;
    fifo.path = path;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (!S_ISFIFO(info.st_mode)) throw std::runtime_error(path + " exists and is not a FIFO");
    } else {
        if (::mkfifo(path.c_str(), 0600) != 0) {
            throw std::runtime_error("cannot make FIFO " + path + ": " + std::strerror(errno));
        }
        fifo.made = true;
    }
    // The read end is opened first because a non-blocking write-only open of a FIFO fails while no
    // reader has it open.
    fifo.read_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fifo.read_fd >= 0) fifo.keep_fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fifo.read_fd < 0 || fifo.keep_fd < 0) {
        // errno is saved before the cleanup, whose own calls may change it.
        const std::string why = std::strerror(errno);
        // Closes whichever end did open and removes a FIFO made just above.
        close_control_fifo(fifo);
        throw std::runtime_error("cannot open FIFO " + path + ": " + why);
    }
    return fifo;
}

std::vector<std::string> read_control_lines(ControlFifo& fifo) {
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fifo.read_fd, buffer, sizeof buffer);
        // Because keep_fd holds a writer open, an empty FIFO gives -1 with EAGAIN rather than 0,
        // which ends the loop.
        if (count <= 0) break;
        fifo.partial.append(buffer, static_cast<size_t>(count));
    }
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = fifo.partial.find('\n'); end != std::string::npos;
         end = fifo.partial.find('\n', start)) {
        lines.push_back(fifo.partial.substr(start, end - start));
        start = end + 1;
    }
    // Example: partial "ab\ncd" gives the line "ab" and keeps "cd" for the next call; a CR before
    // the LF stays in the line.
    fifo.partial.erase(0, start);
    return lines;
}

void close_control_fifo(ControlFifo& fifo) {
    // A default ControlFifo has no descriptors and made false, so closing it does nothing.
    if (fifo.read_fd >= 0) ::close(fifo.read_fd);
    if (fifo.keep_fd >= 0) ::close(fifo.keep_fd);
    fifo.read_fd = fifo.keep_fd = -1;
    if (fifo.made) ::unlink(fifo.path.c_str());
    fifo.made = false;
}

}  // namespace zephyx::sim
