/*
 * Wraps Qt widgets as Win32-style controls and sends their events to the parent window as
 * WM_COMMAND. CreateWidget picks and sets up the widget from m_style, and the signals it connects
 * go through Notify and NotifyParentCommand. Setters that might trigger such a signal hold a
 * Silent object, so changes made by code stay unreported, while Click, Choose and DoubleClick act
 * like the user and do report. State that Qt has no place for sits in "kv_" properties on the
 * widget. The folder-listing functions and the stored scroll-bar values of CWnd follow the same
 * Win32 conventions.
 */
#include "platform/gui/Controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <mutex>

#include "platform/gui/PaintDC.h"
#include "platform/gui/QtText.h"

using kv::C;
using kv::Q;

namespace {

// Code changes that must not look like user actions.
class Silent {
public:
    // Marks the widget as silent for the lifetime of this object. The earlier value is kept and
    // restored, so an inner Silent that ends first doesn't lift an outer one. A null widget is
    // accepted; any other must outlive this object.
    explicit Silent(QWidget* w) : m_w(w), m_old(w ? w->property("kv_silent").toBool() : false) {
        if (m_w) m_w->setProperty("kv_silent", true);
    }
    ~Silent() { if (m_w) m_w->setProperty("kv_silent", m_old); }
private:
    QWidget* m_w;
    bool m_old;
};
bool IsSilent(QWidget* w) { return w->property("kv_silent").toBool(); }

// Every signal handler here reports through this function. It does nothing for a silent widget or
// one that no CWnd belongs to, and w must not be null.
void Notify(QWidget* w, UINT code) {
    if (IsSilent(w)) return;
    if (CWnd* c = kv::WndFromWidget(w)) kv::NotifyParentCommand(c, code);
}

// The window style as mirrored on the widget, for code that has just the QWidget at hand; 0 when
// the property was not set.
DWORD StyleOf(const QWidget* w) { return static_cast<DWORD>(w->property("kv_style").toULongLong()); }

// Guards g_lastFolder, which DlgDirListW writes and LastListedFolder reads.
std::mutex g_dirMutex;
CString g_lastFolder;

}  // namespace

void kv::NotifyParentCommand(CWnd* ctl, UINT code) {
    CWnd* parent = ctl ? ctl->GetParent() : nullptr;
    if (!parent) return;
    // The control id goes into the low word and the notification code into the high word: id 5
    // with code 3 gives 0x00030005.
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(ctl->GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(ctl->m_hWnd));
}

// ---- CStatic ----------------------------------------------------------------

QWidget* CStatic::CreateWidget(QWidget* parent) {
    auto* l = new QLabel(parent);
    DWORD s = m_style;
    // The low five bits hold one type number rather than separate flags, so they are compared as a
    // whole.
    if ((s & 0x1F) == SS_CENTER) l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    else if ((s & 0x1F) == SS_RIGHT) l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    else l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Replaces only the vertical part; the left, centre or right alignment chosen above stays.
    if (s & SS_CENTERIMAGE) l->setAlignment((l->alignment() & ~Qt::AlignTop) | Qt::AlignVCenter);
    // Only the plain left, centred and right types (0 to 2) wrap their text.
    l->setWordWrap((s & 0x1F) <= SS_RIGHT);
    if (s & SS_SUNKEN) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return l;
}

BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // Stored before CWnd::Create because CreateWidget takes the style from m_style. The other
    // Create methods keep the same order.
    m_style = style;
    return CWnd::Create(nullptr, text, style | WS_CHILD, rect, parent, id);
}

// ---- CButton ----------------------------------------------------------------

namespace {

// Checks b and clears the other radio buttons of its group. A group starts at a sibling with
// WS_GROUP and ends before the next one, in the order of the parent's child list. With WS_GROUP on
// children 1 and 4, a click on 3 clears the radio buttons among 1 and 2 and leaves 4 onwards
// alone. The cleared buttons send nothing, since setChecked doesn't emit clicked.
void AutoRadio(QAbstractButton* b) {
    QWidget* parent = b->parentWidget();
    if (!parent) return;
    const auto kids = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    int me = static_cast<int>(kids.indexOf(b));
    int first = me;
    while (first > 0 && !(StyleOf(kids[first]) & WS_GROUP)) --first;
    int last = me + 1;
    while (last < kids.size() && !(StyleOf(kids[last]) & WS_GROUP)) ++last;
    for (int i = first; i < last; ++i)
        if (auto* r = qobject_cast<QRadioButton*>(kids[i]); r && r != b) r->setChecked(false);
    // Needed even for the button just clicked: without Qt's exclusivity, a click on a checked
    // radio button has unchecked it by now.
    b->setChecked(true);
}

}  // namespace

