/*
 * Lets the user enter patient, schedule and alarm limits for a recorder and hands the result to
 * the controller as its upload parameters. Three schedule dialogs share one base that fills the
 * combos, draws the 24-hour dial and makes the common checks; a fourth dialog sends only name, ID
 * and clock. When a schedule dialog opens, the lists must be filled before saved values are
 * selected by index. On OK the order is check, correct the limits, ask, pack, copy to the
 * controller, save the settings and close; a failed check or a No leaves the dialog open with
 * nothing packed.
 */
#include "device/upload/UploadDialogs.h"

#include <algorithm>
#include <array>

#include "controller/DeviceController.h"
#include "config/Build.h"
#include "config/ConfigManagers.h"
#include "device/DeviceIdentity.h"
#include "device/TransferUi.h"
#include "device/upload/ScheduleDial.h"
#include "platform/gui/PaintDC.h"

using namespace kvupload;

namespace {

// The three helpers differ only in the section of the language texts they search, so a key has to
// be requested through the helper of its own section.
CString MsgText(const char16_t* key) { return kvdev::Translate(u"Message Setting", key); }
CString DlgText(const char16_t* key) { return kvdev::Translate(u"Dialog Setting", key); }
CString GlobalText(const char16_t* key) { return kvdev::Translate(u"Global Setting", key); }

// A child's rectangle in its dialog's client coordinates.
CRect ChildRect(const CWnd* dlg, int id) {
    // GetWindowRect yields screen coordinates, whereas MoveWindow and InvalidateRect expect client
    // coordinates, hence the conversion. For a missing child the result is the default rectangle,
    // so callers that move a control need the control itself too.
    CRect r;
    if (CWnd* c = dlg->GetDlgItem(id)) {
        c->GetWindowRect(&r);
        dlg->ScreenToClient(&r);
    }
    return r;
}

// A label without the ": " some language texts end in, for use inside a sentence.
CString Bare(CString text) {
    // Trimming again after each removed colon lets the loop see through blanks: "Awake : " becomes
    // "Awake :", then "Awake ", then "Awake". The second colon tested is the full-width one of
    // East Asian texts.
    text.Trim();
    while (!text.IsEmpty() && (text.Right(1) == u":" || text.Right(1) == u"：")) {
        text = text.Left(text.GetLength() - 1);
        text.Trim();
    }
    return text;
}

CString MinutesText(int minutes) {
    CString s;
    s.Format(u"%d%s", minutes, DlgText(u"IDS_MINS").GetString());
    return s;
}

// Gives 0 to 1439; 23:57 is 1437. OK calls this afresh, so the value belongs to the moment of
// confirmation and not to the time shown since the dialog opened.
int StartMinuteOfDay() {
    const kvdev::LocalTime now = kvdev::Now();
    return now.hour * 60 + now.minute;
}

// The integer an edit holds; false when it holds none.
bool EditInt(const CWnd* dlg, int id, int& value) {
    // On failure the caller's value stays untouched. CorrectLimit relies on that: it preloads the
    // partner limit from the member and lets this call replace it only if the partner edit holds a
    // number.
    BOOL ok = FALSE;
    const int v = static_cast<int>(dlg->GetDlgItemInt(id, &ok, TRUE));
    if (!ok) return false;
    value = v;
    return true;
}

// One alarm limit: its edit, the member that holds it, the partner edit it is
// checked against and the range that applies.
template <class Dlg>
struct LimitRow {
    int edit;
    // A pointer to member lets one constant table serve whichever dialog object is running; it is
    // applied as this->*row.value.
    int Dlg::*value;
    int partner;  // 0 for the cuff pressure
    int Dlg::*partnerValue;
    // Decides the correction: true goes to CorrectedUpper, false to CorrectedLower.
    bool upper;
};

}  // namespace

// ---- Shared schedule side -----------------------------------------------------------

CScheduleDlgBase::CScheduleDlgBase(UINT templateId, CWnd* parent, bool withSpecial)
    : CDialog(templateId, parent), m_bWithSpecial(withSpecial) {
    // Gives the packing functions a record in a known state to start from.
    m_params.Reset();
}

// The cast gives null both for a missing control and for one that is not a combo box, so every use
// has to test the result.
CComboBox* CScheduleDlgBase::Combo(int id) const { return dynamic_cast<CComboBox*>(GetDlgItem(id)); }

// -1 is also what a combo reports when nothing is selected, so a missing combo and an unanswered
// one look the same to the callers.
int CScheduleDlgBase::Sel(int id) const {
    CComboBox* c = Combo(id);
    return c ? c->GetCurSel() : -1;
}

void CScheduleDlgBase::Select(int id, int index) {
    if (CComboBox* c = Combo(id)) c->SetCurSel(index);
}

// Appends without clearing. In a list that already holds "none", slot k therefore lands at index k
// + 1; in an empty one at index k. A second call would add every slot twice.
void CScheduleDlgBase::FillSlots(int id) {
    if (CComboBox* c = Combo(id))
        for (int k = 0; k < kScheduleSlots; ++k) c->AddString(SlotText(k));
}

// The order of the two lines fixes what the selected index means: with offFirst false, 0 is on and
// 1 is off; with true it is the reverse.
void CScheduleDlgBase::FillSwitch(int id, bool offFirst) {
    CComboBox* c = Combo(id);
    if (!c) return;
    c->ResetContent();
    c->AddString(DlgText(offFirst ? u"IDS_TURN_OFF" : u"IDS_SWITCH_ON"));
    c->AddString(DlgText(offFirst ? u"IDS_SWITCH_ON" : u"IDS_TURN_OFF"));
}

// "None" comes first and the codes follow in order, so the selected index is the interval code
// itself, 0 to 9. Another line or another order would change the meaning of stored selections.
void CScheduleDlgBase::FillIntervalCodes(int id) {
    CComboBox* c = Combo(id);
    if (!c) return;
    c->ResetContent();
    c->AddString(DlgText(u"IDS_NONE"));
    for (int code = 1; code <= 9; ++code) c->AddString(MinutesText(::CodeToInterval(code)));
}

// The intervals on offer depend on both ends of the special period, so the list is rebuilt and the
// earlier choice is dropped. Index 0 is always "none"; the first offered interval is selected if
// there is one. From then on an index is a place in the offered list.
void CScheduleDlgBase::RebuildSpecialIntervals() {
    CComboBox* c = Combo(IDC_SPECIAL_SPAN);
    if (!c) return;
    c->ResetContent();
    c->AddString(DlgText(u"IDS_NONE"));
    const std::vector<int> offered = SpecialIntervalChoices(Sel(IDC_SPECIAL_START), Sel(IDC_SPECIAL_END));
    for (int minutes : offered) c->AddString(MinutesText(minutes));
    c->SetCurSel(offered.empty() ? 0 : 1);
}

void CScheduleDlgBase::InitScheduleTexts() {
    SetWindowText(MsgText(u"IDS_UPLOAD_PARAMETER"));
    static const std::pair<int, const char16_t*> kLabels[] = {
        {1034, u"IDS_PATIENTS_NAMES"}, {1035, u"IDS_PATIENTS_ID"}, {1037, u"IDS_CURRENT_TIME"},
        {1039, u"IDS_TIME"},           {1040, u"IDS_TIMES"},       {1042, u"IDS_INTERVALS"},
        {1041, u"IDS_AWAKE"},          {1043, u"IDS_SLEEP"},       {1044, u"IDS_SPECIAL_BEGIN"},
        {1045, u"IDS_SPECIAL_FINISH"}, {1046, u"IDS_BEGIN_KEY"},   {IDOK, u"IDS_MAKE_SURE"},
        {IDCANCEL, u"IDS_CANCEL"},
    };
    // Labels that a template does not have are skipped, so dialogs with different templates can
    // share this table.
    for (const auto& [id, key] : kLabels)
        if (GetDlgItem(id)) SetDlgItemText(id, MsgText(key));
    FillSwitch(IDC_START_KEY, false);
    FillSwitch(IDC_DISPLAY, false);
    FillIntervalCodes(IDC_AWAKE_SPAN);
    FillIntervalCodes(IDC_ASLEEP_SPAN);
    FillIntervalCodes(IDC_SPECIAL_SPAN);
    // "None" has to be in both special lists before FillSlots appends the slots. Index 0 then
    // means no special period, which the selection handlers and the dial rely on.
    if (CComboBox* c = Combo(IDC_SPECIAL_START)) c->AddString(DlgText(u"IDS_NONE"));
    if (CComboBox* c = Combo(IDC_SPECIAL_END)) c->AddString(DlgText(u"IDS_NONE"));
    for (int id : {IDC_AWAKE_START, IDC_ASLEEP_START, IDC_SPECIAL_START, IDC_SPECIAL_END}) FillSlots(id);
}

