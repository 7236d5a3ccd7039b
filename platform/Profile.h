#pragma once
// The private-profile (INI file) functions, built on an engine of our own.
//
// Files: one "[section]" line, then one "key=value" line per key. Section and
// key names match without regard to case; surrounding blanks of names and
// values are ignored; lines starting with ";" are comments. A new key goes to
// the end of its section, a new section to the end of the file. A file that
// starts with a UTF-16LE byte-order mark is read and written as UTF-16LE, one
// with a UTF-8 mark as UTF-8, any other (including an empty one) as 8-bit text
// in the ANSI code page (kv::GetAnsiCodePage).
//
// Every write replaces the file atomically (a temporary file beside it, then a
// rename; the permissions are kept), so a concurrent reader sees the old or the
// new file, never half of one. A parsed copy of each file is kept, keyed by
// path, size, inode and modification time: reading many keys parses the file
// once, and a change by anyone else is noticed at the next call. All functions
// are thread-safe. When the exact path does not exist, a path differing only in
// letter case is used.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CString.h"
#include "platform/Types.h"

// section null: the names of all sections; key null: the names of the keys of
// the section. Lists are NUL-separated and end with an extra NUL; when the list
// does not fit, it is cut, ends with two NULs and size - 2 is returned. A value
// that does not fit is cut to size - 1 units and size - 1 is returned. A missing
// file, section or key gives the default (empty when null). Returns the number
// of units copied, not counting the terminating NUL.
DWORD GetPrivateProfileStringW(const char16_t* section, const char16_t* key, const char16_t* defaultValue,
                               char16_t* buffer, DWORD size, const char16_t* fileName);

// value null: delete the key; key null: delete the whole section. A missing
// file is created. FALSE when the file cannot be written, when section is null,
// or when a name or value holds a line break (or a key "=", a section "]"),
// which would change the structure of the file.
BOOL WritePrivateProfileStringW(const char16_t* section, const char16_t* key, const char16_t* value,
                                const char16_t* fileName);

// The decimal number the value begins with (after blanks, with an optional
// sign; 0 when it starts with no digit); the default when the key is missing.
// Negative numbers come back as their two's complement, so a cast to int
// restores them.
UINT GetPrivateProfileIntW(const char16_t* section, const char16_t* key, int defaultValue, const char16_t* fileName);

namespace kv {

// Many writes to one file in a single rewrite. Operations are queued and applied
// in order by Commit onto the file as it is then; reads through the functions
// above do not see queued operations before Commit. A batch destroyed with
// operations still queued commits them.
class ProfileBatch {
public:
    // Keys: the operations change the file as it is. ReplaceWhole: the file's
    // old content is not kept; Commit writes exactly the queued keys as one
    // durable replacement (synced before the rename, the folder after), so the
    // file is never empty or partly written in between.
    enum class Mode { Keys, ReplaceWhole };
    explicit ProfileBatch(CString fileName, Mode mode = Mode::Keys);
    ~ProfileBatch();
    ProfileBatch(const ProfileBatch&) = delete;
    ProfileBatch& operator=(const ProfileBatch&) = delete;

