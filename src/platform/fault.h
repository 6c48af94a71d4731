#pragma once
#include <ostream>
#include <stdexcept>
#include <string>

namespace zephyx {

// The fault numbers of the error log: what kind of operation failed.
enum class FaultCode : int {
    none = 0,  // no fault (a device with nothing to report)
    illegal_argument = 5,
    numeric_overflow = 6,
    out_of_memory = 7,
    division_by_zero = 11,
    type_mismatch = 13,  // a text where a number belongs
    out_of_text_storage = 14,
    device_timeout = 24,
    device_fault = 25,
    bad_file_number = 52,
    file_not_found = 53,
    bad_file_mode = 54,
    file_already_open = 55,
    device_io_error = 57,
    file_already_exists = 58,
    disk_full = 61,
    input_past_end = 62,
    bad_file_name = 64,
    too_many_files = 67,
    device_unavailable = 68,
    buffer_overflow = 69,
    permission_denied = 70,
    disk_not_ready = 71,
    disk_media_error = 72,
    rename_across_disks = 74,
    path_access_error = 75,
    path_not_found = 76,
};

// The number the error log records for a fault code.
constexpr int fault_number(FaultCode code) {
    return static_cast<int>(code);
}
// A code compares with the number the error log shows for it.
constexpr bool operator==(FaultCode code, int number) {
    return fault_number(code) == number;
}
// Written as its number, as the error log shows it.
inline std::ostream& operator<<(std::ostream& out, FaultCode code) {
    return out << fault_number(code);
}

// What a fault number means, in a few words ("file not found").
std::string fault_text(int number);
inline std::string fault_text(FaultCode code) {
    return fault_text(fault_number(code));
}

// A failing operation: carries the fault code and its number for the error log.
struct Fault : std::runtime_error {
    FaultCode code;
    int number;  // fault_number(code)
    explicit Fault(FaultCode c, const std::string& what = "")
        : std::runtime_error(what), code(c), number(fault_number(c)) {}
};

}  // namespace zephyx
