/*
 * Presents details of a case in four dialogs: its statistics, the recorder settings as text, the
 * sleep period and the wearing instructions. The first two read from m_pController and check it
 * for null; the settings text also goes back to the case file for the device type and protocol.
 * The sleep period dialog gets its values through SetPeriod before it is shown, takes the boxes'
 * choice on OK and goes back to the given values on Cancel. Captions come from g_Language, while
 * g_pConfig and g_nModelType supply thresholds and select variants.
 */
#include "casefile/dialogs/CaseInfoDlgs.h"

#include <algorithm>

#include "casefile/CaseFormat.h"
#include "casefile/CaseIni.h"
#include "casefile/CaseRecord.h"
#include "config/Build.h"
#include "config/ConfigManager.h"
#include "config/Language.h"
#include "platform/MessageBox.h"
#include "platform/gdi/Gdiplus.h"
#include "platform/gui/PaintDC.h"

namespace {

CString Text(const char16_t* section, const char16_t* key) { return g_Language.Translate(section, key); }

constexpr int kHalfHours = 48;

// Share in percent: 3 of 12 gives 25.0. A period without readings gives 0.0 instead of a division
// by zero.
double Load(int over, int count) { return count == 0 ? 0.0 : over * 100.0 / count; }

}  // namespace

// ---- statistics -------------------------------------------------------------

BEGIN_MESSAGE_MAP(CStatisticsDlg, CDialog)
END_MESSAGE_MAP()

CStatisticsDlg::CStatisticsDlg(CWnd* parent) : CDialog(IDD_STATISTICS, parent) {}
CStatisticsDlg::~CStatisticsDlg() = default;

BOOL CStatisticsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Without a controller the value fields are left alone, but the thresholds and captions below
    // are still filled in.
    if (m_pController) {
        const StatisticsSummary& s = m_pController->summary;
        // Ties one period to the six controls that show it, so the loop below can treat awake,
        // asleep and all alike. The ids have to match the dialog template.
        struct Row { int count; const PeriodSummary* p; int idCount, idBp, idPulse, idPp, idSys, idDia; };
        const Row rows[] = {
            {s.awakeCount, &s.awake, 1120, 1121, 1122, 1123, 1132, 1133},
            {s.asleepCount, &s.asleep, 1124, 1125, 1126, 1127, 1135, 1136},
            {s.includedCount, &s.all, 1128, 1129, 1130, 1047, 1138, 1139},
        };
        // The count of a row is also the divisor of its two load figures. The row for the whole
        // recording therefore uses includedCount, so excluded readings do not lower its
        // percentages.
        for (const Row& r : rows) {
            CString t;
            t.Format(u"%d", r.count);
            SetDlgItemText(r.idCount, t);
            t.Format(u"%.1f/%.1f", static_cast<double>(r.p->sysMean), static_cast<double>(r.p->diaMean));
            SetDlgItemText(r.idBp, t);
            t.Format(u"%.1f", static_cast<double>(r.p->pulseMean));
            SetDlgItemText(r.idPulse, t);
            t.Format(u"%.1f", static_cast<double>(r.p->ppMean));
            SetDlgItemText(r.idPp, t);
            t.Format(u"%.1f", Load(r.p->sysOverThreshold, r.count));
            SetDlgItemText(r.idSys, t);
            t.Format(u"%.1f", Load(r.p->diaOverThreshold, r.count));
            SetDlgItemText(r.idDia, t);
        }
    }
    // The limits shown are those of the present configuration, not values taken from the case.
    if (g_pConfig) {
        CString t;
        t.Format(u"%d/%d", g_pConfig->m_nAwakeSysThresh, g_pConfig->m_nAwakeDiaThresh);
        SetDlgItemText(1134, t);
        t.Format(u"%d/%d", g_pConfig->m_nAsleepSysThresh, g_pConfig->m_nAsleepDiaThresh);
        SetDlgItemText(1048, t);
    }
    LoadLanguageTexts();
    return TRUE;
}