QWidget* CButton::CreateWidget(QWidget* parent) {
    const DWORD type = m_style & BS_TYPEMASK;
    QAbstractButton* b = nullptr;
    switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
        auto* c = new QCheckBox(parent);
        c->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        b = c;
        break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
        auto* r = new QRadioButton(parent);
        // Qt's own exclusivity would cover all sibling radio buttons and ignore WS_GROUP;
        // AutoRadio does that work instead.
        r->setAutoExclusive(false);
        b = r;
        break;
    }
    // A group box is no QAbstractButton, so it leaves before the click connection and never sends
    // BN_CLICKED.
    case BS_GROUPBOX: return new QGroupBox(parent);
    default: {
        auto* p = new QPushButton(parent);
        // Otherwise a push button in a QDialog could become the default button just by getting the
        // focus.
        p->setAutoDefault(false);
        p->setDefault(type == BS_DEFPUSHBUTTON);
        b = p;
        break;
    }
    }
    // Qt has already toggled the button when clicked arrives. The state is therefore corrected
    // first and the parent told last, so that a handler calling GetCheck sees the final state. The
    // type is captured by value, as it was at creation.
    QObject::connect(b, &QAbstractButton::clicked, b, [b, type] {
        if (type == BS_AUTORADIOBUTTON) AutoRadio(b);
        if (type == BS_RADIOBUTTON || type == BS_CHECKBOX) {
            // Non-automatic buttons keep their state: the handler decides.
            Silent s(b);
            b->setChecked(!b->isChecked());
        }
        Notify(b, BN_CLICKED);
    });
    return b;
}

BOOL CButton::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    m_style = style;
    return CWnd::Create(nullptr, text, style | WS_CHILD, rect, parent, id);
}

