// The program started as a user starts it, offscreen: the family's main window
// with its texts, the language switch, the about box and the exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QPointer>
#include <QWidget>

#include "app/AppStartup.h"
#include "app/KvdApp.h"
#include "casefile/dialogs/OpenDataDlg.h"
#include "config/ConfigManagers.h"
#include "config/Language.h"
#include "config/tests/IniProbe.h"
#include "platform/gui/ModalDriver.h"
#include "ui/KvdDoc.h"
#include "ui/MainFrames.h"
#include "ui/PreferenceDlgs.h"
#include "tests/support/KvTestSupport.h"

namespace fs = std::filesystem;
using iniprobe::Value;

namespace {

// Every text the frame asks for, marked, so that a switch to this language
// shows in every menu item, button and pane.
const char kMarkedLanguage[] =
    "[Menu Setting]\nIDS_FILE=T-File\nIDS_DOWNLOADING=T-Download\nIDS_REPORTS=T-Reports\nIDS_EDITS=T-Edit\n"
    "IDS_LANGUAGE=T-Language\nIDS_OPEN_DATAS=T-Open\nIDS_DOWN_LOAD=T-Start\n"
    "[Case Setting]\nIDS_HELPS=T-Help\n"
    "[Dialog Setting]\nIDS_ABOULT=T-About\n"
    "[Global Setting]\nIDS_DOWNLOAD_DATA=T-DL\nIDS_EXIT=T-Exit\nIDS_IDLEMESSAGE=T-Ready\nIDS_INDICATOR_CAPS=T-CAP\n"
    "[Message Setting]\nIDS_SET_LANGUAGE=T-Lang\nIDS_MAKE_SURE=T-OK\nIDS_CANCEL=T-Cancel\n";

// Starts the whole application in a temporary folder of its own. Tests write their settings into
// dir first, queue the answers for dialogs that open during the start, and then call Start.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::EnsureApplication();
        dir = kvtest::MakeTempDir("kv-main");
        ASSERT_FALSE(dir.empty());
        fs::create_directory(dir / "Language");
        // Copied and not linked, because a language file is added next and must not land in the
        // shared folder.
        for (const auto& e : fs::directory_iterator(fs::path(KORVELD_TEST_APP_DIR) / "Language"))
            fs::copy_file(e.path(), dir / "Language" / e.path().filename());
        // Has to exist before Start, as StartSettings builds the list of languages from this
        // folder.
        iniprobe::Write(dir / "Language" / "Testish.lng", kMarkedLanguage);
        kvtest::LinkAppFolder(dir, "res");
        SetAppDirectoryOverride(CString::FromUtf8(dir.string()));
        g_strConfigPath.Empty();
        savedModel = g_nModelType;
    }
    void TearDown() override {
        // The application goes first, while the configuration is still there. A test that called
        // ExitInstance has already left g_pConfig null, and deleting that does nothing.
        app.reset();
        delete g_pConfig;
        g_pConfig = nullptr;
        g_nModelType = savedModel;
        SetAppDirectoryOverride(CString());
        // The key state outlives the window, so it is put back for the next test.
        kv::SetLockKeyState(ID_INDICATOR_CAPS, false);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The family must be set before InitInstance, which picks the configuration, frame and menu by
    // it. The result is null when the main window is of another class, which is why the tests
    // assert it. EXPECT is used because ASSERT cannot leave a function that returns a value.
    CMainFrameFamily* Start(int model) {
        g_nModelType = model;
        app = std::make_unique<CKvdApp>();
        EXPECT_TRUE(app->InitInstance());
        return dynamic_cast<CMainFrameFamily*>(app->m_pMainWnd);
    }
    static CString TopText(CFrameWnd* f, int pos) {
        CString s;
        // The entries of the menu bar open submenus and have no command id, so they are addressed
        // by position.
        f->GetMenu()->GetMenuString(static_cast<UINT>(pos), s, MF_BYPOSITION);
        return s;
    }
    static CString ItemText(CFrameWnd* f, UINT id) {
        CString s;
        // Finds a command in whichever submenu it stands. For a command the menu lacks the text
        // stays empty, and tests rely on that to prove an item absent.
        f->GetMenu()->GetMenuString(id, s, MF_BYCOMMAND);
        return s;
    }
    // The build folder keeps the pictures after the temporary folder has gone.
    static CString Png(const char* name) { return CString::FromUtf8(std::string(KORVELD_BINARY_DIR) + "/" + name); }

    fs::path dir;
    int savedModel = 0;
    std::unique_ptr<CKvdApp> app;
    kv::ModalDriver driver{[](const std::string& m) { ADD_FAILURE() << m; }};
};

