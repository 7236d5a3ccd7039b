// The upload dialogs headless: their refusals (nothing is packed or stored
// until every check passed and the user said Yes), their handlers and what OK
// hands to the device controller and the settings.
#include <gtest/gtest.h>

#include <QWidget>

#include <climits>
#include <memory>

#include "controller/DeviceController.h"
#include "config/Build.h"
#include "config/ConfigManagers.h"
#include "config/IniFile.h"
#include "device/DeviceIdentity.h"
#include "device/TransferUi.h"
#include "device/tests/TransferTestEnv.h"
#include "device/upload/UploadDialogs.h"
#include "platform/gdi/Gdi.h"
#include "platform/gui/ModalDriver.h"
#include "platform/gui/tests/GuiTestUtil.h"

using namespace kvupload;

namespace {

// A family's build: its settings object in a folder of its own, the built
// language texts and the fixed clock of the transfer tests (7 March 2026, 14:05:30).
class UploadEnv {
public:
    explicit UploadEnv(int family, int deviceCode = 0, int protocolVersion = 0)
        : m_model(g_nModelType), m_code(g_nDeviceCode), m_version(g_nProtocolVersion) {
        g_nModelType = family;
        g_nDeviceCode = deviceCode;
        g_nProtocolVersion = protocolVersion;
        SetAppDirectoryOverride(env.config->m_strAppDir);
        cfg.reset(CreateConfigManager(family));
        cfg->m_strAppDir = env.config->m_strAppDir;
        cfg->m_strCurrentConfig = u"tester";
        m_saved = g_pConfig;
        g_pConfig = cfg.get();
    }
    ~UploadEnv() {
        g_pConfig = m_saved;
        SetAppDirectoryOverride(CString());
        g_nModelType = m_model;
        g_nDeviceCode = m_code;
        g_nProtocolVersion = m_version;
    }
    template <class T>
    T& Config() {
        return *dynamic_cast<T*>(cfg.get());
    }
    CString Saved(const char16_t* key) const {
        return kvtest::IniValue(env.config->m_strAppDir + u"/QelConfig.ini", u"Config tester", key);
    }

    kvtest::TransferEnv env{false};
    std::unique_ptr<CConfigManager> cfg;

private:
    int m_model, m_code, m_version;
    CConfigManager* m_saved = nullptr;
};

CString T(const char16_t* section, const char16_t* key) { return kvdev::Translate(section, key); }
CString Replace() { return T(u"ZuvezOvev", u"IDS_REPLACE_CONTINUE"); }

CComboBox* ComboOf(CDialog& d, int id) { return dynamic_cast<CComboBox*>(d.GetDlgItem(id)); }
int SelOf(CDialog& d, int id) { return ComboOf(d, id)->GetCurSel(); }
CString TextOf(CDialog& d, int id) {
    CString s;
    d.GetDlgItemText(id, s);
    return s;
}
// Leaves an edit as a user does when moving on.
void LeaveEdit(CDialog& d, int id) {
    d.SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(d.GetDlgItem(id)->m_hWnd));
}
// Shown once the dialog is (headless, the dialog itself never is).
bool Visible(CDialog& d, int id) { return d.GetDlgItem(id)->GetQWidget()->isVisibleTo(d.GetQWidget()); }
CRect ClientRectOf(CWnd& w, int id) {
    CRect r;
    w.GetDlgItem(id)->GetWindowRect(&r);
    w.ScreenToClient(&r);
    return r;
}

}  // namespace

// ---- Upload-schedule dialog -------------------------------------------------------------

