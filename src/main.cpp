// The node: builds the real platform, starts up and runs the main loop.
#include <csignal>
#include <cstdio>
#include <string>

#include "console/status_clock.h"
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
    if (!node.full_screen) return;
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
    std::string command_line;
    for (int i = 1; i < argc; ++i) command_line += (i > 1 ? " " : "") + std::string(argv[i]);

    // A file size limit then fails the write (disk full) instead of ending the node.
    std::signal(SIGXFSZ, SIG_IGN);
    zephyx::LinuxPlatform linux_platform;
    zephyx::Node node(linux_platform.platform());
    // SIGTERM, SIGHUP and the like end the program with the terminal restored.
    zephyx::install_terminal_guards([&node](int) {
        zephyx::status_clock_enable(node, false);
        zephyx::stop_screen_updates(node);
    });
    try {
        zephyx::start_up(node, command_line);
        zephyx::main_loop(node);
    } catch (const zephyx::ProgramEnd& end) {
        leave_screen(node);
        if (!node.pending_output.empty()) node.platform.terminal.print_line(node.pending_output);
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
