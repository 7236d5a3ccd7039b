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
#include "charts/SpO2Chart.h"
#include "charts/SpO2Dialogs.h"
#include <QKeyEvent>
#include <QCoreApplication>
#include "config/Build.h"
#include "config/ConfigManagers.h"
#include "config/Language.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Printing.h"
#include "platform/gui/Print.h"
#include "config/IniFile.h"
#include <QPrinter>
#include "platform/gui/ModalDriver.h"
#include "res/CommandIds.h"
#include "ui/KvdDoc.h"
#include "ui/KvdView.h"
#include "ui/MainFrames.h"
#include "tests/support/KvTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Built from the source directory macro, so the fixture is found whatever folder the test program
// is started from.
fs::path Fixture(const char* name) { return fs::path(KORVELD_SOURCE_DIR) / "ui" / "tests" / "data" / name; }

// A view that writes down the statistics it runs, in order.
class WatchedView : public CKvdView {
public:
    // Entries stand in call order. Tests compare the whole vector, so an additional or a missing
    // call fails just as a swapped one does. A test clears it before a second command to see what
    // that command alone ran.
    std::vector<std::string> log;
    using CKvdView::OnInitialUpdate;
    using CKvdView::OnLButtonDown;
    using CKvdView::OnLButtonUp;
    // Gives tests the view's own drawing code on a device context of their choice: a memory image
    // to obtain the chart's layout, or a printer to produce a page.
    void Paint(CDC* dc) { OnDraw(dc); }

protected:
    // Like the other overrides here, this logs first and then forwards to the base class, so the
    // real work still runs and any logged call made inside it appears after its caller. The base
    // result is passed on, because the code in the view that calls this may depend on it.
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
    // The period comes first in the entry, then the six values in parameter order: "bands 1 100
    // 140 60 90 60 100" is period 1 with a=100, b=140, d=60, e=90, f=60, g=100. The buffer
    // suffices for 32-bit ints: 6 characters of prefix, seven numbers of at most 11, six spaces
    // and the terminator make 90.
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

// Searches for an exact match with the text in column 3 and gives the first row that has it, or -1
// when the file is not listed. Rows are looked up by name so that tests do not depend on how the
// list is sorted.
int RowOf(COpenDataDlg& dlg, const CString& file) {
    for (int i = 0; i < dlg.CaseList().GetItemCount(); ++i)
        if (dlg.CaseList().GetItemText(i, 3) == file) return i;
    return -1;
}

// Gives each test its own temporary application folder with copies of the cases, and a fresh
// configuration object. The model type, the configuration pointer and the application directory
// are process-wide, so whatever SetUp changes there has to be put back in TearDown or the next
// test inherits it.
class MainViewTest : public ::testing::Test {
protected:
    // A failed ASSERT here ends SetUp and GoogleTest skips the test body, but TearDown still runs.
    // TearDown therefore has to cope with a setup that stopped halfway.
    void SetUp() override {
        kv::EnsureApplication();
        dir = kvtest::MakeTempDir("kv-view");
        ASSERT_FALSE(dir.empty());
        kvtest::LinkAppFolder(dir, {"Language", "res"});
        fs::create_directory(dir / "cases");
        // Tests delete, replace and save into these files, so they work on copies and the fixtures
        // in the source tree stay as they are.
        fs::copy_file(Fixture("r4_day.kvc"), dir / "cases" / "r4_day.kvc");
        fs::copy_file(fs::path(KORVELD_SOURCE_DIR) / "casefile" / "tests" / "data" / "r4_long.kvc",
                      dir / "cases" / "r4_long.kvc");
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete on disk before LoadConfig runs further down.
        std::ofstream(dir / "QelConfig.ini") << "[Previous Config]\nLanguage=English\n";
        SetAppDirectoryOverride(CString::FromUtf8(dir.string()));
        g_strConfigPath.Empty();
        // Read before the global is overwritten in the next statement; the other way round
        // TearDown would put back the R4 value instead of the earlier one.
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
        // This flag outlives a single view: the trend mode button alternates it. Without the
        // reset, the chart shown by the first press would depend on how many presses earlier tests
        // made.
        s_bTrendBars = TRUE;
    }
    // The pointer is cleared after the delete so nothing later in the process can reach the freed
    // configuration. Removing the folder uses the error_code form, so a file that cannot be
    // deleted does not throw out of TearDown.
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
        // The expectation has to be registered before the command that opens the dialog, since the
        // dialog is modal and the handler runs while that command is still waiting in it. The file
        // pointer is captured by value because the handler runs after this function has returned;
        // callers pass string literals, which live long enough. If the row is missing, the ASSERT
        // leaves only the handler and nothing is confirmed.
        driver.ExpectDialog(IDD_OPEN_DATA, [file](CDialog& d) {
            auto& dlg = static_cast<COpenDataDlg&>(d);
            const int row = RowOf(dlg, file);
            ASSERT_GE(row, 0);
            dlg.CaseList().ClickItem(row);
            kv::ClickDlgButton(&dlg, COpenDataDlg::IDC_CONFIRM);
        });
    }
    // Does by hand what a document template would do: attach the document, create the window, show
    // it, then run the initial update. The document is attached first so the later steps can use
    // it. The view keeps a plain pointer to it, so callers declare the document before the view
    // and the view is destroyed first.
    void MakeView(WatchedView& view, CKvdDoc& doc) {
        view.m_pDocument = &doc;
        ASSERT_TRUE(view.Create(nullptr, u"view", WS_OVERLAPPED, CRect(0, 0, 1000, 680), nullptr, AFX_IDW_PANE_FIRST));
        view.ShowWindow(SW_SHOW);
        view.OnInitialUpdate();
    }

    fs::path dir;
    // Has a starting value because TearDown writes it back even when SetUp stopped before it read
    // the current model.
    int savedModel = 5;
    // Complaints of the driver become non-fatal failures, so the test carries on and can report
    // more. As a member it is new for each test, and expectations left over in one test do not
    // reach the next.
    kv::ModalDriver driver{[](const std::string& m) { ADD_FAILURE() << m; }};
};

}  // namespace

