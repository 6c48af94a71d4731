#include "console/screen_utils.h"

#include "core/node.h"

namespace zephyx {

std::uint8_t text_attribute(int foreground, int background) {
    (void)foreground;
    (void)background;
    return 0;
}

void draw_window(Node& node, std::int16_t left, std::int16_t top, std::int16_t right,
                 std::int16_t bottom, const std::string& title, std::int16_t style,
                 std::int16_t effects, std::int16_t foreground, std::int16_t background,
                 std::int16_t page) {
    (void)node;
    (void)left;
    (void)top;
    (void)right;
    (void)bottom;
    (void)title;
    (void)style;
    (void)effects;
    (void)foreground;
    (void)background;
    (void)page;
}

void save_screen(Node& node) {
    (void)node;
}

void restore_screen(Node& node) {
    (void)node;
}

void scroll_region_up(Node& node, int left, int top, int right, int bottom, int lines) {
    (void)node;
    (void)left;
    (void)top;
    (void)right;
    (void)bottom;
    (void)lines;
}

void delay_seconds(Node& node, int seconds) {
    (void)node;
    (void)seconds;
}

std::int16_t copy_file_keep_date(Node& node, const std::string& source,
                                 const std::string& destination) {
    (void)node;
    (void)source;
    (void)destination;
    return 0;
}

std::int16_t file_exists(Node& node, const std::string& name) {
    (void)node;
    (void)name;
    return 0;
}

void file_date(Node& node, const std::string& name, int& month, int& day, int& year) {
    (void)node;
    (void)name;
    (void)month;
    (void)day;
    (void)year;
}

std::string remove_char(const std::string& text, const std::string& character) {
    (void)text;
    (void)character;
    return "";
}

int find_char_class(const std::string& text, int mask) {
    (void)text;
    (void)mask;
    return 0;
}

std::int16_t fahrenheit_to_celsius(std::int16_t fahrenheit) {
    (void)fahrenheit;
    return 0;
}

}  // namespace zephyx
