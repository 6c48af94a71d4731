// The node: builds the real platform, starts up and runs the main loop.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "console/status_clock.h"
#include "core/command_line.h"
#include "core/node.h"
#include "core/program_end.h"
#include "node/main_loop.h"
#include "node/start_up.h"
#include "platform/fault.h"
#include "platform/linux/linux_platform.h"
#include "platform/linux/terminal_guard.h"

namespace {

// Leaves the full screen with its last picture readable in the terminal.
void leave_screen(zephyx::Node& node) {
    // The screen thread must stop before the node it draws goes away.
    zephyx::status_clock_enable(node, false);
    zephyx::stop_screen_updates(node);
    if (!node.full_screen) {
        // Still the line terminal: only the keys may be raw.
        node.platform.terminal.end_raw_keys();
        return;
    }
    zephyx::CellBuffer cells;
    int row = 1, column = 1;
    std::uint64_t version = 0;
    node.screen.snapshot(cells, row, column, version);
    node.platform.terminal.show(cells, row, column);
    node.platform.terminal.end_full_screen(true);
    node.full_screen = false;
}

}  // namespace

int main(int argc, char** argv) {
    // --help and --version touch neither the terminal nor a file.
    const zephyx::CommandLine line =
        zephyx::read_command_line(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.request) {
        case zephyx::ProgramRequest::help:
            std::fputs(zephyx::usage_text().c_str(), stdout);
            return 0;
        case zephyx::ProgramRequest::version:
            std::fputs(zephyx::version_line().c_str(), stdout);
            return 0;
        case zephyx::ProgramRequest::refused:
            std::fputs(zephyx::refusal_line(line.refused_word).c_str(), stderr);
            return 2;
        case zephyx::ProgramRequest::run:
            break;
    }

    // A file size limit then fails the write (disk full) instead of ending the node.
    std::signal(SIGXFSZ, SIG_IGN);
    zephyx::LinuxPlatform linux_platform;
    zephyx::Node node(linux_platform.platform());
    // SIGTERM, SIGHUP and the like ask the main thread to end: it saves what "Y" saves and
    // ends with status 128 + the signal, the terminal restored.
    zephyx::install_terminal_guards([&node](int signal) {
        int none = 0;
        node.end_signal.compare_exchange_strong(none, signal);
        node.platform.waiter.wake();
    });
    try {
        zephyx::start_up(node, line.node_options);
        zephyx::main_loop(node);
    } catch (const zephyx::ProgramEnd& end) {
        leave_screen(node);
        return end.status;
    } catch (const zephyx::Fault& fault) {
        leave_screen(node);
        std::string what = fault.what();
        std::fprintf(stderr, "Zephyx stopped: fault %d (%s)%s%s\n", fault.number,
                     zephyx::fault_text(fault.number).c_str(), what.empty() ? "" : ": ",
                     what.c_str());
        return 2;
    }
    return 0;
}