TEST_F(MainViewTest, OpeningACaseRunsTheStatisticsInOrderAndShowsItsTrend) {
    CKvdDoc doc;
    WatchedView view;
    MakeView(view, doc);
    ExpectChoice(u"r4_day.kvc");
    view.OnOpenData();
    // The whole sequence is pinned: split comes before the statistics, and no "correlation" entry
    // may follow the bands.
    EXPECT_EQ(view.log, (std::vector<std::string>{"split", "summary", "histogram 1", "bands 1 100 140 60 90 60 100"}))
        << "no correlation data for this family";
    EXPECT_TRUE(g_pConfig->m_bCaseShown);
    // The path is held twice, in the controller and in the configuration, and both must name the
    // opened file.
    EXPECT_EQ(doc.m_pController->casePath, CString::FromUtf8((dir / "cases" / "r4_day.kvc").string()));
    EXPECT_EQ(g_pConfig->m_strCasePath, doc.m_pController->casePath);
    ASSERT_NE(view.GetGraphPanel(), nullptr);
    EXPECT_EQ(view.GetGraphPanel()->GetKind(), GRAPH_TREND);
    CTrendChart* trend = view.GetGraphPanel()->m_pTrend;
    ASSERT_NE(trend, nullptr);
    // Ties the test to the contents of r4_day.kvc: a changed number of readings in that fixture
    // shows up here.
    EXPECT_EQ(trend->Points().size(), 40u);
    EXPECT_EQ(trend->GetMode(), TREND_BY_NUMBER) << "cases of this family are shown along the reading number";
    EXPECT_EQ(trend->XTitle(), g_Language.Translate(u"Message Setting", u"IDS_TIMES"));
    // The date and time are written without leading zeros, so eight o'clock on the seventh of
    // March reads "2026/3/7 8:0".
    EXPECT_EQ(view.CaseTitle(), CString(u"Patient:   Li Wei   ID:   A1001   Test date: 2026/3/7 8:0"));
}

TEST_F(MainViewTest, AClickOnAReadingExcludesItAndTheStatisticsFollow) {
    CKvdDoc doc;
    WatchedView view;
    MakeView(view, doc);
    ExpectChoice(u"r4_day.kvc");
    view.OnOpenData();
    // Same size as the window made by MakeView, so positions in the painted layout are also valid
    // click positions in the view.
    QImage image(1000, 680, QImage::Format_RGB32);
    CDC dc;
    ASSERT_TRUE(dc.AttachImage(&image));
    view.Paint(&dc);  // the trend's layout comes from its paint
    CDeviceController* c = doc.m_pController;
    // Taken before the click, because the list itself gets shorter when a reading is excluded.
    const size_t included = c->includedReadings.size();
    ASSERT_GT(included, 0u);
    CTrendChart* trend = view.GetGraphPanel()->m_pTrend;
    const RECT plot = trend->Layout().plot;
    // XOf gives an offset inside the plot, hence the added left edge. It gets both the time and
    // the index of the reading, so the same call serves a chart along time and one along the
    // reading number.
    const int x = plot.left + trend->TimeAxis().XOf(trend->Points()[20].time, 20);
    // Drops the entries from opening the case, leaving only what the click triggers.
    view.log.clear();
    // Press and release are at one point, halfway up the plot, so the gesture is a plain click on
    // the reading's column.
    view.OnLButtonDown(MK_LBUTTON, CPoint(x, (plot.top + plot.bottom) / 2));
    view.OnLButtonUp(0, CPoint(x, (plot.top + plot.bottom) / 2));
    // An excluded reading stays in allReadings with its flag cleared, so index 20 still refers to
    // it; only includedReadings loses an entry.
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
    // Precondition for the rest of the test: loading this case must have set the flag, otherwise
    // the mode button would be expected to switch the chart.
    ASSERT_TRUE(doc.m_pController->noSplit);
    CTrendChart* trend = view.GetGraphPanel()->m_pTrend;
    view.OnTrendModeButton();
    EXPECT_EQ(trend->GetMode(), TREND_BY_NUMBER);
    // Had the ignored press flipped the flag, the next case along time would begin with areas
    // instead of bars.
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
    // Set by hand on the loaded case, so the time-based behaviour can be tested without a fixture
    // of another family.
    doc.m_pController->noSplit = 0;  // as a family whose cases split into day and night
    CTrendChart* trend = view.GetGraphPanel()->m_pTrend;
    // SetUp left the alternation at bars, so the presses give bars, areas, bars. The third press
    // shows that the mode goes back and forth between these two and does not return to the chart
    // along the reading number.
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
    // The third argument is the output file, so the printer context writes a PDF and the test
    // needs no real device.
    ASSERT_TRUE(printer.CreateDC(nullptr, nullptr, CString::FromUtf8(pdf.string()), nullptr));
    // StartDoc, StartPage, EndPage and EndDoc follow the GDI convention that a positive result
    // means success. The calls must come in this order, with the painting between StartPage and
    // EndPage.
    ASSERT_GT(printer.StartDoc(u"case"), 0);
    ASSERT_GT(printer.StartPage(), 0);
    view.Paint(&printer);
    EXPECT_GT(printer.EndPage(), 0);
    EXPECT_GT(printer.EndDoc(), 0);
    printer.DeleteDC();
    ASSERT_TRUE(fs::exists(pdf));
    // The size is only a lower bound: an empty page would stay below it, while exact sizes would
    // vary with fonts and library versions.
    EXPECT_GT(fs::file_size(pdf), 2000u) << "a page with the trend on it";
    // TearDown deletes the temporary folder, so a copy goes to the build directory where a person
    // can look at it. Overwriting lets the test run repeatedly.
    fs::copy_file(pdf, fs::path(KORVELD_BINARY_DIR) / "main_view_print.pdf", fs::copy_options::overwrite_existing);
}

