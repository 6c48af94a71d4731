#include "node/shut_down.h"

#include "console/main_screen.h"
#include "console/screen_utils.h"
#include "console/status_clock.h"
#include "core/formats.h"
#include "core/node.h"
#include "core/program_end.h"
#include "logs/data_log.h"
#include "node/fault_guard.h"
#include "packet/heard_tables.h"
#include "platform/fault.h"

namespace zephyx {

void exit_dialog(Node& node) {
    StationState& s = node.state;
    Screen& screen = node.screen;
    open_full_view(node);
    draw_window(node, 20, 7, 60, 8, "", 1, 2, 0, 7, 0);
    screen.set_colour(0, 7);
    screen.locate(7, 34);
    screen.print("EXIT to DOS?");
    screen.locate(8, 31);
    screen.print("Press Y to Confirm");

    // Nothing else runs while the dialog waits; the serial links keep receiving.
    std::string key;
    while ((key = node.platform.keyboard.read_key()).empty()) {
        end_if_signalled(node);
        node.platform.waiter.wait(1.0);
    }
    const char choice = key.size() == 1 ? upper_case(key)[0] : '\0';

    if (choice == 'X') end_program(node, 0);
    if (choice == 'Y') {
        screen.set_print_area(1, 25);
        status_clock_enable(node, false);
        screen.set_colour(7, 0);
        try {
            // The serial links stay open until the table files are written.
            save_for_exit(node);
        } catch (...) {
            // The operator must see the fault and be able to quit again: the
            // main screen comes back whole before the error handler records it.
            screen.set_print_area(15, 22);
            close_full_view(node);
            draw_live_values(node);
            screen.set_print_area(15, 22);  // where the error handler reports
            status_clock_enable(node, s.clock_allowed != 0);
            throw;
        }
        screen.clear_area();
        screen.print_line("Zephyxstorm");
        screen.print_line(s.version_text +
                          "Zephyx II packet weather node for the amateur radio service");
        screen.print_line("Weather station decoding, APRS weather beacons and the WxNode");
        screen.print_line("Written for radio operators who leave their stations running");
        screen.print_line("73 and good weather");
        end_program(node, 0);
    }
    if (choice == 'C') toggle_flag(s.show_fahrenheit);
    screen.set_print_area(15, 22);
    close_full_view(node);
    draw_live_values(node);
}

void save_for_exit(Node& node) {
    save_heard_tables(node);
    close_data_log(node);
}

void end_if_signalled(Node& node) {
    const int signal = node.end_signal.load();
    if (signal == 0) return;
    if (node.saves_at_end) run_guarded(node, [&node] { save_for_exit(node); });
    end_program(node, 128 + signal);
}

void end_program(Node& node, int status) {
    status_clock_enable(node, false);
    stop_screen_updates(node);
    // Closing must not stop the way out: what fails to close is left.
    try {
        close_data_log(node);
    } catch (const Fault&) {
    }
    for (auto* link : {&node.state.tnc.port, &node.station_link}) {
        if (*link) {
            try {
                (*link)->close();
            } catch (const Fault&) {
            }
            link->reset();
        }
    }
    throw ProgramEnd{status};
}

}  // namespace zephyx
