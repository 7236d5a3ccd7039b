// The configuration managers against real files in a scratch application folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "config/ConfigManagers.h"
#include "config/IniFile.h"
#include "config/Language.h"
#include "config/tests/IniProbe.h"
#include "config/tests/MessageSpy.h"
#include "tests/support/KvTestSupport.h"

namespace fs = std::filesystem;
using iniprobe::HasSection;
using iniprobe::Keys;
using iniprobe::Value;

namespace {

// Fixture that gives each test its own scratch application folder with the English texts loaded.
// The manager under test belongs to g_pConfig: Make and MakeFor replace it and TearDown deletes
// it, so the pointers they return are borrowed and last only until the next Make, MakeFor or
// TearDown.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = kvtest::MakeTempDir("kv-config");
        ASSERT_FALSE(dir.empty());
        SetAppDirectoryOverride(CString::FromUtf8(dir.string()));
        g_strConfigPath.Empty();
        // The built English texts, so that the messages shown can be told apart.
        kvtest::LinkAppFolder(dir, "Language");
        {
            // The language code runs while g_pConfig points at this local object. g_pConfig has to
            // be null again before the block ends, because TearDown and both Make functions delete
            // whatever it points at.
            CConfigManager scratch;
            g_pConfig = &scratch;
            scratch.m_strAppDir = CString::FromUtf8(dir.string());
            BuildLanguageList(scratch.m_strAppDir + u"/Language");
            g_Language.SetLanguage(u"English");
            g_Language.LoadLanguageFile();
            g_pConfig = nullptr;
        }
        // Drops a settings file that the language setup may have left, so that each test starts
        // without one. When there is none, fs::remove just returns false.
        fs::remove(Qel());
    }
    void TearDown() override {
        delete g_pConfig;
        g_pConfig = nullptr;
        SetAppDirectoryOverride(CString());
        g_strConfigPath.Empty();
        // The globals outlive the fixture, so a changed edition, path or folder override would
        // leak into the next test if it were not put back here.
        g_nEdition = KORVELD_EDITION;
        // The error_code overloads keep cleanup from throwing. Access to the folder is given back
        // first, since a folder without write permission could not be emptied.
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }

    template <class T>
    T* Make() {
        // The old manager goes before the new one exists, so two managers are not alive at once
        // and a pointer from an earlier call is dangling from here on.
        delete g_pConfig;
        auto* m = new T;
        g_pConfig = m;
        return m;
    }
    CConfigManager* MakeFor(int model) {
        delete g_pConfig;
        g_pConfig = CreateConfigManager(model);
        return g_pConfig;
    }

    // Everything below the scratch folder, to see that nothing else was created.
    std::vector<std::string> Entries() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir)) out.push_back(e.path().string());
        // Directory iteration has no defined order; sorting lets two snapshots of the same tree
        // compare equal.
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path Qel() const { return dir / "QelConfig.ini"; }
    // The configuration name is part of the file name: "Bob" gives Report_Bob.ini, and an empty
    // name gives Report_.ini, which one of the user tests looks for.
    fs::path Report(const std::string& config) const { return dir / ("Report_" + config + ".ini"); }
    std::string Dir() const { return dir.string(); }
    void WriteQel(const std::string& text) const { iniprobe::Write(Qel(), text); }

    fs::path dir;
    // As a member it is in place before SetUp runs and stays until after TearDown, so message
    // boxes raised in either are answered as well.
    MessageSpy messages;
};

std::string U8(const CString& s) { return s.ToUtf8(); }

// ---- first start --------------------------------------------------------------

TEST_F(ConfigTest, FirstStartCreatesTheFileAndGivesTheDefaults) {
    struct Case {
        int model;
        bool fixedFamily;  // R4, R4Y, HV9 always list the one configuration "family"
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{3, false}, Case{4, false},
                         Case{5, true}, Case{6, true}, Case{7, false}}) {
        SCOPED_TRACE(c.model);
        // Each model has to meet a missing file; otherwise the second round would read what the
        // first one created.
        fs::remove(Qel());
        CConfigManager* m = MakeFor(c.model);
        ASSERT_TRUE(m->LoadConfig());
        EXPECT_TRUE(fs::exists(Qel()));
        EXPECT_EQ(Value(Qel(), "Previous Config", "Language"), "English");
        EXPECT_EQ(U8(m->m_strCurrentConfig), "family");
        // "family" is current in all eight rounds, but only the fixed families also list it. For
        // the others the list stays empty when the file holds no name list.
        EXPECT_EQ(m->m_vecConfigNames.size(), c.fixedFamily ? 1u : 0u);
        EXPECT_EQ(U8(m->m_strPatientFilePath), Dir() + "/data");
        EXPECT_EQ(U8(m->m_strAppDir), Dir());
        EXPECT_EQ(m->m_bUseDefaultPath, 1);
        EXPECT_EQ(m->m_nAsleepSysThresh, 120);
        EXPECT_EQ(m->m_nAwakeSysThresh, 140);
        EXPECT_EQ(m->m_nAwakeDiaThresh, 90);
        EXPECT_EQ(m->m_nAsleepDiaThresh, 80);
        EXPECT_EQ(U8(g_strConfigPath), Qel().string());
    }
    // A missing settings file is an ordinary first start, so the user must not see a message about
    // it.
    EXPECT_TRUE(messages.Texts().empty());
}

// Models 2 and 7 share the TQ7 class, and 5 and 6 share the R4 class. A dynamic_cast also succeeds
// for a class derived from the one named, so these checks show that an object belongs to a family,
// not its exact type.
TEST_F(ConfigTest, FactoryPicksTheFamilyClass) {
    EXPECT_NE(dynamic_cast<CConfigManagerHV9*>(MakeFor(1)), nullptr);
    EXPECT_NE(dynamic_cast<CConfigManagerTQ7*>(MakeFor(2)), nullptr);
    EXPECT_NE(dynamic_cast<CConfigManagerR2X*>(MakeFor(3)), nullptr);
    EXPECT_NE(dynamic_cast<CConfigManagerR2*>(MakeFor(4)), nullptr);
    EXPECT_NE(dynamic_cast<CConfigManagerR4*>(MakeFor(5)), nullptr);
    EXPECT_NE(dynamic_cast<CConfigManagerR4*>(MakeFor(6)), nullptr);
    EXPECT_NE(dynamic_cast<CConfigManagerTQ7*>(MakeFor(7)), nullptr);
    // 9 stands for a model number outside the listed ones: the manager made for it must belong
    // neither to the schedule families nor to the fixed ones.
    CConfigManager* other = MakeFor(9);
    EXPECT_EQ(dynamic_cast<CConfigManagerSchedule*>(other), nullptr);
    EXPECT_EQ(dynamic_cast<CConfigManagerFixed*>(other), nullptr);
}

