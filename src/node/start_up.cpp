#include "node/start_up.h"

#include <functional>

#include "console/macros.h"
#include "console/main_screen.h"
#include "console/output.h"
#include "console/screen_utils.h"
#include "console/status_clock.h"
#include "core/clock_text.h"
#include "core/config.h"
#include "core/node.h"
#include "core/options.h"
#include "logs/data_log.h"
#include "logs/error_log.h"
#include "logs/history.h"
#include "node/fault_guard.h"
#include "node/main_loop.h"
#include "node/read_config.h"
#include "node/shut_down.h"
#include "packet/heard_tables.h"
#include "packet/tnc_link.h"
#include "platform/fault.h"
#include "station/station_link.h"

namespace zephyx {

namespace {

constexpr double kFirstDataSeconds = 20;

// Step 13: the station must start sending within 20 seconds; a key ends the wait.
void wait_for_station_data(Node& node) {
    Platform& p = node.platform;
    // Steady time, so a midnight inside the wait cannot stretch it.
    double t0 = p.clock.steady_seconds();
    while (node.station_link->waiting() == 0) {
        double waited = p.clock.steady_seconds() - t0;
        if (waited > kFirstDataSeconds) {
            print_line(node, "No data at " + node.station_port);
            end_program(node, 1);
        }
        if (!p.keyboard.read_key().empty()) end_program(node, 1);
        end_if_signalled(node);
        p.waiter.wait(std::min(0.5, kFirstDataSeconds + 0.01 - waited));
    }
}

// Opens a serial port; a fault says whose port it is, and which.
void open_port(const std::string& whose, const std::string& port,
               const std::function<void()>& open) {
    try {
        open();
    } catch (const Fault& fault) {
        const std::string why = fault.what();
        throw Fault(fault.code, whose + " port: " + (why.empty() ? port + " does not open" : why));
    }
}

// Steps 16-20 each run on their own: a fault in one is recorded and start-up
// goes on, so a bad table file cannot cost the first record or YTD.DAT.
void run_step(Node& node, const std::function<void()>& step) {
    run_guarded(node, step);
}

}  // namespace

void start_up(Node& node, const std::string& command_line) {
    StationState& s = node.state;
    Platform& p = node.platform;
    LocalTime now = p.clock.now();
    node.hooks.wait_key = [&node] { return wait_key(node); };
    node.hooks.end_on_signal = [&node] { end_if_signalled(node); };

    p.random.seed(static_cast<std::uint32_t>(now.seconds_since_midnight() * 1000.0));  // 1
    s.show_fahrenheit = -1;                                                            // 2
    s.start_stamp = date_text(now) + "   " + time_text(now);
    s.extremes.low_temperature = 100;  // 3
    s.extremes.high_temperature = -100;
    s.lowest_chill = 70;
    s.version_text = "Ver 9.1 ";                        // 4
    s.tick_length = first_tick_length(time_text(now));  // 5
    parse_options(s, command_line);                     // 6
    s.remote_beacon_interval = 4;
    status_clock_setup(node, false, true, 14, 71, text_attribute(0, 7));  // 7
    status_clock_enable(node, s.clock_allowed != 0);

    read_config(node);  // 8
    // A terminal that cannot show the main screen is reported now, before any
    // port is opened or waited on.
    p.terminal.check_full_screen();
    s.beacon_text = node.config.beacon_text;
    node.station_port = node.config.tnc_port == "COM1" ? "COM2" : "COM1";  // 9
    s.last_date = today(node);                                             // 10
    s.tick_base = clock_seconds_rounded(node);
    // 11: the hot-key codes are constants of the main loop.
    open_port("the TNC's", node.config.tnc_port, [&] { open_tnc_link(node); });  // 12
    if (!s.monitor_mode) {                                                       // 13
        open_port("the weather station's", node.station_port, [&] { open_station_link(node); });
        // Any key ends the wait: keys count as typed, not after an Enter.
        p.terminal.begin_raw_keys();
        print_line(node, "Looking for U-II port...");
        wait_for_station_data(node);
    }

    p.terminal.begin_full_screen();  // 14
    node.full_screen = true;
    start_screen_updates(node);
    node.screen.set_print_area(1, 25);
    node.screen.set_colour(7, 1);
    node.screen.clear_area();
    draw_main_frame(node);

    // 15: from here faults go to the error handler (run_step, the main loop).
    // What a replace cut short by a crash or a power cut left goes first.
    run_step(node, [&] { p.files.remove_leftovers(); });
    // 16: each file on its own, so a bad FKEYS.ZPX does not cost LOC.ZPX.
    run_step(node, [&] { load_function_keys(node); });
    run_step(node, [&] { load_locations(node); });
    run_step(node, [&] { load_heard_tables(node); });  // 17
    if (s.monitor_mode) return;                        // 18
    run_step(node, [&] {
        try {
            start_station_input(node);
        } catch (const Fault& fault) {
            // The station stopped sending after its first characters.
            if (fault.code != FaultCode::device_timeout) throw;
            print_line(node, "No data at " + node.station_port);
            end_program(node, 1);
        }
    });
    run_step(node, [&] { read_year_to_date(node); });  // 19
    // A node that was down over the turn of a month files that month first.
    run_step(node, [&] { catch_up_month(node); });
    run_step(node, [&] {  // 20
        if (s.quick_start)
            resume_data_log(node);
        else
            open_data_log(node);
    });
}

}  // namespace zephyx
