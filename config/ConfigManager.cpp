#include "config/ConfigManager.h"

#include "config/ConfigManagers.h"

CConfigManager* g_pConfig = nullptr;
CString g_strConfigPath;
BluetoothLinkDeleter g_pfnDeleteBluetoothLink = nullptr;

namespace {
const char16_t kPrevious[] = u"Previous Config";
const char16_t kNameList[] = u"Config Name List";
const char16_t kInfo[] = u"INFO";

CString ConfigSection(const CString& name) { return CString(u"Config ") + name; }

bool SameNoCase(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

// Characters that no file name on any of the systems the files travel to may
// hold, plus the brackets that would end a section header early.
bool HasForbiddenChar(const CString& name) {
    for (int i = 0; i < name.GetLength(); ++i) {
        const char16_t c = name[i];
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

bool IsSafeFileNamePart(const CString& name) {
    if (name.IsEmpty() || HasForbiddenChar(name)) return false;
    if (name.Find(u"..") >= 0) return false;
    CString trimmed(name);
    trimmed.Trim();
    if (trimmed.IsEmpty() || trimmed != name) return false;
    // "Report_" + name + ".ini" must stay a single path component.
    return name.ToUtf8().size() + 11 <= 255;
}
}  // namespace

const char16_t* const CConfigManager::kPageKeys[kPageCount] = {
    u"Demographics Page", u"Statistics Page", u"BP Summary Page", u"Colorized Graph Page",
    u"Bar Graph Page", u"BP Histogram Page", u"BP Pie Page", u"BP Correlation Page",
    u"Frequency Histogram Page", u"PR/MAP/PP Histogram Page", u"Data Page",
};

CConfigManager::CConfigManager() {
    ResetReportFields();
    m_strReportTitle = u"Ambulatory Blood Pressure Report";
}

CConfigManager::~CConfigManager() {
    if (m_pBluetoothLink) {
        if (g_pfnDeleteBluetoothLink) g_pfnDeleteBluetoothLink(m_pBluetoothLink);
        m_pBluetoothLink = nullptr;
    }
}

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
    if (!IsSafeFileNamePart(name)) return FALSE;
    // "Config " + name must not be the name list's own section.
    if (SameNoCase(ConfigSection(name), CString(kNameList))) return FALSE;
    return TRUE;
}

BOOL CConfigManager::IsUsableReportName(const CString& name) {
    if (!IsSafeFileNamePart(name)) return FALSE;
    if (SameNoCase(name, CString(kInfo))) return FALSE;
    return TRUE;
}

void CConfigManager::ReportUnusableName() {}

CString CConfigManager::ConfigFilePath() const { return m_strAppDir + u"/QelConfig.ini"; }
CString CConfigManager::StartFilePath() const { return m_strAppDir + u"/Cnf.start"; }
CString CConfigManager::ReportFilePathFor(const CString& config) const {
    return m_strAppDir + u"/Report_" + config + u".ini";
}

void CConfigManager::ShowHoldFault() {}
void CConfigManager::ShowSaveFault() {}
void CConfigManager::ShowFixedError(const char16_t*) {}

// File operations follow as soon as the INI accessor is in the tree; until
// then the operations keep the object's state and report that nothing was done.
BOOL CConfigManager::LoadConfig() { return FALSE; }
BOOL CConfigManager::SaveConfig() { return FALSE; }
BOOL CConfigManager::SetDefaultConfig() { return TRUE; }
BOOL CConfigManager::SetCurConfig(CString) { return TRUE; }
BOOL CConfigManager::LoadReportSettings() { return FALSE; }
BOOL CConfigManager::SaveReportSettings() { return FALSE; }
BOOL CConfigManager::LoadReportSection(CString) { return FALSE; }
BOOL CConfigManager::SaveReportSection(CString) { return FALSE; }
BOOL CConfigManager::AddReportSection(CString) { return FALSE; }
BOOL CConfigManager::DeleteReportSection(CString) { return FALSE; }
BOOL CConfigManager::SetCurReportSettings(CString) { return FALSE; }
BOOL CConfigManager::DeleteConfigSection(CString) { return FALSE; }
void CConfigManager::PrepareFolder() {}
void CConfigManager::ReadNameList(CIniFile&) {}
bool CConfigManager::WriteNameList(CIniFile&) { return false; }
bool CConfigManager::CopyLanguageFromStart(CIniFile&) { return false; }
void CConfigManager::ReadCaseFolder(CIniFile&, const CString&, bool) {}
void CConfigManager::ReadThresholds(CIniFile&, const CString&) {}
void CConfigManager::ReadDipAndLoad(CIniFile&, const CString&) {}
bool CConfigManager::WriteCommonKeys(CIniFile&, const CString&, bool) { return false; }
void CConfigManager::ResetReportFields() {
    m_strReportTitle.Empty();
    m_strCurrentReport.Empty();
    m_strShownReport.Empty();
    for (int i = 0; i < kPageCount; ++i) *PageSwitch(i) = 0;
    m_bDemographicsPage = m_bBarGraphPage = m_bBPHistogramPage = m_bBPPiePage = m_bDataPage = 1;
    m_bSpO2Report = 0;
}
void CConfigManager::ReadPageSwitches(CIniFile&, const CString&, bool) {}
bool CConfigManager::WritePageSwitches(CIniFile&, const CString&) { return false; }
bool CConfigManager::ReadReportNames(CIniFile&) { return false; }
bool CConfigManager::WriteReportNames(CIniFile&) { return false; }
bool CConfigManager::WriteReportSettings(bool) { return false; }
void CConfigManager::ForgetCurrentConfig() {}

// ---- factory -------------------------------------------------------------------

CConfigManager* CreateConfigManager(int modelType) {
    switch (modelType) {
    case MODEL_HV9: return new CConfigManagerHV9;
    case MODEL_TQ7: case MODEL_ZW42X: return new CConfigManagerTQ7;
    case MODEL_R2X: return new CConfigManagerR2X;
    case MODEL_R2: return new CConfigManagerR2;
    case MODEL_R4: case MODEL_R4Y: return new CConfigManagerR4;
    default: return new CConfigManager;
    }
}
