#pragma once
// Shape checks shared by the fuzz targets that run the TNC's stream.
#include <string>

#include "core/node.h"

namespace zephyx {

// What is wrong with a table's shape (count within its size, used entries
// first), or "".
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

// What is wrong with the node's heard tables, or "".
inline std::string heard_tables_problem(const Node& node) {
    std::string problem = table_problem(node.state.heard, "stations heard");
    return problem.empty() ? table_problem(node.state.weather_stations, "weather") : problem;
}

}  // namespace zephyx
