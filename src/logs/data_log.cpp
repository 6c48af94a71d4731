#include "logs/data_log.h"

#include "core/node.h"

namespace zephyx {

void open_data_log(Node& node) {
    (void)node;
}

void reopen_data_log(Node& node) {
    (void)node;
}

void close_data_log(Node& node) {
    (void)node;
}

void write_data_record(Node& node) {
    (void)node;
}

}  // namespace zephyx