TEST(UploadScheduleDlg, RefusalsKeepTheDialogOpenAndNoLeavesEverythingAsItWas) {
    UploadEnv u(MODEL_R2X);
    auto& cfg = u.Config<CConfigManagerSchedule>();
    cfg.m_nAwakeTime = 14;
    cfg.m_nAwakeSpan = 99;  // a stored index the combo does not have
    cfg.m_nAsleepTime = 44;
    cfg.m_nAsleepSpan = 7;
    cfg.m_nDisplay = 1;
    CDeviceControllerR2X controller;
    const DeviceParams before = controller.uploadParams;

    kv::ModalDriver driver(kvtest::GTestFailure());
    driver.ExpectDialog(IDD_UPLOAD_SCHEDULE, [&](CDialog& d) {
        EXPECT_EQ(TextOf(d, IDC_NOW), CString(u"2026-03-07 14:05"));
        EXPECT_EQ(TextOf(d, IDC_DISPLAY_LABEL), T(u"Message Setting", u"IDS_MAUNAL_SET"));
        kv::ClickDlgButton(&d, IDOK);  // no name
        EXPECT_FALSE(d.IsEnded());
        kv::TypeDlgItemText(&d, IDC_NAME, u"Wang Fang");
        kv::ClickDlgButton(&d, IDOK);  // no ID
        EXPECT_FALSE(d.IsEnded());
        kv::TypeDlgItemText(&d, IDC_ID, u"12345678901");
        EXPECT_EQ(TextOf(d, IDC_ID), CString(u"1234567890")) << "family 3 IDs hold 10 characters";
        EXPECT_EQ(SelOf(d, IDC_AWAKE_SPAN), -1);
        kv::ClickDlgButton(&d, IDOK);  // the awake interval has no value
        EXPECT_FALSE(d.IsEnded());
        ComboOf(d, IDC_AWAKE_SPAN)->Choose(5);
        kv::ClickDlgButton(&d, IDOK);  // answered No
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(controller.uploadParams.Ints(), before.Ints());
        EXPECT_TRUE(controller.uploadParams.Name.IsEmpty());
        EXPECT_NE(u.Saved(u"PatientName"), CString(u"Wang Fang")) << "nothing stored before Yes";
        kv::ClickDlgButton(&d, IDOK);  // Yes
    });
    driver.ExpectMessageBox(T(u"Global Setting", u"IDS_MSG_NAME"));
    driver.ExpectMessageBox(T(u"Global Setting", u"IDS_MSG_ID"));
    driver.ExpectMessageBox([](const kv::MessageBoxCall& call) {
        // Names the row and the column of the combo without a value.
        EXPECT_NE(call.text.Find(T(u"Message Setting", u"IDS_AWAKE")), -1) << call.text.ToUtf8();
        EXPECT_NE(call.text.Find(T(u"Message Setting", u"IDS_INTERVALS")), -1) << call.text.ToUtf8();
        return IDOK;
    });
    driver.ExpectMessageBox(Replace(), IDNO);
    driver.ExpectMessageBox(Replace(), IDYES);

    CUploadScheduleDlg dlg(nullptr);
    dlg.SetController(&controller);
    EXPECT_EQ(dlg.DoModal(), IDOK);

    const DeviceParams& p = controller.uploadParams;
    EXPECT_EQ(p.Name, CString(u"Wang Fang"));
    EXPECT_EQ(p.ID, CString(u"1234567890"));
    EXPECT_EQ(p.AwakeStart, 420);
    EXPECT_EQ(p.AwakeDuration, 30);
    EXPECT_EQ(p.AsleepStart, 1320);
    EXPECT_EQ(p.AsleepDuration, 60);
    EXPECT_EQ(p.SpecialDuration, 0);
    EXPECT_EQ(p.IsDisplay, 1) << "family 3, display index 1";
    EXPECT_EQ(p.TimePeriod, 1) << "14:05 lies in the awake period";
    EXPECT_EQ(u.Saved(u"PatientName"), CString(u"Wang Fang"));
    EXPECT_EQ(u.Saved(u"Awake Span"), CString(u"5"));
    EXPECT_EQ(u.Saved(u"Display"), CString(u"1"));
    EXPECT_EQ(u.Saved(u"TimePeriod"), CString(u"1"));
}

