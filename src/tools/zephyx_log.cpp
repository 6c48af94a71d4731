// zephyx-log: the node's data log and daily history as CSV, for plotting and export.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "logs/log_export.h"

namespace {

const char* const kHelp =
    "Usage: zephyx-log datalog FILE...\n"
    "       zephyx-log history FILE...\n"
    "\n"
    "Writes the node's logs as CSV on standard output, a header row first:\n"
    "  datalog  the binary data log (WX.LOG, or a month's MMYY.LOG), one row per update:\n"
    "           date (YYYY-MM-DD), time (HH:MM:SS), direction_deg (N is 360),\n"
    "           wind_mph (the log's unit / 1.55), temperature_f, rain_counter (gauge counts),\n"
    "           field_8_11 (the station's field of characters 8-11, hex)\n"
    "  history  the daily history WX.HST, one row per day:\n"
    "           date, peak_wind_mph, peak_wind_time, peak_wind_direction, high_f, high_time,\n"
    "           low_f, low_time, rain_in\n"
    "Files are read in the order given. A block or line cut short, or bytes that are no\n"
    "block, give a warning on standard error with the file and the byte offset; they give\n"
    "no row, and reading goes on after them.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this text and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit status: 0 when every file was read without a warning, 1 after warnings,\n"
    "2 for a wrong command line or a file that cannot be read.\n";

// Reads the whole file as raw bytes; false when it cannot be opened or a read error sets badbit.
// An empty file gives empty bytes and true.
bool read_file(const std::string& name, std::string& bytes) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    std::ostringstream data;
    data << in.rdbuf();
    bytes = data.str();
    return !in.bad();
}

// A wrong command line: one line on standard error, status 2.
int refuse(const std::string& why) {
    std::cerr << "zephyx-log: " << why << " (see zephyx-log --help)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Options are looked for in every argument before the mode is checked, and the first one that
    // matches decides: "-h" after an unknown option still gives status 2. A lone "-" is not an
    // option and counts as a file name.
    for (const std::string& arg : args) {
        if (arg == "-h" || arg == "--help") {
            std::cout << kHelp;
            return 0;
        }
        if (arg == "--version") {
            std::cout << "zephyx-log " << ZEPHYX_VERSION << "\n";
            return 0;
        }
        if (arg.size() > 1 && arg[0] == '-') return refuse("unknown option '" + arg + "'");
    }
    // The mode is only recognised as the first argument.
    const bool datalog = !args.empty() && args[0] == "datalog";
    const bool history = !args.empty() && args[0] == "history";
    if (!datalog && !history) return refuse("datalog or history comes first");
    if (args.size() < 2) return refuse("no file named");
    // The header is written once, before any file, so several files give one CSV table.
    std::cout << (datalog ? zephyx::kDataLogColumns : zephyx::kHistoryColumns);
    int status = 0;
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string bytes;
        // A file that cannot be read stops everything with status 2; the rows of earlier files
        // have already been written.
        if (!read_file(args[i], bytes)) {
            std::cerr << "zephyx-log: " << args[i] << ": cannot be read\n";
            return 2;
        }
        const zephyx::LogExport file =
            datalog ? zephyx::data_log_csv(bytes) : zephyx::history_csv(bytes);
        std::cout << file.rows;
        // Warnings do not stop the run, and status 1 stays even when later files are read without
        // one.
        for (const std::string& warning : file.warnings) {
            std::cerr << "zephyx-log: " << args[i] << ": " << warning << "\n";
            status = 1;
        }
    }
    std::cout.flush();
    // A failed write to standard output gives 2, even after warnings.
    return std::cout ? status : 2;
}
