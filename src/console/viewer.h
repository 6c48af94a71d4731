#pragma once
#include <cstdint>

namespace zephyx {

struct Node;

// The file viewer and the scroll-back view, two full-screen reading views that
// give way by themselves when the update falls due or a receive buffer fills.

// Key codes of wait_key_code: a one-byte key gives its byte, an extended key
// 256 x its scan code.
enum KeyCode : std::int32_t {
    kEscapeCode = 27,
    kHomeCode = 71 * 256,
    kUpCode = 72 * 256,
    kPageUpCode = 73 * 256,
    kEndCode = 79 * 256,
    kDownCode = 80 * 256,
    kPageDownCode = 81 * 256,
};

// Shows a text file of the working folder page by page (at most its first 480
// lines): asks for its name (ALT+V), or shows MSG.ZPX and clears the waiting
// message mark. The file is only read.
void view_file(Node& node, bool ask_name);
// Shows the received TNC text in pages of 22 rows (PgUp); "*" appends it to
// TMP.ZPX, ESC leaves. The text itself stays as it was.
void show_scrollback(Node& node);
// Waits for a key and returns its code; returns the previous call's code (0
// before any key) at once when the update falls due or a receive buffer
// passes its limit, as wait_key gives way.
std::int32_t wait_key_code(Node& node);

}  // namespace zephyx
