// The single-document shell: command routing order, update-command-UI of menu
// items and toolbar buttons, private messages from other threads, timers.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/Frame.h"
#include "platform/gui/tests/GuiTestUtil.h"

namespace {

std::vector<std::string> g_ran;

constexpr UINT ID_ONLY_APP = 40001, ID_FRAME_APP = 40002, ID_DOC_FRAME = 40003, ID_VIEW_DOC = 40004;
constexpr UINT ID_CASE = 40005, ID_UNHANDLED = 40006, ID_CHECKED = 40007;
constexpr UINT IDR_TEST_MENU = 9201;
constexpr UINT WM_OPENDATA = WM_USER + 5000;

KV_MENU_TEMPLATE(TestMenu, {IDR_TEST_MENU, {
    {0, "文件(&F)", {{ID_ONLY_APP, "App"}, {ID_FRAME_APP, "Frame"}, {0, nullptr}, {ID_DOC_FRAME, "Doc"}}},
    {0, "编辑(&E)", {{ID_VIEW_DOC, "View"}, {ID_CASE, "Case"}, {ID_UNHANDLED, "Nobody"}, {ID_CHECKED, "Checked"}}},
    {ID_CHECKED, "Top-level command"},
}});

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp(u"Korveld") {}
protected:
    void OnOnlyApp() { g_ran.push_back("app:only"); }
    void OnFrameApp() { g_ran.push_back("app:frame"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_ONLY_APP, &CTestApp::OnOnlyApp)
    ON_COMMAND(ID_FRAME_APP, &CTestApp::OnFrameApp)
END_MESSAGE_MAP()

class CTestDoc : public CDocument {
protected:
    void OnDocFrame() { g_ran.push_back("doc:doc"); }
    void OnViewDoc() { g_ran.push_back("doc:view"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
    ON_COMMAND(ID_DOC_FRAME, &CTestDoc::OnDocFrame)
    ON_COMMAND(ID_VIEW_DOC, &CTestDoc::OnViewDoc)
END_MESSAGE_MAP()

class CTestView : public CScrollView {
public:
    bool m_caseShown = false;
    int m_draws = 0;
    void OnDraw(CDC*) override { ++m_draws; }
protected:
    void OnViewDoc() { g_ran.push_back("view:view"); }
    void OnCase() { g_ran.push_back("view:case"); m_caseShown = false; }
    void OnUpdateCase(CCmdUI* ui) { ui->Enable(m_caseShown); }
    void OnChecked() { g_ran.push_back("view:checked"); }
    void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(m_caseShown ? 1 : 0); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestView, CScrollView)
    ON_COMMAND(ID_VIEW_DOC, &CTestView::OnViewDoc)
    ON_COMMAND(ID_CASE, &CTestView::OnCase)
    ON_UPDATE_COMMAND_UI(ID_CASE, &CTestView::OnUpdateCase)
    ON_COMMAND(ID_CHECKED, &CTestView::OnChecked)
    ON_UPDATE_COMMAND_UI(ID_CHECKED, &CTestView::OnUpdateChecked)
END_MESSAGE_MAP()

class CTestFrame : public CFrameWnd {
public:
    CToolBar m_toolBar;
    CStatusBar m_status;
    int m_opened = 0;
    std::vector<UINT_PTR> m_timers;
protected:
    int OnCreate(LPCREATESTRUCT cs) override {
        if (CFrameWnd::OnCreate(cs) == -1) return -1;
        if (!m_toolBar.CreateEx(this)) return -1;
        const UINT buttons[] = {ID_CASE, ID_SEPARATOR, ID_ONLY_APP};
        m_toolBar.SetButtons(buttons, 3);
        m_toolBar.SetButtonText(0, u"Case");
        const UINT panes[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
        if (!m_status.Create(this) || !m_status.SetIndicators(panes, 2)) return -1;
        return 0;
    }
    void OnFrameApp() { g_ran.push_back("frame:frame"); }
    void OnDocFrame() { g_ran.push_back("frame:doc"); }
    LRESULT OnOpenData(WPARAM, LPARAM) { ++m_opened; return 1; }
    void OnTimer(UINT_PTR id) override { m_timers.push_back(id); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_COMMAND(ID_FRAME_APP, &CTestFrame::OnFrameApp)
    ON_COMMAND(ID_DOC_FRAME, &CTestFrame::OnDocFrame)
    ON_MESSAGE(WM_OPENDATA, &CTestFrame::OnOpenData)
    ON_WM_TIMER()
END_MESSAGE_MAP()

struct ShellFixture : ::testing::Test {
    QTemporaryDir dir;
    CTestApp app;
    CTestFrame* frame = nullptr;
    CTestView* view = nullptr;
    void SetUp() override {
        kv::EnsureApplication();
        app.SetProfilePath(CString::FromUtf8(dir.filePath("profile.ini").toStdString()));
        g_ran.clear();
        app.AddDocTemplate(new CSingleDocTemplate(IDR_TEST_MENU, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame), RUNTIME_CLASS(CTestView)));
        CCommandLineInfo cmd;
        app.ParseCommandLine(cmd);
        ASSERT_TRUE(app.ProcessShellCommand(cmd));
        frame = dynamic_cast<CTestFrame*>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        view = dynamic_cast<CTestView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        ASSERT_NE(dynamic_cast<CTestDoc*>(view->GetDocument()), nullptr);
    }
};


// A frame that sizes itself while it is being created (as the family frames
// cover the screen) and a view that lays out from its client size.
class CSizedView : public CScrollView {
public:
    CSize m_atInitialUpdate;
    std::vector<CSize> m_sizes;
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override {
        CScrollView::OnInitialUpdate();
        CRect r;
        GetClientRect(&r);
        m_atInitialUpdate = CSize(r.Width(), r.Height());
    }
protected:
    void OnSize(UINT type, int cx, int cy) override {
        CScrollView::OnSize(type, cx, cy);
        m_sizes.push_back(CSize(cx, cy));
    }
};
class CSizedFrame : public CFrameWnd {
public:
    CToolBar m_toolBar;
    CStatusBar m_status;
protected:
    int OnCreate(LPCREATESTRUCT cs) override {
        if (CFrameWnd::OnCreate(cs) == -1) return -1;
        if (!m_toolBar.CreateEx(this)) return -1;
        const UINT buttons[] = {ID_CASE};
        m_toolBar.SetButtons(buttons, 1);
        const UINT panes[] = {ID_SEPARATOR};
        if (!m_status.Create(this) || !m_status.SetIndicators(panes, 1)) return -1;
        MoveWindow(0, 0, 1200, 800);
        return 0;
    }
};

TEST(FrameLayout, TheViewHasTheFramesSizeBeforeItsInitialUpdate) {
    kv::EnsureApplication();
    CTestApp app;
    QTemporaryDir dir;
    app.SetProfilePath(CString::FromUtf8(dir.filePath("profile.ini").toStdString()));
    auto* tmpl = new CSingleDocTemplate(IDR_TEST_MENU, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CSizedFrame), RUNTIME_CLASS(CSizedView));
    app.AddDocTemplate(tmpl);
    // Not shown: a hidden window gets no size notices from Qt by itself.
    ASSERT_NE(tmpl->OpenDocumentFile(nullptr, FALSE), nullptr);
    auto* frame = dynamic_cast<CSizedFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    auto* view = dynamic_cast<CSizedView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_atInitialUpdate.cx, 1200) << "the whole width of the frame";
    EXPECT_GT(view->m_atInitialUpdate.cy, 800 - 150) << "the frame less its menu, tool and status bars";
    EXPECT_LT(view->m_atInitialUpdate.cy, 800);
    ASSERT_FALSE(view->m_sizes.empty()) << "OnSize told the size before the initial update";
    EXPECT_EQ(view->m_sizes.back(), view->m_atInitialUpdate);
    // Shown at the same size: no second notice of the same size.
    const size_t heard = view->m_sizes.size();
    frame->ShowWindow(SW_SHOW);
    kv::ProcessPendingEvents();
    EXPECT_EQ(view->m_sizes.size(), heard);
    // A new size is heard once.
    frame->MoveWindow(0, 0, 1000, 700);
    kv::ProcessPendingEvents();
    ASSERT_EQ(view->m_sizes.size(), heard + 1);
    EXPECT_EQ(view->m_sizes.back().cx, 1000);
}


// Tool tips come from the frame's answer to TTN_NEEDTEXTW for the button's command.
class CTipFrame : public CFrameWnd {
public:
    CToolBar m_tipBar;
    CToolBar m_plainBar;
protected:
    int OnCreate(LPCREATESTRUCT cs) override {
        if (CFrameWnd::OnCreate(cs) == -1) return -1;
        const UINT buttons[] = {ID_CASE, ID_SEPARATOR, ID_ONLY_APP};
        if (!m_tipBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS)) return -1;
        m_tipBar.SetButtons(buttons, 3);
        if (!m_plainBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP)) return -1;
        m_plainBar.SetButtons(buttons, 3);
        return 0;
    }
    BOOL OnTip(UINT, NMHDR* hdr, LRESULT*) {
        if (hdr->idFrom != ID_CASE) return FALSE;  // nobody answers for the others
        auto* tt = reinterpret_cast<NMTTDISPINFOW*>(hdr);
        for (char16_t& c : tt->szText) c = u'x';  // a full buffer: no terminator
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTipFrame, CFrameWnd)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, &CTipFrame::OnTip)
END_MESSAGE_MAP()

TEST(ToolBar, TipsAreTheFramesAnswerAtMost80CharactersAndOnlyWithTheTipStyle) {
    kv::EnsureApplication();
    CTestApp app;
    QTemporaryDir dir;
    app.SetProfilePath(CString::FromUtf8(dir.filePath("profile.ini").toStdString()));
    auto* tmpl = new CSingleDocTemplate(IDR_TEST_MENU, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTipFrame), RUNTIME_CLASS(CTestView));
    app.AddDocTemplate(tmpl);
    ASSERT_NE(tmpl->OpenDocumentFile(nullptr, FALSE), nullptr);
    auto* frame = dynamic_cast<CTipFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_tipBar.GetToolTipText(0), CString(std::u16string(80, u'x')));
    EXPECT_TRUE(frame->m_tipBar.GetToolTipText(1).IsEmpty()) << "a separator";
    EXPECT_TRUE(frame->m_tipBar.GetToolTipText(2).IsEmpty()) << "no answer, no tip (not the button's text)";
    EXPECT_TRUE(frame->m_plainBar.GetToolTipText(0).IsEmpty()) << "a bar without tool tips";
}

TEST_F(ShellFixture, CommandsGoViewDocumentFrameApplication) {
    struct Case { UINT id; const char* ran; };
    const Case cases[] = {
        {ID_ONLY_APP, "app:only"},
        {ID_FRAME_APP, "frame:frame"},
        {ID_DOC_FRAME, "doc:doc"},
        {ID_VIEW_DOC, "view:view"},
    };
    for (const Case& c : cases) {
        g_ran.clear();
        EXPECT_TRUE(frame->InvokeMenuCommand(c.id));
        ASSERT_EQ(g_ran.size(), 1u) << c.ran;
        EXPECT_EQ(g_ran[0], c.ran);
    }
}

TEST_F(ShellFixture, UpdateHandlersSetMenuAndToolbarStates) {
    frame->OnUpdateCmdUIs();
    EXPECT_FALSE(frame->IsMenuItemEnabled(ID_CASE));       // its update handler says no
    EXPECT_FALSE(frame->IsMenuItemEnabled(ID_UNHANDLED));  // no handler at all
    EXPECT_TRUE(frame->IsMenuItemEnabled(ID_ONLY_APP));
    EXPECT_FALSE(frame->m_toolBar.IsButtonEnabled(0));
    EXPECT_FALSE(frame->InvokeMenuCommand(ID_CASE));       // a disabled item does nothing
    EXPECT_TRUE(g_ran.empty());

    view->m_caseShown = true;
    frame->UpdateMenuState(frame->GetMenu()->GetSubMenu(1));  // as before the pop-up shows
    EXPECT_TRUE(frame->IsMenuItemEnabled(ID_CASE));
    EXPECT_TRUE(frame->IsMenuItemChecked(ID_CHECKED));
    // The toolbar follows after the next command.
    EXPECT_FALSE(frame->m_toolBar.IsButtonEnabled(0));
    frame->InvokeMenuCommand(ID_ONLY_APP);
    EXPECT_TRUE(frame->m_toolBar.IsButtonEnabled(0));
    frame->m_toolBar.ClickButton(0);  // runs the view's handler, which hides the case
    EXPECT_EQ(g_ran.back(), "view:case");
    EXPECT_FALSE(frame->m_toolBar.IsButtonEnabled(0));
    EXPECT_FALSE(frame->IsMenuItemChecked(ID_CHECKED));
}

TEST_F(ShellFixture, MenuTextsChangeInPlace) {
    CMenu* menu = frame->GetMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetMenuItemCount(), 3u);
    CMenu* file = menu->GetSubMenu(0);
    // Renaming a pop-up by position keeps its items; renaming by command finds nested items.
    menu->ModifyMenu(0, MF_BYPOSITION | MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(file->GetSafeHmenu()), u"File");
    EXPECT_EQ(menu->GetSubMenu(0), file);
    EXPECT_EQ(file->GetMenuItemCount(), 4u);
    EXPECT_TRUE(menu->ModifyMenu(ID_VIEW_DOC, MF_BYCOMMAND | MF_STRING, ID_VIEW_DOC, u"Readings"));
    EXPECT_FALSE(menu->ModifyMenu(32773, MF_BYCOMMAND | MF_STRING, 32773, u"Absent"));
    CString text;
    menu->GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(text, CString(u"File"));
    menu->GetMenuString(ID_VIEW_DOC, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CString(u"Readings"));
    EXPECT_EQ(file->GetMenuItemID(2), 0u);  // the separator
    // A fresh copy of the template comes back with the fallback texts.
    CMenu fresh;
    ASSERT_TRUE(fresh.LoadMenu(IDR_TEST_MENU));
    fresh.GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(text, CString(u"文件(&F)"));
}

