// The protocol base's case-file writers: keys and values, the SpO2 side file,
// and failures that must not be reported as a saved case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include <unistd.h>

#include "config/Build.h"
#include "config/IniFile.h"
#include "config/Language.h"
#include "device/DeviceIdentity.h"
#include "device/Progress.h"
#include "device/ProtocolBase.h"
#include "platform/fakes/MessageBoxScript.h"
#include "platform/MessageBox.h"
#include "tests/support/KvTestSupport.h"

namespace {

using kvtest::ModelScope;

// Every test gets a fresh folder and a protocol object with the same patient, start time and
// day/night settings, so a test adds just the readings or samples it is about. The two g_ globals
// are shared by the whole process, which is why they are set before each test and cleared after
// it.
class Writers : public ::testing::Test {
protected:
    void SetUp() override {
        dir = kvtest::MakeTempDir("kv-writers");
        // A fatal failure in SetUp makes gtest skip the test body, so no writer ever runs with an
        // empty base path.
        ASSERT_FALSE(dir.empty());
        p.m_params.Name = u"Ann Lee";
        p.m_params.ID = u"X-9";
        p.m_params.YearBegin = 2026;
        p.m_params.MonthBegin = 3;
        p.m_params.DayBegin = 7;
        p.m_params.HourBegin = 9;
        p.m_params.MinBegin = 5;
        p.m_params.SecBegin = 12;
        // Both starts are minutes after midnight and agree with the hour fields below: 7 * 60 + 30
        // = 450 and 22 * 60 = 1320.
        p.m_params.AwakeStart = 450;
        p.m_params.AsleepStart = 1320;
        p.m_params.AwakeHour = 7;
        p.m_params.AwakeMin = 30;
        p.m_params.AwakeDuration = 15;
        p.m_params.AsleepHour = 22;
        p.m_params.AsleepDuration = 30;
        p.m_params.TimePeriod = 2;
        g_nDeviceCode = 3;
        g_nProtocolVersion = 2;
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::filesystem::remove_all(dir, ec);
        g_nDeviceCode = 0;
        g_nProtocolVersion = 0;
    }
    CString Path(const std::string& name) const { return CString::FromUtf8((dir / name).string()); }
    // Raw bytes are needed for the side file, where every second byte is zero.
    static std::string Bytes(const CString& path) { return kvtest::ReadBytes(path.ToUtf8()); }

    std::filesystem::path dir;
    CProtocolBase p;
};

}  // namespace

// Reads the saved case back through CIniFile. The defaults passed to the getters differ from the
// expected values, so a key that was never written fails the check instead of passing by luck.
TEST_F(Writers, PatientInfoKeysAndValues) {
    ModelScope model(MODEL_HV9);
    const CString path = Path("sub/folder/case.kvc");  // missing folders are made
    ASSERT_TRUE(p.SaveABPPatInfoFile(path));
    CIniFile ini(path);
    EXPECT_EQ(ini.GetString(u"PATIENT DATA", u"Name", u""), CString(u"Ann Lee"));
    EXPECT_EQ(ini.GetString(u"PATIENT DATA", u"ID", u""), CString(u"X-9"));
    EXPECT_EQ(ini.GetString(u"PATIENT DATA", u"Test Count", u""), CString(u"1"));
    EXPECT_EQ(ini.GetString(u"PATIENT DATA", u"BTH_ADDR", u""), CString(u"000000000201"));
    EXPECT_EQ(ini.GetInt(u"TEST 1", u"DeviceType", -9), 3);
    EXPECT_EQ(ini.GetInt(u"TEST 1", u"ProtocolVersion", -9), 2);
    // Day comes first, then month; the hour has no leading zero, but the minute is padded to two
    // digits.
    EXPECT_EQ(ini.GetString(u"TEST 1", u"TestBeginDate", u""), CString(u"7/3/2026 9:05"));
    // The times are stored as half-hour slots, not minutes: 450 / 30 = 15 here, and 1320 / 30 = 44
    // for the next key.
    EXPECT_EQ(ini.GetInt(u"TEST 1", u"Awake Time", -9), 15);
    EXPECT_EQ(ini.GetInt(u"TEST 1", u"Asleep Time", -9), 44);
    // The fixture never sets the special hours, so this is the value written when there are none.
    // The default is 0 here because -1 is the expected result.
    EXPECT_EQ(ini.GetInt(u"TEST 1", u"SpecialHourStart", 0), -1);
    EXPECT_EQ(ini.GetInt(u"TEST 1", u"AwakeDuration", 0), 15);
    EXPECT_EQ(ini.GetInt(u"TEST 1", u"TimePeriod", 0), 2);
    EXPECT_EQ(ini.GetInt(u"TEST 1", u"MinBegin", 0), 5);

    // The inner scope switches the model for the rest of the test and is destroyed first. For this
    // model the address key must be absent, not merely empty, hence the default text "none".
    ModelScope r4(MODEL_R4);
    const CString other = Path("r4.kvc");
    ASSERT_TRUE(p.SaveABPPatInfoFile(other));
    EXPECT_EQ(CIniFile(other).GetString(u"PATIENT DATA", u"BTH_ADDR", u"none"), CString(u"none"));
}