TEST_F(ConfigTest, ConstructorValues) {
    // A local object that is not stored in g_pConfig, so TearDown does not delete it. Nothing is
    // loaded either, so the values checked are those of the constructor alone.
    CConfigManager m;
    EXPECT_EQ(U8(m.m_strReportTitle), "Ambulatory Blood Pressure Report");
    // Entry i belongs to PageSwitch(i). The loop is bounded by kPageCount and not by the array, so
    // a new page needs a new entry here and in the same list of the SetDefaultConfig test.
    const int pages[] = {1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1};
    for (int i = 0; i < CConfigManager::kPageCount; ++i) EXPECT_EQ(*m.PageSwitch(i), pages[i]) << i;
    EXPECT_EQ(m.m_bShowSelectDevice, 1);
    EXPECT_EQ(m.m_nBluetoothDevice, -1);
    EXPECT_EQ(m.m_pBluetoothLink, nullptr);
    EXPECT_EQ(m.m_nTransferGate.load(), 0);
    EXPECT_EQ(m.m_clrSpO2Event, 0xBFA3DAu);
    EXPECT_EQ(m.m_clrPREvent, 0xF56D6Du);
    EXPECT_EQ(m.m_clrLegend1, 0x0000FFu);
    EXPECT_EQ(m.m_clrLegend2, 0x00FF00u);
    EXPECT_EQ(m.m_clrLegend3, 0x00FFFFu);
    EXPECT_EQ(m.m_nLowCR, 10);
    EXPECT_EQ(m.m_nHighCR, 15);
    EXPECT_EQ(m.m_nDayBPLoad, 40);
    EXPECT_EQ(m.m_nNightBPLoad, 50);
    CConfigManagerTQ7 t;
    EXPECT_EQ(t.m_SpO2Criteria.nCriterialLevel, 88);
    EXPECT_EQ(t.m_PRCriteria.nMaxValue, 220);
}

// ---- load and save, one key table per family --------------------------------------

// An int setting: its key, the field that holds it, and the value in the file.
struct IntKey {
    const char* section;  // "S" stands for the configuration's own section
    const char* key;
    // Returns a reference, so one accessor serves both directions: it reads the field after a load
    // and sets it before a save.
    std::function<int&(CConfigManager&)> field;
    int stored;
};

// Loads `stored` from the file into the fields, then saves other values and
// checks that each key of the table carries them.
void CheckIntTable(const fs::path& qel, CConfigManager& m, const std::string& section,
                   const std::vector<IntKey>& table) {
    // An ASSERT that fails in here leaves only this helper; the calling test goes on with its own
    // checks.
    ASSERT_TRUE(m.LoadConfig());
    for (const IntKey& k : table) EXPECT_EQ(k.field(m), k.stored) << "load " << k.key;
    // Moves each field away from the value in the file, so that a save which skipped a key is
    // noticed: "Awake Sys Thresh" is loaded as 131 and must be 231 in the file afterwards. The
    // file and the manager keep these raised values when the helper returns.
    for (const IntKey& k : table) k.field(m) = k.stored + 100;
    ASSERT_TRUE(m.SaveConfig());
    for (const IntKey& k : table) {
        // The marker "S" becomes the section passed in, for example "Config Ward A"; a name such
        // as "Previous Config" is used as it stands.
        const std::string s = std::string(k.section) == "S" ? section : k.section;
        EXPECT_EQ(Value(qel, s, k.key), std::to_string(k.stored + 100)) << "save " << k.key;
    }
}

// Builds an accessor for a field of a family class. The cast is to a reference, so a manager of
// another family throws std::bad_cast and fails the test instead of reading a wrong field.
template <class T>
std::function<int&(CConfigManager&)> F(int T::*member) {
    return [member](CConfigManager& m) -> int& { return dynamic_cast<T&>(m).*member; };
}
// The counterpart of F for fields of the base class, which are reachable in each manager without a
// cast.
std::function<int&(CConfigManager&)> FB(int CConfigManager::*member) {
    return [member](CConfigManager& m) -> int& { return m.*member; };
}

// The stored values differ from the defaults, so a load that skipped a key would show: the four
// thresholds lie 9 below theirs (131 against 140), the other four 1 above (11 against 10 for "Low
// CR").
std::vector<IntKey> CommonKeys() {
    return {
        {"S", "Asleep Dia Thresh", FB(&CConfigManager::m_nAsleepDiaThresh), 71},
        {"S", "Asleep Sys Thresh", FB(&CConfigManager::m_nAsleepSysThresh), 111},
        {"S", "Awake Dia Thresh", FB(&CConfigManager::m_nAwakeDiaThresh), 81},
        {"S", "Awake Sys Thresh", FB(&CConfigManager::m_nAwakeSysThresh), 131},
        {"S", "Low CR", FB(&CConfigManager::m_nLowCR), 11},
        {"S", "High CR", FB(&CConfigManager::m_nHighCR), 16},
        {"S", "DayBPLoad", FB(&CConfigManager::m_nDayBPLoad), 41},
        {"S", "NightBPLoad", FB(&CConfigManager::m_nNightBPLoad), 51},
    };
}

std::vector<IntKey> ScheduleKeys() {
    using S = CConfigManagerSchedule;
    // The alias S names the class and has nothing to do with the string "S", which marks the
    // configuration's own section.
    return {
        {"S", "Start Key", F<S>(&S::m_nStartKey), 2},
        {"S", "Display", F<S>(&S::m_nDisplay), 3},
        {"S", "TimePeriod", F<S>(&S::m_nTimePeriod), 4},
        {"S", "Awake Time", F<S>(&S::m_nAwakeTime), 15},
        {"S", "Awake Span", F<S>(&S::m_nAwakeSpan), 2},
        {"S", "Asleep Time", F<S>(&S::m_nAsleepTime), 40},
        {"S", "Asleep Span", F<S>(&S::m_nAsleepSpan), 6},
        {"S", "Special Start", F<S>(&S::m_nSpecialStart), 7},
        {"S", "Special Span", F<S>(&S::m_nSpecialSpan), 8},
        {"S", "Special End", F<S>(&S::m_nSpecialEnd), 9},
    };
}

