/*
 * Brackets the life of the global g_pConfig: StartSettings creates it and settles the language,
 * FinishSettings writes it out and leaves the pointer null. g_nModelType must be set before
 * StartSettings runs, since it picks the kind of manager. The other functions keep no state: a
 * recursive folder delete and the tables behind the about box's identification line.
 */
#include "app/AppStartup.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "config/Build.h"
#include "config/ConfigManager.h"
#include "config/IniFile.h"
#include "config/Language.h"

void StartSettings() {
    delete g_pConfig;
    g_pConfig = CreateConfigManager(g_nModelType);
    g_pConfig->LoadConfig();
    const CString appDir = g_pConfig->m_strAppDir;
    BuildLanguageList(appDir + u"/language");
    g_Language.SetLanguage(g_Language.ReadLanguageSetting());
    g_Language.LoadLanguageFile();
    // The start file is a by-product: failing to write it must not stop the start, so exceptions
    // end here.
    try {
        CIniFile start(g_pConfig->StartFilePath(), FALSE);
        start.WriteString(u"START", u"Language", g_Language.ReadLanguageSetting());
    } catch (...) {
    }
}

BOOL FinishSettings() {
    BOOL ok = TRUE;
    if (g_pConfig) {
        ok = g_pConfig->SaveConfig();
        // The call stands left of && so that it runs even after the first save failed.
        ok = g_pConfig->SaveReportSettings() && ok;
        DeleteFolderTree(g_pConfig->m_strAppDir + u"/KvdStart");
        delete g_pConfig;
        g_pConfig = nullptr;
    }
    return ok;
}

void DeleteFolderTree(const CString& path) {
    namespace fs = std::filesystem;
    if (path.IsEmpty()) return;
    const fs::path dir(path.ToUtf8());
    std::error_code ec;
    // Looks at the path itself, so a link passed in is no directory here and stays untouched.
    const fs::file_status st = fs::symlink_status(dir, ec);
    if (ec || !fs::exists(st)) return;
    if (!fs::is_directory(st)) return;
    // Collected first, so that deleting does not disturb a running iteration.
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
    for (const fs::directory_entry& e : entries) {
        std::error_code e2;
        if (fs::is_directory(e.symlink_status(e2)))
            DeleteFolderTree(CString::FromUtf8(e.path().string()));
        else
            fs::remove(e.path(), e2);  // files and links alike: never what a link points to
    }
    // Succeeds only on an empty folder.
    fs::remove(dir, ec);
}

CString ModelCode(int modelType) {
    // The codes do not follow the family numbers: 3 gives 0105, 5 gives 0103.
    switch (modelType) {
    case 1: return u"0101";
    case 2: return u"0102";
    case 3: return u"0105";
    case 4: return u"0104";
    case 5: return u"0103";
    case 6: return u"0107";
    case 7: return u"0106";
    default: return CString();
    }
}

CString EditionLetter(int edition) {
    if (edition == 1) return u"(C)";
    if (edition == 2) return u"(F)";
    return u"(A)";
}

CString AboutIdLine(int modelType, int edition) {
    return CString(u"SN:") + g_strVersionTag + EditionLetter(edition) + u"-" + ModelCode(modelType);
}
