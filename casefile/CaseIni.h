#pragma once
// The case loaders' and SaveReadings' access to one case file. Reads go to one
// parsed state of the file, taken at the first read (one parse and one check of
// the file per load, then a look-up in memory per key), and writes
// are queued into one batch, so loading and saving grow linearly with the
// number of readings. A missing file is not created: a load or save of a path
// that does not exist simply finds nothing and writes nothing.
#include <memory>

#include "config/IniFile.h"
#include "platform/CString.h"
#include "platform/Profile.h"

class CCaseIni {
public:
    explicit CCaseIni(const CString& path);
    // For a reader of the header keys only (the case lists): reads take the top
    // of the file first and read the whole file only for a key not found there,
    // so a long case costs what its header costs.
    struct HeaderFirst {};
    CCaseIni(const CString& path, HeaderFirst);
    ~CCaseIni();

    bool IsOpen() const { return m_file != nullptr; }
    CString Get(const CString& section, const CString& key, const CString& def) const;
    int GetInt(const CString& section, const CString& key, int def) const;
    bool Has(const CString& section, const CString& key) const;
    // The stored value; false when the key is missing.
    bool TryGet(const CString& section, const CString& key, CString& value) const;

    // Queue writes; Commit writes them all and reports whether every one landed.
    void Set(const CString& section, const CString& key, const CString& value);
    void SetInt(const CString& section, const CString& key, int value);
    bool Commit();

private:
    bool Find(const CString& section, const CString& key, std::u16string_view& stored) const;

    static constexpr size_t kHeaderBytes = 16 * 1024;
    std::unique_ptr<CIniFile> m_file;
    mutable std::unique_ptr<kv::ProfileSnapshot> m_snapshot;
    std::unique_ptr<CIniFile::Batch> m_batch;
    bool m_queueFailed = false;
    bool m_headerFirst = false;
};
