// Statistics, configuration-info and sleep-period dialogs, headless.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "casefile/dialogs/CaseInfoDlgs.h"
#include "controller/DeviceController.h"
#include "casefile/tests/CaseTestUtil.h"
#include "config/Build.h"
#include "config/ConfigManagers.h"
#include "config/Language.h"
#include "platform/gui/ModalDriver.h"

#include <QImage>
#include "casefile/dialogs/tests/EnglishR4Test.h"
#include "tests/support/KvTestSupport.h"

namespace fs = std::filesystem;

namespace {

CString T(const char16_t* section, const char16_t* key) { return g_Language.Translate(section, key); }
// Shorthand for the section from which most of the expected texts here come.
CString L(const char16_t* key) { return T(u"Dialog Setting", key); }

// Adds to the English start-up a one-file case writer, a control reader and the dialog driver. The
// controllers are made in the tests, which fill in just the fields they need.
class CaseInfoTest : public EnglishR4Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartApp("kv-caseinfo"));
    }
    // Uses the same file name each time, so a call replaces the case written before it. The caller
    // supplies everything after the name, including "Test Count", which lets a test leave that
    // out.
    CString WriteCase(const std::string& testSection) {
        const fs::path p = dir / "case.kvc";
        std::ofstream(p) << "[PATIENT DATA]\r\nName=A\r\n" << testSection;
        return CString::FromUtf8(p.string());
    }
    CString Item(CDialog& d, int id) {
        CString s;
        d.GetDlgItemText(id, s);
        return s;
    }

    kv::ModalDriver driver{[](const std::string& m) { ADD_FAILURE() << m; }};
};

