#pragma once
// File-system calls in the shape the program was written against, on POSIX.
// Paths are POSIX paths in CString. Where the exact path is absent, every call
// looks the path up without regard to letter case (kv::ResolvePathCase), as
// the program builds the same folder name in different cases.
#include <cstdint>

#include "platform/CString.h"
#include "platform/LastError.h"
#include "platform/Types.h"

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x00000400;  // a symbolic link
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// 100-nanosecond intervals since 1601-01-01 UTC, split in two halves.
struct FILETIME {
    DWORD dwLowDateTime = 0;
    DWORD dwHighDateTime = 0;
};

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes = 0;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh = 0;
    DWORD nFileSizeLow = 0;
    DWORD dwReserved0 = 0;
    DWORD dwReserved1 = 0;
    char16_t cFileName[MAX_PATH] = {};
    char16_t cAlternateFileName[14] = {};
};
using WIN32_FIND_DATA = WIN32_FIND_DATAW;

// Finder. The pattern is folder + "/" + a name that may hold "*" and "?"; the
// name is matched without regard to case, "*.*" also matches names without a
// dot. Entries come in a fixed order: "." and ".." first (when they match),
// then by name without regard to case. Returns INVALID_HANDLE_VALUE when
// nothing matches (last error ERROR_FILE_NOT_FOUND) or the folder is missing
// (ERROR_PATH_NOT_FOUND). FindNextFileW returns FALSE at the end with
// ERROR_NO_MORE_FILES.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE find);

DWORD GetFileAttributesW(LPCWSTR path);
BOOL PathFileExistsW(LPCWSTR path);
// Fails with ERROR_ALREADY_EXISTS when the folder (in any letter case) exists,
// ERROR_PATH_NOT_FOUND when the parent is missing. The security argument is ignored.
BOOL CreateDirectoryW(LPCWSTR path, void* security = nullptr);
// Copies contents, permissions and last-write time. failIfExists: fail with
// ERROR_FILE_EXISTS when the target exists. A read-only target is not replaced
// (ERROR_ACCESS_DENIED). Copying a file onto itself fails and leaves it intact.
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
// Deletes a file or a symbolic link (never its target); a folder and a
// read-only file (no owner write permission) are refused with ERROR_ACCESS_DENIED.
BOOL DeleteFileW(LPCWSTR path);
// Removes an empty folder, or a symbolic link to a folder (never its target).
BOOL RemoveDirectoryW(LPCWSTR path);
// Renames a file or folder; fails when the target exists. Moves files across
// file systems by copy and delete.
BOOL MoveFileW(LPCWSTR from, LPCWSTR to);
// The running program's file name into buf (size in characters, NUL-terminated,
// truncated to fit); returns the length written.
DWORD GetModuleFileNameW(void* module, LPWSTR buf, DWORD size);

namespace kv {

// The existing file or folder matching `path` without regard to letter case,
// component by component, when the exact path does not exist. Components past
// the first one that matches nothing are kept as given, so the result names
// where a new file would go. An exact match always wins over a case variant;
// among several case variants the first in code-unit order wins.
CString ResolvePathCase(const CString& path);

// Deletes a file, link or folder tree. Symbolic links are removed, never
// followed, so nothing outside the tree is touched. Returns true when the path
// is gone afterwards (also when it did not exist).
bool DeleteTreeNoFollow(const CString& path);

// Absolute file name of the running program (from /proc/self/exe).
CString ApplicationFilePath();

// Wildcard match of a name against a finder pattern ("*", "?", case-insensitive,
// a trailing ".*" also matching names without a dot).
bool MatchFileNamePattern(const CString& pattern, const CString& name);

// FILETIME <-> POSIX time in nanoseconds since 1970-01-01 UTC.
FILETIME FileTimeFromUnixNs(std::int64_t ns);
std::int64_t UnixNsFromFileTime(const FILETIME& ft);

}  // namespace kv
