/*
 * Reads and writes settings files made of bracketed sections and key=value lines, with names
 * matched without regard to case. Locate resolves the file name, and Load returns a parsed Doc
 * from a cache checked against the file's status, or reads the file anew. Writes change the Doc
 * through Apply; Serialize, EncodeFile and ReplaceFile then put the whole file back. The cache is
 * guarded by g_mutex; snapshots share its Docs, and Commit copies a Doc that a snapshot holds
 * before changing it. ProfileIndex goes round the cache and builds its own read-only hash tables
 * over the text.
 */
#include "platform/Profile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

// Recognised by the byte order mark and kept in the Doc, so that a rewrite uses the form the file
// had. Ansi stands for a file without a mark, converted through the current ANSI code page.
enum class Encoding { Ansi, Utf16Le, Utf8Bom };

struct Line {
    std::u16string raw;    // the line as it stands in the file (rebuilt for lines we write)
    std::u16string key;    // trimmed key name as spelled in the file (key lines only)
    std::u16string value;  // trimmed value (key lines only)
    bool isKey = false;
    // A deleted line stays in the vector, because Section::keys holds positions in it; Serialize
    // leaves it out.
    bool dead = false;
};

struct Section {
    bool hasHeader = true;  // false for the lines before the first header
    bool dead = false;
    // Tells a delete whether it must look for further lines of the same key.
    bool hasDuplicateKeys = false;
    std::u16string header;  // raw header line
    std::u16string name;    // trimmed name as spelled in the file
    std::vector<Line> lines;
    std::unordered_map<std::u16string, size_t> keys;  // folded key -> first line holding it
};

struct Doc {
    Encoding encoding = Encoding::Ansi;
    bool hasDuplicateSections = false;
    std::vector<Section> sections;  // [0] is the part before the first header
    // The positions stay right because sections are marked dead and not erased; a deleted section
    // loses its entry here.
    std::unordered_map<std::u16string, size_t> index;  // folded name -> first section of that name
};

// What the file's status says about its content. Device and inode notice a file that was replaced
// by a rename, and the code page belongs here because the same bytes decode differently under
// another one.
struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeSec = 0;
    long mtimeNsec = 0;
    UINT codePage = 0;
    bool operator==(const Stamp&) const = default;
};

// stamp.size is also what the entry adds to g_cachedBytes, so removing the entry takes off exactly
// that amount.
struct Cached {
    Stamp stamp;
    std::shared_ptr<Doc> doc;
    std::uint64_t lastUse = 0;
};
// The sum of stamp.size over g_cache; the two must change together.
size_t g_cachedBytes = 0;

// The parsed copies are bounded by count and by the size of the files they
// came from (a parsed file takes several times its size), so closing a long case
// gives its memory back once a few other files have been read.
constexpr size_t kMaxCached = 64;
// 8 MiB counted in file bytes. A larger file is not kept and is parsed again on each Load.
constexpr size_t kMaxCachedBytes = size_t(8) << 20;

// Guards the cache with its counters and the Docs in it. Commit runs entirely under it, from
// reading the file to replacing it, so two threads writing different keys do not lose each other's
// change.
std::mutex g_mutex;
std::unordered_map<std::string, Cached> g_cache;
// Goes up with each cache hit and each insertion; the entry with the smallest lastUse is the one
// to evict.
std::uint64_t g_useClock = 0;
// Atomic because it is read without g_mutex. Just the pointer is kept, so the observer has to
// outlive the calls that may still use it.
std::atomic<kv::ProfileReadObserver*> g_readObserver{nullptr};

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string Trim(std::u16string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return std::u16string(s.substr(b, e - b));
}

// The form in which names are compared: trimmed, then folded unit by unit. Index entries and
// queries both pass through here, which is why [ Main ] in the file answers a call for MAIN.
std::u16string Fold(std::u16string_view s) {
    std::u16string r = Trim(s);
    for (auto& c : r) c = kv::FoldCase(c);
    return r;
}

bool HasLineBreak(std::u16string_view s) { return s.find_first_of(u"\r\n") != std::u16string_view::npos; }

Stamp StampOf(const struct stat& st, UINT cp) {
    Stamp s;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeSec = st.st_mtim.tv_sec;
    s.mtimeNsec = st.st_mtim.tv_nsec;
    s.codePage = cp;
    return s;
}

// Splits the text at LF and drops one CR before it, so CRLF and LF files parse alike; a final LF
// gives no extra empty line. Section 0 always exists, takes the lines before the first header and
// is not in the index, so keys there are not found by name. Blank lines, comments and lines
// without = are kept raw for the rewrite.
void ParseInto(Doc& doc, std::u16string_view text) {
    doc.sections.clear();
    doc.index.clear();
    doc.sections.emplace_back();
    doc.sections.back().hasHeader = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find(u'\n', pos);
        size_t end = nl == std::u16string_view::npos ? text.size() : nl;
        std::u16string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        pos = nl == std::u16string_view::npos ? text.size() : nl + 1;

        std::u16string t = Trim(line);
        if (!t.empty() && t[0] == u'[') {
            size_t close = t.find(u']');
            Section s;
            s.header = std::u16string(line);
            // The name ends at the first ]: in [ab] close is 3 and two units are taken. Without a
            // ] the rest of the line is the name. Text after the ] survives in the raw header.
            s.name = Trim(std::u16string_view(t).substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1));
            // emplace keeps an existing entry, so the first section of a name answers lookups and
            // later ones are merely flagged. The position is the one push_back fills next.
            if (!doc.index.emplace(Fold(s.name), doc.sections.size()).second) doc.hasDuplicateSections = true;
            doc.sections.push_back(std::move(s));
            continue;
        }
        Section& cur = doc.sections.back();
        Line l;
        l.raw = std::u16string(line);
        size_t eq = t.find(u'=');
        // Cut at the first =, so a=b=c is key a with value b=c. A line that starts with ; is a
        // comment even when it contains an =.
        if (!t.empty() && t[0] != u';' && eq != std::u16string::npos) {
            l.isKey = true;
            l.key = Trim(std::u16string_view(t).substr(0, eq));
            l.value = Trim(std::u16string_view(t).substr(eq + 1));
            // The size before the push is the position this line will get. As with sections, the
            // first line of a key wins.
            if (!cur.keys.emplace(Fold(l.key), cur.lines.size()).second) cur.hasDuplicateKeys = true;
        }
        cur.lines.push_back(std::move(l));
    }
}

