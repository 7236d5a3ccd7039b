// The document's commands and its close, headless.
#include <gtest/gtest.h>

#include <filesystem>

#include "casefile/dialogs/CaseInfoDlgs.h"
#include "controller/DeviceController.h"
#include "config/ConfigManagers.h"
#include "config/Language.h"
#include "config/tests/IniProbe.h"
#include "platform/gui/ModalDriver.h"
#include "ui/DocDialogs.h"
#include "ui/KvdDoc.h"
#include "ui/PreferenceDlgs.h"
#include "tests/support/KvTestSupport.h"

namespace fs = std::filesystem;
using iniprobe::Value;

namespace {

// A view that only counts the repaints the document asks for.
class CountingView : public CView {
public:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM, CObject*) override { ++updates; }
    int updates = 0;
};

// A controller that counts the saves of the readings' edits.
class CountingController : public CDeviceControllerR4 {
public:
    BOOL SaveReadings() override {
        // The count rises before the outcome is decided, so a refused save is counted like a good
        // one. The totals of 3 and 4 in the failed-save test rely on this.
        ++saves;
        return failing ? FALSE : TRUE;
    }
    int saves = 0;
    bool failing = false;
};

// Gives each test its own temporary application folder, configuration and language, and puts the
// globals it changed back afterwards. The tests read g_pConfig, g_Language and g_nModelType
// directly, as the document does not take them as arguments.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::EnsureApplication();
        dir = kvtest::MakeTempDir("kv-doc");
        // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown.
        ASSERT_FALSE(dir.empty());
        kvtest::LinkAppFolder(dir, "Language");
        SetAppDirectoryOverride(CString::FromUtf8(dir.string()));
        g_strConfigPath.Empty();
        savedModel = g_nModelType;
        g_pConfig = new CConfigManagerR4;
        ASSERT_TRUE(g_pConfig->LoadConfig());
        // The list is built from the folder named by the configuration, so g_pConfig must exist by
        // now; the language is chosen and loaded only after that.
        BuildLanguageList(g_pConfig->m_strAppDir + u"/Language");
        g_Language.SetLanguage(u"English");
        g_Language.LoadLanguageFile();
    }
    void TearDown() override {
        // Handlers set by a test capture its locals by reference, and those are gone by now. This
        // set replaces them, with a settings sheet that just answers Cancel.
        SetDocDialogs(DocDialogs{[](const CString&, int) { return static_cast<INT_PTR>(IDCANCEL); }, {}, {}, {}});
        delete g_pConfig;
        g_pConfig = nullptr;
        g_nModelType = savedModel;
        SetAppDirectoryOverride(CString());
        // With an error code, remove_all does not throw; a folder that cannot be removed does not
        // fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    int savedModel = 0;
    // Whatever the driver reports becomes a non-fatal test failure, so the rest of the test still
    // runs.
    kv::ModalDriver driver{[](const std::string& m) { ADD_FAILURE() << m; }};
};

TEST_F(DocumentTest, EachFamilyGetsItsController) {
    struct Case {
        int model;
        // A plain function pointer is enough because the lambdas below capture nothing. The
        // dynamic_cast also accepts classes derived from the named one, so a row proves the
        // family, not the exact class.
        bool (*is)(CDeviceController*);
    };
    // Models 5 and 6 share one controller class, and so do 2 and 7. The values just outside the
    // range, 0 and 8, must leave the document without a controller.
    const Case cases[] = {
        {1, [](CDeviceController* c) { return dynamic_cast<CDeviceControllerHV9*>(c) != nullptr; }},
        {2, [](CDeviceController* c) { return dynamic_cast<CDeviceControllerTQ7*>(c) != nullptr; }},
        {3, [](CDeviceController* c) { return dynamic_cast<CDeviceControllerR2X*>(c) != nullptr; }},
        {4, [](CDeviceController* c) { return dynamic_cast<CDeviceControllerR2*>(c) != nullptr; }},
        {5, [](CDeviceController* c) { return dynamic_cast<CDeviceControllerR4*>(c) != nullptr; }},
        {6, [](CDeviceController* c) { return dynamic_cast<CDeviceControllerR4*>(c) != nullptr; }},
        {7, [](CDeviceController* c) { return dynamic_cast<CDeviceControllerTQ7*>(c) != nullptr; }},
        {0, [](CDeviceController* c) { return c == nullptr; }},
        {8, [](CDeviceController* c) { return c == nullptr; }},
    };
    for (const Case& c : cases) {
        // The model has to be set before the document is constructed, as the controller is looked
        // at straight after.
        g_nModelType = c.model;
        CKvdDoc doc;
        EXPECT_TRUE(c.is(doc.m_pController)) << c.model;
    }
}

