#include "console/main_screen.h"

#include "core/node.h"

namespace zephyx {

void draw_main_frame(Node& node) {
    (void)node;
}

void draw_live_values(Node& node) {
    (void)node;
}

void show_update_history(Node& node) {
    (void)node;
}

void open_full_view(Node& node) {
    (void)node;
}

void close_full_view(Node& node) {
    (void)node;
}

void restore_print_area(Node& node) {
    (void)node;
}

}  // namespace zephyx
