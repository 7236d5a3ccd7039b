// The view's report command over a case opened as a user opens it: the
// exchange files it writes, the case it records for the report program, the
// program start and the messages when something is missing.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <iterator>
#include <set>
#include <thread>

#include "controller/DeviceController.h"
#include "casefile/dialogs/OpenDataDlg.h"
#include "casefile/ReportData.h"
#include "config/Build.h"
#include "config/ConfigManagers.h"
#include "config/IniFile.h"
#include "config/Language.h"
#include "config/SpO2Criteria.h"
#include "platform/gui/App.h"
#include "platform/gui/ModalDriver.h"
#include "ui/KvdDoc.h"
#include "ui/KvdView.h"
#include "tests/support/KvTestSupport.h"

namespace fs = std::filesystem;

namespace {

// A view whose program start is recorded instead of run (or passed through).
class ReportView : public CKvdView {
public:
    using CKvdView::OnInitialUpdate;
    // While false, a start is only recorded and reported as successful. The tests that need a real
    // process, or a real refusal, set it before they call OnReport.
    bool passThrough = false;
    int starts = 0;
    std::vector<CString> lastArgs;
    CString lastDir;

protected:
    // Returning true makes the caller go on as after a good start. Passed-through starts leave
    // starts, lastArgs and lastDir untouched, so those fields mean something only while
    // passThrough is false.
    bool StartReportProgram(const CString& appDir, const std::vector<CString>& args) override {
        if (passThrough) return CKvdView::StartReportProgram(appDir, args);
        ++starts;
        lastArgs = args;
        lastDir = appDir;
        return true;
    }
};

// The file name is in column 3 of the case list. A name that is not listed gives -1, which the
// caller has to check before clicking a row.
int RowOf(COpenDataDlg& dlg, const CString& file) {
    for (int i = 0; i < dlg.CaseList().GetItemCount(); ++i)
        if (dlg.CaseList().GetItemText(i, 3) == file) return i;
    return -1;
}

// A file that cannot be opened gives an empty vector rather than an error, so a missing file shows
// up in the size or content checks that follow.
std::vector<uint8_t> FileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads four bytes in the machine's own byte order, copied with memcpy so that the offset needs no
// alignment. Where the four bytes do not fit, the result is 0; with a 10-byte file, offset 6 is
// the last one that is read.
int32_t IntAt(const std::vector<uint8_t>& b, size_t off) {
    int32_t v = 0;
    if (off + 4 <= b.size()) std::memcpy(&v, &b[off], 4);
    return v;
}

std::set<std::string> FilesIn(const fs::path& dir) {
    std::set<std::string> out;
    // With the error code, a folder that does not exist yields an empty set instead of an
    // exception.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) out.insert(e.path().filename().string());
    return out;
}

class ReportCommandTest : public ::testing::Test {
protected:
    // Builds a private application folder and points the global configuration and language at it.
    // The steps depend on each other: the files come first, then the folder override, then the
    // configuration that loads, then the language taken from the configuration's folder.
    void SetUp() override {
        kv::EnsureApplication();
        dir = kvtest::MakeTempDir("kv-report");
        // Has to stop here on failure, as the following lines would otherwise create files
        // relative to an empty path.
        ASSERT_FALSE(dir.empty());
        kvtest::LinkAppFolder(dir, {"Language", "res"});
        fs::create_directory(dir / "cases");
        fs::copy_file(fs::path(KORVELD_SOURCE_DIR) / "ui" / "tests" / "data" / "r4_day.kvc",
                      dir / "cases" / "r4_day.kvc");
        std::ofstream(dir / "QelConfig.ini") << "[Previous Config]\nLanguage=English\n";
        // An entry the report command does not own, there to show that recording the case path
        // keeps the rest of the file.
        std::ofstream(dir / "Cnf.start") << "[START]\nOther=kept\n";
        SetAppDirectoryOverride(CString::FromUtf8(dir.string()));
        g_strConfigPath.Empty();
        // Saved before the model is changed, so that TearDown can put it back for tests outside
        // this fixture.
        savedModel = g_nModelType;
        g_nModelType = MODEL_R4;
        g_pConfig = CreateConfigManager(MODEL_R4);
        ASSERT_TRUE(g_pConfig->LoadConfig());
        g_pConfig->m_bUseDefaultPath = 0;
        g_pConfig->m_strPatientFilePath = CString::FromUtf8((dir / "cases").string());
        // Cleared so that the check at the end of OpenCase proves that this opening set it.
        g_pConfig->m_bCaseShown = 0;
        BuildLanguageList(g_pConfig->m_strAppDir + u"/Language");
        g_Language.SetLanguage(u"English");
        g_Language.LoadLanguageFile();
    }
    // Also runs when SetUp stopped at a failed ASSERT. The global pointer is nulled after the
    // delete so that later code does not meet a dangling configuration.
    void TearDown() override {
        delete g_pConfig;
        g_pConfig = nullptr;
        g_nModelType = savedModel;
        SetAppDirectoryOverride(CString());
        // The error code keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Opens r4_day.kvc through the open dialog. A failed ASSERT in here ends only this helper, not
    // the test that called it.
    void OpenCase(ReportView& view, CKvdDoc& doc) {
        view.m_pDocument = &doc;
        ASSERT_TRUE(view.Create(nullptr, u"view", WS_OVERLAPPED, CRect(0, 0, 1000, 680), nullptr, AFX_IDW_PANE_FIRST));
        view.OnInitialUpdate();
        // The handler must be registered before OnOpenData, because the dialog is modal: the
        // handler picks the row and confirms while that call is still running.
        driver.ExpectDialog(IDD_OPEN_DATA, [](CDialog& d) {
            auto& dlg = static_cast<COpenDataDlg&>(d);
            const int row = RowOf(dlg, u"r4_day.kvc");
            ASSERT_GE(row, 0);
            dlg.CaseList().ClickItem(row);
            kv::ClickDlgButton(&dlg, COpenDataDlg::IDC_CONFIRM);
        });
        view.OnOpenData();
        ASSERT_TRUE(g_pConfig->m_bCaseShown);
    }
    // Switches the listed pages on and the other ones of the table off, whatever the loaded
    // configuration said. Pages count from 1, so a number must lie in 1 to 11; page 8 is sw[7].
    // The SpO2 page has its own switch, m_bSpO2Report, which is not touched here.
    void OnlyPages(std::initializer_list<int> pages) {
        // The order is the page order, and the same order in which the switches stand at the head
        // of Report.txt.
        BOOL* sw[11] = {&g_pConfig->m_bDemographicsPage,    &g_pConfig->m_bStatisticsPage,
                        &g_pConfig->m_bBPSummaryPage,       &g_pConfig->m_bColorizedGraphPage,
                        &g_pConfig->m_bBarGraphPage,        &g_pConfig->m_bBPHistogramPage,
                        &g_pConfig->m_bBPPiePage,           &g_pConfig->m_bBPCorrelationPage,
                        &g_pConfig->m_bFrequencyHistogramPage, &g_pConfig->m_bPRMAPPPHistogramPage,
                        &g_pConfig->m_bDataPage};
        for (auto* s : sw) *s = 0;
        for (int p : pages) *sw[p - 1] = 1;
    }

    fs::path dir;
    // TearDown writes this back even if SetUp ended before saving the real model, hence a starting
    // value.
    int savedModel = 5;
    // Lives as long as the fixture, so the dialog of OpenCase and the message boxes a test expects
    // later go through one driver. What it complains about becomes a non-fatal test failure.
    kv::ModalDriver driver{[](const std::string& m) { ADD_FAILURE() << m; }};
};

}  // namespace

TEST_F(ReportCommandTest, WritesTheSwitchedPagesRecordsTheCaseAndStartsTheProgram) {
    CKvdDoc doc;
    ReportView view;
    OpenCase(view, doc);
    OnlyPages({1, 2, 5, 10, 11});
    g_pConfig->m_bSpO2Report = 1;  // the case has no SpO2 samples
    view.OnReport();

    const fs::path start = dir / "KvdStart";
    // Page 5 arrives in 45.rp, not in a file of its own number, and it does so although page 4 is
    // off. The exact set also shows that no file is written for pages that are off.
    EXPECT_EQ(FilesIn(start), (std::set<std::string>{"Report.txt", "1.rp", "2.rp", "45.rp", "10.rp", "11.rp"}));
    const auto head = FileBytes(start / "Report.txt");
    const int32_t expectSwitches[11] = {1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1};
    // The switches are 4-byte integers from offset 0, so page 10 is read at offset 36 and the
    // eleven of them end at 44, where the SpO2 switch follows.
    for (int k = 0; k < 11; ++k) EXPECT_EQ(IntAt(head, 4 * k), expectSwitches[k]) << "page " << k + 1;
    EXPECT_EQ(IntAt(head, 44), 0) << "no SpO2 samples, no SpO2 page";
    EXPECT_EQ(IntAt(head, 48), -1);
    // The model is the last integer of the file, so it is found from the end, whatever the length
    // of what precedes it.
    EXPECT_EQ(IntAt(head, static_cast<size_t>(head.size()) - 4), MODEL_R4);

    CDeviceController* c = doc.m_pController;
    ASSERT_NE(c, nullptr);
    const int32_t included = static_cast<int32_t>(c->includedReadings.size());
    // IntAt also gives 0 for a missing file, so the comparisons below say something only when the
    // case has included readings.
    ASSERT_GT(included, 0);
    EXPECT_EQ(IntAt(FileBytes(start / "11.rp"), 0), included);
    EXPECT_EQ(IntAt(FileBytes(start / "45.rp"), 0), included);
    const auto p10 = FileBytes(start / "10.rp");
    // Must hold before the loop below, which indexes the bytes directly: its last double covers
    // offsets 292 to 299.
    ASSERT_EQ(p10.size(), 876u);
    EXPECT_EQ(IntAt(p10, 0), included);
    EXPECT_EQ(IntAt(p10, 8), included);
    // Every included reading lands in one pulse-rate class: the shares add up to 1.
    double sum = 0;
    for (int k = 0; k < 36; ++k) {
        double v;
        // The doubles start at offset 12, which is not a multiple of 8, so they are copied out
        // instead of being read through a pointer.
        std::memcpy(&v, &p10[12 + 8 * k], 8);
        sum += v;
    }
    // Up to 36 rounded fractions are added, so the sum can miss 1 by a few last digits.
    EXPECT_NEAR(sum, 1.0, 1e-9);
    const auto p2 = FileBytes(start / "2.rp");
    ASSERT_EQ(p2.size(), 1152u);
    EXPECT_EQ(IntAt(p2, 0), c->summary.includedCount);
    // The awake and asleep systolic thresholds stand next to each other and come from the
    // configuration, not from the case.
    EXPECT_EQ(IntAt(p2, 20), g_pConfig->m_nAwakeSysThresh);
    EXPECT_EQ(IntAt(p2, 24), g_pConfig->m_nAsleepSysThresh);

    // Opened only after OnReport, so the values are the ones that reached the disk.
    CIniFile cnf(CString::FromUtf8((dir / "Cnf.start").string()));
    EXPECT_EQ(cnf.GetString(u"START", u"CasePath", CString()), g_pConfig->m_strCasePath);
    EXPECT_EQ(cnf.GetString(u"START", u"Other", CString()), CString(u"kept"));
    EXPECT_EQ(view.starts, 1);
    EXPECT_EQ(view.lastDir, g_pConfig->m_strAppDir);
    // Guards the access to lastArgs[0] in the next line.
    ASSERT_EQ(view.lastArgs.size(), 1u);
    EXPECT_FALSE(view.lastArgs[0].IsEmpty());
}

TEST_F(ReportCommandTest, TitleFallsBackToTheLanguageTextWithoutACurrentReport) {
    CKvdDoc doc;
    ReportView view;
    OpenCase(view, doc);
    // Set before both fills, so the only difference between the two results is the file with the
    // current report's name.
    g_pConfig->m_strReportTitle = CString(u"Clinic");
    ReportData none;
    view.FillReportData(none);
    EXPECT_EQ(none.Header.ReportTitle, g_Language.Translate(u"Title", u"IDS_TITLE_RPT"));

    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the second fill reads it. The name in the file only enables the configured title: the
    // report is headed Clinic, not Mine.
    std::ofstream(dir / ("Report_" + g_pConfig->m_strCurrentConfig.ToUtf8() + ".ini"))
        << "[INFO]\ncurrentReportName=Mine\n";
    ReportData named;
    view.FillReportData(named);
    EXPECT_EQ(named.Header.ReportTitle, CString(u"Clinic"));
    EXPECT_EQ(named.Header.PatientName, doc.m_pController->header.Name);
}

TEST_F(ReportCommandTest, NothingHappensWithoutACase) {
    CKvdDoc doc;
    ReportView view;
    // A document is attached but no case was opened, and SetUp left m_bCaseShown at 0. The command
    // has to give up before it even creates the exchange folder.
    view.m_pDocument = &doc;
    view.OnReport();
    EXPECT_FALSE(fs::exists(dir / "KvdStart"));
    EXPECT_EQ(view.starts, 0);
}

TEST_F(ReportCommandTest, UnwritablePatientPageShowsTheFolderAndStartsNothing) {
    CKvdDoc doc;
    ReportView view;
    OpenCase(view, doc);
    OnlyPages({1});
    // A folder of that name makes opening the file for writing fail whatever rights the user has,
    // whereas read-only permissions would not stop a superuser.
    fs::create_directories(dir / "KvdStart" / "1.rp");  // a folder where the file should go
    driver.ExpectMessageBox(g_pConfig->m_strAppDir + u"/KvdStart/");
    view.OnReport();
    EXPECT_EQ(view.starts, 0);
    CIniFile cnf(CString::FromUtf8((dir / "Cnf.start").string()));
    // The failed page ends the command before the case is recorded, so Cnf.start keeps pointing at
    // nothing rather than at a case whose files are incomplete.
    EXPECT_TRUE(cnf.GetString(u"START", u"CasePath", CString()).IsEmpty());
}

TEST_F(ReportCommandTest, MissingOrNonExecutableProgramIsReported) {
    CKvdDoc doc;
    ReportView view;
    view.passThrough = true;
    OpenCase(view, doc);
    OnlyPages({1});
    // The name exists but mode 0644 has no execute bit, so this covers a start that is refused, as
    // opposed to a program that is not there.
    std::ofstream(dir / "SheetView.EXE") << "not a program";  // present but not executable
    ::chmod((dir / "SheetView.EXE").c_str(), 0644);
    driver.ExpectMessageBox(g_Language.Translate(u"Report", u"IDS_REPORT_PROGRAM_MISSING"));
    view.OnReport();
    EXPECT_TRUE(fs::exists(dir / "KvdStart" / "1.rp")) << "the files are written before the start";
}

namespace {

// Pumps the UI thread's events until `done` holds or ten seconds have gone.
template <class F>
bool PumpUntil(F done) {
    // The steady clock is not moved by changes of the system time, so the limit really is ten
    // seconds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the deadline: one that already holds returns at once, and one
    // that becomes true during the last sleep still counts as success.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        kv::ProcessPendingEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns early when nothing is queued; the sleep keeps the loop from
        // spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The application's main window, shown, as the report command finds it; the
// application forgets it before it goes.
struct ShownMainWindow {
    // Declared before the window, so it is destroyed after it.
    CWinApp app{u"Korveld"};
    CWnd main;
    // Fatal gtest assertions cannot be used in a constructor, so the result is kept for the test
    // to assert.
    bool created = false;
    ShownMainWindow() {
        created = main.Create(nullptr, u"main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0) != FALSE;
        app.m_pMainWnd = &main;
        main.ShowWindow(SW_SHOW);
    }
    // Runs before the members are destroyed, so the application never holds a pointer to a window
    // that is gone.
    ~ShownMainWindow() { app.m_pMainWnd = nullptr; }
};

}  // namespace

// The report program runs from the program folder with the main window's
// handle; the main window is hidden while it runs and comes back when it ends.
TEST_F(ReportCommandTest, MainWindowComesBackWhenTheReportProgramEnds) {
    // Declared first and so destroyed last: the main window outlives the document and the view.
    ShownMainWindow shown;
    ASSERT_TRUE(shown.created);
    CWnd& main = shown.main;

    CKvdDoc doc;
    ReportView view;
    view.passThrough = true;
    OpenCase(view, doc);
    OnlyPages({1});
    // Holds until the test lets it end, so the hidden window can be seen.
    const fs::path release = dir / "release";
    {
        // The inner block closes the script before it is started; otherwise its text might still
        // sit in the stream's buffer.
        std::ofstream script(dir / "Sheetview");
        // The relative names land in whatever folder the program runs in, which is what the test
        // checks. ran-in is written before ran-with, so waiting for ran-with covers both. For one
        // argument 1234 the second file reads 1:1234.
        script << "#!/bin/sh\n"
               << "pwd > ran-in\n"
               << "echo \"$#:$1\" > ran-with\n"
               << "while [ ! -e release ]; do sleep 0.02; done\n";
    }
    ::chmod((dir / "Sheetview").c_str(), 0755);

    // Has to return while the program still runs. The script waits for a file that is created
    // further down, so a call that waited for its end would never come back.
    view.OnReport();
    EXPECT_FALSE(main.IsWindowVisible()) << "hidden while the report program runs";
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(dir / "ran-with"); }));
    // Gives a window that is shown again too early time to appear before it is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kv::ProcessPendingEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(main.IsWindowVisible()) << "still hidden: the program has not ended";
    std::string args;
    { std::ifstream in(dir / "ran-with"); std::getline(in, args); }
    // The single argument is the window handle as a decimal number.
    EXPECT_EQ(args, "1:" + std::to_string(reinterpret_cast<intptr_t>(main.GetSafeHwnd())));
    std::string cwd;
    { std::ifstream in(dir / "ran-in"); std::getline(in, cwd); }
    // Both sides are made canonical because the temporary folder may be reached through a symbolic
    // link, which pwd can show resolved.
    EXPECT_EQ(fs::canonical(cwd), fs::canonical(dir));

