/*
 * Runs the operator's small console dialogs: a single-line field editor, and the beacon, greeting,
 * help and clock dialogs built on it or on line_prompt. answer_field reads keys through read_key
 * and echoes accepted ones to the Screen. It ends on Enter, a full field, a cancel key, or when
 * must_give_way says the main loop must run. The dialogs write their results into node.state or
 * the platform clock, and most then redraw the main frame over the rows they printed on.
 */
#include "console/dialogs.h"

#include <algorithm>

#include "console/key_input.h"
#include "console/line_prompt.h"
#include "console/main_screen.h"
#include "console/output.h"
#include "console/screen_utils.h"
#include "core/clock_text.h"
#include "core/formats.h"
#include "core/node.h"
#include "core/schedule.h"

namespace zephyx {

namespace {

// Greetings longer than this keep only their first 50 characters in greeting_prompt.
constexpr int kLongestGreeting = 50;  // characters
constexpr int kBeaconTextLength = 30;
// Used when the interval field is left empty, holds zero or is cancelled; any smaller typed value
// is raised to the shortest interval below.
constexpr std::int16_t kDefaultBeaconMinutes = 30;
constexpr std::int16_t kShortestBeaconMinutes = 5;

// The help screen's rows, each printed from column 6.
struct HelpRow {
    int row;
    const char* text;
};
constexpr HelpRow kHelpRows[] = {
    {2, "ALT+A - All beacons            PgUp - Scrollback"},
    {3, "ALT+B - Beacon ON/OFF          PgDn - Connects log"},
    {4, "ALT+C - Copy Files             DEL  - Clear Screen"},
    {5, "ALT+D - DOS"},
    {6, "ALT+E - Every update"},
    {7, "ALT+F - initialize tnc         COMMANDS:"},
    {8, "ALT+G - Greeting               ========="},
    {9, "ALT+H - Help                   //ALL   //WX   //HELP"},
    {10, "ALT+I - set TNC tIme           //BUL  //VER   //CON"},
    {11, "ALT+J - KILL WX.ERR            //BT x %text%  //BEACON"},
    {13, "ALT+M - read MSGs"},
    {14, "ALT+O - Bulletins/Msgs         STARTUP OPTIONS:"},
    {15, "ALT+Q - QUIT                   ================"},
    {16, "ALT+R - Traffic Count          /ABx   /NC    /NOCLOCK   /NOWX    /B:"},
    {17, "ALT+S - Clear ScrollBack"},
    {18, "ALT+T - Transmit Beacon"},
    {19, "ALT+U - Updates OFF/ON"},
    {20, "ALT+V - Viewer                 OPTIONAL FILES:"},
    {21, "ALT+W - Write beacon log       ==============="},
    {22, "ALT+X - Toggle WxNode          INIT.TNC  HELP.ZPX"},
    {23, "                               BUL.ZPX   FKEYS.ZPX  LOC.ZPX  YTD.ZPX"},
    {24, "ALT+Z - Set Clock"},
};

}  // namespace

FieldAnswer answer_field(Node& node, std::string_view allowed, int max_length, bool right_aligned) {
    Screen& screen = node.screen;
    // The row and start column are fixed when the field opens, and right-aligned text is placed
    // against them.
    const int row = screen.cursor_row();
    const int start_column = screen.cursor_column();
    std::string text;
    // Each pass handles at most one key; when none is waiting it sleeps in wait_for_input after
    // the give-way check.
    for (;;) {
        std::string key = read_key(node);
        // Only one-byte keys: a scan code upper-cased would become another key.
        if (key.size() == 1) key = upper_case(key);
        if (key == kEscapeKey || key == kAltQKey) return {"Q", FieldExit::escape};
        if (key == kUpArrowKey) return {"UP", FieldExit::up};
        if (key == kEnterKey) return {text, FieldExit::enter};
        // Backspace steps the screen cursor one column left, blanks that column, steps back and
        // drops the last character; on an empty field it does nothing.
        if (key == kBackspaceKey) {
            if (!text.empty()) {
                screen.locate(screen.cursor_row(), screen.cursor_column() - 1);
                screen.print(" ");
                screen.locate(screen.cursor_row(), screen.cursor_column() - 1);
                text.pop_back();
            }
        } else if (key.size() == 1 && allowed.find(key[0]) != std::string_view::npos) {
            text += key;
            if (right_aligned) {
                // Right-aligned text is reprinted whole so it ends just left of the start column;
                // the last key is then printed again at start column - 1, leaving the cursor on
                // the start column. With start column 40 and text "12", the text fills columns
                // 38-39.
                print_at(node, row, start_column - static_cast<int>(text.size()), text);
                screen.locate(row, start_column - 1);
            }
            screen.print(key);
            // The length check follows the echo, so a field of max_length 3 returns as full as
            // soon as the third accepted key shows, with no Enter needed.
            if (static_cast<int>(text.size()) == max_length) return {text, FieldExit::full};
        }
        // Checked on every pass, key or not, so an idle field still ends with what was typed when
        // the main loop must run.
        if (must_give_way(node)) return {text, FieldExit::gave_way};
        if (key.empty()) wait_for_input(node);
    }
}

std::string edit_field(Node& node, std::string_view allowed, int max_length, bool right_aligned) {
    // Drops the exit kind, so a cancelled field reads as "Q" or "UP"; callers that need the
    // difference use answer_field.
    return answer_field(node, allowed, max_length, right_aligned).text;
}

void beacon_dialog(Node& node) {
    StationState& s = node.state;
    Screen& screen = node.screen;
    // -1 is read as on by draw_main_frame's status line; it is set before asking, so the beacon is
    // on even when the interval is cancelled.
    s.beacon_on = -1;
    screen.set_colour(0, 7);

    print_at(node, 10, 24, "(Interval is in minutes.)");
    print_at(node, 7, 21, "   Enter BEACON interval: ");
    // An empty field, "Q" and "UP" read as 0.
    const double typed = round_whole(parse_number(edit_field(node, kDigitKeys, 3)));
    // The field holds at most three digits, so the value fits int16.
    std::int16_t minutes = static_cast<std::int16_t>(typed);
    if (minutes == 0) minutes = kDefaultBeaconMinutes;
    if (minutes < kShortestBeaconMinutes) minutes = kShortestBeaconMinutes;
    // Stored in units of five minutes, rounded. Typing 12 gives 2.4, kept as 2 and shown as 10
    // minutes; typing 3 is raised to 5 and kept as 1.
    s.beacon_interval = static_cast<std::int16_t>(round_whole(minutes / 5.0));
    print_at(node, 7, 21,
             format_picture("   Beacon interval = ### minutes.", 5 * s.beacon_interval));

    print_at(node, 8, 21, "   BText Message   ");
    print_at(node, 10, 24, "(No more than 30 characters.)");
    // Dots mark the field's 30 columns; the cursor then returns to the first one so typing
    // overwrites them.
    print_at(node, 9, 23, std::string(kBeaconTextLength, '.'));
    screen.locate(9, 23);
    s.beacon_text = edit_field(node, kBeaconTextKeys, kBeaconTextLength);
    // Any beacon text other than "H+L" switches high_low_mode off; "H+L" leaves it as it was.
    if (s.beacon_text != "H+L") s.high_low_mode = 0;
    // Redraws over the dialog's rows, so the status line shows the new interval.
    draw_main_frame(node);
}

void greeting_prompt(Node& node) {
    StationState& s = node.state;
    for (;;) {
        s.greeting = line_prompt(node, "Message:");
        // An empty answer ends the dialog and leaves the greeting empty.
        if (s.greeting.empty()) break;
        // The cut text is echoed before the confirmation; any answer not starting with Y or y asks
        // for the message again.
        s.greeting.resize(std::min<std::size_t>(s.greeting.size(), kLongestGreeting));
        print_line(node, s.greeting);
        const std::string answer = line_prompt(node, "Correct Y/N ");
        if (upper_case(answer.substr(0, 1)) == "Y") break;
    }
    // Clears node.state.pending_key on the way out, as set_clock_dialog and close_full_view also
    // do.
    s.pending_key.clear();
}

void show_help(Node& node) {
    Screen& screen = node.screen;
    {
        const Screen::Batch batch = screen.batch();  // released before the wait
        screen.set_colour(0, 7);
        // The whole screen becomes the print area, so clear_area blanks every row before the help
        // rows are written; the frame is not redrawn here.
        screen.set_print_area(1, 25);
        screen.clear_area();
        for (const HelpRow& help : kHelpRows) print_at(node, help.row, 6, help.text);
    }
    wait_any_key(node);
}

void set_clock_dialog(Node& node) {
    Screen& screen = node.screen;
    // Starts from the current time, so parts the operator does not type keep their values.
    std::string new_time = time_of_day(node);  // hh:mm:ss
    // The cursor is saved in node.saved_row and node.saved_column before set_print_area moves it
    // to row 1.
    node.saved_row = screen.cursor_row();
    node.saved_column = screen.cursor_column();

    screen.set_print_area(1, 12);
    screen.clear_area();
    print_line(node, time_of_day(node));
    print_text(node, "Enter HHMMSS :");
    const FieldAnswer answer = answer_field(node, kDigitKeys, 6);
    // Escape and Up leave the clock as it is, like an empty field.
    if (!answer.text.empty() && !field_cancelled(answer)) {
        // Each pair of digits replaces its part only as far as the answer
        // reaches: '1230' keeps the seconds.
        for (std::size_t part = 0; part < 3 && 2 * part < answer.text.size(); ++part) {
            const std::string digits = answer.text.substr(2 * part, 2);
            // Each part starts three characters on (hh, mm and ss at 0, 3 and 6). A lone last
            // digit replaces only the first digit of its part, so "123" turns 08:45:10 into
            // 12:35:10.
            new_time.replace(3 * part, digits.size(), digits);
        }
        // Reads each two-character part of the edited text back as a number for the platform
        // clock.
        const auto field = [&new_time](std::size_t at) {
            return static_cast<int>(parse_number(new_time.substr(at, 2)));
        };
        node.platform.clock.set_time_of_day(field(0), field(3), field(6));
    }

    print_line(node, "");
    print_line(node, time_of_day(node));
    // The cursor position after the time is printed becomes the TNC monitor's row and column.
    node.state.tnc.monitor_row = static_cast<std::int16_t>(screen.cursor_row());
    node.state.tnc.monitor_column = static_cast<std::int16_t>(screen.cursor_column());
    draw_main_frame(node);
    draw_live_values(node);
    node.state.pending_key.clear();
}

}  // namespace zephyx
