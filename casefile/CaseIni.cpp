/*
 * Looks keys up in one case file through a copy held in memory and gathers writes into a batch
 * that Commit sends off. Lookups by section name go through the private Find, which picks the
 * index or a snapshot; the getters differ in what they make of the stored text. Both copies are
 * built by the first const read that needs them and dropped by Commit.
 */
#include "casefile/CaseIni.h"

#include "platform/Files.h"

CCaseIni::CCaseIni(const CString& path) {
    if (path.IsEmpty() || !PathFileExistsW(path)) return;
    try {
        // An int thrown while opening leaves the object closed, the same state as a missing path:
        // reads find nothing and Commit returns false.
        m_file = std::make_unique<CIniFile>(path, FALSE);
    } catch (int) {
        m_file.reset();
    }
}

CCaseIni::CCaseIni(const CString& path, HeaderFirst) : CCaseIni(path) { m_headerFirst = true; }

CCaseIni::~CCaseIni() = default;

CCaseIni::Engine CCaseIni::s_engine = CCaseIni::Engine::Index;

bool CCaseIni::Find(const CString& section, std::u16string_view key, std::u16string_view& stored) const {
    if (!m_file || section.IsEmpty() || key.empty()) return false;
    // A header-first object goes to the snapshot even when the engine is Index.
    if (!m_headerFirst && s_engine == Engine::Index) {
        if (!m_index) m_index = std::make_unique<kv::ProfileIndex>(m_file->GetPath());
        return m_index->Find(section.str(), key, stored);
    }
    if (!m_snapshot) {
        m_snapshot = m_headerFirst ? std::make_unique<kv::ProfileSnapshot>(m_file->GetPath(), kHeaderBytes)
                                   : std::make_unique<kv::ProfileSnapshot>(m_file->GetPath());
    }
    // A view need not end in a null, and the snapshot takes a C string, hence the copy.
    const std::u16string k(key);
    if (m_snapshot->Find(section.GetString(), k.c_str(), stored)) return true;
    // A miss is final once the whole file is held. After a miss in the top part, the full copy
    // replaces it and serves later reads too.
    if (m_snapshot->Whole()) return false;
    m_snapshot = std::make_unique<kv::ProfileSnapshot>(m_file->GetPath());
    return m_snapshot->Find(section.GetString(), k.c_str(), stored);
}

bool CCaseIni::FindStored(const CString& section, std::u16string_view key, std::u16string_view& stored) const {
    return Find(section, key, stored);
}

// The general engine has no numbers: it keeps the names of the sections asked
// for, numbered in the order asked.
int CCaseIni::SectionNo(const CString& section) const {
    if (!m_file || section.IsEmpty()) return -1;
    if (!m_headerFirst && s_engine == Engine::Index) {
        if (!m_index) m_index = std::make_unique<kv::ProfileIndex>(m_file->GetPath());
        return m_index->SectionOf(section.str());
    }
    // A section the file lacks still gets a number here; the miss shows up in FindStored.
    for (size_t i = 0; i < m_sectionNames.size(); ++i)
        if (m_sectionNames[i] == section) return static_cast<int>(i);
    m_sectionNames.push_back(section);
    return static_cast<int>(m_sectionNames.size() - 1);
}

bool CCaseIni::FindStored(int sectionNo, std::u16string_view key, std::u16string_view& stored) const {
    if (sectionNo < 0 || key.empty()) return false;
    // Only a name lookup or SectionNo builds the index, so ask for the number again after Commit.
    if (!m_headerFirst && s_engine == Engine::Index) return m_index && m_index->Find(sectionNo, key, stored, &m_near);
    if (static_cast<size_t>(sectionNo) >= m_sectionNames.size()) return false;
    return Find(m_sectionNames[static_cast<size_t>(sectionNo)], key, stored);
}

CString CCaseIni::Unstore(std::u16string_view stored) {
    CString value(stored);
    // "a++b" becomes a, CR LF, b.
    if (stored.find(u"++") != std::u16string_view::npos) value.Replace(u"++", u"\r\n");
    return value;
}

bool CCaseIni::TryGet(const CString& section, const CString& key, CString& value) const {
    std::u16string_view stored;
    if (!Find(section, key.str(), stored)) return false;
    value = Unstore(stored);
    return true;
}

CString CCaseIni::Get(const CString& section, const CString& key, const CString& def) const {
    CString value;
    return TryGet(section, key, value) ? value : def;
}

int CCaseIni::GetInt(const CString& section, const CString& key, int def) const {
    std::u16string_view stored;
    // The default stands in for a missing key only; a stored value is always parsed.
    if (!Find(section, key.str(), stored)) return def;
    return static_cast<int>(kv::ParseProfileInt(stored));
}

bool CCaseIni::Has(const CString& section, const CString& key) const {
    std::u16string_view stored;
    return Find(section, key.str(), stored);
}

void CCaseIni::Set(const CString& section, const CString& key, const CString& value) {
    if (!m_file) {
        m_queueFailed = true;
        return;
    }
    if (!m_batch) m_batch = std::make_unique<CIniFile::Batch>(*m_file);
    // One refused write does not stop the others, but the flag makes Commit return false.
    if (!m_batch->WriteString(section, key, value)) m_queueFailed = true;
}

void CCaseIni::SetInt(const CString& section, const CString& key, int value) {
    if (!m_file) {
        m_queueFailed = true;
        return;
    }
    if (!m_batch) m_batch = std::make_unique<CIniFile::Batch>(*m_file);
    if (!m_batch->WriteInt(section, key, value)) m_queueFailed = true;
}

bool CCaseIni::Commit() {
    if (!m_file) return false;
    // With nothing queued, the write counts as done.
    const bool written = m_batch ? m_batch->Commit() != FALSE : true;
    m_snapshot.reset();  // later reads see what was written
    m_index.reset();
    return written && !m_queueFailed;
}
