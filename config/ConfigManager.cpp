/*
 * Moves user settings between the fields of one shared object and an ini file in the application
 * folder, and report layouts between the same fields and a further ini file per configuration.
 * LoadConfig sets m_strCurrentConfig, LoadReportSettings derives m_strReportIniPath from it, and
 * the methods for single layouts then work on that path, so the calls have to come in this order.
 * Names of users and layouts double as section names, and user names as part of a file name, hence
 * the name checks. A save gathers one success flag over its writes and reports a failure once. The
 * factory at the end picks the class for a device family.
 */
#include "config/ConfigManager.h"

#include "config/ConfigManagers.h"
#include "config/IniFile.h"
#include "config/TextConvert.h"
#include "config/Language.h"
#include "platform/MessageBox.h"

// Null at start, so the language folder lambda in the constructor tests it before use.
CConfigManager* g_pConfig = nullptr;
// Empty until PrepareFolder or the schedule families' SetCurConfig fills it.
CString g_strConfigPath;
BluetoothLinkDeleter g_pfnDeleteBluetoothLink = nullptr;

namespace {
// A function-local static is built on first use, so the override can be read or set from the
// initializers of other globals, whatever order those run in.
CString& AppDirOverride() {
    static CString dir;
    return dir;
}
}  // namespace

// Evaluated anew on each call: an override set during a run reaches m_strAppDir at the next
// PrepareFolder, and until then the manager's paths still point to the former folder.
CString AppDirectory() {
    const CString& o = AppDirOverride();
    return o.IsEmpty() ? GetAppDirectory() : o;
}

void SetAppDirectoryOverride(const CString& dir) { AppDirOverride() = dir; }

