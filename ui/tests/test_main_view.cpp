// The main view with a case opened through its open-data command: the order of
// the statistics, the trend it shows, clicks that exclude readings, the trend
// mode, and the main window with a case as a person sees it.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>

#include "casefile/dialogs/CaseInfoDlgs.h"
#include "controller/DeviceController.h"
#include "casefile/dialogs/EditBPDataDlg.h"
#include "casefile/dialogs/OpenDataDlg.h"
#include "config/Build.h"
#include "config/ConfigManagers.h"
#include "config/Language.h"
#include "platform/gdi/Gdi.h"
#include "platform/gui/ModalDriver.h"
#include "res/CommandIds.h"
#include "ui/KvdDoc.h"
#include "ui/KvdView.h"
#include "ui/MainFrames.h"

namespace fs = std::filesystem;

namespace {

inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }

fs::path Fixture(const char* name) { return fs::path(KORVELD_SOURCE_DIR) / "ui" / "tests" / "data" / name; }

// A view that writes down the statistics it runs, in order.
class WatchedView : public CKvdView {
public:
    std::vector<std::string> log;
    using CKvdView::OnInitialUpdate;
    using CKvdView::OnLButtonDown;
    using CKvdView::OnLButtonUp;
    void Paint(CDC* dc) { OnDraw(dc); }

protected:
    BOOL CaseSplit(CDeviceController& c) override {
        log.push_back("split");
        return CKvdView::CaseSplit(c);
    }
    void CaseSummary(CDeviceController& c) override {
        log.push_back("summary");
        CKvdView::CaseSummary(c);
    }
    void CaseHistogram(CDeviceController& c, int period) override {
        log.push_back("histogram " + std::to_string(period));
        CKvdView::CaseHistogram(c, period);
    }
    void CasePeriodValues(CDeviceController& c, int period, int a, int b, int d, int e, int f, int g) override {
        char s[96];
        std::snprintf(s, sizeof s, "bands %d %d %d %d %d %d %d", period, a, b, d, e, f, g);
        log.push_back(s);
        CKvdView::CasePeriodValues(c, period, a, b, d, e, f, g);
    }
    void CaseCorrelation(CDeviceController& c) override {
        log.push_back("correlation");
        CKvdView::CaseCorrelation(c);
    }
};

int RowOf(COpenDataDlg& dlg, const CString& file) {
    for (int i = 0; i < dlg.CaseList().GetItemCount(); ++i)
        if (dlg.CaseList().GetItemText(i, 3) == file) return i;
    return -1;
}

class MainViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::EnsureApplication();
        char tmpl[] = "/tmp/kv-view-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        fs::create_directory_symlink(fs::path(KORVELD_TEST_APP_DIR) / "Language", dir / "Language");
        fs::create_directory_symlink(fs::path(KORVELD_TEST_APP_DIR) / "res", dir / "res");
        fs::create_directory(dir / "cases");
        fs::copy_file(Fixture("r4_day.kvc"), dir / "cases" / "r4_day.kvc");
        fs::copy_file(fs::path(KORVELD_SOURCE_DIR) / "casefile" / "tests" / "data" / "r4_long.kvc",
                      dir / "cases" / "r4_long.kvc");
        std::ofstream(dir / "QelConfig.ini") << "[Previous Config]\nLanguage=English\n";
        SetAppDirectoryOverride(CString::FromUtf8(dir.string()));
        g_strConfigPath.Empty();
        savedModel = g_nModelType;
        g_nModelType = MODEL_R4;
        g_pConfig = CreateConfigManager(MODEL_R4);
        ASSERT_TRUE(g_pConfig->LoadConfig());
        g_pConfig->m_bUseDefaultPath = 0;
        g_pConfig->m_strPatientFilePath = CString::FromUtf8((dir / "cases").string());
        g_pConfig->m_bCaseShown = 0;
        BuildLanguageList(g_pConfig->m_strAppDir + u"/Language");
        g_Language.SetLanguage(u"English");
        g_Language.LoadLanguageFile();
        s_bTrendBars = TRUE;
    }
    void TearDown() override {
        delete g_pConfig;
        g_pConfig = nullptr;
        g_nModelType = savedModel;
        SetAppDirectoryOverride(CString());
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The open-data dialog picks this file and confirms.
    void ExpectChoice(const char16_t* file) {
        driver.ExpectDialog(IDD_OPEN_DATA, [file](CDialog& d) {
            auto& dlg = static_cast<COpenDataDlg&>(d);
            const int row = RowOf(dlg, file);
            ASSERT_GE(row, 0);
            dlg.CaseList().ClickItem(row);
            kv::ClickDlgButton(&dlg, COpenDataDlg::IDC_CONFIRM);
        });
    }
    void MakeView(WatchedView& view, CKvdDoc& doc) {
        view.m_pDocument = &doc;
        ASSERT_TRUE(view.Create(nullptr, u"view", WS_OVERLAPPED, CRect(0, 0, 1000, 680), nullptr, AFX_IDW_PANE_FIRST));
        view.ShowWindow(SW_SHOW);
        view.OnInitialUpdate();
    }

    fs::path dir;
    int savedModel = 5;
    kv::ModalDriver driver{[](const std::string& m) { ADD_FAILURE() << m; }};
};

}  // namespace