// Written when a dialog opens and not updated by a timer here; the start of the schedule is taken
// from the clock again on OK.
void CScheduleDlgBase::ShowNow() { SetDlgItemText(IDC_NOW, kvdev::Now().Format(u"%Y-%m-%d %H:%M")); }

void CScheduleDlgBase::SelectFromSettings(int idLimit) {
    // If the active configuration is of another type, nothing is selected and no text limits are
    // set.
    auto* cfg = dynamic_cast<CConfigManagerSchedule*>(g_pConfig);
    if (!cfg) return;
    SetDlgItemText(IDC_NAME, cfg->m_strPatientName);
    SetDlgItemText(IDC_ID, cfg->m_strPatientID);
    if (auto* e = dynamic_cast<CEdit*>(GetDlgItem(IDC_NAME))) e->LimitText(29);
    // The callers pass 11 for TQ7 and 10 for R2 and R2X.
    if (auto* e = dynamic_cast<CEdit*>(GetDlgItem(IDC_ID))) e->LimitText(idLimit);
    Select(IDC_AWAKE_START, cfg->m_nAwakeTime);
    Select(IDC_AWAKE_SPAN, cfg->m_nAwakeSpan);
    Select(IDC_ASLEEP_START, cfg->m_nAsleepTime);
    Select(IDC_ASLEEP_SPAN, cfg->m_nAsleepSpan);
    Select(IDC_SPECIAL_START, cfg->m_nSpecialStart);
    Select(IDC_SPECIAL_END, cfg->m_nSpecialEnd);
    // Selecting from code sends no CBN_SELCHANGE, so the special intervals are not rebuilt here.
    // The saved index is applied to the full code list from FillIntervalCodes.
    Select(IDC_SPECIAL_SPAN, cfg->m_nSpecialSpan);
    Select(IDC_START_KEY, cfg->m_nStartKey);
}

// ---- Dial ---------------------------------------------------------------------------

DialGeometry CScheduleDlgBase::Dial() const {
    // The labels of 18 and 6 hours mark the left and right side of the dial, and centre and radius
    // are derived from the two rectangles.
    const CRect l = ChildRect(this, IDC_HOUR_18);
    const CRect r = ChildRect(this, IDC_HOUR_6);
    DialGeometry g = ComputeDial({l.left, l.top, l.right, l.bottom}, {r.left, r.top, r.right, r.bottom});
    // A widened dialog widens the disc too; it must keep room for the labels
    // above and below it inside the window.
    CRect client;
    GetClientRect(&client);
    const int labelHeight = ChildRect(this, IDC_HOUR_0).Height();
    // The nearer of the top and bottom edges limits the radius. With the centre at 150, the bottom
    // at 320 and labels 12 high, room is min(150, 170) - 12 - 8 = 130. PlaceHourLabels uses 5 of
    // the 8 pixels as its gap, which leaves 3 to the window edge.
    const int room = std::min(g.centreY, static_cast<int>(client.bottom) - g.centreY) - labelHeight - 8;
    // Without positive room the radius from ComputeDial is kept.
    if (room > 0 && g.radius > room) g.radius = room;
    return g;
}

// Centres the labels of 0 and 12 hours above and below the disc. Their place follows from the
// current geometry, so this runs when a dialog opens and again before each painting.
void CScheduleDlgBase::PlaceHourLabels() {
    const DialGeometry g = Dial();
    for (int id : {IDC_HOUR_0, IDC_HOUR_12}) {
        CWnd* label = GetDlgItem(id);
        if (!label) continue;
        CRect now = ChildRect(this, id);
        CRect size;
        label->GetClientRect(&size);
        const int left = g.centreX - size.Width() / 2;
        const int top = id == IDC_HOUR_0 ? g.centreY - g.radius - 5 - size.Height() : g.centreY + g.radius + 5;
        // Moving only when the place changed keeps painting from moving it again.
        if (now.left != left || now.top != top) label->MoveWindow(left, top, size.Width(), size.Height(), TRUE);
    }
}

// The area between the inner edges of the four hour labels; only this part is repainted when a
// selection changes.
CRect CScheduleDlgBase::DialArea() const {
    return CRect(ChildRect(this, IDC_HOUR_18).right, ChildRect(this, IDC_HOUR_0).bottom, ChildRect(this, IDC_HOUR_6).left,
                 ChildRect(this, IDC_HOUR_12).top);
}

// Without both a start of the awake and of the asleep part there is nothing to draw. An unselected
// special combo gives -1, which is raised to 0, the index of "none"; dialogs without a special
// period pass 0 as well.
void CScheduleDlgBase::PaintDial(CDC& dc) const {
    const int a = m_bWithSpecial ? Sel(IDC_SPECIAL_START) : 0;
    const int e = m_bWithSpecial ? Sel(IDC_SPECIAL_END) : 0;
    const int awake = Sel(IDC_AWAKE_START);
    const int asleep = Sel(IDC_ASLEEP_START);
    if (awake < 0 || asleep < 0) return;
    PaintScheduleDial(dc, Dial(), awake, asleep, std::max(a, 0), std::max(e, 0));
}

void CScheduleDlgBase::OnPaint() {
    // The labels move before CPaintDC begins the painting, so the background they uncover is part
    // of this update instead of causing another one.
    PlaceHourLabels();
    CPaintDC dc(this);
    PaintDial(dc);
}

// Keeps each edit at most once, so that the single erase in TakeEdited clears the mark completely.
void CScheduleDlgBase::MarkEdited(int id) {
    if (std::find(m_edited.begin(), m_edited.end(), id) == m_edited.end()) m_edited.push_back(id);
}

// Tests and clears in one step: the first caller gets true and later ones false until the edit
// changes again. An edit corrected on losing the focus is therefore not corrected once more by OK.
bool CScheduleDlgBase::TakeEdited(int id) {
    const auto it = std::find(m_edited.begin(), m_edited.end(), id);
    if (it == m_edited.end()) return false;
    m_edited.erase(it);
    return true;
}

// Only requests the painting. It happens after the handler has returned, so handlers may call this
// first and change further selections afterwards; the dial still shows the final state.
void CScheduleDlgBase::RefreshDial() {
    const CRect area = DialArea();
    InvalidateRect(&area, TRUE);
}

// ---- Selection handlers -------------------------------------------------------------

void CScheduleDlgBase::OnStartTimeChange() {
    RefreshDial();
    // Equal starts leave no boundary between the awake and the asleep part, so both intervals go
    // back to index 0, "none".
    if (Sel(IDC_AWAKE_START) == Sel(IDC_ASLEEP_START)) {
        Select(IDC_ASLEEP_SPAN, 0);
        Select(IDC_AWAKE_SPAN, 0);
    }
}

void CScheduleDlgBase::OnSpecialStartChange() {
    RefreshDial();
    // Start, end and interval are cleared together: "none" in the start combo also empties the
    // other two. Any other start changes which intervals fit.
    if (Sel(IDC_SPECIAL_START) == 0) {
        Select(IDC_SPECIAL_END, 0);
        Select(IDC_SPECIAL_SPAN, 0);
    } else {
        RebuildSpecialIntervals();
    }
}