// Writes the raw lines, so whatever no change touched keeps its spacing and spelling. Line ends
// come out as CRLF even in a file that had plain LF, and the last line gets one too.
std::u16string Serialize(const Doc& doc) {
    std::u16string out;
    for (const auto& s : doc.sections) {
        if (s.dead) continue;
        if (s.hasHeader) {
            out += s.header;
            out += u"\r\n";
        }
        for (const auto& l : s.lines) {
            if (l.dead) continue;
            out += l.raw;
            out += u"\r\n";
        }
    }
    return out;
}

// The file's bytes, read straight into `bytes` (sized for `expected` bytes,
// the size the file had when opened; it may still grow while we read).
bool ReadAll(int fd, std::string& bytes, size_t expected = 0) {
    size_t used = 0;
    // The one byte beyond the expected size lets the read that meets the end run without growing
    // the buffer. For a 5000-byte file the buffer has 5001 bytes: one read can fill 5000, and the
    // next returns 0.
    bytes.resize(std::max<size_t>(expected + 1, 4096));
    for (;;) {
        if (used == bytes.size()) bytes.resize(bytes.size() * 2);
        ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            bytes.resize(used);
            return false;
        }
        if (n == 0) {
            bytes.resize(used);
            return true;
        }
        used += static_cast<size_t>(n);
    }
}

// Chooses the encoding by the first bytes and reports it through enc. The mark is not part of the
// returned text; EncodeFile puts it back.
std::u16string DecodeFile(const std::string& bytes, Encoding& enc, UINT cp) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        enc = Encoding::Utf16Le;
        // An odd byte at the end is dropped: 7 bytes are the mark, two units and one byte left
        // over.
        std::u16string w((bytes.size() - 2) / 2, u'\0');
        for (size_t i = 0; i < w.size(); ++i)
            w[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                         (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
        return w;
    }
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        enc = Encoding::Utf8Bom;
        return kv::Utf8ToUtf16(std::string_view(bytes).substr(3));
    }
    enc = Encoding::Ansi;
    if (bytes.empty()) return {};
    // The first call measures, the second converts. The length is passed explicitly, so the bytes
    // need no terminating NUL.
    int n = MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string w(static_cast<size_t>(n > 0 ? n : 0), u'\0');
    if (n > 0) MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), w.data(), n);
    return w;
}

// The reverse of DecodeFile, in the encoding it found. On false nothing has been written yet, so
// Commit leaves the file on disk as it was.
bool EncodeFile(const std::u16string& text, Encoding enc, UINT cp, std::string& bytes) {
    bytes.clear();
    switch (enc) {
        case Encoding::Utf16Le:
            bytes.reserve(2 + text.size() * 2);
            bytes += "\xFF\xFE";
            for (char16_t c : text) {
                bytes.push_back(static_cast<char>(c & 0xFF));
                bytes.push_back(static_cast<char>(c >> 8));
            }
            return true;
        case Encoding::Utf8Bom:
            bytes = "\xEF\xBB\xBF" + kv::Utf16ToUtf8(text);
            return true;
        case Encoding::Ansi: {
            // Settled before the conversion, where a length of 0 counts as failure; deleting the
            // last section of a file may well leave nothing.
            if (text.empty()) return true;
            if (text.size() > INT_MAX) return false;
            int n = WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
            if (n <= 0) return false;
            bytes.resize(static_cast<size_t>(n));
            return WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr) == n;
        }
    }
    return false;
}

// A file as the calls name it: the exact path when it exists, else the existing
// one spelled in another case, else where a new file goes; with its status.
struct Located {
    std::string path;
    bool found = false;
    struct stat st {};
};

// stat follows symbolic links, so st describes the target while path still names the link;
// ReplaceFile resolves the link itself. The search for another spelling runs just when the exact
// one is missing.
Located Locate(const char16_t* fileName) {
    Located l;
    l.path = kv::Utf16ToUtf8(fileName);
    l.found = ::stat(l.path.c_str(), &l.st) == 0;
    if (!l.found) {
        l.path = kv::ResolvePathCase(CString(fileName)).ToUtf8();
        l.found = ::stat(l.path.c_str(), &l.st) == 0;
    }
    return l;
}

void Forget(const std::string& path) {
    auto it = g_cache.find(path);
    if (it == g_cache.end()) return;
    g_cachedBytes -= static_cast<size_t>(it->second.stamp.size);
    g_cache.erase(it);
}

void Remember(const std::string& path, const Stamp& st, std::shared_ptr<Doc> doc) {
    // The old entry goes first, so the path is not counted twice and its former size does not push
    // out other files. For a file too large to keep, this also removes the outdated copy.
    Forget(path);
    const size_t bytes = static_cast<size_t>(st.size);
    if (bytes > kMaxCachedBytes) return;
    // Evicts the least recently used entry until both limits hold. With 7 MiB cached, a 2 MiB file
    // drives entries out until at most 6 MiB remain. The scan is linear, which the limit of 64
    // entries keeps short.
    while (!g_cache.empty() && (g_cache.size() >= kMaxCached || g_cachedBytes + bytes > kMaxCachedBytes)) {
        auto oldest = g_cache.begin();
        for (auto it = g_cache.begin(); it != g_cache.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse) oldest = it;
        g_cachedBytes -= static_cast<size_t>(oldest->second.stamp.size);
        g_cache.erase(oldest);
    }
    Cached& c = g_cache[path];
    c.stamp = st;
    c.doc = std::move(doc);
    c.lastUse = ++g_useClock;
    g_cachedBytes += bytes;
}

enum class ReadResult { Stable, Changing, Failed };

// Reads the whole file, then makes sure it did not change while we read it; a
// file that keeps changing is taken as last read (Changing), and then not
// worth keeping a parsed copy of.
ReadResult ReadConsistently(const std::string& path, UINT cp, std::string& bytes, Stamp& stamp) {
    // Each attempt opens the path anew and so sees a file that was swapped in meanwhile. The
    // status before and after must agree and the byte count must match the size: a file that grows
    // from 100 to 120 bytes during the read differs in size and is read again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) break;
        struct stat before {}, after {};
        bool ok = ::fstat(fd, &before) == 0 &&
                  ReadAll(fd, bytes, before.st_size > 0 ? static_cast<size_t>(before.st_size) : 0) &&
                  ::fstat(fd, &after) == 0;
        ::close(fd);
        if (!ok) break;
        Stamp sb = StampOf(before, cp), sa = StampOf(after, cp);
        bool stable = sb == sa && static_cast<off_t>(bytes.size()) == sa.size;
        // The third attempt is not repeated; its bytes are returned as Changing, so a file under
        // constant writing cannot hold up a reader forever.
        if (!stable && attempt < 2) continue;
        stamp = sa;
        return stable ? ReadResult::Stable : ReadResult::Changing;
    }
    return ReadResult::Failed;
}

