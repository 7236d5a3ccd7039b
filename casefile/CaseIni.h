#pragma once
// The case loaders' and SaveReadings' access to one case file. Reads go to one
// flat index of the file (kv::ProfileIndex), made at the first read: the file
// is read and cut into keys once per load, then each key is a look-up in
// memory. Writes are queued into one batch, so loading and saving grow
// linearly with the number of readings. A missing file is not created: a load or save of a path
// that does not exist simply finds nothing and writes nothing.
#include <memory>
#include <string_view>
#include <vector>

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
    // The value as it stands in the file (line breaks still "++"), for readers
    // of many keys that want no string per key; it lives as long as this
    // object, or until Commit.
    bool FindStored(const CString& section, std::u16string_view key, std::u16string_view& stored) const;
    // The same for many keys of one section: its number (-1 when missing),
    // then each key in it.
    int SectionNo(const CString& section) const;
    bool FindStored(int sectionNo, std::u16string_view key, std::u16string_view& stored) const;
    // A stored value as TryGet gives it.
    static CString Unstore(std::u16string_view stored);

    // Which engine the reads go to: the flat index, or the parsed copies of the
    // general profile functions (the reference the index is tested against).
    enum class Engine { Index, Profile };
    static Engine s_engine;

    // Queue writes; Commit writes them all and reports whether every one landed.
    void Set(const CString& section, const CString& key, const CString& value);
    void SetInt(const CString& section, const CString& key, int value);
    bool Commit();

private:
    bool Find(const CString& section, std::u16string_view key, std::u16string_view& stored) const;

    static constexpr size_t kHeaderBytes = 16 * 1024;
    std::unique_ptr<CIniFile> m_file;
    mutable std::unique_ptr<kv::ProfileSnapshot> m_snapshot;
    mutable std::unique_ptr<kv::ProfileIndex> m_index;
    mutable std::size_t m_near = 0;  // where the last look-up by section number ended
    mutable std::vector<CString> m_sectionNames;  // SectionNo of the general engine
    std::unique_ptr<CIniFile::Batch> m_batch;
    bool m_queueFailed = false;
    bool m_headerFirst = false;
};