// Readings are numbered from 1, and each has a line under its number and an error text under C
// plus that number. The expected strings come from the program's own formatters, so this test
// covers keys and order, while the layout of the lines is checked in the reading line tests.
TEST_F(Writers, ReadingsWithErrorTextsAndCount) {
    ModelScope model(MODEL_R2);
    BpReading a;
    a.systolic = 120;
    a.diastolic = 80;
    a.pulse = 72;
    a.mean = 93;
    a.offsetMinutes = 5;
    BpReading b = a;
    b.errorCode = 6;
    p.m_readings = {a, b};
    const CString path = Path("case.kvc");
    ASSERT_TRUE(p.SaveABPFile(path));
    CIniFile ini(path);
    EXPECT_EQ(ini.GetString(u"TEST 1", u"1", u""), CProtocolBase::FormatReadingLine(a));
    EXPECT_EQ(ini.GetString(u"TEST 1", u"2", u""), CProtocolBase::FormatReadingLine(b));
    // An empty result in spite of the default "none" shows that C1 is written even for a reading
    // without an error.
    EXPECT_EQ(ini.GetString(u"TEST 1", u"C1", u"none"), CString());
    EXPECT_EQ(ini.GetString(u"TEST 1", u"C2", u""), CProtocolBase::ErrorCodeText(6));
    EXPECT_EQ(ini.GetInt(u"TEST 1", u"Count", -1), 2);

    // R4 builds write the long kind.
    ModelScope r4(MODEL_R4);
    p.m_readings = {a};
    const CString r4path = Path("r4.kvc");
    ASSERT_TRUE(p.SaveABPFile(r4path));
    // 43 characters is the length of the long line; the short one has 26.
    EXPECT_EQ(CIniFile(r4path).GetString(u"TEST 1", u"1", u"").GetLength(), 43);

    p.m_readings.clear();
    const CString empty = Path("empty.kvc");
    ASSERT_TRUE(p.SaveABPFile(empty));
    // With no readings the save still succeeds and writes Count as 0; the default of -1 would show
    // a missing key.
    EXPECT_EQ(CIniFile(empty).GetInt(u"TEST 1", u"Count", -1), 0);
    EXPECT_EQ(CIniFile(empty).GetString(u"TEST 1", u"1", u"none"), CString(u"none"));
}

TEST_F(Writers, ErrorTextsByCode) {
    // The built English texts, through the program's dictionary.
    const CString appDir = CString::FromUtf8(KORVELD_TEST_APP_DIR);
    SetLanguageAppDirectoryProvider([appDir] { return appDir; });
    BuildLanguageList(appDir + u"/Language");
    g_Language.SetLanguage(u"English");
    ASSERT_TRUE(g_Language.LoadLanguageFile());
    // Puts the global dictionary, language list and folder provider back when the test ends, so
    // later tests in the same process do not run with the English texts loaded.
    struct Restore {
        ~Restore() {
            g_Language.ClearDictionary();
            g_LanguageList.clear();
            SetLanguageAppDirectoryProvider(nullptr);
        }
    } restore;
    EXPECT_EQ(CProtocolBase::ErrorCodeText(6), CString(u"Cuff loose"));
    // 0 and 3 are also the two codes that leave the exclusion flag of a short reading line unset.
    EXPECT_TRUE(CProtocolBase::ErrorCodeText(0).IsEmpty());
    EXPECT_TRUE(CProtocolBase::ErrorCodeText(3).IsEmpty());
    // 14, 16..18, negative and above 19 share the air-leakage text with 7.
    const CString leak = CProtocolBase::ErrorCodeText(7);
    EXPECT_FALSE(leak.IsEmpty());
    for (int code : {14, 16, 17, 18, 20, -1})
        EXPECT_EQ(CProtocolBase::ErrorCodeText(code), leak) << code;
    EXPECT_NE(CProtocolBase::ErrorCodeText(6), leak);
    // 19 marks the edge of the shared text: it must differ, while 20 in the loop above must
    // already match.
    EXPECT_NE(CProtocolBase::ErrorCodeText(19), leak);
}

