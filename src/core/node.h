#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/screen.h"
#include "core/station_config.h"
#include "core/station_state.h"
#include "platform/platform.h"

namespace zephyx {

// How a lower subsystem reaches a later one: the node fills these at start-up.
// A hook left empty does nothing (or, where it returns, returns the empty value).
struct NodeHooks {
    // Waits for any key, giving way (with the empty text) when the update falls
    // due or a serial receive buffer is filling up.
    std::function<std::string()> wait_key;
    // Ends the program when a signal asked it to end (saving what "Y" saves
    // once start-up is over); returns when none did.
    std::function<void()> end_on_signal;
};

// Everything one running station owns.
struct Node {
    explicit Node(Platform& p) : platform(p) {}

    Platform& platform;
    StationConfig config;
    StationState state;
    Screen screen;               // also holds the status clock's cells
    ScreenImage saved_screen{};  // the one image of save_screen / restore_screen
    NodeHooks hooks;
    int saved_row = 1;  // cursor saved by open_full_view
    int saved_column = 1;
    bool full_screen = false;  // the main screen is up (else line mode)
    std::unique_ptr<SerialLink> station_link;
    std::unique_ptr<File> data_log;              // open while state.log_open is set
    std::string station_port;                    // "COM1" or "COM2"
    std::atomic<std::int32_t> screen_faults{0};  // caught by the screen thread, not yet reported
    // A signal (SIGTERM, SIGHUP ...) that asked the node to end, 0 while none did; set from
    // another thread, which then wakes the waiter.
    std::atomic<int> end_signal{0};
    bool saves_at_end = false;  // start-up is over: an end by signal saves what "Y" saves
};

// Ends the program through the node's hook when a signal asked it to end. A
// node whose hooks are not filled goes on.
inline void end_on_signal(Node& node) {
    if (node.end_signal.load() != 0 && node.hooks.end_on_signal) node.hooks.end_on_signal();
}

// Waits for any key through the node's hook. A node whose hooks are not filled
// (one that never started) takes a key that is already waiting, or none.
inline std::string wait_any_key(Node& node) {
    return node.hooks.wait_key ? node.hooks.wait_key() : node.platform.keyboard.read_key();
}

}  // namespace zephyx