TEST_F(MainViewTest, OpeningACaseRunsTheStatisticsInOrderAndShowsItsTrend) {
    CKvdDoc doc;
    WatchedView view;
    MakeView(view, doc);
    ExpectChoice(u"r4_day.kvc");
    view.OnOpenData();
    EXPECT_EQ(view.log, (std::vector<std::string>{"split", "summary", "histogram 1", "bands 1 100 140 60 90 60 100"}))
        << "no correlation data for this family";
    EXPECT_TRUE(g_pConfig->m_bCaseShown);
    EXPECT_EQ(doc.m_pController->casePath, CString::FromUtf8((dir / "cases" / "r4_day.kvc").string()));
    EXPECT_EQ(g_pConfig->m_strCasePath, doc.m_pController->casePath);
    ASSERT_NE(view.GetGraphPanel(), nullptr);
    EXPECT_EQ(view.GetGraphPanel()->GetKind(), GRAPH_TREND);
    CTrendChart* trend = view.GetGraphPanel()->m_pTrend;
    ASSERT_NE(trend, nullptr);
    EXPECT_EQ(trend->Points().size(), 40u);
    EXPECT_EQ(trend->GetMode(), TREND_BY_NUMBER) << "cases of this family are shown along the reading number";
    EXPECT_EQ(trend->XTitle(), g_Language.Translate(u"Message Setting", u"IDS_TIMES"));
    EXPECT_EQ(view.CaseTitle(), CString(u"Patient:   Li Wei   ID:   A1001   Test date: 2026/3/7 8:0"));
}

TEST_F(MainViewTest, AClickOnAReadingExcludesItAndTheStatisticsFollow) {
    CKvdDoc doc;
    WatchedView view;
    MakeView(view, doc);
    ExpectChoice(u"r4_day.kvc");
    view.OnOpenData();
    QImage image(1000, 680, QImage::Format_RGB32);
    CDC dc;
    ASSERT_TRUE(dc.AttachImage(&image));
    view.Paint(&dc);  // the trend's layout comes from its paint
    CDeviceController* c = doc.m_pController;
    const size_t included = c->includedReadings.size();
    ASSERT_GT(included, 0u);
    CTrendChart* trend = view.GetGraphPanel()->m_pTrend;
    const RECT plot = trend->Layout().plot;
    const int x = plot.left + trend->TimeAxis().XOf(trend->Points()[20].time, 20);
    view.log.clear();
    view.OnLButtonDown(MK_LBUTTON, CPoint(x, (plot.top + plot.bottom) / 2));
    view.OnLButtonUp(0, CPoint(x, (plot.top + plot.bottom) / 2));
    EXPECT_EQ(c->allReadings[20].included, 0);
    EXPECT_EQ(c->includedReadings.size(), included - 1);
    EXPECT_EQ(view.log, (std::vector<std::string>{"split", "summary", "histogram 1", "bands 1 100 140 60 90 60 100"}));
    dc.Detach();
}

TEST_F(MainViewTest, AlongTheReadingNumberTheTrendModeStaysAndNoPeriodRadiosShow) {
    CKvdDoc doc;
    WatchedView view;
    MakeView(view, doc);
    ExpectChoice(u"r4_day.kvc");
    view.OnOpenData();
    ASSERT_TRUE(doc.m_pController->noSplit);
    CTrendChart* trend = view.GetGraphPanel()->m_pTrend;
    view.OnTrendModeButton();
    EXPECT_EQ(trend->GetMode(), TREND_BY_NUMBER);
    EXPECT_TRUE(s_bTrendBars) << "the alternation does not move for such a case";
    view.OnShowPieChart();
    EXPECT_EQ(view.GetGraphPanel()->GetKind(), GRAPH_PIE);
    EXPECT_TRUE(view.GetDlgItem(CKvdView::IDC_BAND_EDIT)->IsWindowVisible()) << "the band controls of the pie";
    EXPECT_FALSE(view.GetDlgItem(CKvdView::IDC_PERIOD_ALL)->IsWindowVisible()) << "no periods along the number";
    view.OnShowTrend();
    EXPECT_EQ(view.GetGraphPanel()->GetKind(), GRAPH_TREND);
    EXPECT_FALSE(view.GetDlgItem(CKvdView::IDC_BAND_EDIT)->IsWindowVisible());
}

