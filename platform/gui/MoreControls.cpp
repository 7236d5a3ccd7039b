// Date-time picker, spin button, scroll bar, progress bar, tabs, tool tips and
// the factory that makes controls from template entries.
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/gui/Controls.h"
#include "platform/gui/QtText.h"

using kv::C;
using kv::Q;

// ---- CDateTimeCtrl ------------------------------------------------------------

namespace {
// Finds the editor by searching the host's children, since the control's own widget is a plain
// container. The result is null until the widget exists, so callers test it before use.
QDateTimeEdit* Editor(const CWnd* w) {
    QWidget* q = w ? w->GetQWidget() : nullptr;
    return q ? q->findChild<QDateTimeEdit*>() : nullptr;
}
QCheckBox* NoneBox(const CWnd* w) {
    QWidget* q = w ? w->GetQWidget() : nullptr;
    return q ? q->findChild<QCheckBox*>() : nullptr;
}
// Called by the check box and editor handlers. While kv_silent is set on the host it returns at
// once, which is how SetTime changes the value without telling the parent. The record built here
// gets a code and a flag but no date; GetTime supplies the date itself.
void SendDateChange(QWidget* host) {
    if (host->property("kv_silent").toBool()) return;
    CWnd* c = kv::WndFromWidget(host);
    if (!c) return;
    NMDATETIMECHANGE n;
    QCheckBox* none = host->findChild<QCheckBox*>();
    // A picker without a check box has no "none" state and therefore reports GDT_VALID.
    n.dwFlags = (none && !none->isChecked()) ? GDT_NONE : GDT_VALID;
    n.nmhdr.code = DTN_DATETIMECHANGE;
    c->SendNotify(&n.nmhdr);
}
// Picker formats ("yyyy'-'MM'-'dd HH:mm", "tt") in Qt's notation.
QString QtFormat(const QString& f) {
    QString out;
    for (int i = 0; i < f.size(); ++i) {
        const QChar ch = f[i];
        if (ch == QLatin1Char('\'')) {
            int j = f.indexOf(QLatin1Char('\''), i + 1);
            // With no closing quote the rest of the text counts as literal, and the quote is
            // closed in the output: "HH 't" becomes "HH 't'".
            if (j < 0) j = static_cast<int>(f.size());
            // Quoted text is copied whole, so a letter t inside it is not taken for an AM/PM mark.
            out += QLatin1Char('\'') + f.mid(i + 1, j - i - 1) + QLatin1Char('\'');
            // Leaves i on the closing quote; the loop's own increment then steps past it.
            i = j;
        } else if (ch == QLatin1Char('t')) {
            while (i + 1 < f.size() && f[i + 1] == QLatin1Char('t')) ++i;
            // A run of t gives a single AP, so "hh:mm tt" becomes "hh:mm AP". Left as it was, t
            // would mean the time zone to Qt.
            out += QStringLiteral("AP");
        } else {
            out += ch;
        }
    }
    return out;
}
}  // namespace