TEST(UploadScheduleDlg, SpecialPeriodAndStartHandlers) {
    UploadEnv u(MODEL_TQ7);
    auto& cfg = u.Config<CConfigManagerSchedule>();
    cfg.m_nAwakeTime = 14;
    cfg.m_nAwakeSpan = 5;
    cfg.m_nAsleepTime = 44;
    cfg.m_nAsleepSpan = 7;
    kv::ModalDriver driver(kvtest::GTestFailure());
    driver.ExpectDialog(IDD_UPLOAD_SCHEDULE, [&](CDialog& d) {
        EXPECT_FALSE(Visible(d, IDC_DISPLAY)) << "family 2 has no display switch";
        CComboBox* start = ComboOf(d, IDC_SPECIAL_START);
        CComboBox* end = ComboOf(d, IDC_SPECIAL_END);
        CComboBox* span = ComboOf(d, IDC_SPECIAL_SPAN);
        EXPECT_EQ(start->GetCount(), 49);
        EXPECT_EQ(span->GetCount(), 10);

        start->Choose(47);  // 23:00, the end still none
        EXPECT_EQ(span->GetCount(), 1);
        EXPECT_EQ(span->GetCurSel(), 0);
        end->Choose(3);  // 01:00: 120 minutes offer every interval
        EXPECT_EQ(span->GetCount(), 10);
        EXPECT_EQ(span->GetCurSel(), 1);
        start->Choose(19);  // 09:00
        end->Choose(20);    // 09:30: 5 to 30 minutes
        ASSERT_EQ(span->GetCount(), 6);
        CString last;
        span->GetLBText(5, last);
        EXPECT_EQ(last.Left(2), CString(u"30"));

        span->Choose(0);  // none clears both ends
        EXPECT_EQ(start->GetCurSel(), 0);
        EXPECT_EQ(end->GetCurSel(), 0);
        start->Choose(10);
        end->Choose(12);
        start->Choose(0);  // none as start clears end and interval
        EXPECT_EQ(end->GetCurSel(), 0);
        EXPECT_EQ(span->GetCurSel(), 0);

        ComboOf(d, IDC_ASLEEP_START)->Choose(14);  // equal to the awake start
        EXPECT_EQ(SelOf(d, IDC_AWAKE_SPAN), 0);
        EXPECT_EQ(SelOf(d, IDC_ASLEEP_SPAN), 0);

        // The dial sits between the hour labels, the midnight and noon labels above and below it.
        auto& dlg = static_cast<CScheduleDlgBase&>(d);
        dlg.PlaceHourLabels();  // as painting does on the window's final size
        const DialGeometry g = dlg.Dial();
        const CRect area = dlg.DialArea();
        EXPECT_GT(g.radius, 20);
        EXPECT_LE(g.centreX - g.radius, area.left + 6);
        EXPECT_GE(g.centreX + g.radius, area.right - 6);
        EXPECT_LT(ClientRectOf(d, IDC_HOUR_0).bottom, g.centreY - g.radius);
        EXPECT_GT(ClientRectOf(d, IDC_HOUR_12).top, g.centreY + g.radius);
        kv::ClickDlgButton(&d, IDCANCEL);
    });
    CDeviceControllerTQ7 controller;
    CUploadScheduleDlg dlg(nullptr);
    dlg.SetController(&controller);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(controller.uploadParams.Name.IsEmpty());
}

TEST(UploadScheduleDlg, TheDialogPaintsTheDialOfItsSelections) {
    UploadEnv u(MODEL_R2X);
    auto& cfg = u.Config<CConfigManagerSchedule>();
    cfg.m_nAwakeTime = 14;
    cfg.m_nAsleepTime = 44;
    kv::ModalDriver driver(kvtest::GTestFailure());
    driver.ExpectDialog(IDD_UPLOAD_SCHEDULE, [&](CDialog& d) {
        auto& dlg = static_cast<CScheduleDlgBase&>(d);
        ComboOf(d, IDC_SPECIAL_START)->Choose(25);  // 12:00
        ComboOf(d, IDC_SPECIAL_END)->Choose(29);    // 14:00
        CRect client;
        d.GetClientRect(&client);
        CRecordingDC dc(client.Width(), client.Height());
        dlg.PaintDial(dc);
        const DialGeometry g = dlg.Dial();
        const int r = g.radius / 2;
        EXPECT_EQ(dc.GetPixel(g.centreX, g.centreY - r), RGB(0, 0, 0)) << "midnight is asleep";
        EXPECT_EQ(dc.GetPixel(g.centreX + r, g.centreY), RGB(0, 0, 0)) << "06:00 is asleep";
        EXPECT_EQ(dc.GetPixel(g.centreX - r, g.centreY), RGB(255, 255, 255)) << "18:00 is awake";
        EXPECT_EQ(dc.GetPixel(g.centreX - 4, g.centreY + r), RGB(0, 0, 255)) << "12:00 to 14:00 is special";
        kv::ClickDlgButton(&d, IDCANCEL);
    });
    CUploadScheduleDlg dlg(nullptr);
    dlg.DoModal();
}

