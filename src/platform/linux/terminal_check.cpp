/*
 * Asks the terminfo description of $TERM, loaded with setupterm but never started as a screen,
 * whether it can place the cursor and what size it reports, and turns the first failing condition
 * into a message; the description is freed and the previous current terminal restored before
 * returning.
 */
#include "platform/linux/terminal_check.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

#include <cstdlib>

namespace zephyx {

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;

// Appended to the unset, unknown and no-cursor messages; size messages carry their own needed
// size.
const char kNeeded[] =
    "; Zephyx needs a terminal type that places the cursor (such as xterm-256color or linux) "
    "and at least 80 x 25";

bool has_string(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    // tigetstr gives null for an absent capability and (char*)-1 for a name that is not a string
    // capability; both count as missing.
    return value != nullptr && value != reinterpret_cast<char*>(-1) && *value != '\0';
}

}  // namespace

std::string size_problem(int height, int width) {
    // For example, 80 columns by 24 rows fails because 24 < 25.
    if (height >= kRows && width >= kColumns) return "";
    return "the terminal has " + std::to_string(width) + " columns and " + std::to_string(height) +
           " rows; Zephyx needs at least 80 columns and 25 rows (80 x 25)";
}

std::string terminal_problem(int output_fd) {
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') return std::string("TERM is not set") + kNeeded;
    const std::string named = std::string("TERM=") + type;
    // The description read here is dropped again; the screen reads its own.
    TERMINAL* before = cur_term;
    int error = 0;
    if (setupterm(type, output_fd, &error) != OK) {
        set_curterm(before);
        return "the terminal type " + named + " is unknown" + kNeeded;
    }
    const bool places_cursor = has_string("cup");
    const int height = tigetnum(const_cast<char*>("lines"));
    // tigetnum returns a negative value when lines or cols is absent, so that case is reported as
    // too small.
    const int width = tigetnum(const_cast<char*>("cols"));
    del_curterm(cur_term);
    set_curterm(before);
    if (!places_cursor) return "the terminal type " + named + " cannot place the cursor" + kNeeded;
    return size_problem(height, width);
}

}  // namespace zephyx