// No settings file is written here, so the test also fixes English as the language of a first
// start.
TEST_F(MainWindowTest, R4WindowInEnglish) {
    CMainFrameFamily* frame = Start(5);
    // A cast from null gives null, so this covers a failed Start as well.
    ASSERT_NE(dynamic_cast<CMainFrameR4*>(frame), nullptr);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(frame->GetWindowText(), CString(u"Korveld"));
    // The number FrameResourceId gives for the R4 family.
    EXPECT_EQ(frame->m_nIDResource, 185u);
    EXPECT_NE(dynamic_cast<CKvdDoc*>(frame->GetActiveDocument()), nullptr);
    // Menu bar: File, Download, Report, Edit, Language, Help.
    ASSERT_EQ(frame->GetMenu()->GetMenuItemCount(), 6u);
    const char16_t* tops[] = {u"&File", u"&Download", u"&Report", u"&Edit", u"&Language", u"&Help"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(TopText(frame, i), CString(tops[i])) << i;
    EXPECT_EQ(ItemText(frame, ID_OPEN_DATA), CString(u"&Open Data"));
    EXPECT_EQ(ItemText(frame, ID_LINK_WAY), CString(u"Connection Method"));
    EXPECT_EQ(ItemText(frame, ID_REFERENCE_VALUES), CString(u"Reference Values"));
    EXPECT_EQ(ItemText(frame, ID_APP_ABOUT), CString(u"&About Korveld..."));
    // Nine buttons with their texts and images.
    ASSERT_EQ(frame->m_wndToolBar.GetCount(), 9);
    EXPECT_EQ(frame->m_wndToolBar.GetItemID(0), ID_DOWNLOAD);
    EXPECT_EQ(frame->m_wndToolBar.GetButtonText(0), CString(u"Receive"));
    EXPECT_EQ(frame->m_wndToolBar.GetItemID(8), ID_EXIT_PROGRAM);
    EXPECT_EQ(frame->m_wndToolBar.GetButtonText(8), CString(u"Exit"));
    EXPECT_EQ(frame->m_wndToolBar.GetButtonSize(), CSize(55, 55));
    // Status panes: message pane and the three key indicators.
    ASSERT_EQ(frame->m_wndStatusBar.GetCount(), 4);
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), CString(u"Ready"));
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(1), CString(u"CAP"));
    UINT id = 0, style = 0;
    int width = 0;
    frame->m_wndStatusBar.GetPaneInfo(0, id, style, width);
    EXPECT_EQ(id, ID_INDICATOR_IDLE);
    // The widths follow the screen: at 800 px the message pane gets 7 * 800 / 10 = 560 and the
    // caps pane 80.
    EXPECT_EQ(width, 7 * GetSystemMetrics(SM_CXSCREEN) / 10);
    frame->m_wndStatusBar.GetPaneInfo(1, id, style, width);
    EXPECT_EQ(id, ID_INDICATOR_CAPS);
    EXPECT_EQ(width, GetSystemMetrics(SM_CXSCREEN) / 10);
    // No sizing, no maximising.
    EXPECT_EQ(frame->GetStyle() & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0u);
    // Outstanding layout and paint events are handled before the picture is drawn.
    kv::ProcessPendingEvents();
    EXPECT_TRUE(kv::RenderToPng(frame, Png("main-window-r4-english.png")));
}