void CButton::OnStyleChanged() {
    // Only the default-button mark follows a later style change; the kind of widget stays as
    // created.
    if (auto* p = qobject_cast<QPushButton*>(GetQWidget())) p->setDefault((m_style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
}

int CButton::GetCheck() const {
    auto* b = qobject_cast<QAbstractButton*>(GetQWidget());
    // Only a check box can report the third state; a push button, which isn't checkable, or a
    // missing widget counts as unchecked.
    if (auto* c = qobject_cast<QCheckBox*>(b)) return c->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE : (c->isChecked() ? BST_CHECKED : BST_UNCHECKED);
    return b && b->isCheckable() && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int check) {
    auto* b = qobject_cast<QAbstractButton*>(GetQWidget());
    if (!b || !b->isCheckable()) return;
    // Whatever the new state, the parent gets no notification; Click is the way to act like the
    // user.
    Silent s(b);
    if (auto* c = qobject_cast<QCheckBox*>(b); c && check == BST_INDETERMINATE) c->setCheckState(Qt::PartiallyChecked);
    else b->setChecked(check == BST_CHECKED);
}

void CButton::SetButtonStyle(UINT style, BOOL) {
    // Replaces the low 16 bits, which hold the button styles, and keeps the window styles above:
    // 0x50010000 with style 1 becomes 0x50010001.
    m_style = (m_style & ~0xFFFFu) | (style & 0xFFFF);
    // AutoRadio and other readers of StyleOf look at this property, not at m_style, so the two
    // must change together.
    if (QWidget* w = GetQWidget()) w->setProperty("kv_style", static_cast<qulonglong>(m_style));
    OnStyleChanged();
}

void CButton::OnPaint() {
    auto* b = qobject_cast<QAbstractButton*>(GetQWidget());
    // Only owner-drawn buttons paint here; the others keep Qt's own drawing through Default().
    if (!b || (m_style & BS_TYPEMASK) != BS_OWNERDRAW) { Default(); return; }
    CPaintDC dc(this);
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_BUTTON;
    item.CtlID = m_nID;
    item.hwndItem = m_hWnd;
    // The item borrows the paint DC, which lives until this method returns, so DrawItem must not
    // keep the pointer.
    item.pDC = &dc;
    item.rcItem = RECT{0, 0, b->width(), b->height()};
    if (b->isDown()) item.itemState |= ODS_SELECTED;
    if (b->hasFocus()) item.itemState |= ODS_FOCUS;
    if (!b->isEnabled()) item.itemState |= ODS_DISABLED;
    DrawItem(&item);
}

void CButton::Click() {
    // Goes through the clicked signal, so the state change and BN_CLICKED come as for a mouse
    // click; Qt ignores the call on a disabled button.
    if (auto* b = qobject_cast<QAbstractButton*>(GetQWidget())) b->click();
}

// ---- CEdit ------------------------------------------------------------------

QWidget* CEdit::CreateWidget(QWidget* parent) {
    // The two edit kinds need different widgets, which is why the other CEdit methods try a cast
    // to each of them.
    if (m_style & ES_MULTILINE) {
        auto* e = new QPlainTextEdit(parent);
        e->setReadOnly(m_style & ES_READONLY);
        // Cuts the text to the limit, then reports one change. With a limit of 5, "ab\ncd" counts
        // as 6 and is cut to "ab\nc". A missing or zero kv_limit means no limit.
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [e] {
            // The limit counts a line break as its two characters CR LF.
            const int limit = e->property("kv_limit").toInt();
            QString t = e->toPlainText();
            auto stored = [](const QString& x) { return x.size() + x.count(QLatin1Char('\n')); };
            if (limit > 0 && stored(t) > limit) {
                // setPlainText emits textChanged again and re-enters this handler. Silent keeps
                // that inner run from notifying; it ends with this block, so the Notify below
                // still goes out once.
                Silent s(e);
                while (!t.isEmpty() && stored(t) > limit) t.chop(1);
                e->setPlainText(t);
                // setPlainText leaves the cursor at the start, which would make the next typed
                // character land there.
                e->moveCursor(QTextCursor::End);
            }
            Notify(e, EN_CHANGE);
        });
        return e;
    }
    auto* e = new QLineEdit(parent);
    e->setReadOnly(m_style & ES_READONLY);
    e->setFrame(true);
    // Applies to typed and pasted input; a setText call from code is not checked by the validator.
    if (m_style & ES_NUMBER) e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    if (m_style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
    // Alignment is a number in the two lowest bits, not a pair of flags.
    if ((m_style & 3) == ES_CENTER) e->setAlignment(Qt::AlignCenter);
    if ((m_style & 3) == ES_RIGHT) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The original edit holds 30000 units unless limited.
    e->setMaxLength(30000);
    QObject::connect(e, &QLineEdit::textChanged, e, [e] { Notify(e, EN_CHANGE); });
    return e;
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    m_style = style;
    return CWnd::Create(nullptr, nullptr, style | WS_CHILD, rect, parent, id);
}

void CEdit::OnStyleChanged() {
    if (auto* e = qobject_cast<QLineEdit*>(GetQWidget())) e->setReadOnly(m_style & ES_READONLY);
    if (auto* e = qobject_cast<QPlainTextEdit*>(GetQWidget())) e->setReadOnly(m_style & ES_READONLY);
}

void CEdit::OnSetFocus(CWnd* old) {
    // The default handling comes first, so the parent hears of the focus change after it;
    // OnKillFocus does the same.
    Default();
    if (QWidget* w = GetQWidget()) Notify(w, EN_SETFOCUS);
}

void CEdit::OnKillFocus(CWnd* next) {
    Default();
    if (QWidget* w = GetQWidget()) Notify(w, EN_KILLFOCUS);
}

// For a single line, zero or less lifts the limit to the largest length, and Qt cuts longer text
// at once. For the other edits the value goes into kv_limit, which the multi-line handler applies
// at the next text change.
void CEdit::LimitText(int max) {
    QWidget* w = GetQWidget();
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setMaxLength(max > 0 ? max : 0x7FFFFFFE);
    else if (w) w->setProperty("kv_limit", max);
}

UINT CEdit::GetLimitText() const {
    QWidget* w = GetQWidget();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return static_cast<UINT>(e->maxLength());
    // Here 0 means that no limit was set, unlike the single-line case, where the real maximum
    // comes back.
    return w ? static_cast<UINT>(w->property("kv_limit").toInt()) : 0;
}

// Selects from start up to but not including end, with -1 for the end of the text. On "hello",
// SetSel(1, -1) selects the four units "ello".
void CEdit::SetSel(int start, int end, BOOL) {
    QWidget* w = GetQWidget();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        const int n = static_cast<int>(e->text().size());
        if (start == -1) { e->deselect(); return; }
        if (end == -1 || end > n) end = n;
        e->setSelection(start, end - start);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        QTextCursor c = p->textCursor();
        const int n = static_cast<int>(p->toPlainText().size());
        if (end == -1 || end > n) end = n;
        // The first position sets the anchor and the second, with KeepAnchor, moves the cursor, so
        // the caret ends up at end. Both are clamped because a position outside the document is
        // not accepted by QTextCursor.
        c.setPosition(std::clamp(start, 0, n));
        c.setPosition(std::clamp(end, 0, n), QTextCursor::KeepAnchor);
        p->setTextCursor(c);
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        QTextCursor c = t->textCursor();
        const int n = static_cast<int>(t->toPlainText().size());
        if (end == -1 || end > n) end = n;
        c.setPosition(std::clamp(start, 0, n));
        c.setPosition(std::clamp(end, 0, n), QTextCursor::KeepAnchor);
        t->setTextCursor(c);
    }
}

// Replaces the selection or inserts at the cursor, and is not silenced: a changed text sends
// EN_CHANGE. In a single-line edit the length limit and the digit validator still apply.
void CEdit::ReplaceSel(LPCTSTR text, BOOL) {
    QWidget* w = GetQWidget();
    QString s = Q(text);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->insert(s);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->insertPlainText(s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    else if (auto* t = qobject_cast<QTextEdit*>(w)) t->insertPlainText(s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

int CEdit::GetLineCount() const {
    QWidget* w = GetQWidget();
    // Counts paragraphs, so a long line that wraps on screen counts once; an empty text has one.
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->blockCount();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return t->document()->blockCount();
    return 1;
}

// ---- CRichEditCtrl -------------------------------------------------------------

QWidget* CRichEditCtrl::CreateWidget(QWidget* parent) {
    auto* t = new QTextEdit(parent);
    // Pasted formatting is dropped and only the plain text goes in.
    t->setAcceptRichText(false);
    t->setReadOnly(m_style & ES_READONLY);
    QObject::connect(t, &QTextEdit::textChanged, t, [t] { Notify(t, EN_CHANGE); });
    return t;
}

BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    m_style = style;
    return CWnd::Create(nullptr, nullptr, style | WS_CHILD, rect, parent, id);
}

// ---- CComboBox ------------------------------------------------------------------

namespace {
// Finds the place for text in a list already sorted without regard to case. Equal entries stay in
// the order they were added: "APPLE" goes to index 1 in "Apple", "pear".
int SortedInsertIndex(const QStringList& items, const QString& text) {
    int i = 0;
    while (i < items.size() && QString::compare(items[i], text, Qt::CaseInsensitive) <= 0) ++i;
    return i;
}
// Searches from the entry after start, wraps around and looks at start itself last. With four
// items and start 2 the order is 3, 0, 1, 2; a start out of range, such as -1, begins at 0.
// Returning -1 on failure matches CB_ERR and LB_ERR, so callers pass it on unchanged.
int PrefixFind(const QStringList& items, int start, const QString& prefix, bool exact) {
    const int n = static_cast<int>(items.size());
    if (n == 0) return -1;
    const int first = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (first + k) % n;
        if (exact ? QString::compare(items[i], prefix, Qt::CaseInsensitive) == 0 : items[i].startsWith(prefix, Qt::CaseInsensitive)) return i;
    }
    return -1;
}
QStringList ComboItems(const QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l;
}
}  // namespace

QWidget* CComboBox::CreateWidget(QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setEditable((m_style & 3) != CBS_DROPDOWNLIST);
    // Without this, pressing Enter in the edit field would add the typed text to the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(20);
    // activated comes from the user's choice alone, even when the same entry is chosen again, and
    // not from setCurrentIndex. That is why Choose has to notify by itself.
    QObject::connect(c, qOverload<int>(&QComboBox::activated), c, [c](int) { Notify(c, CBN_SELCHANGE); });
    if (c->isEditable())
        QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [c](const QString&) { Notify(c, CBN_EDITCHANGE); });
    return c;
}

// Turns the Win32 height of a drop-down combo, which includes the open list, into the closed
// height Qt needs. With a closed height of 24, lines of 20 and cy 124, the list shows (124 - 24) /
// 20 = 5 rows and cy becomes 24. If not even one row fits, 30 rows are allowed.
void CComboBox::AdjustPlacement(int&, int&, int&, int& cy) {
    auto* c = qobject_cast<QComboBox*>(GetQWidget());
    const DWORD kind = m_style & 3;
    if (!c || (kind != CBS_DROPDOWN && kind != CBS_DROPDOWNLIST)) return;
    const int closed = c->sizeHint().height();
    if (cy <= closed) return;  // already the closed height (a second move)
    m_droppedHeight = cy;
    // The list shows as many entries as the rest of that height holds.
    const int line = std::max(1, c->fontMetrics().height() + 4);
    const int rows = (cy - closed) / line;
    c->setMaxVisibleItems(rows >= 1 ? rows : 30);
    cy = closed;
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    m_style = style;
    return CWnd::Create(nullptr, nullptr, style | WS_CHILD, rect, parent, id);
}

int CComboBox::AddString(LPCTSTR text) {
    auto* c = qobject_cast<QComboBox*>(GetQWidget());
    if (!c) return CB_ERR;
    Silent s(c);
    const int i = (m_style & CBS_SORT) ? SortedInsertIndex(ComboItems(c), Q(text)) : c->count();
    const int cur = c->currentIndex();
    c->insertItem(i, Q(text));
    // Qt selects the first entry put into an empty combo box; this restores "no selection".
    if (cur < 0) c->setCurrentIndex(-1);
    return i;
}

int CComboBox::DeleteString(UINT index) {
    auto* c = qobject_cast<QComboBox*>(GetQWidget());
    if (!c || static_cast<int>(index) >= c->count()) return CB_ERR;
    Silent s(c);
    // The result is the number of entries left, not the index removed.
    c->removeItem(static_cast<int>(index));
    return c->count();
}

void CComboBox::ResetContent() {
    if (auto* c = qobject_cast<QComboBox*>(GetQWidget())) {
        Silent s(c);
        c->clear();
        // Text the user typed is not a list entry, so it is emptied separately.
        if (c->isEditable()) c->setEditText(QString());
    }
}

int CComboBox::GetCount() const {
    auto* c = qobject_cast<QComboBox*>(GetQWidget());
    return c ? c->count() : 0;
}

int CComboBox::GetCurSel() const {
    auto* c = qobject_cast<QComboBox*>(GetQWidget());
    if (!c) return CB_ERR;
    // An edit text that no longer matches the chosen entry means no selection.
    if (c->isEditable() && c->currentIndex() >= 0 && c->currentText() != c->itemText(c->currentIndex())) return CB_ERR;
    return c->currentIndex();
}

int CComboBox::SetCurSel(int index) {
    auto* c = qobject_cast<QComboBox*>(GetQWidget());
    if (!c) return CB_ERR;
    Silent s(c);
    // An index out of range clears the selection and the edit text. CB_ERR is returned even for a
    // deliberate -1, unlike CListBox::SetCurSel.
    if (index < 0 || index >= c->count()) {
        c->setCurrentIndex(-1);
        if (c->isEditable()) c->setEditText(QString());
        return CB_ERR;
    }
    c->setCurrentIndex(index);
    return index;
}

int CComboBox::GetLBText(int index, CString& text) const {
    auto* c = qobject_cast<QComboBox*>(GetQWidget());
    // The output is emptied on failure, so the caller never reads an older text.
    if (!c || index < 0 || index >= c->count()) { text.Empty(); return CB_ERR; }
    text = C(c->itemText(index));
    return text.GetLength();
}

int CComboBox::FindString(int start, LPCTSTR prefix) const {
    auto* c = qobject_cast<QComboBox*>(GetQWidget());
    return c ? PrefixFind(ComboItems(c), start, Q(prefix), false) : CB_ERR;
}

int CComboBox::FindStringExact(int start, LPCTSTR text) const {
    auto* c = qobject_cast<QComboBox*>(GetQWidget());
    return c ? PrefixFind(ComboItems(c), start, Q(text), true) : CB_ERR;
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
    auto* c = qobject_cast<QComboBox*>(GetQWidget());
    if (!c || index < 0 || index >= c->count()) return CB_ERR;
    // The value is kept with the entry itself, so it moves along when sorted insertion shifts the
    // indexes.
    c->setItemData(index, QVariant::fromValue<qulonglong>(data));
    return 0;
}

DWORD_PTR CComboBox::GetItemData(int index) const {
    auto* c = qobject_cast<QComboBox*>(GetQWidget());
    if (!c || index < 0 || index >= c->count()) return static_cast<DWORD_PTR>(CB_ERR);
    // An entry without data gives 0. An error gives CB_ERR cast to DWORD_PTR, which a stored value
    // with all bits set can't be told from.
    return static_cast<DWORD_PTR>(c->itemData(index).toULongLong());
}

void CComboBox::LimitText(int max) {
    auto* c = qobject_cast<QComboBox*>(GetQWidget());
    // Only an editable combo box has a line edit; for a plain drop-down list the call does
    // nothing.
    if (c && c->lineEdit()) c->lineEdit()->setMaxLength(max > 0 ? max : 30000);
}

// Chooses an entry as the user would. The Silent inside SetCurSel has ended by the time Notify
// runs, so the parent does get CBN_SELCHANGE; a disabled box ignores the call.
void CComboBox::Choose(int index) {
    auto* c = qobject_cast<QComboBox*>(GetQWidget());
    if (!c || !c->isEnabled()) return;
    SetCurSel(index);
    Notify(c, CBN_SELCHANGE);
}

// ---- CListBox ---------------------------------------------------------------

namespace {
QStringList ListItems(const QListWidget* l) {
    QStringList r;
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
    return r;
}
}  // namespace

QWidget* CListBox::CreateWidget(QWidget* parent) {
    auto* l = new QListWidget(parent);
    // Extended selection is tested first and wins if both style bits are set.
    if (m_style & LBS_EXTENDEDSEL) l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (m_style & LBS_MULTIPLESEL) l->setSelectionMode(QAbstractItemView::MultiSelection);
    else l->setSelectionMode(QAbstractItemView::SingleSelection);
    // Unlike a combo box's activated, this signal also fires when code changes the selection, so
    // setters that must stay quiet depend on Silent.
    QObject::connect(l, &QListWidget::itemSelectionChanged, l, [l] { Notify(l, LBN_SELCHANGE); });
    QObject::connect(l, &QListWidget::itemDoubleClicked, l, [l](QListWidgetItem*) { Notify(l, LBN_DBLCLK); });
    return l;
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    m_style = style;
    return CWnd::Create(nullptr, nullptr, style | WS_CHILD, rect, parent, id);
}

int CListBox::AddString(LPCTSTR text) {
    auto* l = qobject_cast<QListWidget*>(GetQWidget());
    if (!l) return LB_ERR;
    Silent s(l);
    const int i = (m_style & LBS_SORT) ? SortedInsertIndex(ListItems(l), Q(text)) : l->count();
    l->insertItem(i, Q(text));
    return i;
}

int CListBox::DeleteString(UINT index) {
    auto* l = qobject_cast<QListWidget*>(GetQWidget());
    if (!l || static_cast<int>(index) >= l->count()) return LB_ERR;
    Silent s(l);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete l->takeItem(static_cast<int>(index));
    return l->count();
}

void CListBox::ResetContent() {
    if (auto* l = qobject_cast<QListWidget*>(GetQWidget())) {
        Silent s(l);
        l->clear();
    }
}

int CListBox::GetCount() const {
    auto* l = qobject_cast<QListWidget*>(GetQWidget());
    return l ? l->count() : 0;
}

int CListBox::GetCurSel() const {
    auto* l = qobject_cast<QListWidget*>(GetQWidget());
    if (!l) return LB_ERR;
    if (l->selectionMode() == QAbstractItemView::SingleSelection) {
        // In single-selection mode the current row may exist without being selected, so the
        // selection decides. In the other modes the row with the focus is returned.
        auto sel = l->selectedItems();
        return sel.isEmpty() ? LB_ERR : l->row(sel.front());
    }
    return l->currentRow();
}

int CListBox::SetCurSel(int index) {
    auto* l = qobject_cast<QListWidget*>(GetQWidget());
    if (!l) return LB_ERR;
    Silent s(l);
    if (index < 0 || index >= l->count()) {
        // Both are needed: GetCurSel reads the selection in one mode and the current row in the
        // others. Only -1 counts as a valid request to clear and returns 0.
        l->clearSelection();
        l->setCurrentRow(-1);
        return index == -1 ? 0 : LB_ERR;
    }
    // ClearAndSelect leaves this row as the only one selected in the multiple-selection modes too.
    l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    return index;
}

int CListBox::GetText(int index, CString& text) const {
    auto* l = qobject_cast<QListWidget*>(GetQWidget());
    if (!l || index < 0 || index >= l->count()) { text.Empty(); return LB_ERR; }
    text = C(l->item(index)->text());
    return text.GetLength();
}

int CListBox::FindString(int start, LPCTSTR prefix) const {
    auto* l = qobject_cast<QListWidget*>(GetQWidget());
    return l ? PrefixFind(ListItems(l), start, Q(prefix), false) : LB_ERR;
}

int CListBox::FindStringExact(int start, LPCTSTR text) const {
    auto* l = qobject_cast<QListWidget*>(GetQWidget());
    return l ? PrefixFind(ListItems(l), start, Q(text), true) : LB_ERR;
}

int CListBox::SetItemData(int index, DWORD_PTR data) {
    auto* l = qobject_cast<QListWidget*>(GetQWidget());
    if (!l || index < 0 || index >= l->count()) return LB_ERR;
    l->item(index)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data));
    return 0;
}

