#include "station/update.h"

#include "core/node.h"

namespace zephyx {

void run_update(Node& node) {
    (void)node;
}

void end_of_day_reset(Node& node) {
    (void)node;
}

void new_day_reset(Node& node) {
    (void)node;
}

float dew_point(float temperature, float humidity) {
    (void)temperature;
    (void)humidity;
    return 0;
}

float rain_today(const Node& node) {
    (void)node;
    return 0;
}

float rain_month_to_date(const Node& node) {
    (void)node;
    return 0;
}

float rain_year_to_date(const Node& node) {
    (void)node;
    return 0;
}

}  // namespace zephyx