TEST_F(DocumentTest, SettingsCommandsOpenTheirPageAndRepaintOnlyAfterOk) {
    int page = -1;
    CString caption;
    INT_PTR answer = IDCANCEL;
    // The handler reads answer through a reference, so changing that variable between two commands
    // changes how the sheet ends without registering it again.
    SetDocDialogs(DocDialogs{[&](const CString& c, int p) {
                                 caption = c;
                                 page = p;
                                 return answer;
                             },
                             {}, {}, {}});
    CKvdDoc doc;
    CountingView view;
    doc.AddView(&view);
    struct Case {
        void (CKvdDoc::*command)();
        int page;
    };
    const Case cases[] = {{&CKvdDoc::OnFilePath, 0}, {&CKvdDoc::OnReportConfig, 1}, {&CKvdDoc::OnReferenceValues, 2}};
    for (const Case& c : cases) {
        answer = IDCANCEL;
        // The reset is done once per row, not between Cancel and OK, so the final count of 1
        // belongs to OK alone. The page needs no reset: neighbouring rows expect different pages,
        // and a command that opened nothing would leave the previous row's number.
        view.updates = 0;
        (doc.*c.command)();
        EXPECT_EQ(page, c.page);
        EXPECT_EQ(caption, g_Language.Translate(u"Dialog Setting", u"IDS_CONFIGSET"));
        EXPECT_EQ(view.updates, 0) << "cancelled sheet repainted the view";
        answer = IDOK;
        (doc.*c.command)();
        EXPECT_EQ(view.updates, 1);
    }
    // The view is declared after the document and is therefore destroyed first, so it is detached
    // while both still exist.
    doc.RemoveView(&view);
}

TEST_F(DocumentTest, ClosingSavesTheReadingsOnlyWhileACaseIsShown) {
    for (BOOL shown : {0, 1}) {
        auto* doc = new CKvdDoc;
        // Without this, closing would delete the document itself, and the later look at it and the
        // delete below would touch freed memory.
        doc->m_bAutoDelete = FALSE;
        // The document's constructor has already made a controller for the current model; it is
        // freed before the counting one takes its place.
        delete doc->m_pController;
        auto* controller = new CountingController;
        doc->m_pController = controller;
        g_pConfig->m_bCaseShown = shown;
        doc->OnCloseDocument();
        EXPECT_EQ(controller->saves, shown ? 1 : 0);
        delete doc;
    }
}

// A case file that cannot take the readings' edits: the user hears of it, and
// closing the main window waits for the user's word, keeping the case open
// with its edits on No.
TEST_F(DocumentTest, AFailedSaveOfTheReadingsIsToldAndTheCaseCanStayOpen) {
    auto* doc = new CKvdDoc;
    doc->m_bAutoDelete = FALSE;
    delete doc->m_pController;
    auto* controller = new CountingController;
    controller->failing = true;
    controller->casePath = u"/cases/a.kvc";
    controller->allReadings.resize(3);
    // Leaving out one of three readings is the edit that must still be there after the user
    // answers No.
    controller->allReadings[1].included = 0;
    doc->m_pController = controller;
    g_pConfig->m_bCaseShown = 1;
    const CString fault = g_Language.Translate(u"Case Setting", u"IDS_CASE_SAVE_FAULT");
    // Two empty texts would compare equal, so the wording is checked to exist before it is used as
    // an expectation.
    ASSERT_FALSE(fault.IsEmpty());
    const CString question = fault + u"\r\n/cases/a.kvc\r\n\r\n" + g_Language.Translate(u"Case Setting", u"IDS_CLOSE_ANYWAY");

    driver.ExpectMessageBox(question, IDNO);
    // This first attempt makes save number 1, which fails.
    EXPECT_FALSE(doc->CanCloseFrame(nullptr)) << "No keeps the window open";
    EXPECT_EQ(controller->allReadings[1].included, 0) << "the edits stay in the open case";

    controller->failing = false;  // the file can be written again
    EXPECT_TRUE(doc->CanCloseFrame(nullptr));
    doc->OnCloseDocument();
    // Save 2 was made by CanCloseFrame just above. OnCloseDocument must notice that and add none.
    EXPECT_EQ(controller->saves, 2) << "a close that saved does not save twice";

    controller->failing = true;
    driver.ExpectMessageBox(question, IDYES);
    EXPECT_TRUE(doc->CanCloseFrame(nullptr)) << "Yes closes without the edits";
    doc->OnCloseDocument();
    // Save 3 is the failed one behind the Yes. The close after it neither tries again nor shows a
    // second box, as none is expected here.
    EXPECT_EQ(controller->saves, 3);

    // Closed by other ways than the window, the fault is still told.
    driver.ExpectMessageBox(fault + u"\r\n/cases/a.kvc");
    // No CanCloseFrame came before this call, so the close saves by itself, which is number 4. Its
    // box carries the fault and the path but no question.
    doc->OnCloseDocument();
    EXPECT_EQ(controller->saves, 4);
    delete doc;
}

