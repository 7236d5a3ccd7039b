// The user, connection-method and language dialogs, driven as a user would.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>

#include <filesystem>

#include "config/ConfigManagers.h"
#include "config/Language.h"
#include "config/tests/IniProbe.h"
#include "platform/gui/ModalDriver.h"
#include "ui/DocDialogs.h"
#include "ui/PreferenceDlgs.h"
#include "tests/support/KvTestSupport.h"

namespace fs = std::filesystem;
using iniprobe::HasSection;
using iniprobe::Value;

namespace {

// Looks the text up in the language loaded at the moment of the call. An expected text must
// therefore be fetched before a dialog switches the language, or it comes back in the new one.
CString T(const char16_t* section, const char16_t* key) { return g_Language.Translate(section, key); }

// Gives each test its own temporary folder with three stored users, of which Bob is current. The
// configuration and the language are globals, so SetUp builds them anew and TearDown has to undo
// what a test did to them.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::EnsureApplication();
        dir = kvtest::MakeTempDir("kv-dlg");
        ASSERT_FALSE(dir.empty());
        kvtest::LinkAppFolder(dir, "Language");
        // Has to come before the configuration is created and loaded, so that the program's files
        // are looked for in the temporary folder.
        SetAppDirectoryOverride(CString::FromUtf8(dir.string()));
        // Clears a path that an earlier test may have left, whose folder has been removed by then.
        g_strConfigPath.Empty();
        // The thresholds 141, 142 and 143 differ per user and from 140, the value the tests expect
        // after a reset. A single number thus shows whose settings are loaded.
        iniprobe::Write(dir / "QelConfig.ini",
                        "[Previous Config]\nLanguage=English\nCurrent Config=Bob\n"
                        "[Config Name List]\nCount=3\n1=Ann\n2=Bob\n3=Cy\n"
                        "[Config Ann]\nAwake Sys Thresh=141\n[Config Bob]\nAwake Sys Thresh=142\n"
                        "[Config Cy]\nAwake Sys Thresh=143\n");
        // Each user has one report layout, named L plus the user name, so the current report name
        // shows whose report file was read.
        for (const char* u : {"Ann", "Bob", "Cy"})
            iniprobe::Write(dir / (std::string("Report_") + u + ".ini"),
                            std::string("[INFO]\ncurrentReportName=L") + u + "\ncount=1\nRP1=L" + u + "\n");
        g_pConfig = new CConfigManagerTQ7;
        ASSERT_TRUE(g_pConfig->LoadConfig());
        BuildLanguageList(g_pConfig->m_strAppDir + u"/Language");
        // SetLanguage selects the language and LoadLanguageFile then reads its texts. The expected
        // texts from T depend on both calls.
        g_Language.SetLanguage(u"English");
        g_Language.LoadLanguageFile();
        DocDialogs d;
        // Replaces the settings sheet with a recorder that notes caption and page and answers OK.
        // The tests can then check that the sheet was asked for without having to drive it.
        d.configSheet = [this](const CString& caption, int page) {
            sheetCaption = caption;
            sheetPage = page;
            return static_cast<INT_PTR>(IDOK);
        };
        SetDocDialogs(d);
    }
    void TearDown() override {
        // The language dialog hands its texts to the window layer.
        kv::SetFrameworkTextLookup(nullptr);
        // The toolkit's language is process-wide, so without this reset a test that switched to
        // Chinese would affect the ones after it.
        kv::SetToolkitLanguage(CString());
        delete g_pConfig;
        // Cleared after the delete so that the global does not point to a destroyed object between
        // tests.
        g_pConfig = nullptr;
        SetAppDirectoryOverride(CString());
        // With an error code remove_all reports a failure there instead of throwing, so a file
        // that cannot be removed does not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path Qel() const { return dir / "QelConfig.ini"; }
    fs::path Report(const std::string& u) const { return dir / ("Report_" + u + ".ini"); }

    fs::path dir;
    CString sheetCaption;
    // -1 means that the sheet was not opened. Page 0 is a real page, so 0 could not serve as the
    // start value.
    int sheetPage = -1;
    // What the driver complains about becomes a non-fatal failure, and the test runs on to its own
    // checks.
    kv::ModalDriver driver{[](const std::string& m) { ADD_FAILURE() << m; }};
};