TEST_F(MainViewTest, TheTrendModeButtonShowsBarsFirstThenAreasForACaseAlongTime) {
    CKvdDoc doc;
    WatchedView view;
    MakeView(view, doc);
    ExpectChoice(u"r4_day.kvc");
    view.OnOpenData();
    doc.m_pController->noSplit = 0;  // as a family whose cases split into day and night
    CTrendChart* trend = view.GetGraphPanel()->m_pTrend;
    view.OnTrendModeButton();
    EXPECT_EQ(trend->GetMode(), TREND_BARS);
    view.OnTrendModeButton();
    EXPECT_EQ(trend->GetMode(), TREND_AREAS);
    view.OnTrendModeButton();
    EXPECT_EQ(trend->GetMode(), TREND_BARS);
}

TEST_F(MainViewTest, TheSamePaintingGoesToAPrinter) {
    CKvdDoc doc;
    WatchedView view;
    MakeView(view, doc);
    ExpectChoice(u"r4_day.kvc");
    view.OnOpenData();
    const fs::path pdf = dir / "view.pdf";
    CDC printer;
    ASSERT_TRUE(printer.CreateDC(nullptr, nullptr, CString::FromUtf8(pdf.string()), nullptr));
    ASSERT_GT(printer.StartDoc(u"case"), 0);
    ASSERT_GT(printer.StartPage(), 0);
    view.Paint(&printer);
    EXPECT_GT(printer.EndPage(), 0);
    EXPECT_GT(printer.EndDoc(), 0);
    printer.DeleteDC();
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_GT(fs::file_size(pdf), 2000u) << "a page with the trend on it";
    fs::copy_file(pdf, fs::path(KORVELD_BINARY_DIR) / "main_view_print.pdf", fs::copy_options::overwrite_existing);
}

TEST_F(MainViewTest, ACaseThatCannotBeReadLeavesNoCaseShown) {
    CKvdDoc doc;
    WatchedView view;
    MakeView(view, doc);
    driver.ExpectDialog(IDD_OPEN_DATA, [this](CDialog& d) {
        auto& dlg = static_cast<COpenDataDlg&>(d);
        dlg.CaseList().ClickItem(RowOf(dlg, u"r4_day.kvc"));
        fs::remove(dir / "cases" / "r4_day.kvc");  // gone between listing and opening
        kv::ClickDlgButton(&dlg, COpenDataDlg::IDC_CONFIRM);
    });
    driver.ExpectMessageBox(g_Language.Translate(u"ZuvezOvev", u"IDS_CASE_FILE"));
    view.OnOpenData();
    EXPECT_FALSE(g_pConfig->m_bCaseShown);
    EXPECT_TRUE(view.log.empty()) << "no statistics for a case that was not read";
}

TEST_F(MainViewTest, OpeningASecondCaseResetsTheBandControlsAndKeepsTheBandTable) {
    CKvdDoc doc;
    WatchedView view;
    MakeView(view, doc);
    ExpectChoice(u"r4_day.kvc");
    view.OnOpenData();
    view.OnShowPieChart();
    CString text;
    view.GetDlgItemText(CKvdView::IDC_BAND_EDIT + 1, text);
    ASSERT_EQ(text, CString(u"100"));
    auto* lower = static_cast<CSpinButtonCtrl*>(view.GetDlgItem(CKvdView::IDC_BAND_SPIN + 1));
    auto* upper = static_cast<CSpinButtonCtrl*>(view.GetDlgItem(CKvdView::IDC_BAND_SPIN));
    lower->SetPos(150);  // the lower limit above the upper one stops at it
    view.GetDlgItemText(CKvdView::IDC_BAND_EDIT + 1, text);
    EXPECT_EQ(text, CString(u"140"));
    view.GetDlgItemText(CKvdView::IDC_BAND_EDIT, text);
    EXPECT_EQ(text, CString(u"140")) << "both edits show the same value";
    EXPECT_EQ(view.Bands()[0][1], 140);
    view.GetDlgItemText(CKvdView::IDC_BAND_LABEL, text);
    EXPECT_EQ(text, CString(u"140-140 mmHg"));
    lower->SetPos(110);
    upper->SetPos(90);  // the upper limit below the lower one stops at it
    view.GetDlgItemText(CKvdView::IDC_BAND_EDIT, text);
    EXPECT_EQ(text, CString(u"110"));
    EXPECT_EQ(view.Bands()[0][0], 110);
    EXPECT_EQ(view.Bands()[0][1], 110);
    ExpectChoice(u"r4_long.kvc");
    view.OnOpenData();
    view.GetDlgItemText(CKvdView::IDC_BAND_EDIT, text);
    EXPECT_EQ(text, CString(u"140"));
    view.GetDlgItemText(CKvdView::IDC_BAND_EDIT + 1, text);
    EXPECT_EQ(text, CString(u"100"));
    EXPECT_EQ(view.Bands()[0][1], 110) << "the band table keeps its values";
    EXPECT_EQ(view.GetGraphPanel()->GetKind(), GRAPH_TREND);
}

