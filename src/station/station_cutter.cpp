#include "station/station_cutter.h"

namespace zephyx {

bool cut_station_char(StationInput& input, char c, std::string& record) {
    if (input.record_length <= 0) return false;
    if (input.discarding) {
        input.discarding = c != '\r';
        return false;
    }
    input.pending_text += c;
    if (input.pending_text.size() <= static_cast<std::size_t>(input.record_length)) return false;
    // Swapped, not moved: the pending text keeps a buffer, so a record costs no allocation.
    record.swap(input.pending_text);
    input.pending_text.clear();
    if (record.back() != '\r') {
        // Out of step: this record and the rest of its line are dropped.
        input.discarding = true;
        return false;
    }
    return true;
}

}  // namespace zephyx