TEST_F(Writers, SpO2SideFileBytes) {
    p.m_params.SpO2DataCount = 2;
    p.m_samples = {{97, 72, 1}, {96, 71, 2}};
    const CString path = Path("case.kvc");
    ASSERT_TRUE(p.SaveSpO2File(path));
    const std::string expectedText = "6148000000016047000000002";
    std::string expected;
    // Each sample takes twelve hex digits: 97 is 61, 72 is 48, and the third value fills the
    // remaining eight as 00000001. Every digit is followed by a zero byte, which makes the file
    // UTF-16 little-endian without a byte order mark, 48 bytes for two samples.
    for (char c : std::string("614800000001") + "604700000002") {
        expected.push_back(c);
        expected.push_back('\0');
    }
    EXPECT_EQ(Bytes(Path("case.SPO")), expected);
    CIniFile ini(path);
    // "SPO" in place of data tells that the samples are in the side file; the next test shows the
    // other form, with the digits themselves under this key.
    EXPECT_EQ(ini.GetString(u"SPO2 DATA", u"DATA PACK", u""), CString(u"SPO"));
    EXPECT_EQ(ini.GetInt(u"SPO2 DATA", u"DataCount", 0), 2);
    EXPECT_EQ(ini.GetInt(u"SPO2 DATA", u"SecBegin", 0), 12);
    EXPECT_EQ(ini.GetInt(u"SPO2 DATA", u"HourBegin", 0), 9);
    EXPECT_EQ(g_progressPercent.load(), 100);
    // Reaching 100 percent does not end the progress: the state is still running after this save.
    EXPECT_EQ(g_progressState.load(), PROGRESS_RUNNING);
}

TEST_F(Writers, SpO2WithoutSamplesOrSideFile) {
    // Announced count 0: no section, no side file.
    const CString none = Path("none.kvc");
    // Having nothing to write counts as success.
    ASSERT_TRUE(p.SaveSpO2File(none));
    EXPECT_EQ(CIniFile(none).GetString(u"SPO2 DATA", u"DataCount", u"none"), CString(u"none"));
    EXPECT_FALSE(std::filesystem::exists(dir / "none.SPO"));

    // A side file that cannot be made: the text goes into the case file.
    p.m_params.SpO2DataCount = 2;
    p.m_samples = {{97, 72, 1}, {96, 71, 2}};
    // A folder that already has the side file's name keeps a file from being created there,
    // whatever the user's rights are.
    std::filesystem::create_directories(dir / "blocked.SPO");
    const CString blocked = Path("blocked.kvc");
    ASSERT_TRUE(p.SaveSpO2File(blocked));
    EXPECT_EQ(CIniFile(blocked).GetString(u"SPO2 DATA", u"DATA PACK", u""), CString(u"614800000001604700000002"));
}

TEST_F(Writers, UnmakeableFolderIsReportedAsFailure) {
    // A plain file where a folder of the path should be.
    std::ofstream(dir / "afile") << "x";
    const CString path = Path("afile/case.kvc");
    // With a count of 0 SaveSpO2File would succeed without touching the path, so one sample is
    // needed to make it fail.
    p.m_params.SpO2DataCount = 1;
    p.m_samples = {{97, 72, 1}};
    kv::MessageBoxScript script;
    // One answer is scripted for three failing saves, as the other two writers report the failure
    // just through their return value.
    script.Expect(IDOK);  // SaveABPFile says the folder could not be made
    EXPECT_FALSE(p.SaveABPPatInfoFile(path));
    EXPECT_FALSE(p.SaveABPFile(path));
    EXPECT_FALSE(p.SaveSpO2File(path));
    EXPECT_TRUE(script.Problems().IsEmpty()) << script.Problems().ToUtf8();
}
