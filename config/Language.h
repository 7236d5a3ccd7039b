#pragma once
// The language dictionary: every user-interface text, looked up by section and
// key in the chosen language file <app dir>/Language/<name>.lng, loaded whole.
// Look-ups are case-sensitive and give an empty text when the file lacks the
// key. One global dictionary serves the program; worker threads read it while
// no reload can run (a language change happens only in modal dialogs).
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/Types.h"

class CLanguage {
public:
    CLanguage();
    virtual ~CLanguage();
    CLanguage(const CLanguage&) = delete;
    CLanguage& operator=(const CLanguage&) = delete;

    // Loads the current file into the dictionary. A missing file or one without
    // sections leaves it empty and still succeeds.
    virtual BOOL LoadLanguageFile();

    // "Previous Config"/"Language" of QelConfig.ini (default "English"), the old
    // names "ChineseSimp"/"ChineseTrad" replaced; always written back.
    CString ReadLanguageSetting();
    // Chooses the file for the name (matched in g_LanguageList without regard to
    // case; English when absent) and stores the name as given as the setting.
    void SetLanguage(CString name);
    // The text, or an empty string.
    CString Translate(CString section, CString key) const;
    void ClearDictionary();

    const CString& GetLanguageFolder() const { return m_strLanguageFolder; }
    const CString& GetLanguageFilePath() const { return m_strLanguageFile; }

private:
    using KeyMap = std::map<CString, CString>;
    CString m_strLanguageFolder;
    std::map<CString, std::unique_ptr<KeyMap>> m_dictionary;
    CString m_strLanguageFile;
};

extern CLanguage g_Language;
// The language names found in the language folder, in code-unit order; the
// value is the first file name that gave the name.
extern std::map<CString, CString> g_LanguageList;

// Rebuilds g_LanguageList from every file under the folder; always 1.
int BuildLanguageList(CString folder);
// Empties `names`, then appends the name of every file in the folder and its
// sub-folders (those not starting with "."), in the finder's order; FALSE when
// the folder cannot be searched.
BOOL CollectFileNames(CString folder, std::vector<CString>& names);
// Appends every name of g_LanguageList; returns how many.
int GetLanguageNames(std::vector<CString>& names);

// The application folder the dictionary and the language setting use. Until the
// configuration manager provides it, the folder of the running program.
CString LanguageAppDirectory();
void SetLanguageAppDirectoryProvider(std::function<CString()> provider);
