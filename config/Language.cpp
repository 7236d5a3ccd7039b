#include "config/Language.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "config/IniFile.h"
#include "config/TextConvert.h"
#include "platform/Debug.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"

CLanguage g_Language;
std::map<CString, CString> g_LanguageList;

namespace {

constexpr DWORD kListCapacity = 40960;
constexpr DWORD kValueCapacity = 512;

std::mutex g_providerMutex;
std::function<CString()> g_appDirProvider;

bool EqualsNoCase(const CString& a, const char16_t* b) { return a.CompareNoCase(b) == 0; }

void CollectInto(const CString& folder, std::vector<CString>& names, bool& ok) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(folder + u"/*.*", &data);
    if (find == INVALID_HANDLE_VALUE) {
        ok = false;
        return;
    }
    do {
        CString name(data.cFileName);
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            names.push_back(name);
        } else if (name.GetAt(0) != u'.' && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            // A linked folder is not entered: a link back up would never end.
            bool inner = true;
            CollectInto(folder + u"/" + name, names, inner);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

// The NUL-separated names of a list the profile call filled.
std::vector<CString> SplitList(const char16_t* buffer, size_t size) {
    std::vector<CString> out;
    size_t i = 0;
    while (i < size && buffer[i] != u'\0') {
        size_t start = i;
        while (i < size && buffer[i] != u'\0') ++i;
        out.emplace_back(std::u16string_view(buffer + start, i - start));
        ++i;
    }
    return out;
}

}  // namespace

CString LanguageAppDirectory() {
    std::function<CString()> provider;
    {
        std::lock_guard<std::mutex> lock(g_providerMutex);
        provider = g_appDirProvider;
    }
    return provider ? provider() : GetAppDirectory();
}

void SetLanguageAppDirectoryProvider(std::function<CString()> provider) {
    std::lock_guard<std::mutex> lock(g_providerMutex);
    g_appDirProvider = std::move(provider);
}

CLanguage::CLanguage() = default;

CLanguage::~CLanguage() { ClearDictionary(); }

void CLanguage::ClearDictionary() { m_dictionary.clear(); }

BOOL CLanguage::LoadLanguageFile() {
    ClearDictionary();
    try {
        // Left uninitialised: every call ends its list with the extra NUL (and
        // a value with its NUL), so clearing the buffers, once per section and
        // key, only cost time on a file of many entries.
        auto sections = std::make_unique_for_overwrite<char16_t[]>(kListCapacity);
        GetPrivateProfileStringW(nullptr, nullptr, u"", sections.get(), kListCapacity, m_strLanguageFile);
        auto keys = std::make_unique_for_overwrite<char16_t[]>(kListCapacity);
        auto value = std::make_unique_for_overwrite<char16_t[]>(kValueCapacity);
        for (const CString& section : SplitList(sections.get(), kListCapacity)) {
            GetPrivateProfileStringW(section, nullptr, u"", keys.get(), kListCapacity, m_strLanguageFile);
            auto map = std::make_unique<KeyMap>();
            KeyMap* target = map.get();
            m_dictionary[section] = std::move(map);
            for (const CString& key : SplitList(keys.get(), kListCapacity)) {
                GetPrivateProfileStringW(section, key, u"", value.get(), kValueCapacity, m_strLanguageFile);
                CString text(value.get());
                OutputDebugStringW(key);
                OutputDebugStringW(text);
                (*target)[key] = std::move(text);
            }
        }
    } catch (const std::bad_alloc&) {
        // What was loaded so far stays; the message may itself be empty now.
        AfxMessageBox(Translate(u"Global Setting", u"IDS_LOAD_LANGUAGE"), MB_OK);
        return FALSE;
    }
    return TRUE;
}

CString CLanguage::ReadLanguageSetting() {
    CIniFile ini(LanguageAppDirectory() + u"/QelConfig.ini", FALSE);
    CString name = ini.GetString(u"Previous Config", u"Language", u"English");
    if (EqualsNoCase(name, u"ChineseSimp"))
        name = u"Chinese(Simplified)";
    else if (EqualsNoCase(name, u"ChineseTrad"))
        name = u"Chinese(Traditional,Taiwan)";
    ini.WriteString(u"Previous Config", u"Language", name);
    return name;
}

void CLanguage::SetLanguage(CString name) {
    if (name.IsEmpty()) name = u"English";
    CString appDir = LanguageAppDirectory();
    m_strLanguageFolder = appDir + u"/Language";
    CString listed = u"English";
    for (const auto& [entry, file] : g_LanguageList) {
        if (entry.CompareNoCase(name) == 0) {
            listed = entry;
            break;
        }
    }
    m_strLanguageFile.Format(u"%s/%s.lng", m_strLanguageFolder, listed);
    try {
        CIniFile ini(appDir + u"/QelConfig.ini", FALSE);
        ini.WriteString(u"Previous Config", u"Language", name);
    } catch (int) {
        // No application folder: nothing to store the choice in.
    }
}

CString CLanguage::Translate(CString section, CString key) const {
    try {
        auto s = m_dictionary.find(section);
        if (s == m_dictionary.end() || !s->second) return CString();
        auto k = s->second->find(key);
        if (k == s->second->end()) return CString();
        return k->second;
    } catch (...) {
        return CString();
    }
}

int BuildLanguageList(CString folder) {
    g_LanguageList.clear();
    std::vector<CString> names;
    CollectFileNames(folder, names);
    for (const CString& file : names) {
        int dot = file.Find(u'.');
        CString name = dot < 0 ? CString() : file.Left(dot);
        g_LanguageList.emplace(name, file);
    }
    return 1;
}

BOOL CollectFileNames(CString folder, std::vector<CString>& names) {
    names.clear();
    bool ok = true;
    CollectInto(folder, names, ok);
    return ok ? TRUE : FALSE;
}

int GetLanguageNames(std::vector<CString>& names) {
    int n = 0;
    for (const auto& [name, file] : g_LanguageList) {
        names.push_back(name);
        ++n;
    }
    return n;
}