// The awake, sleep and sum captions are each set on two controls, so a changed text key has to be
// changed in both places.
void CStatisticsDlg::LoadLanguageTexts() {
    SetWindowText(Text(u"Global Setting", u"IDS_STA_MESSAGE"));
    SetDlgItemText(1060, Text(u"Menu Setting", u"IDS_COUNT"));
    SetDlgItemText(1061, Text(u"Menu Setting", u"IDS_BLOOD"));
    SetDlgItemText(1062, Text(u"Global Setting", u"IDS_PLUSE_RATE") + u"[" + Text(u"Menu Setting", u"IDS_HEART_RATE") + u"]");
    SetDlgItemText(1063, Text(u"Menu Setting", u"IDS_DIFFERENTTIAL_PRESSURE"));
    SetDlgItemText(1012, Text(u"Message Setting", u"IDS_AWAKE"));
    SetDlgItemText(1066, Text(u"Message Setting", u"IDS_AWAKE"));
    SetDlgItemText(1059, Text(u"Message Setting", u"IDS_SLEEP"));
    SetDlgItemText(1067, Text(u"Message Setting", u"IDS_SLEEP"));
    SetDlgItemText(1064, Text(u"Menu Setting", u"IDS_SUM"));
    SetDlgItemText(1068, Text(u"Menu Setting", u"IDS_SUM"));
    SetDlgItemText(1065, Text(u"Menu Setting", u"IDS_READ_PRESS"));
    SetDlgItemText(1069, Text(u"Menu Setting", u"IDS_CONTRACT"));
    SetDlgItemText(1070, Text(u"Menu Setting", u"IDS_RELAX_PRESS"));
    SetDlgItemText(1071, Text(u"Case Setting", u"IDS_STANDARD_VALUES"));
    SetDlgItemText(IDOK, Text(u"Message Setting", u"IDS_MAKE_SURE"));
}

// ---- configuration info -------------------------------------------------------

BEGIN_MESSAGE_MAP(CConfigInfoDlg, CDialog)
END_MESSAGE_MAP()

CConfigInfoDlg::CConfigInfoDlg(CWnd* parent) : CDialog(IDD_CONFIG_INFO, parent) {}
CConfigInfoDlg::~CConfigInfoDlg() = default;