namespace {
const char16_t kPrevious[] = u"Previous Config";
const char16_t kNameList[] = u"Config Name List";
const char16_t kInfo[] = u"INFO";

// The prefix keeps users' sections apart from the index sections: "family" gives "Config family".
// The one name that would still collide is refused by IsUsableConfigName.
CString ConfigSection(const CString& name) { return CString(u"Config ") + name; }

// Makes the numbered keys of both lists: 3 gives "3" in the configuration list and "RP3" in the
// layout index.
CString Decimal(int i) {
    CString s;
    s.Format(u"%d", i);
    return s;
}

bool SameNoCase(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

// Characters that no file name on any of the systems the files travel to may
// hold, plus the brackets that would end a section header early.
bool HasForbiddenChar(const CString& name) {
    for (int i = 0; i < name.GetLength(); ++i) {
        const char16_t c = name[i];
        // A line break in a name would also split its section header or its list entry over two
        // lines.
        if (c < 0x20 || c == 0x7F) return true;
        switch (c) {
        case u'/': case u'\\': case u':': case u'*': case u'?': case u'"':
        case u'<': case u'>': case u'|': case u'[': case u']':
            return true;
        default:
            break;
        }
    }
    return false;
}

// Accepts a name that is not empty and has no forbidden character, no ".." and no blanks at its
// ends. The length limit counts UTF-8 bytes, not characters: "Report_" takes 7 and ".ini" 4,
// together 11, so 244 bytes remain for the name. That is 244 plain letters, but only 81 characters
// of three bytes each.
bool IsSafeFileNamePart(const CString& name) {
    if (name.IsEmpty() || HasForbiddenChar(name)) return false;
    if (name.Find(u"..") >= 0) return false;
    // A name with outer blanks is refused rather than trimmed, because the caller would go on
    // using its own untrimmed text.
    CString trimmed(name);
    trimmed.Trim();
    if (trimmed.IsEmpty() || trimmed != name) return false;
    // "Report_" + name + ".ini" must stay a single path component.
    return name.ToUtf8().size() + 11 <= 255;
}
}  // namespace

// The order is a contract: entry i is the key for the field that PageSwitch(i) returns, and
// kDefaults in ReadPageSwitches follows the same order. Index 4, for example, is "Bar Graph Page",
// m_bBarGraphPage and default 1. The texts are keys in stored files; after a change to one, the
// stored switch is no longer found and its default applies.
const char16_t* const CConfigManager::kPageKeys[kPageCount] = {
    u"Demographics Page", u"Statistics Page", u"BP Summary Page", u"Colorized Graph Page",
    u"Bar Graph Page", u"BP Histogram Page", u"BP Pie Page", u"BP Correlation Page",
    u"Frequency Histogram Page", u"PR/MAP/PP Histogram Page", u"Data Page",
};

CConfigManager::CConfigManager() {
    // From now on the language texts live in the folder this manager works in.
    SetLanguageAppDirectoryProvider([] {
        // The lambda captures nothing and looks at g_pConfig when it is called, so it follows
        // whichever manager is current. While g_pConfig is still null, or the manager has not yet
        // run PrepareFolder, it falls back on AppDirectory().
        return (g_pConfig && !g_pConfig->m_strAppDir.IsEmpty()) ? g_pConfig->m_strAppDir : AppDirectory();
    });
    // Has to come before the title is set, since it empties the title.
    ResetReportFields();
    m_strReportTitle = u"Ambulatory Blood Pressure Report";
}

CConfigManager::~CConfigManager() {
    // CBluetoothLink is only declared here, so a plain delete could not run its destructor; that
    // takes the function supplied by the link's module.
    if (m_pBluetoothLink) {
        if (g_pfnDeleteBluetoothLink) g_pfnDeleteBluetoothLink(m_pBluetoothLink);
        m_pBluetoothLink = nullptr;
    }
}

// Maps an index to the member with the key kPageKeys[i]. Outside 0 to 10 the result is null; the
// loops of this class stay below kPageCount and dereference it without a test.
BOOL* CConfigManager::PageSwitch(int i) {
    BOOL* const pages[kPageCount] = {
        &m_bDemographicsPage, &m_bStatisticsPage, &m_bBPSummaryPage, &m_bColorizedGraphPage,
        &m_bBarGraphPage, &m_bBPHistogramPage, &m_bBPPiePage, &m_bBPCorrelationPage,
        &m_bFrequencyHistogramPage, &m_bPRMAPPPHistogramPage, &m_bDataPage,
    };
    return (i >= 0 && i < kPageCount) ? pages[i] : nullptr;
}

// ---- names and paths ------------------------------------------------------

BOOL CConfigManager::IsUsableConfigName(const CString& name) {
    // "name list" is refused as well as "Name List": with the prefix, either would address the
    // section that holds the names of all users, and a save or delete under it would hit that
    // list.
    if (!IsSafeFileNamePart(name)) return FALSE;
    // "Config " + name must not be the name list's own section.
    if (SameNoCase(ConfigSection(name), CString(kNameList))) return FALSE;
    return TRUE;
}

// Layout names become section names without a prefix, unlike user names. A layout called "info"
// would therefore share the section that holds the current layout's name, the count and the RP
// entries.
BOOL CConfigManager::IsUsableReportName(const CString& name) {
    if (!IsSafeFileNamePart(name)) return FALSE;
    if (SameNoCase(name, CString(kInfo))) return FALSE;
    return TRUE;
}

void CConfigManager::ReportUnusableName() {
    MessageBoxW(nullptr, g_Language.Translate(u"Global Setting", u"IDS_NAME_NOT_ALLOWED"), g_strProductName, MB_OK);
}

CString CConfigManager::ConfigFilePath() const { return m_strAppDir + u"/QelConfig.ini"; }
CString CConfigManager::StartFilePath() const { return m_strAppDir + u"/Cnf.start"; }
CString CConfigManager::ReportFilePathFor(const CString& config) const {
    return m_strAppDir + u"/Report_" + config + u".ini";
}

void CConfigManager::ShowHoldFault() {
    MessageBoxW(nullptr, g_Language.Translate(u"Global Setting", u"IDS_HOLD_FAULT"), g_strProductName, MB_OK);
}
void CConfigManager::ShowSaveFault() {
    MessageBoxW(nullptr, g_Language.Translate(u"Global Setting", u"IDS_SAVE_FAULT"), g_strProductName, MB_OK);
}
void CConfigManager::ShowFixedError(const char16_t* text) { MessageBoxW(nullptr, CString(text), g_strProductName, MB_OK); }

// ---- shared pieces ----------------------------------------------------------

void CConfigManager::PrepareFolder() {
    // Must come first, because ConfigFilePath builds on m_strAppDir.
    m_strAppDir = AppDirectory();
    // The application folder does not change during a run; rebuilding the path
    // every time keeps it right for a folder chosen before the first load.
    g_strConfigPath = ConfigFilePath();
}

// Appends without clearing, so a load has to empty m_vecConfigNames beforehand or a second load
// would double the list. Key n on file is index n - 1 in the vector. A missing number gives an
// empty name and does not shorten the list; a missing, zero or negative Count reads nothing.
void CConfigManager::ReadNameList(CIniFile& ini) {
    const int n = ini.GetInt(kNameList, u"Count", 0);
    for (int i = 1; i <= n; ++i) m_vecConfigNames.push_back(ini.GetString(kNameList, Decimal(i), u""));
}

// Names A and B are written as Count=2, 2=B, 1=A. Each write stands to the left of its &&, so it
// is still carried out after an earlier one failed. Numbers above Count are not touched, and
// ReadNameList does not look at them.
bool CConfigManager::WriteNameList(CIniFile& ini) {
    const int n = static_cast<int>(m_vecConfigNames.size());
    bool ok = ini.WriteInt(kNameList, u"Count", n) != FALSE;
    for (int i = n; i >= 1; --i)
        ok = (ini.WriteString(kNameList, Decimal(i), m_vecConfigNames[static_cast<size_t>(i - 1)]) != FALSE) && ok;
    return ok;
}

// The language in Cnf.start wins: each save copies it over the one in the settings file, where the
// next LoadConfig picks it up. With no entry there, English is written.
bool CConfigManager::CopyLanguageFromStart(CIniFile& ini) {
    CIniFile start(StartFilePath(), FALSE);
    const CString lang = start.GetString(u"START", u"Language", u"English");
    return ini.WriteString(kPrevious, u"Language", lang) != FALSE;
}

// pathFirst decides what the default switch means for the path. With true the stored path is taken
// whatever the switch says; with false a set switch replaces it by the data folder. A stored "/x"
// with the switch at 1 thus gives "/x" or "<app dir>/data". Needs PrepareFolder first, as the
// default is built on m_strAppDir.
void CConfigManager::ReadCaseFolder(CIniFile& ini, const CString& s, bool pathFirst) {
    const CString def = m_strAppDir + u"/data";
    if (pathFirst) {
        m_strPatientFilePath = ini.GetString(s, u"Patient File Path", def);
        m_bUseDefaultPath = ini.GetInt(s, u"Use Default Path", 1);
        return;
    }
    m_bUseDefaultPath = ini.GetInt(s, u"Use Default Path", 1);
    m_strPatientFilePath = m_bUseDefaultPath ? def : ini.GetString(s, u"Patient File Path", def);
}

// These defaults repeat the field initializers and SetDefaultConfig. They have to change together,
// or a user without stored keys and a newly reset one would get different limits.
void CConfigManager::ReadThresholds(CIniFile& ini, const CString& s) {
    m_nAsleepDiaThresh = ini.GetInt(s, u"Asleep Dia Thresh", 80);
    m_nAsleepSysThresh = ini.GetInt(s, u"Asleep Sys Thresh", 120);
    m_nAwakeDiaThresh = ini.GetInt(s, u"Awake Dia Thresh", 90);
    m_nAwakeSysThresh = ini.GetInt(s, u"Awake Sys Thresh", 140);
}

// Goes with withDipAndLoad in WriteCommonKeys: a family that calls this on load passes true on
// save. The base class does neither, so these four values stay out of its file.
void CConfigManager::ReadDipAndLoad(CIniFile& ini, const CString& s) {
    m_nLowCR = ini.GetInt(s, u"Low CR", 10);
    m_nHighCR = ini.GetInt(s, u"High CR", 15);
    m_nDayBPLoad = ini.GetInt(s, u"DayBPLoad", 40);
    m_nNightBPLoad = ini.GetInt(s, u"NightBPLoad", 50);
}

// Combines each result after the call, so one failed write does not keep the remaining keys from
// being written.
bool CConfigManager::WriteCommonKeys(CIniFile& ini, const CString& s, bool withDipAndLoad) {
    bool ok = ini.WriteString(s, u"Patient File Path", m_strPatientFilePath) != FALSE;
    ok = ini.WriteInt(s, u"Use Default Path", m_bUseDefaultPath) && ok;
    ok = ini.WriteInt(s, u"Asleep Dia Thresh", m_nAsleepDiaThresh) && ok;
    ok = ini.WriteInt(s, u"Awake Dia Thresh", m_nAwakeDiaThresh) && ok;
    ok = ini.WriteInt(s, u"Asleep Sys Thresh", m_nAsleepSysThresh) && ok;
    ok = ini.WriteInt(s, u"Awake Sys Thresh", m_nAwakeSysThresh) && ok;
    if (withDipAndLoad) {
        ok = ini.WriteInt(s, u"Low CR", m_nLowCR) && ok;
        ok = ini.WriteInt(s, u"High CR", m_nHighCR) && ok;
        ok = ini.WriteInt(s, u"DayBPLoad", m_nDayBPLoad) && ok;
        ok = ini.WriteInt(s, u"NightBPLoad", m_nNightBPLoad) && ok;
    }
    ok = ini.WriteString(s, u"Config Name", m_strCurrentConfig) && ok;
    return ok;
}

// Switches all pages off and then the five default ones on, the same five that have a 1 in
// kDefaults. Emptying both report names matters as much: WriteReportSettings then finds no layout
// under which to store these defaults. The list of layout names and m_nSpO2ReportKind are left as
// they are.
void CConfigManager::ResetReportFields() {
    m_strReportTitle.Empty();
    m_strCurrentReport.Empty();
    m_strShownReport.Empty();
    for (int i = 0; i < kPageCount; ++i) *PageSwitch(i) = 0;
    m_bDemographicsPage = m_bBarGraphPage = m_bBPHistogramPage = m_bBPPiePage = m_bDataPage = 1;
    m_bSpO2Report = 0;
}

// With onlyDefaultOnes, pages whose default is 0 are not read and keep the value in memory. Index
// 1, Statistics, is then skipped, while index 0, Demographics, is read.
void CConfigManager::ReadPageSwitches(CIniFile& ini, const CString& s, bool onlyDefaultOnes) {
    static const int kDefaults[kPageCount] = {1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1};
    for (int i = 0; i < kPageCount; ++i) {
        if (onlyDefaultOnes && kDefaults[i] == 0) continue;
        *PageSwitch(i) = ini.GetInt(s, kPageKeys[i], kDefaults[i]);
    }
}

// Leaves out the SpO2 entry because its callers treat it differently: WriteReportSettings writes
// it only while the page is on, SaveReportSection writes -1 for off.
bool CConfigManager::WritePageSwitches(CIniFile& ini, const CString& s) {
    bool ok = ini.WriteString(s, u"Title", m_strReportTitle) != FALSE;
    for (int i = 0; i < kPageCount; ++i) ok = ini.WriteInt(s, kPageKeys[i], *PageSwitch(i)) && ok;
    return ok;
}

// Clears its list itself, unlike ReadNameList, so it can be called repeatedly. The result is true
// whatever the file held.
bool CConfigManager::ReadReportNames(CIniFile& ini) {
    const int c = ini.GetInt(kInfo, u"count", 0);
    m_vecReportNames.clear();
    for (int i = 1; i <= c; ++i) m_vecReportNames.push_back(ini.GetString(kInfo, u"RP" + Decimal(i), u""));
    return true;
}

bool CConfigManager::WriteReportNames(CIniFile& ini) {
    const int c = static_cast<int>(m_vecReportNames.size());
    bool ok = ini.WriteInt(kInfo, u"count", c) != FALSE;
    for (int i = c; i >= 1; --i)
        ok = ini.WriteString(kInfo, u"RP" + Decimal(i), m_vecReportNames[static_cast<size_t>(i - 1)]) && ok;
    return ok;
}

// Derives the path anew, so the data goes to the file of the user who is current now. Example:
// "Day" is current, "Night" was opened for editing and then cancelled. The shown name is "Night",
// the comparison fails, and the section "Day" stays untouched while the index is still written.
bool CConfigManager::WriteReportSettings(bool withSpO2) {
    m_strReportIniPath = ReportFilePathFor(m_strCurrentConfig);
    CIniFile ini(m_strReportIniPath, FALSE);
    ini.DeferWrites();
    // Written even when empty; LoadReportSettings takes an empty name as no current layout.
    bool ok = ini.WriteString(kInfo, u"currentReportName", m_strCurrentReport) != FALSE;
    // The values in memory are written under the current layout's name only
    // when they are that layout's: after an edit or an add that the user then
    // cancelled they belong to another one.
    if (!m_strCurrentReport.IsEmpty() && IsUsableReportName(m_strCurrentReport) &&
        SameNoCase(m_strShownReport, m_strCurrentReport)) {
        ok = WritePageSwitches(ini, m_strCurrentReport) && ok;
        if (withSpO2 && m_bSpO2Report)
            ok = ini.WriteInt(m_strCurrentReport, u"Spo2 Page", m_nSpO2ReportKind) && ok;
    }
    ok = WriteReportNames(ini) && ok;
    // The commit stands on the left so that it runs even if an earlier write failed.
    return ini.CommitWrites() && ok;
}

// The empty m_strCurrentConfig is the mark that the base class saves test: SaveConfig then skips
// the user's section, and SaveReportSettings returns TRUE without opening a file.
void CConfigManager::ForgetCurrentConfig() {
    m_strCurrentConfig.Empty();
    m_strReportIniPath.Empty();
    m_strCurrentReport.Empty();
    m_strShownReport.Empty();
}

// ---- configuration file -----------------------------------------------------

BOOL CConfigManager::LoadConfig() {
    try {
        // The report names belong to the user loaded before; LoadReportSettings fills the list
        // again for the new one.
        m_vecReportNames.clear();
        m_vecConfigNames.clear();
        PrepareFolder();
        CIniFile ini(g_strConfigPath, FALSE);
        g_Language.SetLanguage(ini.GetString(kPrevious, u"Language", u"English"));
        // On a first run nothing is stored, so the user is "family" and the values come from the
        // defaults in the readers below.
        m_strCurrentConfig = ini.GetString(kPrevious, u"Current Config", u"family");
        const CString s = ConfigSection(m_strCurrentConfig);
        ReadCaseFolder(ini, s, true);
        ReadThresholds(ini, s);
        ReadNameList(ini);
        return TRUE;
    } catch (...) {
        // Fields read before the exception keep their new values; nothing is rolled back.
        ShowHoldFault();
        return FALSE;
    }
}

// Language and name list are written even without a current user, so the file still gets the list
// that remains after a deletion.
BOOL CConfigManager::SaveConfig() {
    try {
        PrepareFolder();
        CIniFile ini(g_strConfigPath, FALSE);
        ini.DeferWrites();
        bool ok = true;
        // With the current configuration deleted there is nothing of it to write.
        if (!m_strCurrentConfig.IsEmpty()) {
            ok = ini.WriteString(kPrevious, u"Current Config", m_strCurrentConfig) != FALSE;
            ok = WriteCommonKeys(ini, ConfigSection(m_strCurrentConfig), false) && ok;
        }
        ok = CopyLanguageFromStart(ini) && ok;
        ok = WriteNameList(ini) && ok;
        ok = ini.CommitWrites() && ok;
        if (!ok) {
            ShowSaveFault();
            return FALSE;
        }
        return TRUE;
    } catch (...) {
        ShowSaveFault();
        return FALSE;
    }
}

// Changes fields only; the file follows with the next save. Takes the folder from AppDirectory()
// because m_strAppDir is empty until the first PrepareFolder.
BOOL CConfigManager::SetDefaultConfig() {
    m_strPatientFilePath = AppDirectory() + u"/data";
    m_bUseDefaultPath = 1;
    m_nAsleepSysThresh = 120;
    m_nAwakeSysThresh = 140;
    m_nAwakeDiaThresh = 90;
    m_nAsleepDiaThresh = 80;
    ResetReportFields();
    return TRUE;
}

// Switching users does nothing here. TRUE is also what the schedule families return in every case
// but a newly added user.
BOOL CConfigManager::SetCurConfig(CString) { return TRUE; }

// ---- report layouts -----------------------------------------------------------

BOOL CConfigManager::LoadReportSettings() {
    try {
        // The name came from a file or a dialog, so it is checked before it becomes part of a
        // path.
        if (!IsUsableConfigName(m_strCurrentConfig)) return FALSE;
        m_strReportIniPath = ReportFilePathFor(m_strCurrentConfig);
        CIniFile ini(m_strReportIniPath, FALSE);
        const CString current = ini.GetString(kInfo, u"currentReportName", u"");
        if (current.IsEmpty()) {
            m_strCurrentReport.Empty();
            return FALSE;
        }
        m_strCurrentReport = current;
        m_strReportTitle = ini.GetString(current, u"Title", u"Ambulatory Blood Pressure Report");
        ReadPageSwitches(ini, current, false);
        // -1 means no SpO2 page, whether stored or defaulted. Other values are the kind and switch
        // the page on, so a stored 0 gives kind 0 and switch 1.
        const int k = ini.GetInt(current, u"Spo2 Page", -1);
        m_nSpO2ReportKind = k;
        m_bSpO2Report = (k != -1) ? 1 : 0;
        // Set after the values have been read: equal shown and current names are what lets
        // WriteReportSettings store them.
        m_strShownReport = current;
        ReadReportNames(ini);
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

BOOL CConfigManager::SaveReportSettings() {
    try {
        if (m_strCurrentConfig.IsEmpty()) return TRUE;  // deleted: nothing to keep
        // With an unusable name the || stops before WriteReportSettings, so no file is opened
        // under it. The user sees the same message as for a failed write.
        if (!IsUsableConfigName(m_strCurrentConfig) || !WriteReportSettings(true)) {
            ShowSaveFault();
            return FALSE;
        }
        return TRUE;
    } catch (...) {
        ShowSaveFault();
        return FALSE;
    }
}

// Brings a layout into the fields without making it current: m_strCurrentReport stays, and from
// here on the shown name may differ from it. Needs m_strReportIniPath from an earlier
// LoadReportSettings or save. A layout without a title gets an empty one here, not the standard
// title.
BOOL CConfigManager::LoadReportSection(CString name) {
    try {
        if (!IsUsableReportName(name)) {
            ReportUnusableName();
            return FALSE;
        }
        CIniFile ini(m_strReportIniPath, FALSE);
        m_strReportTitle = ini.GetString(name, u"Title", u"");
        ReadPageSwitches(ini, name, false);
        const int k = ini.GetInt(name, u"Spo2 Page", -1);
        m_nSpO2ReportKind = k;
        m_bSpO2Report = (k != -1) ? 1 : 0;
        m_strShownReport = name;
        return TRUE;
    } catch (...) {
        ShowFixedError(u"Error in LoadReportSection!");
        return FALSE;
    }
}

BOOL CConfigManager::SaveReportSection(CString name) {
    try {
        if (!IsUsableReportName(name)) {
            ReportUnusableName();
            return FALSE;
        }
        // A name that differs from a listed one only in letter case names that
        // layout's section: saving under it would overwrite the other layout.
        bool listed = false, sameSection = false;
        // An exact match wins over one that differs in case. With "Day" listed, "Day" is saved and
        // "DAY" refused. A wholly new name is saved too, but enters the index only through
        // AddReportSection.
        for (const CString& n : m_vecReportNames) {
            if (n == name) listed = true;
            else if (SameNoCase(n, name)) sameSection = true;
        }
        if (sameSection && !listed) {
            MessageBoxW(nullptr, g_Language.Translate(u"Global Setting", u"IDS_NAME_IN_USE"), g_strProductName, MB_OK);
            return FALSE;
        }
        CIniFile ini(m_strReportIniPath, FALSE);
        ini.DeferWrites();
        bool ok = WritePageSwitches(ini, name);
        // Off is stored as -1 rather than left out, so that a kind from an earlier save does not
        // switch the page on again at the next load.
        ok = ini.WriteInt(name, u"Spo2 Page", m_bSpO2Report ? m_nSpO2ReportKind : -1) && ok;
        ok = ini.CommitWrites() && ok;
        // The value thrown is not looked at; it leads into the catch block, so a failed write and
        // an exception end in the same message. The shown name changes only after a successful
        // commit.
        if (!ok) throw 2;
        m_strShownReport = name;
        return TRUE;
    } catch (...) {
        ShowFixedError(u"Error in SaveReportSection!");
        return FALSE;
    }
}

// Adds the name to the index only; SaveReportSection writes the layout's own section. As third
// layout it gets vector index 2, key RP3 and count 3. A duplicate returns FALSE without a message,
// unlike an unusable name.
BOOL CConfigManager::AddReportSection(CString name) {
    try {
        if (!IsUsableReportName(name)) {
            ReportUnusableName();
            return FALSE;
        }
        CIniFile ini(m_strReportIniPath, FALSE);
        // Section names match without regard to case, so must the layout names.
        for (const CString& n : m_vecReportNames)
            if (SameNoCase(n, name)) return FALSE;
        m_vecReportNames.push_back(name);
        const int c = static_cast<int>(m_vecReportNames.size());
        bool ok = ini.WriteString(kInfo, u"RP" + Decimal(c), name) != FALSE;
        ok = ini.WriteInt(kInfo, u"count", c) && ok;
        if (!ok) {
            // Takes the name back out of memory, or the next index write would list a layout the
            // user was told had failed.
            m_vecReportNames.pop_back();
            throw 2;
        }
        return TRUE;
    } catch (...) {
        ShowFixedError(u"Error in AddReportSection!");
        return FALSE;
    }
}

BOOL CConfigManager::DeleteReportSection(CString name) {
    try {
        int p = 0;
        for (int i = static_cast<int>(m_vecReportNames.size()); i >= 1; --i)
            if (m_vecReportNames[static_cast<size_t>(i - 1)] == name) { p = i; break; }
        // Found by exact spelling; an unlisted name is answered with FALSE and no message.
        if (p == 0) return FALSE;
        if (!IsUsableReportName(name)) {  // its section would take the index with it
            ReportUnusableName();
            return FALSE;
        }
        CIniFile ini(m_strReportIniPath, FALSE);
        ini.DeferWrites();
        // Closes the gap in the numbering. Deleting B from A, B, C gives p = 2 and c = 2: RP2
        // becomes C, count becomes 2, and RP3, now left over, is removed as number c + 1.
        m_vecReportNames.erase(m_vecReportNames.begin() + (p - 1));
        const int c = static_cast<int>(m_vecReportNames.size());
        bool ok = true;
        const bool wasCurrent = SameNoCase(m_strCurrentReport, name);
        if (c == 0 || wasCurrent) ok = ini.WriteString(kInfo, u"currentReportName", u"") && ok;
        for (int i = p; i <= c; ++i)
            ok = ini.WriteString(kInfo, u"RP" + Decimal(i), m_vecReportNames[static_cast<size_t>(i - 1)]) && ok;
        ok = ini.WriteInt(kInfo, u"count", c) && ok;
        // Removing what is not there is no failure; only the writes tell.
        ini.DeleteSection(name);
        ini.DeleteKey(kInfo, u"RP" + Decimal(c + 1));
        ok = ini.CommitWrites() && ok;
        // A deleted layout must not be written back at exit under its name.
        if (wasCurrent) m_strCurrentReport.Empty();
        if (SameNoCase(m_strShownReport, name)) m_strShownReport.Empty();
        // Thrown after the fields were updated, so the layout is gone from memory even if the
        // commit failed, and a later save does not bring it back.
        if (!ok) throw 2;
        return TRUE;
    } catch (...) {
        ShowFixedError(u"Error in DeleteReportSection!");
        return FALSE;
    }
}

BOOL CConfigManager::SetCurReportSettings(CString name) {
    try {
        if (!IsUsableReportName(name)) {
            ReportUnusableName();
            return FALSE;
        }
        CIniFile ini(m_strReportIniPath, FALSE);
        const bool ok = ini.WriteString(kInfo, u"currentReportName", name) != FALSE;
        const BOOL loaded = LoadReportSection(name);
        m_strCurrentReport = name;
        // After a failed load the fields may hold a mix of two layouts. An empty shown name keeps
        // WriteReportSettings from storing them under the new current name.
        m_strShownReport = loaded ? name : CString();
        if (!ok) throw 2;
        return loaded;
    } catch (...) {
        ShowFixedError(u"Error in SetCurReportSettings!");
        return FALSE;
    }
}

BOOL CConfigManager::DeleteConfigSection(CString name) {
    try {
        int p = 0;
        for (int i = static_cast<int>(m_vecConfigNames.size()); i >= 1; --i)
            if (m_vecConfigNames[static_cast<size_t>(i - 1)] == name) { p = i; break; }
        if (p == 0) return FALSE;
        if (!IsUsableConfigName(name)) {  // "Config Name List" would go with it
            ReportUnusableName();
            return FALSE;
        }
        m_vecConfigNames.erase(m_vecConfigNames.begin() + (p - 1));
        PrepareFolder();
        bool ok = true;
        const int c = static_cast<int>(m_vecConfigNames.size());
        const bool wasCurrent = SameNoCase(m_strCurrentConfig, name);
        CIniFile ini(g_strConfigPath, FALSE);
        ini.DeferWrites();
        // With the last user gone the whole list section goes, and a load then reads a count of 0.
        // Otherwise the later entries move down: deleting A from A, B, C writes 1=B, 2=C and
        // Count=2, and key 3 is removed further below.
        if (c == 0) {
            ini.DeleteSection(kNameList);
            ini.DeleteSection(ConfigSection(name));
        } else {
            for (int i = p; i <= c; ++i)
                ok = ini.WriteString(kNameList, Decimal(i), m_vecConfigNames[static_cast<size_t>(i - 1)]) && ok;
            ok = ini.WriteInt(kNameList, u"Count", c) && ok;
            ini.DeleteSection(ConfigSection(name));
        }
        if (c == 0 || wasCurrent) {
            // Without this key the next load falls back on "family".
            ini.DeleteKey(kPrevious, u"Current Config");
            // The deleted configuration must not come back with the next save.
            ForgetCurrentConfig();
        }
        if (c > 0) ini.DeleteKey(kNameList, Decimal(c + 1));
        ok = ini.CommitWrites() && ok;
        if (!ok) throw 2;
        return TRUE;
    } catch (...) {
        ShowFixedError(u"Error in DeleteConfigSection!");
        return FALSE;
    }
}

// ---- factory -------------------------------------------------------------------

CConfigManager* CreateConfigManager(int modelType) {
    // The caller owns the new object and can delete it through the base pointer, since the
    // destructor is virtual. A model without a case of its own gets the base class, which handles
    // just the common settings.
    switch (modelType) {
    case MODEL_HV9: return new CConfigManagerHV9;
    case MODEL_TQ7: case MODEL_ZW42X: return new CConfigManagerTQ7;
    case MODEL_R2X: return new CConfigManagerR2X;
    case MODEL_R2: return new CConfigManagerR2;
    case MODEL_R4: case MODEL_R4Y: return new CConfigManagerR4;
    default: return new CConfigManager;
    }
}