TEST_F(DocumentTest, LanguageCommandRecordsTheLanguageForTheReportProgram) {
    for (int model : {5, 6, 7}) {
        g_nModelType = model;
        CKvdDoc doc;
        driver.ExpectDialog(IDD_SET_LANGUAGE, [](CDialog& dlg) {
            auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(CSetLanguageDlg::IDC_LANGUAGE));
            // The entry is looked up by its full text, as its position depends on the list of
            // languages; -1 starts the search at the top.
            combo->SetCurSel(combo->FindStringExact(-1, u"Chinese(Simplified)"));
            kv::ClickDlgButton(&dlg, IDOK);
        });
        doc.OnLanguage();
        EXPECT_EQ(Value(dir / "Cnf.start", "START", "Language"), "Chinese(Simplified)") << model;
        // Cancel writes nothing.
        iniprobe::Write(dir / "Cnf.start", "[START]\nLanguage=English\n");
        // The file was just put back to English while the last choice was Chinese, so a Cancel
        // that wrote anything from the earlier round would show.
        driver.ExpectDialog(IDD_SET_LANGUAGE, [](CDialog& dlg) { kv::ClickDlgButton(&dlg, IDCANCEL); });
        doc.OnLanguage();
        EXPECT_EQ(Value(dir / "Cnf.start", "START", "Language"), "English") << model;
    }
}

TEST_F(DocumentTest, CaseDialogCommandsRunWhatIsRegisteredOrSaySo) {
    CKvdDoc doc;
    // A dialog this build lacks: the user is told instead of nothing happening.
    driver.ExpectMessageBox(g_Language.Translate(u"Global Setting", u"IDS_NOT_AVAILABLE"));
    // An empty function stands for a dialog nobody registered. Calling it would throw, so it must
    // be tested before use.
    RunDocDialog(std::function<void()>());
    EXPECT_EQ(driver.Pending(), 0u);
    // The case dialogs hand themselves in: the wearing command opens the wearing dialog.
    driver.ExpectDialog(IDD_WEAR, [](CDialog& dlg) { dlg.SendMessage(WM_CLOSE); });
    doc.OnWearing();
    EXPECT_EQ(driver.Pending(), 0u);
    int copies = 0;
    DocDialogs d;
    d.copyCases = [&] { ++copies; };
    // This replaces the whole set of handlers, not just the one for copying.
    SetDocDialogs(d);
    doc.OnCopyData();
    EXPECT_EQ(copies, 1);
    EXPECT_FALSE(g_Language.Translate(u"Global Setting", u"IDS_NOT_AVAILABLE").IsEmpty());
}

TEST_F(DocumentTest, UserAndLinkCommandsRunTheirDialogs) {
    CKvdDoc doc;
    driver.ExpectDialog(IDD_SET_LINK_WAY, [](CDialog& dlg) {
        kv::ClickDlgButton(&dlg, CSetLinkWayDlg::IDC_LINK_BTH);
        kv::ClickDlgButton(&dlg, IDOK);
    });
    doc.OnLinkWay();
    // The choice must have reached the configuration by the time the command returns.
    EXPECT_EQ(g_pConfig->m_bUseBluetooth, 1);
    driver.ExpectDialog(IDD_USER_NAME, [](CDialog& dlg) { dlg.SendMessage(WM_CLOSE); });
    doc.OnSwitchUser();
    EXPECT_EQ(driver.Pending(), 0u);
}

}  // namespace