// Collects the settings line by line from the header, then adds the alarm part for the device
// types that have it. An empty result means the file has no test count, and OnInitDialog then sets
// no text.
CString CConfigInfoDlg::BuildText(const CCaseRecord& controller, int modelType) {
    const DeviceParams& h = controller.header;
    auto L = [](const char16_t* key) { return Text(u"Dialog Setting", key); };
    CString text;
    auto line = [&](const CString& s) { text += s + u"\r\n"; };
    auto hourMin = [&](const char16_t* key, int hour, int minute) {
        CString s;
        s.Format(L(key) + u"%02d:%02d ", hour, minute);
        return s;
    };
    auto interval = [&](int duration) {
        // A duration of 0 reads as "none"; others get at least two digits, so 5 appears as "05".
        if (duration == 0) return L(u"IDS_INTERVAL") + L(u"IDS_NONE");
        CString s;
        s.Format(L(u"IDS_INTERVAL") + u"%02d", duration);
        return s;
    };
    // Anything other than 1 counts as off here, which is why the alarm values below go through
    // their own helper: a 2 is printed as "2" there.
    auto onOff = [&](int v) { return v == 1 ? L(u"IDS_SWITCH_ON") : L(u"IDS_TURN_OFF"); };
    auto special = [&](const char16_t* key, int hour, int minute) {
        // -1 in either the hour or the minute marks the time as not set.
        if (hour == -1 || minute == -1) return L(key) + L(u"IDS_NONE");
        CString s;
        s.Format(L(key) + u"%02d:%02d", hour, minute);
        return s;
    };
    auto range = [&](const char16_t* key, int lo, int hi) {
        CString s;
        s.Format(L(key) + u"%d-%d", lo, hi);
        return s;
    };

    // Model type 1 gets neither this line nor the special period further down.
    if (modelType != 1) line(L(u"IDS_START_KEY") + onOff(h.AutoMode));
    line(hourMin(u"IDS_NOSLEEP_TIME", h.AwakeHour, h.AwakeMin) + interval(h.AwakeDuration));
    line(hourMin(u"IDS_SLEEP_TIME", h.AsleepHour, h.AsleepMin) + interval(h.AsleepDuration));
    if (modelType != 1) {
        line(special(u"IDS_SPECIAL_TIME", h.SpecialHourStart, h.SpecialMinStart));
        line(special(u"IDS_SPECIAL_END", h.SpecialHourEnd, h.SpecialMinEnd));
        line(interval(h.SpecialDuration));
    }

    const CCaseIni ini(controller.casePath);
    const CString count = ini.Get(kv::casefmt::kPatientSection, kv::casefmt::key::TestCount, kv::casefmt::kNoString);
    // The literal has to equal kNoString, the fallback of the lookup above. On a match the lines
    // gathered so far are dropped.
    if (count == u"no string") return CString();
    const CString test = kv::casefmt::TestSection(count);
    // A missing key reads as 0, which is outside the range tested below, so such a case gets no
    // alarm lines.
    const int deviceType = ini.GetInt(test, u"DeviceType", 0);
    const int protocol = ini.GetInt(test, u"ProtocolVersion", 0);
    // Protocol 1 gets none of this block. Protocol 2 gets the alarm switches, the systolic and
    // diastolic ranges and the maximum pressure, but neither the measuring mode nor the mean
    // ranges. Any other protocol gets all of it: type 50 with protocol 0 prints every line.
    if (deviceType >= 49 && deviceType <= 63 && protocol != 1) {
        if (protocol != 2) {
            // Modes other than 1 and 2 are shown as adult.
            const char16_t* mode = h.MeasureMode == 1 ? u"IDS_CHILD" : h.MeasureMode == 2 ? u"IDS_NEONATE" : u"IDS_ADULT";
            line(L(u"IDS_MEASUREMODE") + L(mode));
        }
        // Only 0 and 1 are written by the schedule dialogs; any other value
        // is shown as it is rather than as a guess.
        auto alarm = [&](int v) {
            if (v == 0 || v == 1) return onOff(v);
            CString s;
            s.Format(u"%d", v);
            return s;
        };
        line(L(u"IDS_AWAKEWARN") + alarm(h.AwakeAlarm));
        line(L(u"IDS_ASLEEPWARN") + alarm(h.AsleepAlarm));
        line(range(u"IDS_AWAKE_SYS_WARN_RANGE", h.AwakeSysMin, h.AwakeSysMax));
        line(range(u"IDS_AWAKE_DIA_WARN_RANGE", h.AwakeDiaMin, h.AwakeDiaMax));
        if (protocol != 2) line(range(u"IDS_AWAKE_AVG_WARN_RANGE", h.AwakeMeanMin, h.AwakeMeanMax));
        line(range(u"IDS_ASLEEP_SYS_WARN_RANGE", h.AsleepSysMin, h.AsleepSysMax));
        line(range(u"IDS_ASLEEP_DIA_WARN_RANGE", h.AsleepDiaMin, h.AsleepDiaMax));
        if (protocol != 2) line(range(u"IDS_ASLEEP_AVG_WARN_RANGE", h.AsleepMeanMin, h.AsleepMeanMax));
        CString s;
        s.Format(L(u"IDS_MAXPRESSVALUE") + u"%d", h.MaxCuffPressure);
        line(s);
    }
    return text;
}