// Writes the section header, one line for each "S" row, then the extra text. As no new header
// comes before it, the extra text must hold keys of the same section or open a section itself.
// Rows of other sections are left out, and a test that uses them has to write them on its own.
std::string FileOf(const std::string& section, const std::vector<IntKey>& table, const std::string& extra) {
    std::string text = "[" + section + "]\n";
    for (const IntKey& k : table)
        if (std::string(k.section) == "S") text += std::string(k.key) + "=" + std::to_string(k.stored) + "\n";
    return text + extra;
}

TEST_F(ConfigTest, TQ7KeyTable) {
    using T = CConfigManagerTQ7;
    // A member pointer cannot reach through the manager into a nested struct, so these two helpers
    // take a pointer into the criteria struct and go by way of the manager's member.
    auto sp = [](int SpO2Criteria::*f) {
        return std::function<int&(CConfigManager&)>(
            [f](CConfigManager& m) -> int& { return dynamic_cast<T&>(m).m_SpO2Criteria.*f; });
    };
    auto pr = [](int PRCriteria::*f) {
        return std::function<int&(CConfigManager&)>(
            [f](CConfigManager& m) -> int& { return dynamic_cast<T&>(m).m_PRCriteria.*f; });
    };
    std::vector<IntKey> table = ScheduleKeys();
    for (const IntKey& k : CommonKeys()) table.push_back(k);
    const std::vector<IntKey> criteria = {
        {"S", "SpO2MaxTime", sp(&SpO2Criteria::nMaxTime), 200},
        {"S", "SpO2MinTime", sp(&SpO2Criteria::nMinTime), 3},
        {"S", "SpO2Desaturation", sp(&SpO2Criteria::nDesaturation), 4},
        {"S", "SpO2MaxDrop", sp(&SpO2Criteria::nMaxDrop), 9},
        {"S", "SpO2MinSpO2", sp(&SpO2Criteria::nMinValue), 30},
        {"S", "SpO2MaxSpO2", sp(&SpO2Criteria::nMaxValue), 99},
        {"S", "SpO2SwingInd", sp(&SpO2Criteria::nSwingInd), 1},
        {"S", "PRMaxTime", pr(&PRCriteria::nMaxTime), 201},
        {"S", "PRMinTime", pr(&PRCriteria::nMinTime), 12},
        {"S", "PRDesaturation", pr(&PRCriteria::nDesaturation), 13},
        {"S", "PRMaxDrop", pr(&PRCriteria::nMaxDrop), 14},
        {"S", "PRMinPR", pr(&PRCriteria::nMinValue), 31},
        {"S", "PRMaxPR", pr(&PRCriteria::nMaxValue), 180},
        {"S", "PRSwingInd", pr(&PRCriteria::nSwingInd), 2},
    };
    for (const IntKey& k : criteria) table.push_back(k);
    // No "SpO2CriterialLevel" stored: it reads as 0, not the 88 of a new configuration.
    WriteQel("[Previous Config]\nCurrent Config=Ward A\n[Config Name List]\nCount=2\n1=Ward A\n2=Ward B\n" +
             FileOf("Config Ward A", table,
                    "PatientName=Li Lei\nPatientID=P-17\nUse Default Path=0\nPatient File Path=/srv/cases\n"));
    T* m = Make<T>();
    CheckIntTable(Qel(), *m, "Config Ward A", table);
    EXPECT_EQ(m->m_SpO2Criteria.nCriterialLevel, 0);
    EXPECT_EQ(U8(m->m_strPatientName), "Li Lei");
    EXPECT_EQ(U8(m->m_strPatientID), "P-17");
    EXPECT_EQ(U8(m->m_strPatientFilePath), "/srv/cases");
    ASSERT_EQ(m->m_vecConfigNames.size(), 2u);
    EXPECT_EQ(U8(m->m_vecConfigNames[1]), "Ward B");
    // The save writes the level too, so a key that was missing at load stands in the file as 0
    // from then on.
    EXPECT_EQ(Value(Qel(), "Config Ward A", "SpO2CriterialLevel"), "0");
    // This key was not in the file that the test wrote; the save adds it with the plain name,
    // without the "Config " prefix of the section.
    EXPECT_EQ(Value(Qel(), "Config Ward A", "Config Name"), "Ward A");
    // "Use Default Path" is 0 here, so the stored folder survives both load and save. With 1 it
    // would be replaced, as the next test shows.
    EXPECT_EQ(Value(Qel(), "Config Ward A", "Patient File Path"), "/srv/cases");
    EXPECT_EQ(Value(Qel(), "Config Name List", "Count"), "2");
}

TEST_F(ConfigTest, TQ7DefaultPathWinsOverTheStoredFolder) {
    // No current configuration is stored, so the load falls back to "family" and finds this
    // section.
    WriteQel("[Config family]\nUse Default Path=1\nPatient File Path=/somewhere/else\n");
    CConfigManagerTQ7* m = Make<CConfigManagerTQ7>();
    ASSERT_TRUE(m->LoadConfig());
    EXPECT_EQ(U8(m->m_strPatientFilePath), Dir() + "/data");
    ASSERT_TRUE(m->SaveConfig());
    // The save puts the folder in use into the file, so the stored "/somewhere/else" is lost once
    // the default path is switched on.
    EXPECT_EQ(Value(Qel(), "Config family", "Patient File Path"), Dir() + "/data");
}

TEST_F(ConfigTest, R2AndR2XKeyTables) {
    for (int model : {3, 4}) {
        SCOPED_TRACE(model);
        std::vector<IntKey> table = ScheduleKeys();
        for (const IntKey& k : CommonKeys()) table.push_back(k);
        WriteQel("[Previous Config]\nCurrent Config=Ann\n" + FileOf("Config Ann", table, "PatientName=Ann Lee\n"));
        CConfigManager* m = MakeFor(model);
        CheckIntTable(Qel(), *m, "Config Ann", table);
        EXPECT_EQ(U8(dynamic_cast<CConfigManagerSchedule*>(m)->m_strPatientName), "Ann Lee");
        // No oximetry criteria in these families' files.
        EXPECT_FALSE(Value(Qel(), "Config Ann", "SpO2MaxTime").has_value());
        // has_value tells an absent key from an empty one: Value gives nothing for the first and
        // an empty string for the second.
        EXPECT_FALSE(Value(Qel(), "Config Ann", "PRSwingInd").has_value());
        fs::remove(Qel());
    }
}

