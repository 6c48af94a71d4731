// The TNC's character stream through the receive path: monitored packets,
// connects and disconnects, "//" lines and every step of the heard-line
// dispatch, polled as the main loop polls it (a fault goes to the error
// handler), once with BEACON.LOG off and once with it on. Nothing may crash,
// no other exception may escape, and after every character the heard tables
// must hold their used entries first and stay within their sizes.
#include <string>

#include "console/main_screen.h"
#include "core/node.h"
#include "fuzz_target.h"
#include "logs/error_log.h"
#include "packet/tnc_link.h"
#include "platform/fake/fake_platform.h"
#include "platform/fault.h"

namespace zephyx {

namespace {

// What is wrong with the tables' shape, or "".
template <typename Table>
std::string table_problem(const Table& table, const char* name) {
    if (table.count < 0 || table.count > Table::size)
        return std::string(name) + ": count " + std::to_string(table.count);
    for (int i = 0; i < Table::size; ++i) {
        const bool used = !table.entries[static_cast<std::size_t>(i)].callsign.empty();
        if (used != (i < table.count))
            return std::string(name) + ": entry " + std::to_string(i + 1) + " of " +
                   std::to_string(table.count) + (used ? " used" : " free");
    }
    return "";
}

std::string run_stream(std::string_view input, bool beacon_log) {
    FakePlatform fake;
    Node node(fake.platform);
    fake.clock.set(2026, 6, 15, 10, 7, 30);
    node.config.callsign = "MYCALL   ";
    node.config.latitude = "4903.50N";
    node.config.longitude = "07201.75W";
    node.full_screen = true;
    draw_main_frame(node);
    open_tnc_link(node);
    node.state.beacon_log_on = beacon_log ? -1 : 0;
    node.state.locations.entries[0] = {"N0CALL", "HILLTOP"};

    FakeSerialLink& link = fake.ports.link(node.config.tnc_port);
    link.receive(std::string(input));
    while (link.waiting() > 0) {
        try {
            poll_tnc(node);
        } catch (const Fault& fault) {
            handle_fault(node, fault);
        }
        std::string problem = table_problem(node.state.heard, "stations heard");
        if (problem.empty()) problem = table_problem(node.state.weather_stations, "weather");
        if (!problem.empty()) return problem;
    }
    return "";
}

}  // namespace

std::string fuzz_one_input(std::string_view input) {
    std::string problem = run_stream(input, false);
    return problem.empty() ? run_stream(input, true) : problem;
}

}  // namespace zephyx