// ---- Upload-schedule dialog with alarm groups ----------------------------------------------------

namespace {
HV9Prepared Prepared() {
    HV9Prepared p;
    p.params.Name = u"Li Na";
    p.params.ID = u"H-77";
    p.params.AwakeStart = 14;
    p.params.AsleepStart = 44;
    p.params.AwakeDuration = 9;   // not in the list: the first interval
    p.params.AsleepDuration = 9;  // not in the list: the second interval
    p.params.AwakeSysMax = 180;
    p.params.AwakeSysMin = 60;
    p.params.AwakeDiaMax = 110;
    p.params.AwakeDiaMin = 40;
    p.params.AwakeAlarm = 1;
    p.params.AsleepAlarm = 0;
    p.awakeIntervals = {15, 30, 60, 120};
    p.asleepIntervals = {15, 30, 60, 120, 240};
    return p;
}
}  // namespace

TEST(UploadScheduleDlgHV9, CompactRecorderNeitherShowsNorSendsAlarmGroups) {
    UploadEnv u(MODEL_HV9, 5, 2);
    CDeviceControllerHV9 controller;
    kv::ModalDriver driver(kvtest::GTestFailure());
    driver.ExpectDialog(IDD_UPLOAD_SCHEDULE_HV9, [&](CDialog& d) {
        CRect client;
        d.GetClientRect(&client);
        EXPECT_EQ(client.bottom, ClientRectOf(d, IDC_LINE).bottom) << "cut at the line";
        EXPECT_EQ(ClientRectOf(d, IDOK).bottom, client.bottom - 10);
        for (int id : {1002, 1005, 1159, 1003, 1007, 1019, 1166, 1018, 1016, 1017, 1155})
            EXPECT_FALSE(Visible(d, id)) << id;
        EXPECT_EQ(SelOf(d, IDC_AWAKE_SPAN), 0);
        EXPECT_EQ(SelOf(d, IDC_ASLEEP_SPAN), 1);
        EXPECT_EQ(ComboOf(d, IDC_AWAKE_SPAN)->GetCount(), 4) << "no none entry";
        kv::TypeDlgItemText(&d, IDC_NAME, u"");
        kv::ClickDlgButton(&d, IDOK);
        EXPECT_FALSE(d.IsEnded());
        kv::TypeDlgItemText(&d, IDC_NAME, u"Li Na");
        kv::ClickDlgButton(&d, IDOK);  // No
        EXPECT_FALSE(d.IsEnded());
        kv::ClickDlgButton(&d, IDOK);  // Yes
    });
    driver.ExpectMessageBox(T(u"Global Setting", u"IDS_MSG_NAME"));
    driver.ExpectMessageBox(Replace(), IDNO);
    driver.ExpectMessageBox(Replace(), IDYES);
    CUploadScheduleDlgHV9 dlg(nullptr);
    dlg.Prepare(Prepared());
    dlg.SetController(&controller);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    const DeviceParams& p = controller.uploadParams;
    EXPECT_EQ(p.AwakeStart, 420);
    EXPECT_EQ(p.AwakeDuration, 15);
    EXPECT_EQ(p.AsleepDuration, 30);
    EXPECT_EQ(p.AwakeSysMax, 180) << "the limits the caller prepared";
    EXPECT_EQ(p.AsleepAlarm, 0);
    auto& cfg = u.Config<CConfigManagerHV9>();
    EXPECT_EQ(cfg.m_nAwakeSpan, 0);
    EXPECT_EQ(cfg.m_nAsleepSpan, 1);
    EXPECT_EQ(cfg.m_strPatientName, CString(u"Li Na"));
}

