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
int file_fault(int error) {
    switch (error) {
        case ENOENT:
            return 53;
        case ENOTDIR:
        case ELOOP:
            return 76;
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
            return 70;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return 61;
        case EIO:
            return 57;
        case EEXIST:
        case ENOTEMPTY:
            return 58;
        case ENODEV:
        case ENXIO:
            return 68;
        case ENOMEDIUM:
            return 71;
        case EMFILE:
        case ENFILE:
            return 67;
        case ENAMETOOLONG:
        case EINVAL:
            return 64;
        case EBADF:
            return 52;
        case EXDEV:
            return 74;
        case ENOMEM:
            return 7;
        case ETIMEDOUT:
            return 24;
        default:
            return 75;
    }
}

// A serial port that will not open is unavailable (68), unless the operator
// lacks the right to it (70, e.g. not in the dialout group).
int device_fault(int error) {
    return error == EACCES || error == EPERM ? 70 : 68;
}

}  // namespace zephyx