// Returns the entries in the order of the list, so comparing with a vector checks the order too.
// The cast is unchecked: id must belong to a combo box.
std::vector<CString> ComboEntries(CDialog& dlg, int id) {
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(id));
    std::vector<CString> out;
    for (int i = 0; i < combo->GetCount(); ++i) {
        CString s;
        combo->GetLBText(i, s);
        out.push_back(s);
    }
    return out;
}

// ---- user dialog -------------------------------------------------------------------

TEST_F(DialogTest, UserDialogListsTheUsersWithTheCurrentOneChosen) {
    // The handler is queued before DoModal because that call does not return until the dialog has
    // ended; the handler is what ends it.
    driver.ExpectDialog(IDD_USER_NAME, [](CDialog& dlg) {
        EXPECT_EQ(ComboEntries(dlg, CUserNameDlg::IDC_USER_NAME), (std::vector<CString>{u"Ann", u"Bob", u"Cy"}));
        CString text;
        dlg.GetDlgItemText(CUserNameDlg::IDC_USER_NAME, text);
        EXPECT_EQ(text, CString(u"Bob"));
        EXPECT_EQ(dlg.GetWindowText(), T(u"Message Setting", u"IDS_INPUT_USERNAME"));
        CString del;
        dlg.GetDlgItemText(CUserNameDlg::IDC_DELETE_ALL, del);
        EXPECT_EQ(del, CString(u"Delete All"));
        dlg.SendMessage(WM_CLOSE);  // the dialog has no Cancel button
    });
    CUserNameDlg dlg(nullptr);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(g_pConfig->m_strCurrentConfig, CString(u"Bob"));
}

TEST_F(DialogTest, ChoosingAStoredUserLoadsItsSettingsAndLayouts) {
    driver.ExpectDialog(IDD_USER_NAME, [](CDialog& dlg) {
        // The spaces around the name are ignored: "  Cy " must select the stored user Cy and not
        // create a new one.
        kv::TypeDlgItemText(&dlg, CUserNameDlg::IDC_USER_NAME, u"  Cy ");
        kv::ClickDlgButton(&dlg, IDOK);
    });
    CUserNameDlg dlg(nullptr);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(g_pConfig->m_strCurrentConfig, CString(u"Cy"));
    // 143 is Cy's own threshold, which proves that the settings were read and not just the name
    // changed from Bob, whose value is 142.
    EXPECT_EQ(g_pConfig->m_nAwakeSysThresh, 143);
    EXPECT_EQ(g_pConfig->m_strCurrentReport, CString(u"LCy"));
    // A stored user already has settings, so the sheet must stay closed; only a new name opens it.
    EXPECT_EQ(sheetPage, -1);
}

TEST_F(DialogTest, ANewUserOpensTheSettingsOnTheCaseFolderPage) {
    driver.ExpectDialog(IDD_USER_NAME, [](CDialog& dlg) {
        kv::TypeDlgItemText(&dlg, CUserNameDlg::IDC_USER_NAME, u" Dee  ");
        kv::ClickDlgButton(&dlg, IDOK);
    });
    CUserNameDlg dlg(nullptr);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(g_pConfig->m_strCurrentConfig, CString(u"Dee"));
    // Page 0 is the case folder page. The value could not be left over, because the fixture starts
    // with -1.
    EXPECT_EQ(sheetPage, 0);
    EXPECT_EQ(sheetCaption, T(u"Dialog Setting", u"IDS_CONFIGSET"));
    // The report path must already follow the new user, or later report changes would go to Bob's
    // file.
    EXPECT_EQ(g_pConfig->m_strReportIniPath.ToUtf8(), Report("Dee").string());
    EXPECT_EQ(g_pConfig->m_vecConfigNames.back(), CString(u"Dee"));
}