BOOL CConfigInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!g_pConfig || !g_pConfig->m_bCaseShown || !m_pController) {
        MessageBoxW(nullptr, Text(u"ZuvezOvev", u"IDS_NOCASE_SELECTED"), g_strProductName, MB_OK);
        return FALSE;
    }
    const CString text = BuildText(*m_pController, g_nModelType);
    if (text.IsEmpty()) return FALSE;
    SetDlgItemText(IDC_TEXT, text);
    SetWindowText(Text(u"Global Setting", u"IDS_CON_MESSAGE"));
    SetDlgItemText(IDOK, Text(u"Message Setting", u"IDS_MAKE_SURE"));
    return TRUE;
}

// ---- sleep period ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSleepPeriodDlg, CDialog)
    ON_BN_CLICKED(CSleepPeriodDlg::IDC_CONFIRM, &CSleepPeriodDlg::OnOK)
    ON_CBN_SELCHANGE(CSleepPeriodDlg::IDC_AWAKE, &CSleepPeriodDlg::OnAwakeChange)
    ON_CBN_SELCHANGE(CSleepPeriodDlg::IDC_ASLEEP, &CSleepPeriodDlg::OnAsleepChange)
END_MESSAGE_MAP()

CSleepPeriodDlg::CSleepPeriodDlg(CWnd* parent) : CDialog(IDD_SLEEP_PERIOD, parent) {}
CSleepPeriodDlg::~CSleepPeriodDlg() = default;

// Keeps each start twice: the working value that the boxes change, and the given value that
// OnCancel returns to. Call it before the dialog opens, because OnInitDialog selects the entries
// from these values.
BOOL CSleepPeriodDlg::SetPeriod(int asleepStart, int awakeStart) {
    m_nAsleepStart = m_nSetAsleepStart = asleepStart;
    m_nAwakeStart = m_nSetAwakeStart = awakeStart;
    return TRUE;
}

void CSleepPeriodDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_AWAKE, m_comboAwake);
    DDX_Control(dx, IDC_ASLEEP, m_comboAsleep);
}

BOOL CSleepPeriodDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (CComboBox* combo : {&m_comboAwake, &m_comboAsleep}) {
        // A box that already has entries is not filled again. A second set would break the rule
        // that entry i stands for i half hours after midnight.
        if (combo->GetCount() > 0) continue;
        for (int i = 0; i < kHalfHours; ++i) {
            CString t;
            // Entry 43 gives 43 / 2 = 21 and 1 * 30, shown as "21:30".
            t.Format(u"%d:%02d", i / 2, (i % 2) * 30);
            combo->AddString(t);
        }
    }
    // A start outside the day (a damaged header) shows the nearest half hour
    // instead of no choice at all.
    m_comboAwake.SetCurSel(std::clamp(m_nAwakeStart / 30, 0, kHalfHours - 1));
    // The division rounds down: 1330 minutes give entry 44, 22:00. A value of 1500 gives 50 and is
    // held at 47, 23:30. The stored minutes do not change here.
    m_comboAsleep.SetCurSel(std::clamp(m_nAsleepStart / 30, 0, kHalfHours - 1));
    SetWindowText(Text(u"Message Setting", u"IDS_SLEEP_PERIOD"));
    SetDlgItemText(IDC_AWAKE_LABEL, Text(u"Message Setting", u"IDS_AWAKE"));
    SetDlgItemText(IDC_ASLEEP_LABEL, Text(u"Message Setting", u"IDS_SLEEP"));
    SetDlgItemText(IDC_CONFIRM, Text(u"Message Setting", u"IDS_MAKE_SURE"));
    SetDlgItemText(IDCANCEL, Text(u"Message Setting", u"IDS_CANCEL"));
    return TRUE;
}

void CSleepPeriodDlg::OnAwakeChange() {
    // A negative selection means that none is made, and the earlier value stays. Otherwise the
    // entry number turns back into minutes, so entry 14 gives 420, which is 7:00.
    if (m_comboAwake.GetCurSel() >= 0) m_nAwakeStart = m_comboAwake.GetCurSel() * 30;
}

