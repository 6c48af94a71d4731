#include "logs/history.h"

#include "core/node.h"

namespace zephyx {

void write_daily_history(Node& node) {
    (void)node;
}

void update_year_to_date(Node& node) {
    (void)node;
}

void read_year_to_date(Node& node) {
    (void)node;
}

void monthly_rollover(Node& node, const std::string& previous_date) {
    (void)node;
    (void)previous_date;
}

}  // namespace zephyx