TEST_F(ConfigTest, R4KeyTableWithOneFixedConfiguration) {
    // These two rows are not in the configuration's own section, so FileOf skips them. Their
    // values are repeated by hand in the text below, and the two places have to agree.
    std::vector<IntKey> table = {
        {"Previous Config", "UseBluetooth", FB(&CConfigManager::m_bUseBluetooth), 1},
        {"Previous Config", "ShowSelectDevice", FB(&CConfigManager::m_bShowSelectDevice), 0},
    };
    for (const IntKey& k : CommonKeys()) table.push_back(k);
    // What another family left: a current configuration and a name list.
    WriteQel("[Previous Config]\nUseBluetooth=1\nShowSelectDevice=0\nCurrent Config=Bob\n"
             "[Config Name List]\nCount=2\n1=Ann\n2=Bob\n" +
             FileOf("Config family", table, "Use Default Path=0\nPatient File Path=/srv/r4\n") +
             "[Config Bob]\nAwake Sys Thresh=150\n");
    for (int model : {5, 6}) {
        SCOPED_TRACE(model);
        CConfigManager* m = MakeFor(model);
        CheckIntTable(Qel(), *m, "Config family", table);
        // The file names Bob as current, but a fixed family ignores that on load, and its save
        // then replaces Bob with "family" in the file.
        EXPECT_EQ(U8(m->m_strCurrentConfig), "family");
        ASSERT_EQ(m->m_vecConfigNames.size(), 1u);
        EXPECT_EQ(U8(m->m_vecConfigNames[0]), "family");
        EXPECT_EQ(U8(m->m_strPatientFilePath), "/srv/r4");
        EXPECT_EQ(Value(Qel(), "Previous Config", "Current Config"), "family");
        // The list belongs to the other family and stays as it was.
        EXPECT_EQ(Value(Qel(), "Config Name List", "Count"), "2");
        EXPECT_EQ(Value(Qel(), "Config Name List", "2"), "Bob");
        EXPECT_FALSE(Value(Qel(), "Config family", "PatientName").has_value());
        // Back to the stored values for the second family round.
        for (const IntKey& k : table) k.field(*m) = k.stored;
        // CheckIntTable left each key 100 higher in the file, "Low CR" at 111 for example. Without
        // this save the load checks for model 6 would compare 111 with 11 and fail.
        ASSERT_TRUE(m->SaveConfig());
    }
}

TEST_F(ConfigTest, HV9KeyTableAndEditionLanguage) {
    using H = CConfigManagerHV9;
    // This family has awake and asleep fields of its own, reached through H and not through the
    // schedule class, although the key names are the same.
    std::vector<IntKey> table = {
        {"S", "Awake Time", F<H>(&H::m_nAwakeTime), 16},
        {"S", "Awake Span", F<H>(&H::m_nAwakeSpan), 3},
        {"S", "Asleep Time", F<H>(&H::m_nAsleepTime), 42},
        {"S", "Asleep Span", F<H>(&H::m_nAsleepSpan), 4},
        {"Previous Config", "UseBluetooth", FB(&CConfigManager::m_bUseBluetooth), 1},
    };
    for (const IntKey& k : CommonKeys()) table.push_back(k);
    WriteQel("[Previous Config]\nUseBluetooth=1\n" + FileOf("Config family", table, "PatientName=Wang\n"));
    H* m = Make<H>();
    CheckIntTable(Qel(), *m, "Config family", table);
    EXPECT_EQ(U8(m->m_strPatientName), "Wang");
    // The key was not stored, yet the save writes it: the expected result is a key that is present
    // with an empty value, which differs from an absent one.
    EXPECT_EQ(Value(Qel(), "Config family", "PatientID"), "");

    // Edition 1 without a stored language starts in Chinese.
    fs::remove(Qel());
    g_nEdition = 1;
    // Make deletes the previous manager, so m must not be used below this line.
    H* chinese = Make<H>();
    ASSERT_TRUE(chinese->LoadConfig());
    EXPECT_EQ(Value(Qel(), "Previous Config", "Language"), "Chinese");
    EXPECT_EQ(chinese->m_nAwakeSpan, 0);
    EXPECT_EQ(chinese->m_nAsleepSpan, 1);
}

TEST_F(ConfigTest, BaseFormReadsTheFolderAndLeavesDipAndLoadInMemory) {
    WriteQel("[Config family]\nUse Default Path=1\nPatient File Path=/srv/x\nLow CR=3\nAwake Sys Thresh=133\n");
    // Model 0 takes the stored folder even though "Use Default Path" is 1, where the TQ7 family
    // would put its default folder in place of it.
    CConfigManager* m = MakeFor(0);
    ASSERT_TRUE(m->LoadConfig());
    EXPECT_EQ(U8(m->m_strPatientFilePath), "/srv/x");
    EXPECT_EQ(m->m_nAwakeSysThresh, 133);
    // The 3 in the file is not read, so the 10 from the constructor remains. In turn the 7 set
    // below is not saved, and the file still says 3 afterwards.
    EXPECT_EQ(m->m_nLowCR, 10);
    m->m_nLowCR = 7;
    ASSERT_TRUE(m->SaveConfig());
    EXPECT_EQ(Value(Qel(), "Config family", "Low CR"), "3");
    EXPECT_EQ(Value(Qel(), "Config family", "Config Name"), "family");
    EXPECT_EQ(Value(Qel(), "Previous Config", "Language"), "English");
}

TEST_F(ConfigTest, SaveCopiesTheLanguageFromTheStartFile) {
    iniprobe::Write(dir / "Cnf.start", "[START]\nLanguage=Chinese(Simplified)\n");
    CConfigManager* m = MakeFor(5);
    ASSERT_TRUE(m->LoadConfig());
    ASSERT_TRUE(m->SaveConfig());
    // A first start without Cnf.start records "English", so this value can only have come from the
    // start file.
    EXPECT_EQ(Value(Qel(), "Previous Config", "Language"), "Chinese(Simplified)");
}

// ---- report settings -----------------------------------------------------------------

const char kTwoLayouts[] =
    "[INFO]\ncurrentReportName=Short\ncount=2\nRP1=Short\nRP2=Full\n"
    "[Short]\nTitle=Short report\nDemographics Page=1\nStatistics Page=0\nBar Graph Page=0\nData Page=0\n"
    "[Full]\nTitle=Full report\nStatistics Page=1\nBP Correlation Page=1\nSpo2 Page=2\n";

