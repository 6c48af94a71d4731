#include "packet/tnc_line.h"

#include "platform/fault.h"

namespace zephyx {

namespace {

constexpr std::size_t kLongestLine = 32767;  // characters a text may hold
constexpr char kCarriageReturn = '\r';
constexpr char kBackspace = 8;
constexpr char kCursorLeft = 29;

}  // namespace

char tnc_shown_char(char received) {
    return received == kBackspace ? kCursorLeft : received;
}

bool assemble_tnc_char(TncLink& tnc, char shown) {
    tnc.last_char.assign(1, shown);
    if (tnc.current_line.size() >= kLongestLine) {
        // A stream without line ends would grow the line without bound.
        tnc.current_line.clear();
        tnc.last_char.clear();
        throw Fault(FaultCode::out_of_text_storage, "received line too long");
    }
    tnc.current_line += shown;
    if (tnc.current_line == "cmd:") tnc.current_line.clear();  // the TNC's prompt is not kept
    // "//" has no case: the line is searched as it is.
    return shown == kCarriageReturn && tnc.current_line.find("//") != std::string::npos;
}

}  // namespace zephyx