void CScheduleDlgBase::OnSpecialEndChange() {
    RefreshDial();
    // The mirror of the start handler: an end of "none" removes the start and the interval, so no
    // half-set special period remains.
    if (Sel(IDC_SPECIAL_END) == 0) {
        Select(IDC_SPECIAL_START, 0);
        Select(IDC_SPECIAL_SPAN, 0);
    } else {
        RebuildSpecialIntervals();
    }
}

void CScheduleDlgBase::OnSpecialSpanChange() {
    // Choosing no interval cancels the whole special period. A real interval needs no further
    // step, because the list offers only those made for the current start and end.
    if (Sel(IDC_SPECIAL_SPAN) == 0) {
        Select(IDC_SPECIAL_START, 0);
        Select(IDC_SPECIAL_END, 0);
        RefreshDial();
    }
}

// ---- Checks of OK ---------------------------------------------------------------------

bool CScheduleDlgBase::CheckNameAndId(CString& name, CString& id) {
    GetDlgItemText(IDC_NAME, name);
    GetDlgItemText(IDC_ID, id);
    if (name.IsEmpty()) {
        MessageBox(GlobalText(u"IDS_MSG_NAME"), g_strProductName, MB_OK);
        if (CWnd* c = GetDlgItem(IDC_NAME)) c->SetFocus();
        return false;
    }
    if (id.IsEmpty()) {
        MessageBox(GlobalText(u"IDS_MSG_ID"), g_strProductName, MB_OK);
        if (CWnd* c = GetDlgItem(IDC_ID)) c->SetFocus();
        return false;
    }
    return true;
}

// Returns true when nothing is missing. Otherwise it names the field in a message, puts the focus
// on its combo and returns false, so the caller can simply leave its OK handler.
bool CScheduleDlgBase::CheckChosen(ScheduleField missing) {
    if (missing == ScheduleField::None) return true;
    struct Where {
        ScheduleField field;
        int combo, row, column;
    };
    // Row and column are the IDs of labels, not of combos. Their texts form the name of the field,
    // for example the awake label, a slash and the interval label; column 0 means the row label is
    // enough.
    static const Where kWhere[] = {
        {ScheduleField::AwakeStart, IDC_AWAKE_START, 1041, 1040},
        {ScheduleField::AwakeInterval, IDC_AWAKE_SPAN, 1041, 1042},
        {ScheduleField::AsleepStart, IDC_ASLEEP_START, 1043, 1040},
        {ScheduleField::AsleepInterval, IDC_ASLEEP_SPAN, 1043, 1042},
        {ScheduleField::SpecialStart, IDC_SPECIAL_START, 1044, 0},
        {ScheduleField::SpecialEnd, IDC_SPECIAL_END, 1045, 0},
        {ScheduleField::SpecialInterval, IDC_SPECIAL_SPAN, 1044, 1042},
        {ScheduleField::StartKey, IDC_START_KEY, 1046, 0},
        {ScheduleField::Display, IDC_DISPLAY, IDC_DISPLAY_LABEL, 0},
    };
    for (const Where& w : kWhere) {
        if (w.field != missing) continue;
        CString what, text;
        GetDlgItemText(w.row, what);
        what = Bare(what);
        if (w.column) {
            GetDlgItemText(w.column, text);
            what += u" / " + Bare(text);
        }
        CString msg;
        // The translated text is itself the format string, so each language has to keep exactly
        // one string placeholder in it.
        msg.Format(MsgText(u"IDS_UPLOAD_CHOOSE_VALUE").GetString(), what.GetString());
        MessageBox(msg, g_strProductName, MB_OK | MB_ICONEXCLAMATION);
        if (CWnd* c = GetDlgItem(w.combo)) c->SetFocus();
        break;
    }
    return false;
}