QWidget* CDateTimeCtrl::CreateWidget(QWidget* parent) {
    auto* host = new QWidget(parent);
    auto* lay = new QHBoxLayout(host);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    // The check box exists only under DTS_SHOWNONE. Other methods detect this style by looking for
    // the box, not by testing m_style again.
    if (m_style & DTS_SHOWNONE) {
        auto* none = new QCheckBox(host);
        // Checked before the signal is connected, so building the control sends no notification.
        none->setChecked(true);
        lay->addWidget(none);
        QObject::connect(none, &QCheckBox::toggled, host, [host](bool on) {
            // Runs even when kv_silent is set: a silent SetTime still enables or disables the
            // editor, and just the notification is held back.
            if (auto* e = host->findChild<QDateTimeEdit*>()) e->setEnabled(on);
            SendDateChange(host);
        });
    }
    auto* e = new QDateTimeEdit(QDateTime::currentDateTime(), host);
    // Compared with the full mask because in Win32 DTS_TIMEFORMAT covers several bits and shares
    // one with DTS_UPDOWN. A plain bit test would turn an up-down date picker into a time picker.
    if ((m_style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    else if (m_style & DTS_LONGDATEFORMAT) e->setDisplayFormat(QStringLiteral("yyyy-MM-dd dddd"));
    else e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setCalendarPopup(!(m_style & DTS_UPDOWN));
    lay->addWidget(e, 1);
    QObject::connect(e, &QDateTimeEdit::dateTimeChanged, host, [host](const QDateTime&) { SendDateChange(host); });
    return host;
}

BOOL CDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // Stored before the window is made, because CreateWidget chooses the child widgets and display
    // format from m_style.
    m_style = style;
    return CWnd::Create(nullptr, nullptr, style | WS_CHILD, rect, parent, id);
}

// Fills v only when it returns GDT_VALID; for GDT_NONE and GDT_ERROR the caller's value stays as
// it was.
DWORD CDateTimeCtrl::GetTime(KvDateTime& v) const {
    QDateTimeEdit* e = Editor(this);
    if (!e) return GDT_ERROR;
    if (QCheckBox* none = NoneBox(this); none && !none->isChecked()) return GDT_NONE;
    const QDateTime d = e->dateTime();
    v = KvDateTime{d.date().year(), d.date().month(), d.date().day(), d.time().hour(), d.time().minute(), d.time().second()};
    return GDT_VALID;
}

// Sets the value from code without notifying the parent. Null means "no date" and fails if the
// control has no check box to clear. Compare UserSetTime, which takes the same argument but lets
// the notifications through.
BOOL CDateTimeCtrl::SetTime(const KvDateTime* v) {
    QDateTimeEdit* e = Editor(this);
    QWidget* host = GetQWidget();
    if (!e || !host) return FALSE;
    // The previous flag is kept and put back at the end, so a call made while the host is already
    // silent doesn't switch notifications on again.
    const bool old = host->property("kv_silent").toBool();
    host->setProperty("kv_silent", true);
    BOOL ok = TRUE;
    if (!v) {
        if (QCheckBox* none = NoneBox(this)) none->setChecked(false);
        else ok = FALSE;
    } else {
        QDateTime d(QDate(v->year, v->month, v->day), QTime(v->hour, v->minute, v->second));
        // An impossible date such as 30 February returns FALSE and leaves both the editor and the
        // check box untouched.
        if (!d.isValid()) ok = FALSE;
        else {
            e->setDateTime(d);
            if (QCheckBox* none = NoneBox(this)) none->setChecked(true);
        }
    }
    host->setProperty("kv_silent", old);
    return ok;
}

BOOL CDateTimeCtrl::SetFormat(LPCTSTR format) {
    QDateTimeEdit* e = Editor(this);
    if (!e) return FALSE;
    e->setDisplayFormat(QtFormat(Q(format)));
    return TRUE;
}

// Acts as if the user had made the change: a disabled control ignores it, and kv_silent is not
// set, so the widgets' signals reach SendDateChange.
void CDateTimeCtrl::UserSetTime(const KvDateTime* v) {
    QDateTimeEdit* e = Editor(this);
    if (!e || !GetQWidget()->isEnabled()) return;
    if (!v) {
        if (QCheckBox* none = NoneBox(this)) none->setChecked(false);
        return;
    }
    // The box is checked before the date is set. In the other order the date change would still be
    // reported as GDT_NONE.
    if (QCheckBox* none = NoneBox(this)) none->setChecked(true);
    e->setDateTime(QDateTime(QDate(v->year, v->month, v->day), QTime(v->hour, v->minute, v->second)));
}

// ---- CSpinButtonCtrl ---------------------------------------------------------------

namespace {
// State of one spin button, kept on the heap and reached through the host's kv_spin property. The
// lower bound may be greater than the upper, so code that clamps must first sort the two with min
// and max. The buddy is a QPointer and turns null when that widget is destroyed.
struct SpinState {
    int lower = 100;  // the original control's default range runs 100 down to 0
    int upper = 0;
    int pos = 0;
    QPointer<QWidget> buddy;
};
SpinState* Spin(const CWnd* w) {
    QWidget* q = w ? w->GetQWidget() : nullptr;
    return q ? static_cast<SpinState*>(q->property("kv_spin").value<void*>()) : nullptr;
}
}  // namespace

QWidget* CSpinButtonCtrl::CreateWidget(QWidget* parent) {
    auto* host = new QWidget(parent);
    auto* state = new SpinState;
    host->setProperty("kv_spin", QVariant::fromValue<void*>(state));
    // The property holds a bare pointer and frees nothing, so the state is tied to the host's
    // lifetime here. The lambda captures the pointer itself and needs nothing from the dying host.
    QObject::connect(host, &QObject::destroyed, [state] { delete state; });
    const bool horz = m_style & UDS_HORZ;
    QBoxLayout* lay = horz ? static_cast<QBoxLayout*>(new QHBoxLayout(host)) : new QVBoxLayout(host);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* up = new QToolButton(host);
    auto* down = new QToolButton(host);
    up->setArrowType(horz ? Qt::RightArrow : Qt::UpArrow);
    down->setArrowType(horz ? Qt::LeftArrow : Qt::DownArrow);
    up->setAutoRepeat(true);
    down->setAutoRepeat(true);
    // Horizontally the left arrow comes first, vertically the up arrow, so the buttons sit on the
    // side they point to.
    if (horz) { lay->addWidget(down); lay->addWidget(up); } else { lay->addWidget(up); lay->addWidget(down); }
    QObject::connect(up, &QToolButton::clicked, host, [host] {
        // The cast relies on the window attached to this host being a CSpinButtonCtrl.
        if (auto* c = static_cast<CSpinButtonCtrl*>(kv::WndFromWidget(host))) c->Step(+1);
    });
    QObject::connect(down, &QToolButton::clicked, host, [host] {
        if (auto* c = static_cast<CSpinButtonCtrl*>(kv::WndFromWidget(host))) c->Step(-1);
    });
    return host;
}

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    m_style = style;
    return CWnd::Create(nullptr, nullptr, style | WS_CHILD, rect, parent, id);
}

