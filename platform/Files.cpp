/*
 * Carries out Win32 file calls on POSIX: a path arrives as UTF-16, passes through ResolvePathCase
 * so that it finds existing names in any letter case, and reaches the system calls as UTF-8.
 * Failures become last-error codes, so errno must be read before another call can change it.
 * FindFirstFileW gathers a whole search at once, FindNextFileW steps through it and FindClose
 * frees it; the set of open searches is shared between threads under its mutex. CopyFileW and
 * moves between file systems share CopyResolved.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

std::string Native(const CString& s) { return s.ToUtf8(); }
CString FromNative(const std::string& s) { return CString::FromUtf8(s); }

bool IsWild(const CString& s) { return s.Find(u'*') >= 0 || s.Find(u'?') >= 0; }

// Folds for comparing: equal names in any letter case compare equal.
int CompareNames(const CString& a, const CString& b) {
    int c = a.CompareNoCase(b);
    // Names that differ only in letter case are ordered by the exact comparison, which gives them
    // a fixed place in a sorted listing.
    return c != 0 ? c : a.Compare(b);
}

// Expects the target's stat together with the link flag of the name itself, so a link to a folder
// gets both the directory and the reparse-point bit. Read-only means that the owner has no write
// permission.
DWORD AttributesOf(const struct stat& st, bool isLink) {
    DWORD a = 0;
    if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
    else a |= FILE_ATTRIBUTE_ARCHIVE;
    if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
    if (isLink) a |= FILE_ATTRIBUTE_REPARSE_POINT;
    return a;
}

std::int64_t Ns(const struct timespec& ts) {
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Attributes, following a link; a dangling link is described by the link itself.
bool StatPath(const std::string& p, struct stat& st, bool& isLink) {
    struct stat lst;
    // The only failure exit, so on false errno is the one from lstat; GetFileAttributesW reads it
    // right after the call.
    if (::lstat(p.c_str(), &lst) != 0) return false;
    isLink = S_ISLNK(lst.st_mode);
    if (isLink && ::stat(p.c_str(), &st) == 0) return true;
    st = lst;
    return true;
}

bool FillFindData(const std::string& fullPath, const CString& name, WIN32_FIND_DATAW& fd) {
    // cFileName must also hold the terminating zero, so a name of MAX_PATH units or more is
    // refused and its entry is left out of a search.
    if (name.GetLength() >= MAX_PATH) return false;
    struct stat st;
    bool isLink = false;
    if (!StatPath(fullPath, st, isLink)) return false;
    fd = WIN32_FIND_DATAW();
    fd.dwFileAttributes = AttributesOf(st, isLink);
    fd.ftLastWriteTime = kv::FileTimeFromUnixNs(Ns(st.st_mtim));
    fd.ftLastAccessTime = kv::FileTimeFromUnixNs(Ns(st.st_atim));
    // POSIX keeps no birth time in struct stat; the last write is the closest stand-in.
    fd.ftCreationTime = fd.ftLastWriteTime;
    if (!S_ISDIR(st.st_mode)) {
        auto size = static_cast<std::uint64_t>(st.st_size);
        // The 64-bit size is split into two halves: 5 GiB is 0x140000000, giving high 1 and low
        // 0x40000000. Folders keep the default size fields.
        fd.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        fd.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    }
    std::copy(name.str().begin(), name.str().end(), fd.cFileName);
    fd.cFileName[name.GetLength()] = 0;
    return true;
}

// A snapshot of one search. Entries don't change after FindFirstFileW fills them; next is the
// index FindNextFileW hands out, and it starts at 1 because entry 0 has already been returned.
struct FindState {
    std::vector<WIN32_FIND_DATAW> entries;
    size_t next = 0;
};

std::mutex g_findMutex;
// Owns the open searches. A handle is the address of its FindState, and membership here is tested
// before the address is dereferenced, so a closed or foreign handle gives an error instead of a
// read through a stale pointer.
std::unordered_set<FindState*> g_finds;

FindState* LookupFind(HANDLE h) {
    // The lock covers the set, not the returned state: callers must not let calls on the same
    // handle overlap.
    std::lock_guard<std::mutex> lock(g_findMutex);
    auto* s = static_cast<FindState*>(h);
    return g_finds.count(s) ? s : nullptr;
}

// Splits "a/b/c" into folder "a/b" and name "c"; "/c" gives folder "/".
void SplitPath(const CString& path, CString& folder, CString& name) {
    // Without a slash the folder is the current one. A trailing slash leaves the name empty, which
    // FindFirstFileW answers with "file not found".
    int slash = path.ReverseFind(u'/');
    if (slash < 0) {
        folder = u".";
        name = path;
    } else {
        folder = slash == 0 ? CString(u"/") : path.Left(slash);
        name = path.Mid(slash + 1);
    }
}

// Device and inode together identify a file, so another spelling, a link or a hard link to it also
// counts as the same file.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        // write may accept fewer bytes than asked, so the loop advances by what was taken. An
        // interrupted call is repeated; on any other error errno is left for the caller.
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Copies into a temporary file beside the target and renames it into place, so
// a failed copy never leaves a half-written target behind.
bool CopyResolved(const std::string& from, const std::string& to, bool failIfExists) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) { kv::SetLastErrorFromErrno(errno); return false; }
    struct stat sst;
    // Opening a folder read-only succeeds on POSIX, so folders have to be turned away here.
    if (::fstat(in, &sst) != 0 || S_ISDIR(sst.st_mode)) {
        ::close(in);
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    struct stat dst;
    if (::stat(to.c_str(), &dst) == 0) {
        // Tested before failIfExists, so copying a file onto itself is a sharing violation in
        // either mode.
        if (SameFile(sst, dst)) { ::close(in); SetLastError(ERROR_SHARING_VIOLATION); return false; }
        if (failIfExists) { ::close(in); SetLastError(ERROR_FILE_EXISTS); return false; }
        // A read-only target is not replaced, as with any other write to it.
        if (S_ISDIR(dst.st_mode) || !(dst.st_mode & S_IWUSR)) { ::close(in); SetLastError(ERROR_ACCESS_DENIED); return false; }
    }
    // Being in the target's folder keeps the final rename within one file system, as rename
    // requires.
    std::string tmpl = to + ".kvtmp-XXXXXX";
    // mkostemp writes the chosen name over the X characters, so it needs a writable,
    // zero-terminated buffer.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int out = ::mkostemp(buf.data(), O_CLOEXEC);
    if (out < 0) {
        int e = errno;
        ::close(in);
        // ENOENT here means that the target's folder is missing. It is passed on as ENOTDIR to
        // keep it apart from a missing source, which is reported as ENOENT above.
        kv::SetLastErrorFromErrno(e == ENOENT ? ENOTDIR : e);
        return false;
    }
    std::string tmp(buf.data());
    bool ok = true;
    int err = 0;
    std::vector<char> chunk(1 << 16);
    for (;;) {
        ssize_t r = ::read(in, chunk.data(), chunk.size());
        if (r < 0) {
            if (errno == EINTR) continue;
            ok = false; err = errno; break;
        }
        if (r == 0) break;
        if (!WriteAll(out, chunk.data(), static_cast<size_t>(r))) { ok = false; err = errno; break; }
    }
    // mkostemp creates the file for its owner alone, so the source's permission bits are copied
    // over.
    if (ok) {
        ::fchmod(out, sst.st_mode & 07777);
        // The times are set after the last write, because a later write would move the
        // modification time again.
        struct timespec times[2] = {sst.st_atim, sst.st_mtim};
        ::futimens(out, times);
    }
    // close can be the first call to report a failed write, so its result counts; an earlier error
    // is kept in preference to it.
    if (::close(out) != 0 && ok) { ok = false; err = errno; }
    ::close(in);
    if (ok) {
        // The target may have appeared while the data was being copied, so the check above is not
        // enough. RENAME_NOREPLACE tests for the name and takes it in one step.
        if (failIfExists) {
            if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
                err = errno;
                if (err == EINVAL || err == ENOSYS) {
                    // File systems without no-replace renames: a hard link fails on an existing name too.
                    if (::link(tmp.c_str(), to.c_str()) == 0) err = 0;
                    else err = errno;
                    ::unlink(tmp.c_str());
                }
                ok = err == 0;
            }
        } else if (::rename(tmp.c_str(), to.c_str()) != 0) {
            ok = false; err = errno;
        }
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        // A target that appeared during the copy gives the same code as one found at the start.
        if (err == EEXIST) SetLastError(ERROR_FILE_EXISTS);
        else kv::SetLastErrorFromErrno(err ? err : EIO);
        return false;
    }
    SetLastError(ERROR_SUCCESS);
    return true;
}

// Empties the folder open as dfd, leaving the folder itself and the descriptor to the caller.
// Entries are reached relative to dfd, so renaming a parent folder meanwhile cannot redirect the
// deletion. Single failures are passed over; DeleteTreeNoFollow judges the outcome at the end.
void DeleteDirContents(int dfd) {
    // fdopendir takes over its descriptor and closedir closes it, so it gets a duplicate and dfd
    // stays usable for the calls below.
    int dupfd = ::dup(dfd);
    if (dupfd < 0) return;
    DIR* d = ::fdopendir(dupfd);
    if (!d) { ::close(dupfd); return; }
    // The names are collected first, so that entries are not removed from a folder still being
    // read and the stream is closed before descending.
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name);
    }
    ::closedir(d);
    for (const auto& n : names) {
        struct stat st;
        if (::fstatat(dfd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            // O_NOFOLLOW makes the open fail if the entry has become a link since fstatat, so the
            // recursion never enters a link's target.
            int cfd = ::openat(dfd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (cfd >= 0) {
                DeleteDirContents(cfd);
                ::close(cfd);
                ::unlinkat(dfd, n.c_str(), AT_REMOVEDIR);
                continue;
            }
            // Replaced by a link since the look: remove the name, not what it points to.
        }
        ::unlinkat(dfd, n.c_str(), 0);
    }
}

// Keeps a lone "/" as it is. The stripping matters for links: lstat on "link/" would describe the
// folder behind the link, not the link.
std::string StripTrailingSlashes(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

}  // namespace

namespace kv {

bool MatchFileNamePattern(const CString& pattern, const CString& name) {
    // Walks both texts and remembers only the latest star. On a mismatch that star takes one more
    // character and matching resumes after it. With "*.txt" and "a.b.txt", the first dot matches
    // but "b" fails against "t", so the star grows until it covers "a.b". A star in the pattern is
    // never compared as a literal, even if the name contains one.
    auto match = [](std::u16string_view p, std::u16string_view n) {
        size_t pi = 0, ni = 0, starP = std::u16string_view::npos, starN = 0;
        while (ni < n.size()) {
            if (pi < p.size() && (p[pi] == u'?' || (p[pi] != u'*' && FoldCase(p[pi]) == FoldCase(n[ni])))) {
                ++pi; ++ni;
            } else if (pi < p.size() && p[pi] == u'*') {
                starP = pi++;
                starN = ni;
            } else if (starP != std::u16string_view::npos) {
                pi = starP + 1;
                ni = ++starN;
            } else {
                return false;
            }
        }
        while (pi < p.size() && p[pi] == u'*') ++pi;
        return pi == p.size();
    };
    std::u16string_view p = pattern.str(), n = name.str();
    if (match(p, n)) return true;
    // "name.*" also finds "name": the extension part may be absent altogether.
    if (p.size() >= 2 && p.substr(p.size() - 2) == u".*" && n.find(u'.') == std::u16string_view::npos)
        return match(p.substr(0, p.size() - 2), n);
    return false;
}

FILETIME FileTimeFromUnixNs(std::int64_t ns) {
    const std::int64_t epochDiff = 116444736000000000LL;  // 1601-01-01 to 1970-01-01 in 100 ns
    // The result counts 100 ns steps from 1601, and the division drops smaller parts: ns = 250
    // gives 2 steps past the 1970 value.
    std::int64_t t = ns / 100 + epochDiff;
    if (t < 0) t = 0;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(t) & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(t) >> 32);
    return ft;
}

std::int64_t UnixNsFromFileTime(const FILETIME& ft) {
    std::int64_t t = static_cast<std::int64_t>((static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
    return (t - 116444736000000000LL) * 100;
}

// Returns the path in the spelling found on disk. A path that exists as given is returned
// unchanged, so an exact match wins over one in another case. From the first part with no match
// on, the rest is kept as written: with only "/data" present, "/Data/New.txt" becomes
// "/data/New.txt", which lets callers create new names inside existing folders.
CString ResolvePathCase(const CString& path) {
    std::string p = Native(path);
    struct stat st;
    if (p.empty() || ::lstat(p.c_str(), &st) == 0) return path;
    const std::u16string& s = path.str();
    std::u16string out;
    size_t i = 0;
    while (i < s.size() && s[i] == u'/') out += s[i++];
    while (i < s.size()) {
        size_t e = s.find(u'/', i);
        if (e == std::u16string::npos) e = s.size();
        std::u16string comp = s.substr(i, e - i);
        std::u16string candidate = out + comp;
        // Empty parts come from doubled slashes and are kept as they are, like the dot names.
        bool found = comp.empty() || comp == u"." || comp == u".." ||
                     ::lstat(Utf16ToUtf8(candidate).c_str(), &st) == 0;
        if (!found) {
            std::string folder = out.empty() ? std::string(".") : Utf16ToUtf8(out);
            std::u16string best;
            bool have = false;
            if (DIR* d = ::opendir(folder.c_str())) {
                CString want(comp);
                while (dirent* de = ::readdir(d)) {
                    CString n = FromNative(de->d_name);
                    // If several names differ only in case, the smallest in code-unit order is
                    // taken, so the result does not depend on the order in which readdir lists
                    // them.
                    if (n.CompareNoCase(want) == 0 && (!have || n.str() < best)) {
                        best = n.str();
                        have = true;
                    }
                }
                ::closedir(d);
            }
            if (!have) return CString(out + s.substr(i));
            comp = best;
        }
        out += comp;
        if (e < s.size()) out += u'/';
        i = e + 1;
    }
    return CString(out);
}

// True means that nothing is left under the path, including when nothing was there to begin with.
// A link given as the path is itself removed and its target stays. The root and an empty path are
// refused.
bool DeleteTreeNoFollow(const CString& path) {
    std::string p = StripTrailingSlashes(Native(ResolvePathCase(path)));
    if (p.empty() || p == "/") { SetLastError(ERROR_ACCESS_DENIED); return false; }
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) return errno == ENOENT;
    if (S_ISDIR(st.st_mode)) {
        int fd = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            DeleteDirContents(fd);
            ::close(fd);
            ::rmdir(p.c_str());
        }
    } else {
        ::unlink(p.c_str());
    }
    // Errors along the way were not collected, so a fresh look decides: if the name still exists,
    // something could not be deleted.
    if (::lstat(p.c_str(), &st) == 0) { SetLastError(ERROR_ACCESS_DENIED); return false; }
    return true;
}

CString ApplicationFilePath() {
    std::vector<char> buf(4096);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return CString();
        // readlink adds no terminator and cuts a long path without notice. A result that fills the
        // buffer may therefore be cut: 4096 bytes read into 4096 leads to another try with 8192.
        if (static_cast<size_t>(n) < buf.size()) return FromNative(std::string(buf.data(), static_cast<size_t>(n)));
        buf.resize(buf.size() * 2);
    }
}

}  // namespace kv

// Wildcards count only in the last part of the pattern. The first match is written to data and the
// returned handle stands for the rest; it must be given to FindClose.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) {
    CString pat(pattern ? pattern : u"");
    CString folder, name;
    SplitPath(pat, folder, name);
    if (name.IsEmpty() || !data) { SetLastError(ERROR_FILE_NOT_FOUND); return INVALID_HANDLE_VALUE; }
    auto state = std::make_unique<FindState>();
    if (!IsWild(name)) {
        CString full = kv::ResolvePathCase(pat);
        CString f2, realName;
        // The name is taken from the resolved path, so the caller sees the spelling on disk and
        // not the one asked for.
        SplitPath(full, f2, realName);
        WIN32_FIND_DATAW fd;
        if (!FillFindData(Native(full), realName, fd)) {
            struct stat st;
            // Separates a missing file in an existing folder from a missing folder, which have
            // different error codes.
            bool folderThere = ::stat(Native(kv::ResolvePathCase(folder)).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            SetLastError(folderThere ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        state->entries.push_back(fd);
    } else {
        std::string dir = Native(kv::ResolvePathCase(folder));
        DIR* d = ::opendir(dir.c_str());
        if (!d) { SetLastError(ERROR_PATH_NOT_FOUND); return INVALID_HANDLE_VALUE; }
        std::vector<CString> names;
        while (dirent* e = ::readdir(d)) {
            CString n = FromNative(e->d_name);
            if (kv::MatchFileNamePattern(name, n)) names.push_back(n);
        }
        ::closedir(d);
        // Puts "." and ".." ahead of the other names, whatever characters those start with.
        auto rank = [](const CString& n) { return n == u"." ? 0 : (n == u".." ? 1 : 2); };
        std::sort(names.begin(), names.end(), [&](const CString& a, const CString& b) {
            int ra = rank(a), rb = rank(b);
            if (ra != rb) return ra < rb;
            return CompareNames(a, b) < 0;
        });
        std::string prefix = dir == "/" ? dir : dir + "/";
        for (const auto& n : names) {
            WIN32_FIND_DATAW fd;
            // An entry deleted since the listing, or with too long a name, is skipped without
            // failing the search.
            if (FillFindData(prefix + Native(n), n, fd)) state->entries.push_back(fd);
        }
        if (state->entries.empty()) { SetLastError(ERROR_FILE_NOT_FOUND); return INVALID_HANDLE_VALUE; }
    }
    *data = state->entries[0];
    state->next = 1;
    // Ownership passes from the unique_ptr to the handle until FindClose takes it back.
    FindState* raw = state.release();
    {
        std::lock_guard<std::mutex> lock(g_findMutex);
        g_finds.insert(raw);
    }
    SetLastError(ERROR_SUCCESS);
    return raw;
}

BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data) {
    FindState* s = LookupFind(find);
    if (!s || !data) { SetLastError(ERROR_INVALID_HANDLE); return FALSE; }
    // Reaching the end leaves data untouched and the handle open, so FindClose is still due.
    if (s->next >= s->entries.size()) { SetLastError(ERROR_NO_MORE_FILES); return FALSE; }
    *data = s->entries[s->next++];
    return TRUE;
}

BOOL FindClose(HANDLE find) {
    std::unique_ptr<FindState> owned;
    {
        std::lock_guard<std::mutex> lock(g_findMutex);
        auto* s = static_cast<FindState*>(find);
        // erase finds nothing for an unknown or already closed handle, so a second close fails
        // without freeing twice. A found state is destroyed on return, after the lock is released.
        if (!g_finds.erase(s)) { SetLastError(ERROR_INVALID_HANDLE); return FALSE; }
        owned.reset(s);
    }
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR path) {
    std::string p = Native(kv::ResolvePathCase(CString(path ? path : u"")));
    struct stat st;
    bool isLink = false;
    if (p.empty() || !StatPath(p, st, isLink)) {
        kv::SetLastErrorFromErrno(p.empty() ? ENOENT : errno);
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(st, isLink);
}

// A dangling link counts as existing, because its attributes are then taken from the link itself.
BOOL PathFileExistsW(LPCWSTR path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

BOOL CreateDirectoryW(LPCWSTR path, void*) {
    std::string p = Native(kv::ResolvePathCase(CString(path ? path : u"")));
    if (p.empty()) { SetLastError(ERROR_PATH_NOT_FOUND); return FALSE; }
    // Creates one level only, so ENOENT means a missing parent. Because the path was resolved
    // first, asking for "Logs" beside an existing "logs" fails as already existing.
    if (::mkdir(p.c_str(), 0777) != 0) {
        int e = errno;
        if (e == ENOENT) SetLastError(ERROR_PATH_NOT_FOUND);
        else kv::SetLastErrorFromErrno(e);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
    std::string f = Native(kv::ResolvePathCase(CString(from ? from : u"")));
    // Resolving the target as well makes a copy to "REPORT.TXT" replace an existing "report.txt"
    // where it would otherwise add a second file.
    std::string t = Native(kv::ResolvePathCase(CString(to ? to : u"")));
    if (f.empty() || t.empty()) { SetLastError(ERROR_FILE_NOT_FOUND); return FALSE; }
    return CopyResolved(f, t, failIfExists != FALSE) ? TRUE : FALSE;
}

BOOL DeleteFileW(LPCWSTR path) {
    std::string p = Native(kv::ResolvePathCase(CString(path ? path : u"")));
    struct stat st;
    if (p.empty() || ::lstat(p.c_str(), &st) != 0) { kv::SetLastErrorFromErrno(p.empty() ? ENOENT : errno); return FALSE; }
    // A file marked read-only (no owner write permission) is protected from
    // deletion; a link itself carries no such mark.
    if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR))) {
        // unlink goes by the folder's permissions, not by those of the file, so the read-only rule
        // has to be applied here.
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::unlink(p.c_str()) != 0) { kv::SetLastErrorFromErrno(errno); return FALSE; }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR path) {
    std::string p = StripTrailingSlashes(Native(kv::ResolvePathCase(CString(path ? path : u""))));
    struct stat st;
    if (p.empty() || ::lstat(p.c_str(), &st) != 0) { kv::SetLastErrorFromErrno(p.empty() ? ENOENT : errno); return FALSE; }
    // For a link to a folder only the link is removed, even if the folder behind it has contents.
    // Links to anything else, and dangling ones, are not directories.
    if (S_ISLNK(st.st_mode)) {
        struct stat target;
        if (::stat(p.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) { SetLastError(ERROR_DIRECTORY); return FALSE; }
        if (::unlink(p.c_str()) != 0) { kv::SetLastErrorFromErrno(errno); return FALSE; }
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    if (!S_ISDIR(st.st_mode)) { SetLastError(ERROR_DIRECTORY); return FALSE; }
    if (::rmdir(p.c_str()) != 0) {
        int e = errno;
        // POSIX lets rmdir report a folder with contents as either code, so both are brought to
        // one.
        kv::SetLastErrorFromErrno(e == EEXIST ? ENOTEMPTY : e);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL MoveFileW(LPCWSTR from, LPCWSTR to) {
    CString fromC(from ? from : u""), toC(to ? to : u"");
    std::string f = StripTrailingSlashes(Native(kv::ResolvePathCase(fromC)));
    struct stat fst;
    if (f.empty() || ::lstat(f.c_str(), &fst) != 0) { kv::SetLastErrorFromErrno(f.empty() ? ENOENT : errno); return FALSE; }
    std::string t = StripTrailingSlashes(Native(kv::ResolvePathCase(toC)));
    if (t.empty()) { SetLastError(ERROR_PATH_NOT_FOUND); return FALSE; }
    struct stat tst;
    if (::lstat(t.c_str(), &tst) == 0) {
        // A resolved target that is another file blocks the move. Moving "/d/a.txt" to "/d/A.txt"
        // resolves the target back to "/d/a.txt", the source itself, so the new path is rebuilt
        // below from the resolved folder and the name as the caller spelled it.
        if (!SameFile(fst, tst)) { SetLastError(ERROR_ALREADY_EXISTS); return FALSE; }
        // Same file under another letter case: a rename that only changes case.
        CString folder, name;
        SplitPath(CString::FromUtf8(StripTrailingSlashes(Native(toC))), folder, name);
        CString rf = kv::ResolvePathCase(folder);
        t = Native(rf == u"/" ? rf + name : rf + u"/" + name);
        if (t == f) { SetLastError(ERROR_SUCCESS); return TRUE; }
    }
    if (::renameat2(AT_FDCWD, f.c_str(), AT_FDCWD, t.c_str(), RENAME_NOREPLACE) == 0) {
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    int e = errno;
    if (e == EINVAL || e == ENOSYS) {
        // Plain rename would replace an existing target, so the name is looked up first when the
        // no-replace flag is not supported.
        if (::lstat(t.c_str(), &tst) == 0) { SetLastError(ERROR_ALREADY_EXISTS); return FALSE; }
        if (::rename(f.c_str(), t.c_str()) == 0) { SetLastError(ERROR_SUCCESS); return TRUE; }
        e = errno;
    }
    // A rename cannot cross file systems, so a regular file is copied and the source then deleted;
    // folders and links are refused.
    if (e == EXDEV) {
        if (!S_ISREG(fst.st_mode)) { SetLastError(ERROR_NOT_SAME_DEVICE); return FALSE; }
        if (!CopyResolved(f, t, true)) return FALSE;
        // If the source cannot be removed, the copy is taken away again so that the file does not
        // end up in both places. The error is stored first, because the second unlink may change
        // errno.
        if (::unlink(f.c_str()) != 0) { kv::SetLastErrorFromErrno(errno); ::unlink(t.c_str()); return FALSE; }
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    if (e == EEXIST) SetLastError(ERROR_ALREADY_EXISTS);
    else if (e == ENOENT) SetLastError(ERROR_PATH_NOT_FOUND);
    else kv::SetLastErrorFromErrno(e);
    return FALSE;
}

DWORD GetModuleFileNameW(void*, LPWSTR buf, DWORD size) {
    if (!buf || size == 0) return 0;
    CString p = kv::ApplicationFilePath();
    // One unit is reserved for the terminator. With size 5, the path "/opt/app" is cut to "/opt":
    // 4 is returned and the last error reports the short buffer.
    DWORD n = std::min<DWORD>(static_cast<DWORD>(p.GetLength()), size - 1);
    std::copy(p.GetString(), p.GetString() + n, buf);
    buf[n] = 0;
    SetLastError(n < static_cast<DWORD>(p.GetLength()) ? ERROR_INSUFFICIENT_BUFFER : ERROR_SUCCESS);
    return n;
}
