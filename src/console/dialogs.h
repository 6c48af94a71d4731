#pragma once
#include <string>
#include <string_view>

namespace zephyx {

struct Node;

// The field editor and the operator's dialogs.

// Keys a field accepts (after upper-casing). The two long sets hold the
// backslash after "_+"; the message set adds ":".
inline constexpr std::string_view kDigitKeys = "1234567890";
inline constexpr std::string_view kBeaconTextKeys =
    " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!@#$%^&*()_+\\/=-'<>?,.+";
inline constexpr std::string_view kMessageKeys =
    " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!@#$%^&*()_+\\/=-'<>?,.+:";

// How a field was left.
enum class FieldExit {
    enter,     // Enter
    full,      // the last allowed character filled it
    escape,    // Escape or ALT+Q: the text is "Q"
    up,        // the Up arrow: the text is "UP"
    gave_way,  // the update fell due or a receive buffer is filling: what was typed
};

// A field's text and how the operator left it.
struct FieldAnswer {
    std::string text;
    FieldExit exit = FieldExit::enter;
};

// True when the operator left the field with Escape, ALT+Q or Up.
inline bool field_cancelled(const FieldAnswer& answer) {
    return answer.exit == FieldExit::escape || answer.exit == FieldExit::up;
}

// Reads a field at the cursor in the current colours: keys upper-cased, only
// those in `allowed` taken and printed, Backspace, ended by Enter or at
// `max_length` characters. Escape and ALT+Q give "Q", Up gives "UP". Gives way
// with what was typed when the update falls due or a serial receive buffer is
// filling. With `right_aligned` the text grows leftwards, ending before the
// start column.
FieldAnswer answer_field(Node& node, std::string_view allowed, int max_length,
                         bool right_aligned = false);
// The field's text alone.
std::string edit_field(Node& node, std::string_view allowed, int max_length,
                       bool right_aligned = false);

// Asks for the beacon interval and text and switches the beacon on (ALT+B).
void beacon_dialog(Node& node);
// Asks for the greeting sent to connecting stations (ALT+G).
void greeting_prompt(Node& node);
// The help screen (ALT+H); waits for a key.
void show_help(Node& node);
// Asks for a new time of day and sets the program's clock (ALT+Z).
void set_clock_dialog(Node& node);

}  // namespace zephyx