TEST_F(ConfigTest, BaseReportSettingsLoad) {
    CConfigManager* m = MakeFor(0);
    ASSERT_TRUE(m->LoadConfig());
    iniprobe::Write(Report("family"), kTwoLayouts);
    ASSERT_TRUE(m->LoadReportSettings());
    EXPECT_EQ(U8(m->m_strReportIniPath), Report("family").string());
    EXPECT_EQ(U8(m->m_strCurrentReport), "Short");
    EXPECT_EQ(U8(m->m_strReportTitle), "Short report");
    EXPECT_EQ(m->m_bBarGraphPage, 0);
    EXPECT_EQ(m->m_bBPPiePage, 1);  // missing: the file default
    // "Short" has no "Spo2 Page" key, which counts as -1: the report is off and has no kind.
    EXPECT_EQ(m->m_bSpO2Report, 0);
    EXPECT_EQ(m->m_nSpO2ReportKind, -1);
    ASSERT_EQ(m->m_vecReportNames.size(), 2u);
    EXPECT_EQ(U8(m->m_vecReportNames[1]), "Full");

    // "Spo2 Page" other than -1 switches the SpO2 report on, in both loads.
    ASSERT_TRUE(m->LoadReportSection(u"Full"));
    EXPECT_EQ(m->m_bSpO2Report, 1);
    EXPECT_EQ(m->m_nSpO2ReportKind, 2);
    EXPECT_EQ(m->m_bStatisticsPage, 1);
    EXPECT_EQ(U8(m->m_strCurrentReport), "Short");  // showing is not choosing
}

TEST_F(ConfigTest, ReportSettingsWithoutCurrentLayoutKeepTheFields) {
    CConfigManager* m = MakeFor(0);
    ASSERT_TRUE(m->LoadConfig());
    iniprobe::Write(Report("family"), "[INFO]\ncount=1\nRP1=Only\n[Only]\nTitle=T\nData Page=0\n");
    m->m_strReportTitle = u"kept";
    m->m_bDataPage = 1;
    // [INFO] lacks currentReportName, and that alone makes the load fail. It stops before it
    // touches the title or the pages, and the layout "Only" does not reach the list of names
    // although count is 1.
    EXPECT_FALSE(m->LoadReportSettings());
    EXPECT_EQ(U8(m->m_strReportTitle), "kept");
    EXPECT_EQ(m->m_bDataPage, 1);
    EXPECT_TRUE(m->m_vecReportNames.empty());
}

TEST_F(ConfigTest, SpO2KindOnSave) {
    CConfigManager* m = MakeFor(0);
    ASSERT_TRUE(m->LoadConfig());
    iniprobe::Write(Report("family"), kTwoLayouts);
    ASSERT_TRUE(m->LoadReportSettings());
    ASSERT_TRUE(m->SetCurReportSettings(u"Full"));
    // Set by hand so that the two saves below start from a known "off", whatever choosing the
    // layout did to the field.
    m->m_bSpO2Report = 0;
    // The section save writes -1 for "off"; the settings save leaves the key alone.
    ASSERT_TRUE(m->SaveReportSettings());
    EXPECT_EQ(Value(Report("family"), "Full", "Spo2 Page"), "2");
    ASSERT_TRUE(m->SaveReportSection(u"Full"));
    EXPECT_EQ(Value(Report("family"), "Full", "Spo2 Page"), "-1");
    EXPECT_EQ(Value(Report("family"), "INFO", "currentReportName"), "Full");
}

TEST_F(ConfigTest, R4ReportSettingsHaveNoSpO2Report) {
    CConfigManager* m = MakeFor(5);
    ASSERT_TRUE(m->LoadConfig());
    iniprobe::Write(Report("family"),
                    "[INFO]\ncurrentReportName=Full\ncount=1\nRP1=Full\n"
                    "[Full]\nStatistics Page=1\nBar Graph Page=0\nSpo2 Page=2\n");
    // The file has "Statistics Page=1". Starting from 0 shows whether the load touched the field.
    m->m_bStatisticsPage = 0;
    ASSERT_TRUE(m->LoadReportSettings());
    // [Full] has no Title key, so the load puts in the file default, which is not the
    // constructor's "Ambulatory Blood Pressure Report".
    EXPECT_EQ(U8(m->m_strReportTitle), "Blood Pressure Report");
    EXPECT_EQ(m->m_bSpO2Report, 0);
    EXPECT_EQ(m->m_nSpO2ReportKind, -1);
    EXPECT_EQ(m->m_bBarGraphPage, 0);
    EXPECT_EQ(m->m_bStatisticsPage, 0);  // not one of the five pages this family reads
    // Turns the report on in memory with kind 3, while the file holds 2. The save must leave that
    // key as it is, since this family does not handle the SpO2 report.
    m->m_bSpO2Report = 1;
    m->m_nSpO2ReportKind = 3;
    m->m_strReportTitle = u"New title";
    ASSERT_TRUE(m->SaveReportSettings());
    EXPECT_EQ(Value(Report("family"), "Full", "Spo2 Page"), "2");
    EXPECT_EQ(Value(Report("family"), "Full", "Title"), "New title");
}

TEST_F(ConfigTest, HV9ReportSettingsReadEveryPageAndNameTheTitleWithoutLayout) {
    CConfigManager* m = MakeFor(1);
    ASSERT_TRUE(m->LoadConfig());
    iniprobe::Write(Report("family"), "[INFO]\ncount=0\n");
    m->m_strReportTitle = u"old";
    EXPECT_FALSE(m->LoadReportSettings());
    // The load fails for want of a layout, as it does for model 0, but here the title is replaced
    // all the same: "old" gives way to the translated text.
    EXPECT_EQ(m->m_strReportTitle, g_Language.Translate(u"Title", u"IDS_TITLE_RPT"));
    // Needed beside the comparison above, which would also hold for two empty strings.
    EXPECT_FALSE(m->m_strReportTitle.IsEmpty());
    iniprobe::Write(Report("family"),
                    "[INFO]\ncurrentReportName=Full\ncount=1\nRP1=Full\n"
                    "[Full]\nStatistics Page=1\nSpo2 Page=1\n");
    ASSERT_TRUE(m->LoadReportSettings());
    EXPECT_EQ(m->m_bStatisticsPage, 1);  // unlike R4, all eleven pages
    EXPECT_EQ(m->m_bSpO2Report, 0);
    EXPECT_EQ(U8(m->m_strReportTitle), "Blood Pressure Report");
}

