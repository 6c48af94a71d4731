/*
 * Decodes terminal input into PC key texts through a small state machine kept in KeyDecoder.
 * Callers feed each received code point to feed_key_char and each library key code to
 * feed_key_code, call finish_key_input when a burst of input ends, and then drain the queue with
 * take_key. Every decoded key goes through push, which caps the queue at kMaxWaitingKeys. The
 * state and the CSI parameters last between calls, but finish_key_input keeps only a CSI sequence
 * that already has parameters open across bursts; it settles or drops every other partial
 * sequence.
 */
#include "platform/linux/key_decoder.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <cstdlib>

#include "platform/linux/cp437.h"

namespace zephyx {

namespace {

constexpr char kEscape = 27;

// Scan codes of the PC keyboard.
constexpr int kF1 = 59;
constexpr int kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77;
constexpr int kEnd = 79, kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83;
constexpr int kF11 = 133, kF12 = 134;
constexpr int kShiftTab = 15;
constexpr int kAltO = 24;

// A full queue silently drops the new key; the keys already queued stay in order.
void push(KeyDecoder& d, std::string key) {
    if (d.keys.size() < kMaxWaitingKeys) d.keys.push_back(std::move(key));
}

void push_extended(KeyDecoder& d, int scan_code) {
    push(d, extended_key(scan_code));
}

// ALT+letter: the scan code of the letter's key on the PC keyboard.
int alt_letter_scan_code(char letter) {
    static const int codes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                  49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    // Lowercase and uppercase letters share one table entry, so ESC a and ESC A give the same key;
    // callers pass only ASCII letters.
    if (letter >= 'a' && letter <= 'z') return codes[letter - 'a'];
    return codes[letter - 'A'];
}

// A function key by its number 1-12.
int function_key_scan_code(int number) {
    // Numbers 1-10 run on from kF1, so 6 gives 59 + 5 = 64; 11 and 12 sit apart.
    if (number <= 10) return kF1 + number - 1;
    return number == 11 ? kF11 : kF12;
}

// Keys of the "ESC [ n ~" form by n.
int tilde_key_scan_code(int n) {
    // Codes 16 and 22 are gaps, so 17-21 map to F6-F10 and 23-24 to F11-F12; any unlisted n gives
    // 0, which the caller treats as no key.
    switch (n) {
        case 1:
        case 7:
            return kHome;
        case 2:
            return kInsert;
        case 3:
            return kDelete;
        case 4:
        case 8:
            return kEnd;
        case 5:
            return kPageUp;
        case 6:
            return kPageDown;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return function_key_scan_code(n - 10);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return function_key_scan_code(n - 11);
        case 23:
            return kF11;
        case 24:
            return kF12;
        default:
            return 0;
    }
}

// Cursor keys and F1-F4 by the final letter of their sequence (CSI or SS3).
int letter_key_scan_code(char32_t final) {
    // Returning 0 for an unknown letter lets both callers skip it without pushing anything.
    switch (final) {
        case U'A':
            return kUp;
        case U'B':
            return kDown;
        case U'C':
            return kRight;
        case U'D':
            return kLeft;
        case U'H':
            return kHome;
        case U'F':
            return kEnd;
        case U'P':
            return kF1;
        case U'Q':
            return kF1 + 1;
        case U'R':
            return kF1 + 2;
        case U'S':
            return kF1 + 3;
        default:
            return 0;
    }
}

// A complete CSI sequence; modifiers (";5" and the like) are ignored.
void finish_csi(KeyDecoder& d, char32_t final) {
    int scan_code = 0;
    // atoi stops at the first non-digit, so "15;5" still yields 15 (F5) and the modifier is lost;
    // empty parameters give 0, which is no key.
    if (final == U'~')
        scan_code = tilde_key_scan_code(std::atoi(d.parameters.c_str()));
    else if (final == U'Z')
        scan_code = kShiftTab;
    else
        scan_code = letter_key_scan_code(final);
    // A sequence naming no known key is swallowed, so none of its bytes reach the queue as text.
    if (scan_code) push_extended(d, scan_code);
    // Clearing here matters because the next CSI would otherwise append to these parameters.
    d.parameters.clear();
    d.state = KeyDecoder::State::ground;
}

// A key of the application keypad or an SS3 cursor or function key.
void finish_ss3(KeyDecoder& d, char32_t final) {
    d.state = KeyDecoder::State::ground;
    if (int scan_code = letter_key_scan_code(final)) {
        push_extended(d, scan_code);
    } else if (final == U'M') {
        push(d, "\r");
    } else if (final >= U'j' && final <= U'y') {
        // The final's offset from 'j' indexes the keypad characters, so ESC O j gives '*' and ESC
        // O p gives '0'; finals outside j-y and not matched above are dropped.
        push(d, std::string(1, "*+,-./0123456789"[final - U'j']));
    }
}

void feed_ground(KeyDecoder& d, char32_t c) {
    // An ESC is not pushed yet: the next character decides whether it starts a sequence, an ALT
    // key or a lone Escape.
    if (c == 27) {
        d.state = KeyDecoder::State::escape;
    } else if (c == 127) {
        push(d, "\x08");  // the Backspace key of most terminals
    } else if (c == 0) {
        // Ctrl+@ has no key text of its own: byte 0 starts an extended key.
    } else if (c < 128) {
        push(d, std::string(1, static_cast<char>(c)));
    } else if (int byte = unicode_to_cp437(c); byte >= 0) {
        // A negative result from unicode_to_cp437 drops the character, so only mappable code
        // points become key texts.
        push(d, std::string(1, static_cast<char>(byte)));
    }
}

}  // namespace

std::string extended_key(int scan_code) {
    return std::string(1, '\0') + static_cast<char>(scan_code);
}

void feed_key_char(KeyDecoder& d, char32_t c) {
    using State = KeyDecoder::State;
    // Each state consumes exactly one character and returns; no character is fed twice except in
    // the fall-back branches that reprocess it as ground input.
    switch (d.state) {
        case State::ground:
            feed_ground(d, c);
            return;
        case State::escape:
            if (c == 27) {
                // A second ESC makes the first one a lone Escape.
                push(d, std::string(1, kEscape));
            } else if (c == U'[') {
                d.state = State::csi;
                d.parameters.clear();
            } else if (c == U'O') {
                d.state = State::ss3;
            } else if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) {
                push_extended(d, alt_letter_scan_code(static_cast<char>(c)));
                d.state = State::ground;
            } else if (c >= U'0' && c <= U'9') {
                // ESC followed by a digit becomes an extended key: '0' gives 129, and '1'-'9' give
                // 120-128, so ESC 3 gives 122.
                push_extended(d, c == U'0' ? 129 : 120 + static_cast<int>(c - U'1'));
                d.state = State::ground;
            } else {
                // Any other character after ESC means the ESC was a key on its own; the character
                // is then decoded as ordinary input.
                push(d, std::string(1, kEscape));
                d.state = State::ground;
                feed_ground(d, c);
            }
            return;
        case State::csi:
            // A second '[' only counts before any parameter byte; it marks the Linux console's
            // function-key form.
            if (c == U'[' && d.parameters.empty()) {
                d.state = State::linux_function;
            } else if (c >= 0x20 && c <= 0x3F) {
                d.parameters += static_cast<char>(c);
            } else if (c >= 0x40 && c <= 0x7E) {
                finish_csi(d, c);
            } else {
                // Not a sequence after all: drop what was collected.
                d.parameters.clear();
                d.state = State::ground;
                feed_ground(d, c);
            }
            return;
        case State::ss3:
            finish_ss3(d, c);
            return;
        case State::linux_function:
            d.state = State::ground;
            // Only A-E name F1-F5 in this form; any other final ends the sequence without a key.
            if (c >= U'A' && c <= U'E') push_extended(d, kF1 + static_cast<int>(c - U'A'));
            return;
    }
}