// The parsed file (caller holds g_mutex). A missing file gives an empty
// document; so does one that exists but cannot be read, and then `readable` is
// false so that no write replaces a file it never saw.
std::shared_ptr<Doc> Load(const Located& where, bool& readable) {
    const std::string& path = where.path;
    const struct stat& st = where.st;
    UINT cp = kv::GetAnsiCodePage();
    readable = true;
    auto empty = [&] {
        // A cached copy would describe a file that is gone or cannot be read, so it is dropped as
        // well.
        Forget(path);
        auto doc = std::make_shared<Doc>();
        ParseInto(*doc, u"");
        return doc;
    };
    if (!where.found) return empty();
    if (!S_ISREG(st.st_mode)) {
        readable = false;
        return empty();
    }
    Stamp want = StampOf(st, cp);
    auto it = g_cache.find(path);
    // A hit hands out the cached Doc itself, not a copy. Whoever keeps it beyond the lock must
    // treat it as read-only; Commit relies on the reference count to notice such holders.
    if (it != g_cache.end() && it->second.stamp == want) {
        it->second.lastUse = ++g_useClock;
        return it->second.doc;
    }
    std::string bytes;
    Stamp read;
    const ReadResult r = ReadConsistently(path, cp, bytes, read);
    if (r == ReadResult::Failed) {
        readable = false;
        return empty();
    }
    auto doc = std::make_shared<Doc>();
    ParseInto(*doc, DecodeFile(bytes, doc->encoding, cp));
    // Filed under the status taken around the read. The one from Locate is older and may not
    // belong to these bytes.
    if (r == ReadResult::Stable) Remember(path, read, doc);
    else Forget(path);
    return doc;
}

// write may accept fewer bytes than offered, so the loop goes on from off; an interruption by a
// signal is no failure.
bool WriteFully(int fd, const std::string& bytes) {
    size_t off = 0;
    while (off < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        off += static_cast<size_t>(n);
    }
    return true;
}

// When this program started: temporaries of its own pattern older than that
// were left by a run that was killed mid-write.
const struct timespec g_programStart = [] {
    struct timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return t;
}();

// The temporary a replacement of `base` in `dir` writes first:
// ".<base>.tmp<pid>_<n>" (RemoveStaleTemporaries knows the pattern).
std::string TemporaryName(const std::string& dir, const std::string& base, unsigned n) {
    return dir + "." + base + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(n);
}

bool IsOwnTemporaryName(const char* name) {
    // "." + base + ".tmp" + digits + "_" + digits, base not empty.
    const std::string_view s(name);
    if (s.size() < 8 || s[0] != '.')
        return false;
    // The last .tmp counts, since the base may contain one too. Position 2 is the least possible:
    // the leading dot and one character of base. In .case.ini.tmp812_3 the tail is 812_3 and the
    // underscore stands at 3.
    const size_t tmp = s.rfind(".tmp");
    if (tmp == std::string_view::npos || tmp < 2)
        return false;
    const std::string_view tail = s.substr(tmp + 4);
    const size_t us = tail.find('_');
    if (us == 0 || us == std::string_view::npos || us + 1 >= tail.size())
        return false;
    // Just the first underscore is exempt; a second one is not a digit and rejects the name.
    for (size_t i = 0; i < tail.size(); ++i)
        if (i != us && (tail[i] < '0' || tail[i] > '9'))
            return false;
    return true;
}

// Makes a rename in the folder of `target` survive a power loss. A file system
// that cannot sync a folder (EINVAL) has nothing more to offer.
void SyncFolderOf(const std::string& target) {
    const size_t slash = target.rfind('/');
    // a.ini gives ., /a.ini gives / and /x/a.ini gives /x.
    const std::string dir = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : target.substr(0, slash);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Replaces the file at `path` with `bytes`: a temporary file beside it, then a
// rename, so a reader (or a crash) sees the old file or the new one, never a
// part. Durable: the file is synced before the rename and its folder after.
// A symbolic link is kept and its target replaced.
bool ReplaceFile(const std::string& path, const std::string& bytes, struct stat& written, bool durable = false) {
    std::string target = path;
    struct stat lst {};
    // A rename onto the link would replace the link itself. With the target resolved, the
    // temporary also lies in the target's folder, as rename does not work across file systems.
    if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    struct stat old {};
    bool hadFile = ::stat(target.c_str(), &old) == 0;
    // The rename would put a plain file in the place of a device or a pipe.
    if (hadFile && !S_ISREG(old.st_mode)) return false;

    size_t slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // Shared between threads, so that two replacements in this process get different names. The
    // process id separates running processes, and O_EXCL refuses a name left over from an earlier
    // one with the same id; that case alone moves on to the next number.
    static std::atomic<unsigned> counter{0};
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tmp = TemporaryName(dir, base, counter++);
        // 0666 lets the umask decide for a new file, as creating it in place would.
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = WriteFully(fd, bytes);
    if (ok && hadFile) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) { /* keeping the owner needs privileges; the mode still counts */ }
        // After fchown, because changing the owner can clear the set-user-ID and set-group-ID
        // bits.
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    }
    // Without this, the rename could reach the disk before the data, and a power loss would leave
    // the name on an incomplete file.
    if (ok && durable) ok = ::fsync(fd) == 0;
    // close can report a write error that was held back, so its result counts before the old file
    // is given up.
    if (::close(fd) != 0) ok = false;
    if (ok) ok = ::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (durable) SyncFolderOf(target);
    // Commit caches its Doc under this status, so the next Load finds a matching stamp and need
    // not parse the file just written.
    return ::stat(target.c_str(), &written) == 0;
}

// Borrows its strings: they must stay in place until Commit has returned.
struct Change {
    const std::u16string* section;
    const std::u16string* key;    // null: delete the section
    const std::u16string* value;  // null: delete the key
};

