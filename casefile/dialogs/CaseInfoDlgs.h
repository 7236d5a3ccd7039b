#pragma once
// Small dialogs about the open case: its statistics, the schedule and alarm
// settings it was recorded with, and its awake and asleep starts.
#include "platform/gui/Dialog.h"

class CCaseRecord;

constexpr UINT IDD_WEAR = 146;
constexpr UINT IDD_SLEEP_PERIOD = 168;
constexpr UINT IDD_CONFIG_INFO = 170;
constexpr UINT IDD_STATISTICS = 182;

// The counts, means and BP load of the awake, asleep and whole periods, from
// the controller's summary (the caller computes it first).
class CStatisticsDlg : public CDialog {
public:
    explicit CStatisticsDlg(CWnd* parent = nullptr);
    ~CStatisticsDlg() override;
    // The open case (the document's controller), or null for none.
    void SetController(CCaseRecord* controller) { m_pController = controller; }
    BOOL OnInitDialog() override;

protected:
    void LoadLanguageTexts();
    CCaseRecord* m_pController = nullptr;
    DECLARE_MESSAGE_MAP()
};

// A read-only text of the schedule and alarm settings of the recording.
class CConfigInfoDlg : public CDialog {
public:
    enum : int { IDC_TEXT = 1049 };
    explicit CConfigInfoDlg(CWnd* parent = nullptr);
    ~CConfigInfoDlg() override;
    // The open case (the document's controller), or null for none.
    void SetController(CCaseRecord* controller) { m_pController = controller; }
    BOOL OnInitDialog() override;
    // The text shown for a controller's case (empty when there is none to show).
    static CString BuildText(const CCaseRecord& controller, int modelType);

protected:
    CCaseRecord* m_pController = nullptr;
    DECLARE_MESSAGE_MAP()
};

// The awake start and asleep start of a case, in half-hour steps.
class CSleepPeriodDlg : public CDialog {
public:
    enum : int { IDC_AWAKE = 1072, IDC_ASLEEP = 1066, IDC_AWAKE_LABEL = 1012, IDC_ASLEEP_LABEL = 1059, IDC_CONFIRM = 1054 };
    explicit CSleepPeriodDlg(CWnd* parent = nullptr);
    ~CSleepPeriodDlg() override;

    // Starts in minutes after midnight, set before the dialog runs.
    BOOL SetPeriod(int asleepStart, int awakeStart);
    int GetAsleepStart() const { return m_nAsleepStart; }
    int GetAwakeStart() const { return m_nAwakeStart; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    void OnAwakeChange();
    void OnAsleepChange();

protected:
    CComboBox m_comboAwake;
    CComboBox m_comboAsleep;
    int m_nAwakeStart = 0;
    int m_nAsleepStart = 0;
    int m_nSetAwakeStart = 0;
    int m_nSetAsleepStart = 0;
    DECLARE_MESSAGE_MAP()
};

// How the recorder is worn: a picture and numbered notes.
class CWearDlg : public CDialog {
public:
    enum : int { IDC_PICTURE = 1180, IDC_NOTES = 1181, IDC_WEAR_LABEL = 1050, IDC_ATTENTION_LABEL = 1051 };
    explicit CWearDlg(CWnd* parent = nullptr);
    ~CWearDlg() override;
    BOOL OnInitDialog() override;
    void OnPaint() override;
    void LoadTexts();
    // The picture shown for the configured language.
    static CString PicturePath();

protected:
    DECLARE_MESSAGE_MAP()
};