DWORD_PTR CListBox::GetItemData(int index) const {
    auto* l = qobject_cast<QListWidget*>(GetQWidget());
    if (!l || index < 0 || index >= l->count()) return static_cast<DWORD_PTR>(LB_ERR);
    return static_cast<DWORD_PTR>(l->item(index)->data(Qt::UserRole).toULongLong());
}

int CListBox::SetSel(int index, BOOL select) {
    auto* l = qobject_cast<QListWidget*>(GetQWidget());
    if (!l) return LB_ERR;
    Silent s(l);
    // Index -1 means all entries.
    if (index == -1) {
        for (int i = 0; i < l->count(); ++i) l->item(i)->setSelected(select);
        return 0;
    }
    if (index < 0 || index >= l->count()) return LB_ERR;
    l->item(index)->setSelected(select);
    return 0;
}

int CListBox::GetTopIndex() const {
    auto* l = qobject_cast<QListWidget*>(GetQWidget());
    if (!l || l->count() == 0) return 0;
    // The item under a point just inside the top left corner is the first visible one; if none is
    // there, 0 is returned.
    QListWidgetItem* top = l->itemAt(QPoint(1, 1));
    return top ? l->row(top) : 0;
}

void CListBox::DoubleClick(int index) {
    auto* l = qobject_cast<QListWidget*>(GetQWidget());
    if (!l || !l->isEnabled() || index < 0 || index >= l->count()) return;
    // Not silenced, so a changed selection sends LBN_SELCHANGE before the LBN_DBLCLK below.
    l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    Notify(l, LBN_DBLCLK);
}