// Only an explicit Yes counts; every other result of the box leaves the dialog open.
bool CScheduleDlgBase::ConfirmReplace() {
    return MessageBox(kvdev::Translate(u"ZuvezOvev", u"IDS_REPLACE_CONTINUE"), g_strProductName,
                      MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

// Collects raw combo indexes, with -1 for anything not chosen. FirstUnchosen has to see them
// before they are packed.
ScheduleChoice CScheduleDlgBase::ReadScheduleChoice(bool withDisplay) const {
    ScheduleChoice c;
    GetDlgItemText(IDC_NAME, c.name);
    GetDlgItemText(IDC_ID, c.id);
    c.awakeStart = Sel(IDC_AWAKE_START);
    c.awakeInterval = Sel(IDC_AWAKE_SPAN);
    c.asleepStart = Sel(IDC_ASLEEP_START);
    c.asleepInterval = Sel(IDC_ASLEEP_SPAN);
    c.specialStart = Sel(IDC_SPECIAL_START);
    c.specialEnd = Sel(IDC_SPECIAL_END);
    c.specialInterval = Sel(IDC_SPECIAL_SPAN);
    c.startKey = Sel(IDC_START_KEY);
    // A recorder without this switch gets -1. The caller passes the same flag to FirstUnchosen, so
    // this -1 is not reported as missing.
    c.display = withDisplay ? Sel(IDC_DISPLAY) : -1;
    return c;
}

void CScheduleDlgBase::PackAndStoreSchedule(const ScheduleChoice& c) {
    // Expects m_params to be packed already, since this line hands the record to the controller.
    // The address test skips the copy when both are the same object.
    if (m_pController && &m_pController->uploadParams != &m_params) m_pController->uploadParams = m_params;
    const int family = g_nModelType;
    // For other models the parameters still reach the controller, but no schedule settings are
    // saved.
    if (family != MODEL_TQ7 && family != MODEL_R2X && family != MODEL_R2) return;
    if (auto* cfg = dynamic_cast<CConfigManagerSchedule*>(g_pConfig)) {
        StoreScheduleSettings(*cfg, family, c, m_params.TimePeriod);
        cfg->SaveConfig();
    }
}

// ---- Upload-schedule dialog --------------------------------------------------------------

BEGIN_MESSAGE_MAP(CUploadScheduleDlg, CScheduleDlgBase)
    ON_CBN_SELCHANGE(IDC_AWAKE_START, &CUploadScheduleDlg::OnStartTimeChange)
    ON_CBN_SELCHANGE(IDC_ASLEEP_START, &CUploadScheduleDlg::OnStartTimeChange)
    ON_CBN_SELCHANGE(IDC_SPECIAL_START, &CUploadScheduleDlg::OnSpecialStartChange)
    ON_CBN_SELCHANGE(IDC_SPECIAL_END, &CUploadScheduleDlg::OnSpecialEndChange)
    ON_CBN_SELCHANGE(IDC_SPECIAL_SPAN, &CUploadScheduleDlg::OnSpecialSpanChange)
END_MESSAGE_MAP()

CUploadScheduleDlg::CUploadScheduleDlg(CWnd* parent) : CScheduleDlgBase(IDD_UPLOAD_SCHEDULE, parent, true) {}

BOOL CUploadScheduleDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Has to run before SelectFromSettings, because an index can be selected only in a filled
    // list.
    InitScheduleTexts();
    ShowNow();
    switch (g_nModelType) {
    case MODEL_TQ7:
        SelectFromSettings(11);
        // TQ7 has no display switch here. Both the combo and its label are hidden, and OnOK reads
        // the choice without it.
        if (CWnd* w = GetDlgItem(IDC_DISPLAY)) w->ShowWindow(SW_HIDE);
        if (CWnd* w = GetDlgItem(IDC_DISPLAY_LABEL)) w->ShowWindow(SW_HIDE);
        break;
    case MODEL_R2X:
    case MODEL_R2:
        SelectFromSettings(10);
        if (auto* cfg = dynamic_cast<CConfigManagerSchedule*>(g_pConfig)) Select(IDC_DISPLAY, cfg->m_nDisplay);
        // R2X and R2 share the same combo; only the text of its label differs.
        SetDlgItemText(IDC_DISPLAY_LABEL, g_nModelType == MODEL_R2X ? MsgText(u"IDS_MAUNAL_SET")
                                                                    : kvdev::Translate(u"Menu Setting", u"IDS_SHOW"));
        break;
    default:
        break;
    }
    PlaceHourLabels();
    return TRUE;
}

void CUploadScheduleDlg::OnOK() {
    CString name, id;
    if (!CheckNameAndId(name, id)) return;
    const bool withDisplay = g_nModelType == MODEL_R2X || g_nModelType == MODEL_R2;
    const ScheduleChoice c = ReadScheduleChoice(withDisplay);
    // The true says that this dialog has a special period, so its three combos must be answered
    // too, if only with "none".
    if (!CheckChosen(FirstUnchosen(c, true, withDisplay))) return;
    if (!ConfirmReplace()) return;
    // Runs only after Yes, so a refused question leaves m_params as it was. It must also come
    // before PackAndStoreSchedule, which passes m_params on and saves its TimePeriod.
    PackSchedule(m_params, c, g_nModelType, StartMinuteOfDay());
    PackAndStoreSchedule(c);
    EndDialog(IDOK);
}

// ---- Upload-schedule dialog with alarm groups ------------------------------------------------

namespace {
using HV9 = CUploadScheduleDlgHV9;
// The same bounds stand as numbers in DoDataExchange. Both places have to change together, or a
// value corrected to one range could be refused by the other.
constexpr LimitRange kHV9Sys{40, 270};
constexpr LimitRange kHV9Dia{10, 215};
// Every pair appears twice, once from each side: 1002 is checked against 1005 and 1005 against
// 1002. In each pair the maximum comes first, so OK checks the minimum against the maximum already
// corrected.
const LimitRow<HV9> kHV9Limits[] = {
    {1002, &HV9::m_nAwakeSysMax, 1005, &HV9::m_nAwakeSysMin, true},
    {1005, &HV9::m_nAwakeSysMin, 1002, &HV9::m_nAwakeSysMax, false},
    {1159, &HV9::m_nAwakeDiaMax, 1003, &HV9::m_nAwakeDiaMin, true},
    {1003, &HV9::m_nAwakeDiaMin, 1159, &HV9::m_nAwakeDiaMax, false},
    {1007, &HV9::m_nAsleepSysMax, 1019, &HV9::m_nAsleepSysMin, true},
    {1019, &HV9::m_nAsleepSysMin, 1007, &HV9::m_nAsleepSysMax, false},
    {1166, &HV9::m_nAsleepDiaMax, 1018, &HV9::m_nAsleepDiaMin, true},
    {1018, &HV9::m_nAsleepDiaMin, 1166, &HV9::m_nAsleepDiaMax, false},
};
bool IsSystolicHV9(int edit) { return edit == 1002 || edit == 1005 || edit == 1007 || edit == 1019; }
// Spin and the edit it steps, with the range of the spin.
struct SpinRow {
    int spin, edit;
    bool systolic;
};
// The flag picks the range, so it must agree with IsSystolicHV9 for the same edit; otherwise the
// spin would step to values that CorrectLimit changes again.
const SpinRow kHV9Spins[] = {
    {1155, 1002, true}, {1157, 1005, true}, {1154, 1159, false}, {1156, 1003, false},
    {1168, 1007, true}, {1170, 1019, true}, {1167, 1166, false}, {1169, 1018, false},
};
// The controls cut off with the alarm groups.
const int kHV9AlarmControls[] = {1002, 1005, 1159, 1003, 1007, 1019, 1166, 1018, 1155, 1157, 1154, 1156,
                                 1168, 1170, 1167, 1169, 1016, 1017};
}  // namespace

// This dialog has no special period, and a new start time only redraws the dial; the intervals are
// kept even if both starts are equal.
BEGIN_MESSAGE_MAP(CUploadScheduleDlgHV9, CScheduleDlgBase)
    ON_CBN_SELCHANGE(IDC_AWAKE_START, &CUploadScheduleDlgHV9::RefreshDial)
    ON_CBN_SELCHANGE(IDC_ASLEEP_START, &CUploadScheduleDlgHV9::RefreshDial)
    ON_CONTROL_RANGE(EN_KILLFOCUS, 1002, 1166, &CUploadScheduleDlgHV9::OnLimitEditEnd)
    ON_CONTROL_RANGE(EN_CHANGE, 1002, 1166, &CUploadScheduleDlgHV9::OnLimitEditChange)
END_MESSAGE_MAP()

CUploadScheduleDlgHV9::CUploadScheduleDlgHV9(CWnd* parent) : CScheduleDlgBase(IDD_UPLOAD_SCHEDULE_HV9, parent, false) {}

// Must run before the dialog opens: OnInitDialog fills the interval lists from m_prepared and the
// selections from m_params.
void CUploadScheduleDlgHV9::Prepare(const HV9Prepared& prepared) {
    m_prepared = prepared;
    m_params = prepared.params;
}

// Any nonzero awake picks the awake list. The combos are filled from these lists in order, so a
// combo index can be passed as it is.
int CUploadScheduleDlgHV9::GetIntervalAt(int awake, int index) const {
    return IntervalAt(awake ? m_prepared.awakeIntervals : m_prepared.asleepIntervals, index);
}

void CUploadScheduleDlgHV9::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, 1159, m_nAwakeDiaMax);
    // Each DDV call must directly follow the DDX call of its edit, because it reports a failure on
    // the control exchanged last.
    DDV_MinMaxInt(dx, m_nAwakeDiaMax, 10, 215);
    DDX_Text(dx, 1003, m_nAwakeDiaMin);
    DDV_MinMaxInt(dx, m_nAwakeDiaMin, 10, 215);
    DDX_Text(dx, 1002, m_nAwakeSysMax);
    DDV_MinMaxInt(dx, m_nAwakeSysMax, 40, 270);
    DDX_Text(dx, 1005, m_nAwakeSysMin);
    DDV_MinMaxInt(dx, m_nAwakeSysMin, 40, 270);
    DDX_Text(dx, 1007, m_nAsleepSysMax);
    DDV_MinMaxInt(dx, m_nAsleepSysMax, 40, 270);
    DDX_Text(dx, 1019, m_nAsleepSysMin);
    DDV_MinMaxInt(dx, m_nAsleepSysMin, 40, 270);
    DDX_Text(dx, 1166, m_nAsleepDiaMax);
    DDV_MinMaxInt(dx, m_nAsleepDiaMax, 10, 215);
    DDX_Text(dx, 1018, m_nAsleepDiaMin);
    DDV_MinMaxInt(dx, m_nAsleepDiaMin, 10, 215);
    // Reached only when no exchange above was broken off. Until the first complete exchange
    // OnLimitEditEnd ignores a loss of focus.
    m_bExchanged = 1;
}

// Covers the alarm edits, the asleep alarm switch 1017 between the two groups, and the step from
// 1018 to OK. The result 0 leaves every other control to the normal Tab order.
int CUploadScheduleDlgHV9::NextInTabChain(int id) {
    static const std::pair<int, int> kChain[] = {{1002, 1005}, {1005, 1159}, {1159, 1003}, {1003, 1017}, {1017, 1007},
                                                 {1007, 1019}, {1019, 1166}, {1166, 1018}, {1018, IDOK}};
    for (const auto& [from, to] : kChain)
        if (from == id) return to;
    return 0;
}

BOOL CUploadScheduleDlgHV9::PreTranslateMessage(MSG* msg) {
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && HV9LayoutFor(g_nDeviceCode) == HV9Layout::Full) {
        CWnd* focus = GetFocus();
        // The parent test excludes a focus inside a child of a control, such as the edit part of a
        // combo, whose ID does not belong to this dialog.
        const int next = focus && focus->GetParent() == this ? NextInTabChain(focus->GetDlgCtrlID()) : 0;
        if (CWnd* target = next ? GetDlgItem(next) : nullptr) {
            target->SetFocus();
            // Selecting the whole text lets the next digits replace the old limit.
            if (auto* e = dynamic_cast<CEdit*>(target)) e->SetSel(0, -1);
            // TRUE marks the key as handled; passing it on would make the dialog move the focus a
            // second time.
            return TRUE;
        }
    }
    return CScheduleDlgBase::PreTranslateMessage(msg);
}

