#pragma once
#include <functional>
#include <string>

struct termios;

namespace zephyx {

// Puts the terminal back on every way out of the program: a normal end (the
// terminal's destructor and an exit handler), an exception nobody caught,
// SIGTERM, SIGHUP, SIGINT and SIGQUIT (a thread ends the full screen cleanly
// and ends the process with status 128 + the signal) and a crash (the
// terminal's line mode and screen are reset without the terminal library).

// Installs the handlers; call once at the start of main, before the full
// screen begins. `on_signal` runs first on a caught signal (for example to
// switch the status clock off); it gets the signal's number.
void install_terminal_guards(std::function<void(int signal)> on_signal = {});

// Keeps what a crash handler needs to reset the terminal: the line-mode
// settings of the input (may be null) and the reset sequence for the output.
void remember_terminal_for_crash(int input_fd, int output_fd, const termios* line_mode,
                                 const std::string& reset);
// The full screen has ended: a crash needs no reset any more.
void forget_terminal_for_crash();

}  // namespace zephyx
