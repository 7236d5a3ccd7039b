// The readings editor and its CSV export, headless.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "controller/DeviceController.h"
#include "casefile/dialogs/EditBPDataDlg.h"
#include "casefile/tests/CaseTestUtil.h"
#include "config/Build.h"
#include "config/ConfigManagers.h"
#include "config/Language.h"
#include "platform/CodePage.h"
#include "platform/gui/ModalDriver.h"

namespace fs = std::filesystem;

namespace {

CString T(const char16_t* section, const char16_t* key) { return g_Language.Translate(section, key); }

BpReading Reading(int index, int sys, int dia, int mean, int pulse = 70, uint8_t included = 1) {
    BpReading r;
    r.index = index;
    r.systolic = sys, r.diastolic = dia, r.mean = mean, r.pulse = pulse;
    r.hour = 8, r.minute = 5, r.day = 3, r.month = 4, r.year = 2026;
    r.included = included;
    return r;
}

class EditBPDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::EnsureApplication();
        char tmpl[] = "/tmp/kv-editbp-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        fs::create_directory_symlink(fs::path(KORVELD_TEST_APP_DIR) / "Language", dir / "Language");
        std::ofstream(dir / "QelConfig.ini") << "[Previous Config]\nLanguage=English\n";
        SetAppDirectoryOverride(CString::FromUtf8(dir.string()));
        g_strConfigPath.Empty();
        g_pConfig = CreateConfigManager(MODEL_R4);
        ASSERT_TRUE(g_pConfig->LoadConfig());
        BuildLanguageList(g_pConfig->m_strAppDir + u"/Language");
        g_Language.SetLanguage(u"English");
        g_Language.LoadLanguageFile();
        kv::SetAnsiCodePage(1252);
    }
    void TearDown() override {
        delete g_pConfig;
        g_pConfig = nullptr;
        SetAppDirectoryOverride(CString());
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    CString Path(const char* name) const { return CString::FromUtf8((dir / name).string()); }

    fs::path dir;
    CDeviceController controller;
    kv::ModalDriver driver{[](const std::string& m) { ADD_FAILURE() << m; }};
};

TEST_F(EditBPDataTest, RowTextsFollowTheReading) {
    struct Case { BpReading r; const char16_t* number; const char16_t* bp; const char16_t* pp; const char16_t* mean; };
    BpReading marked = Reading(4, 120, 80, 93);
    marked.marker = 2;
    const Case cases[] = {
        {Reading(0, 120, 80, 93), u"1", u"120/80", u"40", u"93"},
        {Reading(1, 120, 80, 130), u"2", u"120/80", u"---", u"130"},  // mean not below systolic
        {Reading(2, 0, 80, 0), u"3", u"---/80", u"---", u"---"},
        {Reading(3, 120, 0, 93), u"4", u"120/---", u"---", u"93"},
        {marked, u"5++", u"120/80", u"40", u"93"},
    };
    for (const Case& c : cases) {
        const std::vector<CString> t = CEditListCtrl::RowTexts(c.r);
        EXPECT_EQ(t[1], CString(c.number));
        EXPECT_EQ(t[2], CString(u"08:05"));
        EXPECT_EQ(t[3], CString(u"03-04-2026"));
        EXPECT_EQ(t[4], CString(c.bp)) << c.r.index;
        EXPECT_EQ(t[6], CString(c.mean)) << c.r.index;
        EXPECT_EQ(t[7], CString(c.pp)) << c.r.index;
        EXPECT_EQ(t[8], CString(u"0/0"));
    }
    EXPECT_EQ(CEditListCtrl::CountsHeading(3, 40), CString(u"*=3/40(7.5%)"));
    EXPECT_EQ(CEditListCtrl::CountsHeading(0, 0), CString(u"*=0/0(0.0%)"));
}

