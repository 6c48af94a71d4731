#pragma once
#include <memory>

#include "console/screen.h"
#include "console/status_clock.h"
#include "core/station_config.h"
#include "core/station_state.h"
#include "platform/platform.h"

namespace zephyx {

// Everything one running station owns.
struct Node {
    explicit Node(Platform& p) : platform(p) {}

    Platform& platform;
    StationConfig config;
    StationState state;
    Screen screen;
    ScreenImage saved_screen{};  // the one image of save_screen / restore_screen
    StatusClock status_clock;    // refreshed by the screen thread
    int saved_row = 1;           // cursor saved by open_full_view
    int saved_column = 1;
    bool full_screen = false;     // the main screen is up (else line mode)
    bool faults_handled = false;  // start-up step 15 reached: faults go to handle_fault
    std::unique_ptr<SerialLink> station_link;
    std::string station_port;    // "COM1" or "COM2"
    std::string pending_output;  // line-mode text printed without a line end yet
};

}  // namespace zephyx
