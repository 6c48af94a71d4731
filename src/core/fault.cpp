/*
 * Maps a fault number, as carried in Fault::number, to a short description of a few words. The
 * lookup is one switch over the numbers of the error-log table, and no other state is involved.
 * Numbers with no case, such as 0, negatives or gaps like 56, all get the same generic text.
 */
#include "core/fault.h"

namespace zephyx {

std::string fault_text(int number) {
    switch (number) {
        case 5:
            return "illegal argument";
        case 6:
            return "numeric overflow";
        case 7:
            return "out of memory";
        case 11:
            return "division by zero";
        case 14:
            return "out of text storage";
        case 24:
            return "device time-out";
        case 25:
            return "device fault";
        case 52:
            return "bad file name or number";
        case 53:
            return "file not found";
        case 54:
            return "bad file mode";
        case 55:
            return "file already open";
        case 57:
            return "device input/output error";
        case 58:
            return "file already exists";
        case 61:
            return "disk full";
        case 62:
            return "input past end of file";
        case 64:
            return "bad file name";
        case 67:
            return "too many files";
        case 68:
            return "device unavailable";
        case 69:
            return "communication buffer overflow";
        case 70:
            return "permission denied";
        case 71:
            return "disk not ready";
        case 72:
            return "disk media error";
        case 74:
            return "rename across disks";
        case 75:
            return "path or file access error";
        case 76:
            return "path not found";
        // This catch-all means that a new fault number still yields text, just not a specific one.
        default:
            return "fault";
    }
}

}  // namespace zephyx