TEST_F(MainViewTest, ACaseThatCannotBeReadLeavesNoCaseShown) {
    CKvdDoc doc;
    WatchedView view;
    MakeView(view, doc);
    // ExpectChoice does not fit here, because the file has to disappear after its row has been
    // selected but before the choice is confirmed.
    driver.ExpectDialog(IDD_OPEN_DATA, [this](CDialog& d) {
        auto& dlg = static_cast<COpenDataDlg&>(d);
        dlg.CaseList().ClickItem(RowOf(dlg, u"r4_day.kvc"));
        fs::remove(dir / "cases" / "r4_day.kvc");  // gone between listing and opening
        kv::ClickDlgButton(&dlg, COpenDataDlg::IDC_CONFIRM);
    });
    // Registered after the dialog because the message appears once the dialog has been confirmed
    // and reading the file fails.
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
    // Spins, edits and the inner index of the band table share one numbering: offset 0 is the
    // upper limit and offset 1 the lower. Bands()[0][0] is therefore the first band's upper limit
    // and Bands()[0][1] its lower one, and the edit at IDC_BAND_EDIT + 1 belongs to the lower
    // spin.
    auto* lower = static_cast<CSpinButtonCtrl*>(view.GetDlgItem(CKvdView::IDC_BAND_SPIN + 1));
    auto* upper = static_cast<CSpinButtonCtrl*>(view.GetDlgItem(CKvdView::IDC_BAND_SPIN));
    // With limits of 100 and 140, asking for 150 yields 140, so the band shrinks to a single value
    // but never turns upside down.
    lower->SetPos(150);  // the lower limit above the upper one stops at it
    view.GetDlgItemText(CKvdView::IDC_BAND_EDIT + 1, text);
    EXPECT_EQ(text, CString(u"140"));
    view.GetDlgItemText(CKvdView::IDC_BAND_EDIT, text);
    EXPECT_EQ(text, CString(u"140")) << "both edits show the same value";
    EXPECT_EQ(view.Bands()[0][1], 140);
    view.GetDlgItemText(CKvdView::IDC_BAND_LABEL, text);
    EXPECT_EQ(text, CString(u"140-140 mmHg"));
    // Opens the band again to 110-140, so that the upper limit can be pushed down against the
    // lower one: asking for 90 then stops at 110.
    lower->SetPos(110);
    upper->SetPos(90);  // the upper limit below the lower one stops at it
    view.GetDlgItemText(CKvdView::IDC_BAND_EDIT, text);
    EXPECT_EQ(text, CString(u"110"));
    EXPECT_EQ(view.Bands()[0][0], 110);
    EXPECT_EQ(view.Bands()[0][1], 110);
    ExpectChoice(u"r4_long.kvc");
    view.OnOpenData();
    // The controls and the band table are separate state. After the second case is opened the
    // edits are back at 140 and 100, while the table still has 110 from the earlier changes.
    view.GetDlgItemText(CKvdView::IDC_BAND_EDIT, text);
    EXPECT_EQ(text, CString(u"140"));
    view.GetDlgItemText(CKvdView::IDC_BAND_EDIT + 1, text);
    EXPECT_EQ(text, CString(u"100"));
    EXPECT_EQ(view.Bands()[0][1], 110) << "the band table keeps its values";
    EXPECT_EQ(view.GetGraphPanel()->GetKind(), GRAPH_TREND);
}

// Edits that cannot be written into the open case file keep that case on
// screen when another is chosen, so nothing the user did is lost.
TEST_F(MainViewTest, OpeningAnotherCaseKeepsTheOpenOneWhenItsEditsCannotBeSaved) {
    CKvdDoc doc;
    WatchedView view;
    MakeView(view, doc);
    ExpectChoice(u"r4_day.kvc");
    view.OnOpenData();
    ASSERT_TRUE(g_pConfig->m_bCaseShown);
    CDeviceController* c = doc.m_pController;
    const size_t readings = c->allReadings.size();
    ASSERT_GT(readings, 0u);
    // The edits are made directly in the controller and exist only in memory; opening another case
    // is what makes the view try to save them.
    c->allReadings[0].included = 0;
    c->allReadings[0].comment = u"moved";
    // Copied as a value, since the configuration's own path changes once another case opens, and
    // the test still needs the first one to compare with and to read back.
    const CString path = g_pConfig->m_strCasePath;
    // A folder where the case file was: nothing can be written there.
    fs::remove(fs::path(path.ToUtf8()));
    // The subfolder keeps the directory from being empty, so it can neither be opened as a file
    // nor be removed by a plain delete of that path.
    fs::create_directories(fs::path(path.ToUtf8()) / "inside");

    ExpectChoice(u"r4_long.kvc");
    // The order of events is the choice, then the failed save with this message. The path in the
    // text tells the user which file could not be written.
    driver.ExpectMessageBox(g_Language.Translate(u"Case Setting", u"IDS_CASE_SAVE_FAULT") + u"\r\n" + path);
    view.OnOpenData();
    EXPECT_EQ(g_pConfig->m_strCasePath, path) << "the open case stays";
    EXPECT_EQ(c->allReadings.size(), readings);
    EXPECT_EQ(c->allReadings[0].included, 0);
    EXPECT_EQ(c->allReadings[0].comment, CString(u"moved"));

    // Once the file can be written again, the next choice saves and opens.
    fs::remove_all(fs::path(path.ToUtf8()));
    // The original contents are put back first, so the value read at the end of the test can only
    // have come from the save.
    fs::copy_file(Fixture("r4_day.kvc"), fs::path(path.ToUtf8()));
    ExpectChoice(u"r4_long.kvc");
    view.OnOpenData();
    EXPECT_NE(g_pConfig->m_strCasePath, path);
    CIniFile ini(path);
    // Sections count from one: the comment of allReadings[0] is found in "TEST 1" under C1.
    EXPECT_EQ(ini.GetString(u"TEST 1", u"C1", u""), CString(u"moved"));
}

