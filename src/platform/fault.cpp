/*
 * Turns an error-log fault number into a few words of meaning, using one constant table that pairs
 * each FaultCode with its text. The lookup converts each table code with fault_number and compares
 * it to the given number, so the table's codes must match the enum's values. The header's
 * FaultCode overload goes through this same int lookup.
 */
#include "platform/fault.h"

#include <array>
#include <utility>

namespace zephyx {

namespace {

// The one table of what each fault means.
constexpr std::array<std::pair<FaultCode, const char*>, 26> kMeanings{{
    {FaultCode::illegal_argument, "illegal argument"},
    {FaultCode::numeric_overflow, "numeric overflow"},
    {FaultCode::out_of_memory, "out of memory"},
    {FaultCode::division_by_zero, "division by zero"},
    {FaultCode::type_mismatch, "type mismatch"},
    {FaultCode::out_of_text_storage, "out of text storage"},
    {FaultCode::device_timeout, "device time-out"},
    {FaultCode::device_fault, "device fault"},
    {FaultCode::bad_file_number, "bad file name or number"},
    {FaultCode::file_not_found, "file not found"},
    {FaultCode::bad_file_mode, "bad file mode"},
    {FaultCode::file_already_open, "file already open"},
    {FaultCode::device_io_error, "device input/output error"},
    {FaultCode::file_already_exists, "file already exists"},
    {FaultCode::disk_full, "disk full"},
    {FaultCode::input_past_end, "input past end of file"},
    {FaultCode::bad_file_name, "bad file name"},
    {FaultCode::too_many_files, "too many files"},
    {FaultCode::device_unavailable, "device unavailable"},
    {FaultCode::buffer_overflow, "communication buffer overflow"},
    {FaultCode::permission_denied, "permission denied"},
    {FaultCode::disk_not_ready, "disk not ready"},
    {FaultCode::disk_media_error, "disk media error"},
    {FaultCode::rename_across_disks, "rename across disks"},
    {FaultCode::path_access_error, "path or file access error"},
    {FaultCode::path_not_found, "path not found"},
}};

}  // namespace

// Scans the 26 entries in order: 53 matches file_not_found and returns "file not found", while 0
// (none) has no entry.
std::string fault_text(int number) {
    for (const auto& [code, meaning] : kMeanings)
        if (fault_number(code) == number) return meaning;
    // Any number missing from the table, such as 0, 1 or a negative value, gets this generic word.
    return "fault";
}

}  // namespace zephyx