void feed_key_code(KeyDecoder& d, int code) {
    // A library key code ends any sequence in progress: a pending ESC becomes a lone Escape first
    // so it keeps its place before this key, and partial CSI or SS3 input is discarded.
    if (d.state == KeyDecoder::State::escape) push(d, std::string(1, kEscape));
    d.state = KeyDecoder::State::ground;
    d.parameters.clear();
    // KEY_F(n) - KEY_F(0) is n, so KEY_F(11) maps to F11's scan code 133.
    if (code >= KEY_F(1) && code <= KEY_F(12)) {
        push_extended(d, function_key_scan_code(code - KEY_F(0)));
        return;
    }
    switch (code) {
        case KEY_UP:
            push_extended(d, kUp);
            break;
        case KEY_DOWN:
            push_extended(d, kDown);
            break;
        case KEY_LEFT:
            push_extended(d, kLeft);
            break;
        case KEY_RIGHT:
            push_extended(d, kRight);
            break;
        case KEY_HOME:
        case KEY_A1:
            push_extended(d, kHome);
            break;
        case KEY_END:
        case KEY_C1:
            push_extended(d, kEnd);
            break;
        case KEY_PPAGE:
        case KEY_A3:
            push_extended(d, kPageUp);
            break;
        case KEY_NPAGE:
        case KEY_C3:
            push_extended(d, kPageDown);
            break;
        case KEY_DC:
            push_extended(d, kDelete);
            break;
        case KEY_IC:
            push_extended(d, kInsert);
            break;
        case KEY_BTAB:
            push_extended(d, kShiftTab);
            break;
        case KEY_BACKSPACE:
            push(d, "\x08");
            break;
        case KEY_ENTER:
            push(d, "\r");
            break;
        case KEY_SUSPEND:
            push(d, "\x1A");
            break;
        default:
            break;  // keys the PC had no text for
    }
}

// Called once a burst of input is over, so a state left here is taken as what the operator typed
// rather than the start of a longer sequence.
void finish_key_input(KeyDecoder& d) {
    using State = KeyDecoder::State;
    switch (d.state) {
        case State::escape:
            push(d, std::string(1, kEscape));
            break;
        case State::ss3:
            // ESC O with nothing following is taken as ALT+O, since O is also an ALT letter.
            push_extended(d, kAltO);
            break;
        case State::csi:
            // ESC [ alone was typed; a sequence with parameters is still arriving.
            if (!d.parameters.empty()) return;
            push(d, std::string(1, kEscape));
            push(d, "[");
            break;
        case State::ground:
        // A Linux-console ESC [ [ with no letter yet is dropped without any key.
        case State::linux_function:
            break;
    }
    // Every path except an open CSI with parameters returns the decoder to ground.
    d.state = State::ground;
}

std::string take_key(KeyDecoder& d) {
    // An empty text means no key; real key texts are never empty.
    if (d.keys.empty()) return "";
    std::string key = std::move(d.keys.front());
    d.keys.pop_front();
    return key;
}

}  // namespace zephyx