TEST_F(MainViewTest, TheMainWindowShowsAnOpenedCase) {
    auto* tmpl = new CSingleDocTemplate(IDR_MAINFRAME_R4, RUNTIME_CLASS(CKvdDoc), RUNTIME_CLASS(CMainFrameR4),
                                        RUNTIME_CLASS(CKvdView));
    // The template is not handed to an application object, so the test owns it. It has to outlive
    // the frame it created, which is why the frame is destroyed explicitly before the test ends.
    std::unique_ptr<CSingleDocTemplate> owner(tmpl);
    // Opening without a file name creates a new, empty document together with its frame and view;
    // the case is loaded afterwards by the command.
    ASSERT_NE(tmpl->OpenDocumentFile(nullptr), nullptr);
    auto* frame = dynamic_cast<CMainFrameFamily*>(tmpl->GetFrame());
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(0, 0, 1100, 760);
    frame->ShowWindow(SW_SHOW);
    // Lets the resize and show events take effect, so that the window has its final layout before
    // the case is opened. The same call after the command lets repaints finish before the picture
    // is taken.
    kv::ProcessPendingEvents();
    auto* view = dynamic_cast<CKvdView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    ExpectChoice(u"r4_day.kvc");
    // Goes through the frame's menu rather than calling the view directly, so the routing from the
    // frame to the active view is covered too.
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
            // Colours are compared exactly, so blended pixels at smoothed edges are not counted.
            // This is why the expected counts below are loose minimums, with only the absence of
            // the load colours tested as exactly zero.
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
    // Nothing has been registered with the driver at this point, so a command that does open a
    // dialog is reported as a failure.
    view.OnSleepPeriod();
    view.OnStatistics();
    view.OnConfigInfo();
    EXPECT_EQ(driver.Pending(), 0u);

    ExpectChoice(u"r4_day.kvc");
    view.OnOpenData();
    CDeviceController* c = doc.m_pController;
    // The starts are minutes after midnight, 1320 for 22:00 and 420 for 7:00, a period that runs
    // over midnight. They are set so that confirming the sleep dialog without changes has known
    // values to keep.
    c->header.AsleepStart = 22 * 60;
    c->header.AwakeStart = 7 * 60;

    struct Case {
        // A pointer to a member of the base class; when it is called on the WatchedView, the
        // virtual statistics methods still reach the logging overrides.
        void (CKvdView::*command)();
        UINT dialog;
        UINT answer;
        std::vector<std::string> log;
    };
    const std::vector<std::string> refresh{"split", "summary", "histogram 1", "bands 1 100 140 60 90 60 100"};
    // Cancelling must leave the log empty, and confirming an edit of readings or sleep times
    // reruns the same sequence as opening a case. Statistics runs only the split and the summary,
    // and the configuration info runs nothing even after OK.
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
        // Ends the dialog at once with the row's answer and touches no control. Capturing the row
        // by reference is fine because the command below returns only after the handler has run.
        driver.ExpectDialog(k.dialog, [&k](CDialog& d) { d.EndDialog(static_cast<int>(k.answer)); });
        (view.*k.command)();
        // Zero pending expectations proves that the dialog did open; without this check a command
        // that did nothing would pass the rows with an empty log.
        EXPECT_EQ(driver.Pending(), 0u);
        EXPECT_EQ(view.log, k.log);
    }
    EXPECT_EQ(c->header.AsleepStart, 22 * 60) << "confirming unchanged starts keeps them";
    EXPECT_EQ(c->header.AwakeStart, 7 * 60);
}

namespace {

// The view with a TQ7 case (blood pressure and SpO2) open.
class OximetryViewTest : public MainViewTest {
protected:
    // The base setup makes the folder, the language and an R4 configuration; the latter is deleted
    // and replaced by one for TQ7. The path settings are repeated because they belong to the
    // configuration object. savedModel still holds the value from before both changes, so the
    // inherited TearDown needs no addition.
    void SetUp() override {
        MainViewTest::SetUp();
        delete g_pConfig;
        g_nModelType = MODEL_TQ7;
        g_pConfig = CreateConfigManager(MODEL_TQ7);
        ASSERT_TRUE(g_pConfig->LoadConfig());
        g_pConfig->m_bUseDefaultPath = 0;
        g_pConfig->m_strPatientFilePath = CString::FromUtf8((dir / "cases").string());
        g_pConfig->m_bCaseShown = 0;
        // The TQ7 fixture with an hour of SpO2 samples, one a second.
        const fs::path data = fs::path(KORVELD_SOURCE_DIR) / "casefile" / "tests" / "data";
        std::ifstream in(data / "tq7.kvc", std::ios::binary);
        std::string kvc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = kvc.find("DataCount=4");
        ASSERT_NE(at, std::string::npos);
        // Replaces the 11 characters of "DataCount=4" with "DataCount=3600", so the count in the
        // case file agrees with the number of samples written below.
        kvc.replace(at, 11, "DataCount=" + std::to_string(kSamples));
        std::ofstream(dir / "cases" / "tq7.kvc", std::ios::binary) << kvc;
        std::string spo;
        for (int i = 0; i < kSamples; ++i) {
            char rec[16];
            // A record is 12 hexadecimal digits: two for a value from 94 to 98, two for one from
            // 70 to 78 and eight for the index. Sample 0 gives "5E4600000000" and sample 3599
            // gives "624E00000E0F". With the terminator that is 13 characters, within the 16 of
            // the buffer.
            std::snprintf(rec, sizeof rec, "%02X%02X%08X", 94 + i % 5, 70 + i % 9, i);
            // Follows every digit with a zero byte, which makes the text UTF-16 little-endian; a
            // record thus takes 24 bytes in the file.
            for (const char* p = rec; *p; ++p) spo += *p, spo += '\0';
        }
        // Placed beside the case file with the same base name; only the extension differs.
        std::ofstream(dir / "cases" / "tq7.SPO", std::ios::binary) << spo;
    }
    static constexpr int kSamples = 3600;
    // Gives null when the view's panel is not the TQ7 kind, so tests check the result before using
    // it. The chart remains the panel's property.
    CSpO2TrendChart* Chart(CKvdView& view) {
        auto* panel = dynamic_cast<CGraphPanelTQ7*>(view.GetGraphPanel());
        return panel ? panel->m_pSpO2Trend : nullptr;
    }
    // A control that does not exist counts as not shown, so the lookup comes before the visibility
    // test.
    bool Shown(CKvdView& view, int id) { return view.GetDlgItem(id) && view.GetDlgItem(id)->IsWindowVisible(); }
};

}  // namespace