// The Template layout needs no change, the Compact one is cut at the dividing line, and the
// remaining case loads the alarm values. It runs after the alarm switches are filled, because it
// selects an entry in them.
void CUploadScheduleDlgHV9::CutToLayout() {
    const HV9Layout layout = HV9LayoutFor(g_nDeviceCode);
    if (layout == HV9Layout::Template) return;
    CRect client;
    GetClientRect(&client);
    if (layout == HV9Layout::Compact) {
        const int bottom = ChildRect(this, IDC_LINE).bottom;
        SetWindowPos(nullptr, 0, 0, client.Width(), bottom, SWP_NOMOVE | SWP_NOZORDER);
        for (int id : {IDOK, IDCANCEL}) {
            const CRect r = ChildRect(this, id);
            // Both buttons move up so that they end 10 pixels above the cut.
            GetDlgItem(id)->MoveWindow(r.left, bottom - 10 - r.Height(), r.Width(), r.Height(), TRUE);
        }
        // Out of sight and out of the Tab order: everything below the cut.
        for (int id : kHV9AlarmControls)
            if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
        return;
    }
    Select(1016, m_params.AwakeAlarm);
    Select(1017, m_params.AsleepAlarm);
    // Only the members are set here; the edits show them after UpdateData(FALSE) in OnInitDialog.
    m_nAwakeSysMax = m_params.AwakeSysMax;
    m_nAwakeSysMin = m_params.AwakeSysMin;
    m_nAwakeDiaMax = m_params.AwakeDiaMax;
    m_nAwakeDiaMin = m_params.AwakeDiaMin;
    m_nAsleepSysMax = m_params.AsleepSysMax;
    m_nAsleepSysMin = m_params.AsleepSysMin;
    m_nAsleepDiaMax = m_params.AsleepDiaMax;
    m_nAsleepDiaMin = m_params.AsleepDiaMin;
}

BOOL CUploadScheduleDlgHV9::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int id : {1148, 1165}) {
        CWnd* label = GetDlgItem(id);
        if (!label) continue;
        const CRect r = ChildRect(this, id);
        const int raise = r.Height() / 5;
        // The label grows upwards by a fifth while its bottom edge stays: a height of 20 at top
        // 100 becomes a height of 24 at top 96.
        label->MoveWindow(r.left, r.top - raise, r.Width(), r.Height() + raise, TRUE);
    }
    // Texts: the schedule side, the recorder's intervals, the alarm groups.
    SetWindowText(MsgText(u"IDS_UPLOAD_PARAMETER"));
    static const std::pair<int, const char16_t*> kMsg[] = {
        {1034, u"IDS_PATIENTS_NAMES"}, {1035, u"IDS_PATIENTS_ID"}, {1037, u"IDS_CURRENT_TIME"},
        {1039, u"IDS_TIME"},           {1040, u"IDS_TIMES"},       {1042, u"IDS_INTERVALS"},
        {1041, u"IDS_AWAKE"},          {1043, u"IDS_SLEEP"},       {1153, u"IDS_WARNSYS"},
        {1160, u"IDS_WARNDIA"},        {1163, u"IDS_MAXVLAUE"},    {1164, u"IDS_MAXVALUE"},
        {IDOK, u"IDS_MAKE_SURE"},      {IDCANCEL, u"IDS_CANCEL"},
    };
    for (const auto& [id, key] : kMsg) SetDlgItemText(id, MsgText(key));
    for (int id : {IDC_AWAKE_SPAN, IDC_ASLEEP_SPAN}) {
        CComboBox* c = Combo(id);
        // The lists come from the prepared data and have no "none" entry, so index 0 is already a
        // real interval.
        for (int minutes : id == IDC_AWAKE_SPAN ? m_prepared.awakeIntervals : m_prepared.asleepIntervals)
            c->AddString(MinutesText(minutes));
    }
    FillSlots(IDC_AWAKE_START);
    FillSlots(IDC_ASLEEP_START);
    static const std::pair<int, const char16_t*> kDlg[] = {
        {1148, u"IDS_AWAKEWARN"}, {1149, u"IDS_WARNSYS"},  {1150, u"IDS_WARNDIA"},
        {1151, u"IDS_MAXVLAUE"},  {1152, u"IDS_MAXVALUE"}, {1165, u"IDS_ASLEEPWARN"},
    };
    for (const auto& [id, key] : kDlg) SetDlgItemText(id, DlgText(key));
    // Off comes first, so the alarm value of the record, 0 or 1, can serve directly as the index
    // in CutToLayout.
    FillSwitch(1016, true);
    FillSwitch(1017, true);
    for (const SpinRow& s : kHV9Spins) {
        auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(s.spin));
        if (!spin) continue;
        spin->SetBuddy(GetDlgItem(s.edit));
        const LimitRange r = s.systolic ? kHV9Sys : kHV9Dia;
        spin->SetRange32(r.low, r.high);
    }
    CutToLayout();
    ShowNow();
    SetDlgItemText(IDC_NAME, m_params.Name);
    SetDlgItemText(IDC_ID, m_params.ID);
    static_cast<CEdit*>(GetDlgItem(IDC_NAME))->LimitText(29);
    static_cast<CEdit*>(GetDlgItem(IDC_ID))->LimitText(11);
    Select(IDC_AWAKE_START, m_params.AwakeStart);
    Select(IDC_ASLEEP_START, m_params.AsleepStart);
    const int awakeCount = Combo(IDC_AWAKE_SPAN)->GetCount();
    const int asleepCount = Combo(IDC_ASLEEP_SPAN)->GetCount();
    // The duration is used as an index into the list, not as minutes. An index outside the list
    // falls back to the first entry here and to the second for the asleep part.
    Select(IDC_AWAKE_SPAN, m_params.AwakeDuration >= 0 && m_params.AwakeDuration < awakeCount ? m_params.AwakeDuration : 0);
    Select(IDC_ASLEEP_SPAN,
           m_params.AsleepDuration >= 0 && m_params.AsleepDuration < asleepCount ? m_params.AsleepDuration : 1);
    UpdateData(FALSE);
    // Writing the edits sends EN_CHANGE and marks them as edited. The marks are dropped so that
    // only changes by the user lead to a correction.
    ForgetEdits();
    PlaceHourLabels();
    return TRUE;
}

// Brings one limit into its range and into order with its partner. Returns false if the ID is not
// in the table or the edit holds no number; the text and the member then stay as they are.
bool CUploadScheduleDlgHV9::CorrectLimit(int id) {
    for (const LimitRow<HV9>& row : kHV9Limits) {
        if (row.edit != id) continue;
        int value = 0;
        if (!EditInt(this, id, value)) return false;
        int partner = this->*row.partnerValue;
        // The text of the partner edit goes before the member, since it may be newer; the result
        // is ignored because the member is a good enough fallback.
        EditInt(this, row.partner, partner);
        const LimitRange range = IsSystolicHV9(id) ? kHV9Sys : kHV9Dia;
        const int fixed =
            row.upper ? CorrectedUpper(value, partner, range, true) : CorrectedLower(value, partner, range, true);
        this->*row.value = fixed;
        if (fixed != value) SetDlgItemInt(id, static_cast<UINT>(fixed), TRUE);
        // SetDlgItemInt sends EN_CHANGE and so marks the edit again. Clearing the mark after it
        // keeps the program's own change from counting as one by the user.
        TakeEdited(id);
        return true;
    }
    return false;
}

void CUploadScheduleDlgHV9::OnLimitEditChange(UINT id) {
    // The message map covers a whole range of IDs, so only those found in the table are marked.
    for (const LimitRow<HV9>& row : kHV9Limits)
        if (row.edit == static_cast<int>(id)) MarkEdited(row.edit);
}

void CUploadScheduleDlgHV9::OnLimitEditEnd(UINT id) {
    // The flag is tested first, so a mark set before the first exchange is not used up. An edit
    // left without a change is not corrected.
    if (m_bExchanged && TakeEdited(static_cast<int>(id))) CorrectLimit(static_cast<int>(id));
}

