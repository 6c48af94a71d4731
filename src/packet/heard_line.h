#pragma once

namespace zephyx {

struct Node;

// Completed monitor lines: stations heard, weather decoded, bulletins and messages.

// How a line reached the dispatch.
enum class HeardLineKind {
    plain,             // a line without "//"
    unserved_command,  // a line with "//" that the command server did not serve
};

// Handles the TNC's completed current line (neither a served command nor a
// connect), then empties it and the last character: the stations heard, the
// "?WX?" answer, the decoded weather, the control code, bulletins and messages.
// An unserved "//" line goes through without the "?WX?" answer and the control
// code, so radio text can never work the node's remote controls through it.
void dispatch_heard_line(Node& node, HeardLineKind kind = HeardLineKind::plain);

}  // namespace zephyx
