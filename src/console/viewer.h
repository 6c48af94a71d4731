#pragma once
#include <string>

namespace zephyx {

struct Node;

// The file viewer and the scroll-back view.

// Shows a file page by page; the messages file unless it asks for a name.
void view_file(Node& node, bool ask_name);
// Shows the kept received text (PgUp).
void show_scrollback(Node& node);

}  // namespace zephyx
