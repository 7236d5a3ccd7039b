#include "config/IniFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <new>
#include <vector>

#include "platform/Files.h"
#include "platform/Profile.h"

namespace {

// The existing file in any letter case, else the path where a new one goes.
std::string NativePath(const CString& path) { return kv::ResolvePathCase(path).ToUtf8(); }

}  // namespace

CString EncodeIniLineBreaks(const CString& value) {
    const std::u16string& s = value.str();
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'\r') {
            out += u"++";
            if (i + 1 < s.size() && s[i + 1] == u'\n') ++i;
        } else if (s[i] == u'\n') {
            out += u"++";
        } else {
            out += s[i];
        }
    }
    return CString(std::move(out));
}

CIniFile::CIniFile(CString path, BOOL truncate) {
    if (path.IsEmpty()) throw 1;
    m_strPath = std::move(path);
    std::string native = NativePath(m_strPath);
    if (::access(native.c_str(), F_OK) != 0) {
        int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd >= 0) ::close(fd);
    } else if (truncate) {
        int fd = ::open(native.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            if (::ftruncate(fd, 0) != 0) { /* not reported, as opening is not */ }
            ::close(fd);
        }
    }
}

CIniFile::~CIniFile() {
    if (m_deferred) CommitWrites();
}

void CIniFile::DeferWrites() {
    if (!m_deferred) m_deferred = std::make_unique<Batch>(*this);
}

BOOL CIniFile::CommitWrites() {
    if (!m_deferred) return TRUE;
    const BOOL ok = m_deferred->Commit();
    m_deferred.reset();
    return ok;
}

CString CIniFile::GetString(CString section, CString key, CString defaultValue) {
    if (section.IsEmpty() || key.IsEmpty()) return defaultValue;
    try {
        // Read again with a doubled buffer while the value fills the buffer.
        DWORD capacity = 1024;
        std::vector<char16_t> buffer;
        DWORD n = 0;
        for (;;) {
            buffer.assign(capacity, u'\0');
            n = GetPrivateProfileStringW(section, key, defaultValue, buffer.data(), capacity, m_strPath);
            if (n != capacity - 1 || capacity > 0x3FFFFFFF) break;
            capacity *= 2;
        }
        CString result(buffer.data(), static_cast<int>(n));
        result.Replace(u"++", u"\r\n");
        return result;
    } catch (const std::bad_alloc&) {
        return defaultValue;
    }
}

BOOL CIniFile::WriteString(CString section, CString key, CString value) {
    if (section.IsEmpty() || key.IsEmpty()) return FALSE;
    if (m_deferred) return m_deferred->WriteString(section, key, value);
    try {
        return WritePrivateProfileStringW(section, key, EncodeIniLineBreaks(value), m_strPath) ? TRUE : FALSE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}

int CIniFile::GetInt(CString section, CString key, int defaultValue) {
    if (section.IsEmpty() || key.IsEmpty()) return defaultValue;
    return static_cast<int>(GetPrivateProfileIntW(section, key, defaultValue, m_strPath));
}

BOOL CIniFile::WriteInt(CString section, CString key, int value) {
    if (section.IsEmpty() || key.IsEmpty()) return FALSE;
    if (m_deferred) return m_deferred->WriteInt(section, key, value);
    try {
        CString text;
        text.Format(u"%d", value);
        return WritePrivateProfileStringW(section, key, text, m_strPath) ? TRUE : FALSE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}

BOOL CIniFile::DeleteKey(CString section, CString key) {
    if (section.IsEmpty() || key.IsEmpty()) return FALSE;
    if (m_deferred) return m_deferred->DeleteKey(section, key);
    return WritePrivateProfileStringW(section, key, nullptr, m_strPath) ? TRUE : FALSE;
}

BOOL CIniFile::DeleteSection(CString section) {
    if (section.IsEmpty()) return FALSE;
    if (m_deferred) return m_deferred->DeleteSection(section);
    return WritePrivateProfileStringW(section, nullptr, nullptr, m_strPath) ? TRUE : FALSE;
}

CIniFile::Batch::Batch(const CIniFile& file) : m_batch(std::make_unique<kv::ProfileBatch>(file.GetPath())) {}

CIniFile::Batch::Batch(const CString& path, WholeFile)
    : m_batch(std::make_unique<kv::ProfileBatch>(path, kv::ProfileBatch::Mode::ReplaceWhole)) {}

CIniFile::Batch::~Batch() = default;

BOOL CIniFile::Batch::WriteString(CString section, CString key, CString value) {
    if (section.IsEmpty() || key.IsEmpty()) return FALSE;
    return m_batch->Write(section, key, EncodeIniLineBreaks(value)) ? TRUE : FALSE;
}

BOOL CIniFile::Batch::WriteInt(CString section, CString key, int value) {
    if (section.IsEmpty() || key.IsEmpty()) return FALSE;
    CString text;
    text.Format(u"%d", value);
    return m_batch->Write(section, key, text) ? TRUE : FALSE;
}

BOOL CIniFile::Batch::DeleteKey(CString section, CString key) {
    if (section.IsEmpty() || key.IsEmpty()) return FALSE;
    return m_batch->Write(section, key, nullptr) ? TRUE : FALSE;
}

BOOL CIniFile::Batch::DeleteSection(CString section) {
    if (section.IsEmpty()) return FALSE;
    return m_batch->Write(section, nullptr, nullptr) ? TRUE : FALSE;
}

BOOL CIniFile::Batch::Commit() { return m_batch->Commit() ? TRUE : FALSE; }

void CIniFile::Batch::Discard() { m_batch->Discard(); }
