/*
 * Carries out the loads and saves of the device families, in two groups of classes. The schedule
 * classes keep several users in a name list and switch between them or add one in SetCurConfig;
 * the fixed classes work with the single user "family". In both, LoadConfig and SaveConfig run the
 * common sequence and leave the family's own keys to steps such as ReadCriteria and
 * WriteFamilyKeys. Key texts are spelled out in the load and again in the save, so a change to one
 * has to be made in both.
 */
#include "config/ConfigManagers.h"

#include "config/IniFile.h"
#include "config/TextConvert.h"
#include "config/Language.h"

namespace {
const char16_t kPrevious[] = u"Previous Config";
const char16_t kInfo[] = u"INFO";
// Both the one user of the fixed families and the fallback of the schedule families when no
// current user is stored.
const char16_t kFamily[] = u"family";

// Has to build the same text as its namesake in ConfigManager.cpp, because DeleteConfigSection of
// the base class removes the sections written here.
CString ConfigSection(const CString& name) { return CString(u"Config ") + name; }
}  // namespace

// ---- TQ7, R2X, R2 --------------------------------------------------------------

BOOL CConfigManagerSchedule::LoadConfig() {
    try {
        // SetCurConfig calls this to switch users, so the previous user's layout names must go,
        // and the user list must be empty before ReadNameList appends to it.
        m_vecReportNames.clear();
        m_vecConfigNames.clear();
        PrepareFolder();
        CIniFile ini(g_strConfigPath, FALSE);
        g_Language.SetLanguage(ini.GetString(kPrevious, u"Language", u"English"));
        m_strCurrentConfig = ini.GetString(kPrevious, u"Current Config", kFamily);
        const CString s = ConfigSection(m_strCurrentConfig);
        m_strPatientName = ini.GetString(s, u"PatientName", u"");
        m_strPatientID = ini.GetString(s, u"PatientID", u"");
        m_nStartKey = ini.GetInt(s, u"Start Key", 0);
        m_nDisplay = ini.GetInt(s, u"Display", 0);
        m_nTimePeriod = ini.GetInt(s, u"TimePeriod", 1);
        // The defaults 14, 1, 44 and 5 are the values SetDefaultConfig gives a new user; the two
        // places have to agree.
        m_nAwakeTime = ini.GetInt(s, u"Awake Time", 14);
        m_nAwakeSpan = ini.GetInt(s, u"Awake Span", 1);
        m_nAsleepTime = ini.GetInt(s, u"Asleep Time", 44);
        m_nAsleepSpan = ini.GetInt(s, u"Asleep Span", 5);
        m_nSpecialStart = ini.GetInt(s, u"Special Start", 0);
        m_nSpecialSpan = ini.GetInt(s, u"Special Span", 0);
        m_nSpecialEnd = ini.GetInt(s, u"Special End", 0);
        ReadCriteria(ini, s);
        // With false, a set default switch puts the data folder in place of the stored path.
        ReadCaseFolder(ini, s, false);
        ReadThresholds(ini, s);
        ReadDipAndLoad(ini, s);
        ReadNameList(ini);
        return TRUE;
    } catch (...) {
        ShowHoldFault();
        return FALSE;
    }
}

