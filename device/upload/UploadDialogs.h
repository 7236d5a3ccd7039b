#pragma once
// The dialogs in which the user sets what is programmed into a recorder: the
// upload-schedule dialog (families 2 and 3), its variants with alarm groups
// (family 1) and with measure mode (family 4), and the upload-parameters
// dialog (patient and clock only, families 2 and 7). Each reads its controls,
// leaves the packing to the schedule model (device/UploadSchedule.h) and, on
// OK, writes the record into the device controller and remembers the choices.
#include <vector>

#include "casefile/DeviceParams.h"
#include "device/UploadSchedule.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"

class CDeviceController;
class CDC;

constexpr UINT IDD_UPLOAD_SCHEDULE = 177;
constexpr UINT IDD_UPLOAD_PARAM = 179;
constexpr UINT IDD_UPLOAD_SCHEDULE_HV9 = 233;
constexpr UINT IDD_UPLOAD_SCHEDULE_R2 = 268;

namespace kvupload {
// Controls of the schedule side.
enum : int {
    IDC_NAME = 1036,
    IDC_ID = 1001,
    IDC_NOW = 1004,
    IDC_AWAKE_START = 1009,
    IDC_ASLEEP_START = 1010,
    IDC_SPECIAL_START = 1011,
    IDC_SPECIAL_END = 1012,
    IDC_AWAKE_SPAN = 1013,
    IDC_ASLEEP_SPAN = 1014,
    IDC_SPECIAL_SPAN = 1015,
    IDC_START_KEY = 1008,
    IDC_DISPLAY = 1100,
    IDC_DISPLAY_LABEL = 1099,
    IDC_HOUR_0 = 1161,
    IDC_HOUR_6 = 1162,
    IDC_HOUR_12 = 1131,
    IDC_HOUR_18 = 1137,
    IDC_LINE = 1138,
};
}  // namespace kvupload

// What the schedule dialogs share: the texts of the schedule side, the slot and
// interval combos, the special-period rules, the dial and the checks of OK.
class CScheduleDlgBase : public CDialog {
public:
    BOOL SetController(CDeviceController* controller) {
        m_pController = controller;
        return TRUE;
    }
    // The rectangle between the four hour labels: all that a change repaints.
    CRect DialArea() const;
    // The disc between the six-o'clock labels.
    DialGeometry Dial() const;
    // Draws the dial of the current selections.
    void PaintDial(CDC& dc) const;
    // Places the midnight and noon labels above and below the disc (painting
    // does it again once the window has its final size).
    void PlaceHourLabels();

protected:
    CScheduleDlgBase(UINT templateId, CWnd* parent, bool withSpecial);

    void OnPaint() override;
    void RefreshDial();

    // Limit edits typed in since their last correction: a limit is corrected
    // when its editing ends (focus leaves, or OK), never while it is typed.
    void MarkEdited(int id);
    bool TakeEdited(int id);
    void ForgetEdits() { m_edited.clear(); }
    std::vector<int> m_edited;

    CComboBox* Combo(int id) const;
    int Sel(int id) const;
    void Select(int id, int index);
    void FillSlots(int id);
    void FillSwitch(int id, bool offFirst);
    void FillIntervalCodes(int id);
    // The special interval list for the period between the two special ends.
    void RebuildSpecialIntervals();
    // The texts and combo contents of the schedule side.
    void InitScheduleTexts();
    void ShowNow();
    // Selections from the remembered settings of families 2, 3 and 4.
    void SelectFromSettings(int idLimit);

    void OnStartTimeChange();
    void OnSpecialStartChange();
    void OnSpecialEndChange();
    void OnSpecialSpanChange();

    // The checks of OK before anything is packed: name, ID and a selection in
    // every combo; each refusal tells the user and keeps the dialog open.
    bool CheckNameAndId(CString& name, CString& id);
    bool CheckChosen(ScheduleField missing);
    // The question whether to replace what the recorder holds; true for Yes.
    bool ConfirmReplace();
    ScheduleChoice ReadScheduleChoice(bool withDisplay) const;
    // Packs the schedule side into m_params, hands the record to the
    // controller and stores the settings of families 2, 3 and 4.
    void PackAndStoreSchedule(const ScheduleChoice& c);

