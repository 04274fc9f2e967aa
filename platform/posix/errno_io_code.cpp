/*
 * Maps an errno to an I/O code in two stages. IOCodeForErrno first picks out the errors with a
 * fixed text, some of them only for an opening or only for a write. Whatever leaves its switch by
 * a break goes on to OtherCode, which gives a Windows code or an offset errno. No state is kept,
 * so the answer rests on the arguments alone.
 */
#include "platform/posix/errno_io_code.h"

#include <cerrno>

#include "platform/text_file.h"

namespace platform {

namespace {

// The Windows system error codes used below, by their names in winerror.h.
enum WindowsCode : int {
    kErrorInvalidHandle = 6,
    kErrorNotEnoughMemory = 8,
    kErrorWriteFault = 29,
    kErrorReadFault = 30,
    kErrorSharingViolation = 32,
    kErrorNotSupported = 50,
    kErrorFileExists = 80,
    kErrorInvalidParameter = 87,
    kErrorBrokenPipe = 109,
    kErrorDiskFull = 112,
    kErrorBusy = 170,
    kErrorFilenameExcedRange = 206,
    kErrorFileTooLarge = 223,
    kErrorOperationAborted = 995,
    kErrorDeviceNotConnected = 1167,
    kErrorDiskQuotaExceeded = 1295,
    kErrorTimeout = 1460,
    kErrorCantResolveFilename = 1921,
};

// Errors without a fixed text.
int OtherCode(int err, TFileStep step) {
    switch (err) {
        case EIO:
            // The one case here that depends on the step: 30 when opening for reading, 29 for the
            // other two.
            return step == TFileStep::OpenForReading ? kErrorReadFault : kErrorWriteFault;
        case ENAMETOOLONG:
            return kErrorFilenameExcedRange;
        case ELOOP:
            return kErrorCantResolveFilename;
        case ETXTBSY:
            return kErrorSharingViolation;
        case EBUSY:
            return kErrorBusy;
        case EEXIST:
            return kErrorFileExists;
        case EINVAL:
            return kErrorInvalidParameter;
        case EFBIG:
        case EOVERFLOW:
            return kErrorFileTooLarge;
        // Only an open can meet these two: a write's own are "Disk full".
        case ENOSPC:
            return kErrorDiskFull;
        case EDQUOT:
            return kErrorDiskQuotaExceeded;
        case ENXIO:
        case ENODEV:
            return kErrorDeviceNotConnected;
        case EPIPE:
            return kErrorBrokenPipe;
        case EBADF:
            return kErrorInvalidHandle;
        case ENOMEM:
            return kErrorNotEnoughMemory;
        case EINTR:
            return kErrorOperationAborted;
        case ETIMEDOUT:
            return kErrorTimeout;
        // On Linux ENOTSUP has the same value as EOPNOTSUPP, so a case of its own would not
        // compile.
        case ENOSYS:
        case EOPNOTSUPP:
            return kErrorNotSupported;
        default:
            // The offset keeps a raw errno apart from the codes above: ESPIPE, 29 on Linux, gives
            // 20029 and not the write fault 29.
            return kUnmatchedErrnoBase + err;
    }
}

}  // namespace

int IOCodeForErrno(int err, TFileStep step, bool folderExists) {
    const bool opening = step != TFileStep::Write;
    switch (err) {
        case ENOENT:
            if (opening) {
                return folderExists ? ioFileNotFound : ioPathNotFound;
            }
            // A write that meets ENOENT, 2, has no case in OtherCode either and ends as 20002, not
            // as "File not found".
            break;
        case ENOTDIR:
            if (opening) {
                return ioPathNotFound;
            }
            break;
        case EMFILE:
        case ENFILE:
            if (opening) {
                return ioTooManyOpenFiles;
            }
            break;
        case EACCES:
        case EPERM:
        case EROFS:
            return ioAccessDenied;
        case EISDIR:
            if (opening) {
                return ioAccessDenied;
            }
            break;
        case ENOSPC:
        case EDQUOT:
            // Only a write or close reports "Disk full"; an opening that meets ENOSPC goes on to
            // OtherCode and gives 112.
            if (!opening) {
                return ioDiskFull;
            }
            break;
        default:
            break;
    }
    return OtherCode(err, step);
}

}  // namespace platform