// Refuses what would not read back as written. ParseInto ends a section name at ] and a key at the
// first =, and takes a line beginning with [ or ; for a header or a comment. The key's first
// character is tested after trimming because Apply trims it as well. An empty name passes; a value
// without a key is not looked at.
bool Valid(const char16_t* section, const char16_t* key, const char16_t* value) {
    if (!section) return false;
    std::u16string_view s(section);
    if (HasLineBreak(s) || s.find(u']') != std::u16string_view::npos) return false;
    if (key) {
        std::u16string_view k(key);
        if (HasLineBreak(k) || k.find(u'=') != std::u16string_view::npos) return false;
        std::u16string t = Trim(k);
        if (!t.empty() && (t[0] == u'[' || t[0] == u';')) return false;
        if (value && HasLineBreak(value)) return false;
    }
    return true;
}

// Applies one change to `doc`; returns whether the document changed.
bool Apply(Doc& doc, const Change& c) {
    std::u16string fs = Fold(*c.section);
    auto sit = doc.index.find(fs);
    if (!c.key) {
        // Deleting what is not there is no change, so Commit does not rewrite the file for it.
        if (sit == doc.index.end()) return false;
        doc.sections[sit->second].dead = true;
        // Erased by iterator before the scan below; fs still holds the name the scan compares
        // with.
        doc.index.erase(sit);
        if (doc.hasDuplicateSections) {
            // A later section of the same name would surface on the next parse: it goes too.
            for (size_t i = 1; i < doc.sections.size(); ++i)
                if (!doc.sections[i].dead && Fold(doc.sections[i].name) == fs) doc.sections[i].dead = true;
        }
        return true;
    }
    std::u16string fk = Fold(*c.key);
    if (!c.value) {
        if (sit == doc.index.end()) return false;
        Section& s = doc.sections[sit->second];
        auto kit = s.keys.find(fk);
        if (kit == s.keys.end()) return false;
        s.lines[kit->second].dead = true;
        s.keys.erase(kit);
        // With a=1 and a=2 in the section, removing just the first line would let a=2 appear the
        // next time the file is parsed.
        if (s.hasDuplicateKeys) {
            for (auto& l : s.lines)
                if (!l.dead && l.isKey && Fold(l.key) == fk) l.dead = true;
        }
        return true;
    }
    std::u16string value = Trim(*c.value);
    if (sit == doc.index.end()) {
        Section s;
        s.name = Trim(*c.section);
        s.header = u"[" + s.name + u"]";
        // The index takes the position that the following push_back fills.
        sit = doc.index.emplace(fs, doc.sections.size()).first;
        doc.sections.push_back(std::move(s));
    }
    Section& s = doc.sections[sit->second];
    auto kit = s.keys.find(fk);
    if (kit != s.keys.end()) {
        Line& l = s.lines[kit->second];
        // Compares the raw line too: a = 1 is rewritten as a=1 although the value stays 1, while a
        // line already in that form causes no write.
        if (l.value == value && l.raw == l.key + u"=" + value) return false;
        l.value = value;
        // Keeps the key as the file spells it, not as the caller did.
        l.raw = l.key + u"=" + value;
        return true;
    }
    Line l;
    l.isKey = true;
    l.key = Trim(*c.key);
    l.value = value;
    l.raw = l.key + u"=" + value;
    // After the last line of the section that is not blank. Only blank or deleted
    // lines follow that point, and none of them is indexed, so no index moves.
    size_t p = s.lines.size();
    while (p > 0 && (s.lines[p - 1].dead || Trim(s.lines[p - 1].raw).empty())) --p;
    // For the lines a=1, b=2 and a blank one, p is 2: the new key stands before the blank line,
    // which keeps separating this section from the next.
    s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(p), std::move(l));
    s.keys.emplace(std::move(fk), p);
    return true;
}

// Applies the changes and rewrites the file once (caller holds g_mutex). A
// whole replacement starts from an empty file instead of the one on disk and
// is written durably whatever it changes.
bool Commit(const Located& where, const std::vector<Change>& changes, bool whole = false) {
    const std::string& path = where.path;
    bool readable = true;
    std::shared_ptr<Doc> doc;
    if (whole) {
        // A fresh Doc has the encoding Ansi, so a whole replacement is written without a mark even
        // when the old file had one.
        doc = std::make_shared<Doc>();
        ParseInto(*doc, u"");
    } else {
        doc = Load(where, readable);
        // The empty Doc stands for content that could not be read; writing it back would wipe the
        // file.
        if (!readable) return false;
    }
    // The parsed copy is changed where it stands unless a snapshot holds it too
    // (the cache and this function hold one reference each); a write that
    // changes nothing then copies nothing. A failed write drops the changed copy
    // so the next read parses the file as it is.
    if (doc.use_count() > 2) doc = std::make_shared<Doc>(*doc);
    bool changed = whole;
    // Apply stands left of the ||, so it still runs for the remaining changes once changed is
    // true.
    for (const auto& c : changes) changed = Apply(*doc, c) || changed;
    if (!changed) return true;
    UINT cp = kv::GetAnsiCodePage();
    std::string bytes;
    struct stat st {};
    if (!EncodeFile(Serialize(*doc), doc->encoding, cp, bytes) || !ReplaceFile(path, bytes, st, whole)) {
        // The cached Doc may already carry the changes that did not reach the disk.
        Forget(path);
        return false;
    }
    Remember(path, StampOf(st, cp), std::move(doc));
    return true;
}

DWORD CopyOut(std::u16string_view v, char16_t* buffer, DWORD size) {
    // size must be at least 1, which the callers ensure. A value of 5 units in a buffer of 4 gives
    // 3 units and a NUL, and 3 is returned.
    size_t n = std::min<size_t>(v.size(), size - 1);
    if (n > 0) std::memcpy(buffer, v.data(), n * sizeof(char16_t));
    buffer[n] = u'\0';
    return static_cast<DWORD>(n);
}

DWORD CopyList(const std::vector<const std::u16string*>& names, char16_t* buffer, DWORD size) {
    if (size < 2) {
        buffer[0] = u'\0';
        return 0;
    }
    size_t pos = 0;
    const size_t room = size - 2;  // the list always ends with two NULs when cut
    for (const auto* n : names) {
        // A name needs its own NUL and the list one more. With size 6 and the names ab and cd, ab
        // fills places 0 to 2; cd would need 3 + 3, which is more than 5, so just c fits. The
        // buffer then holds ab, NUL, c, NUL, NUL, and the result is 4.
        if (pos + n->size() + 1 > size - 1) {
            // Does not fit whole: cut it and close the list.
            size_t take = std::min(n->size(), room - std::min(room, pos));
            std::memcpy(buffer + pos, n->data(), take * sizeof(char16_t));
            buffer[size - 2] = u'\0';
            buffer[size - 1] = u'\0';
            if (pos + take < size - 2) buffer[pos + take] = u'\0';
            return size - 2;
        }
        std::memcpy(buffer + pos, n->data(), n->size() * sizeof(char16_t));
        pos += n->size();
        buffer[pos++] = u'\0';
    }
    buffer[pos] = u'\0';
    // An empty list ends in two NULs as well, for callers that look for the double NUL.
    if (pos == 0 && size >= 2) buffer[1] = u'\0';
    return static_cast<DWORD>(pos);
}

}  // namespace

