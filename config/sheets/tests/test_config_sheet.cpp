// The settings sheet and the report layout sheet, driven as a user would.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/ConfigManagers.h"
#include "config/Language.h"
#include "config/sheets/ConfigSheet.h"
#include "config/sheets/ReportLayoutSheet.h"
#include "config/tests/IniProbe.h"
#include "platform/gui/App.h"
#include "platform/gui/Frame.h"
#include "platform/gui/ModalDriver.h"
#include "ui/DocDialogs.h"
#include "ui/KvdView.h"
#include "tests/support/KvTestSupport.h"

namespace fs = std::filesystem;
using iniprobe::Value;

namespace {

CString T(const char16_t* section, const char16_t* key) { return g_Language.Translate(section, key); }
// Written out here and not looked up in g_Language, so it has to change together with the message
// the sheet shows.
const CString kParamError = u"Error param, please change it. Error Code: 101002.";

CString Text(CWnd& dlg, int id) {
    CString s;
    dlg.GetDlgItemText(id, s);
    return s;
}

// The control must exist, so call this while the sheet is running and after its page has been
// built.
std::vector<CString> ComboEntries(CWnd& dlg, int id) {
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(id));
    std::vector<CString> out;
    for (int i = 0; i < combo->GetCount(); ++i) {
        CString s;
        combo->GetLBText(i, s);
        out.push_back(s);
    }
    return out;
}

// Returns an empty string when nothing is selected, because GetCurSel is then negative.
CString ComboSelection(CWnd& dlg, int id) {
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(id));
    CString s;
    if (combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), s);
    return s;
}

// Gives each test its own application folder with one configuration, Bob, and two report layouts,
// Short and Full. The code under test works on globals, so SetUp fills them and TearDown puts them
// back.
class ConfigSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::EnsureApplication();
        dir = kvtest::MakeTempDir("kv-sheet");
        // Stops at once without a folder, since everything below is created inside it.
        ASSERT_FALSE(dir.empty());
        kvtest::LinkAppFolder(dir, "Language");
        fs::create_directories(dir / "data");
        fs::create_directories(dir / "cases" / "ward1");
        fs::create_directories(dir / "cases" / "ward2");
        // Redirects the application folder before the manager is created and loaded, so that it
        // works on the files written here.
        SetAppDirectoryOverride(CString::FromUtf8(dir.string()));
        g_strConfigPath.Empty();
        // Bob has no threshold entries, so the 140 and 80 that the tests find at the start are
        // values the manager supplies itself.
        iniprobe::Write(dir / "QelConfig.ini",
                        "[Previous Config]\nLanguage=English\nCurrent Config=Bob\n"
                        "[Config Name List]\nCount=1\n1=Bob\n"
                        "[Config Bob]\nUse Default Path=0\nPatient File Path=" + (dir / "cases").string() + "\n");
        // Short is the current layout. It has a title but no page entries, so its page switches
        // start unticked.
        iniprobe::Write(Report(), "[INFO]\ncurrentReportName=Short\ncount=2\nRP1=Short\nRP2=Full\n"
                                  "[Short]\nTitle=Short one\n[Full]\nTitle=Everything\n");
        // Tests overwrite this global to imitate other models, so the old value is kept for
        // TearDown.
        savedModel = g_nModelType;
        g_pConfig = new CConfigManagerTQ7;
        ASSERT_TRUE(g_pConfig->LoadConfig());
        ASSERT_TRUE(g_pConfig->LoadReportSettings());
        BuildLanguageList(g_pConfig->m_strAppDir + u"/Language");
        g_Language.SetLanguage(u"English");
        g_Language.LoadLanguageFile();
        // Taken after loading, so that the comparisons show what a sheet wrote and not what
        // loading may have written.
        qelBefore = iniprobe::Lines(Qel());
    }
    void TearDown() override {
        // One test installs a lister that refers to its own local vector. It has to go before a
        // later test can call it.
        CPropertyPageCasePath::SetVolumeLister({});
        g_nModelType = savedModel;
        // The fixture owns the global manager. The pointer is cleared so that nothing uses it
        // between tests.
        delete g_pConfig;
        g_pConfig = nullptr;
        SetAppDirectoryOverride(CString());
        // With an error code, remove_all reports a failed clean-up without throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path Qel() const { return dir / "QelConfig.ini"; }
    fs::path Report() const { return dir / "Report_Bob.ini"; }
    std::optional<std::string> Bob(const std::string& key) const { return Value(Qel(), "Config Bob", key); }

    // Runs the sheet on `page`; `script` acts on it, then the sheet must have ended.
    // `then` queues what the sheet is to show after it opened.
    INT_PTR RunSheet(int page, const std::function<void(CPropertySheetConfigSet&)>& script,
                     const std::function<void()>& then = {}) {
        // The script has to be queued before DoModal, which does not return until the script has
        // ended the sheet.
        driver.ExpectSheet([&](CDialog& d) {
            auto* sheet = dynamic_cast<CPropertySheetConfigSet*>(&d);
            ASSERT_NE(sheet, nullptr);
            script(*sheet);
        });
        // Queued after the sheet itself, so the message boxes are expected in the order in which
        // they will appear.
        if (then) then();
        // Page 0 is the case folder, 1 the reports and 2 the thresholds.
        CPropertySheetConfigSet sheet(T(u"Dialog Setting", u"IDS_CONFIGSET"), nullptr, static_cast<UINT>(page));
        return sheet.DoModal();
    }

    fs::path dir;
    // The initial 5 matters if SetUp stops before saving the real value, because TearDown still
    // assigns it.
    int savedModel = 5;
    std::vector<std::string> qelBefore;
    // Turns any complaint of the driver into a failure of the running test.
    kv::ModalDriver driver{[](const std::string& m) { ADD_FAILURE() << m; }};
};