// Three kinds of name are refused: one that is blank once trimmed, one that contains a path, and
// one that collides with a section of the settings file.
TEST_F(DialogTest, UserDialogRefusesEmptyAndUnusableNames) {
    driver.ExpectDialog(IDD_USER_NAME, [](CDialog& dlg) {
        kv::TypeDlgItemText(&dlg, CUserNameDlg::IDC_USER_NAME, u"   ");
        kv::ClickDlgButton(&dlg, IDOK);
        EXPECT_FALSE(dlg.IsEnded());
        // User names become part of a file name, Report_ plus the name plus .ini, so separators
        // and parent folders in a name would lead outside the program's folder.
        kv::TypeDlgItemText(&dlg, CUserNameDlg::IDC_USER_NAME, u"../../evil");
        kv::ClickDlgButton(&dlg, IDOK);
        EXPECT_FALSE(dlg.IsEnded());
        // A user's settings are stored in a section called Config plus the name. For this name
        // that would be [Config Name List], the section that holds the list of users itself.
        kv::TypeDlgItemText(&dlg, CUserNameDlg::IDC_USER_NAME, u"Name List");
        kv::ClickDlgButton(&dlg, IDOK);
        EXPECT_FALSE(dlg.IsEnded());
        dlg.SendMessage(WM_CLOSE);  // the dialog has no Cancel button
    });
    // The boxes are queued in the order of the clicks: the blank name asks for a name, and the
    // other two are reported as not allowed.
    driver.ExpectMessageBox(T(u"Dialog Setting", u"IDS_WRITE_NAME"));
    driver.ExpectMessageBox(T(u"Global Setting", u"IDS_NAME_NOT_ALLOWED"));
    driver.ExpectMessageBox(T(u"Global Setting", u"IDS_NAME_NOT_ALLOWED"));
    CUserNameDlg dlg(nullptr);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(g_pConfig->m_vecConfigNames.size(), 3u);
    EXPECT_EQ(sheetPage, -1);
}

// Four clicks on Delete lead to four different outcomes: no name given, an unknown name, a known
// name answered No, and the same name answered Yes. Only the last may remove anything.
TEST_F(DialogTest, DeletingAUserRemovesItsSettingsAndReportFile) {
    driver.ExpectDialog(IDD_USER_NAME, [](CDialog& dlg) {
        kv::TypeDlgItemText(&dlg, CUserNameDlg::IDC_USER_NAME, u"");
        kv::ClickDlgButton(&dlg, CUserNameDlg::IDC_DELETE);
        kv::TypeDlgItemText(&dlg, CUserNameDlg::IDC_USER_NAME, u"Zed");
        kv::ClickDlgButton(&dlg, CUserNameDlg::IDC_DELETE);
        kv::TypeDlgItemText(&dlg, CUserNameDlg::IDC_USER_NAME, u"Cy");
        kv::ClickDlgButton(&dlg, CUserNameDlg::IDC_DELETE);  // answered No
        // The name is not typed again, so this also shows that answering No leaves it in the
        // field.
        kv::ClickDlgButton(&dlg, CUserNameDlg::IDC_DELETE);  // answered Yes
        EXPECT_EQ(ComboEntries(dlg, CUserNameDlg::IDC_USER_NAME), (std::vector<CString>{u"Ann", u"Bob"}));
        EXPECT_FALSE(dlg.IsEnded());
        dlg.SendMessage(WM_CLOSE);  // the dialog has no Cancel button
    });
    const CString question = T(u"Dialog Setting", u"IDS_DELETE_USER") + u"Cy?";
    // The name must not stick to the last word of the question.
    EXPECT_EQ(question.Right(4), CString(u"\u00a0Cy?"));
    driver.ExpectMessageBox(T(u"Dialog Setting", u"IDS_APPOINT_NAME"));
    driver.ExpectMessageBox(T(u"Global Setting", u"IDS_UNABLE_DEL"));
    driver.ExpectMessageBox(question, IDNO);
    driver.ExpectMessageBox(question, IDYES);
    CUserNameDlg dlg(nullptr);
    dlg.DoModal();
    EXPECT_FALSE(fs::exists(Report("Cy")));
    EXPECT_TRUE(fs::exists(Report("Ann")));
    // Both stores must be cleaned: the report file, and the user's section together with the count
    // in the settings file, which drops from 3 to 2.
    EXPECT_FALSE(HasSection(Qel(), "Config Cy"));
    EXPECT_EQ(Value(Qel(), "Config Name List", "Count"), "2");
}