TEST_F(MainViewTest, CaseCommandsAndTheReportAreEnabledOnlyWhileACaseIsShown) {
    auto* tmpl = new CSingleDocTemplate(IDR_MAINFRAME_R4, RUNTIME_CLASS(CKvdDoc), RUNTIME_CLASS(CMainFrameR4),
                                        RUNTIME_CLASS(CKvdView));
    std::unique_ptr<CSingleDocTemplate> owner(tmpl);
    ASSERT_NE(tmpl->OpenDocumentFile(nullptr), nullptr);
    auto* frame = dynamic_cast<CMainFrameR4*>(tmpl->GetFrame());
    ASSERT_NE(frame, nullptr);
    auto* view = dynamic_cast<CKvdView*>(frame->GetActiveView());
    const UINT caseCommands[] = {ID_SHOW_TREND, ID_SHOW_SPO2_TREND, ID_EDIT_BP_DATA, ID_SHOW_HISTOGRAM, ID_SHOW_PIE,
                                 ID_SHOW_CORRELATION, ID_REPORT, ID_STATISTICS, ID_CONFIG_INFO, ID_PATIENT_DATA,
                                 ID_SLEEP_PERIOD, ID_FILE_PREVIEW_CASE};
    // Asks for a command's state the way the framework does, by routing an update request through
    // the frame. Passing TRUE makes a command that has no handler come out as disabled, so an
    // unrouted command cannot pass for an enabled one.
    auto enabled = [&](UINT id) {
        CCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(frame, TRUE);
        return ui.enabled();
    };
    // The menu item and the toolbar button keep their last state, so they are refreshed before
    // being read directly. The lambda needs no refresh, as it makes a new request each time.
    frame->OnUpdateCmdUIs();
    for (UINT id : caseCommands) EXPECT_FALSE(enabled(id)) << id;
    EXPECT_FALSE(frame->IsMenuItemEnabled(ID_REPORT)) << "the report item, no case open";
    EXPECT_FALSE(frame->m_wndToolBar.IsButtonEnabled(frame->m_wndToolBar.CommandToIndex(ID_REPORT)));
    // Opening a case must stay possible while none is shown, since the other commands in this test
    // depend on it.
    EXPECT_TRUE(enabled(ID_OPEN_DATA));

    ExpectChoice(u"r4_day.kvc");
    EXPECT_TRUE(frame->InvokeMenuCommand(ID_OPEN_DATA));
    // The same list as before the case was opened, so each command is seen in both states.
    for (UINT id : caseCommands) EXPECT_TRUE(enabled(id)) << id;
    EXPECT_TRUE(frame->IsMenuItemEnabled(ID_REPORT));
    EXPECT_TRUE(frame->m_wndToolBar.IsButtonEnabled(frame->m_wndToolBar.CommandToIndex(ID_REPORT)));
    // 32773 is routed to the view and does nothing.
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PREVIEW_CASE, 0), 0);
    EXPECT_EQ(view->GetGraphPanel()->GetKind(), GRAPH_TREND);
    frame->DestroyWindow();
}

TEST_F(MainViewTest, ToolTipsOfTheR4ToolbarAreTheButtonTextsAndOtherFamiliesShowNone) {
    auto* tmpl = new CSingleDocTemplate(IDR_MAINFRAME_R4, RUNTIME_CLASS(CKvdDoc), RUNTIME_CLASS(CMainFrameR4),
                                        RUNTIME_CLASS(CKvdView));
    std::unique_ptr<CSingleDocTemplate> owner(tmpl);
    ASSERT_NE(tmpl->OpenDocumentFile(nullptr), nullptr);
    auto* frame = dynamic_cast<CMainFrameR4*>(tmpl->GetFrame());
    ASSERT_NE(frame, nullptr);
    CToolBar& bar = frame->m_wndToolBar;
    for (int i = 0; i < bar.GetCount(); ++i) EXPECT_EQ(bar.GetToolTipText(i), bar.GetButtonText(i)) << i;
    // A long translation is cut to the notification's 80 characters, in both kinds.
    const CString tip = CMainFrameR4::ToolTipFor(ID_EXIT_PROGRAM);
    NMTTDISPINFOW wide;
    wide.hdr.idFrom = ID_EXIT_PROGRAM;
    wide.hdr.code = TTN_NEEDTEXTW;
    EXPECT_TRUE(frame->OnToolTipText(0, &wide.hdr, nullptr));
    EXPECT_EQ(CString(wide.szText), tip);
    NMTTDISPINFOW unknown;
    unknown.hdr.idFrom = ID_LANGUAGE;
    unknown.hdr.code = TTN_NEEDTEXTW;
    EXPECT_TRUE(frame->OnToolTipText(0, &unknown.hdr, nullptr)) << "handled, with nothing written";
    EXPECT_EQ(unknown.szText[0], 0);
    frame->DestroyWindow();

    auto* hv9 = new CSingleDocTemplate(IDR_MAINFRAME_HV9, RUNTIME_CLASS(CKvdDoc), RUNTIME_CLASS(CMainFrameHV9),
                                       RUNTIME_CLASS(CKvdView));
    std::unique_ptr<CSingleDocTemplate> hv9Owner(hv9);
    // Switched before the document opens, so the second frame and view are created under the HV9
    // model. TearDown restores the earlier value.
    g_nModelType = MODEL_HV9;
    ASSERT_NE(hv9->OpenDocumentFile(nullptr), nullptr);
    auto* other = dynamic_cast<CMainFrameHV9*>(hv9->GetFrame());
    ASSERT_NE(other, nullptr);
    // An empty toolbar would let the loop below pass without checking a single button.
    ASSERT_GT(other->m_wndToolBar.GetCount(), 0);
    for (int i = 0; i < other->m_wndToolBar.GetCount(); ++i) EXPECT_TRUE(other->m_wndToolBar.GetToolTipText(i).IsEmpty()) << i;
    other->DestroyWindow();
}

TEST_F(MainViewTest, ChildControlsTakeTheViewBackgroundAndTheLogoHasNone) {
    CKvdDoc doc;
    WatchedView view;
    MakeView(view, doc);
    QWidget* label = view.GetDlgItem(CKvdView::IDC_BAND_LABEL)->GetQWidget();
    QWidget* edit = view.GetDlgItem(CKvdView::IDC_BAND_EDIT)->GetQWidget();
    // Colours are applied by direct calls, so the result can be read from the palettes without
    // waiting for a paint.
    kv::ApplyCtlColor(label);
    kv::ApplyCtlColor(edit);
    const QColor green(0xC7, 0xED, 0xCC);
    EXPECT_EQ(label->palette().color(QPalette::Window), green);
    EXPECT_TRUE(label->autoFillBackground());
    // A widget may fill itself with a palette role other than Window. Checking the role it really
    // uses shows that the colour would be visible, not just stored.
    EXPECT_EQ(label->palette().color(label->backgroundRole()), green) << "whatever role it fills with";
    EXPECT_EQ(edit->palette().color(QPalette::Base), green) << "a read-only edit asks as a static does";
    // A control without an identifier keeps the framework's colours.
    CStatic plain;
    ASSERT_TRUE(plain.Create(u"x", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 20), &view, 0));
    kv::ApplyCtlColor(plain.GetQWidget());
    EXPECT_NE(plain.GetQWidget()->palette().color(QPalette::Window), green);
}