TEST_F(MainWindowTest, R4WindowInChinese) {
    // Written before Start, since the language is read while the program starts.
    iniprobe::Write(dir / "QelConfig.ini", "[Previous Config]\nLanguage=Chinese(Simplified)\n");
    CMainFrameFamily* frame = Start(5);
    ASSERT_NE(frame, nullptr);
    // The access keys in brackets are the same letters as in the English menu.
    const char16_t* tops[] = {u"文件(&F)", u"下载(&D)", u"报告(&R)", u"编辑(&E)", u"语言(&L)", u"帮助(&H)"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(TopText(frame, i), CString(tops[i])) << i;
    EXPECT_EQ(ItemText(frame, ID_DOWNLOAD), CString(u"开始下载(&D)"));
    EXPECT_EQ(ItemText(frame, ID_REFERENCE_VALUES), CString(u"基准值"));
    for (int i = 0; i < 9; ++i) {
        // Checked apart from the comparison below: a missing key translates to an empty text, and
        // two empty texts would compare as equal.
        EXPECT_FALSE(frame->m_wndToolBar.GetButtonText(i).IsEmpty()) << i;
        EXPECT_EQ(frame->m_wndToolBar.GetButtonText(i),
                  g_Language.Translate(u"Global Setting", FamilyR4().buttons[static_cast<size_t>(i)].key));
    }
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), g_Language.Translate(u"Global Setting", u"IDS_IDLEMESSAGE"));
    // StartSettings itself records the language, so the entry is there without any language
    // command.
    EXPECT_EQ(Value(dir / "Cnf.start", "START", "Language"), "Chinese(Simplified)");
    kv::ProcessPendingEvents();
    EXPECT_TRUE(kv::RenderToPng(frame, Png("main-window-r4-chinese.png")));
}

// Switches to the marked language through the real dialog. Its texts begin with "T-", so one that
// was not refreshed shows up as plain English.
TEST_F(MainWindowTest, LanguageCommandSwitchesEveryTextAtOnce) {
    CMainFrameFamily* frame = Start(5);
    ASSERT_NE(frame, nullptr);
    driver.ExpectDialog(IDD_SET_LANGUAGE, [](CDialog& dlg) {
        auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(CSetLanguageDlg::IDC_LANGUAGE));
        // Also proves that the file added in SetUp was found when the list was built.
        ASSERT_GE(combo->FindStringExact(-1, u"Testish"), 0);
        combo->SetCurSel(combo->FindStringExact(-1, u"Testish"));
        kv::ClickDlgButton(&dlg, IDOK);
    });
    ASSERT_TRUE(frame->InvokeMenuCommand(ID_LANGUAGE));
    // Nothing pending means that the dialog did open and was answered.
    EXPECT_EQ(driver.Pending(), 0u);
    EXPECT_EQ(TopText(frame, 0), CString(u"T-File"));
    EXPECT_EQ(TopText(frame, 4), CString(u"T-Language"));
    EXPECT_EQ(TopText(frame, 5), CString(u"T-Help"));
    EXPECT_EQ(ItemText(frame, ID_OPEN_DATA), CString(u"T-Open"));
    EXPECT_EQ(ItemText(frame, ID_APP_ABOUT), CString(u"T-About"));
    EXPECT_EQ(ItemText(frame, ID_COPY_DATA), CString());  // a key the file lacks: empty
    EXPECT_EQ(frame->m_wndToolBar.GetButtonText(0), CString(u"T-DL"));
    // The marked file has no text for the second button: it turns empty and does not keep the old
    // language's word.
    EXPECT_EQ(frame->m_wndToolBar.GetButtonText(1), CString());
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), CString(u"T-Ready"));
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(1), CString(u"T-CAP"));
    // The title is the product name and does not change with the language.
    EXPECT_EQ(frame->GetWindowText(), CString(u"Korveld"));
    // The choice is in both files as soon as the command ends, without waiting for the exit.
    EXPECT_EQ(Value(dir / "Cnf.start", "START", "Language"), "Testish");
    EXPECT_EQ(Value(dir / "QelConfig.ini", "Previous Config", "Language"), "Testish");
    EXPECT_EQ(CMainFrameR4::ToolTipFor(ID_DOWNLOAD), CString(u"T-DL"));
}