TEST_F(DialogTest, DeletingTheCurrentUserKeepsItDeletedAtExit) {
    driver.ExpectDialog(IDD_USER_NAME, [](CDialog& dlg) {
        // Nothing is typed because the dialog opens with the current user already in the field.
        kv::ClickDlgButton(&dlg, CUserNameDlg::IDC_DELETE);  // "Bob", the current user
        dlg.SendMessage(WM_CLOSE);  // the dialog has no Cancel button
    });
    driver.ExpectMessageBox(T(u"Dialog Setting", u"IDS_DELETE_USER") + u"Bob?", IDYES);
    CUserNameDlg dlg(nullptr);
    dlg.DoModal();
    // What the program does at exit.
    EXPECT_TRUE(g_pConfig->SaveConfig());
    // Saving could bring a deleted user back if Bob's name or report path were still in memory.
    // The checks that follow therefore look at the files after both saves.
    EXPECT_TRUE(g_pConfig->SaveReportSettings());
    EXPECT_FALSE(fs::exists(Report("Bob")));
    EXPECT_FALSE(HasSection(Qel(), "Config Bob"));
    // Passes for another name and also when the key is missing, since an absent value does not
    // equal the text.
    EXPECT_NE(Value(Qel(), "Previous Config", "Current Config"), "Bob");
}

TEST_F(DialogTest, DeleteAllLeavesNoUserBehind) {
    driver.ExpectDialog(IDD_USER_NAME, [](CDialog& dlg) {
        kv::ClickDlgButton(&dlg, CUserNameDlg::IDC_DELETE_ALL);  // No
        // After No, all three users must still be listed; the second click then gets Yes and
        // empties the list.
        EXPECT_EQ(ComboEntries(dlg, CUserNameDlg::IDC_USER_NAME).size(), 3u);
        kv::ClickDlgButton(&dlg, CUserNameDlg::IDC_DELETE_ALL);  // Yes
        EXPECT_TRUE(ComboEntries(dlg, CUserNameDlg::IDC_USER_NAME).empty());
        EXPECT_EQ(dlg.GetWindowText(), T(u"Message Setting", u"IDS_INPUT_USERNAME"));
        dlg.SendMessage(WM_CLOSE);  // the dialog has no Cancel button
    });
    driver.ExpectMessageBox(T(u"Dialog Setting", u"IDS_DEL_ALLUSER"), IDNO);
    driver.ExpectMessageBox(T(u"Dialog Setting", u"IDS_DEL_ALLUSER"), IDYES);
    // Moves the threshold away from its default, so that the 140 expected below can only come from
    // a reset and not from a value that was never changed.
    g_pConfig->m_nAwakeSysThresh = 170;
    CUserNameDlg dlg(nullptr);
    dlg.DoModal();
    for (const char* u : {"Ann", "Bob", "Cy"}) EXPECT_FALSE(fs::exists(Report(u))) << u;
    // Checked before the saves below, which write the settings file again. The new file must then
    // list 0 users and have no section for Bob.
    EXPECT_FALSE(fs::exists(Qel()));
    EXPECT_TRUE(g_pConfig->m_vecConfigNames.empty());
    EXPECT_TRUE(g_pConfig->m_vecReportNames.empty());
    EXPECT_EQ(g_pConfig->m_nAwakeSysThresh, 140);
    EXPECT_TRUE(g_pConfig->SaveConfig());
    EXPECT_TRUE(g_pConfig->SaveReportSettings());
    EXPECT_FALSE(HasSection(Qel(), "Config Bob"));
    EXPECT_FALSE(fs::exists(Report("Bob")));
    EXPECT_EQ(Value(Qel(), "Config Name List", "Count"), "0");
}

