#include "packet/tnc_link.h"

#include "core/node.h"

namespace zephyx {

void open_tnc_link(Node& node) {
    (void)node;
}

void poll_tnc(Node& node) {
    (void)node;
}

void send_line(Node& node, const std::string& text) {
    (void)node;
    (void)text;
}

void send_key_text(Node& node, const std::string& text) {
    (void)node;
    (void)text;
}

void show_connects_log(Node& node) {
    (void)node;
}

void send_init_file(Node& node) {
    (void)node;
}

void set_tnc_clock(Node& node) {
    (void)node;
}

}  // namespace zephyx
