// The simulator's end of a serial line: a pseudo-terminal it makes itself, or a given device.
#pragma once

#include <optional>
#include <string>

#include <termios.h>

namespace zephyx::sim {

// Where the line goes and how its far end is published.
struct PortOptions {
    std::string device;     // a serial device to open; empty = make a pseudo-terminal
    std::string link_path;  // pseudo-terminal: a symbolic link to make to its far end
    std::string path_file;  // pseudo-terminal: a file to write the far end's path to
    int baud = 9600;        // line speed of a device (a pseudo-terminal ignores it)
};

// An open line.
struct SerialPort {
    int fd = -1;                 // non-blocking descriptor of our end
    bool pseudo = false;         // a pseudo-terminal we made
    std::string path;            // the far end's path (pseudo-terminal) or the device path
    std::string made_link;       // the link we made, removed again at close
    std::string made_path_file;  // the path file we wrote, removed again at close
};

// Returns the termios speed for a baud rate, or nullopt for a rate the line cannot run.
std::optional<speed_t> speed_for_baud(int baud);

// Makes a pseudo-terminal, sets its far end raw at once (no echo, no CR to LF), and publishes the
// far end's path through the link and the path file; throws std::runtime_error on failure.
SerialPort open_pseudo_terminal(const PortOptions& options);

// Opens a device raw 8N1 at the given speed, modem lines ignored, no flow control; false with a
// message in error when it cannot be opened.
bool open_device(SerialPort& port, const PortOptions& options, std::string& error);

// Whether a program holds the far end of our pseudo-terminal open (a device: whether it is open).
bool peer_present(const SerialPort& port);

// Closes the line and removes the link and path file this program made.
void close_port(SerialPort& port);

}  // namespace zephyx::sim
