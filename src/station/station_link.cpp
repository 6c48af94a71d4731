#include "station/station_link.h"

#include "core/node.h"

namespace zephyx {

void open_station_link(Node& node) {
    (void)node;
}

std::string sync_station_record(Node& node) {
    (void)node;
    return "";
}

void start_station_input(Node& node) {
    (void)node;
}

void poll_station_link(Node& node) {
    (void)node;
}

void decode_station_record(Node& node, std::string record) {
    (void)node;
    (void)record;
}

}  // namespace zephyx