// ---- connection-method dialog --------------------------------------------------------

TEST_F(DialogTest, LinkWayDialogShowsAndStoresTheChoice) {
    // One run of the dialog: the stored settings before, the clicks made, the answer, and the
    // settings expected afterwards.
    struct Case {
        BOOL bluetooth, showSelect;  // before
        int click;                   // radio clicked, or 0
        bool toggleNotShow;
        int answer;
        BOOL bluetoothAfter, showSelectAfter;
    };
    // The second case starts with showSelect 0, so the box opens checked; one click clears it and
    // showSelect becomes 1. The last case makes the same kind of clicks but cancels, so the old
    // values 0 and 1 must remain.
    const Case cases[] = {
        {1, 1, CSetLinkWayDlg::IDC_LINK_USB, true, IDOK, 0, 0},
        {0, 0, CSetLinkWayDlg::IDC_LINK_BTH, true, IDOK, 1, 1},
        {0, 1, 0, false, IDOK, 0, 1},
        {0, 1, CSetLinkWayDlg::IDC_LINK_BTH, true, IDCANCEL, 0, 1},
    };
    for (const Case& c : cases) {
        g_pConfig->m_bUseBluetooth = c.bluetooth;
        g_pConfig->m_bShowSelectDevice = c.showSelect;
        driver.ExpectDialog(IDD_SET_LINK_WAY, [&](CDialog& dlg) {
            EXPECT_EQ(dlg.IsDlgButtonChecked(CSetLinkWayDlg::IDC_LINK_BTH), c.bluetooth ? BST_CHECKED : BST_UNCHECKED);
            EXPECT_EQ(dlg.IsDlgButtonChecked(CSetLinkWayDlg::IDC_LINK_USB), c.bluetooth ? BST_UNCHECKED : BST_CHECKED);
            // The box is worded the other way round from the setting: checked means that the
            // selection is not shown, so showSelect 1 appears unchecked.
            EXPECT_EQ(dlg.IsDlgButtonChecked(CSetLinkWayDlg::IDC_NOT_SHOW), c.showSelect ? BST_UNCHECKED : BST_CHECKED);
            EXPECT_EQ(dlg.GetWindowText(), T(u"Dialog Setting", u"IDS_SETLINKWAY"));
            if (c.click) kv::ClickDlgButton(&dlg, c.click);
            if (c.toggleNotShow) kv::ClickDlgButton(&dlg, CSetLinkWayDlg::IDC_NOT_SHOW);
            kv::ClickDlgButton(&dlg, c.answer);
        });
        CSetLinkWayDlg dlg(nullptr);
        EXPECT_EQ(dlg.DoModal(), c.answer);
        EXPECT_EQ(g_pConfig->m_bUseBluetooth, c.bluetoothAfter);
        EXPECT_EQ(g_pConfig->m_bShowSelectDevice, c.showSelectAfter);
    }
    // Only memory changes: the file is written with the next save.
    EXPECT_FALSE(Value(Qel(), "Previous Config", "UseBluetooth").has_value());
}

// ---- language dialog ---------------------------------------------------------------------

