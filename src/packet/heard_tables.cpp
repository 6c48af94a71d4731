#include "packet/heard_tables.h"

#include "core/node.h"

namespace zephyx {

void load_heard_tables(Node& node) {
    (void)node;
}

void save_heard_tables(Node& node) {
    (void)node;
}

void reset_heard_tables(Node& node) {
    (void)node;
}

void show_all_beacons(Node& node) {
    (void)node;
}

void show_stations_heard(Node& node) {
    (void)node;
}

}  // namespace zephyx
