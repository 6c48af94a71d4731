/*
 * Turns the TNC's long command-line options into settings for any program that plays the TNC. A
 * program adds tnc_long_options to its getopt table, asks is_tnc_option about each code getopt
 * returns, and passes those codes to read_tnc_option, which writes through the references in
 * TncOptionValues into the caller's TncSettings and log path.
 */
#include "common/tnc_options.h"

#include <cstdio>

#include "common/ax25_frame.h"
#include "common/text_escape.h"

namespace zephyx::sim {

namespace {

// The codes are consecutive from first_own_option, and is_tnc_option tests the range opt_crlf to
// opt_log_received, so a new code belongs between those two.
enum TncOptionCode {
    opt_crlf = first_own_option,
    opt_no_stamp,
    opt_unproto,
    opt_log_commands,
    opt_log_received,
};

}  // namespace

std::vector<option> tnc_long_options() {
    return {
        {"crlf", no_argument, nullptr, opt_crlf},
        {"no-stamp", no_argument, nullptr, opt_no_stamp},
        {"unproto", required_argument, nullptr, opt_unproto},
        {"log", required_argument, nullptr, 't'},
        {"log-commands", no_argument, nullptr, opt_log_commands},
        {"log-received", no_argument, nullptr, opt_log_received},
    };
}

bool is_tnc_option(int code) {
    return code == 't' || (code >= opt_crlf && code <= opt_log_received);
}

bool read_tnc_option(const char* program, int code, const char* value, TncOptionValues values) {
    switch (code) {
        case opt_crlf:
            values.settings.crlf = true;
            return true;
        case opt_no_stamp:
            values.settings.stamp = false;
            return true;
        case opt_unproto:
            // The same test as the TNC's own UNPROTO command.
            if (!parse_path(value)) {
                std::fprintf(stderr, "%s: --unproto '%s': not DEST [VIA DIGI,...]\n", program,
                             value);
                return false;
            }
            // Stored trimmed and in upper case, so " cq via wide1-1 " becomes "CQ VIA WIDE1-1".
            values.settings.unproto = upper_case(trim_blanks(value));
            return true;
        case 't':
            values.log_path = value;
            return true;
        case opt_log_commands:
            values.settings.log_commands = true;
            return true;
        case opt_log_received:
            values.settings.log_received = true;
            return true;
        default:
            return false;
    }
}

}  // namespace zephyx::sim