CString CListBox::GetListedFolder() const {
    QWidget* w = GetQWidget();
    return w ? C(w->property("kv_folder").toString()) : CString();
}

CString kv::LastListedFolder() {
    std::lock_guard<std::mutex> lock(g_dirMutex);
    return g_lastFolder;
}

// Splits the spec into folder and pattern, fills the list and writes the pattern back. With
// "/home/u" shown last, "*.txt" lists that folder's text files, while ".." is itself a folder and
// lists "/home" with the pattern "*". The list control may be missing; the folder is still worked
// out and recorded.
int DlgDirListW(CWnd* dlg, LPWSTR pathSpec, int listId, int staticId, UINT type) {
    if (!dlg || !pathSpec) return FALSE;
    QString spec = Q(pathSpec);
    CWnd* listWnd = dlg->GetDlgItem(listId);
    auto* list = listWnd ? qobject_cast<QListWidget*>(listWnd->GetQWidget()) : nullptr;
    // The folder the list showed last is the base of relative specs.
    QString base = list ? list->property("kv_folder").toString() : QString();
    if (base.isEmpty()) base = QDir::currentPath();
    QString folder, pattern = QStringLiteral("*");
    QFileInfo fi(spec.isEmpty() ? base : (QDir::isAbsolutePath(spec) ? spec : base + QLatin1Char('/') + spec));
    if (spec.isEmpty() || fi.isDir()) folder = fi.absoluteFilePath();
    else {
        folder = fi.absolutePath();
        if (!fi.fileName().isEmpty()) pattern = fi.fileName();
    }
    QDir dir(folder);
    // Checked before anything changes, so on failure the list, the static text and pathSpec stay
    // as they were.
    if (!dir.exists() || !dir.isReadable()) return FALSE;
    folder = QDir::cleanPath(dir.absolutePath());
    if (list) {
        Silent s(list);
        list->clear();
        QStringList entries;
        if (type & DDL_DIRECTORY) {
            // The root has no parent, so it gets no "[..]" entry. The brackets are what
            // DlgDirSelectExW recognises a folder by.
            if (folder != QLatin1String("/")) entries << QStringLiteral("[..]");
            const auto dirs = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | ((type & DDL_HIDDEN) ? QDir::Hidden : QDir::Filter(0)), QDir::Name | QDir::IgnoreCase);
            for (const QString& d : dirs) entries << QLatin1Char('[') + d + QLatin1Char(']');
        }
        // Files are left out only when DDL_EXCLUSIVE comes without the archive or read-only flag;
        // DDL_DIRECTORY with DDL_EXCLUSIVE lists folders alone.
        if (!(type & DDL_EXCLUSIVE) || (type & (DDL_ARCHIVE | DDL_READONLY))) {
            const auto files = QDir(folder).entryList(QStringList() << pattern, QDir::Files | ((type & DDL_HIDDEN) ? QDir::Hidden : QDir::Filter(0)), QDir::Name | QDir::IgnoreCase);
            QStringList names(files.begin(), files.end());
            for (const QString& f : names) entries << f;
        }
        for (const QString& e : entries) list->addItem(e);
        // The next relative spec and DlgDirSelectExW both start from this folder, so it must match
        // the entries just listed.
        list->setProperty("kv_folder", folder);
    }
    if (staticId) dlg->SetDlgItemText(staticId, C(folder));
    {
        std::lock_guard<std::mutex> lock(g_dirMutex);
        g_lastFolder = C(folder);
    }
    // pathSpec gives back the pattern (it holds at least as many units).
    const CString pat = C(pattern);
    const int room = static_cast<int>(std::char_traits<char16_t>::length(pathSpec));
    // The pattern is cut to the length of the incoming spec, but at least one unit is written. An
    // empty spec therefore needs a buffer of two units, for "*" and the terminator.
    const int n = std::min(pat.GetLength(), std::max(room, 1));
    std::copy_n(pat.GetString(), n, pathSpec);
    pathSpec[n] = 0;
    return TRUE;
}