// ---- the sheet as the document opens it ------------------------------------------------

TEST_F(ConfigSheetTest, DocumentCommandsOpenTheSheetOnTheirPageWithItsTexts) {
    // Opens a new sheet for each page, so every start page is checked on a sheet that has shown
    // nothing else.
    for (int page : {0, 1, 2}) {
        driver.ExpectSheet([&](CDialog& d) {
            auto& sheet = dynamic_cast<CPropertySheetConfigSet&>(d);
            EXPECT_EQ(sheet.GetActiveIndex(), page);
            EXPECT_EQ(sheet.GetWindowText(), T(u"Dialog Setting", u"IDS_SET_CONFIGURATION"));
            EXPECT_EQ(Text(sheet, IDOK), T(u"Message Setting", u"IDS_MAKE_SURE"));
            EXPECT_EQ(sheet.GetDlgItem(ID_APPLY_NOW), nullptr);
            CTabCtrl* tabs = sheet.GetTabControl();
            // An ASSERT, because the texts read next need these tabs to exist.
            ASSERT_EQ(tabs->GetItemCount(), 3);
            EXPECT_EQ(tabs->GetItemText(0), T(u"Case Setting", u"IDS_CASE_PATH"));
            EXPECT_EQ(tabs->GetItemText(2), T(u"Case Setting", u"IDS_STANDARD_VALUES"));
            // OK and Cancel share the bottom, one in each half.
            CRect client, ok, cancel;
            sheet.GetClientRect(client);
            sheet.GetDlgItem(IDOK)->GetWindowRect(ok);
            sheet.GetDlgItem(IDCANCEL)->GetWindowRect(cancel);
            sheet.ScreenToClient(ok);
            sheet.ScreenToClient(cancel);
            // Each button sits 40 from the centre of its half, towards the middle. At a client
            // width of 400, OK is centred at 100 + 40 = 140 and Cancel at 300 - 40 = 260.
            EXPECT_EQ(ok.CenterPoint().x, client.Width() / 4 + 40) << "page " << page;
            EXPECT_EQ(cancel.CenterPoint().x, client.Width() / 2 + client.Width() / 4 - 40);
            EXPECT_EQ(ok.top, cancel.top);
            sheet.PressButton(IDCANCEL);
        });
        ASSERT_TRUE(GetDocDialogs().configSheet);
        EXPECT_EQ(RunConfigSheet(T(u"Dialog Setting", u"IDS_CONFIGSET"), page), IDCANCEL);
    }
    EXPECT_EQ(iniprobe::Lines(Qel()), qelBefore) << "a cancelled sheet wrote the settings";
}

// ---- reference values ---------------------------------------------------------------------

TEST_F(ConfigSheetTest, ThresholdFieldsAreCorrectedWhileTyping) {
    // Stored values: awake 140/90, asleep 120/80, dipping 10..15, loads 40 and 50.
    struct Case { int id; const char16_t* typed; const char16_t* shown; };
    // Limits that depend on another field follow from its stored value: awake systolic must exceed
    // the diastolic 90, so 85 becomes 91, and the dipping high must exceed 10, so 5 becomes 11.
    // The pair 281 and 280 tests the edge of the ceiling, and the last row shows that a valid
    // value is left alone.
    const Case cases[] = {
        {1067, u"300", u"280"},  // awake systolic ceiling
        {1067, u"281", u"280"},
        {1067, u"280", u"280"},
        {1067, u"85", u"91"},    // not above the awake diastolic
        {1069, u"140", u"139"},  // awake diastolic up to the systolic
        {1069, u"20", u"50"},    // awake diastolic floor
        {1068, u"241", u"240"},
        {1068, u"60", u"81"},
        {1070, u"30", u"40"},    // asleep diastolic floor
        {1070, u"130", u"119"},
        {1072, u"15", u"14"},    // dipping low below high
        {1072, u"0", u"1"},
        {1073, u"5", u"11"},     // dipping high above low
        {1073, u"150", u"100"},
        {1074, u"0", u"1"},
        {1075, u"150", u"100"},
        {1074, u"55", u"55"},
    };
    // Every case gets a new sheet that is then cancelled, so one correction cannot shift the
    // limits of the next case.
    for (const Case& c : cases) {
        RunSheet(2, [&](CPropertySheetConfigSet& sheet) {
            CPropertyPageThresholdSet& page = sheet.m_pageThreshold;
            // Confirms the starting values on which the expected limits are based.
            EXPECT_EQ(Text(page, 1067), u"140");
            EXPECT_EQ(Text(page, 1070), u"80");
            // One change of the whole text, as pasting makes it.
            page.SetDlgItemText(c.id, c.typed);
            EXPECT_EQ(Text(page, c.id), c.shown) << "control " << c.id << " given " << CString(c.typed).ToUtf8();
            sheet.PressButton(IDCANCEL);
        });
    }
    // The corrections change the text in the boxes. The configuration itself must stay as it was
    // until OK.
    EXPECT_EQ(g_pConfig->m_nAwakeSysThresh, 140);
    EXPECT_EQ(g_pConfig->m_nDayBPLoad, 40);
    EXPECT_EQ(iniprobe::Lines(Qel()), qelBefore);
}

