/*
 * Keeps one last-error code per thread and translates errno values into such codes. A failing call
 * on one thread therefore does not disturb what another thread reads.
 */
#include "platform/LastError.h"

#include <cerrno>

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

namespace kv {
DWORD SetLastErrorFromErrno(int err) {
    DWORD code;
    // Several errno values share a code, so the mapping cannot be turned back: EROFS and EISDIR
    // both end as ERROR_ACCESS_DENIED.
    switch (err) {
    case 0: code = ERROR_SUCCESS; break;
    case ENOENT: code = ERROR_FILE_NOT_FOUND; break;
    case ENOTDIR: code = ERROR_PATH_NOT_FOUND; break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: code = ERROR_ACCESS_DENIED; break;
    case EEXIST: code = ERROR_ALREADY_EXISTS; break;
    case ENOTEMPTY: code = ERROR_DIR_NOT_EMPTY; break;
    case ENOSPC:
    case EDQUOT: code = ERROR_DISK_FULL; break;
    case ENAMETOOLONG:
    case EINVAL: code = ERROR_INVALID_NAME; break;
    case EBADF: code = ERROR_INVALID_HANDLE; break;
    case ENOMEM: code = ERROR_NOT_ENOUGH_MEMORY; break;
    case EBUSY:
    case ETXTBSY: code = ERROR_SHARING_VIOLATION; break;
    case ECANCELED: code = ERROR_OPERATION_ABORTED; break;
    default: code = ERROR_GEN_FAILURE; break;
    }
    t_lastError = code;
    return code;
}
}  // namespace kv