// ---- adding, deleting and cancelling layouts -------------------------------------------

class LayoutTest : public ConfigTest {
protected:
    // Starts each layout test with "Short" current and loaded and "Full" as the second layout. The
    // base SetUp has to run first, because it creates the folder that the manager and the report
    // file need.
    void SetUp() override {
        ConfigTest::SetUp();
        m = MakeFor(5);
        ASSERT_TRUE(m->LoadConfig());
        iniprobe::Write(Report("family"), kTwoLayouts);
        ASSERT_TRUE(m->LoadReportSettings());
    }
    // Reads the file again on each call, so it shows what was saved and not what the manager holds
    // in memory.
    std::optional<std::string> ShortTitle() const { return Value(Report("family"), "Short", "Title"); }
    // Borrowed from g_pConfig; the base TearDown deletes the object.
    CConfigManager* m = nullptr;
};

TEST_F(LayoutTest, EditingAnotherLayoutThenCancellingKeepsTheCurrentOne) {
    // The edit button shows "Full"; the user changes nothing that is saved and
    // cancels the settings sheet; the program then exits.
    ASSERT_TRUE(m->LoadReportSection(u"Full"));
    // The fields now hold values of "Full" while "Short" is still current. Saving them under the
    // current name would overwrite "Short" with the other layout, which is what the checks below
    // rule out: its Statistics Page is 0, that of "Full" is 1.
    ASSERT_TRUE(m->SaveReportSettings());
    EXPECT_EQ(ShortTitle(), "Short report");
    EXPECT_EQ(Value(Report("family"), "Short", "Statistics Page"), "0");
    EXPECT_EQ(Value(Report("family"), "INFO", "currentReportName"), "Short");
}

TEST_F(LayoutTest, AddingThenCancellingKeepsTheCurrentOne) {
    m->m_strReportTitle = u"Night only";
    m->m_bDataPage = 0;
    ASSERT_TRUE(m->AddReportSection(u"Night"));
    ASSERT_TRUE(m->SaveReportSection(u"Night"));
    // After the section save the title and pages in memory belong to "Night", not to the current
    // layout, so this save must not write them into [Short].
    ASSERT_TRUE(m->SaveReportSettings());
    EXPECT_EQ(ShortTitle(), "Short report");
    EXPECT_EQ(Value(Report("family"), "Night", "Title"), "Night only");
    EXPECT_EQ(Value(Report("family"), "INFO", "count"), "3");
    // The list had two entries, so the new name takes the next number, RP3, and count goes from 2
    // to 3.
    EXPECT_EQ(Value(Report("family"), "INFO", "RP3"), "Night");
}

TEST_F(LayoutTest, EditingTheCurrentLayoutIsKept) {
    ASSERT_TRUE(m->LoadReportSection(u"Short"));
    m->m_strReportTitle = u"Short, edited";
    ASSERT_TRUE(m->SaveReportSection(u"Short"));
    m->m_bBPPiePage = 0;  // later change of the current layout in memory
    // Here the section last shown and saved is the current one, so the fields do belong to it and
    // the later change must reach the file. [Short] had no "BP Pie Page" key before, so the 0 can
    // only come from a save.
    ASSERT_TRUE(m->SaveReportSettings());
    EXPECT_EQ(ShortTitle(), "Short, edited");
    EXPECT_EQ(Value(Report("family"), "Short", "BP Pie Page"), "0");
}

TEST_F(LayoutTest, ADeletedCurrentLayoutDoesNotComeBack) {
    ASSERT_TRUE(m->DeleteReportSection(u"Short"));
    EXPECT_FALSE(HasSection(Report("family"), "Short"));
    // The save at exit would bring the section back if it still wrote under the deleted name.
    ASSERT_TRUE(m->SaveReportSettings());
    EXPECT_FALSE(HasSection(Report("family"), "Short"));
    EXPECT_EQ(Value(Report("family"), "INFO", "currentReportName"), "");
    // The list closes up: "Full" moves from RP2 to RP1, count drops to 1, and the old RP2 key is
    // removed so that no stale entry stays behind.
    EXPECT_EQ(Value(Report("family"), "INFO", "RP1"), "Full");
    EXPECT_EQ(Value(Report("family"), "INFO", "count"), "1");
    EXPECT_FALSE(Value(Report("family"), "INFO", "RP2").has_value());
}

TEST_F(LayoutTest, DeletingTheLastLayoutEmptiesTheCurrentName) {
    ASSERT_TRUE(m->SetCurReportSettings(u"Full"));
    // Deleting a layout that is not current leaves the current name alone; only the deletion of
    // "Full" itself empties it.
    ASSERT_TRUE(m->DeleteReportSection(u"Short"));
    EXPECT_EQ(Value(Report("family"), "INFO", "currentReportName"), "Full");
    ASSERT_TRUE(m->DeleteReportSection(u"Full"));
    EXPECT_EQ(Value(Report("family"), "INFO", "currentReportName"), "");
    EXPECT_EQ(Value(Report("family"), "INFO", "count"), "0");
    EXPECT_FALSE(m->DeleteReportSection(u"Full"));  // no longer listed
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(LayoutTest, LayoutNamesAreComparedLikeTheirSections) {
    // A name already in the list is refused by the return value alone, without a message. The
    // section save further down does show one.
    EXPECT_FALSE(m->AddReportSection(u"Short"));
    EXPECT_FALSE(m->AddReportSection(u"SHORT"));  // same section in the file
    EXPECT_EQ(m->m_vecReportNames.size(), 2u);
    EXPECT_EQ(Value(Report("family"), "INFO", "count"), "2");
    EXPECT_TRUE(messages.Texts().empty());
    // The layout sheet saves after its add; the refused name must not take
    // the other layout's section.
    m->m_strReportTitle = u"Overwritten?";
    EXPECT_FALSE(m->SaveReportSection(u"SHORT"));
    EXPECT_EQ(ShortTitle(), "Short report");
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], g_Language.Translate(u"Global Setting", u"IDS_NAME_IN_USE"));
}