DWORD GetPrivateProfileStringW(const char16_t* section, const char16_t* key, const char16_t* defaultValue,
                               char16_t* buffer, DWORD size, const char16_t* fileName) {
    if (!buffer || size == 0) return 0;
    std::u16string_view def = defaultValue ? std::u16string_view(defaultValue) : std::u16string_view();
    if (section && key) {
        // Runs before g_mutex is taken and also when no file name is given. Calls that list
        // sections or keys are not reported.
        if (auto observer = g_readObserver.load()) observer->ValueRead(size);
    }
    if (!fileName || !*fileName) return section && key ? CopyOut(def, buffer, size) : CopyList({}, buffer, size);
    std::lock_guard<std::mutex> lock(g_mutex);
    bool readable = true;
    std::shared_ptr<Doc> doc = Load(Locate(fileName), readable);
    if (!section) {
        std::vector<const std::u16string*> names;
        for (size_t i = 1; i < doc->sections.size(); ++i) {
            const Section& s = doc->sections[i];
            if (s.dead) continue;
            auto it = doc->index.find(Fold(s.name));
            // Lists just the section the index points at, so a name that occurs twice in the file
            // appears once, in the place of its first occurrence. names holds pointers into doc,
            // which lives until the copy is done.
            if (it != doc->index.end() && it->second == i) names.push_back(&s.name);
        }
        return CopyList(names, buffer, size);
    }
    auto sit = doc->index.find(Fold(section));
    if (!key) {
        if (sit == doc->index.end()) return CopyList({}, buffer, size);
        const Section& s = doc->sections[sit->second];
        std::vector<const std::u16string*> names;
        for (size_t i = 0; i < s.lines.size(); ++i) {
            const Line& l = s.lines[i];
            if (l.dead || !l.isKey) continue;
            auto it = s.keys.find(Fold(l.key));
            // The same test for keys: a repeated key is listed once.
            if (it != s.keys.end() && it->second == i) names.push_back(&l.key);
        }
        return CopyList(names, buffer, size);
    }
    if (sit != doc->index.end()) {
        const Section& s = doc->sections[sit->second];
        auto kit = s.keys.find(Fold(key));
        // A key with nothing after the = counts as found and returns its empty value; the default
        // is for missing keys.
        if (kit != s.keys.end()) return CopyOut(s.lines[kit->second].value, buffer, size);
    }
    return CopyOut(def, buffer, size);
}

BOOL WritePrivateProfileStringW(const char16_t* section, const char16_t* key, const char16_t* value,
                                const char16_t* fileName) {
    if (!fileName || !*fileName || !Valid(section, key, value)) return FALSE;
    // Valid has ruled out a null section, which this constructor could not take.
    std::u16string s(section), k(key ? key : u""), v(value ? value : u"");
    std::vector<Change> changes{{&s, key ? &k : nullptr, value ? &v : nullptr}};
    std::lock_guard<std::mutex> lock(g_mutex);
    return Commit(Locate(fileName), changes) ? TRUE : FALSE;
}

UINT GetPrivateProfileIntW(const char16_t* section, const char16_t* key, int defaultValue, const char16_t* fileName) {
    if (!section || !key || !fileName || !*fileName) return static_cast<UINT>(defaultValue);
    std::u16string text;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        bool readable = true;
        std::shared_ptr<Doc> doc = Load(Locate(fileName), readable);
        auto sit = doc->index.find(Fold(section));
        if (sit == doc->index.end()) return static_cast<UINT>(defaultValue);
        const Section& s = doc->sections[sit->second];
        auto kit = s.keys.find(Fold(key));
        if (kit == s.keys.end()) return static_cast<UINT>(defaultValue);
        // Copied out, so the number is parsed after the lock is released.
        text = s.lines[kit->second].value;
    }
    // A key that exists but holds no number gives 0, not the default.
    return kv::ParseProfileInt(text);
}

namespace kv {

ProfileBatch::ProfileBatch(CString fileName, Mode mode) : m_file(std::move(fileName)), m_mode(mode) {}

ProfileBatch::~ProfileBatch() {
    // Writes what was not committed, but its result is lost; a caller who needs it must call
    // Commit. Without queued changes nothing happens here even in ReplaceWhole mode, whereas an
    // explicit Commit would then write an empty file.
    if (!m_ops.empty()) Commit();
}

// Checks and copies the strings; the file is not touched before Commit. A refused change leaves
// those queued earlier in place.
bool ProfileBatch::Write(const char16_t* section, const char16_t* key, const char16_t* value) {
    if (!Valid(section, key, value)) return false;
    m_ops.push_back(Op{section, key ? key : u"", value ? value : u"", key != nullptr, value != nullptr});
    return true;
}

bool ProfileBatch::Commit() {
    if (m_file.IsEmpty()) {
        m_ops.clear();
        return false;
    }
    std::vector<Change> changes;
    changes.reserve(m_ops.size());
    for (const auto& op : m_ops)
        changes.push_back({&op.section, op.hasKey ? &op.key : nullptr, op.hasKey && op.hasValue ? &op.value : nullptr});
    bool ok;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        const bool whole = m_mode == Mode::ReplaceWhole;
        // The :: reaches the function above instead of this method. It applies the batch in the
        // order of the Write calls with a single rewrite, so for one key the last value stands.
        ok = (changes.empty() && !whole) || ::Commit(Locate(m_file.GetString()), changes, whole);
    }
    // Emptied after a failure too, so a second Commit does not try the same changes again.
    m_ops.clear();
    return ok;
}

ProfileReadObserver* SetProfileReadObserver(ProfileReadObserver* observer) {
    // The former observer is returned so that the caller can put it back.
    return g_readObserver.exchange(observer);
}

bool ReplaceFileDurably(const CString& path, const std::string& bytes) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const std::string native = Locate(path.GetString()).path;
    struct stat st {};
    const bool ok = ReplaceFile(native, bytes, st, true);
    // There is no Doc for these bytes, so the cached one is dropped and the next Load parses the
    // file anew.
    Forget(native);
    return ok;
}

