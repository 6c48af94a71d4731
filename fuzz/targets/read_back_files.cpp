// The files the node reads back, as a power cut, a hand edit or a full disk
// may leave them: YTD.DAT, BUL.ZPX and HELP.ZPX as a connected user asks for
// them, INIT.TNC as ALT+F sends it, and TBEACON.ZPX, traf.zpx and RBEACON.ZPX
// as start-up loads them (then saved again). The first byte picks the file;
// for the heard tables the rest holds the three files separated by byte 31.
// Nothing but a Fault may escape, the tables keep their shape, and the
// numbers read stay finite.
#include <cmath>
#include <string>

#include "console/main_screen.h"
#include "core/node.h"
#include "core/program_end.h"
#include "fuzz_target.h"
#include "logs/history.h"
#include "packet/command_server.h"
#include "packet/heard_tables.h"
#include "packet/tnc_link.h"
#include "platform/fake/fake_platform.h"
#include "platform/fault.h"
#include "table_checks.h"

namespace zephyx {

namespace {

// The part of `text` before the next byte 31, which is taken off.
std::string next_part(std::string_view& text) {
    const std::size_t end = text.find('\x1f');
    const std::string part(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return part;
}

std::string run_reader(Node& node, FakePlatform& fake, int kind, std::string_view rest) {
    StationState& s = node.state;
    switch (kind) {
        case 0:
            fake.files.put("YTD.DAT", std::string(rest));
            read_year_to_date(node);
            if (!std::isfinite(s.rain.rain_month) || !std::isfinite(s.rain.rain_year))
                return "year-to-date rain not finite";
            return "";
        case 1:
        case 2:
            fake.files.put(kind == 1 ? "BUL.ZPX" : "HELP.ZPX", std::string(rest));
            s.connected = -1;
            serve_command_line(node, kind == 1 ? "//BUL\r" : "//HELP\r");
            return "";
        case 3:
            fake.files.put("INIT.TNC", std::string(rest));
            send_init_file(node);
            return "";
        default: {
            const LocalTime today = node.platform.clock.now();
            for (const char* name : {"TBEACON.ZPX", "traf.zpx", "RBEACON.ZPX"}) {
                fake.files.put(name, next_part(rest));
                fake.files.set_modified(name, today);
            }
            load_heard_tables(node);
            if (std::string problem = heard_tables_problem(node); !problem.empty()) return problem;
            save_heard_tables(node);
            return "";
        }
    }
}

}  // namespace

std::string fuzz_one_input(std::string_view input) {
    if (input.empty()) return "";
    const int kind = static_cast<unsigned char>(input[0]) % 5;
    input.remove_prefix(1);

    FakePlatform fake;
    Node node(fake.platform);
    fake.clock.set(2026, 6, 15, 10, 7, 30);
    node.config.callsign = "MYCALL   ";
    node.full_screen = true;
    draw_main_frame(node);
    open_tnc_link(node);
    try {
        return run_reader(node, fake, kind, input);
    } catch (const Fault&) {
        return "";
    } catch (const ProgramEnd&) {
        return "the program ended";
    }
}

}  // namespace zephyx