void CSpinButtonCtrl::SetRange32(int lower, int upper) {
    if (SpinState* s = Spin(this)) {
        s->lower = lower;
        s->upper = upper;
        // Pulls the position into the new range but does not rewrite the buddy's text; SetPos does
        // that.
        s->pos = std::clamp(s->pos, std::min(lower, upper), std::max(lower, upper));
    }
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
    SpinState* s = Spin(this);
    lower = s ? s->lower : 0;
    upper = s ? s->upper : 0;
}

// Clamps and stores the position, then writes it to the buddy if UDS_SETBUDDYINT is set. Returns
// the previously stored position, which can differ from a number typed into the buddy since.
int CSpinButtonCtrl::SetPos(int pos) {
    SpinState* s = Spin(this);
    if (!s) return 0;
    const int old = s->pos;
    s->pos = std::clamp(pos, std::min(s->lower, s->upper), std::max(s->lower, s->upper));
    if ((m_style & UDS_SETBUDDYINT) && s->buddy) {
        if (CWnd* b = kv::WndFromWidget(s->buddy)) {
            CString t;
            t.Format(u"%d", s->pos);
            b->SetWindowText(t);
        }
    }
    return old;
}

int CSpinButtonCtrl::GetPos() const {
    SpinState* s = Spin(this);
    if (!s) return 0;
    // With a number buddy the buddy's text is the position.
    if ((m_style & UDS_SETBUDDYINT) && s->buddy) {
        if (CWnd* b = kv::WndFromWidget(s->buddy)) {
            bool ok = false;
            const int v = Q(b->GetWindowText()).trimmed().toInt(&ok);
            // Typed numbers are clamped too: with a range of 0 to 100, "250" reads as 100. Text
            // that is not a whole number falls back to the stored position.
            if (ok) return std::clamp(v, std::min(s->lower, s->upper), std::max(s->lower, s->upper));
        }
    }
    return s->pos;
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
    SpinState* s = Spin(this);
    if (!s) return nullptr;
    CWnd* old = s->buddy ? kv::WndFromWidget(s->buddy) : nullptr;
    // The widget is remembered rather than the CWnd, and the buddy's text is left alone until the
    // next SetPos.
    s->buddy = buddy ? buddy->GetQWidget() : nullptr;
    return old;
}