bool SyncFileToDisk(const CString& path) {
    const int fd = ::open(path.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even when the sync failed.
    return ::close(fd) == 0 && ok;
}

void SyncFolderOfFile(const CString& path) { SyncFolderOf(path.ToUtf8()); }

int RemoveStaleTemporaries(const CString& folder) {
    const std::string dir = folder.ToUtf8();
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return 0;
    int removed = 0;
    while (const dirent* e = ::readdir(d)) {
        if (!IsOwnTemporaryName(e->d_name))
            continue;
        const std::string path = (dir.empty() ? std::string() : dir + "/") + e->d_name;
        struct stat st {};
        // lstat looks at the entry itself, so a symbolic link whose name fits the pattern is left
        // alone.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // Seconds first, nanoseconds when they are equal, so that temporaries written since this
        // run began stay.
        const bool older = st.st_mtim.tv_sec < g_programStart.tv_sec ||
                           (st.st_mtim.tv_sec == g_programStart.tv_sec && st.st_mtim.tv_nsec < g_programStart.tv_nsec);
        if (older && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(d);
    return removed;
}

void FlushProfileCache() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Snapshots go on working, as they hold their Doc by a reference of their own.
    g_cache.clear();
    g_cachedBytes = 0;
}

// Skips blanks, takes one sign and reads digits up to the first other character: 12ab gives 12,
// and text without leading digits gives 0.
UINT ParseProfileInt(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    long long v = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        v = v * 10 + (text[i] - u'0');
        if (v > 0xFFFFFFFFLL) v = 0xFFFFFFFFLL;  // saturate instead of overflowing
    }
    if (negative) v = -v;
    // Wraps to 32 bits: -1 becomes 0xFFFFFFFF, which reads as -1 again when cast to a 32-bit int.
    return static_cast<UINT>(static_cast<std::uint32_t>(static_cast<std::int64_t>(v)));
}

ProfileSnapshot::ProfileSnapshot(const CString& fileName) {
    if (fileName.IsEmpty()) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    // Shares the cached Doc. This further reference makes Commit change a copy, so the snapshot
    // keeps showing the file as it was now.
    m_doc = Load(Locate(fileName.GetString()), m_readable);
}

ProfileSnapshot::ProfileSnapshot(const CString& fileName, size_t headBytes) {
    if (fileName.IsEmpty()) return;
    const Located where = Locate(fileName.GetString());
    if (!where.found) return;
    if (!S_ISREG(where.st.st_mode)) {
        m_readable = false;
        return;
    }
    const size_t fileSize = static_cast<size_t>(where.st.st_size);
    // A file that fits into the head is taken whole through the cache, which may already hold it.
    if (fileSize <= headBytes) {
        std::lock_guard<std::mutex> lock(g_mutex);
        m_doc = Load(where, m_readable);
        return;
    }
    int fd = ::open(where.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        m_readable = false;
        return;
    }
    std::string bytes(headBytes, '\0');
    size_t got = 0;
    // read may return less than asked for, so it repeats until the head is full, the file ends or
    // an error stops it.
    while (got < headBytes) {
        ssize_t n = ::read(fd, bytes.data() + got, headBytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    m_whole = got >= fileSize;
    if (!m_whole) {
        // Only whole lines: a cut line would be a value that is not in the file.
        // (A UTF-16 line ends with the two bytes of its LF.)
        const bool utf16 = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
        // With headBytes 10, a file of [A] CRLF k=123 CRLF is cut after the 3. The last LF is at
        // 4, so 5 bytes remain and k is missing instead of wrong.
        size_t end = bytes.rfind('\n');
        if (utf16) {
            // In UTF-16 the byte 0x0A may also be half of another unit. A real LF stands at an
            // even offset with a zero byte after it; anything else sends the search further back.
            while (end != std::string::npos && (end % 2 != 0 || end + 1 >= bytes.size() || bytes[end + 1] != '\0'))
                end = end == 0 ? std::string::npos : bytes.rfind('\n', end - 1);
            // Keeps both bytes of the LF or, when there is none, just the mark.
            bytes.resize(end == std::string::npos ? 2 : end + 2);
        } else {
            bytes.resize(end == std::string::npos ? 0 : end + 1);
        }
    }
    auto doc = std::make_shared<Doc>();
    ParseInto(*doc, DecodeFile(bytes, doc->encoding, kv::GetAnsiCodePage()));
    // Stays out of the cache, whose entries stand for entire files.
    m_doc = std::move(doc);
}

namespace {

// FoldCase, without the call for the ASCII letters every key of a case has.
inline char16_t FoldUnit(char16_t c) {
    // As unsigned, the difference is below 26 just for A to Z, since smaller units wrap to large
    // numbers. Setting 0x20 turns Z (0x5A) into z (0x7A).
    if (c < 0x80) return static_cast<unsigned>(c - u'A') < 26u ? static_cast<char16_t>(c | 0x20) : c;
    return kv::FoldCase(c);
}

// Hashes folded units, so two spellings that FoldedEqual accepts get the same hash. For keys the
// seed is the section's number, which spreads a key name that recurs in many sections; section
// names use kSectionSeed.
std::uint32_t FoldedHash(std::uint32_t seed, std::u16string_view s) {
    std::uint32_t h = 2166136261u ^ (seed * 16777619u);
    for (char16_t c : s) h = (h ^ FoldUnit(c)) * 16777619u;
    return h;
}

bool FoldedEqual(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && FoldUnit(a[i]) != FoldUnit(b[i])) return false;
    return true;
}

// Returns a part of s and not a copy: Build subtracts data pointers to find where a name or value
// lies in the text.
std::u16string_view TrimView(std::u16string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Whether the code page gives every 7-bit byte as the same unit, so that an
// all-ASCII file needs no conversion (asked of the converter once per thread
// and code page).
bool KeepsAscii(UINT cp) {
    if (cp == 1252 || cp == CP_UTF8) return true;
    thread_local UINT cachedCp = 0;
    thread_local bool cached = false;
    if (cachedCp != cp) {
        // Sends the bytes 1 to 127 through the converter at once and expects 127 units with the
        // same numbers back. The answer is kept per thread, so no lock is needed.
        char ascii[127];
        for (int i = 0; i < 127; ++i) ascii[i] = static_cast<char>(i + 1);
        char16_t wide[127];
        const int n = MultiByteToWideChar(cp, 0, ascii, 127, wide, 127);
        cached = n == 127;
        for (int i = 0; cached && i < 127; ++i) cached = wide[i] == static_cast<char16_t>(i + 1);
        cachedCp = cp;
    }
    return cached;
}

constexpr std::uint32_t kSectionSeed = 0xFFFFFFFFu;

}  // namespace

// Reads the file without g_mutex and without the cache. An empty name or a missing file leaves an
// index in which nothing is found; a file that cannot be read also sets m_readable to false. Text
// that kept changing is taken as last read.
ProfileIndex::ProfileIndex(const CString& fileName) {
    if (fileName.IsEmpty()) return;
    const Located where = Locate(fileName.GetString());
    if (!where.found) return;
    if (!S_ISREG(where.st.st_mode)) {
        m_readable = false;
        return;
    }
    const UINT cp = kv::GetAnsiCodePage();
    std::string bytes;
    Stamp stamp;
    if (ReadConsistently(where.path, cp, bytes, stamp) == ReadResult::Failed) {
        m_readable = false;
        return;
    }
    bool oneToOne = false;
    // Decode comes first because Build walks m_text. bytes ends with this constructor, so Build
    // keeps positions in m_text and nothing that refers to bytes.
    Decode(bytes, cp, oneToOne);
    Build(bytes, oneToOne);
}

ProfileIndex::~ProfileIndex() = default;

// The text of the file's bytes by the rules of DecodeFile. oneToOne: the text
// has a unit for each byte, at the same place.
void ProfileIndex::Decode(const std::string& bytes, unsigned cp, bool& oneToOne) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    oneToOne = false;
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        const size_t units = (n - 2) / 2;
        m_units.reset(new char16_t[units + 1]);
        for (size_t i = 0; i < units; ++i) m_units[i] = static_cast<char16_t>(b[2 + 2 * i] | (b[3 + 2 * i] << 8));
        // m_text is a view of m_units here and of m_decoded in the converted cases; the buffer
        // behind it must stay unchanged as long as the index is used.
        m_text = std::u16string_view(m_units.get(), units);
        return;
    }
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        m_decoded = kv::Utf8ToUtf16(std::string_view(bytes).substr(3));
        m_text = m_decoded;
        return;
    }
    if (n == 0) return;
    if (KeepsAscii(cp)) {
        m_units.reset(new char16_t[n + 1]);
        char16_t* out = m_units.get();
        // Widens the bytes without looking at them and collects their bits here; the top bits are
        // tested once at the end. A single byte above 0x7F discards the result and sends the file
        // to the converter.
        std::uint64_t high = 0;
        size_t i = 0;
#if defined(__SSE2__)
        __m128i any = _mm_setzero_si128();
        const __m128i zero = _mm_setzero_si128();
        // Interleaving with zero bytes makes 16 bytes into 16 units, the lower 8 first. A 20-byte
        // file takes one round here and leaves 4 bytes to the single steps below.
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            any = _mm_or_si128(any, v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(v, zero));
        }
        // movemask gathers the top bit of each byte, so nonzero means that some byte was not
        // ASCII.
        if (_mm_movemask_epi8(any) != 0) high = 0x80;
#endif
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, b + i, 8);
            high |= w;
            for (int k = 0; k < 8; ++k) out[i + k] = static_cast<char16_t>((w >> (8 * k)) & 0xFF);
        }
        for (; i < n; ++i) {
            high |= b[i];
            out[i] = b[i];
        }
        if ((high & 0x8080808080808080ull) == 0) {
            m_text = std::u16string_view(m_units.get(), n);
            // Unit i comes from byte i, which lets Build search for line feeds in the bytes with
            // memchr.
            oneToOne = true;
            return;
        }
        m_units.reset();
    }
    if (n > INT_MAX) return;
    // No code page makes more units than bytes; a converter that would is
    // asked for the size first.
    m_decoded.resize(n);
    int got = MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(n), m_decoded.data(), static_cast<int>(n));
    if (got <= 0) {
        const int need = MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(n), nullptr, 0);
        m_decoded.resize(static_cast<size_t>(need > 0 ? need : 0));
        got = need > 0 ? MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(n), m_decoded.data(), need) : 0;
    }
    m_decoded.resize(static_cast<size_t>(got > 0 ? got : 0));
    m_text = m_decoded;
}