TEST_F(DialogTest, LanguageDialogListsTheFilesAndSwitchesTheTexts) {
    driver.ExpectDialog(IDD_SET_LANGUAGE, [](CDialog& dlg) {
        const auto names = ComboEntries(dlg, CSetLanguageDlg::IDC_LANGUAGE);
        ASSERT_GE(names.size(), 2u);
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
        auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(CSetLanguageDlg::IDC_LANGUAGE));
        CString chosen;
        combo->GetLBText(combo->GetCurSel(), chosen);
        EXPECT_EQ(chosen, CString(u"English"));
        EXPECT_EQ(dlg.GetWindowText(), T(u"Message Setting", u"IDS_SET_LANGUAGE"));
        // -1 starts the search at the first entry, and the whole text has to match.
        combo->SetCurSel(combo->FindStringExact(-1, u"Chinese(Simplified)"));
        kv::ClickDlgButton(&dlg, IDOK);
    });
    CSetLanguageDlg dlg(nullptr);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The language reaches the settings file as soon as the dialog is accepted, unlike the
    // connection choice, which waits for the next save.
    EXPECT_EQ(Value(Qel(), "Previous Config", "Language"), "Chinese(Simplified)");
    EXPECT_EQ(g_Language.Translate(u"Menu Setting", u"IDS_OPEN_DATAS"), CString(u"打开数据(&O)"));
}

// After a switch to Chinese the layer's own texts (message box buttons,
// validation messages, the toolkit's dialogs) are Chinese too.
TEST_F(DialogTest, TheChosenLanguageReachesTheButtonsAndMessagesOfTheWindowLayer) {
    driver.ExpectDialog(IDD_SET_LANGUAGE, [](CDialog& dlg) {
        auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(CSetLanguageDlg::IDC_LANGUAGE));
        combo->SetCurSel(combo->FindStringExact(-1, u"Chinese(Traditional,Taiwan)"));
        kv::ClickDlgButton(&dlg, IDOK);
    });
    CSetLanguageDlg dlg(nullptr);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(kv::LookupFrameworkText(u"AFX_IDS_OK"), CString(u"確定"));
    EXPECT_EQ(kv::LookupFrameworkText(u"AFX_IDS_NO"), CString(u"否(&N)"));
    // The two limits must be inserted into the translated sentence, here 0 and 150.
    EXPECT_EQ(kv::FrameworkText(u"AFX_IDP_PARSE_INT_RANGE", u"0", u"150"), CString(u"請輸入介於 0 與 150 之間的整數。"));
    const QString catalogue = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_TW.qm");
    // The toolkit's own catalogue may not be installed on the machine, so the check runs only if
    // the file exists. It asks for any text other than the English one and does not depend on the
    // exact translation.
    if (QFile::exists(catalogue)) {
        EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }
    // Without a lookup the layer falls back to its built-in English text, even though the
    // program's language is still Chinese.
    kv::SetFrameworkTextLookup(nullptr);
    EXPECT_EQ(kv::FrameworkText(u"AFX_IDP_PARSE_INT"), CString(u"Please enter an integer.")) << "the layer's own text without one";
}

TEST_F(DialogTest, CancellingTheLanguageDialogChangesNothing) {
    driver.ExpectDialog(IDD_SET_LANGUAGE, [](CDialog& dlg) {
        auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(CSetLanguageDlg::IDC_LANGUAGE));
        // Changing the selection alone must have no effect: after Cancel, both the file and the
        // loaded texts are still English.
        combo->SetCurSel(combo->FindStringExact(-1, u"Chinese(Simplified)"));
        kv::ClickDlgButton(&dlg, IDCANCEL);
    });
    CSetLanguageDlg dlg(nullptr);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(Value(Qel(), "Previous Config", "Language"), "English");
    EXPECT_EQ(g_Language.Translate(u"Menu Setting", u"IDS_OPEN_DATAS"), CString(u"&Open Data"));
}

}  // namespace