TEST_F(MainViewTest, TheMakersNameTypedThenEnterShowsTheNotice) {
    CKvdDoc doc;
    WatchedView view;
    MakeView(view, doc);
    QWidget* w = view.GetQWidget();
    auto type = [&](const QString& keys) {
        for (QChar ch : keys) {
            // Qt's key codes for letters are those of the upper-case characters, so "v" and "V"
            // produce the same key and differ only in the event's text. The case-sensitive row
            // below therefore depends on the text being passed unchanged.
            const int key = ch == u' ' ? int(Qt::Key_Space) : int(ch.toUpper().unicode());
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
            // sendEvent delivers synchronously, so the events can live on the stack and the view's
            // buffer is up to date as soon as the call returns.
            QCoreApplication::sendEvent(w, &press);
            QCoreApplication::sendEvent(w, &release);
        }
    };
    auto enter = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(w, &press);
        QCoreApplication::sendEvent(w, &release);
    };
    struct Case {
        const char* keys;
        bool notice;
    };
    const Case cases[] = {
        {"vaskor", true},
        {"v a s k o r", true},  // spaces are not recorded
        {"VASKOR", false},      // case-sensitive
        {"xvaskor", false},     // another visible character before the word
        {"vasko", false},
    };
    // One view serves every row: Enter empties the buffer, so the rows do not affect each other.
    // "v a s k o r" is 11 keys but only six recorded characters. "xvaskor" has seven and would fit
    // the buffer, so its failure shows that the whole buffer is compared and not just its end.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.keys);
        type(QString::fromLatin1(k.keys));
        if (k.notice) driver.ExpectMessageBox(u"Copyright (C) 2004-2026 Vaskor");
        enter();
        EXPECT_EQ(driver.Pending(), 0u);
        EXPECT_TRUE(view.TypedKeys().IsEmpty()) << "Enter always empties the buffer";
    }
    // Twelve letters are typed without Enter; the oldest three, "abc", fall out and nine remain.
    type(QStringLiteral("abcdefghijkl"));
    EXPECT_EQ(view.TypedKeys(), CString(u"defghijkl")) << "the last nine";
}

TEST_F(OximetryViewTest, TheSpO2ButtonShowsTheTrendWithItsButtonsThatMoveTheWindow) {
    CKvdDoc doc;
    WatchedView view;
    MakeView(view, doc);
    ExpectChoice(u"tq7.kvc");
    view.OnOpenData();
    ASSERT_TRUE(g_pConfig->m_bCaseShown);
    view.OnShowSpO2Trend();
    EXPECT_EQ(view.GetGraphPanel()->GetKind(), GRAPH_SPO2_TREND);
    EXPECT_TRUE(Shown(view, CKvdView::IDC_SPO2_PARAM));
    for (int n = 0; n < 8; ++n) EXPECT_TRUE(Shown(view, CKvdView::IDC_TREND_WINDOW + n)) << n;
    EXPECT_FALSE(Shown(view, CKvdView::IDC_PERIOD_ALL));
    EXPECT_FALSE(Shown(view, CKvdView::IDC_TREND_MODE));
    CSpO2TrendChart* chart = Chart(view);
    ASSERT_NE(chart, nullptr);
    // The length before any button is pressed, ten minutes.
    EXPECT_EQ(chart->WindowSeconds(), 600);

    auto click = [&](int id) { static_cast<CButton*>(view.GetDlgItem(id))->Click(); };
    // The buttons are addressed by offset from the first identifier: 0 is one minute, 2 is one
    // hour and 3 opens the time-span dialog.
    click(CKvdView::IDC_TREND_WINDOW);  // one minute
    EXPECT_EQ(chart->WindowSeconds(), 60);
    EXPECT_EQ(chart->StepSeconds(), 10);
    const time_t start = chart->WindowStart();
    click(CKvdView::IDC_TREND_MOVE + 2);  // a step right
    EXPECT_EQ(chart->WindowStart(), start + 10);
    // The window stands only 10 seconds after the beginning, so a page left goes back just those
    // 10 seconds and the start equals the saved value again.
    click(CKvdView::IDC_TREND_MOVE);  // a page left stops at the start
    EXPECT_EQ(chart->WindowStart(), start);
    // One hour covers the whole recording of 3600 samples. It also differs from the initial
    // length, so the cancelled dialog below can be seen to keep the current length rather than
    // restore the default.
    click(CKvdView::IDC_TREND_WINDOW + 2);  // one hour
    EXPECT_EQ(chart->WindowSeconds(), 3600);
    // The time-span dialog, cancelled: the length stays.
    driver.ExpectDialog(CResolutionDlg::IDD, [](CDialog& d) { d.EndDialog(IDCANCEL); });
    click(CKvdView::IDC_TREND_WINDOW + 3);
    EXPECT_EQ(chart->WindowSeconds(), 3600);
    EXPECT_EQ(driver.Pending(), 0u);

    // Another chart kind hides the SpO2 buttons again.
    view.OnShowTrend();
    EXPECT_FALSE(Shown(view, CKvdView::IDC_SPO2_PARAM));
    EXPECT_FALSE(Shown(view, CKvdView::IDC_TREND_WINDOW));
}