TEST_F(MainWindowTest, CaseTitleIsShownInTheMessagePane) {
    CMainFrameFamily* frame = Start(5);
    ASSERT_NE(frame, nullptr);
    frame->SetCaseTitle(u"Li Lei - case 3");
    // Sets the key state explicitly, so that the result does not depend on the keyboard of the
    // machine.
    kv::SetLockKeyState(ID_INDICATOR_CAPS, false);
    EXPECT_EQ(frame->m_wndStatusBar.GetShownText(0), CString(u"Li Lei - case 3"));
    EXPECT_TRUE(frame->m_wndStatusBar.GetShownText(1).IsEmpty());  // the caps pane hides while Caps Lock is off
    // A language change keeps the title.
    frame->ApplyStatusTexts();
    EXPECT_EQ(frame->m_wndStatusBar.GetShownText(0), CString(u"Li Lei - case 3"));
    // An empty title brings the idle text back.
    frame->SetCaseTitle(CString());
    EXPECT_EQ(frame->m_wndStatusBar.GetShownText(0), CString(u"Ready"));
}

TEST_F(MainWindowTest, ToolTipsOfTheR4Buttons) {
    CMainFrameFamily* frame = Start(5);
    ASSERT_NE(frame, nullptr);
    // The request is built by hand and given straight to the handler, so no mouse has to hover.
    // idFrom carries the command id of the button.
    NMTTDISPINFOW wide;
    wide.hdr.idFrom = ID_EXIT_PROGRAM;
    wide.hdr.code = TTN_NEEDTEXTW;
    LRESULT result = 1;
    auto* r4 = dynamic_cast<CMainFrameR4*>(frame);
    ASSERT_NE(r4, nullptr);
    EXPECT_TRUE(r4->OnToolTipText(0, &wide.hdr, &result));
    EXPECT_EQ(CString(wide.szText), CString(u"Exit"));
    NMTTDISPINFOW other;
    other.hdr.idFrom = ID_STATISTICS;  // not an R4 button
    other.hdr.code = TTN_NEEDTEXTW;
    // The handler accepts the request even for a foreign command, and answers with an empty text.
    EXPECT_TRUE(r4->OnToolTipText(0, &other.hdr, &result));
    EXPECT_EQ(other.szText[0], 0);
}

TEST_F(MainWindowTest, AboutBoxIdentifiesTheBuild) {
    CMainFrameFamily* frame = Start(5);
    ASSERT_NE(frame, nullptr);
    driver.ExpectDialog(IDD_ABOUTBOX, [](CDialog& dlg) {
        CString line, product, ok;
        dlg.GetDlgItemText(CAboutDlg::IDC_ID_LINE, line);
        dlg.GetDlgItemText(CAboutDlg::IDC_PRODUCT, product);
        dlg.GetDlgItemText(IDOK, ok);
        // Put together by AboutIdLine from "SN:", the version tag, "(A)" for the edition, a hyphen
        // and "0103", which ModelCode gives for family 5.
        EXPECT_EQ(line, CString(u"SN:V4.1.0-0000-S(A)-0103"));
        // Two blanks separate the name from the version.
        EXPECT_EQ(product, CString(u"Korveld  V4.1.0"));
        EXPECT_EQ(ok, CString(u"OK"));
        EXPECT_EQ(dlg.GetWindowText(), CString(u"Korveld"));
        kv::ClickDlgButton(&dlg, IDOK);
    });
    ASSERT_TRUE(frame->InvokeMenuCommand(ID_APP_ABOUT));
    EXPECT_EQ(driver.Pending(), 0u);
}