TEST_F(LayoutTest, UnusableLayoutNamesAreRefused) {
    for (const char* name : {"INFO", "info", "../outside", "a/b", "a\\b", "x:y", "..", "new|one", "[x]"}) {
        SCOPED_TRACE(name);
        // Starts the count afresh for each name: the add, the section save and the choice each
        // show one message, which makes the 3 expected below. The check of the name itself shows
        // none.
        messages.Clear();
        const CString n = CString::FromUtf8(name);
        EXPECT_FALSE(CConfigManager::IsUsableReportName(n));
        EXPECT_FALSE(m->AddReportSection(n));
        EXPECT_FALSE(m->SaveReportSection(n));
        EXPECT_FALSE(m->SetCurReportSettings(n));
        EXPECT_EQ(messages.Texts().size(), 3u);
    }
    EXPECT_EQ(m->m_vecReportNames.size(), 2u);
    EXPECT_EQ(Value(Report("family"), "INFO", "count"), "2");
    EXPECT_EQ(Value(Report("family"), "INFO", "currentReportName"), "Short");
    // [INFO] holds the list of layouts. A layout of that name would have its title written there,
    // so an absent Title key shows that the refusal came before any writing.
    EXPECT_FALSE(Value(Report("family"), "INFO", "Title").has_value());
    EXPECT_TRUE(CConfigManager::IsUsableReportName(u"Night (short) 2"));
}

// ---- users --------------------------------------------------------------------------------

class UserTest : public ConfigTest {
protected:
    // Three users with thresholds 141, 142 and 143, so that a value tells whose section was
    // loaded. Bob is current and the only one with a report file.
    void SetUp() override {
        ConfigTest::SetUp();
        WriteQel("[Previous Config]\nCurrent Config=Bob\n[Config Name List]\nCount=3\n1=Ann\n2=Bob\n3=Cy\n"
                 "[Config Ann]\nAwake Sys Thresh=141\n[Config Bob]\nAwake Sys Thresh=142\nTimePeriod=3\n"
                 "[Config Cy]\nAwake Sys Thresh=143\n");
        iniprobe::Write(Report("Bob"), kTwoLayouts);
        m = Make<CConfigManagerTQ7>();
        ASSERT_TRUE(m->LoadConfig());
        ASSERT_TRUE(m->LoadReportSettings());
    }
    CConfigManagerTQ7* m = nullptr;
};

TEST_F(UserTest, DeletingTheSecondOfThree) {
    // Moves off Bob first, so that this test covers the deletion of a user who is not current.
    ASSERT_TRUE(m->SetCurConfig(u"Ann"));
    ASSERT_TRUE(m->DeleteConfigSection(u"Bob"));
    EXPECT_EQ(Value(Qel(), "Config Name List", "1"), "Ann");
    // Cy moves up from 3 to 2 and the old key 3 goes, so the numbers run from 1 to Count without a
    // gap.
    EXPECT_EQ(Value(Qel(), "Config Name List", "2"), "Cy");
    EXPECT_EQ(Value(Qel(), "Config Name List", "Count"), "2");
    EXPECT_FALSE(Value(Qel(), "Config Name List", "3").has_value());
    EXPECT_FALSE(HasSection(Qel(), "Config Bob"));
    EXPECT_EQ(U8(m->m_strCurrentConfig), "Ann");
    EXPECT_FALSE(m->DeleteConfigSection(u"Bob"));
}

TEST_F(UserTest, ADeletedCurrentUserDoesNotComeBackAtExit) {
    ASSERT_TRUE(m->DeleteConfigSection(u"Bob"));
    fs::remove(Report("Bob"));  // the user dialog removes the report file
    // Bob was current when he was deleted. Both saves must succeed with no current user and must
    // not write his section or his report file again.
    ASSERT_TRUE(m->SaveConfig());
    ASSERT_TRUE(m->SaveReportSettings());
    EXPECT_FALSE(HasSection(Qel(), "Config Bob"));
    EXPECT_FALSE(Value(Qel(), "Previous Config", "Current Config").has_value());
    EXPECT_FALSE(fs::exists(Report("Bob")));
    // With an empty current name a report path built from it would end in Report_.ini; no such
    // file may appear.
    EXPECT_FALSE(fs::exists(Report("")));
    EXPECT_EQ(Value(Qel(), "Config Name List", "Count"), "2");
    EXPECT_EQ(Value(Qel(), "Config Name List", "2"), "Cy");
}

TEST_F(UserTest, DeletingTheOnlyUserStartsAgainFromFamily) {
    ASSERT_TRUE(m->DeleteConfigSection(u"Ann"));
    ASSERT_TRUE(m->DeleteConfigSection(u"Cy"));
    // Bob is current and goes last, so the list is empty only after this call. The name list
    // section then disappears altogether instead of staying with a count of 0.
    ASSERT_TRUE(m->DeleteConfigSection(u"Bob"));
    EXPECT_FALSE(HasSection(Qel(), "Config Name List"));
    EXPECT_FALSE(HasSection(Qel(), "Config Bob"));
    EXPECT_FALSE(Value(Qel(), "Previous Config", "Current Config").has_value());
    EXPECT_TRUE(m->m_strCurrentConfig.IsEmpty());
    EXPECT_TRUE(m->m_strReportIniPath.IsEmpty());
    // With no user left in the file, a new load ends where a first start does: "family" is current
    // and the list is empty.
    ASSERT_TRUE(m->LoadConfig());
    EXPECT_EQ(U8(m->m_strCurrentConfig), "family");
    EXPECT_TRUE(m->m_vecConfigNames.empty());
}

TEST_F(UserTest, ChoosingUsers) {
    // The current name, with blanks around it: nothing changes.
    m->m_nAwakeSysThresh = 1;
    EXPECT_TRUE(m->SetCurConfig(u"  Bob "));
    // The 1 is a marker. Had the call loaded Bob again, the field would be back at 142.
    EXPECT_EQ(m->m_nAwakeSysThresh, 1);
    // A stored user is loaded and recorded as current.
    EXPECT_TRUE(m->SetCurConfig(u" Cy"));
    EXPECT_EQ(U8(m->m_strCurrentConfig), "Cy");
    EXPECT_EQ(m->m_nAwakeSysThresh, 143);
    EXPECT_EQ(Value(Qel(), "Previous Config", "Current Config"), "Cy");
    // A name that differs only in case is the same user: it shares the section.
    EXPECT_TRUE(m->SetCurConfig(u"ann"));
    EXPECT_EQ(U8(m->m_strCurrentConfig), "Ann");
    EXPECT_EQ(m->m_vecConfigNames.size(), 3u);
    // A new user starts from the defaults; folder choice and time period stay.
    m->m_bUseDefaultPath = 0;
    m->m_nTimePeriod = 6;
    m->m_SpO2Criteria.nMaxDrop = 1;
    // False means that the name was new and only set up in memory; the calls above returned true
    // for users already there. The blanks around the name are cut off before it is stored.
    EXPECT_FALSE(m->SetCurConfig(u"  Dee  "));
    EXPECT_EQ(U8(m->m_strCurrentConfig), "Dee");
    EXPECT_EQ(U8(m->m_vecConfigNames.back()), "Dee");
    EXPECT_EQ(m->m_bUseDefaultPath, 0);
    EXPECT_EQ(m->m_nTimePeriod, 6);
    // The 1 set above is back at its default of 8, while the folder choice and the time period
    // keep the values set beside it.
    EXPECT_EQ(m->m_SpO2Criteria.nMaxDrop, 8);
    EXPECT_EQ(m->m_SpO2Criteria.nCriterialLevel, 88);
    // The default of a new configuration, and not the 141 of Ann, who was current until now.
    EXPECT_EQ(m->m_nAwakeSysThresh, 140);
    EXPECT_EQ(m->m_nSpO2ReportKind, -1);
    EXPECT_TRUE(m->m_vecReportNames.empty());
    EXPECT_EQ(U8(m->m_strReportIniPath), Report("Dee").string());
    // Nothing of the new user is in a file before the caller saves.
    EXPECT_FALSE(HasSection(Qel(), "Config Dee"));
    EXPECT_EQ(Value(Qel(), "Previous Config", "Current Config"), "Ann");
}