    // Writing nothing still creates the file, and its existence is what ends the script's loop.
    std::ofstream(release) << "";
    EXPECT_TRUE(PumpUntil([&] { return main.IsWindowVisible() != FALSE; })) << "shown again after the end";
}

TEST_F(ReportCommandTest, MainWindowStaysVisibleWhenTheReportProgramCannotStart) {
    ShownMainWindow shown;
    ASSERT_TRUE(shown.created);
    CWnd& main = shown.main;

    CKvdDoc doc;
    ReportView view;
    view.passThrough = true;
    OpenCase(view, doc);
    OnlyPages({1});
    // Unlike the non-executable case, no program file is put into the folder at all.
    driver.ExpectMessageBox(g_Language.Translate(u"Report", u"IDS_REPORT_PROGRAM_MISSING"));
    view.OnReport();
    // Checked without pumping events: the window must be visible by the time OnReport returns.
    EXPECT_TRUE(main.IsWindowVisible());
}

namespace {

// An oximetry case built by hand: six samples, one desaturation event from
// 6 s to 12 s whose lowest value is 85.
CDeviceControllerTQ7* OximetryCase(CKvdDoc& doc, std::vector<SpO2Sample> samples) {
    delete doc.m_pController;
    auto* c = new CDeviceControllerTQ7;
    doc.m_pController = c;
    c->spo2Samples = std::move(samples);
    // Counted from the member, since the parameter has been moved from.
    c->header.SpO2DataCount = static_cast<int32_t>(c->spo2Samples.size());
    c->header.SecBegin = 7;
    c->header.SpO2EndYear = 2026;
    c->header.SpO2EndSec = 20;
    // Event times are in milliseconds while sample times are in seconds. The drop of 12 from 97
    // gives the lowest value, 85.
    c->spo2Events = {{97, 0, 6000, 12000, 12}};
    return c;
}

}  // namespace

