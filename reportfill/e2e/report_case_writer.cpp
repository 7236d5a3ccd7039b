// Korveld's side of the end-to-end report tests and of the report benchmark:
// writes a recording as a case file with the program's own case writers,
// opens it in the main view as the open-data command does and runs the
// report command, which fills the report record and writes the exchange
// files into <application folder>/KvdStart/. Only the start of the report
// program is left out.
//
//   report_case_writer APP_DIR r4|tq7 [READINGS [SPO2_SECONDS [SPO2_KIND]]]
//
// APP_DIR must hold QelConfig.ini, Cnf.start and the Language and res folders.
// Exit code 0 when the files are written.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/Build.h"
#include "config/ConfigManager.h"
#include "config/IniFile.h"
#include "config/Language.h"
#include "controller/DeviceController.h"
#include "device/ProtocolBase.h"
#include "device/ProtocolR4.h"
#include "platform/gui/Wnd.h"
#include "reportfill/e2e/ReportCases.h"
#include "ui/KvdDoc.h"
#include "ui/KvdView.h"

namespace {

class WriterView : public CKvdView {
public:
    using CKvdView::OnInitialUpdate;
    CString casePath;
    bool started = false;

protected:
    INT_PTR ChooseCase(CString& path) override {
        path = casePath;
        return IDOK;
    }
    bool StartReportProgram(const CString&, const std::vector<CString>&) override {
        started = true;
        return true;
    }
};

BpReading ToBp(const rpte2e::Reading& g, int index, int offset) {
    BpReading b;
    b.index = index;
    b.systolic = g.systolic;
    b.diastolic = g.diastolic;
    b.pulse = g.pulse;
    b.mean = g.mean;
    b.errorCode = g.error;
    b.year = g.year;
    b.month = g.month;
    b.day = g.day;
    b.hour = g.hour;
    b.minute = g.minute;
    b.offsetMinutes = offset;
    b.included = static_cast<uint8_t>(g.included);
    return b;
}

int Fail(const char* what) {
    std::fprintf(stderr, "report_case_writer: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Fail("usage: report_case_writer APP_DIR r4|tq7 [READINGS [SPO2_SECONDS [SPO2_KIND]]]");
    const CString appDir = CString::FromUtf8(argv[1]);
    const std::string family = argv[2];
    const int count = argc > 3 ? std::atoi(argv[3]) : 0;
    const int seconds = argc > 4 ? std::atoi(argv[4]) : 0;
    const int spo2Kind = argc > 5 ? std::atoi(argv[5]) : 0;
    const bool r4 = family == "r4";
    if (!r4 && family != "tq7") return Fail("family must be r4 or tq7");

    kv::EnsureApplication();
    SetAppDirectoryOverride(appDir);
    g_nModelType = r4 ? MODEL_R4 : MODEL_TQ7;
    g_pConfig = CreateConfigManager(g_nModelType);
    if (!g_pConfig || !g_pConfig->LoadConfig()) return Fail("the configuration does not load");
    BuildLanguageList(g_pConfig->m_strAppDir + u"/Language");
    g_Language.SetLanguage(u"English");
    g_Language.LoadLanguageFile();
    for (BOOL* page : {&g_pConfig->m_bDemographicsPage, &g_pConfig->m_bStatisticsPage, &g_pConfig->m_bBPSummaryPage,
                       &g_pConfig->m_bColorizedGraphPage, &g_pConfig->m_bBarGraphPage, &g_pConfig->m_bBPHistogramPage,
                       &g_pConfig->m_bBPPiePage, &g_pConfig->m_bBPCorrelationPage,
                       &g_pConfig->m_bFrequencyHistogramPage, &g_pConfig->m_bPRMAPPPHistogramPage,
                       &g_pConfig->m_bDataPage})
        *page = 1;
    g_pConfig->m_bSpO2Report = r4 ? 0 : 1;
    g_pConfig->m_nSpO2ReportKind = spo2Kind;
    g_pConfig->m_bUseDefaultPath = 0;
    g_pConfig->m_strPatientFilePath = appDir + u"/data";

    rpte2e::Recording rec = rpte2e::DayAndNight(count);
    if (!r4) rec.samples = rpte2e::NightOximetry(seconds);
    const CString casePath = appDir + u"/data/" + (r4 ? u"0126030708.kvc" : u"2603070810.kvc");

    DeviceParams p;
    p.Name = CString::FromUtf8(rec.name);
    p.ID = CString::FromUtf8(rec.id);
    p.Count = static_cast<int32_t>(rec.readings.size());
    p.YearBegin = rec.year;
    p.MonthBegin = rec.month;
    p.DayBegin = rec.day;
    p.HourBegin = rec.hour;
    p.MinBegin = rec.minute;
    p.SecBegin = rec.second;
    p.AwakeStart = rec.awakeStart;
    p.AsleepStart = rec.asleepStart;
    p.AwakeHour = rec.awakeStart / 60;
    p.AsleepHour = rec.asleepStart / 60;
    p.AwakeDuration = 15;
    p.AsleepDuration = 30;
    p.SpO2DataCount = static_cast<int32_t>(rec.samples.size());

    auto minutesOf = [&](const rpte2e::Reading& g) {
        // Days from the start month's first day are enough here: a recording
        // of at most a few weeks.
        int y = rec.year, mo = rec.month, d = rec.day, h = rec.hour, mi = rec.minute;
        int minutes = 0;
        while (y != g.year || mo != g.month || d != g.day) {
            rpte2e::detail::AddMinutes(y, mo, d, h, mi, 24 * 60);
            minutes += 24 * 60;
        }
        return minutes + (g.hour * 60 + g.minute) - (rec.hour * 60 + rec.minute);
    };

    bool written = false;
    if (r4) {
        CProtocolR4 writer;
        writer.m_params = p;
        int i = 0;
        for (const auto& g : rec.readings) writer.m_readings.push_back(ToBp(g, i++, 0));
        written = writer.SaveCase(casePath);
        // The periods of the day, as the case information dialog stores them.
        CIniFile ini(casePath, FALSE);
        written = written && ini.WriteInt(u"TEST 1", u"Awake Time", rec.awakeStart / 30) &&
                  ini.WriteInt(u"TEST 1", u"Asleep Time", rec.asleepStart / 30);
    } else {
        CProtocolBase writer;
        writer.m_params = p;
        int i = 0;
        for (const auto& g : rec.readings) writer.m_readings.push_back(ToBp(g, i++, minutesOf(g)));
        for (const auto& s : rec.samples) writer.m_samples.push_back({s.spo2, s.pulse, s.seconds});
        written = writer.SaveABPPatInfoFile(casePath) && writer.SaveABPFile(casePath) && writer.SaveSpO2File(casePath);
    }
    if (!written) return Fail("the case file could not be written");

    CKvdDoc doc;
    WriterView view;
    view.casePath = casePath;
    view.m_pDocument = &doc;
    if (!view.Create(nullptr, u"view", WS_OVERLAPPED, CRect(0, 0, 1000, 680), nullptr, AFX_IDW_PANE_FIRST))
        return Fail("the view cannot be created");
    view.OnInitialUpdate();
    view.OnOpenData();
    if (!g_pConfig->m_bCaseShown) return Fail("the case does not open");
    view.OnReport();
    if (!view.started) return Fail("the report command did not get to the report program");
    delete g_pConfig;
    g_pConfig = nullptr;
    return 0;
}