TEST_F(ShellFixture, PostedPrivateMessageFromWorkerArrives) {
    std::thread worker([&] { EXPECT_TRUE(frame->PostMessage(WM_OPENDATA)); });
    worker.join();
    EXPECT_EQ(frame->m_opened, 0);  // posted, not yet delivered
    kv::ProcessPendingEvents();
    EXPECT_EQ(frame->m_opened, 1);
    EXPECT_EQ(frame->SendMessage(WM_OPENDATA), 1);
    EXPECT_EQ(frame->m_opened, 2);
}

TEST_F(ShellFixture, TimersAreFiredByTheTest) {
    kv::ModalDriver driver(kvtest::GTestFailure());
    frame->SetTimer(7, 20, nullptr);
    EXPECT_EQ(frame->TimerInterval(7), 20u);
    EXPECT_TRUE(kv::FireTimer(frame, 7));
    EXPECT_FALSE(kv::FireTimer(frame, 8));
    frame->KillTimer(7);
    EXPECT_FALSE(kv::FireTimer(frame, 7));
    EXPECT_EQ(frame->m_timers, (std::vector<UINT_PTR>{7}));
}

TEST_F(ShellFixture, StatusPanesAndLockIndicators) {
    frame->m_status.SetPaneInfo(1, ID_INDICATOR_CAPS, SBPS_NORMAL, 80);
    frame->m_status.SetPaneText(1, u"CAP");
    frame->m_status.SetPaneText(0, u"Ready");
    EXPECT_EQ(frame->m_status.GetShownText(0), CString(u"Ready"));
    EXPECT_EQ(frame->m_status.GetShownText(1), CString());
    kv::SetLockKeyState(ID_INDICATOR_CAPS, true);
    EXPECT_EQ(frame->m_status.GetShownText(1), CString(u"CAP"));
    kv::SetLockKeyState(ID_INDICATOR_CAPS, false);
    EXPECT_EQ(frame->m_status.CommandToIndex(ID_INDICATOR_CAPS), 1);
}

TEST_F(ShellFixture, ScrollViewPositionAndRendering) {
    frame->MoveWindow(0, 0, 400, 300);
    view->SetScrollSizes(MM_TEXT, CSize(2000, 1000));
    view->ScrollToPosition(CPoint(150, 40));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(150, 40));
    const QString png = dir.filePath("frame.png");
    ASSERT_TRUE(kv::RenderToPng(frame, CString::FromUtf8(png.toStdString())));
    EXPECT_GT(view->m_draws, 0);  // rendering painted the view through OnDraw
    EXPECT_FALSE(QImage(png).isNull());
}

}  // namespace
