#include "casefile/CaseIni.h"

#include "platform/Files.h"

namespace {
// A default no stored value can equal: a line of an INI file holds no line break.
const CString kAbsent = u"\n<absent>\n";
}  // namespace

CCaseIni::CCaseIni(const CString& path) {
    if (path.IsEmpty() || !PathFileExistsW(path)) return;
    try {
        m_file = std::make_unique<CIniFile>(path, FALSE);
    } catch (int) {
        m_file.reset();
    }
}

CCaseIni::~CCaseIni() = default;

CString CCaseIni::Get(const CString& section, const CString& key, const CString& def) const {
    return m_file ? m_file->GetString(section, key, def) : def;
}

int CCaseIni::GetInt(const CString& section, const CString& key, int def) const {
    return m_file ? m_file->GetInt(section, key, def) : def;
}

bool CCaseIni::Has(const CString& section, const CString& key) const {
    return m_file && m_file->GetString(section, key, kAbsent) != kAbsent;
}

bool CCaseIni::TryGet(const CString& section, const CString& key, CString& value) const {
    if (!m_file) return false;
    value = m_file->GetString(section, key, kAbsent);
    return value != kAbsent;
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
    return written && !m_queueFailed;
}