TEST_F(ReportCommandTest, SpO2PageAnalysesSamplesAndEvents) {
    CKvdDoc doc;
    ReportView view;
    view.m_pDocument = &doc;
    SpO2Criteria criteria;  // level 88
    criteria.strText = CString(u"std");
    // The values are SpO2, pulse and second. The second sample is 0 in both, so five of the six
    // are valid.
    CDeviceControllerTQ7* c = OximetryCase(doc, {{97, 70, 0}, {0, 0, 4}, {85, 72, 8}, {90, 230, 12}, {96, 68, 16},
                                                  {93, 66, 20}});
    // The controller gets only a pointer to a local, which has to live until the page is filled.
    c->spo2Criteria = &criteria;
    g_pConfig->m_bSpO2Report = 1;
    ReportSpO2Data d;
    ASSERT_TRUE(view.FillSpO2Page(d));

    EXPECT_EQ(d.Samples.size(), 6u);
    EXPECT_EQ(d.SpO2Criteria.Text, std::string("std"));
    EXPECT_EQ(d.SpO2Criteria.CriterialLevel, 88);
    EXPECT_EQ(d.PRCriteria.MaxPR, 220) << "no pulse criteria: the defaults";
    EXPECT_EQ(d.BeginSecond, 7);
    EXPECT_EQ(d.EndTime[0], 2026);
    EXPECT_EQ(d.EndTime[5], 20);
    EXPECT_EQ(std::vector<int32_t>(d.Window, d.Window + 4), (std::vector<int32_t>{0, 6, 0, 20}));
    // Outside the event only the first sample counts; the last one lies after it.
    EXPECT_FLOAT_EQ(d.SpO2Stats[12].f, 97.0f);
    // The 0 sample before the event's start and the 85 inside it are low.
    EXPECT_FLOAT_EQ(d.SpO2Stats[13].f, 2.0f);
    EXPECT_EQ(d.SpO2Stats[14].i, 1);
    EXPECT_FLOAT_EQ(d.SpO2Stats[16].f, 85.0f);
    EXPECT_FLOAT_EQ(d.SpO2Stats[17].f, 85.0f);
    EXPECT_EQ(d.NadirClassCount[2], 1) << "85 lies in the 85-89 band";
    // Together with the line above: the one event is counted once and in no other class.
    EXPECT_EQ(std::count(d.NadirClassCount, d.NadirClassCount + 14, 0), 13);
    // 70 + 72 + 230 + 68 + 66 = 506 over the five samples with a pulse, which is 101.2; the sample
    // with pulse 0 is left out of both sum and count.
    EXPECT_FLOAT_EQ(d.SpO2Stats[18].f, 506.0f / 5.0f) << "a pulse of 230 still counts for the mean";
    EXPECT_EQ(d.SpO2Stats[15].i, 93);
    EXPECT_EQ(d.SpO2Stats[19].i, 66);
    EXPECT_FLOAT_EQ(d.CumulativeShare[100], 1.0f);
    // One of the five valid samples, the 85, lies below 90. The sample of exactly 90 is not
    // counted, or the share would be 0.4, and the 0 sample is not either.
    EXPECT_FLOAT_EQ(d.CumulativeShare[90], 0.2f);
    EXPECT_FLOAT_EQ(d.CumulativeShare[1], 0.0f);
    EXPECT_FLOAT_EQ(d.LevelShare[2], 0.2f);
    EXPECT_EQ(d.SpO2Stats[0].i, 1);
    // The event lasts 12 - 6 = 6 s; the factor is one sixtieth in single precision, which makes
    // 0.1 minute.
    EXPECT_FLOAT_EQ(d.SpO2Stats[1].f, 6 * 0.016666668f);
    EXPECT_FLOAT_EQ(d.SpO2Stats[2].f, 6.0f);
    EXPECT_FLOAT_EQ(d.SpO2Stats[3].f, 600.0f);
    EXPECT_FLOAT_EQ(d.SpO2Stats[4].f, 1.0f / 6.0f);
    EXPECT_FLOAT_EQ(d.SpO2Stats[5].f, 720.0f);
    EXPECT_EQ(d.SpO2Stats[6].i, 0);
    EXPECT_FLOAT_EQ(d.SpO2Stats[10].f, 1.0f / 6.0f);
}

