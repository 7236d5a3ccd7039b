#pragma once
// The program-wide settings object: user settings kept in QelConfig.ini and
// Report_<config>.ini in the application folder, plus run-time state shared by
// several subsystems (transfer hand-shake, Bluetooth link, open case, case list).
// One exists per run, reached through g_pConfig; each device family has its own
// subclass (ConfigManagers.h).
#include <atomic>
#include <vector>

#include "config/Build.h"
#include "platform/CString.h"
#include "platform/Types.h"

class CBluetoothLink;

// Frees a Bluetooth link left over at destruction. The link's own module sets
// it (the link's constructor is the natural place), so that this library does
// not need the link's definition.
using BluetoothLinkDeleter = void (*)(CBluetoothLink*);
extern BluetoothLinkDeleter g_pfnDeleteBluetoothLink;

constexpr int KV_MAX_CASE_FILES = 2000;

class CConfigManager {
public:
    CConfigManager();
    virtual ~CConfigManager();

    CConfigManager(const CConfigManager&) = delete;
    CConfigManager& operator=(const CConfigManager&) = delete;

    // Loads and saves of QelConfig.ini and of the report settings; each family
    // replaces the ones its files differ in. TRUE when done; the failures are
    // told to the user, except that a missing current layout is no failure to tell.
    virtual BOOL LoadConfig();
    virtual BOOL SaveConfig();
    virtual BOOL SetDefaultConfig();
    virtual BOOL SetCurConfig(CString name);
    virtual BOOL LoadReportSection(CString name);
    virtual BOOL SaveReportSection(CString name);
    virtual BOOL DeleteReportSection(CString name);
    virtual BOOL AddReportSection(CString name);
    virtual BOOL DeleteConfigSection(CString name);
    virtual BOOL LoadReportSettings();
    virtual BOOL SaveReportSettings();
    virtual BOOL SetCurReportSettings(CString name);

    // Names of users (configurations) and report layouts become file names
    // (Report_<name>.ini) and section names: these refuse names that would
    // reach outside the application folder or collide with the index sections.
    static BOOL IsUsableConfigName(const CString& name);
    static BOOL IsUsableReportName(const CString& name);
    // Shows the refusal of such a name (message box from the language texts).
    static void ReportUnusableName();

    // Paths derived from m_strAppDir.
    CString ConfigFilePath() const;   // <app dir>/QelConfig.ini
    CString StartFilePath() const;    // <app dir>/Cnf.start
    CString ReportFilePathFor(const CString& config) const;  // <app dir>/Report_<config>.ini

    // Fields, public: dialogs and views read and write them directly.
    std::atomic<int> m_nTransferGate{0};
    BOOL m_bUseBluetooth = 0;
    BOOL m_bShowSelectDevice = 1;
    CBluetoothLink* m_pBluetoothLink = nullptr;
    int m_nBluetoothDevice = -1;
    CString m_strReportIniPath;
    CString m_strPatientFilePath;
    BOOL m_bUseDefaultPath = 1;
    int m_nAsleepSysThresh = 120;
    int m_nAwakeSysThresh = 140;
    int m_nAwakeDiaThresh = 90;
    int m_nAsleepDiaThresh = 80;
    int m_nLowCR = 10;
    int m_nHighCR = 15;
    int m_nDayBPLoad = 40;
    int m_nNightBPLoad = 50;
    std::vector<CString> m_vecReportNames;
    CString m_strReportTitle;
    CString m_strCurrentReport;
    BOOL m_bDemographicsPage = 1;
    BOOL m_bStatisticsPage = 0;
    BOOL m_bBPSummaryPage = 0;
    BOOL m_bColorizedGraphPage = 0;
    BOOL m_bBarGraphPage = 1;
    BOOL m_bBPHistogramPage = 1;
    BOOL m_bBPPiePage = 1;
    BOOL m_bBPCorrelationPage = 0;
    BOOL m_bFrequencyHistogramPage = 0;
    BOOL m_bPRMAPPPHistogramPage = 0;
    BOOL m_bDataPage = 1;
    BOOL m_bSpO2Report = 0;
    int m_nSpO2ReportKind = 0;
    std::vector<CString> m_vecConfigNames;
    CString m_strCurrentConfig;
    CString m_strCasePath;
    CString m_strAppDir;
    BOOL m_bCaseShown = 0;
    CString m_astrCaseFiles[KV_MAX_CASE_FILES];
    int m_nCaseFileCount = 0;
    COLORREF m_clrSpO2Event = 0xBFA3DA;
    COLORREF m_clrPREvent = 0xF56D6D;
    COLORREF m_clrLegend1 = 0x0000FF;
    COLORREF m_clrLegend2 = 0x00FF00;
    COLORREF m_clrLegend3 = 0x00FFFF;

    // Name of the layout whose values the title, page switches and SpO2 pair
    // hold right now. It differs from m_strCurrentReport while a layout is
    // being edited or added; only the current layout's values may be written
    // back under its name at exit.
    CString m_strShownReport;

    // Page switches in file order (Demographics ... Data).
    static constexpr int kPageCount = 11;
    static const char16_t* const kPageKeys[kPageCount];
    BOOL* PageSwitch(int i);

protected:
    // Shared pieces of the family loads and saves.
    void PrepareFolder();                      // m_strAppDir and g_strConfigPath
    void ReadNameList(class CIniFile& ini);    // "Config Name List" into m_vecConfigNames
    bool WriteNameList(class CIniFile& ini);   // m_vecConfigNames into "Config Name List"
    bool CopyLanguageFromStart(class CIniFile& ini);
    void ReadCaseFolder(class CIniFile& ini, const CString& section, bool pathFirst);
    void ReadThresholds(class CIniFile& ini, const CString& section);
    void ReadDipAndLoad(class CIniFile& ini, const CString& section);
    bool WriteCommonKeys(class CIniFile& ini, const CString& section, bool withDipAndLoad);
    void ResetReportFields();                  // title/current empty, default page switches
    void ReadPageSwitches(class CIniFile& ini, const CString& section, bool onlyDefaultOnes);
    bool WritePageSwitches(class CIniFile& ini, const CString& section);
    bool ReadReportNames(class CIniFile& ini);
    bool WriteReportNames(class CIniFile& ini);
    // Writes the current layout (section and INFO) into m_strReportIniPath.
    bool WriteReportSettings(bool withSpO2);
    // The current configuration is gone (deleted): nothing of it may be written back.
    void ForgetCurrentConfig();

    static void ShowHoldFault();
    static void ShowSaveFault();
    static void ShowFixedError(const char16_t* text);
};

// The application folder the managers work in: the running program's folder,
// unless a test (or a tool running elsewhere) chose another one.
CString AppDirectory();
void SetAppDirectoryOverride(const CString& dir);  // empty: back to the program's folder

extern CConfigManager* g_pConfig;
extern CString g_strConfigPath;

// The configuration manager class of a device family.
CConfigManager* CreateConfigManager(int modelType);
