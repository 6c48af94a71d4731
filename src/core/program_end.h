#pragma once

namespace zephyx {

// Thrown by end_program: unwinds to main, which restores the terminal and
// leaves with this status (0 after a quit through the exit dialog).
struct ProgramEnd {
    int status = 0;
};

}  // namespace zephyx
