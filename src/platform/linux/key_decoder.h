#pragma once
#include <deque>
#include <string>

namespace zephyx {

// Turns what a terminal sends into the PC's key texts: one byte, or byte 0
// followed by the scan code for keys without a character (ALT+letter 16-50,
// F1-F10 59-68, Home 71, Up 72, PgUp 73, Left 75, Right 77, End 79, Down 80,
// PgDn 81, Ins 82, Del 83, F11 133, F12 134). Escape 27, Enter 13,
// Backspace 8 and Ctrl+C 3 are single bytes.
//
// ALT+letter arrives as ESC and the letter. Sequences the terminal library
// did not recognise (ESC [ ... final, ESC O x, the Linux console's ESC [ [ x)
// are decoded here when they name a key and swallowed when they do not, so
// no fragment of one is taken for typed text.
struct KeyDecoder {
    enum class State {
        ground,          // plain input
        escape,          // ESC seen
        csi,             // ESC [ seen, collecting parameters
        ss3,             // ESC O seen
        linux_function,  // ESC [ [ seen
    };
    State state = State::ground;
    std::string parameters;        // parameter bytes of a CSI sequence so far
    std::deque<std::string> keys;  // decoded key texts, oldest first
};

// Keys kept waiting at most; further keys are dropped, as the PC's keyboard
// buffer did when full.
constexpr std::size_t kMaxWaitingKeys = 1024;

// The key text of a key without a character: byte 0 and the scan code.
std::string extended_key(int scan_code);
// Feeds one character received from the terminal (a Unicode code point).
void feed_key_char(KeyDecoder& decoder, char32_t character);
// Feeds one key code of the terminal library (KEY_UP, KEY_F(1), ...).
void feed_key_code(KeyDecoder& decoder, int code);
// Ends a burst of input: a lone ESC is the Escape key, ESC O alone is ALT+O.
void finish_key_input(KeyDecoder& decoder);
// Takes the oldest decoded key; the empty text when there is none.
std::string take_key(KeyDecoder& decoder);

}  // namespace zephyx
