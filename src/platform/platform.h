#pragma once
#include <functional>
#include <string>

#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/file_system.h"
#include "platform/serial_link.h"
#include "platform/terminal.h"
#include "platform/waiter.h"

namespace zephyx {

// Every device the logic reaches. The real one is built in main; tests build
// the fakes.
struct Platform {
    Clock& clock;
    FileSystem& files;
    SerialPorts& ports;
    Terminal& terminal;
    Keyboard& keyboard;
    Ticker& ticker;
    Waiter& waiter;
    Sound& sound;
    Shell& shell;
    Random& random;
    // Reads an environment setting (empty when unset).
    std::function<std::string(const char* name)> environment;
};

}  // namespace zephyx
