#include "console/macros.h"

#include <cstddef>

#include "console/screen_utils.h"
#include "core/formats.h"
#include "core/node.h"
#include "core/number_text.h"
#include "platform/fault.h"

namespace zephyx {

namespace {

const char* const kMacroFile = "FKEYS.ZPX";
const char* const kLocationFile = "LOC.ZPX";

// FKEYS.ZPX's key numbers and their slots:
//   1-10  F1-F10 (slots 0-9)
//   30    F11    (slot 10)
//   31    F12    (slot 11)
// Any other number is no key: -1.
int slot_of_key_number(double number) {
    if (number >= 1 && number <= 10) return static_cast<int>(number) - 1;
    if (number == 30) return 10;
    if (number == 31) return 11;
    return -1;
}

// True when only blanks and line ends are left: a file that ends in empty
// lines holds no record more.
bool only_blanks_left(const TextReader& reader) {
    for (std::size_t i = reader.pos; i < reader.data.size(); ++i) {
        const char c = reader.data[i];
        if (c == 26) return true;
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    }
    return true;
}

// The key number of a record: an empty item is 0; an item that is not a
// number is a record that cannot be read.
double read_key_number(TextReader& reader) {
    const std::string text = read_number_text(reader);
    if (text.empty()) return 0;
    if (!is_number_text(text))
        throw Fault(FaultCode::type_mismatch, std::string(kMacroFile) + ": key number " + text);
    return round_whole(parse_number(text));
}

}  // namespace

// FKEYS.ZPX, one record a line: the key number, then the text (in double
// quotes when it holds a comma), e.g.
//   1,CQ CQ CQ
//   30,"MYCALL N0CALL, HOME"
void load_function_keys(Node& node) {
    if (!file_exists(node, kMacroFile)) return;
    TextReader reader{node.platform.files.read_all(kMacroFile)};
    FunctionKeyMacros& macros = node.state.function_keys;
    while (!only_blanks_left(reader)) {
        const int slot = slot_of_key_number(read_key_number(reader));
        const std::string text = read_item(reader);
        // Up to 14 characters the key types the line and Enter; a longer text
        // keeps its first 15 characters and no Enter.
        if (slot >= 0)
            macros.slots[static_cast<std::size_t>(slot)] =
                (text + "\r").substr(0, FunctionKeyMacros::longest_text);
    }
}

// LOC.ZPX, one record a line: the callsign, then its location, e.g.
//   MYCALL,HILLTOP
void load_locations(Node& node) {
    if (!file_exists(node, kLocationFile)) return;
    TextReader reader{node.platform.files.read_all(kLocationFile)};
    for (Location& entry : node.state.locations.entries) {
        if (only_blanks_left(reader)) return;
        std::string callsign = read_item(reader);
        std::string location = read_item(reader);
        entry = {std::move(callsign), std::move(location)};
    }
}

}  // namespace zephyx
