#pragma once
#include <functional>
#include <string>

struct termios;

namespace zephyx {

// Puts the terminal back on every way out of the program: a normal end (the
// terminal's destructor and an exit handler), an exception nobody caught,
// SIGTERM, SIGHUP, SIGINT and SIGQUIT (the program is asked to end; see below)
// and a crash (the terminal's line mode and screen are reset without the
// terminal library).

// Installs the handlers; call once at the start of main, before the full
// screen begins. On SIGTERM, SIGHUP, SIGINT or SIGQUIT a thread of the guards
// calls `ask_end` with the signal's number, which asks the main thread to end.
// A second such signal, or `grace_seconds` without an end, ends the process
// at once: the terminal reset without its library, status 128 + the first
// signal. Without `ask_end` that happens on the first signal.
void install_terminal_guards(std::function<void(int signal)> ask_end = {},
                             double grace_seconds = 10);

// Keeps what a crash handler needs to reset the terminal: the line-mode
// settings of the input (may be null) and the reset sequence for the output.
void remember_terminal_for_crash(int input_fd, int output_fd, const termios* line_mode,
                                 const std::string& reset);
// The full screen has ended: a crash needs no reset any more.
void forget_terminal_for_crash();

}  // namespace zephyx