// Copies the selected entry to out, cut to count - 1 units. The result is TRUE only for a folder;
// a file and a failure both give FALSE, and the empty out set at the start marks the failure.
BOOL DlgDirSelectExW(CWnd* dlg, LPWSTR out, int count, int listId) {
    if (!dlg || !out || count <= 0) return FALSE;
    out[0] = 0;
    CWnd* listWnd = dlg->GetDlgItem(listId);
    auto* list = listWnd ? qobject_cast<QListWidget*>(listWnd->GetQWidget()) : nullptr;
    if (!list || list->currentRow() < 0) return FALSE;
    const QString entry = list->currentItem()->text();
    QString folder = list->property("kv_folder").toString();
    QString result;
    BOOL isDir = FALSE;
    if (entry.startsWith(QLatin1Char('[')) && entry.endsWith(QLatin1Char(']'))) {
        const QString name = entry.mid(1, entry.size() - 2);
        // A folder comes back as a full path: "[..]" in "/home/u" gives "/home/". It can go
        // straight into DlgDirListW as an absolute spec, whereas a file gives just its name.
        result = QDir::cleanPath(folder + QLatin1Char('/') + name);
        if (!result.endsWith(QLatin1Char('/'))) result += QLatin1Char('/');
        isDir = TRUE;
    } else {
        result = entry;
    }
    const CString r = C(result);
    const int n = std::min(r.GetLength(), count - 1);
    std::copy_n(r.GetString(), n, out);
    out[n] = 0;
    return isDir;
}