    // Same argument rules as WritePrivateProfileStringW (null value deletes the
    // key, null key the section); FALSE, and nothing queued, for arguments that
    // call would refuse.
    bool Write(const char16_t* section, const char16_t* key, const char16_t* value);
    // Applies every queued operation with one rewrite of the file. TRUE when the
    // file was written (or nothing was queued). The queue is empty afterwards.
    bool Commit();
    // Drops what is queued: nothing is written, not even at destruction.
    void Discard() { m_ops.clear(); }
    size_t Pending() const { return m_ops.size(); }

private:
    struct Op {
        std::u16string section, key, value;
        bool hasKey, hasValue;
    };
    CString m_file;
    Mode m_mode = Mode::Keys;
    std::vector<Op> m_ops;
};

// Replaces the file with `bytes` the way every profile write does (a
// temporary ".<name>.tmp<pid>_<n>" beside it, then a rename) and durably
// (synced before the rename, the folder after). False, with the old file left
// as it was, when anything fails.
bool ReplaceFileDurably(const CString& path, const std::string& bytes);

// Removes the temporaries of that pattern in `folder` that are older than this
// program's start: a run killed mid-write left them. Newer ones may belong to a
// write in progress and stay. The number removed.
int RemoveStaleTemporaries(const CString& folder);

// For writers that put a finished file in place themselves: syncs a file's
// bytes to the disk (false when that fails), and the folder holding a path
// after a rename in it.
bool SyncFileToDisk(const CString& path);
void SyncFolderOfFile(const CString& path);

// Sees the buffer size of every GetPrivateProfileStringW call that reads a
// value (not a list), so that tests can tell how callers size their buffers
// (platform/fakes/ProfileReadSizes.h).
class ProfileReadObserver {
public:
    virtual ~ProfileReadObserver() = default;
    virtual void ValueRead(DWORD bufferSize) = 0;
};
// Installs `observer` (not owned); nullptr removes it. Returns the previous one.
ProfileReadObserver* SetProfileReadObserver(ProfileReadObserver* observer);

// One parsed state of a file, for a reader that looks up many keys in a row (a
// case load): the file is located, checked and parsed once, when the snapshot is
// made, and every look-up after that is a search in memory. Changes to the file
// made afterwards are not seen; writes through the functions above never alter
// a state a snapshot holds.
class ProfileSnapshot {
public:
    explicit ProfileSnapshot(const CString& fileName);
    // The state of the file's first `headBytes` bytes only (cut after the last
    // whole line), for a reader that needs the keys at the top of a long file,
    // as a case list needs the header of each case. Not taken from nor kept in
    // the parsed copies.
    ProfileSnapshot(const CString& fileName, size_t headBytes);
    // Whether the whole file was read (always so for the first constructor).
    bool Whole() const { return m_whole; }
    // False when the file exists but could not be read (a missing file is an
    // empty, readable one).
    bool Readable() const { return m_readable; }
    // The stored value, trimmed as GetPrivateProfileStringW gives it; false when
    // the section or key is missing. The view lives as long as the snapshot.
    bool Find(const char16_t* section, const char16_t* key, std::u16string_view& value) const;

private:
    std::shared_ptr<const void> m_doc;
    bool m_readable = true;
    bool m_whole = true;
};

// The same look-ups as a ProfileSnapshot for a reader that wants one file as
// fast as it can be read (a case load): the file is read and decoded once and
// cut into one flat table of names and values, which point into the decoded
// text; nothing is allocated per key, nothing is shared with the parsed copies
// of the functions above. Every look-up gives what GetPrivateProfileStringW
// would have given from the file as it was read.
class ProfileIndex {
public:
    explicit ProfileIndex(const CString& fileName);
    ~ProfileIndex();
    ProfileIndex(const ProfileIndex&) = delete;
    ProfileIndex& operator=(const ProfileIndex&) = delete;
    // False when the file exists but could not be read (a missing file is an
    // empty, readable one).
    bool Readable() const { return m_readable; }
    // The stored value, trimmed; false when the section or key is missing. The
    // view lives as long as the index.
    bool Find(std::u16string_view section, std::u16string_view key, std::u16string_view& value) const;
    // The same in two steps, for a reader of many keys of one section: the
    // section's number (-1 when it is missing), then the key in it.
    // `near`, when given, is where the last look-up of the reader ended: a
    // reader going through the keys in the order of the file finds each right
    // after it, without a search.
    int SectionOf(std::u16string_view name) const;
    bool Find(int section, std::u16string_view key, std::u16string_view& value, std::size_t* near = nullptr) const;

private:
    struct Entry {
        std::uint32_t hash, section, keyPos, keyLen, valuePos, valueLen;
        bool first;  // the first key of its name in the section: the one that counts
    };
    struct Name {
        std::uint32_t pos, len;
    };
    std::u16string_view m_text;          // the decoded file, held by one of:
    std::unique_ptr<char16_t[]> m_units;  // text of a file its bytes map to one by one
    std::u16string m_decoded;             // text of any other file
    std::vector<Name> m_sections;        // first section of each name, in file order
    std::vector<Entry> m_entries;        // first key of each name in its section
    std::vector<std::uint32_t> m_slots;  // open addressing: entry + 1, 0 empty
    std::vector<std::uint32_t> m_sectionSlots;  // the same for m_sections
    bool m_readable = true;

    void Decode(const std::string& bytes, unsigned codePage, bool& oneToOne);
    void Build(const std::string& bytes, bool oneToOne);
};

// The number GetPrivateProfileIntW makes of a stored value.
UINT ParseProfileInt(std::u16string_view text);

// Drops every parsed copy (tests that change the ANSI code page or touch files
// behind the engine's back within one clock tick use it).
void FlushProfileCache();

}  // namespace kv
