/*
 * Collects the files matching a pattern and, when they exceed the cap, keeps the most recently
 * written while preserving the finder's order. File times are read only in that second case.
 */
#include "casefile/CaseList.h"

#include <sys/stat.h>

#include <algorithm>
#include <numeric>

#include "platform/Files.h"

std::vector<CString> ListCaseFiles(const CString& pattern, size_t cap, size_t* total) {
    std::vector<CString> paths;
    const int slash = pattern.ReverseFind(u'/');
    const CString folder = slash < 0 ? CString() : pattern.Left(slash + 1);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(pattern, &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const CString name(fd.cFileName);
            if (name == u"." || name == u".." || (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
            paths.push_back(folder + name);
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    // Set before the cut, so it counts the files left out too.
    if (total) *total = paths.size();
    if (paths.size() <= cap) return paths;

    struct Stamp {
        long long sec = 0;
        long nsec = 0;
    };
    std::vector<Stamp> stamps(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        struct stat st {};
        // A file whose stat fails keeps time zero and so ranks among the oldest.
        if (::stat(paths[i].ToUtf8().c_str(), &st) == 0) stamps[i] = {static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec};
    }
    std::vector<size_t> order(paths.size());
    std::iota(order.begin(), order.end(), size_t{0});
    auto newer = [&](size_t a, size_t b) {
        if (stamps[a].sec != stamps[b].sec) return stamps[a].sec > stamps[b].sec;
        if (stamps[a].nsec != stamps[b].nsec) return stamps[a].nsec > stamps[b].nsec;
        return paths[b].Compare(paths[a].GetString()) < 0;
    };
    // This only partitions, leaving the first cap entries unsorted. The flags restore finder
    // order: with cap 2 and the newest at 4 and 1, the result is 1, 4.
    std::nth_element(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(cap), order.end(), newer);
    std::vector<bool> keep(paths.size(), false);
    for (size_t i = 0; i < cap; ++i) keep[order[i]] = true;
    std::vector<CString> kept;
    kept.reserve(cap);
    for (size_t i = 0; i < paths.size(); ++i)
        if (keep[i]) kept.push_back(paths[i]);
    return kept;
}