void CUploadScheduleDlgHV9::OnOK() {
    CString name, id;
    if (!CheckNameAndId(name, id)) return;
    HV9Choice c;
    c.name = name;
    c.id = id;
    c.awakeStart = Sel(IDC_AWAKE_START);
    c.awakeInterval = Sel(IDC_AWAKE_SPAN);
    c.asleepStart = Sel(IDC_ASLEEP_START);
    c.asleepInterval = Sel(IDC_ASLEEP_SPAN);
    ScheduleChoice asked;
    asked.awakeStart = c.awakeStart;
    asked.awakeInterval = c.awakeInterval;
    asked.asleepStart = c.asleepStart;
    asked.asleepInterval = c.asleepInterval;
    // This dialog has no start key. A valid index is entered so that FirstUnchosen does not report
    // it; the two false flags do the same for the special period and the display.
    asked.startKey = 0;
    if (!CheckChosen(FirstUnchosen(asked, false, false))) return;
    const bool alarms = HV9HasAlarmGroups(g_nDeviceCode);
    if (alarms) {
        // The limits are checked and corrected before the user is asked to
        // replace what the recorder holds, so that the answer is about the
        // values that will be sent.
        for (const LimitRow<HV9>& row : kHV9Limits)
            if (TakeEdited(row.edit)) CorrectLimit(row.edit);
        // Reads the corrected texts into the members and checks their ranges. It must follow the
        // corrections, and a failure, such as an empty edit, keeps the dialog open.
        if (!UpdateData(TRUE)) return;
        c.awakeAlarm = Sel(1016);
        c.asleepAlarm = Sel(1017);
        if (c.awakeAlarm < 0 || c.asleepAlarm < 0) {
            CString msg, what;
            // If neither alarm is chosen, the awake one is named first.
            GetDlgItemText(c.awakeAlarm < 0 ? 1148 : 1165, what);
            msg.Format(MsgText(u"IDS_UPLOAD_CHOOSE_VALUE").GetString(), Bare(what).GetString());
            MessageBox(msg, g_strProductName, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        c.awakeSysMax = m_nAwakeSysMax;
        c.awakeSysMin = m_nAwakeSysMin;
        c.awakeDiaMax = m_nAwakeDiaMax;
        c.awakeDiaMin = m_nAwakeDiaMin;
        c.asleepSysMax = m_nAsleepSysMax;
        c.asleepSysMin = m_nAsleepSysMin;
        c.asleepDiaMax = m_nAsleepDiaMax;
        c.asleepDiaMin = m_nAsleepDiaMin;
    }
    if (!ConfirmReplace()) return;
    // The flag tells the packing whether the limits in c were filled from the dialog; without
    // alarm groups they still hold what HV9Choice started with.
    PackHV9(m_params, c, m_prepared, alarms);
    if (m_pController && &m_pController->uploadParams != &m_params) m_pController->uploadParams = m_params;
    if (auto* cfg = dynamic_cast<CConfigManagerHV9*>(g_pConfig)) {
        StoreHV9Settings(*cfg, c);
        cfg->SaveConfig();
    }
    EndDialog(IDOK);
}

// ---- Upload-schedule dialog with measure mode -----------------------------------------------

namespace {
using R2 = CUploadScheduleDlgR2;
enum class Measure { Sys, Dia, Mean, Cuff };
// Like LimitRow, but with the kind of value, because the ranges here are members that change with
// the measure mode. The cuff row has no partner and a null pointer, so its kind must be tested
// before partnerValue is used.
struct R2Limit {
    int edit;
    int R2::*value;
    int partner;
    int R2::*partnerValue;
    bool upper;
    Measure measure;
};
const R2Limit kR2Limits[] = {
    {1127, &R2::m_nAwakeSysMax, 1142, &R2::m_nAwakeSysMin, true, Measure::Sys},
    {1142, &R2::m_nAwakeSysMin, 1127, &R2::m_nAwakeSysMax, false, Measure::Sys},
    {1145, &R2::m_nAwakeDiaMax, 1147, &R2::m_nAwakeDiaMin, true, Measure::Dia},
    {1147, &R2::m_nAwakeDiaMin, 1145, &R2::m_nAwakeDiaMax, false, Measure::Dia},
    {1149, &R2::m_nAwakeMeanMax, 1151, &R2::m_nAwakeMeanMin, true, Measure::Mean},
    {1151, &R2::m_nAwakeMeanMin, 1149, &R2::m_nAwakeMeanMax, false, Measure::Mean},
    {1155, &R2::m_nAsleepSysMax, 1163, &R2::m_nAsleepSysMin, true, Measure::Sys},
    {1163, &R2::m_nAsleepSysMin, 1155, &R2::m_nAsleepSysMax, false, Measure::Sys},
    {1156, &R2::m_nAsleepDiaMax, 1164, &R2::m_nAsleepDiaMin, true, Measure::Dia},
    {1164, &R2::m_nAsleepDiaMin, 1156, &R2::m_nAsleepDiaMax, false, Measure::Dia},
    {1157, &R2::m_nAsleepMeanMax, 1165, &R2::m_nAsleepMeanMin, true, Measure::Mean},
    {1165, &R2::m_nAsleepMeanMin, 1157, &R2::m_nAsleepMeanMax, false, Measure::Mean},
    {1183, &R2::m_nCuffMax, 0, nullptr, true, Measure::Cuff},
};
struct R2Spin {
    int spin, edit;
    Measure measure;
};
const R2Spin kR2Spins[] = {
    {1141, 1127, Measure::Sys},  {1144, 1142, Measure::Sys},  {1158, 1155, Measure::Sys},  {1167, 1163, Measure::Sys},
    {1146, 1145, Measure::Dia},  {1148, 1147, Measure::Dia},  {1160, 1156, Measure::Dia},  {1168, 1164, Measure::Dia},
    {1150, 1149, Measure::Mean}, {1152, 1151, Measure::Mean}, {1159, 1157, Measure::Mean}, {1166, 1165, Measure::Mean},
    {1182, 1183, Measure::Cuff},
};
// Everything right of the dividing line.
const int kR2AlarmSide[] = {1176, 1139, 1184, 1140, 1192, 1193, 1187, 1127, 1141, 1142, 1144, 1169, 1186, 1145, 1146,
                            1147, 1148, 1170, 1177, 1149, 1150, 1151, 1152, 1171, 1185, 1154, 1190, 1191, 1188, 1155,
                            1158, 1163, 1167, 1172, 1189, 1156, 1160, 1164, 1168, 1173, 1178, 1157, 1159, 1165, 1166,
                            1174, 1175, 1181, 1183, 1182, 1180};
// A part of the alarm side: the controls hidden when the layout has no mean values.
const int kR2MeanAndMode[] = {1176, 1139, 1177, 1149, 1150, 1151, 1152, 1171, 1178, 1157, 1159, 1165, 1166, 1174};
}  // namespace

BEGIN_MESSAGE_MAP(CUploadScheduleDlgR2, CScheduleDlgBase)
    ON_CBN_SELCHANGE(1139, &CUploadScheduleDlgR2::OnMeasureModeChange)
    ON_CBN_SELCHANGE(1140, &CUploadScheduleDlgR2::OnAwakeAlarmChange)
    ON_CBN_SELCHANGE(1154, &CUploadScheduleDlgR2::OnAsleepAlarmChange)
    ON_CBN_SELCHANGE(IDC_SPECIAL_SPAN, &CUploadScheduleDlgR2::OnSpecialSpanChange)
    ON_CBN_SELCHANGE(IDC_AWAKE_START, &CUploadScheduleDlgR2::OnStartTimeChange)
    ON_CBN_SELCHANGE(IDC_ASLEEP_START, &CUploadScheduleDlgR2::OnStartTimeChange)
    ON_CBN_SELCHANGE(IDC_SPECIAL_START, &CUploadScheduleDlgR2::OnSpecialStartChange)
    ON_CBN_SELCHANGE(IDC_SPECIAL_END, &CUploadScheduleDlgR2::OnSpecialEndChange)
    ON_CONTROL_RANGE(EN_KILLFOCUS, 1127, 1183, &CUploadScheduleDlgR2::OnLimitEditEnd)
    ON_CONTROL_RANGE(EN_CHANGE, 1127, 1183, &CUploadScheduleDlgR2::OnLimitEditChange)
END_MESSAGE_MAP()

CUploadScheduleDlgR2::CUploadScheduleDlgR2(CWnd* parent) : CScheduleDlgBase(IDD_UPLOAD_SCHEDULE_R2, parent, true) {}

void CUploadScheduleDlgR2::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // Exchanges plain numbers without a range check, since the valid ranges depend on the mode;
    // CorrectLimit enforces them. All rows are exchanged, including edits that the layout has
    // hidden.
    for (const R2Limit& row : kR2Limits) DDX_Text(dx, row.edit, this->*row.value);
    m_bExchanged = 1;
}

// Loads defaults and ranges of the chosen mode into the members and then applies them. Limits the
// user has typed are replaced by the defaults of the new mode.
void CUploadScheduleDlgR2::OnMeasureModeChange() {
    m_nMeasureMode = Sel(1139);
    const MeasureModeRow& row = MeasureModeDefaults(m_nMeasureMode);
    m_nDefSysMax = row.sysMax;
    m_nDefSysMin = row.sysMin;
    m_nDefDiaMax = row.diaMax;
    m_nDefDiaMin = row.diaMin;
    m_nDefMeanMax = row.meanMax;
    m_nDefMeanMin = row.meanMin;
    m_nDefCuff = row.cuff;
    m_nSysLow = row.sys.low;
    m_nSysHigh = row.sys.high;
    m_nDiaLow = row.dia.low;
    m_nDiaHigh = row.dia.high;
    m_nMeanLow = row.mean.low;
    m_nMeanHigh = row.mean.high;
    m_nCuffLow = row.cuffRange.low;
    m_nCuffHigh = row.cuffRange.high;
    ApplyMeasureMode();
}

void CUploadScheduleDlgR2::ApplyMeasureMode() {
    // The ranges of the spins must follow the mode, or a spin could step to values that
    // CorrectLimit takes back.
    for (const R2Spin& s : kR2Spins) {
        auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(s.spin));
        if (!spin) continue;
        switch (s.measure) {
        case Measure::Sys: spin->SetRange32(m_nSysLow, m_nSysHigh); break;
        case Measure::Dia: spin->SetRange32(m_nDiaLow, m_nDiaHigh); break;
        case Measure::Mean: spin->SetRange32(m_nMeanLow, m_nMeanHigh); break;
        case Measure::Cuff: spin->SetRange32(m_nCuffLow, m_nCuffHigh); break;
        }
    }
    // The awake and the asleep part start from the same default for each limit.
    m_nAwakeSysMax = m_nAsleepSysMax = m_nDefSysMax;
    m_nAwakeSysMin = m_nAsleepSysMin = m_nDefSysMin;
    m_nAwakeDiaMax = m_nAsleepDiaMax = m_nDefDiaMax;
    m_nAwakeDiaMin = m_nAsleepDiaMin = m_nDefDiaMin;
    m_nAwakeMeanMax = m_nAsleepMeanMax = m_nDefMeanMax;
    m_nAwakeMeanMin = m_nAsleepMeanMin = m_nDefMeanMin;
    m_nCuffMax = m_nDefCuff;
    UpdateData(FALSE);
    // Shows the valid range beside the edits; 40 and 270 give "[40-270]".
    auto hint = [this](int id, int low, int high) {
        CString s;
        s.Format(u"[%d-%d]", low, high);
        SetDlgItemText(id, s);
    };
    hint(1169, m_nSysLow, m_nSysHigh);
    hint(1172, m_nSysLow, m_nSysHigh);
    hint(1170, m_nDiaLow, m_nDiaHigh);
    hint(1173, m_nDiaLow, m_nDiaHigh);
    hint(1171, m_nMeanLow, m_nMeanHigh);
    hint(1174, m_nMeanLow, m_nMeanHigh);
    hint(1180, m_nCuffLow, m_nCuffHigh);
    // The selections come back from members, so a new mode does not alter the alarm switches.
    // Selecting from code sends no CBN_SELCHANGE and therefore does not start this method again.
    Select(1139, m_nMeasureMode);
    Select(1140, m_nAwakeAlarmSel);
    Select(1154, m_nAsleepAlarmSel);
    // UpdateData(FALSE) above has marked the edits through EN_CHANGE; these marks are not changes
    // by the user.
    ForgetEdits();
}