// One arrow click: ask the parent, work out the new position, store it, then send the scroll
// message. With the default range of 100 down to 0, an "up" click at 50 gives a delta of -1 and
// moves to 49.
void CSpinButtonCtrl::Step(int delta) {
    SpinState* s = Spin(this);
    QWidget* w = GetQWidget();
    if (!s || !w || !w->isEnabled()) return;
    // "Up" moves toward the upper bound, whichever way the range runs.
    const int dir = s->upper >= s->lower ? delta : -delta;
    // Read through GetPos, so a number the user typed into the buddy is the starting point.
    const int cur = GetPos();
    NMUPDOWN n;
    n.hdr.code = UDN_DELTAPOS;
    n.iPos = cur;
    n.iDelta = dir;
    if (SendNotify(&n.hdr)) return;  // the parent refused the change
    // The delta is read back from the record, since the parent's handler can change it. At
    // position 10, a handler that sets iDelta to 5 moves the control to 15.
    int next = cur + n.iDelta;
    const int lo = std::min(s->lower, s->upper), hi = std::max(s->lower, s->upper);
    // With a range of 0 to 100, a step to 101 stops at 100, or goes to 0 under UDS_WRAP. The next
    // line does the same at the low end.
    if (next > hi) next = (m_style & UDS_WRAP) ? lo : hi;
    if (next < lo) next = (m_style & UDS_WRAP) ? hi : lo;
    // Stored before the scroll message goes out, so a handler that calls GetPos sees the new
    // position.
    SetPos(next);
    if (CWnd* p = GetParent())
        p->SendMessage((m_style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, next), reinterpret_cast<LPARAM>(m_hWnd));
}

// ---- CScrollBar ------------------------------------------------------------------

namespace {
QScrollBar* Bar(const CWnd* w) { return w ? qobject_cast<QScrollBar*>(w->GetQWidget()) : nullptr; }
// Scroll state in Win32 terms. It is saved in the bar's kv_ properties, which are the reference;
// Qt's own range and value are derived from them.
struct BarInfo {
    int nMin = 0, nMax = 100;
    UINT nPage = 0;
    int nPos = 0;
};
BarInfo InfoOf(QScrollBar* b) {
    BarInfo i;
    i.nMin = b->property("kv_min").toInt();
    i.nMax = b->property("kv_max").toInt();
    i.nPage = b->property("kv_page").toUInt();
    i.nPos = b->property("kv_pos").toInt();
    return i;
}
// Highest position the thumb can reach, so that the last page ends at nMax. For 0 to 100 with a
// page of 10 that is 91; a page of 0 counts as 1 and gives 100. The result is never below nMin,
// which keeps the clamps that use it valid.
int LimitOf(const BarInfo& i) { return std::max(i.nMin, i.nMax - std::max<int>(static_cast<int>(i.nPage), 1) + 1); }
// Writes the state to the properties and then to Qt. It does not clamp nPos, so callers must pass
// one already within nMin and LimitOf.
void Store(QScrollBar* b, const BarInfo& i) {
    b->setProperty("kv_min", i.nMin);
    b->setProperty("kv_max", i.nMax);
    b->setProperty("kv_page", i.nPage);
    b->setProperty("kv_pos", i.nPos);
    const bool old = b->property("kv_silent").toBool();
    b->setProperty("kv_silent", true);
    b->setRange(i.nMin, LimitOf(i));
    b->setPageStep(std::max<int>(static_cast<int>(i.nPage), 1));
    b->setValue(i.nPos);
    b->setProperty("kv_silent", old);
}
// Scroll messages go to the parent window, with the bar's handle as LPARAM so a handler can tell
// bars apart. Without a parent nothing is sent.
void SendScroll(QScrollBar* b, UINT code, int pos) {
    CWnd* c = kv::WndFromWidget(b);
    CWnd* p = c ? c->GetParent() : nullptr;
    if (!p) return;
    p->SendMessage(b->orientation() == Qt::Horizontal ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(c->m_hWnd));
}
}  // namespace