TEST_F(EditBPDataTest, ClicksOnTheFirstColumnExcludeAndIncludeAndOkWritesBack) {
    controller.allReadings = {Reading(0, 120, 80, 93), Reading(1, 0, 80, 0, 70, 0), Reading(2, 130, 85, 100, 72, 0)};
    controller.allReadings[0].comment = u"before";
    CEditBPDataDlg dlg;
    dlg.m_pController = &controller;
    driver.ExpectDialog(IDD_EDIT_BP_DATA, [&](CDialog& base) {
        auto& d = static_cast<CEditBPDataDlg&>(base);
        CEditListCtrl& list = d.List();
        ASSERT_EQ(list.GetItemCount(), 3);
        EXPECT_EQ(d.m_nExcluded, 2);
        EXPECT_EQ(d.m_nTotal, 3);
        EXPECT_EQ(list.GetItemText(1, 0), CString(u"*"));
        list.ClickItem(0, 0);  // exclude
        EXPECT_EQ(list.GetItemText(0, 0), CString(u"*"));
        EXPECT_EQ(list.GetExcludedCount(), 3);
        list.ClickItem(1, 0);  // systolic 0: stays excluded
        EXPECT_EQ(list.GetItemText(1, 0), CString(u"*"));
        list.ClickItem(2, 0);  // valid: included again
        EXPECT_TRUE(list.GetItemText(2, 0).IsEmpty());
        list.ClickItem(2, 4);  // other columns do nothing
        EXPECT_TRUE(list.GetItemText(2, 0).IsEmpty());
        EXPECT_EQ(list.GetExcludedCount(), 2);
        list.SetItemText(2, 9, u"after a walk");
        kv::ClickDlgButton(&d, CEditBPDataDlg::IDC_CONFIRM);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(controller.allReadings[0].included, 0);
    EXPECT_EQ(controller.allReadings[1].included, 0);
    EXPECT_EQ(controller.allReadings[2].included, 1);
    EXPECT_EQ(controller.allReadings[2].comment, CString(u"after a walk"));
    EXPECT_EQ(controller.allReadings[0].comment, CString(u"before"));
    EXPECT_EQ(controller.header.IncludedCount, 1);
}

TEST_F(EditBPDataTest, CommentEditStoresOnEnterAndKeepsTheCellOnEscape) {
    controller.allReadings = {Reading(0, 120, 80, 93), Reading(1, 121, 81, 94)};
    controller.allReadings[1].comment = u"keep";
    CEditBPDataDlg dlg;
    dlg.m_pController = &controller;
    driver.ExpectDialog(IDD_EDIT_BP_DATA, [&](CDialog& base) {
        auto& d = static_cast<CEditBPDataDlg&>(base);
        CEditListCtrl& list = d.List();
        list.ClickItem(0, 9);
        CInPlaceEdit* edit = list.GetInPlaceEdit();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->GetLimitText(), 25u);
        edit->SetWindowText(u"dizzy");
        edit->OnChar(VK_RETURN, 1, 0);
        EXPECT_EQ(list.GetItemText(0, 9), CString(u"dizzy"));

        CInPlaceEdit* second = list.EditSubLabel(1, 9);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetWindowText(), CString(u"keep"));
        second->SetWindowText(u"changed");
        second->OnChar(VK_ESCAPE, 1, 0);
        EXPECT_EQ(list.GetItemText(1, 9), CString(u"keep"));
        list.SetColumnWidth(9, 4);
        EXPECT_EQ(list.EditSubLabel(1, 9), nullptr) << "a column of 4 pixels is not edited";
        kv::ClickDlgButton(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(controller.allReadings[0].comment.IsEmpty()) << "Cancel changes no reading";
}

TEST_F(EditBPDataTest, ExportWritesEveryReadingOnAWorkerAndAppendsTheExtension) {
    controller.allReadings = {Reading(0, 120, 80, 130, 70, 0), Reading(1, 0, 80, 0)};
    controller.allReadings[0].comment = u"caf\u00e9";
    controller.allReadings[1].marker = 1;
    struct Case { const char* chosen; const char* written; };
    const Case cases[] = {{"a.csv", "a.csv.CSV"}, {"b.CSV", "b.CSV"}};
    for (const Case& c : cases) {
        CEditBPDataDlg dlg;
        dlg.m_pController = &controller;
        driver.ExpectDialog(IDD_EDIT_BP_DATA, [&](CDialog& base) {
            auto& d = static_cast<CEditBPDataDlg&>(base);
            driver.ExpectFileDialog(Path(c.chosen));
            driver.ExpectMessageBox(T(u"Global Setting", u"IDS_SAVEFILESUCCESS"));
            kv::ClickDlgButton(&d, CEditBPDataDlg::IDC_EXPORT);
            EXPECT_TRUE(driver.PumpUntil([&] { return d.ExportsRunning() == 0; }));
            kv::ClickDlgButton(&d, IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        const std::string expected = T(u"Dialog Setting", u"IDS_FILE_HEADING").ToUtf8() + ", \n" +
                                     "1,08:05,03-04-2026,120,80,70,130,40,0/0,caf\xe9\n"
                                     "2+,08:05,03-04-2026,---,80,70,---,---,0/0,\n";
        EXPECT_EQ(casetest::ReadBytes(Path(c.written)), expected) << c.chosen;
    }
}

TEST_F(EditBPDataTest, AnExportThatCannotCreateItsFileSaysSoAndACancelledOneWritesNothing) {
    controller.allReadings = {Reading(0, 120, 80, 93)};
    CEditBPDataDlg dlg;
    dlg.m_pController = &controller;
    driver.ExpectDialog(IDD_EDIT_BP_DATA, [&](CDialog& base) {
        auto& d = static_cast<CEditBPDataDlg&>(base);
        driver.ExpectFileDialog(Path("missing/x.CSV"));
        driver.ExpectMessageBox(T(u"Global Setting", u"IDS_AWPTOFILEERROR"));
        kv::ClickDlgButton(&d, CEditBPDataDlg::IDC_EXPORT);
        EXPECT_TRUE(driver.PumpUntil([&] { return d.ExportsRunning() == 0; }));
        driver.ExpectFileDialog(CString());
        kv::ClickDlgButton(&d, CEditBPDataDlg::IDC_EXPORT);
        EXPECT_TRUE(driver.PumpUntil([&] { return d.ExportsRunning() == 0; }));
        kv::ClickDlgButton(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(EditBPDataTest, TheDialogWaitsForAnExportStillAskingForItsFile) {
    controller.allReadings = {Reading(0, 120, 80, 93)};
    {
        CEditBPDataDlg dlg;
        dlg.m_pController = &controller;
        driver.ExpectDialog(IDD_EDIT_BP_DATA, [&](CDialog& base) {
            auto& d = static_cast<CEditBPDataDlg&>(base);
            driver.ExpectFileDialog(Path("late.CSV"));
            driver.ExpectMessageBox(T(u"Global Setting", u"IDS_SAVEFILESUCCESS"));
            kv::ClickDlgButton(&d, CEditBPDataDlg::IDC_EXPORT);
            kv::ClickDlgButton(&d, CEditBPDataDlg::IDC_CONFIRM);  // ends at once, the export still running
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }  // the destructor serves the export's questions and joins it
    EXPECT_TRUE(fs::exists(dir / "late.CSV"));
}

}  // namespace
