// The window-length and event-criteria dialogs of the SpO2 trend, answered
// through the scripted modal driver.
#include <gtest/gtest.h>

#include <vector>

#include "charts/SpO2Chart.h"
#include "charts/SpO2Dialogs.h"
#include "charts/tests/ChartTestUtil.h"
#include "config/Language.h"
#include "platform/MessageBox.h"
#include "platform/gui/ModalDriver.h"

namespace {

// Fetches the expected text through the language table, so the checks do not depend on the wording
// of a language.
CString Zv(const char16_t* key) { return g_Language.Translate(u"ZuvezOvev", key); }

CString ItemText(CDialog& dlg, int id) {
    CString s;
    dlg.GetDlgItemText(id, s);
    return s;
}

struct DialogFixture : ::testing::Test {
    // Whatever the driver reports becomes a test failure without stopping the test. Each test gets
    // its own fixture and so starts with an empty script.
    kv::ModalDriver driver{[](const std::string& m) { ADD_FAILURE() << m; }};
};

using SpO2ResolutionDlg = DialogFixture;
using SpO2ParamDialog = DialogFixture;

TEST_F(SpO2ResolutionDlg, ChooseWindowTakesTheTypedLength) {
    struct Row {
        const char* name;
        const char16_t* hours;
        const char16_t* minutes;
        bool allData;
        int answer;
        bool changed;
        int window, step;
    };
    // An empty hours field counts as 0 when minutes are given. With all data ticked the typed 5
    // minutes are ignored and the recording's 1800 s are taken, at 1800 / 12 = 150 per step. A
    // length of zero answered with OK changes nothing.
    const std::vector<Row> rows = {
        {"1:30", u"1", u"30", false, IDOK, true, 5400, 450},  // above 10 minutes: 12 steps
        {"10 min", u"", u"10", false, IDOK, true, 600, 60},
        {"1 min", u"0", u"1", false, IDOK, true, 60, 12},     // 5 steps
        {"all data", u"", u"5", true, IDOK, true, 1800, 150},
        {"zero keeps", u"0", u"0", false, IDOK, false, 600, 60},
        {"cancel", u"2", u"0", false, IDCANCEL, false, 600, 60},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CSpO2TrendChart chart(nullptr);
        // Two samples are enough here, since the length for all data comes from the last one, at
        // 1800 s.
        std::vector<SpO2Sample> s = {{95, 70, 0}, {95, 70, 1800}};
        DeviceParams p;
        p.YearBegin = 2026, p.MonthBegin = 3, p.DayBegin = 1, p.HourBegin = 10;
        ASSERT_TRUE(chart.SetSamples(&s, p));
        // The script must be queued before ChooseWindow, which does not return until the dialog is
        // closed; the lambda runs while it is open.
        driver.ExpectDialog(CResolutionDlg::IDD, [&](CDialog& dlg) {
            EXPECT_EQ(ItemText(dlg, CResolutionDlg::IDC_HOURS), CString(u"0"));  // 600 s shown as 0 h 10 min
            EXPECT_EQ(ItemText(dlg, CResolutionDlg::IDC_MINUTES), CString(u"10"));
            kv::TypeDlgItemText(&dlg, CResolutionDlg::IDC_HOURS, row.hours);
            kv::TypeDlgItemText(&dlg, CResolutionDlg::IDC_MINUTES, row.minutes);
            if (row.allData) {
                kv::ClickDlgButton(&dlg, CResolutionDlg::IDC_ALL_DATA);
                EXPECT_FALSE(dlg.GetDlgItem(CResolutionDlg::IDC_HOURS)->IsWindowEnabled());
                EXPECT_FALSE(dlg.GetDlgItem(CResolutionDlg::IDC_MINUTES)->IsWindowEnabled());
            }
            kv::ClickDlgButton(&dlg, row.answer);
        });
        // True means that a length was applied, not that it differs: the 10 min row returns true
        // although the window was 600 s before.
        EXPECT_EQ(chart.ChooseWindow(), row.changed);
        EXPECT_EQ(chart.WindowSeconds(), row.window);
        EXPECT_EQ(chart.StepSeconds(), row.step);
        EXPECT_EQ(chart.WindowStart(), chart.Start());  // the window start is not moved
        // Nothing left in the queue proves that the dialog was really opened.
        EXPECT_EQ(driver.Pending(), 0u);
    }
}

// Two empty fields are refused even when all data is ticked, so the tick does not replace an
// entry.
TEST_F(SpO2ResolutionDlg, BothFieldsEmptyKeepsTheDialogOpen) {
    for (bool allData : {false, true}) {
        SCOPED_TRACE(allData);
        driver.ExpectDialog(CResolutionDlg::IDD, [&](CDialog& dlg) {
            if (allData) kv::ClickDlgButton(&dlg, CResolutionDlg::IDC_ALL_DATA);
            // The answer to the message box is queued from inside the dialog's script, before the
            // click on OK that brings the box up.
            driver.ExpectMessageBox([](const kv::MessageBoxCall& box) {
                EXPECT_EQ(box.text, Zv(u"IDS_INPUT_RESOLUTION"));
                EXPECT_EQ(box.flags & MB_ICONEXCLAMATION, MB_ICONEXCLAMATION);
                return IDOK;
            });
            kv::ClickDlgButton(&dlg, IDOK);
            kv::ClickDlgButton(&dlg, IDCANCEL);  // still open
        });
        CResolutionDlg dlg(nullptr);
        // The result can be IDCANCEL only if the earlier OK did not close the dialog.
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(driver.Pending(), 0u);
    }
}

TEST_F(SpO2ResolutionDlg, ZeroLengthIsAcceptedByTheDialog) {
    driver.ExpectDialog(CResolutionDlg::IDD, [](CDialog& dlg) {
        kv::TypeDlgItemText(&dlg, CResolutionDlg::IDC_HOURS, u"0");
        kv::TypeDlgItemText(&dlg, CResolutionDlg::IDC_MINUTES, u"0");
        kv::ClickDlgButton(&dlg, IDOK);
    });
    CResolutionDlg dlg(nullptr);
    // Starts at 99 so that the 0 checked below must have been written by the dialog. Refusing a
    // zero length is left to ChooseWindow.
    dlg.m_nResultSeconds = 99;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nResultSeconds, 0);
}