TEST_F(MainWindowTest, R2StartsWithTheUserDialogOverTheVisibleWindow) {
    // One stored user who is also the current one, so the dialog can be confirmed without typing.
    iniprobe::Write(dir / "QelConfig.ini", "[Previous Config]\nCurrent Config=Ann\n[Config Name List]\nCount=1\n1=Ann\n");
    driver.ExpectDialog(IDD_USER_NAME, [](CDialog& dlg) {
        // The dialog runs inside InitInstance, after ShowWindow, so the main window must already
        // be registered and visible.
        ASSERT_NE(AfxGetMainWnd(), nullptr);
        EXPECT_TRUE(AfxGetMainWnd()->IsWindowVisible());
        kv::ClickDlgButton(&dlg, IDOK);  // "Ann" stays
    });
    CMainFrameFamily* frame = Start(4);
    ASSERT_NE(dynamic_cast<CMainFrameR2*>(frame), nullptr);
    EXPECT_EQ(driver.Pending(), 0u);
    EXPECT_EQ(frame->m_nIDResource, 190u);
    EXPECT_EQ(frame->m_wndToolBar.GetCount(), 14);
    EXPECT_EQ(ItemText(frame, ID_SWITCH_USER), CString(u"Switch User"));
    EXPECT_EQ(ItemText(frame, ID_UPLOAD), CString(u"&Upload"));
    // Here Help comes before Language, the reverse of the R4 menu.
    EXPECT_EQ(TopText(frame, 6), CString(u"&Language"));
    EXPECT_EQ(TopText(frame, 5), CString(u"&Help"));
    kv::ProcessPendingEvents();
    EXPECT_TRUE(kv::RenderToPng(frame, Png("main-window-r2-english.png")));
}