void ProfileIndex::Build(const std::string& bytes, bool oneToOne) {
    // One pass over the lines, by the rules of ParseInto: a section's keys
    // count only in the first section of its name, the lines before the first
    // header in none.
    const std::u16string_view text(m_text);
    // Where the line from `from` ends; a text made byte for byte has its line
    // feeds where the bytes have them.
    auto lineFeed = [&](size_t from) -> size_t {
        if (oneToOne) {
            const void* hit = std::memchr(bytes.data() + from, '\n', bytes.size() - from);
            return hit ? static_cast<size_t>(static_cast<const char*>(hit) - bytes.data()) : std::u16string_view::npos;
        }
        for (size_t i = from; i < text.size(); ++i)
            if (text[i] == u'\n') return i;
        return std::u16string_view::npos;
    };
    // A hash table with linear probing: a slot holds the section's number plus one, and 0 means
    // free. Its size stays a power of two so that hash & mask gives a slot.
    std::vector<std::uint32_t> sectionSlots(16, 0);
    auto findSection = [&](std::u16string_view name, std::uint32_t hash) -> int {
        const size_t mask = sectionSlots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::uint32_t slot = sectionSlots[i];
            // Reports the free slot as a negative number, which the caller turns back with -1 -
            // found: slot 5 comes back as -6 and gives 5 again.
            if (slot == 0) return -1 - static_cast<int>(i);
            const Name& s = m_sections[slot - 1];
            if (FoldedEqual(text.substr(s.pos, s.len), name)) return static_cast<int>(slot - 1);
        }
    };
    // An estimate of 24 units a line; a poor guess costs memory or a regrowth, not correctness.
    m_entries.reserve(text.size() / 24 + 8);
    int current = -1;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = lineFeed(pos);
        const size_t end = nl == std::u16string_view::npos ? text.size() : nl;
        std::u16string_view line = text.substr(pos, end - pos);
        const size_t lineStart = pos;
        pos = nl == std::u16string_view::npos ? text.size() : nl + 1;
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        const std::u16string_view t = TrimView(line);
        if (t.empty()) continue;
        // Where the trimmed line starts in the whole text. For a first line of two blanks and [ A
        // ] it is 2; the name lies 2 further on, so its position is 4.
        const size_t tStart = lineStart + static_cast<size_t>(t.data() - line.data());
        if (t[0] == u'[') {
            const size_t close = t.find(u']');
            const std::u16string_view name =
                TrimView(t.substr(1, close == std::u16string_view::npos ? std::u16string_view::npos : close - 1));
            const std::uint32_t hash = FoldedHash(kSectionSeed, name);
            const int found = findSection(name, hash);
            if (found >= 0) {
                current = -1;  // a later section of a name already seen: never looked up
                continue;
            }
            m_sections.push_back({static_cast<std::uint32_t>(tStart + (name.data() - t.data())),
                                  static_cast<std::uint32_t>(name.size())});
            sectionSlots[static_cast<size_t>(-1 - found)] = static_cast<std::uint32_t>(m_sections.size());
            current = static_cast<int>(m_sections.size() - 1);
            // Keeps the table at most half full, so that a probe reaches a free slot and ends. The
            // ninth section doubles 16 slots to 32; since the mask changes, the sections are all
            // placed anew.
            if (m_sections.size() * 2 > sectionSlots.size()) {
                std::vector<std::uint32_t> grown(sectionSlots.size() * 2, 0);
                const size_t mask = grown.size() - 1;
                for (size_t k = 0; k < m_sections.size(); ++k) {
                    const Name& s = m_sections[k];
                    size_t i = FoldedHash(kSectionSeed, text.substr(s.pos, s.len)) & mask;
                    while (grown[i] != 0) i = (i + 1) & mask;
                    grown[i] = static_cast<std::uint32_t>(k + 1);
                }
                sectionSlots.swap(grown);
            }
            continue;
        }
        // Skips keys before the first header and in a repeated section, where current is -1.
        if (current < 0 || t[0] == u';') continue;
        const size_t eq = t.find(u'=');
        if (eq == std::u16string_view::npos) continue;
        const std::u16string_view key = TrimView(t.substr(0, eq));
        const std::u16string_view value = TrimView(t.substr(eq + 1));
        const auto at = [&](std::u16string_view v) { return static_cast<std::uint32_t>(v.data() - text.data()); };
        // The key's hash is seeded with the section's number; Find must compute it the same way.
        m_entries.push_back({FoldedHash(static_cast<std::uint32_t>(current), key), static_cast<std::uint32_t>(current),
                             at(key), static_cast<std::uint32_t>(key.size()), at(value),
                             static_cast<std::uint32_t>(value.size()), false});
    }
    // The table of keys; of two keys of one name in a section the first counts.
    size_t slots = 16;
    while (slots < m_entries.size() * 2) slots *= 2;
    // At least twice as many slots as keys, again a power of two: 100 keys get 256.
    m_slots.assign(slots, 0);
    // The section table is kept for SectionOf, which probes it as findSection did.
    m_sectionSlots.swap(sectionSlots);
    const size_t mask = slots - 1;
    for (size_t k = 0; k < m_entries.size(); ++k) {
        Entry& e = m_entries[k];
        const std::u16string_view key = text.substr(e.keyPos, e.keyLen);
        for (size_t i = e.hash & mask;; i = (i + 1) & mask) {
            const std::uint32_t slot = m_slots[i];
            if (slot == 0) {
                m_slots[i] = static_cast<std::uint32_t>(k + 1);
                // Marks the entry that owns a slot. A repeated key keeps first false and stays in
                // m_entries without being found.
                e.first = true;
                break;
            }
            const Entry& o = m_entries[slot - 1];
            if (o.hash == e.hash && o.section == e.section && FoldedEqual(text.substr(o.keyPos, o.keyLen), key)) break;
        }
    }
}

