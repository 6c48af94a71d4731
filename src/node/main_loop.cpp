#include "node/main_loop.h"

#include <cmath>
#include <optional>

#include "console/dialogs.h"
#include "console/key_input.h"
#include "console/main_screen.h"
#include "console/output.h"
#include "console/screen_utils.h"
#include "console/status_clock.h"
#include "console/viewer.h"
#include "core/clock_text.h"
#include "core/formats.h"
#include "core/node.h"
#include "core/schedule.h"
#include "logs/data_log.h"
#include "logs/error_log.h"
#include "logs/history.h"
#include "node/fault_guard.h"
#include "node/shut_down.h"
#include "packet/heard_tables.h"
#include "packet/messages.h"
#include "packet/tnc_link.h"
#include "packet/weather_transmit.h"
#include "platform/fault.h"
#include "station/station_link.h"
#include "station/update.h"

namespace zephyx {

namespace {

// Scan codes of the keys the loop dispatches.
enum Scan : int {
    kAltW = 17,
    kAltE = 18,
    kAltR = 19,
    kAltT = 20,
    kAltU = 22,
    kAltI = 23,
    kAltO = 24,
    kAltA = 30,
    kAltS = 31,
    kAltD = 32,
    kAltF = 33,
    kAltG = 34,
    kAltH = 35,
    kAltJ = 36,
    kAltZ = 44,
    kAltX = 45,
    kAltC = 46,
    kAltV = 47,
    kAltB = 48,
    kAltM = 50,
    kPgUp = 73,
    kPgDn = 81,
    kDel = 83,
    kAltQ = 16,
};

// Matched as codes: a pass must not build a key text for every hot key it checks.
bool is_key(const Node& node, int scan) {
    const std::string& key = node.state.pending_key;
    return key.size() == 2 && key[0] == '\0' && static_cast<unsigned char>(key[1]) == scan;
}

std::size_t tnc_waiting(Node& node) {
    return tnc_chars_waiting(node.state.tnc);
}

std::size_t station_waiting(Node& node) {
    return node.station_link ? node.station_link->waiting() : 0;
}

// The full-view protocol around a view of its own. A frame redrawn after the
// view must come before the live values, which it would otherwise blank.
template <typename View>
void full_view(Node& node, View view, bool redraw_frame = false) {
    auto close = [&] {
        node.screen.set_print_area(15, 22);
        close_full_view(node);
        if (redraw_frame) draw_main_frame(node);
        draw_live_values(node);
        status_clock_enable(node, node.state.clock_allowed != 0);
    };
    status_clock_enable(node, false);
    open_full_view(node);
    try {
        view();
    } catch (...) {
        // A view that fails (a file unreadable after all, a full disk) still
        // closes: the main screen and its clock come back before the error
        // handler records the fault in the lower area.
        close();
        node.screen.set_print_area(15, 22);
        throw;
    }
    close();
}

// Characters `first`..`first + count - 1` (from 1) of a text; past its end, fewer or none.
std::string text_part(const std::string& text, std::size_t first, std::size_t count) {
    return first > text.size() ? std::string() : text.substr(first - 1, count);
}

// ALT+C: the logs to the floppy drive. The file layer finds the drive's
// folder ("A:NAME"); a drive without one fails each copy like an empty drive.
void copy_logs(Node& node) {
    StationState& s = node.state;
    close_data_log(node);
    s.pending_key.clear();
    auto copy = [&](const std::string& name) -> bool {
        return copy_file_keep_date(node, name, s.copy_drive + name) == 0;
    };
    auto fail = [&](const std::string& text) {
        node.platform.sound.bell();
        print_line(node, text);
    };
    if (!copy(node.config.log_name)) fail("ERROR: Copy Failed");
    for (const char* name : {"WX.HST", "BEACON.LOG", "WX.ERR"}) {
        if (file_exists(node, name) && !copy(name))
            fail(std::string("ERROR: Copy of ") + name + " Failed");
    }
    reopen_data_log(node);
}

// ALT+D: the shell, with the station link closed meanwhile.
void shell_out(Node& node) {
    StationState& s = node.state;
    status_clock_enable(node, false);
    save_screen(node);
    if (node.station_link) {
        node.station_link->close();
        node.station_link.reset();
    }
    node.platform.terminal.suspend();
    node.platform.terminal.print_line("Type exit to return to Zephyx.");
    node.platform.shell.run_interactive();
    node.platform.terminal.resume();
    open_station_link(node);
    std::string record = sync_station_record(node);
    close_full_view(node);
    draw_live_values(node);
    status_clock_enable(node, s.clock_allowed != 0);
    node.screen.set_print_area(1, 12);
    node.screen.locate(11, 1);
    decode_station_record(node, record);
    s.station_input.pending_text.clear();
}

// DEL: the whole screen cleared and the frame drawn anew.
void clear_screen(Node& node) {
    node.screen.set_print_area(1, 25);
    node.screen.clear_area();
    draw_main_frame(node);
    node.state.pending_key.clear();
    node.state.lower_row = 0;
    node.state.tnc.monitor_row = 0;
    node.state.tnc.monitor_column = 0;
}

// Step 2: keys that need the weather station. True when the pass ends early.
bool first_group(Node& node) {
    StationState& s = node.state;
    if (is_key(node, kAltE)) {
        full_view(node, [&] { show_update_history(node); });
    } else if (is_key(node, kAltD)) {
        shell_out(node);
        return true;
    } else if (is_key(node, kAltB)) {
        if (s.beacon_on) {
            s.beacon_on = 0;
            s.beacon_interval = 0;
            node.saved_row = node.screen.cursor_row();
            node.saved_column = node.screen.cursor_column();
            draw_main_frame(node);
            restore_print_area(node);
            s.pending_key.clear();
            draw_live_values(node);
        } else {
            open_full_view(node);
            draw_window(node, 20, 5, 60, 10, "", 1, 2, 0, 7, 0);
            beacon_dialog(node);
            close_full_view(node);
            restore_print_area(node);
            draw_live_values(node);
        }
    } else if (is_key(node, kAltO)) {
        open_full_view(node);
        draw_window(node, 5, 5, 75, 10, "", 1, 2, 0, 7, 0);
        compose_message(node);
        close_full_view(node);
        restore_print_area(node);
        draw_live_values(node);
        s.pending_key.clear();
    } else if (is_key(node, kAltU)) {
        toggle_flag(s.updates_off);
        redraw_status_lines(node, true);
        s.pending_key.clear();
    } else if (is_key(node, kAltG)) {
        greeting_prompt(node);
        s.pending_key.clear();
    } else if (is_key(node, kAltT)) {
        send_weather_beacon(node);
        s.beacon_tick_count = 0;
        s.pending_key.clear();
    }
    return false;
}

// Step 3: keys of every mode.
void second_group(Node& node) {
    StationState& s = node.state;
    if (is_key(node, kAltR)) {
        full_view(node, [&] { show_stations_heard(node); });
    } else if (is_key(node, kDel)) {
        clear_screen(node);
    } else if (is_key(node, kPgUp)) {
        full_view(node, [&] { show_scrollback(node); });
        restore_print_area(node);
        s.pending_key.clear();
    } else if (is_key(node, kAltH)) {
        full_view(node, [&] {
            draw_window(node, 5, 3, 76, 21, "ZephyX Help", 1, 2, 0, 7, 0);
            show_help(node);
        });
    } else if (is_key(node, kAltA)) {
        full_view(node, [&] { show_all_beacons(node); });
    } else if (is_key(node, kAltS)) {
        s.scroll_back.text.clear();
        s.pending_key.clear();
    } else if (is_key(node, kAltF)) {
        s.pending_key.clear();
        send_init_file(node);
    } else if (is_key(node, kAltJ)) {
        s.pending_key.clear();
        node.platform.files.remove("WX.ERR");
    } else if (is_key(node, kAltW)) {
        toggle_flag(s.beacon_log_on);
        redraw_status_lines(node, true);
        s.pending_key.clear();
    } else if (is_key(node, kAltZ)) {
        set_clock_dialog(node);
    } else if (is_key(node, kAltV) || is_key(node, kAltM)) {
        bool ask = is_key(node, kAltV);
        s.connected = 0;
        auto view = [&] { view_file(node, ask); };
        full_view(node, view, true);
        s.pending_key.clear();
    } else if (is_key(node, kAltI)) {
        s.pending_key.clear();
        set_tnc_clock(node);
    } else if (is_key(node, kAltC)) {
        copy_logs(node);
    } else if (is_key(node, kAltX)) {
        toggle_flag(s.wxnode_off);
        redraw_status_lines(node, true);
        s.pending_key.clear();
    }
}

// Step 4.
void check_idle_time_out(Node& node, const LocalTime& now) {
    StationState& s = node.state;
    if (s.idle_timer_on != 1) return;
    const auto clock = static_cast<float>(now.seconds_since_midnight());
    if (!s.pending_key.empty()) s.idle_since = static_cast<std::int32_t>(std::nearbyint(clock));
    if (!idle_expired(s.idle_since, clock)) return;
    // The loop ends the connection itself: the command server stays silent
    // while the WxNode is off and would leave the station connected.
    s.idle_timer_on = 0;
    s.connected = 0;
    s.tnc.current_line.clear();
    s.tnc.last_char.clear();
    send_line(node, "WxNode Timed Out...");
    send_disconnect(node);
}

// Step 5. Each step that writes a log runs guarded, on its own: a fault in
// one is recorded, and the steps after it still run. The pass's one reading of
// the clock decides that the tick is due and names the minute of its work, so
// the work of a mark never runs before the mark.
void check_update_tick(Node& node, const LocalTime& now) {
    StationState& s = node.state;
    if (s.monitor_mode || s.updates_off) return;
    if (!tick_due(s.tick_base, s.tick_length, now.seconds_since_midnight())) return;
    // The new interval is committed first, so an update that fails (a full
    // disk) does not leave the tick due and run again on every pass.
    s.tick_length = 300;
    s.tick_base = static_cast<std::int32_t>(std::nearbyint(now.seconds_since_midnight()));
    s.last_tick_date = date_text(now);
    s.last_tick_seconds = s.tick_base;
    run_update(node);
    run_guarded(node, [&] { write_data_record(node); });
    if (s.beacon_interval != 0) {
        if (s.beacon_tick_count >= s.beacon_interval - 1 && s.connected == 0) {
            s.beacon_tick_count = 0;
            send_weather_beacon(node);
        } else {
            count_up(s.beacon_tick_count);
        }
    }
    s.extremes.gust = 0;
    // The day's record comes from the first tick at or after 23:55, once per
    // date, so a tick that drifted off the five-minute marks still writes it.
    if (now.hour == 23 && now.minute >= 55 && s.history_date != s.last_date) {
        s.history_date = s.last_date;
        run_guarded(node, [&] { write_daily_history(node, s.last_date, rain_today(node)); });
        run_guarded(node, [&] { update_year_to_date(node, rain_today(node)); });
    }
    // Twice an hour the log's contents reach the disk.
    if (now.minute == 25 || now.minute == 55) run_guarded(node, [&] { reopen_data_log(node); });
}

// Months since the year 0 of a date MM-DD-YYYY; nothing when it is not one.
std::optional<int> month_count(const std::string& date) {
    if (date.size() != 10 || date[2] != '-' || date[5] != '-') return std::nullopt;
    for (std::size_t i : {0u, 1u, 6u, 7u, 8u, 9u})
        if (date[i] < '0' || date[i] > '9') return std::nullopt;
    return std::stoi(date.substr(6, 4)) * 12 + std::stoi(date.substr(0, 2)) - 1;
}

// The month of the log ended: the 1st has come, or the date moved on into a
// later month (a node stalled or suspended over the night of the 1st).
bool month_ended(const std::string& previous, const std::string& date) {
    if (text_part(date, 4, 2) == "01" && text_part(previous, 4, 2) != "01") return true;
    const std::optional<int> before = month_count(previous);
    const std::optional<int> now = month_count(date);
    return before && now && *now > *before;
}

// A day whose ticks drifted past 23:55 without one there keeps its record:
// with the updates on, a last tick of that day from 23:50 on closes the day
// at the change of date, with the rain of that last update.
void close_day_late(Node& node, const std::string& day) {
    StationState& s = node.state;
    constexpr std::int32_t kLateTick = 23 * 3600 + 50 * 60;
    if (s.updates_off || s.history_date == day || s.last_tick_date != day ||
        s.last_tick_seconds < kLateTick)
        return;
    s.history_date = day;
    const float rain = s.rain.rain_at_last_update;
    run_guarded(node, [&] { write_daily_history(node, day, rain); });
    run_guarded(node, [&] { update_year_to_date(node, rain); });
}

// Step 6. Its log steps run guarded, as the tick's do. The date's text is made
// only when the date is not the one recorded.
void check_date_change(Node& node, const LocalTime& now) {
    StationState& s = node.state;
    if (date_text_is(s.last_date, now)) return;
    std::string date = date_text(now);
    std::string previous = s.last_date;
    // Committed first, so a failing roll-over cannot run again on every pass.
    s.last_date = date;
    if (!s.monitor_mode) {
        close_day_late(node, previous);
        new_day_rain_reset(node);
        run_guarded(node, [&] { close_data_log(node); });
        if (month_ended(previous, date))
            run_guarded(node, [&] { monthly_rollover(node, previous); });
        run_update(node);
        run_guarded(node, [&] { open_data_log(node); });
        s.tick_base = clock_seconds_rounded(node);
        node.screen.set_print_area(23, 25);
        node.screen.fill(23, 40, 15, ' ', text_attribute(0, 7));
        node.screen.set_colour(7, 1);
        if (s.idle_timer_on == 1) {
            send_disconnect(node);
            s.idle_timer_on = 0;
        }
    }
    reset_heard_tables(node);
    new_day_reset(node);
}

}  // namespace

std::string alt_key(int scan_code) {
    return std::string(1, '\0') + static_cast<char>(scan_code);
}

void run_pass(Node& node) {
    StationState& s = node.state;
    s.pending_key = read_key(node);  // 1
    // A pass without a key has no hot key to look for.
    const bool keyed = !s.pending_key.empty();
    bool skip_to_station = keyed && !s.monitor_mode && first_group(node);  // 2
    if (!skip_to_station) {
        if (keyed) second_group(node);  // 3
        // The clock once for steps 4-6, after the hot keys' dialogs have had their time.
        const LocalTime now = node.platform.clock.now();
        check_idle_time_out(node, now);                    // 4
        check_update_tick(node, now);                      // 5
        check_date_change(node, now);                      // 6
        poll_tnc(node);                                    // 7
        if (is_key(node, kPgDn)) show_connects_log(node);  // 8
        if (is_key(node, kAltQ)) {                         // 9
            exit_dialog(node);
        } else if (!s.pending_key.empty()) {
            send_key_text(node, s.pending_key);
        }
    }
    if (!s.monitor_mode) poll_station_link(node);  // 10
}

bool run_guarded_pass(Node& node) {
    return run_guarded(node, [&node] {
        report_screen_faults(node);
        run_pass(node);
    });
}

void main_loop(Node& node) {
    node.saves_at_end = true;
    for (;;) {
        // A signal wakes the wait below; the node ends between two passes.
        end_if_signalled(node);
        if (!run_guarded_pass(node)) continue;
        // A pass that found nothing to do blocks until input or the next due time.
        const bool had_key = !node.state.pending_key.empty();
        if (!had_key && tnc_waiting(node) == 0 && station_waiting(node) == 0)
            node.platform.waiter.wait(idle_wait_seconds(node));
    }
}

std::string wait_key(Node& node) {
    for (;;) {
        std::string key = read_key(node);
        if (!key.empty()) return key;
        end_if_signalled(node);
        if (must_give_way(node)) return "";
        wait_for_input(node);
    }
}

}  // namespace zephyx