TEST_F(SpO2ParamDialog, ReadsTheFiveValues) {
    struct Row {
        const char* name;
        std::vector<const char16_t*> typed;  // the five fields
        int answer;
        std::vector<int> values;
    };
    // The fifth field may stay empty and then reads as 0, as does text that is not a number. A
    // minus sign is kept. Cancel leaves the caller's values as they were, whatever was typed.
    const std::vector<Row> rows = {
        {"typed", {u"3", u"5", u"90", u"12", u"15"}, IDOK, {3, 5, 90, 12, 15}},
        {"fifth empty", {u"3", u"5", u"90", u"12", u""}, IDOK, {3, 5, 90, 12, 0}},
        {"not a number", {u"ab", u"5", u"90", u"12", u"15"}, IDOK, {0, 5, 90, 12, 15}},
        {"negative", {u"-4", u"5", u"90", u"12", u"15"}, IDOK, {-4, 5, 90, 12, 15}},
        {"cancel", {u"9", u"9", u"9", u"9", u"9"}, IDCANCEL, {2, 2, 88, 10, 10}},
    };
    // The order matters: the control at position k shows and returns m_nValue[k].
    const int ids[5] = {CSpO2ParamDlg::IDC_VALUE1, CSpO2ParamDlg::IDC_VALUE2, CSpO2ParamDlg::IDC_VALUE3,
                        CSpO2ParamDlg::IDC_VALUE4, CSpO2ParamDlg::IDC_VALUE5};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        driver.ExpectDialog(CSpO2ParamDlg::IDD, [&](CDialog& dlg) {
            EXPECT_EQ(ItemText(dlg, ids[2]), CString(u"88"));
            for (int k = 0; k < 5; ++k) kv::TypeDlgItemText(&dlg, ids[k], row.typed[static_cast<size_t>(k)]);
            kv::ClickDlgButton(&dlg, row.answer);
        });
        CSpO2ParamDlg dlg(nullptr);
        const int start[5] = {2, 2, 88, 10, 10};
        // The values must be set before DoModal, which fills the fields from them; the script
        // finds the 88 in the third field.
        for (int k = 0; k < 5; ++k) dlg.m_nValue[k] = start[k];
        EXPECT_EQ(dlg.DoModal(), row.answer);
        for (int k = 0; k < 5; ++k) EXPECT_EQ(dlg.m_nValue[k], row.values[static_cast<size_t>(k)]) << k;
    }
}

TEST_F(SpO2ParamDialog, AnEmptyRequiredFieldRefusesOk) {
    // Empties one of the first four fields per pass and leaves the others filled, so each is shown
    // to be required by itself.
    for (int empty = 0; empty < 4; ++empty) {
        SCOPED_TRACE(empty);
        const int ids[4] = {CSpO2ParamDlg::IDC_VALUE1, CSpO2ParamDlg::IDC_VALUE2, CSpO2ParamDlg::IDC_VALUE3,
                            CSpO2ParamDlg::IDC_VALUE4};
        driver.ExpectDialog(CSpO2ParamDlg::IDD, [&](CDialog& dlg) {
            kv::TypeDlgItemText(&dlg, ids[empty], u"");
            driver.ExpectMessageBox([](const kv::MessageBoxCall& box) {
                EXPECT_EQ(box.text, Zv(u"IDS_ANALYSIS"));
                return IDOK;
            });
            kv::ClickDlgButton(&dlg, IDOK);
            kv::ClickDlgButton(&dlg, IDCANCEL);
        });
        CSpO2ParamDlg dlg(nullptr);
        dlg.m_nValue[0] = 7;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // Neither the refused OK nor the cancel may write to the values, not even for the fields
        // that were filled.
        EXPECT_EQ(dlg.m_nValue[0], 7);
        EXPECT_EQ(driver.Pending(), 0u);
    }
}

}  // namespace