TEST_F(ReportCommandTest, SpO2PageWithoutValidSamplesOrSwitchedOff) {
    CKvdDoc doc;
    ReportView view;
    view.m_pDocument = &doc;
    // Both samples have a pulse but no SpO2 value, and the case still carries the event that
    // OximetryCase adds.
    OximetryCase(doc, {{0, 70, 0}, {0, 71, 4}});
    g_pConfig->m_bSpO2Report = 0;
    ReportSpO2Data off;
    // A page that is switched off is not a failure: the call succeeds and leaves the data as
    // constructed.
    EXPECT_TRUE(view.FillSpO2Page(off));
    EXPECT_TRUE(off.Samples.empty());
    EXPECT_EQ(off.Window[3], 600);

    g_pConfig->m_bSpO2Report = 1;
    ReportSpO2Data zero;
    // The refusal comes after part of the work: the samples are copied and the pulse mean, (70 +
    // 71) / 2 = 70.5, is there, while the event is not counted.
    EXPECT_FALSE(view.FillSpO2Page(zero)) << "every SpO2 value is 0";
    EXPECT_EQ(zero.Samples.size(), 2u);
    EXPECT_FLOAT_EQ(zero.SpO2Stats[18].f, 70.5f);
    EXPECT_EQ(zero.SpO2Stats[0].i, 0) << "the event values stay at their defaults";
    EXPECT_FLOAT_EQ(zero.SpO2Stats[12].f, 0.0f);
}