// Takes the remaining known families through a full start and exit, one after the other in the
// same folder. Family 5 has its own tests above.
TEST_F(MainWindowTest, EveryFamilyFrameHasItsToolbarAndMenu) {
    struct Case {
        int model;
        UINT resource;
        int buttons;
        UINT firstButton;
        UINT menuCount;
        int helpPosition;
        UINT linkOrUser;  // the File menu's settings item
    };
    // Families 2 and 7 share frame resource 166 but differ in their toolbars, with 15 and 14
    // buttons. Family 6 uses the R4 resource 185. In family 1 Help is the last of seven menu
    // entries, in the other seven-entry menus the last but one.
    const Case cases[] = {
        {1, 133, 14, ID_WEARING, 7, 6, ID_LINK_WAY},
        {2, 166, 15, ID_WEARING, 7, 5, ID_SWITCH_USER},
        {3, 172, 14, ID_WEARING, 7, 5, ID_SWITCH_USER},
        {4, 190, 14, ID_WEARING, 7, 5, ID_SWITCH_USER},
        {6, 185, 9, ID_DOWNLOAD, 6, 5, ID_LINK_WAY},
        {7, 166, 14, ID_UPLOAD, 7, 5, ID_SWITCH_USER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // Of the families in the table only 1 and 6 start without asking for the user. Closing the
        // dialog does not stop the start.
        if (c.model != 1 && c.model != 6)
            driver.ExpectDialog(IDD_USER_NAME, [](CDialog& dlg) { dlg.SendMessage(WM_CLOSE); });
        CMainFrameFamily* frame = Start(c.model);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(driver.Pending(), 0u);
        EXPECT_EQ(frame->m_nIDResource, c.resource);
        ASSERT_EQ(frame->m_wndToolBar.GetCount(), c.buttons);
        EXPECT_EQ(frame->m_wndToolBar.GetItemID(0), c.firstButton);
        EXPECT_EQ(frame->m_wndToolBar.GetItemID(c.buttons - 1), ID_EXIT_PROGRAM);
        for (int i = 0; i < c.buttons; ++i) EXPECT_FALSE(frame->m_wndToolBar.GetButtonText(i).IsEmpty()) << i;
        EXPECT_EQ(frame->GetMenu()->GetMenuItemCount(), c.menuCount);
        EXPECT_EQ(TopText(frame, 0), CString(u"&File"));
        EXPECT_EQ(TopText(frame, c.helpPosition), CString(u"&Help"));
        EXPECT_FALSE(ItemText(frame, c.linkOrUser).IsEmpty());
        // ZW42X has no wearing instructions; HV9, TQ7, R2X and R2 have them.
        EXPECT_EQ(ItemText(frame, ID_WEARING).IsEmpty(), c.model == 6 || c.model == 7);
        // Shut down completely before the next round; otherwise Start would build the next
        // application object while this one still exists.
        app->ExitInstance();
        app.reset();
    }
}

TEST_F(MainWindowTest, ExitCommandClosesTheWindowThroughTheNormalShutDown) {
    CMainFrameFamily* frame = Start(5);
    ASSERT_NE(frame, nullptr);
    // QPointer turns null when the widget is deleted, so it can be asked after the window may have
    // gone.
    QPointer<QWidget> window = frame->GetQWidget();
    ASSERT_TRUE(frame->InvokeMenuCommand(ID_EXIT_PROGRAM));
    EXPECT_FALSE(window.isNull());  // posted, not closed at once
    // Two rounds, because handling the posted close can queue further events.
    kv::ProcessPendingEvents();
    kv::ProcessPendingEvents();
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    app->ExitInstance();
    // FinishSettings has freed the manager and cleared the pointer.
    EXPECT_EQ(g_pConfig, nullptr);
    EXPECT_TRUE(fs::exists(dir / "QelConfig.ini"));
}

TEST_F(MainWindowTest, FinishedDownloadMessageRunsTheOpenDataCommand) {
    CMainFrameFamily* frame = Start(5);
    ASSERT_NE(frame, nullptr);
    bool asked = false;
    driver.ExpectDialog(IDD_OPEN_DATA, [&](CDialog& dlg) {
        asked = true;
        dlg.SendMessage(WM_CLOSE);  // the user cancels: nothing is opened
    });
    // Returns only after the open-data dialog has closed, so the flag can be tested at once.
    EXPECT_EQ(frame->SendMessage(WM_OPENDATA), 1);
    EXPECT_TRUE(asked);
    EXPECT_EQ(g_pConfig->m_bCaseShown, 0);
}

// Covers the default branches: number 9 is no known family, yet the program must start with a
// usable window.
TEST_F(MainWindowTest, AFamilyOutsideTheKnownOnesGetsThePlainFrame) {
    g_nModelType = 9;
    // The view tells that it has no chart for such a family.
    driver.ExpectMessageBox([](const kv::MessageBoxCall&) { return IDOK; });
    app = std::make_unique<CKvdApp>();
    ASSERT_TRUE(app->InitInstance());
    auto* frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    // The resource that FrameResourceId gives in its default branch.
    EXPECT_EQ(frame->m_nIDResource, 128u);
    EXPECT_EQ(frame->m_wndToolBar.GetCount(), 11);
    EXPECT_EQ(frame->m_wndStatusBar.GetCount(), 4);
    EXPECT_EQ(frame->GetMenu()->GetMenuItemCount(), 4u);
    CString file;
    frame->GetMenu()->GetMenuString(0, file, MF_BYPOSITION);
    EXPECT_EQ(file, CString(u"文件(&F)"));  // this frame applies no language texts
    EXPECT_EQ(frame->SendMessage(WM_OPENDATA), 1);
    // The manager made for an unknown family is neither of the two specialised kinds.
    EXPECT_EQ(dynamic_cast<CConfigManagerSchedule*>(g_pConfig), nullptr);
    EXPECT_EQ(dynamic_cast<CConfigManagerFixed*>(g_pConfig), nullptr);
    app->ExitInstance();
}

TEST_F(MainWindowTest, ExitSavesTheSettingsAndRemovesTheHandOffFolder) {
    CMainFrameFamily* frame = Start(5);
    ASSERT_NE(frame, nullptr);
    // A nested folder, and a file beside it, show that the deletion goes all the way down.
    fs::create_directories(dir / "KvdStart" / "sub");
    std::ofstream(dir / "KvdStart" / "Report.txt") << "x";
    // Changed in memory only, so finding 88 in the file proves that the exit wrote it.
    g_pConfig->m_nAwakeDiaThresh = 88;
    app->ExitInstance();
    EXPECT_EQ(g_pConfig, nullptr);
    EXPECT_FALSE(fs::exists(dir / "KvdStart"));
    EXPECT_EQ(Value(dir / "QelConfig.ini", "Config family", "Awake Dia Thresh"), "88");
    EXPECT_TRUE(fs::exists(dir / "Report_family.ini"));
}

}  // namespace
