#include "casefile/CaseIni.h"

#include "platform/Files.h"

CCaseIni::CCaseIni(const CString& path) {
    if (path.IsEmpty() || !PathFileExistsW(path)) return;
    try {
        m_file = std::make_unique<CIniFile>(path, FALSE);
    } catch (int) {
        m_file.reset();
    }
}

CCaseIni::CCaseIni(const CString& path, HeaderFirst) : CCaseIni(path) { m_headerFirst = true; }

CCaseIni::~CCaseIni() = default;

bool CCaseIni::Find(const CString& section, const CString& key, std::u16string_view& stored) const {
    if (!m_file || section.IsEmpty() || key.IsEmpty()) return false;
    if (!m_snapshot) {
        m_snapshot = m_headerFirst ? std::make_unique<kv::ProfileSnapshot>(m_file->GetPath(), kHeaderBytes)
                                   : std::make_unique<kv::ProfileSnapshot>(m_file->GetPath());
    }
    if (m_snapshot->Find(section.GetString(), key.GetString(), stored)) return true;
    if (m_snapshot->Whole()) return false;
    m_snapshot = std::make_unique<kv::ProfileSnapshot>(m_file->GetPath());
    return m_snapshot->Find(section.GetString(), key.GetString(), stored);
}

bool CCaseIni::TryGet(const CString& section, const CString& key, CString& value) const {
    std::u16string_view stored;
    if (!Find(section, key, stored)) return false;
    value = CString(stored.data(), static_cast<int>(stored.size()));
    value.Replace(u"++", u"\r\n");
    return true;
}

CString CCaseIni::Get(const CString& section, const CString& key, const CString& def) const {
    CString value;
    return TryGet(section, key, value) ? value : def;
}

int CCaseIni::GetInt(const CString& section, const CString& key, int def) const {
    std::u16string_view stored;
    if (!Find(section, key, stored)) return def;
    return static_cast<int>(kv::ParseProfileInt(stored));
}

bool CCaseIni::Has(const CString& section, const CString& key) const {
    std::u16string_view stored;
    return Find(section, key, stored);
}

void CCaseIni::Set(const CString& section, const CString& key, const CString& value) {
    if (!m_file) {
        m_queueFailed = true;
        return;
    }
    if (!m_batch) m_batch = std::make_unique<CIniFile::Batch>(*m_file);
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
    const bool written = m_batch ? m_batch->Commit() != FALSE : true;
    m_snapshot.reset();  // later reads see what was written
    return written && !m_queueFailed;
}
