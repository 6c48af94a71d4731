#pragma once
#include "platform/devices.h"
#include "platform/linux/host_environment.h"

namespace zephyx {

// Runs the operator's shell ($SHELL, else /bin/sh) on the program's terminal
// and waits for it. The caller hands the terminal over (Terminal::suspend)
// before and takes it back (Terminal::resume) after.
class LinuxShell : public Shell {
  public:
    // $SHELL is read through `environment`.
    explicit LinuxShell(Environment environment);
    // Forks, runs the shell with the keyboard signals at their defaults, and
    // waits; Ctrl+C in the shell does not reach the program. Fault 7 when no
    // process can be made.
    void run_interactive() override;

  private:
    Environment environment_;
};

}  // namespace zephyx
