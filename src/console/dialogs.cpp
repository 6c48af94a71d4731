#include "console/dialogs.h"

#include "core/node.h"

namespace zephyx {

void beacon_dialog(Node& node) {
    (void)node;
}

void greeting_prompt(Node& node) {
    (void)node;
}

void show_help(Node& node) {
    (void)node;
}

void set_clock_dialog(Node& node) {
    (void)node;
}

}  // namespace zephyx
