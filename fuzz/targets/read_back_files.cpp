// The files the node reads back, as a power cut, a hand edit or a full disk
// may leave them: YTD.DAT, BUL.ZPX and HELP.ZPX as a connected user asks for
// them, INIT.TNC as ALT+F sends it, and TBEACON.ZPX, traf.zpx and RBEACON.ZPX
// as start-up loads them (then saved again), FKEYS.ZPX and LOC.ZPX as start-up
// reads them, MSG.ZPX in the viewer paged through, and a data log and WX.HST
// as zephyx-log reads them. The first byte picks the file; for the heard
// tables the rest holds the three files separated by byte 31, for the logs the
// data log and WX.HST. Nothing but a Fault may escape, the tables keep their
// shape, the numbers read stay finite and the rows within their ranges.
#include <cmath>
#include <cstdlib>
#include <string>

#include "console/macros.h"
#include "console/main_screen.h"
#include "console/viewer.h"
#include "core/node.h"
#include "core/program_end.h"
#include "fuzz_node.h"
#include "fuzz_target.h"
#include "logs/history.h"
#include "logs/log_export.h"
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

// What is wrong with the function keys as read (the location list is an
// array of 20 and needs no check), or "".
std::string macro_problem(const StationState& s) {
    for (const std::string& text : s.function_keys.slots)
        if (text.size() > FunctionKeyMacros::longest_text)
            return "a key text of " + std::to_string(text.size());
    return "";
}

// What is wrong with the rows of a CSV export under the header `columns`: every
// row ends in a line feed; a data log's rows (never quoted) have the header's
// fields and a direction that is one of the 16 points.
std::string rows_problem(const LogExport& csv, const char* columns, bool data_log) {
    const std::string header = columns;
    const auto fields = [](std::string_view row) {
        std::size_t commas = 0;
        for (char c : row) commas += c == ',';
        return commas;
    };
    if (!csv.rows.empty() && csv.rows.back() != '\n') return "a row without its line end";
    std::string_view rest(csv.rows);
    while (data_log && !rest.empty()) {
        const std::string_view row = rest.substr(0, rest.find('\n'));
        rest.remove_prefix(row.size() + 1);
        if (fields(row) != fields(header)) return "a row of other fields: " + std::string(row);
        const std::size_t at = row.find(',', row.find(',') + 1) + 1;
        const double direction = std::strtod(std::string(row.substr(at)).c_str(), nullptr);
        if (direction <= 0 || direction > 360) return "a direction of " + std::to_string(direction);
    }
    for (const std::string& warning : csv.warnings)
        if (warning.rfind("offset ", 0) != 0) return "a warning without its offset: " + warning;
    return "";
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
        case 5:
        case 6:
            fake.files.put(kind == 5 ? "FKEYS.ZPX" : "LOC.ZPX", std::string(rest));
            if (kind == 5)
                load_function_keys(node);
            else
                load_locations(node);
            return macro_problem(s);
        case 7:
            fake.files.put("MSG.ZPX", std::string(rest));
            for (int key : {kEndCode, kPageUpCode, kUpCode, kPageDownCode, kHomeCode})
                fake.keyboard.press_scan(key / 256);
            fake.keyboard.press("\x1b");
            view_file(node, false);
            return "";
        case 8: {
            const std::string data_log = next_part(rest);
            if (std::string problem = rows_problem(data_log_csv(data_log), kDataLogColumns, true);
                !problem.empty())
                return problem;
            return rows_problem(history_csv(rest), kHistoryColumns, false);
        }
        case 4: {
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
    return "";
}

}  // namespace

std::string fuzz_one_input(std::string_view input) {
    if (input.empty()) return "";
    const int kind = static_cast<unsigned char>(input[0]) % 9;
    input.remove_prefix(1);

    static FuzzNode fuzz_node;
    FuzzNode::Use use(fuzz_node);
    try {
        return run_reader(use.node(), use.fake(), kind, input);
    } catch (const Fault&) {
        return "";
    } catch (const ProgramEnd&) {
        return "the program ended";
    }
}

}  // namespace zephyx