BOOL CConfigManagerSchedule::SaveConfig() {
    try {
        PrepareFolder();
        CIniFile ini(g_strConfigPath, FALSE);
        ini.DeferWrites();
        bool ok = true;
        // Empty after the current user was deleted. Going on would create a section "Config "
        // without a name; language and name list are still written below.
        if (!m_strCurrentConfig.IsEmpty()) {
            const CString s = ConfigSection(m_strCurrentConfig);
            ok = ini.WriteString(kPrevious, u"Current Config", m_strCurrentConfig) != FALSE;
            ok = ini.WriteString(s, u"PatientName", m_strPatientName) && ok;
            ok = ini.WriteString(s, u"PatientID", m_strPatientID) && ok;
            ok = ini.WriteInt(s, u"Start Key", m_nStartKey) && ok;
            ok = ini.WriteInt(s, u"Display", m_nDisplay) && ok;
            ok = ini.WriteInt(s, u"TimePeriod", m_nTimePeriod) && ok;
            ok = ini.WriteInt(s, u"Awake Time", m_nAwakeTime) && ok;
            ok = ini.WriteInt(s, u"Awake Span", m_nAwakeSpan) && ok;
            ok = ini.WriteInt(s, u"Asleep Time", m_nAsleepTime) && ok;
            ok = ini.WriteInt(s, u"Asleep Span", m_nAsleepSpan) && ok;
            ok = ini.WriteInt(s, u"Special Start", m_nSpecialStart) && ok;
            ok = ini.WriteInt(s, u"Special Span", m_nSpecialSpan) && ok;
            ok = ini.WriteInt(s, u"Special End", m_nSpecialEnd) && ok;
            ok = WriteCriteria(ini, s) && ok;
            ok = WriteCommonKeys(ini, s, true) && ok;
        }
        ok = CopyLanguageFromStart(ini) && ok;
        ok = WriteNameList(ini) && ok;
        // Called before ok is looked at, so the commit takes place even after a failed write.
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

// Resets fields only. SetCurConfig uses it for a new user, whose section first reaches the file
// with the next SaveConfig.
BOOL CConfigManagerSchedule::SetDefaultConfig() {
    m_strPatientFilePath = AppDirectory() + u"/data";
    m_nAsleepSysThresh = 120;
    m_nAwakeSysThresh = 140;
    m_nAwakeDiaThresh = 90;
    m_nAsleepDiaThresh = 80;
    ResetReportFields();
    m_strPatientName.Empty();
    m_strPatientID.Empty();
    m_nStartKey = m_nDisplay = m_nSpecialStart = m_nSpecialEnd = m_nSpecialSpan = 0;
    m_nAsleepSpan = 5;
    m_nAsleepTime = 44;
    m_nAwakeSpan = 1;
    m_nAwakeTime = 14;
    // Left to the family: TQ7 puts its SpO2 and PR criteria back here.
    ResetFamilyDefaults();
    return TRUE;
}

// Selects a user by name and adds an unknown one. FALSE means a user was added, which so far
// exists in memory alone; TRUE covers a known user, the current one and a refused name. Either way
// of switching overwrites the fields, so changes to the previous user have to be saved before the
// call.
BOOL CConfigManagerSchedule::SetCurConfig(CString name) {
    name.Trim();
    // The call may come before any LoadConfig, when neither path has been set.
    if (m_strAppDir.IsEmpty()) m_strAppDir = AppDirectory();
    if (g_strConfigPath.IsEmpty()) g_strConfigPath = ConfigFilePath();
    // The user dialog refuses such names before it gets here; nothing of them
    // may reach a file name or a section name.
    if (!IsUsableConfigName(name)) return TRUE;
    if (name == m_strCurrentConfig) return TRUE;
    // The exact spelling is tried first, so that if a file lists both "Ward" and "ward", each is
    // matched by its own name.
    const CString* found = nullptr;
    for (const CString& n : m_vecConfigNames)
        if (n == name) { found = &n; break; }
    // Sections match without regard to case: a name that differs from a stored
    // one only in case is that user, not a new one sharing its section.
    if (!found)
        for (const CString& n : m_vecConfigNames)
            if (n.CompareNoCase(name) == 0) { found = &n; break; }
    if (found) {
        // From here on the stored spelling counts, not the typed one: with "Ward" listed, "ward"
        // selects "Ward", and if that is current already, nothing is loaded. The pointer found
        // must not be used after LoadConfig, which clears the vector it points into.
        const CString chosen = *found;
        if (chosen == m_strCurrentConfig) return TRUE;
        {
            // LoadConfig takes the user from this key, so it has to be written first. The inner
            // block ends the life of the ini object before LoadConfig opens the same file.
            CIniFile ini(g_strConfigPath, FALSE);
            if (!ini.WriteString(kPrevious, u"Current Config", chosen)) ShowSaveFault();
        }
        LoadConfig();
        return TRUE;
    }
    // The name enters the list before the reset, and the layout names are emptied because a new
    // user has none yet.
    m_vecConfigNames.push_back(name);
    m_strCurrentConfig = name;
    m_vecReportNames.clear();
    SetDefaultConfig();
    // Where the family does not ask for it, the path keeps its old value until LoadReportSettings
    // or WriteReportSettings derives it from the new user.
    if (SetsReportPathForNewUser()) m_strReportIniPath = ReportFilePathFor(name);
    return FALSE;
}

// Fills both criteria sets through references to the members. The defaults apply to sections
// without the key, whereas ResetFamilyDefaults uses the initial values of the two types, so the
// two sources have to be kept alike. Key and field names differ in places: "SpO2MinSpO2" and
// "PRMinPR" both go to an nMinValue.
void CConfigManagerTQ7::ReadCriteria(CIniFile& ini, const CString& s) {
    SpO2Criteria& c = m_SpO2Criteria;
    c.nMaxTime = ini.GetInt(s, u"SpO2MaxTime", 255);
    c.nMinTime = ini.GetInt(s, u"SpO2MinTime", 2);
    c.nDesaturation = ini.GetInt(s, u"SpO2Desaturation", 2);
    c.nMaxDrop = ini.GetInt(s, u"SpO2MaxDrop", 8);
    c.nMinValue = ini.GetInt(s, u"SpO2MinSpO2", 20);
    c.nMaxValue = ini.GetInt(s, u"SpO2MaxSpO2", 100);
    c.nSwingInd = ini.GetInt(s, u"SpO2SwingInd", 0);
    c.nCriterialLevel = ini.GetInt(s, u"SpO2CriterialLevel", 0);
    PRCriteria& p = m_PRCriteria;
    p.nMaxTime = ini.GetInt(s, u"PRMaxTime", 255);
    p.nMinTime = ini.GetInt(s, u"PRMinTime", 10);
    p.nDesaturation = ini.GetInt(s, u"PRDesaturation", 10);
    p.nMaxDrop = ini.GetInt(s, u"PRMaxDrop", 8);
    p.nMinValue = ini.GetInt(s, u"PRMinPR", 20);
    p.nMaxValue = ini.GetInt(s, u"PRMaxPR", 220);
    p.nSwingInd = ini.GetInt(s, u"PRSwingInd", 0);
}

// Counterpart of ReadCriteria with the same eight SpO2 and seven PR keys. It does not commit; that
// is left to SaveConfig, which calls it between DeferWrites and CommitWrites.
bool CConfigManagerTQ7::WriteCriteria(CIniFile& ini, const CString& s) {
    const SpO2Criteria& c = m_SpO2Criteria;
    bool ok = ini.WriteInt(s, u"SpO2MaxTime", c.nMaxTime) != FALSE;
    ok = ini.WriteInt(s, u"SpO2MinTime", c.nMinTime) && ok;
    ok = ini.WriteInt(s, u"SpO2Desaturation", c.nDesaturation) && ok;
    ok = ini.WriteInt(s, u"SpO2MaxDrop", c.nMaxDrop) && ok;
    ok = ini.WriteInt(s, u"SpO2MinSpO2", c.nMinValue) && ok;
    ok = ini.WriteInt(s, u"SpO2MaxSpO2", c.nMaxValue) && ok;
    ok = ini.WriteInt(s, u"SpO2SwingInd", c.nSwingInd) && ok;
    ok = ini.WriteInt(s, u"SpO2CriterialLevel", c.nCriterialLevel) && ok;
    const PRCriteria& p = m_PRCriteria;
    ok = ini.WriteInt(s, u"PRMaxTime", p.nMaxTime) && ok;
    ok = ini.WriteInt(s, u"PRMinTime", p.nMinTime) && ok;
    ok = ini.WriteInt(s, u"PRDesaturation", p.nDesaturation) && ok;
    ok = ini.WriteInt(s, u"PRMaxDrop", p.nMaxDrop) && ok;
    ok = ini.WriteInt(s, u"PRMinPR", p.nMinValue) && ok;
    ok = ini.WriteInt(s, u"PRMaxPR", p.nMaxValue) && ok;
    ok = ini.WriteInt(s, u"PRSwingInd", p.nSwingInd) && ok;
    return ok;
}

// -1 is the value a layout without an SpO2 page gives on load, and it fits the m_bSpO2Report that
// ResetReportFields has just cleared.
void CConfigManagerTQ7::ResetFamilyDefaults() {
    m_nSpO2ReportKind = -1;
    m_SpO2Criteria = SpO2Criteria();
    m_PRCriteria = PRCriteria();
}

// ---- R4, R4Y, HV9 ----------------------------------------------------------------

BOOL CConfigManagerFixed::LoadConfig() {
    try {
        m_vecConfigNames.clear();
        PrepareFolder();
        CIniFile ini(g_strConfigPath, FALSE);
        // Bluetooth use and device choice belong to the program rather than to a user, so they
        // stand beside the language and not in the user's section.
        m_bUseBluetooth = ini.GetInt(kPrevious, u"UseBluetooth", 0);
        m_bShowSelectDevice = ini.GetInt(kPrevious, u"ShowSelectDevice", 1);
        g_Language.SetLanguage(ini.GetString(kPrevious, u"Language", DefaultLanguage()));
        // A stored "Current Config" is not consulted, as there is one user.
        m_strCurrentConfig = kFamily;
        const CString s = ConfigSection(m_strCurrentConfig);
        ReadFamilyKeys(ini, s);
        ReadCaseFolder(ini, s, false);
        ReadThresholds(ini, s);
        ReadDipAndLoad(ini, s);
        // The list is filled by hand, not read from the file, so code that walks m_vecConfigNames
        // finds this user too.
        m_vecConfigNames.push_back(kFamily);
        return TRUE;
    } catch (...) {
        ShowHoldFault();
        return FALSE;
    }
}

BOOL CConfigManagerFixed::SaveConfig() {
    try {
        PrepareFolder();
        CIniFile ini(g_strConfigPath, FALSE);
        ini.DeferWrites();
        // Relies on LoadConfig having set the name; there is no branch for an empty one. The name
        // list is not written, because LoadConfig does not read it.
        const CString s = ConfigSection(m_strCurrentConfig);
        bool ok = ini.WriteString(kPrevious, u"Current Config", m_strCurrentConfig) != FALSE;
        ok = ini.WriteInt(kPrevious, u"UseBluetooth", m_bUseBluetooth) && ok;
        ok = ini.WriteInt(kPrevious, u"ShowSelectDevice", m_bShowSelectDevice) && ok;
        ok = CopyLanguageFromStart(ini) && ok;
        ok = WriteFamilyKeys(ini, s) && ok;
        ok = WriteCommonKeys(ini, s, true) && ok;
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

BOOL CConfigManagerFixed::LoadReportSettings() {
    try {
        if (!IsUsableConfigName(m_strCurrentConfig)) return FALSE;
        m_strReportIniPath = ReportFilePathFor(m_strCurrentConfig);
        CIniFile ini(m_strReportIniPath, FALSE);
        m_strCurrentReport = ini.GetString(kInfo, u"currentReportName", u"");
        if (m_strCurrentReport.IsEmpty()) {
            // Lets the family fill in what it shows without a layout; HV9 sets a translated title.
            NoCurrentReport();
            return FALSE;
        }
        const CString l = m_strCurrentReport;
        m_strReportTitle = ini.GetString(l, u"Title", u"Blood Pressure Report");
        // Note the inversion: a family that does not read all switches passes true for
        // onlyDefaultOnes, and pages with default 0 then keep their value in memory.
        ReadPageSwitches(ini, l, !ReadsAllPageSwitches());
        // These families work without an SpO2 page, so it is switched off whatever the section
        // holds; SaveReportSettings passes false to match.
        m_nSpO2ReportKind = -1;
        m_bSpO2Report = 0;
        m_strShownReport = l;
        ReadReportNames(ini);
        return TRUE;
    } catch (...) {
        // Nothing was loaded: saying otherwise would let the caller go on with
        // values that belong to no stored layout.
        return FALSE;
    }
}

BOOL CConfigManagerFixed::SaveReportSettings() {
    try {
        // An empty user name is no silent success here, unlike in the base class: it fails the
        // name check and shows the save message.
        if (!IsUsableConfigName(m_strCurrentConfig) || !WriteReportSettings(false)) {
            ShowSaveFault();
            return FALSE;
        }
        return TRUE;
    } catch (...) {
        ShowSaveFault();
        return FALSE;
    }
}

// Used when the settings file holds no language: edition 1 starts in Chinese, any other, such as
// the preset 255, in English.
CString CConfigManagerHV9::DefaultLanguage() const {
    return g_nEdition == 1 ? CString(u"Chinese") : CString(u"English");
}

// The span defaults are 0 and 1, not the 1 and 5 of the schedule families, so these reads cannot
// simply be shared with them.
void CConfigManagerHV9::ReadFamilyKeys(CIniFile& ini, const CString& s) {
    m_strPatientName = ini.GetString(s, u"PatientName", u"");
    m_strPatientID = ini.GetString(s, u"PatientID", u"");
    m_nAwakeTime = ini.GetInt(s, u"Awake Time", 14);
    m_nAwakeSpan = ini.GetInt(s, u"Awake Span", 0);
    m_nAsleepTime = ini.GetInt(s, u"Asleep Time", 44);
    m_nAsleepSpan = ini.GetInt(s, u"Asleep Span", 1);
}

// Writes the six keys that ReadFamilyKeys reads; SaveConfig commits them along with the rest.
bool CConfigManagerHV9::WriteFamilyKeys(CIniFile& ini, const CString& s) {
    bool ok = ini.WriteString(s, u"PatientName", m_strPatientName) != FALSE;
    ok = ini.WriteString(s, u"PatientID", m_strPatientID) && ok;
    ok = ini.WriteInt(s, u"Awake Time", m_nAwakeTime) && ok;
    ok = ini.WriteInt(s, u"Awake Span", m_nAwakeSpan) && ok;
    ok = ini.WriteInt(s, u"Asleep Time", m_nAsleepTime) && ok;
    ok = ini.WriteInt(s, u"Asleep Span", m_nAsleepSpan) && ok;
    return ok;
}

// Translates into the language that LoadConfig set, so that call has to come first. Only the title
// changes; the page switches stay as they are.
void CConfigManagerHV9::NoCurrentReport() {
    m_strReportTitle = g_Language.Translate(u"Title", u"IDS_TITLE_RPT");
}