QWidget* CScrollBar::CreateWidget(QWidget* parent) {
    auto* b = new QScrollBar((m_style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
    Store(b, BarInfo{});
    QObject::connect(b, &QAbstractSlider::actionTriggered, b, [b](int action) {
        if (b->property("kv_silent").toBool()) return;
        // Qt has already moved the slider position at this point, but not yet its value. Putting
        // the position back below therefore cancels the move: paging down at 40 leaves the bar at
        // 40, and the parent gets SB_PAGEDOWN and sets the new position itself.
        const int wanted = b->sliderPosition();
        const BarInfo info = InfoOf(b);
        UINT code = SB_ENDSCROLL;
        switch (action) {
        // The vertical names serve horizontal bars too, since in Win32 SB_LINERIGHT and the like
        // have the same values.
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
        default: return;
        }
        // The parent moves the thumb; the control itself stays where it was.
        if (code != SB_THUMBTRACK) b->setSliderPosition(info.nPos);
        SendScroll(b, code, code == SB_THUMBTRACK ? wanted : info.nPos);
    });
    QObject::connect(b, &QAbstractSlider::sliderReleased, b, [b] {
        // Letting go of the thumb sends the final position first and the end of scrolling second.
        // Neither stores the position; the parent does so through SetScrollPos or SetScrollInfo.
        SendScroll(b, SB_THUMBPOSITION, b->sliderPosition());
        SendScroll(b, SB_ENDSCROLL, 0);
    });
    return b;
}

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    m_style = style;
    return CWnd::Create(nullptr, nullptr, style | WS_CHILD, rect, parent, id);
}

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO si, BOOL) {
    QScrollBar* b = Bar(this);
    if (!b || !si) return FALSE;
    BarInfo i = InfoOf(b);
    // The order matters: the page is limited by the new range, and the position by both. Fields
    // left out of fMask keep their stored values, and the position is clamped again even when not
    // given.
    if (si->fMask & SIF_RANGE) { i.nMin = si->nMin; i.nMax = si->nMax; }
    // A page can't exceed the number of positions: for 0 to 100, a page of 200 is cut to 101,
    // which leaves 0 as the only position.
    if (si->fMask & SIF_PAGE) i.nPage = std::min<UINT>(si->nPage, static_cast<UINT>(std::max(i.nMax - i.nMin + 1, 0)));
    if (si->fMask & SIF_POS) i.nPos = si->nPos;
    i.nPos = std::clamp(i.nPos, i.nMin, LimitOf(i));
    Store(b, i);
    return TRUE;
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO si, UINT mask) const {
    QScrollBar* b = Bar(this);
    if (!b || !si) return FALSE;
    const BarInfo i = InfoOf(b);
    si->fMask = mask;
    if (mask & SIF_RANGE) { si->nMin = i.nMin; si->nMax = i.nMax; }
    if (mask & SIF_PAGE) si->nPage = i.nPage;
    if (mask & SIF_POS) si->nPos = i.nPos;
    // During a drag this is the live thumb position, while nPos stays at the last one stored.
    if (mask & SIF_TRACKPOS) si->nTrackPos = b->isSliderDown() ? b->sliderPosition() : i.nPos;
    return TRUE;
}

int CScrollBar::SetScrollPos(int pos, BOOL) {
    QScrollBar* b = Bar(this);
    if (!b) return 0;
    BarInfo i = InfoOf(b);
    const int old = i.nPos;
    i.nPos = std::clamp(pos, i.nMin, LimitOf(i));
    Store(b, i);
    return old;
}

int CScrollBar::GetScrollPos() const {
    QScrollBar* b = Bar(this);
    return b ? InfoOf(b).nPos : 0;
}

void CScrollBar::SetScrollRange(int minPos, int maxPos, BOOL) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    si.nMin = minPos;
    si.nMax = maxPos;
    SetScrollInfo(&si);
}

void CScrollBar::GetScrollRange(LPINT minPos, LPINT maxPos) const {
    QScrollBar* b = Bar(this);
    const BarInfo i = b ? InfoOf(b) : BarInfo{};
    if (minPos) *minPos = i.nMin;
    if (maxPos) *maxPos = i.nMax;
}

int CScrollBar::GetScrollLimit() const {
    QScrollBar* b = Bar(this);
    return b ? LimitOf(InfoOf(b)) : 0;
}