TEST_F(MainViewTest, TheMainWindowShowsAnOpenedCase) {
    auto* tmpl = new CSingleDocTemplate(IDR_MAINFRAME_R4, RUNTIME_CLASS(CKvdDoc), RUNTIME_CLASS(CMainFrameR4),
                                        RUNTIME_CLASS(CKvdView));
    std::unique_ptr<CSingleDocTemplate> owner(tmpl);
    ASSERT_NE(tmpl->OpenDocumentFile(nullptr), nullptr);
    auto* frame = dynamic_cast<CMainFrameFamily*>(tmpl->GetFrame());
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(0, 0, 1100, 760);
    frame->ShowWindow(SW_SHOW);
    kv::ProcessPendingEvents();
    auto* view = dynamic_cast<CKvdView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    ExpectChoice(u"r4_day.kvc");
    EXPECT_TRUE(frame->InvokeMenuCommand(ID_OPEN_DATA));
    kv::ProcessPendingEvents();
    ASSERT_TRUE(g_pConfig->m_bCaseShown);
    const CString png = CString::FromUtf8(std::string(KORVELD_BINARY_DIR) + "/main_window_case.png");
    ASSERT_TRUE(kv::RenderToPng(frame, png));
    EXPECT_EQ(frame->GetCaseTitle(), view->CaseTitle()) << "the status bar names the case";
    QImage shot(QString::fromStdString(png.ToUtf8()));
    ASSERT_FALSE(shot.isNull());
    int red = 0, green = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (p == qRgb(255, 0, 0)) ++red;
            if (p == qRgb(0, 0x82, 0)) ++green;
        }
    int grey = 0, blue = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (p == qRgb(0x80, 0x80, 0x80)) ++grey;
            if (p == qRgb(0, 0, 255)) ++blue;
        }
    EXPECT_GT(grey, 200) << "the reading bars";
    EXPECT_GT(blue, 100) << "the pulse line";
    EXPECT_EQ(red + green, 0) << "no load areas along the reading number";
    frame->DestroyWindow();
}

TEST_F(MainViewTest, CaseDialogCommandsNeedAShownCaseAndRefreshOnlyAfterOk) {
    CKvdDoc doc;
    WatchedView view;
    MakeView(view, doc);
    // No case shown: no dialog opens (the driver fails the test on any).
    view.OnEditBpData();
    view.OnSleepPeriod();
    view.OnStatistics();
    view.OnConfigInfo();
    EXPECT_EQ(driver.Pending(), 0u);

    ExpectChoice(u"r4_day.kvc");
    view.OnOpenData();
    CDeviceController* c = doc.m_pController;
    c->header.AsleepStart = 22 * 60;
    c->header.AwakeStart = 7 * 60;

    struct Case {
        void (CKvdView::*command)();
        UINT dialog;
        UINT answer;
        std::vector<std::string> log;
    };
    const std::vector<std::string> refresh{"split", "summary", "histogram 1", "bands 1 100 140 60 90 60 100"};
    const Case cases[] = {
        {&CKvdView::OnEditBpData, IDD_EDIT_BP_DATA, IDCANCEL, {}},
        {&CKvdView::OnEditBpData, IDD_EDIT_BP_DATA, IDOK, refresh},
        {&CKvdView::OnSleepPeriod, IDD_SLEEP_PERIOD, IDCANCEL, {}},
        {&CKvdView::OnSleepPeriod, IDD_SLEEP_PERIOD, IDOK, refresh},
        {&CKvdView::OnStatistics, IDD_STATISTICS, IDOK, {"split", "summary"}},
        {&CKvdView::OnConfigInfo, IDD_CONFIG_INFO, IDOK, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dialog);
        view.log.clear();
        driver.ExpectDialog(k.dialog, [&k](CDialog& d) { d.EndDialog(static_cast<int>(k.answer)); });
        (view.*k.command)();
        EXPECT_EQ(driver.Pending(), 0u);
        EXPECT_EQ(view.log, k.log);
    }
    EXPECT_EQ(c->header.AsleepStart, 22 * 60) << "confirming unchanged starts keeps them";
    EXPECT_EQ(c->header.AwakeStart, 7 * 60);
}
