#pragma once
#include <string>

namespace zephyx {

struct Node;

// The console's line input: a question answered with a typed line.

// Prints the prompt and "? ", reads a line (printable keys, Backspace, Enter)
// and returns its one item: blanks around it dropped, an answer starting with a
// double quote taken up to the next one. A line of more than one item (an
// unquoted comma) is refused with "Redo from start" and asked again. The main
// loop is not served meanwhile.
std::string line_prompt(Node& node, const std::string& prompt);
// The same question for a number (parse_number); an empty line is 0, and a
// line that is not one number is refused with "Redo from start".
double number_prompt(Node& node, const std::string& prompt);

}  // namespace zephyx