// ---- CWnd's dialog-button helpers ------------------------------------------------

void CWnd::CheckDlgButton(int id, UINT check) {
    // The cast skips ids that are missing or belong to another kind of control.
    if (auto* b = dynamic_cast<CButton*>(GetDlgItem(id))) b->SetCheck(static_cast<int>(check));
}

UINT CWnd::IsDlgButtonChecked(int id) const {
    auto* b = dynamic_cast<CButton*>(GetDlgItem(id));
    return b ? static_cast<UINT>(b->GetCheck()) : 0;
}

// Sets every button from first to last, so a check id outside that range clears them all. No
// notifications are sent, because SetCheck is silent.
void CWnd::CheckRadioButton(int first, int last, int check) {
    for (int id = first; id <= last; ++id)
        if (auto* b = dynamic_cast<CButton*>(GetDlgItem(id))) b->SetCheck(id == check ? BST_CHECKED : BST_UNCHECKED);
}

// Returns the lowest checked id, or 0 when none is checked.
int CWnd::GetCheckedRadioButton(int first, int last) const {
    for (int id = first; id <= last; ++id)
        if (IsDlgButtonChecked(id) == BST_CHECKED) return id;
    return 0;
}

// ---- a window's own scroll bars -----------------------------------------------------
// Kept with the meaning of page and positions that CScrollBar has; views that
// show bars draw them from these values.

