#include "platform/linux/linux_platform.h"

#include "platform/linux/curses_terminal.h"
#include "platform/linux/host_environment.h"
#include "platform/linux/linux_clock.h"
#include "platform/linux/linux_file_system.h"
#include "platform/linux/linux_random.h"
#include "platform/linux/linux_serial_link.h"
#include "platform/linux/linux_shell.h"
#include "platform/linux/linux_ticker.h"

namespace zephyx {

// Built in the order the references need: the clock before the files, the
// terminal before its keyboard, waiter and sound, the waiter before the serial
// ports. Taken down in reverse, so the ticker stops before the terminal goes.
struct LinuxPlatform::Parts {
    LinuxClock clock;
    LinuxFileSystem files{clock, host_environment};
    CursesTerminal terminal;
    CursesKeyboard keyboard{terminal};
    CursesWaiter waiter{terminal};
    TerminalSound sound{terminal};
    LinuxTicker ticker;
    LinuxSerialPorts ports{waiter, host_environment};
    LinuxShell shell{host_environment};
    LinuxRandom random;
    Platform platform{clock,  files, ports, terminal, keyboard,        ticker,
                      waiter, sound, shell, random,   host_environment};
};

LinuxPlatform::LinuxPlatform() : parts_(std::make_unique<Parts>()) {}

LinuxPlatform::~LinuxPlatform() = default;

Platform& LinuxPlatform::platform() {
    return parts_->platform;
}

}  // namespace zephyx