TEST_F(OximetryViewTest, TheParameterButtonEditsTheSettingsCriteriaWithTheFixedLimits) {
    CKvdDoc doc;
    WatchedView view;
    MakeView(view, doc);
    ExpectChoice(u"tq7.kvc");
    view.OnOpenData();
    view.OnShowSpO2Trend();
    auto* settings = dynamic_cast<CConfigManagerTQ7*>(g_pConfig);
    ASSERT_NE(settings, nullptr);
    // Set to a value other than the fixed limit, so that the 8 expected after OK shows it was
    // written and had not been there already.
    settings->m_SpO2Criteria.nMaxDrop = 3;
    driver.ExpectDialog(CSpO2ParamDlg::IDD, [&](CDialog& d) {
        auto& dlg = static_cast<CSpO2ParamDlg&>(d);
        // The first three fields belong to the SpO2 criteria and the last two to the pulse
        // criteria. The values are read when the dialog opens, before OK overwrites the settings,
        // so they show what the dialog was filled with.
        const int expected[5] = {settings->m_SpO2Criteria.nDesaturation, settings->m_SpO2Criteria.nMinTime,
                                 settings->m_SpO2Criteria.nCriterialLevel, settings->m_PRCriteria.nDesaturation,
                                 settings->m_PRCriteria.nMinTime};
        for (int k = 0; k < 5; ++k) EXPECT_EQ(dlg.m_nValue[k], expected[k]) << k;
        const int ids[5] = {CSpO2ParamDlg::IDC_VALUE1, CSpO2ParamDlg::IDC_VALUE2, CSpO2ParamDlg::IDC_VALUE3,
                            CSpO2ParamDlg::IDC_VALUE4, CSpO2ParamDlg::IDC_VALUE5};
        const char16_t* values[5] = {u"4", u"12", u"90", u"15", u"20"};
        for (int k = 0; k < 5; ++k) kv::TypeDlgItemText(&d, ids[k], values[k]);
        kv::ClickDlgButton(&d, IDOK);
    });
    static_cast<CButton*>(view.GetDlgItem(CKvdView::IDC_SPO2_PARAM))->Click();
    EXPECT_EQ(driver.Pending(), 0u);
    EXPECT_EQ(settings->m_SpO2Criteria.nDesaturation, 4);
    EXPECT_EQ(settings->m_SpO2Criteria.nMinTime, 12);
    EXPECT_EQ(settings->m_SpO2Criteria.nCriterialLevel, 90);
    // None of the five typed fields holds this value: confirming replaces the 3 with the limit of
    // 8, and the pulse maximum likewise ends at 220.
    EXPECT_EQ(settings->m_SpO2Criteria.nMaxDrop, 8) << "the fixed limits are written back";
    EXPECT_EQ(settings->m_PRCriteria.nDesaturation, 15);
    EXPECT_EQ(settings->m_PRCriteria.nMinTime, 20);
    EXPECT_EQ(settings->m_PRCriteria.nMaxValue, 220);
}

TEST_F(MainViewTest, TheSpO2ButtonWithoutSpO2SamplesSaysSoAndChangesNothing) {
    CKvdDoc doc;
    WatchedView view;
    MakeView(view, doc);
    ExpectChoice(u"r4_day.kvc");
    view.OnOpenData();
    // The R4 case has no SpO2 samples, so the command must stop at this message and leave the
    // trend panel in place.
    driver.ExpectMessageBox(g_Language.Translate(u"ZuvezOvev", u"IDS_SPO2_DATA"));
    view.OnShowSpO2Trend();
    EXPECT_EQ(driver.Pending(), 0u);
    EXPECT_EQ(view.GetGraphPanel()->GetKind(), GRAPH_TREND);
}

namespace {

// Two printers that need no spooler, the first the default.
const std::vector<PrinterInfo> kPrinters = {
    {u"Ward-Laser", u"Laser 4000", u"ward 3", DMPAPER_A4, true},
    {u"Office-Inkjet", u"Inkjet 20", u"office", DMPAPER_LETTER, false},
};

// Replaces the printer list and the print dialogs with test versions, so that the print commands
// run to completion without a device or a person. These hooks are global and are set on top of the
// main view's setup.
class PrintSetupTest : public MainViewTest {
protected:
    void SetUp() override {
        MainViewTest::SetUp();
        SetPrinterListOverride(kPrinters);
    }
    // The handlers capture locals of the test by reference, so they must not survive it. Passing
    // nullopt removes the printer list override, which is different from overriding it with an
    // empty list. The hooks are undone before the base class removes the configuration and the
    // folder.
    void TearDown() override {
        SetPrintDialogHandler({});
        kv::SetPrintPreviewHandler({});
        SetPrinterListOverride(std::nullopt);
        ClearAppPrinterSelection();
        MainViewTest::TearDown();
    }
    // Opens the file anew on each call, so it sees what the last command wrote. A missing key
    // gives "(none)", which tells it apart from a key stored with an empty value.
    std::string Stored(const char16_t* key) {
        CIniFile ini(CString::FromUtf8((dir / "Cnf.start").string()));
        return ini.GetString(u"START", key, u"(none)").ToUtf8();
    }
    // The print code keeps the selected printer in the application object, so one has to exist
    // during these tests.
    CWinApp app{u"Korveld"};
};

// The PDF's first page box: "[0 0 w h]".
std::string MediaBox(const fs::path& pdf) {
    // Read as binary and searched as plain bytes. The result includes both brackets, hence the + 1
    // on the length, and is empty when the file has no page box.
    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = bytes.find("/MediaBox");
    if (at == std::string::npos) return {};
    const size_t open = bytes.find('[', at), close = bytes.find(']', at);
    return bytes.substr(open, close - open + 1);
}

}  // namespace