namespace {
// The highest position that still leaves a full page in view: range 0 to 99 with page 10 gives 90.
// A page of 0 counts as 1, giving 99. The result is never below nMin, as std::clamp requires of
// its upper bound.
int Limit(const SCROLLINFO& i) { return std::max(i.nMin, i.nMax - std::max<int>(static_cast<int>(i.nPage), 1) + 1); }
}

BOOL CWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL) {
    // The bar number also indexes m_scroll, so it is checked first.
    if ((bar != SB_HORZ && bar != SB_VERT) || !info) return FALSE;
    SCROLLINFO& s = m_scroll[bar];
    if (info->fMask & SIF_RANGE) { s.nMin = info->nMin; s.nMax = info->nMax; }
    // Range, page and position are taken in this order because the page is limited by the new
    // range and the position by both.
    if (info->fMask & SIF_PAGE) s.nPage = std::min<UINT>(info->nPage, static_cast<UINT>(std::max(s.nMax - s.nMin + 1, 0)));
    if (info->fMask & SIF_POS) s.nPos = info->nPos;
    // Runs whatever the mask says: a bar at 90 whose range shrinks to 0 to 49 with page 10 moves
    // to 40.
    s.nPos = std::clamp(s.nPos, s.nMin, Limit(s));
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask) {
    if ((bar != SB_HORZ && bar != SB_VERT) || !info) return FALSE;
    const SCROLLINFO& s = m_scroll[bar];
    // Only the fields named by mask are filled; the rest of the caller's structure stays
    // untouched.
    info->fMask = mask;
    if (mask & SIF_RANGE) { info->nMin = s.nMin; info->nMax = s.nMax; }
    if (mask & SIF_PAGE) info->nPage = s.nPage;
    if (mask & SIF_POS) info->nPos = s.nPos;
    // No separate drag position is kept, so the tracking position is the current one.
    if (mask & SIF_TRACKPOS) info->nTrackPos = s.nPos;
    return TRUE;
}

// Returns the position before the change, and 0 for an unknown bar.
int CWnd::SetScrollPos(int bar, int pos, BOOL) {
    if (bar != SB_HORZ && bar != SB_VERT) return 0;
    SCROLLINFO& s = m_scroll[bar];
    const int old = s.nPos;
    s.nPos = std::clamp(pos, s.nMin, Limit(s));
    return old;
}

int CWnd::GetScrollPos(int bar) const {
    return (bar == SB_HORZ || bar == SB_VERT) ? m_scroll[bar].nPos : 0;
}

void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) {
    SCROLLINFO i;
    // With only the range flagged, the page size is kept and SetScrollInfo pulls the position into
    // the new range.
    i.fMask = SIF_RANGE;
    i.nMin = minPos;
    i.nMax = maxPos;
    SetScrollInfo(bar, &i, redraw);
}