TEST(UploadScheduleDlgHV9, LimitsAreCorrectedWhenEditingEndsAndCheckedBeforeTheQuestion) {
    UploadEnv u(MODEL_HV9, 85, 1);
    CDeviceControllerHV9 controller;
    kv::ModalDriver driver(kvtest::GTestFailure());
    driver.ExpectDialog(IDD_UPLOAD_SCHEDULE_HV9, [&](CDialog& d) {
        EXPECT_TRUE(Visible(d, 1002));
        EXPECT_EQ(TextOf(d, 1002), CString(u"180"));
        EXPECT_EQ(SelOf(d, 1016), 1);
        EXPECT_EQ(SelOf(d, 1017), 0);
        // Typing goes through "1" and "12" untouched.
        kv::TypeDlgItemText(&d, 1002, u"120");
        EXPECT_EQ(TextOf(d, 1002), CString(u"120"));
        kv::TypeDlgItemText(&d, 1002, u"300");
        LeaveEdit(d, 1002);
        EXPECT_EQ(TextOf(d, 1002), CString(u"270"));
        kv::TypeDlgItemText(&d, 1005, u"270");
        LeaveEdit(d, 1005);
        EXPECT_EQ(TextOf(d, 1005), CString(u"269")) << "a lower limit equal to the upper one";
        kv::TypeDlgItemText(&d, 1005, u"60");
        // An edit without a number: refused before the question is asked.
        kv::TypeDlgItemText(&d, 1166, u"");
        kv::ClickDlgButton(&d, IDOK);
        EXPECT_FALSE(d.IsEnded());
        // The limit being typed when OK is chosen is corrected by OK itself.
        kv::TypeDlgItemText(&d, 1166, u"120");
        LeaveEdit(d, 1166);
        kv::TypeDlgItemText(&d, 1018, u"150");
        ComboOf(d, 1017)->Choose(1);
        kv::ClickDlgButton(&d, IDOK);
    });
    driver.ExpectMessageBox(kv::FrameworkText(u"AFX_IDP_PARSE_INT"));
    driver.ExpectMessageBox(Replace(), IDYES);
    CUploadScheduleDlgHV9 dlg(nullptr);
    dlg.Prepare(Prepared());
    dlg.SetController(&controller);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    const DeviceParams& p = controller.uploadParams;
    EXPECT_EQ(p.AwakeSysMax, 270);
    EXPECT_EQ(p.AwakeSysMin, 60);
    EXPECT_EQ(p.AsleepDiaMax, 120);
    EXPECT_EQ(p.AsleepDiaMin, 119);
    EXPECT_EQ(p.AwakeAlarm, 1);
    EXPECT_EQ(p.AsleepAlarm, 1);
}

TEST(UploadScheduleDlgHV9, TabChainOfTheAlarmControls) {
    const std::pair<int, int> chain[] = {{1002, 1005}, {1005, 1159}, {1159, 1003}, {1003, 1017}, {1017, 1007},
                                         {1007, 1019}, {1019, 1166}, {1166, 1018}, {1018, IDOK}, {1009, 0}};
    for (const auto& [from, to] : chain) EXPECT_EQ(CUploadScheduleDlgHV9::NextInTabChain(from), to) << from;
}

// ---- Upload-schedule dialog with measure mode -------------------------------------------------------