void CUploadScheduleDlgR2::ArrangeLayout() {
    // Kept in a member because OnOK needs it to decide whether limits are read and how they are
    // packed.
    m_layout = R2LayoutFor(g_nProtocolVersion);
    if (m_layout == R2Layout::ScheduleOnly) {
        CRect client;
        GetClientRect(&client);
        const int right = ChildRect(this, IDC_LINE).right;
        SetWindowPos(nullptr, 0, 0, right, client.Height(), SWP_NOMOVE | SWP_NOZORDER);
        // The buttons are placed around the middle of the narrowed window. With right at 400, OK
        // ends at 190 and Cancel begins at 210.
        const int middle = right / 2;
        const CRect ok = ChildRect(this, IDOK);
        const CRect cancel = ChildRect(this, IDCANCEL);
        GetDlgItem(IDOK)->MoveWindow(middle - 10 - ok.Width(), ok.top, ok.Width(), ok.Height(), TRUE);
        GetDlgItem(IDCANCEL)->MoveWindow(middle + 10, cancel.top, cancel.Width(), cancel.Height(), TRUE);
        // Out of sight and out of the Tab order.
        for (int id : kR2AlarmSide)
            if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
        if (CWnd* w = GetDlgItem(IDC_LINE)) w->ShowWindow(SW_HIDE);
    } else if (m_layout == R2Layout::NoMean) {
        for (int id : kR2MeanAndMode)
            if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    }
}

// The selection is stored at once, because ApplyMeasureMode and ReadAlarms use the members and not
// the combos.
void CUploadScheduleDlgR2::OnAwakeAlarmChange() { m_nAwakeAlarmSel = Sel(1140); }
void CUploadScheduleDlgR2::OnAsleepAlarmChange() { m_nAsleepAlarmSel = Sel(1154); }

BOOL CUploadScheduleDlgR2::OnInitDialog() {
    CDialog::OnInitDialog();
    InitScheduleTexts();
    static const std::pair<int, const char16_t*> kDlg[] = {
        {1184, u"IDS_AWAKEWARN"},     {1187, u"IDS_WARNSYS"},      {1186, u"IDS_WARNDIA"},  {1177, u"IDS_WARNAVG"},
        {1192, u"IDS_MAXVLAUE"},      {1193, u"IDS_MAXVALUE"},     {1185, u"IDS_ASLEEPWARN"}, {1188, u"IDS_WARNSYS"},
        {1189, u"IDS_WARNDIA"},       {1178, u"IDS_WARNAVG"},      {1190, u"IDS_MAXVLAUE"}, {1191, u"IDS_MAXVALUE"},
        {1181, u"IDS_MAXPRESSVALUE"}, {1176, u"IDS_MEASUREMODE"},
    };
    for (const auto& [id, key] : kDlg) SetDlgItemText(id, DlgText(key));
    // On comes first here, so index 0 means on, the opposite of the alarm switches in the HV9
    // dialog.
    FillSwitch(1140, false);
    FillSwitch(1154, false);
    if (CComboBox* c = Combo(1139))
        for (const char16_t* key : {u"IDS_ADULT", u"IDS_CHILD", u"IDS_NEONATE"}) c->AddString(DlgText(key));
    for (const R2Spin& s : kR2Spins)
        if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(s.spin))) spin->SetBuddy(GetDlgItem(s.edit));
    ArrangeLayout();
    // Applies the values the members hold at the start, without a look at the mode table. The
    // alarm combos and the mode list must be filled by now, since entries are selected in them.
    ApplyMeasureMode();
    ShowNow();
    SelectFromSettings(10);
    if (auto* cfg = dynamic_cast<CConfigManagerSchedule*>(g_pConfig)) Select(IDC_DISPLAY, cfg->m_nDisplay);
    SetDlgItemText(IDC_DISPLAY_LABEL, kvdev::Translate(u"Menu Setting", u"IDS_SHOW"));
    PlaceHourLabels();
    return TRUE;
}

