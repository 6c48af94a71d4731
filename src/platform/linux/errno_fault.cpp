#include "platform/linux/errno_fault.h"

#include <cerrno>

namespace zephyx {

// The one translation of errno into the fault numbers of the error log:
//   ENOENT                          53 file not found
//   ENOTDIR, ELOOP                  76 path not found
//   EACCES, EPERM, EROFS, ETXTBSY   70 permission denied
//   ENOSPC, EDQUOT, EFBIG           61 disk full
//   EIO                             57 device input/output error
//   EEXIST, ENOTEMPTY               58 file already exists
//   ENODEV, ENXIO                   68 device unavailable
//   ENOMEDIUM                       71 disk not ready
//   EMFILE, ENFILE                  67 too many files
//   ENAMETOOLONG, EINVAL            64 bad file name
//   EBADF                           52 bad file name or number
//   EXDEV                           74 rename across disks
//   ENOMEM                           7 out of memory
//   ETIMEDOUT                       24 device time-out
//   EISDIR, EBUSY and anything else 75 path or file access error
FaultCode file_fault(int error) {
    switch (error) {
        case ENOENT:
            return FaultCode::file_not_found;
        case ENOTDIR:
        case ELOOP:
            return FaultCode::path_not_found;
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
            return FaultCode::permission_denied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return FaultCode::disk_full;
        case EIO:
            return FaultCode::device_io_error;
        case EEXIST:
        case ENOTEMPTY:
            return FaultCode::file_already_exists;
        case ENODEV:
        case ENXIO:
            return FaultCode::device_unavailable;
        case ENOMEDIUM:
            return FaultCode::disk_not_ready;
        case EMFILE:
        case ENFILE:
            return FaultCode::too_many_files;
        case ENAMETOOLONG:
        case EINVAL:
            return FaultCode::bad_file_name;
        case EBADF:
            return FaultCode::bad_file_number;
        case EXDEV:
            return FaultCode::rename_across_disks;
        case ENOMEM:
            return FaultCode::out_of_memory;
        case ETIMEDOUT:
            return FaultCode::device_timeout;
        default:
            return FaultCode::path_access_error;
    }
}

// A serial port that will not open is unavailable (68), unless the operator
// lacks the right to it (70, e.g. not in the dialout group).
FaultCode device_fault(int error) {
    return error == EACCES || error == EPERM ? FaultCode::permission_denied
                                             : FaultCode::device_unavailable;
}

}  // namespace zephyx