TEST(UploadScheduleDlgR2, MeasureModeLoadsDefaultsAndRanges) {
    UploadEnv u(MODEL_R2, 55, 3);
    kv::ModalDriver driver(kvtest::GTestFailure());
    driver.ExpectDialog(IDD_UPLOAD_SCHEDULE_R2, [&](CDialog& d) {
        EXPECT_EQ(TextOf(d, 1183), CString(u"280"));
        kv::TypeDlgItemText(&d, 1183, u"100");
        LeaveEdit(d, 1183);
        EXPECT_EQ(TextOf(d, 1183), CString(u"200"));
        kv::TypeDlgItemText(&d, 1183, u"300");
        LeaveEdit(d, 1183);
        EXPECT_EQ(TextOf(d, 1183), CString(u"280"));
        kv::TypeDlgItemText(&d, 1127, u"130");
        ComboOf(d, 1139)->Choose(1);  // child: typed limits give way to the defaults
        const std::pair<int, const char16_t*> child[] = {
            {1127, u"120"}, {1142, u"70"}, {1145, u"70"}, {1147, u"40"}, {1149, u"90"},  {1151, u"50"},
            {1155, u"120"}, {1163, u"70"}, {1156, u"70"}, {1164, u"40"}, {1157, u"90"}, {1165, u"50"},
            {1183, u"243"}, {1169, u"[40-200]"}, {1173, u"[10-150]"}, {1171, u"[20-165]"}, {1180, u"[163-243]"}};
        for (const auto& [id, text] : child) EXPECT_EQ(TextOf(d, id), CString(text)) << id;
        int low = 0, high = 0;
        dynamic_cast<CSpinButtonCtrl*>(d.GetDlgItem(1182))->GetRange32(low, high);
        EXPECT_EQ(low, 163);
        EXPECT_EQ(high, 243);
        kv::TypeDlgItemText(&d, 1142, u"125");
        LeaveEdit(d, 1142);
        EXPECT_EQ(TextOf(d, 1142), CString(u"119"));
        // The partner is taken as it stands, not first brought into the range.
        kv::TypeDlgItemText(&d, 1155, u"250");
        kv::TypeDlgItemText(&d, 1163, u"220");
        LeaveEdit(d, 1163);
        EXPECT_EQ(TextOf(d, 1163), CString(u"220"));
        kv::ClickDlgButton(&d, IDCANCEL);
    });
    CUploadScheduleDlgR2 dlg(nullptr);
    dlg.DoModal();
}