TEST_F(UserTest, UnusableUserNamesAreRefused) {
    // Saving first puts whatever an ordinary save creates into the snapshot, so a difference at
    // the end can only come from the refused names.
    ASSERT_TRUE(m->SaveConfig());
    const auto before = Entries();
    // Besides characters that do not fit a file name, the list has "Name List": with the "Config "
    // prefix it would become [Config Name List], the section that holds the users. The second
    // spelling shows that case does not matter here either.
    for (const char* name : {"../../etc/evil", "a/b", "a\\b", "Name List", "NAME list", "x:y", "..", "a*b", "q?"}) {
        SCOPED_TRACE(name);
        const CString n = CString::FromUtf8(name);
        EXPECT_FALSE(CConfigManager::IsUsableConfigName(n));
        // A refused name gives true, like a user who already exists; false is kept for a new one.
        // The caller cannot tell a refusal from the result, only from the current name, which
        // stays Bob.
        EXPECT_TRUE(m->SetCurConfig(n));
        EXPECT_EQ(U8(m->m_strCurrentConfig), "Bob");
        EXPECT_EQ(m->m_vecConfigNames.size(), 3u);
    }
    EXPECT_TRUE(CConfigManager::IsUsableConfigName(u"Dr. Wang (ward 3)"));
    EXPECT_FALSE(CConfigManager::IsUsableConfigName(u""));
    ASSERT_TRUE(m->SaveConfig());
    ASSERT_TRUE(m->SaveReportSettings());
    EXPECT_FALSE(HasSection(Qel(), "Config ../../etc/evil"));
    EXPECT_EQ(Value(Qel(), "Config Name List", "Count"), "3");
    EXPECT_EQ(Entries(), before);
}

TEST_F(UserTest, SetDefaultConfigTurnsOffTheOptionalPages) {
    // Turns on all the pages first, so that each 0 in the list below proves a reset.
    for (int i = 0; i < CConfigManager::kPageCount; ++i) *m->PageSwitch(i) = 1;
    m->m_strReportTitle = u"x";
    ASSERT_TRUE(m->SetDefaultConfig());
    const int pages[] = {1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1};
    for (int i = 0; i < CConfigManager::kPageCount; ++i) EXPECT_EQ(*m->PageSwitch(i), pages[i]) << i;
    // The title ends up empty here, not at the text the constructor gives it. The list of users is
    // left alone.
    EXPECT_TRUE(m->m_strReportTitle.IsEmpty());
    EXPECT_EQ(m->m_vecConfigNames.size(), 3u);
}

// ---- failures to write -----------------------------------------------------------------------

TEST_F(ConfigTest, AFailedSaveIsReportedAsAFailure) {
    // Models 6 and 7 are left out; the factory gives them the same classes as 5 and 2.
    for (int model : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(model);
        CConfigManager* m = MakeFor(model);
        ASSERT_TRUE(m->LoadConfig());
        // A folder where the files should be: nothing can be written to them.
        fs::remove(Qel());
        // A folder under the file's name cannot be opened for writing, whatever rights the test
        // runs with, which makes this a surer failure than taking permissions away.
        fs::create_directory(Qel());
        fs::remove(Report("family"));
        fs::create_directory(Report("family"));
        messages.Clear();
        EXPECT_FALSE(m->SaveConfig());
        EXPECT_FALSE(m->SaveReportSettings());
        // One message for each failed save. Loading may have shown some too, so the list was
        // cleared just before.
        ASSERT_EQ(messages.Texts().size(), 2u);
        EXPECT_EQ(messages.Texts()[0], g_Language.Translate(u"Global Setting", u"IDS_SAVE_FAULT"));
        EXPECT_FALSE(messages.Texts()[0].IsEmpty());
        // The folders are empty, so fs::remove can delete them, and the next model can create its
        // settings file again.
        fs::remove(Qel());
        fs::remove(Report("family"));
    }
}

TEST_F(ConfigTest, AFailedLayoutWriteIsReported) {
    CConfigManager* m = MakeFor(5);
    ASSERT_TRUE(m->LoadConfig());
    // There is no layout yet, so the load is expected to fail; that is the starting point here,
    // not the failure under test.
    ASSERT_FALSE(m->LoadReportSettings());
    fs::remove(Report("family"));
    fs::create_directory(Report("family"));
    EXPECT_FALSE(m->AddReportSection(u"A"));
    // The name must not stay in memory when the list could not be written, or the manager would
    // show a layout that the file does not have.
    EXPECT_TRUE(m->m_vecReportNames.empty());
    EXPECT_FALSE(m->SaveReportSection(u"A"));
    EXPECT_FALSE(m->SetCurReportSettings(u"A"));
    // One message for each call, in the order of the calls. Each text names the method that
    // failed, so the comparisons below also show that none of them reported for another.
    ASSERT_EQ(messages.Texts().size(), 3u);
    EXPECT_EQ(U8(messages.Texts()[0]), "Error in AddReportSection!");
    EXPECT_EQ(U8(messages.Texts()[1]), "Error in SaveReportSection!");
    EXPECT_EQ(U8(messages.Texts()[2]), "Error in SetCurReportSettings!");
}

}  // namespace
