// Start-up and shut-down as they touch the files of the application folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/AppStartup.h"
#include "config/ConfigManagers.h"
#include "config/Language.h"
#include "config/tests/IniProbe.h"
#include "tests/support/KvTestSupport.h"

namespace fs = std::filesystem;
using iniprobe::Value;

namespace {

// Each test gets a fresh temporary folder that stands in for the application folder. StartSettings
// and FinishSettings work through globals, so the fixture puts back the model type, the manager
// pointer and the folder override; otherwise one test's state would reach the next.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = kvtest::MakeTempDir("kv-start");
        ASSERT_FALSE(dir.empty());
        kvtest::LinkAppFolder(dir, "Language");
        SetAppDirectoryOverride(CString::FromUtf8(dir.string()));
        // The path is a global, so a value left by an earlier test would still be set when
        // StartSettings runs.
        g_strConfigPath.Empty();
        savedModel = g_nModelType;
    }
    void TearDown() override {
        // Frees the manager of a test that never calls FinishSettings. After FinishSettings the
        // pointer is null and the delete does nothing.
        delete g_pConfig;
        g_pConfig = nullptr;
        g_nModelType = savedModel;
        SetAppDirectoryOverride(CString());
        std::error_code ec;
        // The error_code overload does not throw, so a file that cannot be removed does not fail
        // the test. Symbolic links are removed themselves, not followed.
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    int savedModel = 0;
};

// The folder holds neither settings file at this point, so both must be created, with English as
// the language.
TEST_F(StartupTest, FirstStartCreatesTheConfigurationAndTheStartFile) {
    g_nModelType = 5;
    StartSettings();
    ASSERT_NE(g_pConfig, nullptr);
    EXPECT_NE(dynamic_cast<CConfigManagerR4*>(g_pConfig), nullptr);
    EXPECT_TRUE(fs::exists(dir / "QelConfig.ini"));
    EXPECT_EQ(Value(dir / "Cnf.start", "START", "Language"), "English");
    EXPECT_EQ(Value(dir / "QelConfig.ini", "Previous Config", "Language"), "English");
    // The English texts are loaded.
    EXPECT_FALSE(g_Language.Translate(u"Menu Setting", u"IDS_OPEN_DATAS").IsEmpty());
}

// Only QelConfig.ini is seeded, with the old name ChineseTrad. The converted name must appear in
// both files, so the conversion is also written back to its source.
TEST_F(StartupTest, AnOldLanguageNameReachesTheStartFileInItsNewForm) {
    iniprobe::Write(dir / "QelConfig.ini", "[Previous Config]\nLanguage=ChineseTrad\n");
    g_nModelType = 2;
    StartSettings();
    EXPECT_NE(dynamic_cast<CConfigManagerTQ7*>(g_pConfig), nullptr);
    EXPECT_EQ(Value(dir / "Cnf.start", "START", "Language"), "Chinese(Traditional,Taiwan)");
    EXPECT_EQ(Value(dir / "QelConfig.ini", "Previous Config", "Language"), "Chinese(Traditional,Taiwan)");
}

// The second StartSettings runs while a manager already exists. Going from model 5 to 4 must
// change the manager's class, and PaperSize, which was only in the seeded file, must survive both
// rewrites of Cnf.start.
TEST_F(StartupTest, StartingAgainReplacesTheManagerAndKeepsOtherStartKeys) {
    iniprobe::Write(dir / "Cnf.start", "[START]\nPaperSize=9\nLanguage=Chinese(Simplified)\n");
    iniprobe::Write(dir / "QelConfig.ini", "[Previous Config]\nLanguage=Chinese(Simplified)\n");
    g_nModelType = 5;
    StartSettings();
    g_nModelType = 4;
    StartSettings();
    EXPECT_NE(dynamic_cast<CConfigManagerR2*>(g_pConfig), nullptr);
    EXPECT_EQ(Value(dir / "Cnf.start", "START", "PaperSize"), "9");
    EXPECT_EQ(Value(dir / "Cnf.start", "START", "Language"), "Chinese(Simplified)");
    EXPECT_EQ(g_Language.Translate(u"Menu Setting", u"IDS_OPEN_DATAS"), CString(u"打开数据(&O)"));
}