int ProfileIndex::SectionOf(std::u16string_view name) const {
    // An index that was never built has no slots, and the mask below would be computed from a size
    // of 0.
    if (m_sections.empty()) return -1;
    name = TrimView(name);
    const size_t mask = m_sectionSlots.size() - 1;
    for (size_t i = FoldedHash(kSectionSeed, name) & mask;; i = (i + 1) & mask) {
        const std::uint32_t slot = m_sectionSlots[i];
        if (slot == 0) return -1;
        const Name& s = m_sections[slot - 1];
        // The result can be passed to Find again and again, so reading many keys of a section
        // hashes its name once.
        if (FoldedEqual(m_text.substr(s.pos, s.len), name)) return static_cast<int>(slot - 1);
    }
}

bool ProfileIndex::Find(int section, std::u16string_view key, std::u16string_view& value, std::size_t* near) const {
    if (section < 0 || m_entries.empty()) return false;
    key = TrimView(key);
    // near names the entry of the last hit. Keys asked for in file order lie next to each other,
    // so after entry 4 entry 5 is compared directly, without a hash. The section must match
    // because the next entry may belong to another one, and first because a repeated key must not
    // win over the earlier line.
    if (near && *near + 1 < m_entries.size()) {
        const Entry& e = m_entries[*near + 1];
        if (e.first && e.section == static_cast<std::uint32_t>(section) &&
            FoldedEqual(m_text.substr(e.keyPos, e.keyLen), key)) {
            value = m_text.substr(e.valuePos, e.valueLen);
            ++*near;
            return true;
        }
    }
    const std::uint32_t hash = FoldedHash(static_cast<std::uint32_t>(section), key);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint32_t slot = m_slots[i];
        if (slot == 0) return false;
        const Entry& e = m_entries[slot - 1];
        // The hash rules out most entries cheaply; section and text decide, since different keys
        // can share a hash.
        if (e.hash == hash && e.section == static_cast<std::uint32_t>(section) &&
            FoldedEqual(m_text.substr(e.keyPos, e.keyLen), key)) {
            value = m_text.substr(e.valuePos, e.valueLen);
            if (near) *near = slot - 1;
            return true;
        }
    }
}

bool ProfileIndex::Find(std::u16string_view section, std::u16string_view key, std::u16string_view& value) const {
    // An unknown section gives -1, which the other Find answers with false.
    return Find(SectionOf(section), key, value);
}

bool ProfileSnapshot::Find(const char16_t* section, const char16_t* key, std::u16string_view& value) const {
    if (!m_doc || !section || !key) return false;
    // Needs no lock: while the snapshot holds this Doc, Commit changes a copy instead.
    const Doc& doc = *static_cast<const Doc*>(m_doc.get());
    auto sit = doc.index.find(Fold(section));
    if (sit == doc.index.end()) return false;
    const Section& s = doc.sections[sit->second];
    auto kit = s.keys.find(Fold(key));
    if (kit == s.keys.end()) return false;
    // A view into the Doc, valid as long as something still holds that Doc.
    value = s.lines[kit->second].value;
    return true;
}

}  // namespace kv