TEST_F(CaseInfoTest, StatisticsShowCountsMeansLoadsAndThresholds) {
    CDeviceController c;
    c.summary.awakeCount = 10;
    c.summary.awake.sysOverThreshold = 3;
    c.summary.awake.diaOverThreshold = 1;
    // 121.25 and 40.75 are exact in binary, so one decimal is a true tie and goes to the even
    // digit: 121.2 and 40.8.
    c.summary.awake.sysMean = 121.25f;
    c.summary.awake.diaMean = 80.5f;
    c.summary.awake.pulseMean = 70.04f;
    c.summary.awake.ppMean = 40.75f;
    c.summary.asleepCount = 0;
    c.summary.asleep.sysOverThreshold = 2;  // no asleep reading: the load stays 0
    c.summary.includedCount = 12;
    // Loads are the share of readings over the threshold, in percent: 6 of 12 gives 50.0 here, and
    // 3 and 1 of 10 awake readings give 30.0 and 10.0. With an asleep count of 0 there is nothing
    // to divide by, and 0.0 is shown.
    c.summary.all.sysOverThreshold = 6;
    g_pConfig->m_nAwakeSysThresh = 135;
    g_pConfig->m_nAwakeDiaThresh = 85;
    g_pConfig->m_nAsleepSysThresh = 120;
    g_pConfig->m_nAsleepDiaThresh = 70;
    CStatisticsDlg dlg;
    // The dialog works on this controller, which has to be set before DoModal fills the controls.
    dlg.SetController(&c);
    driver.ExpectDialog(IDD_STATISTICS, [&](CDialog& d) {
        const struct { int id; const char16_t* text; } expected[] = {
            {1120, u"10"},          {1121, u"121.2/80.5"}, {1122, u"70.0"}, {1123, u"40.8"},
            {1132, u"30.0"},        {1133, u"10.0"},       {1124, u"0"},    {1135, u"0.0"},
            {1128, u"12"},          {1138, u"50.0"},       {1134, u"135/85"}, {1048, u"120/70"},
        };
        for (const auto& e : expected) EXPECT_EQ(Item(d, e.id), CString(e.text)) << e.id;
        EXPECT_EQ(d.GetWindowText(), T(u"Global Setting", u"IDS_STA_MESSAGE"));
        EXPECT_EQ(Item(d, 1062), T(u"Global Setting", u"IDS_PLUSE_RATE") + u"[" + T(u"Menu Setting", u"IDS_HEART_RATE") + u"]");
        kv::ClickDlgButton(&d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(CaseInfoTest, SleepPeriodPreselectsHalfHoursAndReturnsTheChoiceOnlyOnOk) {
    struct Case { int awake, asleep, awakeItem, asleepItem; };
    // Times are minutes after midnight and items are half hours, so 22:30 is 1350 / 30 = item 45,
    // and 23:59 is 1439 / 30, cut down to 47. Out-of-range input is held to the ends: -30 selects
    // 0 and 5000 selects 47.
    const Case cases[] = {{7 * 60, 22 * 60 + 30, 14, 45}, {0, 23 * 60 + 59, 0, 47}, {-30, 5000, 0, 47}};
    for (const Case& c : cases) {
        CSleepPeriodDlg dlg;
        // The asleep time comes first in SetPeriod, the reverse of the order in the table above;
        // both are plain ints, so a swap would compile.
        dlg.SetPeriod(c.asleep, c.awake);
        driver.ExpectDialog(IDD_SLEEP_PERIOD, [&](CDialog& d) {
            auto* awake = static_cast<CComboBox*>(d.GetDlgItem(CSleepPeriodDlg::IDC_AWAKE));
            auto* asleep = static_cast<CComboBox*>(d.GetDlgItem(CSleepPeriodDlg::IDC_ASLEEP));
            ASSERT_EQ(awake->GetCount(), 48);
            EXPECT_EQ(awake->GetCurSel(), c.awakeItem) << c.awake;
            EXPECT_EQ(asleep->GetCurSel(), c.asleepItem) << c.asleep;
            CString text;
            asleep->GetLBText(45, text);
            EXPECT_EQ(text, CString(u"22:30"));
            // Item 13 is preselected in no row, so this is a real change that Cancel has to drop.
            awake->Choose(13);
            kv::ClickDlgButton(&d, IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // Even -30 and 5000 come back as they were set: the limits apply to the preselected item,
        // not to the stored period.
        EXPECT_EQ(dlg.GetAwakeStart(), c.awake) << "Cancel keeps what was set";
        EXPECT_EQ(dlg.GetAsleepStart(), c.asleep);
    }
    CSleepPeriodDlg dlg;
    dlg.SetPeriod(22 * 60, 7 * 60);
    driver.ExpectDialog(IDD_SLEEP_PERIOD, [&](CDialog& d) {
        static_cast<CComboBox*>(d.GetDlgItem(CSleepPeriodDlg::IDC_AWAKE))->Choose(13);
        static_cast<CComboBox*>(d.GetDlgItem(CSleepPeriodDlg::IDC_ASLEEP))->Choose(47);
        kv::ClickDlgButton(&d, CSleepPeriodDlg::IDC_CONFIRM);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Item 13 is 13 * 30 = 390 minutes, or 06:30, and item 47 is 1410 minutes, or 23:30.
    EXPECT_EQ(dlg.GetAwakeStart(), 6 * 60 + 30);
    EXPECT_EQ(dlg.GetAsleepStart(), 23 * 60 + 30);
}

TEST_F(CaseInfoTest, ConfigInfoTextFollowsTheFamilyDeviceTypeAndProtocol) {
    CDeviceController c;
    DeviceParams& h = c.header;
    h.AutoMode = 1;
    h.AwakeHour = 7, h.AwakeMin = 0, h.AwakeDuration = 30;
    // A duration of 0 is shown as "none", unlike the awake interval of 30, which is shown as a
    // number.
    h.AsleepHour = 22, h.AsleepMin = 30, h.AsleepDuration = 0;
    h.SpecialHourStart = -1, h.SpecialMinStart = 15;  // an unset hour: none, whatever the minute
    h.SpecialHourEnd = 9, h.SpecialMinEnd = 5, h.SpecialDuration = 0;
    h.MeasureMode = 2, h.AwakeAlarm = 1, h.AsleepAlarm = 0;
    h.AwakeSysMin = 90, h.AwakeSysMax = 160, h.MaxCuffPressure = 280;

    // The schedule block in its exact order. Hours and minutes are padded to two digits, so 9 and
    // 5 give "09:05", and an interval of 0 gives the "none" text.
    const CString schedule = L(u"IDS_START_KEY") + L(u"IDS_SWITCH_ON") + u"\r\n" + L(u"IDS_NOSLEEP_TIME") + u"07:00 " +
                             L(u"IDS_INTERVAL") + u"30\r\n" + L(u"IDS_SLEEP_TIME") + u"22:30 " + L(u"IDS_INTERVAL") +
                             L(u"IDS_NONE") + u"\r\n" + L(u"IDS_SPECIAL_TIME") + L(u"IDS_NONE") + u"\r\n" +
                             L(u"IDS_SPECIAL_END") + u"09:05\r\n" + L(u"IDS_INTERVAL") + L(u"IDS_NONE") + u"\r\n";
    const CString mode = L(u"IDS_MEASUREMODE") + L(u"IDS_NEONATE") + u"\r\n";
    const CString sysRange = L(u"IDS_AWAKE_SYS_WARN_RANGE") + u"90-160\r\n";
    const CString avg = L(u"IDS_AWAKE_AVG_WARN_RANGE");
    const CString maxCuff = L(u"IDS_MAXPRESSVALUE") + u"280\r\n";

    // What each pair of device type and protocol adds to the schedule. The rows change both values
    // together, so a row speaks for its pair and not for either value alone.
    struct Case { const char* section; bool alarms, modeLine, avgLines; };
    const Case cases[] = {
        {"DeviceType=48\r\nProtocolVersion=0\r\n", false, false, false},
        {"DeviceType=64\r\nProtocolVersion=0\r\n", false, false, false},
        {"DeviceType=50\r\nProtocolVersion=1\r\n", false, false, false},
        {"DeviceType=49\r\nProtocolVersion=2\r\n", true, false, false},
        {"DeviceType=63\r\nProtocolVersion=3\r\n", true, true, true},
    };
    for (const Case& k : cases) {
        // Device type and protocol are read from the case file, while the schedule and the limits
        // come from c.header, which stays the same for every row.
        c.SetCasePath(WriteCase(std::string("Test Count=1\r\n[TEST 1]\r\n") + k.section));
        const CString text = CConfigInfoDlg::BuildText(c, MODEL_R4);
        ASSERT_EQ(text.Find(schedule), 0) << k.section << text.ToUtf8();
        // Without alarms the text must be the schedule and nothing more, which an equality test
        // shows better than a search for each missing line.
        if (!k.alarms) {
            EXPECT_EQ(text, schedule) << k.section;
            continue;
        }
        // Compared with the flag, so the line is required where it belongs and forbidden where it
        // does not.
        EXPECT_EQ(text.Find(mode) >= 0, k.modeLine) << k.section;
        EXPECT_EQ(text.Find(avg) >= 0, k.avgLines) << k.section;
        EXPECT_GE(text.Find(L(u"IDS_ASLEEPWARN") + L(u"IDS_TURN_OFF") + u"\r\n"), 0);
        EXPECT_GE(text.Find(sysRange), 0);
        // The cuff limit has to be the last line, with nothing after it.
        EXPECT_EQ(text.Right(maxCuff.GetLength()), maxCuff);
    }
    // Family 1 has neither the start key nor a special period.
    const CString one = CConfigInfoDlg::BuildText(c, 1);
    // The case is still the one from the last row, type 63 with protocol 3, so only the family
    // passed in has changed.
    EXPECT_EQ(one.Find(L(u"IDS_START_KEY")), -1);
    EXPECT_EQ(one.Find(L(u"IDS_SPECIAL_TIME")), -1);
    // A case without Test Count shows no text.
    c.SetCasePath(WriteCase(""));
    EXPECT_TRUE(CConfigInfoDlg::BuildText(c, MODEL_R4).IsEmpty());
}

TEST_F(CaseInfoTest, ConfigInfoWithoutAShownCaseSaysSoAndShowsNothing) {
    CDeviceController c;
    // Set before the dialog opens, since the flag decides during start-up whether the box appears.
    g_pConfig->m_bCaseShown = 0;
    CConfigInfoDlg dlg;
    dlg.SetController(&c);
    driver.ExpectDialog(IDD_CONFIG_INFO, [&](CDialog& d) {
        EXPECT_EQ(driver.BoxTexts().back(), T(u"ZuvezOvev", u"IDS_NOCASE_SELECTED"));
        CString text;
        d.GetDlgItemText(CConfigInfoDlg::IDC_TEXT, text);
        EXPECT_TRUE(text.IsEmpty());
        kv::ClickDlgButton(&d, IDOK);
    });
    // The box is shown from the dialog's start-up, before its script runs.
    driver.ExpectMessageBox(T(u"ZuvezOvev", u"IDS_NOCASE_SELECTED"));
    EXPECT_EQ(dlg.DoModal(), IDOK);

    // With the flag set and a case that has a Test Count, the same dialog must fill its text and
    // show no box; none is queued for this run.
    g_pConfig->m_bCaseShown = 1;
    c.SetCasePath(WriteCase("Test Count=1\r\n[TEST 1]\r\nDeviceType=48\r\n"));
    CConfigInfoDlg shown;
    shown.SetController(&c);
    driver.ExpectDialog(IDD_CONFIG_INFO, [&](CDialog& d) {
        CString text;
        d.GetDlgItemText(CConfigInfoDlg::IDC_TEXT, text);
        // The dialog takes the family from the global g_nModelType, whereas BuildText itself takes
        // it as an argument.
        EXPECT_EQ(text, CConfigInfoDlg::BuildText(c, g_nModelType));
        EXPECT_EQ(d.GetWindowText(), T(u"Global Setting", u"IDS_CON_MESSAGE"));
        kv::ClickDlgButton(&d, IDOK);
    });
    EXPECT_EQ(shown.DoModal(), IDOK);
}

TEST_F(CaseInfoTest, WearNotesFollowTheFamilyAndAMissingPictureLeavesTheFilledFrame) {
    // Number and key are separate because the notes are always numbered from 1, even where the
    // first text used is IDS_USER_INFO2.
    auto note = [](int number, int key) {
        CString k, n;
        k.Format(u"IDS_USER_INFO%d", key);
        n.Format(u"%d.", number);
        return n + L(k) + u"\r\n\r\n";
    };
    struct Case { int model; int firstKey; int count; };
    // Models 5 and 6 leave out the first text: notes 1 to 6 use keys 2 to 7. Models 7 and 1 use
    // keys 1 to 7 for notes 1 to 7.
    const Case cases[] = {{5, 2, 6}, {6, 2, 6}, {7, 1, 7}, {1, 1, 7}};
    // The model is a global that the fixture does not restore, so the test puts it back itself
    // before it ends.
    const int savedModel = g_nModelType;
    for (const Case& c : cases) {
        g_nModelType = c.model;
        CString expected;
        for (int i = 0; i < c.count; ++i) expected += note(i + 1, c.firstKey + i);
        CWearDlg dlg;
        driver.ExpectDialog(IDD_WEAR, [&](CDialog& d) {
            EXPECT_EQ(Item(d, CWearDlg::IDC_NOTES), expected) << c.model;
            EXPECT_EQ(d.GetWindowText(), T(u"Message Setting", u"IDS_DLG_WEAR"));
            if (c.model == 1) {
                const CString png = CString::FromUtf8((dir / "wear.png").string());
                ASSERT_TRUE(kv::RenderToPng(&d, png));
                QImage shot(QString::fromStdString(png.ToUtf8()));
                ASSERT_FALSE(shot.isNull());
                CRect r;
                d.GetDlgItem(CWearDlg::IDC_PICTURE)->GetWindowRect(&r);
                // The rectangle arrives in screen coordinates, while the rendered image starts at
                // the dialog's own corner.
                d.ScreenToClient(&r);
                // The middle of the frame, well away from any border, shows the fill colour when
                // no picture has been drawn over it.
                const QColor px = shot.pixelColor(r.left + r.Width() / 2, r.top + r.Height() / 2);
                EXPECT_EQ(px.red(), 0xC7);
                EXPECT_EQ(px.green(), 0xED);
                EXPECT_EQ(px.blue(), 0xCC);
            }
            kv::ClickDlgButton(&d, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    g_nModelType = savedModel;
    // The path is made from the application folder and the language, here English, and is returned
    // whether or not the picture exists.
    EXPECT_EQ(CWearDlg::PicturePath(), g_pConfig->m_strAppDir + u"/res/wear_ENG.JPG");
}

}  // namespace