    DeviceParams m_params;
    CDeviceController* m_pController = nullptr;
    bool m_bWithSpecial;
};

class CUploadScheduleDlg : public CScheduleDlgBase {
public:
    explicit CUploadScheduleDlg(CWnd* parent = nullptr);
    static int CodeToInterval(int code) { return ::CodeToInterval(code); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

    DECLARE_MESSAGE_MAP()
};

class CUploadScheduleDlgHV9 : public CScheduleDlgBase {
public:
    explicit CUploadScheduleDlgHV9(CWnd* parent = nullptr);

    // What the upload command prepares before the dialog runs.
    void Prepare(const HV9Prepared& prepared);
    int GetIntervalAt(int awake, int index) const;
    // The fixed Tab chain of the alarm controls: the control after `id`, or 0
    // when `id` is not part of it.
    static int NextInTabChain(int id);
    BOOL PreTranslateMessage(MSG* msg) override;

    int m_bExchanged = 0;
    HV9Prepared m_prepared;
    int m_nAwakeDiaMax = 150, m_nAwakeDiaMin = 20, m_nAwakeSysMax = 200, m_nAwakeSysMin = 50;
    int m_nAsleepSysMax = 200, m_nAsleepSysMin = 50, m_nAsleepDiaMax = 150, m_nAsleepDiaMin = 20;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnLimitEditEnd(UINT id);
    void OnLimitEditChange(UINT id);
    // Corrects the limit in edit `id` (its partner as it stands); true when
    // the edit held a number.
    bool CorrectLimit(int id);
    void CutToLayout();

    DECLARE_MESSAGE_MAP()
};

class CUploadScheduleDlgR2 : public CScheduleDlgBase {
public:
    explicit CUploadScheduleDlgR2(CWnd* parent = nullptr);

    int m_nAwakeSysMax = 160, m_nAwakeSysMin = 90, m_nAwakeDiaMax = 90, m_nAwakeDiaMin = 50;
    int m_nAwakeMeanMax = 110, m_nAwakeMeanMin = 60;
    int m_nAsleepDiaMax = 90, m_nAsleepDiaMin = 50, m_nAsleepMeanMax = 110, m_nAsleepMeanMin = 60;
    int m_nAsleepSysMax = 160, m_nAsleepSysMin = 90;
    int m_nCuffMax = 280;
    int m_nAwakeAlarmSel = 0, m_nAsleepAlarmSel = 0;
    int m_nSysLow = 40, m_nSysHigh = 270, m_nDiaLow = 10, m_nDiaHigh = 215;
    int m_nMeanLow = 20, m_nMeanHigh = 235, m_nCuffLow = 200, m_nCuffHigh = 280;
    int m_nDefSysMax = 160, m_nDefSysMin = 90, m_nDefDiaMax = 90, m_nDefDiaMin = 50;
    int m_nDefMeanMax = 110, m_nDefMeanMin = 60, m_nDefCuff = 280;
    int m_nMeasureMode = 0;
    int m_bExchanged = 0;

    R2Layout Layout() const { return m_layout; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnMeasureModeChange();
    void ApplyMeasureMode();
    void ArrangeLayout();
    void OnAwakeAlarmChange();
    void OnAsleepAlarmChange();
    void OnLimitEditEnd(UINT id);
    void OnLimitEditChange(UINT id);
    bool CorrectLimit(int id);
    R2Alarms ReadAlarms() const;

    R2Layout m_layout = R2Layout::Full;

    DECLARE_MESSAGE_MAP()
};

class CUploadParamDlg : public CDialog {
public:
    explicit CUploadParamDlg(CWnd* parent = nullptr);
    BOOL SetController(CDeviceController* controller) {
        m_pController = controller;
        return TRUE;
    }

    CDateTimeCtrl m_timeCtrl;
    CDateTimeCtrl m_dateCtrl;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    void InitTexts();

    CDeviceController* m_pController = nullptr;
};
