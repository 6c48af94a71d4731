#include "logs/data_log.h"

#include <cstdlib>

#include "core/node.h"
#include "logs/data_log_format.h"
#include "station/station_link.h"

namespace zephyx {

namespace {

// How far from where a reader places it a change record may fall; further
// off (a stall, a gap in the updates, a clock set), a header dates it anew.
constexpr std::int64_t kPlacementSlackSeconds = kLogUpdateSeconds / 2;

// Opens the file after its last byte unless it is open.
void open_log_file(Node& node) {
    StationState& s = node.state;
    if (s.log_open && node.data_log) return;
    node.data_log = node.platform.files.open(node.config.log_name, OpenMode::append);
    s.log_open = 1;
    // A new or emptied file has nothing a change record could follow.
    if (node.data_log->size() == 0) s.log_cursor.placed = false;
}

// Writes blocks in one call, so a failed write leaves none of them, and
// follows them as a reader would.
void write_blocks(Node& node, const std::string& blocks) {
    node.data_log->write(blocks.data(), blocks.size());
    node.state.log_cursor = read_data_log(blocks, node.state.log_cursor).cursor;
}

}  // namespace

void open_data_log(Node& node) {
    StationState& s = node.state;
    open_log_file(node);
    const std::string header = header_block(node.platform.clock.now());
    std::string& record = s.station_input.current_record;
    // Only a record of a known kind tells the speed's scale; it is not decoded here.
    const char kind = record.size() >= 2 ? record[1] : '\0';
    if (kind != '*' && kind != '#') record = sync_station_record(node);
    s.log_speed_factor = log_speed_factor_of(record);
    write_blocks(node, header + full_record(record, s.log_speed_factor));
}

void resume_data_log(Node& node) {
    StationState& s = node.state;
    reopen_data_log(node);
    // The scale the opening records would have set comes from the current record.
    s.log_speed_factor = log_speed_factor_of(s.station_input.current_record);
    s.log_cursor = read_data_log(node.platform.files.read_all(node.config.log_name)).cursor;
}

void reopen_data_log(Node& node) {
    close_data_log(node);
    open_log_file(node);
}

void close_data_log(Node& node) {
    node.state.log_open = 0;
    const std::unique_ptr<File> file = std::move(node.data_log);
    if (file) file->flush();
}

void write_data_record(Node& node) {
    StationState& s = node.state;
    const std::uint8_t mask = s.change.bits;
    const DataLogCursor& cursor = s.log_cursor;
    const std::int64_t now = log_time_of(node.platform.clock.now());
    const std::int64_t placed = cursor.row.seconds + kLogUpdateSeconds;
    // A mask with bits of values the log does not hold, a log found closed, or
    // a time or a date a reader would not place the record at: a header instead.
    if ((mask & ~kLogFields) != 0 || !s.log_open || !node.data_log || !cursor.placed ||
        std::llabs(now - placed) > kPlacementSlackSeconds ||
        log_day_of(now) != log_day_of(placed)) {
        open_data_log(node);
        return;
    }
    // A field whose logged byte moved although its decoded value did not (two
    // "#" speeds that read as one mph), or that a reader holds otherwise after
    // "/Q", goes along, so the reader's values stay those of the station.
    const std::string& record = s.station_input.current_record;
    const std::uint8_t fields = mask | fields_differing(cursor.row, record, s.log_speed_factor);
    write_blocks(node, change_record(fields, record, s.log_speed_factor));
}

}  // namespace zephyx
