#pragma once
// The accessor of every INI-style file the program keeps (case files,
// QelConfig.ini, Report_<name>.ini, Cnf.start, language files). Built on the
// stack for each use; it holds no open file, every call goes to the file.
// A line break inside a value is stored as "++" and read back as CR LF.
#include <memory>

#include "platform/CString.h"
#include "platform/Types.h"

namespace kv {
class ProfileBatch;
}

class CIniFile {
public:
    // Throws the int 1 when path is empty. Creates the file empty when it does
    // not exist; truncate empties an existing one. Neither failure is reported:
    // later reads give the defaults and later writes FALSE.
    CIniFile(CString path, BOOL truncate = FALSE);
    virtual ~CIniFile();

    CString GetString(CString section, CString key, CString defaultValue);
    BOOL WriteString(CString section, CString key, CString value);
    int GetInt(CString section, CString key, int defaultValue);
    BOOL WriteInt(CString section, CString key, int value);
    BOOL DeleteKey(CString section, CString key);
    BOOL DeleteSection(CString section);

    const CString& GetPath() const { return m_strPath; }

    // From here on the writes above are queued and land together at
    // CommitWrites (or when the object goes), one rewrite of the file instead of
    // one per key: saves that write many keys stay linear in the file's size.
    // Each write then reports only whether it could be queued; reads do not see
    // queued writes. CommitWrites reports whether they all landed.
    void DeferWrites();
    BOOL CommitWrites();

    // Many writes to the file in a single rewrite, for the writers of large
    // files. Same rules as the single calls (empty section or key: FALSE and
    // nothing queued); Commit writes everything at once and reports success.
    // Reads do not see queued writes before Commit. Destroyed uncommitted, it
    // commits what is queued.
    class Batch {
    public:
        explicit Batch(const CIniFile& file);
        // A batch that replaces the whole file at `path` with exactly what it
        // writes, as one durable rename at Commit: the old file stays whole
        // until then, and nothing (not even an empty file) appears when the
        // commit fails. The file is not touched before Commit.
        enum class WholeFile { Replace };
        Batch(const CString& path, WholeFile);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        BOOL WriteString(CString section, CString key, CString value);
        BOOL WriteInt(CString section, CString key, int value);
        BOOL DeleteKey(CString section, CString key);
        BOOL DeleteSection(CString section);
        BOOL Commit();
        // Forgets the queued writes; the file stays as it is.
        void Discard();

    private:
        std::unique_ptr<kv::ProfileBatch> m_batch;
    };

private:
    CString m_strPath;
    std::unique_ptr<Batch> m_deferred;
};

// Every line-break form (CR LF, lone LF, lone CR) as "++", the stored form.
CString EncodeIniLineBreaks(const CString& value);