TEST(UploadScheduleDlgR2, ProtocolVersionDecidesWhatIsShownAndSent) {
    struct Case {
        int version;
        bool alarms, mean;
    } cases[] = {{1, false, false}, {2, true, false}, {3, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        UploadEnv u(MODEL_R2, 55, c.version);
        auto& cfg = u.Config<CConfigManagerSchedule>();
        cfg.m_strPatientName = u"Zhou";
        cfg.m_strPatientID = u"R2-1";
        cfg.m_nAwakeTime = 14;
        cfg.m_nAwakeSpan = 5;
        cfg.m_nAsleepTime = 44;
        cfg.m_nAsleepSpan = 7;
        CDeviceControllerR2 controller;
        kv::ModalDriver driver(kvtest::GTestFailure());
        driver.ExpectDialog(IDD_UPLOAD_SCHEDULE_R2, [&](CDialog& d) {
            EXPECT_EQ(Visible(d, 1127), c.alarms);
            EXPECT_EQ(Visible(d, 1149), c.mean);
            EXPECT_EQ(Visible(d, 1139), c.mean);
            if (c.version == 1) {
                CRect client;
                d.GetClientRect(&client);
                // (A dialog widened for long texts scales every edge alike.)
                EXPECT_NEAR(client.right, ClientRectOf(d, IDC_LINE).right, 2);
                const int middle = client.right / 2;
                EXPECT_NEAR(ClientRectOf(d, IDOK).right, middle - 10, 3);
                EXPECT_NEAR(ClientRectOf(d, IDCANCEL).left, middle + 10, 3);
            }
            // Whatever the hidden edits hold, what is not shown is not sent.
            d.SetDlgItemText(1127, u"150");
            d.SetDlgItemText(1149, u"100");
            ComboOf(d, 1140)->Choose(1);
            kv::ClickDlgButton(&d, IDOK);
        });
        driver.ExpectMessageBox(Replace(), IDYES);
        CUploadScheduleDlgR2 dlg(nullptr);
        dlg.SetController(&controller);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        const DeviceParams& p = controller.uploadParams;
        EXPECT_EQ(p.Name, CString(u"Zhou"));
        EXPECT_EQ(p.AwakeDuration, 30);
        EXPECT_EQ(p.IsDisplay, 1) << "display index 0 is on for family 4";
        EXPECT_EQ(p.AwakeSysMax, c.alarms ? 150 : 160);
        EXPECT_EQ(p.AwakeAlarm, c.alarms ? 0 : 1);
        EXPECT_EQ(p.AwakeMeanMax, c.mean ? 100 : 110);
        EXPECT_EQ(p.MeasureMode, 0);
        EXPECT_EQ(p.MaxCuffPressure, 280);
        EXPECT_EQ(u.Saved(u"PatientID"), CString(u"R2-1"));
    }
}

// ---- Upload-parameters dialog ------------------------------------------------------------------

TEST(UploadParamDlg, PatientAndClockAfterTheChecks) {
    UploadEnv u(MODEL_ZW42X);
    auto& cfg = u.Config<CConfigManagerSchedule>();
    cfg.m_strPatientName = u"Qian";
    CDeviceControllerTQ7 controller;
    controller.uploadParams.AwakeStart = 600;
    kv::ModalDriver driver(kvtest::GTestFailure());
    driver.ExpectDialog(IDD_UPLOAD_PARAM, [&](CDialog& d) {
        EXPECT_EQ(TextOf(d, 1157), CString(u"Qian"));
        kv::ClickDlgButton(&d, IDOK);  // no ID
        EXPECT_FALSE(d.IsEnded());
        kv::TypeDlgItemText(&d, 1158, u"ZW-123456789");
        EXPECT_EQ(TextOf(d, 1158), CString(u"ZW-12345678"));
        kv::ClickDlgButton(&d, IDOK);  // No
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(controller.uploadParams.AwakeStart, 600);
        kv::ClickDlgButton(&d, IDOK);  // Yes, the pickers untouched
    });
    driver.ExpectMessageBox(T(u"Global Setting", u"IDS_MSG_ID"));
    driver.ExpectMessageBox(Replace(), IDNO);
    driver.ExpectMessageBox(Replace(), IDYES);
    CUploadParamDlg dlg(nullptr);
    dlg.SetController(&controller);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    const DeviceParams& p = controller.uploadParams;
    EXPECT_EQ(p.Ints(), PackPatientClock(u"Qian", u"ZW-12345678", 2026, 3, 7, 14, 5, 30).Ints());
    EXPECT_EQ(p.ID, CString(u"ZW-12345678"));
    EXPECT_EQ(cfg.m_strPatientID, CString(u"ZW-12345678"));
    EXPECT_EQ(u.Saved(u"PatientID"), CString(u"ZW-12345678"));
}

TEST(UploadParamDlg, OtherFamiliesOpenEmptyAndStoreNothing) {
    UploadEnv u(MODEL_R2);
    auto& cfg = u.Config<CConfigManagerSchedule>();
    cfg.m_strPatientName = u"Kept";
    CDeviceControllerR2 controller;
    kv::ModalDriver driver(kvtest::GTestFailure());
    driver.ExpectDialog(IDD_UPLOAD_PARAM, [&](CDialog& d) {
        EXPECT_EQ(TextOf(d, 1157), CString());
        kv::TypeDlgItemText(&d, 1157, u"New");
        kv::TypeDlgItemText(&d, 1158, u"123456789012345");
        const KvDateTime t{2027, 1, 2, 3, 4, 5};
        static_cast<CUploadParamDlg&>(d).m_dateCtrl.UserSetTime(&t);
        kv::ClickDlgButton(&d, IDOK);
    });
    driver.ExpectMessageBox(Replace(), IDYES);
    CUploadParamDlg dlg(nullptr);
    dlg.SetController(&controller);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(controller.uploadParams.ID, CString(u"123456789012345")) << "no length limit";
    EXPECT_EQ(controller.uploadParams.YearBegin, 2027);
    EXPECT_EQ(controller.uploadParams.DayBegin, 2);
    EXPECT_EQ(controller.uploadParams.HourBegin, 14) << "the time picker was left alone";
    EXPECT_EQ(cfg.m_strPatientName, CString(u"Kept"));
}