// Sends what a user's action would send, without moving the bar. Only the two thumb codes use
// thumbPos; other codes carry the stored position. A disabled bar sends nothing.
void CScrollBar::UserAction(UINT code, int thumbPos) {
    QScrollBar* b = Bar(this);
    if (!b || !b->isEnabled()) return;
    SendScroll(b, code, (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) ? thumbPos : InfoOf(b).nPos);
}

// ---- CProgressCtrl ---------------------------------------------------------------

namespace {
QProgressBar* Progress(const CWnd* w) { return w ? qobject_cast<QProgressBar*>(w->GetQWidget()) : nullptr; }
}

QWidget* CProgressCtrl::CreateWidget(QWidget* parent) {
    auto* p = new QProgressBar(parent);
    p->setTextVisible(false);
    p->setRange(0, 100);
    p->setValue(0);
    p->setProperty("kv_lo", 0);
    p->setProperty("kv_hi", 100);
    p->setProperty("kv_pos", 0);
    p->setProperty("kv_step", 10);
    return p;
}

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    m_style = style;
    return CWnd::Create(nullptr, nullptr, style | WS_CHILD, rect, parent, id);
}

void CProgressCtrl::SetRange32(int lower, int upper) {
    QProgressBar* p = Progress(this);
    if (!p) return;
    p->setProperty("kv_lo", lower);
    p->setProperty("kv_hi", upper);
    // An empty range would make Qt's bar a busy indicator; keep it still.
    p->setRange(lower, upper > lower ? upper : lower + 1);
    // Clamps the current position to the new bounds and redraws: 80 becomes 50 when the range
    // shrinks to 0 to 50. The bounds must already be stored, as SetPos reads them.
    SetPos(GetPos());
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
    QProgressBar* p = Progress(this);
    lower = p ? p->property("kv_lo").toInt() : 0;
    upper = p ? p->property("kv_hi").toInt() : 0;
}

int CProgressCtrl::SetPos(int pos) {
    QProgressBar* p = Progress(this);
    if (!p) return 0;
    const int old = p->property("kv_pos").toInt();
    const int lo = p->property("kv_lo").toInt(), hi = p->property("kv_hi").toInt();
    const int v = std::clamp(pos, std::min(lo, hi), std::max(lo, hi));
    p->setProperty("kv_pos", v);
    // Clamped a second time because Qt's range can differ from the stored one. With bounds of 100
    // and 0, Qt has 100 to 101, so position 30 is stored as 30 but drawn at 100.
    p->setValue(std::clamp(v, p->minimum(), p->maximum()));
    p->update();
    return old;
}

int CProgressCtrl::GetPos() const {
    QProgressBar* p = Progress(this);
    return p ? p->property("kv_pos").toInt() : 0;
}

// ---- CTabCtrl -----------------------------------------------------------------------

namespace {
QTabBar* Tabs(const CWnd* w) { return w ? qobject_cast<QTabBar*>(w->GetQWidget()) : nullptr; }
}

int CTabCtrl::GetItemCount() const {
    QTabBar* t = Tabs(this);
    return t ? t->count() : 0;
}

BOOL CTabCtrl::SetItem(int index, TCITEM* item) {
    QTabBar* t = Tabs(this);
    if (!t || !item || index < 0 || index >= t->count()) return FALSE;
    if (item->mask & TCIF_TEXT) t->setTabText(index, Q(item->pszText));
    return TRUE;
}

BOOL CTabCtrl::GetItem(int index, TCITEM* item) const {
    QTabBar* t = Tabs(this);
    if (!t || !item || index < 0 || index >= t->count()) return FALSE;
    if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
        const CString s = C(t->tabText(index));
        // One place is kept for the terminating zero: with cchTextMax of 5, "General" comes back
        // as "Gene".
        const int n = std::min(s.GetLength(), item->cchTextMax - 1);
        std::copy_n(s.GetString(), n, item->pszText);
        item->pszText[n] = 0;
    }
    return TRUE;
}

int CTabCtrl::GetCurSel() const {
    QTabBar* t = Tabs(this);
    return t ? t->currentIndex() : -1;
}

// Returns the tab that was selected before, or -1 if there is no tab bar.
int CTabCtrl::SetCurSel(int index) {
    QTabBar* t = Tabs(this);
    if (!t) return -1;
    const int old = t->currentIndex();
    t->setCurrentIndex(index);
    return old;
}