TEST_F(PrintSetupTest, StartsOnTheDefaultPrinterWithTheStoredDefaultsAndStoresTheChoice) {
    CKvdDoc doc;
    WatchedView view;
    MakeView(view, doc);
    int shown = 0;
    // Stands in for the dialog: it checks what the user would be offered, changes the settings as
    // a user would, and returns the button pressed. The counter shows that it was really called,
    // since the checks inside would otherwise be skipped unnoticed.
    SetPrintDialogHandler([&](DEVMODE& dm, BOOL setupOnly, CString* pdf) -> INT_PTR {
        ++shown;
        EXPECT_TRUE(setupOnly);
        EXPECT_EQ(pdf, nullptr) << "setup chooses a printer, never a file";
        EXPECT_EQ(dm.DeviceName(), CString(u"Ward-Laser"));
        EXPECT_EQ(dm.dmPaperSize, 10) << "the stored default paper";
        EXPECT_EQ(dm.dmOrientation, DMORIENT_PORTRAIT);
        dm.SetDeviceName(u"Office-Inkjet");
        dm.dmOrientation = DMORIENT_LANDSCAPE;
        dm.dmPaperSize = DMPAPER_B5;
        return IDOK;
    });
    view.SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_SETUP, 0), 0);
    EXPECT_EQ(shown, 1);
    // The file keeps the Windows numbers: 13 is DMPAPER_B5 and 2 is DMORIENT_LANDSCAPE.
    EXPECT_EQ(Stored(u"PaperSize"), "13");
    EXPECT_EQ(Stored(u"Orientation"), "2");
    EXPECT_EQ(Stored(u"DeviceName"), "Office-Inkjet");
    PRINTDLG now;
    // Stored settings alone are not enough: the application's current printer must change as well.
    // Its hDevNames block must carry the matching driver and port from the printer list, not just
    // the new device name.
    ASSERT_TRUE(app.GetPrinterDeviceDefaults(&now));
    EXPECT_EQ(kv::DevNamesDevice(now.hDevNames), CString(u"Office-Inkjet")) << "printing uses the choice";
    EXPECT_EQ(kv::DevNamesDriver(now.hDevNames), CString(u"Inkjet 20"));
    EXPECT_EQ(kv::DevNamesPort(now.hDevNames), CString(u"office"));

    // The next setup opens on the stored choice; Cancel changes nothing.
    SetPrintDialogHandler([&](DEVMODE& dm, BOOL, CString*) -> INT_PTR {
        ++shown;
        EXPECT_EQ(dm.DeviceName(), CString(u"Office-Inkjet"));
        EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
        EXPECT_EQ(dm.dmPaperSize, DMPAPER_B5);
        // Changed and then cancelled, so the landscape value read back from the file shows that
        // edits are dropped on Cancel.
        dm.dmOrientation = DMORIENT_PORTRAIT;
        return IDCANCEL;
    });
    view.SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_SETUP, 0), 0);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(Stored(u"Orientation"), "2");
    EXPECT_EQ(Stored(u"DeviceName"), "Office-Inkjet");
}

TEST_F(PrintSetupTest, AStoredPrinterThatIsGoneStartsFromTheDefaultWithTheStoredPaper) {
    CKvdDoc doc;
    WatchedView view;
    MakeView(view, doc);
    // Paper 9 is A4 and orientation 2 is landscape, while "Gone" is not in the printer list. Only
    // the printer falls back to the default; the paper and orientation are still taken from the
    // file.
    std::ofstream(dir / "Cnf.start") << "[START]\nPaperSize=9\nOrientation=2\nDeviceName=Gone\n";
    int shown = 0;
    SetPrintDialogHandler([&](DEVMODE& dm, BOOL setupOnly, CString*) -> INT_PTR {
        ++shown;
        EXPECT_TRUE(setupOnly);
        EXPECT_EQ(dm.DeviceName(), CString(u"Ward-Laser"));
        EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
        EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
        return IDCANCEL;
    });
    view.SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_SETUP, 0), 0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Stored(u"DeviceName"), "Gone") << "cancelled: nothing stored";
}

TEST_F(PrintSetupTest, WithoutAnyPrinterThePrintDialogSaysSoAndNothingIsStored) {
    // An empty list means that there are no printers at all, so there is no default to fall back
    // on either.
    SetPrinterListOverride(std::vector<PrinterInfo>{});
    CKvdDoc doc;
    WatchedView view;
    MakeView(view, doc);
    int shown = 0;
    SetPrintDialogHandler([&](DEVMODE&, BOOL setupOnly, CString* pdf) -> INT_PTR {
        ++shown;
        EXPECT_FALSE(setupOnly) << "the print dialog, not the setup variant";
        EXPECT_EQ(pdf, nullptr);
        // Returns OK on purpose: even a confirmed dialog must store nothing when no printer
        // exists.
        return IDOK;
    });
    view.SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_SETUP, 0), 0);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(fs::exists(dir / "Cnf.start") && Stored(u"DeviceName") != "(none)");
}

TEST_F(PrintSetupTest, TheViewPrintsAndPreviewsItsChartToAPdfPageInTheChosenOrientation) {
    CKvdDoc doc;
    WatchedView view;
    MakeView(view, doc);
    ExpectChoice(u"r4_day.kvc");
    view.OnOpenData();
    const fs::path pdf = dir / "printed.pdf";
    SetPrintDialogHandler([&](DEVMODE& dm, BOOL setupOnly, CString* file) -> INT_PTR {
        EXPECT_FALSE(setupOnly);
        // Without a place for a file name there is nowhere to send the page, so the job is
        // cancelled and the check for the PDF fails.
        if (!file) return IDCANCEL;
        *file = CString::FromUtf8(pdf.string());
        dm.dmOrientation = DMORIENT_LANDSCAPE;
        dm.dmPaperSize = DMPAPER_A4;
        // The flags in dmFields say which members of the DEVMODE are valid; orientation and paper
        // size are marked as set along with their values.
        dm.dmFields |= DM_ORIENTATION | DM_PAPERSIZE;
        return IDOK;
    });
    view.SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_GT(fs::file_size(pdf), 2000u) << "a page with the trend on it";
    // In points of 1/72 inch, A4 is 297 mm / 25.4 * 72 = 842 by 210 mm / 25.4 * 72 = 595. The
    // larger number comes first, so the chosen landscape reached the page itself.
    EXPECT_EQ(MediaBox(pdf), "[0 0 842.000000 595.000000]") << "A4 landscape";
    fs::copy_file(pdf, fs::path(KORVELD_BINARY_DIR) / "main_view_printed.pdf", fs::copy_options::overwrite_existing);

    // The preview paints the same page for the preview's printer.
    const fs::path preview = dir / "preview.pdf";
    int pages = 0;
    // The handler receives the preview's printer and a function that paints the page on it.
    // Sending that printer to a PDF file lets the test look at the result without a preview
    // window.
    kv::SetPrintPreviewHandler([&](QPrinter& printer, const std::function<void(QPrinter*)>& paint) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(preview.string()));
        paint(&printer);
        ++pages;
    });
    view.SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_PREVIEW, 0), 0);
    EXPECT_EQ(pages, 1);
    ASSERT_TRUE(fs::exists(preview));
    EXPECT_GT(fs::file_size(preview), 2000u);
}
