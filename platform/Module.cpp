/*
 * Finds the running program's path through /proc/self/exe and copies it out as UTF-16.
 */
#include "platform/Module.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/CString.h"

DWORD GetModuleFileNameW(HMODULE module, char16_t* fileName, DWORD size) {
    if (module || !fileName || size == 0) return 0;
    std::string path(PATH_MAX, '\0');
    ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink adds no NUL and cuts silently, so a completely filled buffer may hold a shortened
    // path and counts as failure.
    if (n <= 0 || static_cast<size_t>(n) >= path.size()) return 0;
    path.resize(static_cast<size_t>(n));
    std::u16string w = kv::Utf8ToUtf16(path);
    if (w.size() >= size) {
        std::memcpy(fileName, w.data(), (size - 1) * sizeof(char16_t));
        fileName[size - 1] = u'\0';
        return size;
    }
    std::memcpy(fileName, w.data(), w.size() * sizeof(char16_t));
    fileName[w.size()] = u'\0';
    return static_cast<DWORD>(w.size());
}