CString CTabCtrl::GetItemText(int index) const {
    QTabBar* t = Tabs(this);
    return t && index >= 0 && index < t->count() ? C(t->tabText(index)) : CString();
}

// ---- CToolTipCtrl ---------------------------------------------------------------------

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD) {
    // Tips are shown by Qt on the tool windows themselves; this object keeps their texts.
    m_active = TRUE;
    return parent != nullptr;
}

// A tool is identified by widget and id together. Adding the same pair again replaces its text
// instead of making a second entry.
BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCTSTR text, LPCRECT, UINT_PTR id) {
    if (!wnd || !wnd->GetQWidget()) return FALSE;
    for (auto& t : m_tools)
        if (t.widget == wnd->GetQWidget() && t.id == id) { t.text = text; Apply(); return TRUE; }
    m_tools.push_back(Tool{wnd->GetQWidget(), id, CString(text)});
    Apply();
    return TRUE;
}

void CToolTipCtrl::UpdateTipText(LPCTSTR text, CWnd* wnd, UINT_PTR id) {
    QWidget* w = wnd ? wnd->GetQWidget() : nullptr;
    for (auto& t : m_tools)
        if (t.widget == w && t.id == id) t.text = text;
    Apply();
}

void CToolTipCtrl::GetText(CString& text, CWnd* wnd, UINT_PTR id) const {
    QWidget* w = wnd ? wnd->GetQWidget() : nullptr;
    text.Empty();
    for (const auto& t : m_tools)
        if (t.widget == w && t.id == id) text = t.text;
}

void CToolTipCtrl::Activate(BOOL activate) {
    m_active = activate;
    // Texts stay in m_tools while tips are off, so switching them on again restores them.
    Apply();
}

// Pushes the stored texts to the widgets and must run after any change to m_tools or m_active. A
// widget has one tip, so if several ids share it, the last entry in the list is the one shown.
void CToolTipCtrl::Apply() {
    for (const auto& t : m_tools)
        if (t.widget) t.widget->setToolTip(m_active ? Q(t.text) : QString());
}

// ---- the factory ------------------------------------------------------------------------

namespace {
class CCanvas : public CWnd {};
}

// Makes the control object for a template entry and creates its window under the given parent. The
// caller owns the result; if creation fails, the object is destroyed and null is returned.
std::unique_ptr<CWnd> kv::CreateControl(const ControlTemplate& t, QWidget* parent, const CString& text, const RECT& px) {
    std::unique_ptr<CWnd> c;
    switch (t.kind) {
    case Ctl::Button: c = std::make_unique<CButton>(); break;
    case Ctl::Static: c = std::make_unique<CStatic>(); break;
    case Ctl::Edit: c = std::make_unique<CEdit>(); break;
    case Ctl::RichEdit: c = std::make_unique<CRichEditCtrl>(); break;
    case Ctl::ComboBox: c = std::make_unique<CComboBox>(); break;
    case Ctl::ListBox: c = std::make_unique<CListBox>(); break;
    case Ctl::ListCtrl: c = std::make_unique<CListCtrl>(); break;
    case Ctl::DateTime: c = std::make_unique<CDateTimeCtrl>(); break;
    case Ctl::Spin: c = std::make_unique<CSpinButtonCtrl>(); break;
    case Ctl::ScrollBar: c = std::make_unique<CScrollBar>(); break;
    case Ctl::Progress: c = std::make_unique<CProgressCtrl>(); break;
    case Ctl::Tab:
    // Tab and custom entries both get a bare CWnd subclass that adds no behaviour of its own.
    case Ctl::Custom: c = std::make_unique<CCanvas>(); break;
    }
    // The entry's hidden flag decides whether WS_VISIBLE is added here; WS_CHILD is added in
    // either case.
    DWORD style = t.style | WS_CHILD | (t.hidden ? 0 : WS_VISIBLE);
    RECT r = px;
    if (!c->CreateIn(parent, text.IsEmpty() ? nullptr : text.GetString(), style, r, static_cast<UINT>(t.id))) return nullptr;
    return c;
}