// What the pages of an R4 case carry, against values counted here from the
// case's readings: the test duration, the shares over threshold of the
// frequency page and the correlation of the readings.
TEST_F(ReportCommandTest, R4CaseCarriesItsDurationLoadsAndCorrelation) {
    CKvdDoc doc;
    ReportView view;
    OpenCase(view, doc);
    OnlyPages({3, 8, 9});
    ReportData r;
    view.FillReportData(r);
    const CDeviceController* c = doc.m_pController;
    const std::vector<BpReading>& all = c->allReadings;
    // Pins the data file, so a changed case fails here and not in the derived values below.
    ASSERT_EQ(all.size(), 40u);

    // 2026-03-07 08:00 to 2026-03-08 03:30.
    EXPECT_EQ(r.Header.TestEnd.Year, 2026);
    EXPECT_EQ(r.Header.TestEnd.Day, 8);
    EXPECT_EQ(r.Header.TestEnd.Hour, 3);
    EXPECT_EQ(r.Header.TestEnd.Minute, 30);
    EXPECT_EQ(r.Page3.TestHours, 19);
    EXPECT_EQ(r.Page3.TestMinutes, 30);
    EXPECT_EQ(r.Header.DurationHours, 0) << "the head of an R4 report carries no duration";

    // Awake 07:00 to 22:00 by the case's own periods.
    std::vector<BpReading> awake, asleep;
    for (const BpReading& b : all) {
        if (!b.included) continue;
        // Minutes since midnight: 07:00 is 420 and 22:00 is 1320. Both limits belong to the awake
        // period, so a reading at exactly 22:00 is awake and one at 22:01 asleep.
        const int m = b.hour * 60 + b.minute;
        (m < 420 || m > 1320 ? asleep : awake).push_back(b);
    }
    // The list must not be empty: 0 / 0 gives NaN, which the checks for more than 0 below would
    // refuse.
    auto share = [](const std::vector<BpReading>& rs, auto over) {
        return static_cast<double>(std::count_if(rs.begin(), rs.end(), over)) / static_cast<double>(rs.size());
    };
    const int sysA = g_pConfig->m_nAwakeSysThresh, diaA = g_pConfig->m_nAwakeDiaThresh;
    const int sysS = g_pConfig->m_nAsleepSysThresh, diaS = g_pConfig->m_nAsleepDiaThresh;
    ASSERT_EQ(r.Page9.AwakeCount[0], static_cast<int32_t>(awake.size()));
    ASSERT_EQ(r.Page9.AsleepCount[0], static_cast<int32_t>(asleep.size()));
    // The order is that of OverShare: awake systolic, awake diastolic, asleep systolic, asleep
    // diastolic. A reading equal to its threshold is not over it.
    const double expectOver[4] = {share(awake, [&](const BpReading& b) { return b.systolic > sysA; }),
                                  share(awake, [&](const BpReading& b) { return b.diastolic > diaA; }),
                                  share(asleep, [&](const BpReading& b) { return b.systolic > sysS; }),
                                  share(asleep, [&](const BpReading& b) { return b.diastolic > diaS; })};
    // Without readings over the threshold the comparison below could pass as 0 against 0.
    ASSERT_GT(expectOver[0], 0.0) << "the case has awake readings over 140 mmHg";
    ASSERT_GT(expectOver[2], 0.0) << "the case has asleep readings over 120 mmHg";
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(r.Page9.OverShare[k], expectOver[k]) << k;

    // The correlation of the included readings, awake and asleep apart.
    ASSERT_EQ(r.Page8.awakePoints.size(), awake.size());
    ASSERT_EQ(r.Page8.asleepPoints.size(), asleep.size());
    EXPECT_EQ(r.Page8.awakePoints.front().systolic, awake.front().systolic);
    // The means are taken over awake and asleep readings together, because the page has one
    // correlation for both groups although it lists their points apart.
    double mx = 0, my = 0, n = 0;
    for (const auto* v : {&awake, &asleep})
        for (const BpReading& b : *v) mx += b.systolic, my += b.diastolic, ++n;
    mx /= n;
    my /= n;
    double sxy = 0, sxx = 0, syy = 0;
    for (const auto* v : {&awake, &asleep})
        for (const BpReading& b : *v) {
            // The sums are not divided by n, since that factor cancels in both the coefficient and
            // the slope.
            sxy += (b.systolic - mx) * (b.diastolic - my);
            sxx += (b.systolic - mx) * (b.systolic - mx);
            syy += (b.diastolic - my) * (b.diastolic - my);
        }
    EXPECT_NEAR(r.Page8.r, sxy / std::sqrt(sxx * syy), 1e-12);
    EXPECT_NEAR(r.Page8.slopeDiaOnSys, sxy / sxx, 1e-12);
    // The centre is cut to a whole number, not rounded: 131.9 would become 131.
    EXPECT_EQ(r.Page8.centreSys, static_cast<int32_t>(mx));
    EXPECT_EQ(r.Header.PageOn[7], 1);
}

