#include "logs/history.h"

#include "core/formats.h"
#include "core/node.h"

namespace zephyx {

void write_daily_history(Node& node) {
    (void)node;
}

void update_year_to_date(Node& node) {
    (void)node;
}

void read_year_to_date(Node& node) {
    // YTD.DAT: two numbers, the month's and the year's rain before today, in gauge counts.
    if (!node.platform.files.exists("YTD.DAT")) return;
    TextReader reader{node.platform.files.read_all("YTD.DAT")};
    read_item(reader, node.state.rain.rain_month);
    read_item(reader, node.state.rain.rain_year);
}

void monthly_rollover(Node& node, const std::string& previous_date) {
    (void)node;
    (void)previous_date;
}

}  // namespace zephyx