TEST_F(ConfigSheetTest, TypingKeyByKeyEndsAtTheCeiling) {
    RunSheet(2, [&](CPropertySheetConfigSet& sheet) {
        // Each key is a change of its own, so the field passes through short texts such as "3"
        // before the number is complete. Just the final value is fixed here.
        ASSERT_TRUE(kv::TypeDlgItemText(&sheet.m_pageThreshold, 1067, u"300"));
        EXPECT_EQ(Text(sheet.m_pageThreshold, 1067), u"280");
        sheet.PressButton(IDCANCEL);
    });
}

TEST_F(ConfigSheetTest, ThresholdDefaultsResetOnlyTheBloodPressureFields) {
    RunSheet(2, [&](CPropertySheetConfigSet& sheet) {
        CPropertyPageThresholdSet& page = sheet.m_pageThreshold;
        // Two of the four blood pressure fields are changed and two left alone, so the checks
        // below cover both resetting and keeping.
        page.SetDlgItemText(1067, u"200");
        page.SetDlgItemText(1070, u"70");
        // A load limit, which the defaults button must leave at 33.
        page.SetDlgItemText(1074, u"33");
        ASSERT_TRUE(kv::ClickDlgButton(&page, 1071));
        EXPECT_EQ(Text(page, 1067), u"140");
        EXPECT_EQ(Text(page, 1068), u"120");
        EXPECT_EQ(Text(page, 1069), u"90");
        EXPECT_EQ(Text(page, 1070), u"80");
        EXPECT_EQ(Text(page, 1074), u"33");
        sheet.PressButton(IDCANCEL);
    });
}

// Stands in for the real view and counts the requests to rebuild the bands. It does not call the
// base method, so nothing is drawn.
struct CountingView : CKvdView {
    BOOL UpdateBandTexts(BOOL reset) override {
        // Calls without reset are not counted, so the test can ask for exactly one full rebuild.
        resets += reset ? 1 : 0;
        return TRUE;
    }
    int resets = 0;
};

// The view is made reachable as the active view of the application's main window, which is why an
// application and a frame are created for a test of a sheet.
TEST_F(ConfigSheetTest, AcceptedThresholdsAreSavedAndRedrawTheBandsWithoutTouchingTheFolder) {
    CWinApp app{u"Korveld"};
    CFrameWnd frame;
    CountingView view;
    frame.SetActiveView(&view);
    app.m_pMainWnd = &frame;
    const CString folderBefore = g_pConfig->m_strPatientFilePath;
    const INT_PTR result = RunSheet(2, [&](CPropertySheetConfigSet& sheet) {
        CPropertyPageThresholdSet& page = sheet.m_pageThreshold;
        page.SetDlgItemText(1067, u"150");
        page.SetDlgItemText(1075, u"60");
        sheet.PressButton(IDOK);
        // The sheet opened on page 2, so the folder page has no window and no controls to read.
        // That is why the stored folder must come through unchanged.
        EXPECT_EQ(sheet.m_pageCasePath.GetSafeHwnd(), nullptr) << "a page never shown was built";
    });
    // The frame is destroyed before app, as it was declared later, so app must not keep a pointer
    // to it.
    app.m_pMainWnd = nullptr;
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(view.resets, 1);
    EXPECT_EQ(g_pConfig->m_nAwakeSysThresh, 150);
    // Checks the file as well as the member, because the value has to be stored and not merely
    // accepted.
    EXPECT_EQ(Bob("Awake Sys Thresh"), "150");
    EXPECT_EQ(g_pConfig->m_nNightBPLoad, 60);
    EXPECT_EQ(g_pConfig->m_strPatientFilePath, folderBefore);
}