TEST_F(ReportCommandTest, CorrelationPageOfNoReadingsStaysOutOfTheReport) {
    CKvdDoc doc;
    ReportView view;
    OpenCase(view, doc);
    OnlyPages({2, 8});
    // Cleared after the case is open, so a case is shown but none of its readings is included.
    for (BpReading& b : doc.m_pController->allReadings) b.included = 0;
    view.OnReport();
    const auto head = FileBytes(dir / "KvdStart" / "Report.txt");
    // Page 8 is on in the configuration, yet its switch in the file, at offset 28, is 0, so the
    // report program is not told of a page without a file.
    EXPECT_EQ(IntAt(head, 4 * 7), 0);
    EXPECT_EQ(IntAt(head, 4 * 1), 1);
    EXPECT_EQ(FilesIn(dir / "KvdStart"), (std::set<std::string>{"Report.txt", "2.rp"}));
}

// Whole hours and the minutes beyond them, in the head of a timed family's
// report and on page 3; a test shorter than a day has its hours too.
TEST_F(ReportCommandTest, DurationCountsEveryHourOfTheTest) {
    // The test starts on the 7th at 10:00. The cases are no time at all, part of a day, one minute
    // short of a day, and more than a day: the 8th at 12:05 is 24 + 2 = 26 hours and 5 minutes.
    struct Case {
        int endDay, endHour, endMinute;
        int hours, minutes;
    } cases[] = {{7, 10, 0, 0, 0}, {7, 12, 5, 2, 5}, {8, 9, 59, 23, 59}, {8, 12, 5, 26, 5}};
    // The head carries a duration for this family, unlike for R4. The fixture saved the model
    // beforehand and restores it.
    g_nModelType = MODEL_TQ7;
    OnlyPages({3});
    for (const Case& k : cases) {
        CKvdDoc doc;
        ReportView view;
        view.m_pDocument = &doc;
        delete doc.m_pController;
        auto* c = new CDeviceControllerTQ7;
        doc.m_pController = c;
        DeviceParams& h = c->header;
        h.YearBegin = h.LastYear = 2026;
        h.MonthBegin = h.LastMonth = 3;
        h.DayBegin = 7;
        h.HourBegin = 10;
        h.MinBegin = 0;
        h.LastDay = k.endDay;
        h.LastHour = k.endHour;
        h.LastMin = k.endMinute;
        // The digits of the name match the start set above, 2026-03-07 10:00.
        g_pConfig->m_strCasePath = CString::FromUtf8((dir / "cases" / "2603071000.kvc").string());
        ReportData r;
        view.FillReportData(r);
        EXPECT_EQ(r.Header.DurationHours, k.hours) << k.endDay << " " << k.endHour << ":" << k.endMinute;
        EXPECT_EQ(r.Header.DurationMinutes, k.minutes);
        EXPECT_EQ(r.Page3.TestHours, k.hours);
        EXPECT_EQ(r.Page3.TestMinutes, k.minutes);
    }
}
