// The control FIFO: script lines written by another program while the simulator runs.
#pragma once

#include <string>
#include <vector>

namespace zephyx::sim {

// An open control FIFO.
struct ControlFifo {
    int read_fd = -1;
    int keep_fd = -1;  // our own writer, so the FIFO never reports end of file between writers
    std::string path;
    bool made = false;    // we made it, so we remove it at the end
    std::string partial;  // the start of a line whose end has not come yet
};

// Opens the FIFO, making it when missing; throws std::runtime_error when the path is something
// else or cannot be opened.
ControlFifo open_control_fifo(const std::string& path);

// Reads what has arrived and returns the complete lines, without their line ends.
std::vector<std::string> read_control_lines(ControlFifo& fifo);

// Closes the FIFO and removes it when we made it.
void close_control_fifo(ControlFifo& fifo);

}  // namespace zephyx::sim
