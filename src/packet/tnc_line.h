#pragma once
#include <string>

#include "core/tnc_records.h"

namespace zephyx {

// Assembles the TNC's received lines one character at a time, knowing nothing
// of ports or screens.

// The character as the monitor area and the scroll-back keep it: a backspace
// (8) becomes code 29, a move one column left that erases nothing.
char tnc_shown_char(char received);
// Takes a character (as shown) into the current line and makes it the last
// character. The TNC's prompt "cmd:" at the start of a line is dropped. True
// when a carriage return ends a line that holds "//" in any case: a command
// line for the command server. A line that would pass 32767 characters is
// emptied with out_of_text_storage.
bool assemble_tnc_char(TncLink& tnc, char shown);

}  // namespace zephyx