bool CUploadScheduleDlgR2::CorrectLimit(int id) {
    for (const R2Limit& row : kR2Limits) {
        if (row.edit != id) continue;
        int value = 0;
        if (!EditInt(this, id, value)) return false;
        int fixed = value;
        if (row.measure == Measure::Cuff) {
            // The cuff pressure is a single limit, so only its range counts.
            fixed = CorrectedCuff(value, {m_nCuffLow, m_nCuffHigh});
        } else {
            int partner = this->*row.partnerValue;
            EditInt(this, row.partner, partner);
            const LimitRange range = row.measure == Measure::Sys   ? LimitRange{m_nSysLow, m_nSysHigh}
                                     : row.measure == Measure::Dia ? LimitRange{m_nDiaLow, m_nDiaHigh}
                                                                   : LimitRange{m_nMeanLow, m_nMeanHigh};
            // The last argument is false here, while the HV9 dialog passes true to the same
            // functions.
            fixed = row.upper ? CorrectedUpper(value, partner, range, false) : CorrectedLower(value, partner, range, false);
        }
        this->*row.value = fixed;
        if (fixed != value) SetDlgItemInt(id, static_cast<UINT>(fixed), TRUE);
        // Removes the mark that SetDlgItemInt may just have set, and also the one of the user's
        // own change when OK has not taken it before.
        TakeEdited(id);
        return true;
    }
    return false;
}

void CUploadScheduleDlgR2::OnLimitEditChange(UINT id) {
    for (const R2Limit& row : kR2Limits)
        if (row.edit == static_cast<int>(id)) MarkEdited(row.edit);
}

void CUploadScheduleDlgR2::OnLimitEditEnd(UINT id) {
    if (m_bExchanged && TakeEdited(static_cast<int>(id))) CorrectLimit(static_cast<int>(id));
}

// Reads members only. OnOK must have run UpdateData(TRUE) before, or the values would be older
// than the texts in the edits.
R2Alarms CUploadScheduleDlgR2::ReadAlarms() const {
    R2Alarms a;
    a.measureMode = m_nMeasureMode;
    a.awakeAlarmSel = m_nAwakeAlarmSel;
    a.asleepAlarmSel = m_nAsleepAlarmSel;
    a.cuffMax = m_nCuffMax;
    a.awakeSysMax = m_nAwakeSysMax;
    a.awakeSysMin = m_nAwakeSysMin;
    a.awakeDiaMax = m_nAwakeDiaMax;
    a.awakeDiaMin = m_nAwakeDiaMin;
    a.awakeMeanMax = m_nAwakeMeanMax;
    a.awakeMeanMin = m_nAwakeMeanMin;
    a.asleepSysMax = m_nAsleepSysMax;
    a.asleepSysMin = m_nAsleepSysMin;
    a.asleepDiaMax = m_nAsleepDiaMax;
    a.asleepDiaMin = m_nAsleepDiaMin;
    a.asleepMeanMax = m_nAsleepMeanMax;
    a.asleepMeanMin = m_nAsleepMeanMin;
    return a;
}

void CUploadScheduleDlgR2::OnOK() {
    CString name, id;
    if (!CheckNameAndId(name, id)) return;
    const ScheduleChoice c = ReadScheduleChoice(true);
    if (!CheckChosen(FirstUnchosen(c, true, true))) return;
    // In the schedule-only layout the edits are hidden, so they are neither corrected nor
    // exchanged. ReadAlarms then returns the values set at the start, and PackR2Alarms learns from
    // m_layout which layout applies.
    if (m_layout != R2Layout::ScheduleOnly) {
        // Corrected and read before the question, so that Yes sends what the user sees.
        for (const R2Limit& row : kR2Limits)
            if (TakeEdited(row.edit)) CorrectLimit(row.edit);
        if (!UpdateData(TRUE)) return;
    }
    if (!ConfirmReplace()) return;
    PackSchedule(m_params, c, g_nModelType, StartMinuteOfDay());
    PackR2Alarms(m_params, ReadAlarms(), m_layout);
    // Comes last of the three steps, because it copies m_params to the controller; alarms packed
    // after it would not be sent.
    PackAndStoreSchedule(c);
    EndDialog(IDOK);
}

// ---- Upload-parameters dialog ----------------------------------------------------------------

CUploadParamDlg::CUploadParamDlg(CWnd* parent) : CDialog(IDD_UPLOAD_PARAM, parent) {}

void CUploadParamDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // Ties the two picker objects to their controls. The base OnInitDialog triggers this exchange,
    // so SetTime can be used only after it.
    DDX_Control(dx, 1160, m_timeCtrl);
    DDX_Control(dx, 1089, m_dateCtrl);
}

void CUploadParamDlg::InitTexts() {
    SetWindowText(MsgText(u"IDS_UPLOAD_PARAMETER"));
    SetDlgItemText(1056, MsgText(u"IDS_PATIENTS_NAMES"));
    SetDlgItemText(1057, MsgText(u"IDS_PATIENTS_ID"));
    SetDlgItemText(1058, MsgText(u"IDS_CURRENT_TIME"));
    SetDlgItemText(IDOK, MsgText(u"IDS_MAKE_SURE"));
    SetDlgItemText(IDCANCEL, MsgText(u"IDS_CANCEL"));
}

BOOL CUploadParamDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const kvdev::LocalTime now = kvdev::Now();
    const KvDateTime t{now.year, now.month, now.day, now.hour, now.minute, now.second};
    // Both pickers get the same instant; one is later read for the date and the other for the
    // time.
    m_dateCtrl.SetTime(&t);
    m_timeCtrl.SetTime(&t);
    // Only these two models take name and ID from the saved settings and get text limits.
    if (g_nModelType == MODEL_TQ7 || g_nModelType == MODEL_ZW42X) {
        if (auto* cfg = dynamic_cast<CConfigManagerSchedule*>(g_pConfig)) {
            SetDlgItemText(1157, cfg->m_strPatientName);
            SetDlgItemText(1158, cfg->m_strPatientID);
        }
        static_cast<CEdit*>(GetDlgItem(1157))->LimitText(29);
        static_cast<CEdit*>(GetDlgItem(1158))->LimitText(11);
    }
    InitTexts();
    return TRUE;
}

void CUploadParamDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    CString name, id;
    GetDlgItemText(1157, name);
    GetDlgItemText(1158, id);
    if (name.IsEmpty()) {
        MessageBox(GlobalText(u"IDS_MSG_NAME"), g_strProductName, MB_OK);
        return;
    }
    if (id.IsEmpty()) {
        MessageBox(GlobalText(u"IDS_MSG_ID"), g_strProductName, MB_OK);
        return;
    }
    // Asked after the checks and before anything is packed, so a No keeps the entries and leaves
    // controller and settings unchanged.
    if (MessageBox(kvdev::Translate(u"ZuvezOvev", u"IDS_REPLACE_CONTINUE"), g_strProductName,
                   MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    KvDateTime date, time;
    m_dateCtrl.GetTime(date);
    m_timeCtrl.GetTime(time);
    // Year, month and day come from one picker and the time from the other; the remaining halves
    // of both values are ignored.
    const DeviceParams p = PackPatientClock(name, id, date.year, date.month, date.day, time.hour, time.minute, time.second);
    // Replaces the whole record in the controller, so nothing from an earlier upload remains in
    // it.
    if (m_pController) m_pController->uploadParams = p;
    if (g_nModelType == MODEL_TQ7 || g_nModelType == MODEL_ZW42X) {
        if (auto* cfg = dynamic_cast<CConfigManagerSchedule*>(g_pConfig)) {
            // Only name and ID are saved; the clock is not, since it is read afresh at the next
            // opening.
            cfg->m_strPatientName = name;
            cfg->m_strPatientID = id;
            cfg->SaveConfig();
        }
    }
    EndDialog(IDOK);
}