// The changed members exist only in memory until FinishSettings writes them; 135 is then read back
// as text. The report's values land in a section named after the report itself, "Night".
TEST_F(StartupTest, ExitSavesAndRemovesTheHandOffFolder) {
    g_nModelType = 5;
    StartSettings();
    g_pConfig->m_nAwakeSysThresh = 135;
    g_pConfig->m_strCurrentReport = u"Night";
    g_pConfig->m_strShownReport = u"Night";
    g_pConfig->m_strReportTitle = u"Night report";
    // The hand-off folder with files, a sub-folder and a link to a folder
    // outside, whose contents must survive.
    fs::create_directories(dir / "KvdStart" / "sub");
    std::ofstream(dir / "KvdStart" / "Report.txt") << "x";
    std::ofstream(dir / "KvdStart" / "1.rp") << "y";
    std::ofstream(dir / "KvdStart" / "sub" / "2.rp") << "z";
    const fs::path outside = dir / "outside";
    fs::create_directory(outside);
    std::ofstream(outside / "keep.txt") << "keep";
    // A recursive delete that entered this link would remove outside/keep.txt, which is checked
    // below.
    fs::create_directory_symlink(outside, dir / "KvdStart" / "link");
    std::ofstream(dir / "keep-file.txt") << "keep";
    fs::create_symlink(dir / "keep-file.txt", dir / "KvdStart" / "file-link");

    EXPECT_TRUE(FinishSettings());
    EXPECT_EQ(g_pConfig, nullptr);
    // symlink_status looks at the entry itself. Plain exists follows links and would report a
    // dangling link as absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "KvdStart")));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    EXPECT_TRUE(fs::exists(dir / "keep-file.txt"));
    EXPECT_EQ(Value(dir / "QelConfig.ini", "Config family", "Awake Sys Thresh"), "135");
    EXPECT_EQ(Value(dir / "Report_family.ini", "INFO", "currentReportName"), "Night");
    EXPECT_EQ(Value(dir / "Report_family.ini", "Night", "Title"), "Night report");
}

// A missing hand-off folder counts as success, and the exit must not create one.
TEST_F(StartupTest, ExitWithoutHandOffFolder) {
    g_nModelType = 5;
    StartSettings();
    EXPECT_TRUE(FinishSettings());
    EXPECT_FALSE(fs::exists(dir / "KvdStart"));
    EXPECT_TRUE(fs::exists(dir / "QelConfig.ini"));
    // A second exit has nothing left to do.
    EXPECT_TRUE(FinishSettings());
}

TEST(DeleteFolderTree, LeavesWhatItCannotReachAlone) {
    DeleteFolderTree(CString());                        // empty path: nothing
    DeleteFolderTree(u"/tmp/kv-no-such-folder-at-all");  // missing: nothing
    const fs::path root = kvtest::MakeTempDir("kv-tree");
    ASSERT_FALSE(root.empty());
    std::ofstream(root / "plain") << "p";
    // A path that is a file, not a folder, is left.
    DeleteFolderTree(CString::FromUtf8((root / "plain").string()));
    EXPECT_TRUE(fs::exists(root / "plain"));
    fs::create_directories(root / "a" / "b" / "c");
    std::ofstream(root / "a" / "b" / "c" / "deep") << "d";
    // The named folder goes together with its nested content, while its parent stays for the
    // clean-up below.
    DeleteFolderTree(CString::FromUtf8((root / "a").string()));
    EXPECT_FALSE(fs::exists(root / "a"));
    fs::remove_all(root);
}

TEST(AboutLine, IdentifiesFamilyAndEdition) {
    struct Case {
        int model;
        int edition;
        const char16_t* line;
    };
    // The letter follows the edition: 1 gives C, 2 gives F, and 0, 3 and 255 give A. The last four
    // digits follow the model but are not its number: model 3 ends in 0105 and model 5 in 0103.
    // Model 0 ends after the dash.
    const Case cases[] = {
        {5, 255, u"SN:V4.1.0-0000-S(A)-0103"},
        {1, 1, u"SN:V4.1.0-0000-S(C)-0101"},
        {2, 2, u"SN:V4.1.0-0000-S(F)-0102"},
        {3, 0, u"SN:V4.1.0-0000-S(A)-0105"},
        {4, 3, u"SN:V4.1.0-0000-S(A)-0104"},
        {6, 255, u"SN:V4.1.0-0000-S(A)-0107"},
        {7, 1, u"SN:V4.1.0-0000-S(C)-0106"},
        {0, 255, u"SN:V4.1.0-0000-S(A)-"},
    };
    // The model is streamed so that a failure names its row.
    for (const Case& c : cases) EXPECT_EQ(AboutIdLine(c.model, c.edition), CString(c.line)) << c.model;
}

}  // namespace