void CSleepPeriodDlg::OnAsleepChange() {
    if (m_comboAsleep.GetCurSel() >= 0) m_nAsleepStart = m_comboAsleep.GetCurSel() * 30;
}

void CSleepPeriodDlg::OnOK() {
    // Reads both boxes even if no change was reported, so the result is what they show. A start of
    // 1330 that was displayed as 22:00 is thus returned as 1320.
    OnAwakeChange();
    OnAsleepChange();
    CDialog::OnOK();
}

// A choice made before Cancel must not reach the case.
void CSleepPeriodDlg::OnCancel() {
    // Both working values are restored before the dialog closes, so a caller reading them after
    // Cancel finds what it passed to SetPeriod.
    m_nAwakeStart = m_nSetAwakeStart;
    m_nAsleepStart = m_nSetAsleepStart;
    CDialog::OnCancel();
}

// ---- wear instructions ------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWearDlg, CDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CWearDlg::CWearDlg(CWnd* parent) : CDialog(IDD_WEAR, parent) {}
CWearDlg::~CWearDlg() = default;

BOOL CWearDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    LoadTexts();
    return TRUE;
}

void CWearDlg::LoadTexts() {
    // Model types 5 and 6 leave out the first note.
    const bool shortList = g_nModelType == 5 || g_nModelType == 6;
    CString notes;
    int number = 1;
    // The key index and the printed number run separately: in the short list IDS_USER_INFO2
    // appears as "1." and the last note as "6.", so the numbering has no gap.
    for (int i = shortList ? 2 : 1; i <= 7; ++i, ++number) {
        CString key, entry;
        key.Format(u"IDS_USER_INFO%d", i);
        entry.Format(u"%d.", number);
        notes += entry + Text(u"Dialog Setting", key) + u"\r\n\r\n";
    }
    SetDlgItemText(IDC_NOTES, notes);
    SetWindowText(Text(u"Message Setting", u"IDS_DLG_WEAR"));
    SetDlgItemText(IDC_WEAR_LABEL, Text(u"Message Setting", u"IDS_DLG_WEAR"));
    SetDlgItemText(IDC_ATTENTION_LABEL, Text(u"Message Setting", u"IDS_NEED_ATTENTION"));
    SetDlgItemText(IDOK, Text(u"Message Setting", u"IDS_MAKE_SURE"));
}

CString CWearDlg::PicturePath() {
    // Without a configuration the program's own directory is asked for directly.
    const CString dir = g_pConfig ? g_pConfig->m_strAppDir : AppDirectory();
    // Every language setting other than "Chinese" gets the English picture.
    return dir + (g_Language.ReadLanguageSetting() == u"Chinese" ? u"/res/wear_CHS.JPG" : u"/res/wear_ENG.JPG");
}

void CWearDlg::OnPaint() {
    // Created before the early return below because a paint message has to be answered by a paint
    // context; otherwise the area stays invalid and the message comes again.
    CPaintDC dc(this);
    CWnd* frame = GetDlgItem(IDC_PICTURE);
    if (!frame) return;
    CRect r;
    frame->GetWindowRect(&r);
    // GetWindowRect answers in screen coordinates while the context draws in client coordinates.
    ScreenToClient(&r);
    // Painted before the picture, so the area has a plain background if the file cannot be loaded.
    dc.FillSolidRect(&r, 0xCCEDC7);
    Gdiplus::Graphics graphics(&dc);
    // The file is opened on each paint, so a changed language setting takes effect at the next
    // repaint.
    Gdiplus::Bitmap picture(PicturePath());
    // The picture is stretched to the size of the frame control, whatever its own proportions are.
    if (picture.GetLastStatus() == Gdiplus::Ok)
        graphics.DrawImage(&picture, static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.Width()), static_cast<int>(r.Height()));
}