TEST_F(ConfigSheetTest, SettingsThatCannotBeSavedKeepTheSheetOpen) {
    // A folder where the file should be: nothing can be written to it.
    fs::remove(Qel());
    // The directory takes the name of the settings file after loading has finished, so just the
    // saving fails.
    fs::create_directory(Qel());
    const INT_PTR result = RunSheet(
        2,
        [&](CPropertySheetConfigSet& sheet) {
            sheet.PressButton(IDOK);
            EXPECT_FALSE(sheet.IsEnded()) << "an unsaved configuration ended as accepted";
            sheet.PressButton(IDCANCEL);
        },
        [&] { driver.ExpectMessageBox(T(u"Global Setting", u"IDS_SAVE_FAULT")); });
    // IDCANCEL comes from the second button press and shows that the failed OK had not already set
    // a result.
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(ConfigSheetTest, InvalidThresholdsKeepTheSheetOpenAndUnsaved) {
    struct Case { int awakeSys, awakeDia, asleepSys, asleepDia, low, high; };
    // Each row violates the rule named beside it, while the remaining pairs keep valid values. The
    // first two rows sit exactly on the limit: 50 and 40 are themselves refused.
    const Case cases[] = {
        {50, 50, 120, 80, 10, 15},   // awake systolic not above 50
        {140, 90, 40, 40, 10, 15},   // asleep systolic not above 40
        {140, 90, 120, 80, 15, 15},  // dipping low not below high
        {140, 150, 120, 80, 10, 15}, // awake diastolic above systolic
    };
    for (const Case& c : cases) {
        // Set directly in the configuration, because the page would correct such values if they
        // were typed.
        g_pConfig->m_nAwakeSysThresh = c.awakeSys;
        g_pConfig->m_nAwakeDiaThresh = c.awakeDia;
        g_pConfig->m_nAsleepSysThresh = c.asleepSys;
        g_pConfig->m_nAsleepDiaThresh = c.asleepDia;
        g_pConfig->m_nLowCR = c.low;
        g_pConfig->m_nHighCR = c.high;
        const INT_PTR result = RunSheet(
            2,
            [&](CPropertySheetConfigSet& sheet) {
                sheet.PressButton(IDOK);
                EXPECT_FALSE(sheet.IsEnded());
                // The page's flag is what keeps the sheet open, so it is checked along with the
                // sheet.
                EXPECT_EQ(sheet.m_pageThreshold.m_bAccepted, 0);
                sheet.PressButton(IDCANCEL);
            },
            [&] { driver.ExpectMessageBox(kParamError); });
        EXPECT_EQ(result, IDCANCEL);
        // A refused OK must not replace the bad values either; they stay as they were set.
        EXPECT_EQ(g_pConfig->m_nAwakeSysThresh, c.awakeSys);
    }
    EXPECT_EQ(iniprobe::Lines(Qel()), qelBefore);
}

TEST_F(ConfigSheetTest, LoadLimitOutsideItsRangeIsRefusedByTheExchange) {
    // 140 lies above the limit of 100, and typing could not be relied on to bring it in, since
    // typed values are corrected.
    g_pConfig->m_nDayBPLoad = 140;  // as a hand-edited file could hold
    RunSheet(
        2,
        [&](CPropertySheetConfigSet& sheet) {
            sheet.PressButton(IDOK);
            EXPECT_FALSE(sheet.IsEnded());
            sheet.PressButton(IDCANCEL);
        },
        [&] {
            // The text comes from the exchange and not from the language file, so the test merely
            // looks for the limit 100 in it. The returned IDOK is the button the user would press.
            driver.ExpectMessageBox([](const kv::MessageBoxCall& call) {
                EXPECT_NE(call.text.Find(u"100"), -1) << call.text.ToUtf8();
                return IDOK;
            });
        });
    EXPECT_EQ(iniprobe::Lines(Qel()), qelBefore);
}

// ---- case folder ----------------------------------------------------------------------------

TEST_F(ConfigSheetTest, CaseFolderChosenFromTheListIsStored) {
    // The list box uses forward slashes here, so the expected folders are built from this string
    // and a "/".
    const CString cases = CString::FromUtf8((dir / "cases").string());
    const INT_PTR result = RunSheet(0, [&](CPropertySheetConfigSet& sheet) {
        CPropertyPageCasePath& page = sheet.m_pageCasePath;
        auto* list = static_cast<CListBox*>(page.GetDlgItem(1039));
        EXPECT_TRUE(page.GetDlgItem(1039)->IsWindowEnabled());
        EXPECT_EQ(list->GetListedFolder(), cases);
        // Folders appear in square brackets in the list. The -1 starts the search at the first
        // entry.
        const int ward2 = list->FindStringExact(-1, u"[ward2]");
        ASSERT_GE(ward2, 0);
        // A double click enters the folder, and the list then shows what is inside it.
        list->DoubleClick(ward2);
        EXPECT_EQ(list->GetListedFolder(), cases + u"/ward2");
        EXPECT_EQ(list->GetCurSel(), 0);
        sheet.PressButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // The folder that is listed gets stored, not the entry selected in it: the selection is at 0,
    // yet the result is ward2.
    EXPECT_EQ(g_pConfig->m_strPatientFilePath, cases + u"/ward2");
    EXPECT_EQ(Bob("Patient File Path"), (dir / "cases" / "ward2").string());
    EXPECT_EQ(Bob("Use Default Path"), "0");
}

TEST_F(ConfigSheetTest, DefaultFolderCheckWinsOverTheList) {
    const std::string data = (dir / "data").string();
    RunSheet(0, [&](CPropertySheetConfigSet& sheet) {
        CPropertyPageCasePath& page = sheet.m_pageCasePath;
        EXPECT_EQ(page.IsDlgButtonChecked(1108), 0u);
        auto* list = static_cast<CListBox*>(page.GetDlgItem(1039));
        // Enters ward1 first, so there is a choice in the list for the check box to override.
        list->DoubleClick(list->FindStringExact(-1, u"[ward1]"));
        ASSERT_TRUE(kv::ClickDlgButton(&page, 1108));
        EXPECT_FALSE(page.GetDlgItem(1039)->IsWindowEnabled());
        EXPECT_FALSE(page.GetDlgItem(1006)->IsWindowEnabled());
        // The page shows the default folder as soon as the box is ticked, before anything is
        // stored.
        EXPECT_EQ(Text(page, 1107), CString::FromUtf8(data));
        sheet.PressButton(IDOK);
    });
    EXPECT_EQ(g_pConfig->m_strPatientFilePath, CString::FromUtf8(data));
    // Both the flag and the folder change, so the path in use is correct without loading the
    // configuration again.
    EXPECT_EQ(g_pConfig->m_bUseDefaultPath, 1);
    EXPECT_EQ(Bob("Use Default Path"), "1");

    // Cleared again, both lists come back.
    RunSheet(0, [&](CPropertySheetConfigSet& sheet) {
        CPropertyPageCasePath& page = sheet.m_pageCasePath;
        // This sheet starts with the box ticked because the first one stored it.
        EXPECT_FALSE(page.GetDlgItem(1039)->IsWindowEnabled());
        kv::ClickDlgButton(&page, 1108);
        EXPECT_TRUE(page.GetDlgItem(1039)->IsWindowEnabled());
        EXPECT_TRUE(page.GetDlgItem(1006)->IsWindowEnabled());
        sheet.PressButton(IDCANCEL);
    });
}

TEST_F(ConfigSheetTest, DriveListOffersAtMostNineRootsAndSelectsTheFoldersOwn) {
    std::vector<CString> roots;
    // Eleven roots are two more than the list offers. The invented ones need not exist, since they
    // are just names to list.
    for (int i = 0; i < 11; ++i) roots.push_back(CString::FromUtf8("/mnt/r" + std::to_string(i)));
    // The fixture's own folder contains the case folder, so this is the entry that must be
    // selected. Index 4 keeps it among the first nine.
    roots[4] = CString::FromUtf8(dir.string());
    // The lister refers to the local roots, which therefore have to outlive the sheet.
    CPropertyPageCasePath::SetVolumeLister([&] { return roots; });
    RunSheet(0, [&](CPropertySheetConfigSet& sheet) {
        CPropertyPageCasePath& page = sheet.m_pageCasePath;
        const std::vector<CString> offered = ComboEntries(page, 1006);
        // The first nine in their given order; the last two are dropped.
        EXPECT_EQ(offered, std::vector<CString>(roots.begin(), roots.begin() + 9));
        EXPECT_EQ(ComboSelection(page, 1006), roots[4]);
        // Another root: its folders are listed.
        static_cast<CComboBox*>(page.GetDlgItem(1006))->Choose(4);
        // The list showed the contents of cases before, so finding cases itself proves that it was
        // filled again from the chosen root.
        EXPECT_NE(static_cast<CListBox*>(page.GetDlgItem(1039))->FindStringExact(-1, u"[cases]"), -1);
        sheet.PressButton(IDCANCEL);
    });
}

TEST_F(ConfigSheetTest, UnreadableCaseFolderIsReportedAndTheSettingKept) {
    // Removed after loading, so the configuration still names a folder that no longer exists.
    fs::remove_all(dir / "cases");
    const CString before = g_pConfig->m_strPatientFilePath;
    const INT_PTR result = RunSheet(
        0, [&](CPropertySheetConfigSet& sheet) { sheet.PressButton(IDOK); },
        [&] { driver.ExpectMessageBox(T(u"Global Setting", u"IDS_INIT_ERROR")); });
    // Unlike a bad threshold, a missing folder does not hold the sheet open. OK ends it and the
    // old setting stays.
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(g_pConfig->m_strPatientFilePath, before);
}

// ---- report page ------------------------------------------------------------------------------

TEST_F(ConfigSheetTest, ReportPageListsTheLayoutsAndMakesTheChosenOneCurrent) {
    const INT_PTR result = RunSheet(1, [&](CPropertySheetConfigSet& sheet) {
        CPropertyPageReport& page = sheet.m_pageReport;
        EXPECT_EQ(ComboEntries(page, 1151), (std::vector<CString>{u"Short", u"Full"}));
        EXPECT_EQ(ComboSelection(page, 1151), u"Short");
        // Index 1 is Full, the second layout in the file.
        static_cast<CComboBox*>(page.GetDlgItem(1151))->Choose(1);
        sheet.PressButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(g_pConfig->m_strCurrentReport, u"Full");
    // The title belongs to Full, so choosing a layout also loads its contents and does not just
    // record its name.
    EXPECT_EQ(g_pConfig->m_strReportTitle, u"Everything");
    EXPECT_EQ(Value(Report(), "INFO", "currentReportName"), "Full");
}

TEST_F(ConfigSheetTest, DeletingALayoutAsksFirstAndSelectsTheFirstEntry) {
    RunSheet(1, [&](CPropertySheetConfigSet& sheet) {
        CPropertyPageReport& page = sheet.m_pageReport;
        static_cast<CComboBox*>(page.GetDlgItem(1151))->Choose(1);
        // Button 1073 of the report page. The threshold page uses the same number for an edit box,
        // as ids need to be unique just within a page.
        kv::ClickDlgButton(&page, 1073);
        EXPECT_EQ(ComboEntries(page, 1151).size(), 2u) << "No deleted the layout";
        kv::ClickDlgButton(&page, 1073);
        // The second click is answered with Yes, and one entry is left.
        EXPECT_EQ(ComboEntries(page, 1151), std::vector<CString>{u"Short"});
        EXPECT_EQ(static_cast<CComboBox*>(page.GetDlgItem(1151))->GetCurSel(), 0);
        sheet.PressButton(IDCANCEL);
    }, [&] {
        // The answers are used in the order they are queued: No for the first click, Yes for the
        // second.
        driver.ExpectMessageBox(T(u"Global Setting", u"IDS_SURE_DELE"), IDNO);
        driver.ExpectMessageBox(T(u"Global Setting", u"IDS_SURE_DELE"), IDYES);
    });
    // Deleting acts at once, whatever becomes of the sheet.
    EXPECT_FALSE(iniprobe::HasSection(Report(), "Full"));
    // The count drops from 2 to 1 although the sheet was cancelled.
    EXPECT_EQ(Value(Report(), "INFO", "count"), "1");
}

TEST_F(ConfigSheetTest, DeletingWithoutALayoutOrOneThatCannotGoIsReported) {
    // Cleared in memory, so the page opens with an empty list whatever the file says.
    g_pConfig->m_vecReportNames.clear();
    RunSheet(
        1,
        [&](CPropertySheetConfigSet& sheet) {
            // With no layout selected there is no question to confirm, just one message.
            kv::ClickDlgButton(&sheet.m_pageReport, 1073);
            sheet.PressButton(IDCANCEL);
        },
        [&] { driver.ExpectMessageBox(T(u"Global Setting", u"IDS_NAME_EMPTY")); });
    // A listed name whose section the manager refuses to touch.
    g_pConfig->m_vecReportNames = {u"INFO"};
    RunSheet(
        1,
        [&](CPropertySheetConfigSet& sheet) {
            static_cast<CComboBox*>(sheet.m_pageReport.GetDlgItem(1151))->Choose(0);
            kv::ClickDlgButton(&sheet.m_pageReport, 1073);
            // The entry must stay in the list, because its section was not deleted.
            EXPECT_EQ(ComboEntries(sheet.m_pageReport, 1151), std::vector<CString>{u"INFO"});
            sheet.PressButton(IDCANCEL);
        },
        [&] {
            // Three boxes in a row: the question, the manager's reason for refusing, and the
            // page's own report that the deletion failed.
            driver.ExpectMessageBox(T(u"Global Setting", u"IDS_SURE_DELE"), IDYES);
            driver.ExpectMessageBox(T(u"Global Setting", u"IDS_NAME_NOT_ALLOWED"));
            driver.ExpectMessageBox(T(u"Global Setting", u"IDS_UNABLE_DEL"));
        });
}

// ---- report layout sheet ------------------------------------------------------------------------

class ReportLayoutTest : public ConfigSheetTest {
protected:
    // Opens the report page, clicks `button` there and lets `script` act on the layout sheet.
    // `then` queues what the layout sheet is to show.
    void OnLayoutSheet(int button, const std::function<void(CPropertySheetReportSet&)>& script,
                       const std::function<void()>& then = {}) {
        // Two sheets are nested here. The click on the report page does not return until the
        // layout sheet has closed, so the lines after it see the outcome.
        RunSheet(
            1,
            [&](CPropertySheetConfigSet& sheet) {
                kv::ClickDlgButton(&sheet.m_pageReport, button);
                // Read while the report page still exists, because its controls are gone once
                // RunSheet returns.
                after = ComboEntries(sheet.m_pageReport, 1151);
                afterSelection = ComboSelection(sheet.m_pageReport, 1151);
                sheet.PressButton(IDCANCEL);
            },
            [&] {
                // Queued as the follow-up of the outer sheet, so the driver expects the settings
                // sheet, then the layout sheet, then any message boxes.
                driver.ExpectSheet([&](CDialog& d) {
                    auto* sheet = dynamic_cast<CPropertySheetReportSet*>(&d);
                    ASSERT_NE(sheet, nullptr);
                    script(*sheet);
                });
                if (then) then();
            });
    }
    // Covers hidden switches too, so comparing it with Visible reveals a page that is ticked but
    // cannot be seen.
    std::vector<int> Checked(CPropertyPageEditPrint& page) {
        std::vector<int> ids;
        for (int id = 1201; id <= 1211; ++id)
            if (page.IsDlgButtonChecked(id)) ids.push_back(id);
        return ids;
    }
    std::vector<int> Visible(CPropertyPageEditPrint& page) {
        std::vector<int> ids;
        for (int id = 1201; id <= 1211; ++id)
            if (Shown(page, id)) ids.push_back(id);
        return ids;
    }
    // Shown on the page (the sheet itself is never on screen here).
    static bool Shown(CWnd& page, int id) { return (page.GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }
    // Holds the layout list as it was just after the layout sheet closed.
    std::vector<CString> after;
    CString afterSelection;
};

TEST_F(ReportLayoutTest, NewLayoutOfFamilyFiveStartsWithItsFiveVisiblePages) {
    // The model must be set before the sheet opens, because the print page reads it while
    // initialising.
    g_nModelType = 5;
    CRect placeOf1205;
    OnLayoutSheet(1072, [&](CPropertySheetReportSet& sheet) {
        CPropertyPageEditPrint& page = sheet.m_pagePrint;
        // The same five ids are expected in both lists, so nothing hidden is ticked and nothing
        // visible is left unticked.
        EXPECT_EQ(Checked(page), (std::vector<int>{1201, 1205, 1206, 1207, 1211}));
        EXPECT_EQ(Visible(page), (std::vector<int>{1201, 1205, 1206, 1207, 1211}));
        EXPECT_FALSE(Shown(page, 1176));
        EXPECT_TRUE(page.GetDlgItem(1155)->IsWindowEnabled());
        // The switches close up: the readings sit where the line graph was shown.
        CRect r1201, r1205, r1211;
        page.GetDlgItem(1201)->GetWindowRect(r1201);
        page.GetDlgItem(1205)->GetWindowRect(r1205);
        page.GetDlgItem(1211)->GetWindowRect(r1211);
        // From the top the order is 1201, then 1205 in the place of 1202, then 1211 in the old
        // place of 1205. By id alone, 1211 would be last of all.
        EXPECT_GT(r1205.top, r1201.top);
        EXPECT_GT(r1211.top, r1205.top);
        EXPECT_EQ(sheet.GetTabControl()->GetItemText(0), T(u"Case Setting", u"IDS_PRINT_PAGE"));
        sheet.PressButton(IDCANCEL);
    });
    // Short and Full: cancelling adds no entry.
    EXPECT_EQ(after.size(), 2u);
}

TEST_F(ReportLayoutTest, AddedLayoutIsStoredTrimmedAndSelected) {
    g_nModelType = 5;
    OnLayoutSheet(1072, [&](CPropertySheetReportSet& sheet) {
        CPropertyPageEditPrint& page = sheet.m_pagePrint;
        // The spaces around the name test the trimming: the section, the list entry and the
        // selection must all be "Night".
        kv::TypeDlgItemText(&page, 1155, u"  Night  ");
        kv::TypeDlgItemText(&page, 1156, u"Night report");
        kv::ClickDlgButton(&page, 1206);  // histogram off
        sheet.PressButton(IDOK);
        EXPECT_TRUE(sheet.IsEnded());
    });
    EXPECT_EQ(after, (std::vector<CString>{u"Short", u"Full", u"Night"}));
    EXPECT_EQ(afterSelection, u"Night");
    // Two layouts were stored before, so the new one becomes number 3.
    EXPECT_EQ(Value(Report(), "INFO", "RP3"), "Night");
    EXPECT_TRUE(iniprobe::HasSection(Report(), "Night"));
    // Control 1206 is page index 1206 - 1201 = 5, switched off above. Index 4, the line graph,
    // keeps its default tick.
    EXPECT_EQ(Value(Report(), "Night", CString(CConfigManager::kPageKeys[5]).ToUtf8()), "0");
    EXPECT_EQ(Value(Report(), "Night", CString(CConfigManager::kPageKeys[4]).ToUtf8()), "1");
    EXPECT_EQ(Value(Report(), "Night", "Title"), "Night report");
    EXPECT_EQ(g_pConfig->m_strReportTitle, u"Night report");
}

TEST_F(ReportLayoutTest, RefusedNewLayoutsKeepTheSheetOpenAndStoreNothing) {
    g_nModelType = 5;
    struct Case { const char16_t* name; bool noPages; CString message; };
    // The rows follow the order of the checks. "Fresh" is a good name, so the lack of pages is
    // what stops it; the spaces trim down to nothing; "Full" matches a layout exactly and "FULL"
    // in all but case.
    const Case cases[] = {
        {u"Fresh", true, T(u"ZuvezOvev", u"IDS_REPOET_PAGE")},
        {u"   ", false, T(u"ZuvezOvev", u"IDS_SPECIFY_FILE")},
        {u"Full", false, T(u"ZuvezOvev", u"IDS_DUPLICATE_FORMAT")},
        {u"FULL", false, T(u"Global Setting", u"IDS_NAME_IN_USE")},
        {u"../evil", false, T(u"Global Setting", u"IDS_NAME_NOT_ALLOWED")},
    };
    // Taken once before the loop, so the final comparison covers all the refused attempts
    // together.
    const auto reportBefore = iniprobe::Lines(Report());
    for (const Case& c : cases) {
        OnLayoutSheet(1072, [&](CPropertySheetReportSet& sheet) {
            CPropertyPageEditPrint& page = sheet.m_pagePrint;
            kv::TypeDlgItemText(&page, 1155, c.name);
            // Checked returns a finished list, so clicking the switches inside the loop does not
            // disturb it.
            if (c.noPages)
                for (int id : Checked(page)) kv::ClickDlgButton(&page, id);
            sheet.PressButton(IDOK);
            EXPECT_FALSE(sheet.IsEnded()) << CString(c.name).ToUtf8();
            // The name is trimmed in the member, so even the three spaces must still be in the
            // box.
            EXPECT_EQ(Text(page, 1155), c.name) << "the typed name was changed";
            sheet.PressButton(IDCANCEL);
        }, [&] { driver.ExpectMessageBox(c.message); });
        EXPECT_EQ(after.size(), 2u) << CString(c.name).ToUtf8();
    }
    EXPECT_EQ(iniprobe::Lines(Report()), reportBefore);
}

TEST_F(ReportLayoutTest, NameAndTitleCannotGrowPastTheirLimits) {
    OnLayoutSheet(1072, [&](CPropertySheetReportSet& sheet) {
        CPropertyPageEditPrint& page = sheet.m_pagePrint;
        // One character over each limit, 31 for the name and 61 for the title, so exactly the last
        // one has to disappear.
        kv::TypeDlgItemText(&page, 1155, CString(u'n', 31));
        kv::TypeDlgItemText(&page, 1156, CString(u't', 61));
        EXPECT_EQ(Text(page, 1155), CString(u'n', 30));
        EXPECT_EQ(Text(page, 1156), CString(u't', 60));
        sheet.PressButton(IDCANCEL);
    });
}

TEST_F(ReportLayoutTest, OximetryFamiliesAcceptAnSpO2ReportAlone) {
    for (int family : {2, 7}) {
        g_nModelType = family;
        // Needed for the second model, since the first round leaves the report switched on and the
        // kinds would start enabled.
        g_pConfig->m_bSpO2Report = 0;
        // Gives "Ox2" and "Ox7". One shared name would be refused as a duplicate in the second
        // round.
        const std::string name = "Ox" + std::to_string(family);
        OnLayoutSheet(1072, [&](CPropertySheetReportSet& sheet) {
            CPropertyPageEditPrint& page = sheet.m_pagePrint;
            EXPECT_TRUE(Shown(page, 1176));
            EXPECT_TRUE(Shown(page, 1208));
            // The button for kind 1 stays hidden even for the models that show the other SpO2
            // controls.
            EXPECT_FALSE(Shown(page, 1096));
            EXPECT_FALSE(page.GetDlgItem(1097)->IsWindowEnabled());
            kv::TypeDlgItemText(&page, 1155, CString::FromUtf8(name));
            // Unticks every page, so the SpO2 report is the only content left and OK must still
            // accept the layout.
            for (int id : Checked(page)) kv::ClickDlgButton(&page, id);
            kv::ClickDlgButton(&page, 1176);
            EXPECT_TRUE(page.GetDlgItem(1097)->IsWindowEnabled());
            // 1098 - 1095 = 3, the kind expected in the file and in the configuration below.
            kv::ClickDlgButton(&page, 1098);
            sheet.PressButton(IDOK);
            EXPECT_TRUE(sheet.IsEnded());
        });
        EXPECT_EQ(Value(Report(), name, "Spo2 Page"), "3");
        EXPECT_EQ(g_pConfig->m_nSpO2ReportKind, 3);
    }
}

TEST_F(ReportLayoutTest, EditingShowsTheStoredLayoutAndSavesItUnderItsName) {
    g_nModelType = 2;
    // Rewrites the file after SetUp has loaded it. The edit sheet has to show kind 2, so the
    // layout must be read again from the file when it is opened.
    iniprobe::Write(Report(), "[INFO]\ncurrentReportName=Short\ncount=2\nRP1=Short\nRP2=Full\n"
                              "[Short]\nTitle=Short one\nSpo2 Page=2\n[Full]\nTitle=Everything\n");
    // Page index 1 belongs to control 1202, which is unticked at first and ticked by the test.
    std::string statsKey = CString(CConfigManager::kPageKeys[1]).ToUtf8();
    OnLayoutSheet(1150, [&](CPropertySheetReportSet& sheet) {
        CPropertyPageEditPrint& page = sheet.m_pagePrint;
        EXPECT_EQ(sheet.GetWindowText(), T(u"Dialog Setting", u"IDS_SET_CONFIGURATION"));
        EXPECT_EQ(Text(page, 1155), u"Short");
        EXPECT_EQ(Text(page, 1156), u"Short one");
        // An existing layout keeps its name, so the box is disabled.
        EXPECT_FALSE(page.GetDlgItem(1155)->IsWindowEnabled());
        EXPECT_EQ(page.IsDlgButtonChecked(1176), 1u);
        EXPECT_EQ(page.IsDlgButtonChecked(1097), 1u);
        EXPECT_EQ(page.IsDlgButtonChecked(1202), 0u);
        kv::ClickDlgButton(&page, 1202);
        kv::TypeDlgItemText(&page, 1156, u"Shorter");
        // Through the graph page, whose only choice is fixed.
        sheet.SetActivePage(1);
        EXPECT_EQ(sheet.m_pageGraph.IsDlgButtonChecked(1085), 1u);
        EXPECT_EQ(sheet.m_pageGraph.IsDlgButtonChecked(1102), 1u);
        EXPECT_FALSE(sheet.m_pageGraph.GetDlgItem(1099)->IsWindowEnabled());
        // OK is pressed with the graph page in front, yet the changes made on the print page must
        // be stored.
        sheet.PressButton(IDOK);
        EXPECT_TRUE(sheet.IsEnded());
    });
    // Saving an existing layout must not add it to the list a second time.
    EXPECT_EQ(after.size(), 2u);
    EXPECT_EQ(afterSelection, u"Short");
    EXPECT_EQ(Value(Report(), "Short", statsKey), "1");
    // The SpO2 kind was not touched, so it has to survive the save unchanged.
    EXPECT_EQ(Value(Report(), "Short", "Spo2 Page"), "2");
    EXPECT_EQ(Value(Report(), "Short", "Title"), "Shorter");
    EXPECT_EQ(g_pConfig->m_strReportTitle, u"Shorter");
}

TEST_F(ReportLayoutTest, CancelledEditStoresNothing) {
    const auto reportBefore = iniprobe::Lines(Report());
    OnLayoutSheet(1150, [&](CPropertySheetReportSet& sheet) {
        // Changes one switch, so there is something that a cancelled sheet could wrongly write.
        kv::ClickDlgButton(&sheet.m_pagePrint, 1209);
        sheet.PressButton(IDCANCEL);
    });
    EXPECT_EQ(iniprobe::Lines(Report()), reportBefore);
}

}  // namespace
