#pragma once
#include <string>

namespace zephyx {

struct Node;

// Prints a line at the cursor: into the print area once the main screen is up,
// on the line terminal before that.
void print_line(Node& node, const std::string& text);
// Prints without a line end (on the line terminal at once, so a question shows).
void print_text(Node& node, const std::string& text);

}  // namespace zephyx
