/*
 * Models menus, tool bars, status bars, documents, views, frames and document templates in the MFC
 * manner on top of Qt widgets. Menu items, buttons and panes are kept as plain data, and the Qt
 * actions and labels are derived from that data, so a change goes into the model first. A click on
 * a menu item or tool button becomes a WM_COMMAND sent to the frame, and the frame's command
 * routing offers it to the active view, the view's document, that document's template, the frame
 * and the application in turn. A template creates the document, then the frame, whose creation
 * makes the view; only then is the document loaded and the view given its initial update.
 * Ownership runs the same way: the template holds document and frame, the frame holds its view and
 * its menu, and a menu item holds its pop-up.
 */
#include "platform/gui/Frame.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>
#include <map>
#include <mutex>

#include "platform/gui/PaintDC.h"
#include "platform/gui/QtText.h"

using kv::C;
using kv::Q;

namespace {
// Qt shows "&" as an accelerator mark like the menu resources do; a tab
// separates the shortcut text.
QString MenuText(const CString& s) { return Q(s).section(QLatin1Char('\t'), 0, 0); }
}  // namespace

// ---- CMenu ---------------------------------------------------------------------

CMenu::~CMenu() = default;

// Drops earlier items along with the pop-ups they own. The handle is this object's own address, so
// it means something only while the object lives.
BOOL CMenu::CreateMenu() {
    m_items.clear();
    m_hMenu = reinterpret_cast<HMENU>(this);
    return TRUE;
}

namespace {
// Turns a resource template into menu items. An entry with children becomes a pop-up, filled by
// recursion; one with id 0 and no text becomes a separator; the rest become commands. A childless
// entry with id 0 but some text is therefore still an ordinary item.
void Fill(CMenu& menu, const std::vector<kv::MenuItemTemplate>& items) {
    for (const auto& t : items) {
        const CString text = CString::FromUtf8(t.text ? t.text : "");
        if (!t.items.empty()) {
            // Nothing here deletes the new menu: appending it with MF_POPUP hands it over to the
            // item, which frees it.
            auto* sub = new CMenu;
            sub->CreatePopupMenu();
            Fill(*sub, t.items);
            menu.AppendMenu(MF_POPUP | (t.grayed ? MF_GRAYED : 0), reinterpret_cast<UINT_PTR>(sub->m_hMenu), text);
        } else if (t.id == 0 && text.IsEmpty()) {
            menu.AppendMenu(MF_SEPARATOR);
        } else {
            menu.AppendMenu(MF_STRING | (t.grayed ? MF_GRAYED : 0), t.id, text);
        }
    }
}
}  // namespace

// The template is looked up before anything is cleared, so an unknown id returns FALSE and leaves
// the present items alone.
BOOL CMenu::LoadMenu(UINT id) {
    const kv::MenuTemplate* t = kv::FindMenuTemplate(id);
    if (!t) return FALSE;
    CreateMenu();
    Fill(*this, t->items);
    return TRUE;
}

// Gives up the handle field only. The items stay in this object, and a handle made by CreateMenu
// still points at it.
HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

// Walks from this menu up through its parents and calls the first callback it meets, then stops.
// The frame sets its callback on the top menu, so an edit deep in a pop-up reaches it through the
// m_parent links. Without any callback on the way up the change goes unreported.
void CMenu::Changed() const {
    for (const CMenu* m = this; m; m = m->m_parent)
        if (m->m_onChange) { m->m_onChange(); return; }
}

// Yields -1 for a position out of range or a pop-up and 0 for a separator. UpdateMenuState relies
// on these two values to skip whatever is not a command.
UINT CMenu::GetMenuItemID(int pos) const {
    if (pos < 0 || pos >= static_cast<int>(m_items.size())) return static_cast<UINT>(-1);
    const Item& i = m_items[static_cast<size_t>(pos)];
    if (i.popup) return static_cast<UINT>(-1);
    return (i.flags & MF_SEPARATOR) ? 0 : i.id;
}

// The result still belongs to its item; removing the item destroys it. An ordinary item gives
// null.
CMenu* CMenu::GetSubMenu(int pos) const {
    if (pos < 0 || pos >= static_cast<int>(m_items.size())) return nullptr;
    return m_items[static_cast<size_t>(pos)].popup.get();
}

// By position, only this menu is looked at; by command id, the search goes depth first through the
// pop-ups too, and the first match wins. The owner receives the menu that directly holds the item,
// which may be a nested one. The returned pointer leads into m_items, so it must not be used after
// an insert or erase there.
CMenu::Item* CMenu::Find(UINT item, UINT flags, CMenu** owner) {
    if (flags & MF_BYPOSITION) {
        if (item >= m_items.size()) return nullptr;
        if (owner) *owner = this;
        return &m_items[item];
    }
    for (Item& i : m_items) {
        // Pop-ups and separators don't count as commands. Separators added by Fill have id 0, so
        // without this test a search for 0 could stop at one of them.
        if (!i.popup && !(i.flags & MF_SEPARATOR) && i.id == item) {
            if (owner) *owner = this;
            return &i;
        }
        if (i.popup)
            if (Item* found = i.popup->Find(item, flags, owner)) return found;
    }
    return nullptr;
}

// The cast is harmless because the search itself modifies nothing; it lets both versions share one
// walk.
const CMenu::Item* CMenu::Find(UINT item, UINT flags) const { return const_cast<CMenu*>(this)->Find(item, flags, nullptr); }

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
    const Item* i = Find(item, flags);
    text = i ? i->text : CString();
    return text.GetLength();
}

// The low bits are the item's flags; for a pop-up the number of its items is added from bit 8
// upwards. A pop-up with MF_POPUP (0x10) alone and 3 items gives 0x10 | 0x300 = 0x310. A missing
// item gives -1, which has all bits set, so callers must test for it before they test a flag.
UINT CMenu::GetMenuState(UINT item, UINT flags) const {
    const Item* i = Find(item, flags);
    if (!i) return static_cast<UINT>(-1);
    return i->flags | (i->popup ? (static_cast<UINT>(i->popup->GetMenuItemCount()) << 8) : 0);
}

// Appending is an insert at the position just past the last item.
BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCTSTR text) {
    return InsertMenu(static_cast<UINT>(m_items.size()), flags | MF_BYPOSITION, id, text);
}

// Adds an item and takes over the pop-up passed in id when MF_POPUP is set. The caller must not
// delete that pop-up afterwards nor put it into a second item, as each item frees its own.
BOOL CMenu::InsertMenu(UINT pos, UINT flags, UINT_PTR id, LPCTSTR text) {
    Item i;
    i.flags = flags & ~MF_BYPOSITION & ~MF_POPUP;
    i.text = text;
    if (flags & MF_POPUP) {
        i.popup.reset(FromHandle(reinterpret_cast<HMENU>(id)));
        // The link to the parent is what lets Changed() climb from the pop-up to the frame's
        // callback.
        if (i.popup) i.popup->m_parent = this;
        i.flags |= MF_POPUP;
    } else {
        i.id = static_cast<UINT>(id);
    }
    // A position past the end means the end: 9 in a menu of 3 items inserts at index 3.
    const size_t at = std::min<size_t>(pos, m_items.size());
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), std::move(i));
    Changed();
    return TRUE;
}

// Replaces an item's text and flags in place. An item that already has a pop-up keeps it when
// MF_POPUP is absent, and the id passed is then ignored.
BOOL CMenu::ModifyMenu(UINT item, UINT flags, UINT_PTR id, LPCTSTR text) {
    Item* i = Find(item, flags);
    if (!i) return FALSE;
    if (flags & MF_POPUP) {
        CMenu* sub = FromHandle(reinterpret_cast<HMENU>(id));
        // Resetting the owner to the pointer it already holds would delete the pop-up and leave
        // the item pointing at freed memory, so the same pop-up is left untouched.
        if (sub != i->popup.get()) {
            i->popup.reset(sub);
            if (sub) sub->m_parent = this;
        }
    } else if (!i->popup) {
        i->id = static_cast<UINT>(id);
    }
    // The old flags are not merged in. A caller who wants a check mark or greying to survive has
    // to pass it again, as UpdateMenuState does.
    i->flags = (flags & ~MF_BYPOSITION) | (i->popup ? MF_POPUP : 0);
    i->text = text;
    Changed();
    return TRUE;
}

// Erasing the item also destroys its pop-up, if it has one, with everything below it.
BOOL CMenu::RemoveMenu(UINT item, UINT flags) {
    CMenu* owner = nullptr;
    Item* i = Find(item, flags, &owner);
    if (!i || !owner) return FALSE;
    // The item may sit in a nested menu, so the erase works on the owner's vector. The pointer
    // difference is the index: the third item lies 2 elements after data().
    owner->m_items.erase(owner->m_items.begin() + (i - owner->m_items.data()));
    Changed();
    return TRUE;
}

// Returns the previous greyed and disabled bits, or -1 if there is no such item. MF_ENABLED is 0,
// so passing it simply clears both bits: an item with MF_CHECKED | MF_GRAYED ends with MF_CHECKED,
// and MF_GRAYED is returned.
UINT CMenu::EnableMenuItem(UINT item, UINT enable) {
    Item* i = Find(item, enable & MF_BYPOSITION);
    if (!i) return static_cast<UINT>(-1);
    const UINT old = i->flags & (MF_GRAYED | MF_DISABLED);
    i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    Changed();
    return old;
}

// Works like EnableMenuItem, but touches the check bit alone and leaves greying as it is.
UINT CMenu::CheckMenuItem(UINT item, UINT check) {
    Item* i = Find(item, check & MF_BYPOSITION);
    if (!i) return static_cast<UINT>(-1);
    const UINT old = i->flags & MF_CHECKED;
    i->flags = (i->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    Changed();
    return old;
}

// ---- image list, tool bar, status bar ---------------------------------------------

BOOL CImageList::Create(int cx, int cy, UINT, int, int) {
    m_size = CSize(cx, cy);
    m_images.clear();
    return cx > 0 && cy > 0;
}

// Cuts a strip into cells of the list's width and returns the index of the first new one. A strip
// 50 pixels wide with cells of 16 gives images at x = 0, 16 and 32; the remaining 2 pixels are
// dropped.
int CImageList::Add(CBitmap* bitmap, COLORREF) {
    if (!bitmap || m_size.cx <= 0) return -1;
    const QImage& img = bitmap->Image();
    if (img.isNull()) return -1;
    const int first = GetImageCount();
    // The height is limited to that of the bitmap, because QImage::copy pads whatever lies outside
    // the source instead of shortening the result.
    for (int x = 0; x + m_size.cx <= img.width(); x += m_size.cx) m_images.push_back(img.copy(x, 0, m_size.cx, std::min<int>(m_size.cy, img.height())));
    return first;
}

// The bar stores just the pointer. A list must outlive its use by the bar, since each rebuild
// reads from it, and the former list goes back to the caller undeleted.
CImageList* CToolBarCtrl::SetImageList(CImageList* list) {
    CImageList* old = m_bar->m_images;
    m_bar->m_images = list;
    m_bar->Rebuild();
    return old;
}

BOOL CToolBarCtrl::SetButtonWidth(int minWidth, int) {
    m_bar->m_buttonSize.cx = minWidth;
    m_bar->Rebuild();
    return TRUE;
}

namespace {
// Shows a tool button's tip from an answer given when the tip is due.
class ToolTipAsker : public QObject {
public:
    // The parent is the button's widget, so the filter is deleted together with the button it
    // serves.
    ToolTipAsker(QObject* parent, std::function<CString()> ask) : QObject(parent), m_ask(std::move(ask)) {}
    // False lets other events go on to the button. True for a tool tip event ends it here, which
    // keeps Qt from showing its default tip.
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() != QEvent::ToolTip) return false;
        auto* help = static_cast<QHelpEvent*>(ev);
        // Asked anew each time, so the tip follows the current state. An empty answer also hides a
        // tip that is still up from before.
        const CString text = m_ask();
        if (text.IsEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), Q(text), qobject_cast<QWidget*>(obj));
        return true;
    }
private:
    std::function<CString()> m_ask;
};
}  // namespace

CToolBar::CToolBar() = default;
CToolBar::~CToolBar() = default;

QWidget* CToolBar::CreateWidget(QWidget* parent) {
    auto* bar = new QToolBar(parent);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return bar;
}

BOOL CToolBar::CreateEx(CWnd* parent, DWORD, DWORD style, CRect, UINT id) {
    if (!CreateIn(parent ? parent->GetQWidget() : nullptr, nullptr, style | WS_CHILD, CRect(0, 0, 0, 0), id)) return FALSE;
    // A main window lays the bar out in its top area. Under another kind of parent the bar remains
    // an ordinary child widget.
    if (auto* main = parent ? qobject_cast<QMainWindow*>(parent->GetQWidget()) : nullptr) main->addToolBar(Qt::TopToolBarArea, static_cast<QToolBar*>(GetQWidget()));
    return TRUE;
}

// Starts over with fresh buttons, so texts and states set earlier are lost; texts have to be set
// after this call. A negative count gives an empty bar, and null ids give that many default
// buttons.
BOOL CToolBar::SetButtons(const UINT* ids, int count) {
    m_buttons.assign(static_cast<size_t>(std::max(count, 0)), Button{});
    for (int i = 0; ids && i < count; ++i) {
        m_buttons[static_cast<size_t>(i)].id = ids[i];
        m_buttons[static_cast<size_t>(i)].style = ids[i] == ID_SEPARATOR ? TBBS_SEPARATOR : TBBS_BUTTON;
        m_buttons[static_cast<size_t>(i)].image = i;
    }
    Rebuild();
    return TRUE;
}

// The button's text, enabled state and check mark stay as they were; an index out of range is
// ignored.
void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image) {
    if (index < 0 || index >= GetCount()) return;
    Button& b = m_buttons[static_cast<size_t>(index)];
    b.id = id;
    b.style = style;
    b.image = image;
    Rebuild();
}

UINT CToolBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? m_buttons[static_cast<size_t>(index)].id : 0;
}

int CToolBar::CommandToIndex(UINT id) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_buttons[static_cast<size_t>(i)].id == id) return i;
    return -1;
}

BOOL CToolBar::SetButtonText(int index, LPCTSTR text) {
    if (index < 0 || index >= GetCount()) return FALSE;
    m_buttons[static_cast<size_t>(index)].text = text;
    Rebuild();
    return TRUE;
}

CString CToolBar::GetButtonText(int index) const {
    return index >= 0 && index < GetCount() ? m_buttons[static_cast<size_t>(index)].text : CString();
}

void CToolBar::SetSizes(SIZE button, SIZE image) {
    m_buttonSize = button;
    m_imageSize = image;
    Rebuild();
}

bool CToolBar::IsButtonEnabled(int index) const { return index >= 0 && index < GetCount() && m_buttons[static_cast<size_t>(index)].enabled; }

// Recreates the Qt buttons from m_buttons. While there is no Qt bar it returns early, and the
// model simply keeps the changes.
void CToolBar::Rebuild() {
    auto* bar = qobject_cast<QToolBar*>(GetQWidget());
    if (!bar) return;
    bar->clear();
    bar->setIconSize(QSize(m_imageSize.cx, m_imageSize.cy));
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const Button& b = m_buttons[i];
        if (b.style & TBBS_SEPARATOR) { bar->addSeparator(); continue; }
        QAction* a = bar->addAction(Q(b.text));
        if (m_images)
            if (const QImage* img = m_images->Image(b.image)) a->setIcon(QIcon(QPixmap::fromImage(*img)));
        a->setEnabled(b.enabled);
        a->setCheckable(b.style & TBBS_CHECKBOX);
        a->setChecked(b.checked);
        const int index = static_cast<int>(i);
        // The connection captures the index and ClickButton looks up the id from it, so any code
        // that alters m_buttons in number or order has to rebuild the bar afterwards.
        QObject::connect(a, &QAction::triggered, bar, [this, index] { ClickButton(index); });
        if (QWidget* w = bar->widgetForAction(a)) {
            // A width or height of 0 or less is raised to 1 pixel.
            w->setFixedSize(std::max<int>(m_buttonSize.cx, 1), std::max<int>(m_buttonSize.cy, 1));
            // Qt would show the button's text; the tip is the frame's answer.
            w->installEventFilter(new ToolTipAsker(w, [this, index] { return GetToolTipText(index); }));
        }
    }
}

// Asks the frame for the text by sending a TTN_NEEDTEXTW notification along the command route. The
// result is empty without the CBRS_TOOLTIPS style, for separators, without a parent, and when
// nobody handles the request.
CString CToolBar::GetToolTipText(int index) const {
    if (!(m_style & CBRS_TOOLTIPS) || index < 0 || index >= GetCount()) return CString();
    const Button& b = m_buttons[static_cast<size_t>(index)];
    if (b.style & TBBS_SEPARATOR) return CString();
    CWnd* frame = GetParent();
    if (!frame) return CString();
    NMTTDISPINFOW tip;
    tip.hdr.hwndFrom = m_hWnd;
    tip.hdr.idFrom = b.id;
    tip.hdr.code = TTN_NEEDTEXTW;
    LRESULT result = 0;
    AFX_NOTIFY n{&result, &tip.hdr};
    if (!frame->OnCmdMsg(b.id, CN_NOTIFY, &n, nullptr)) return CString();
    // A handler can answer with a pointer of its own or by writing into the buffer. The pointer
    // takes precedence and is cut to the same 80 characters the buffer can hold.
    if (tip.lpszText) return CString(tip.lpszText).Left(80);
    // The buffer holds 80 characters; a full one carries no terminator.
    int len = 0;
    while (len < 80 && tip.szText[len]) ++len;
    return CString(std::u16string(tip.szText, tip.szText + len));
}

// Ends in the same message as a menu choice, so handlers need not tell the two apart. MAKEWPARAM
// keeps the low 16 bits of the id, so command ids have to fit in them.
void CToolBar::ClickButton(int index) {
    if (!IsButtonEnabled(index)) return;
    const UINT id = GetItemID(index);
    if (CWnd* frame = GetParent()) frame->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

// Asks the command target for the state of each button that is not a separator, and redraws at
// most once at the end.
void CToolBar::OnUpdateCmdUI(CCmdTarget* target) {
    bool changed = false;
    for (Button& b : m_buttons) {
        if (b.style & TBBS_SEPARATOR) continue;
        CCmdUI ui;
        ui.m_nID = b.id;
        ui.DoUpdate(target, TRUE);
        const bool enabled = ui.enabled();
        // A handler that says nothing about the check mark leaves the previous one standing,
        // whereas the enabled state is always taken from the answer.
        const bool checked = ui.checkSet() ? ui.check() != 0 : b.checked;
        if (enabled != b.enabled || checked != b.checked) changed = true;
        b.enabled = enabled;
        b.checked = checked;
    }
    // Rebuilding replaces all the buttons, so it is avoided when the answers match what is already
    // shown.
    if (changed) Rebuild();
}

namespace {
// Guards g_lockKeys; both functions that touch the map take it first.
std::mutex g_lockMutex;
std::map<UINT, bool> g_lockKeys;
}  // namespace

// Only records the state. Panes pick it up at the next Refresh of their status bar.
void kv::SetLockKeyState(UINT id, bool on) {
    std::lock_guard<std::mutex> lock(g_lockMutex);
    g_lockKeys[id] = on;
}

// A key never recorded counts as off. Using find instead of the index operator avoids adding an
// entry for it.
bool kv::LockKeyState(UINT id) {
    std::lock_guard<std::mutex> lock(g_lockMutex);
    auto it = g_lockKeys.find(id);
    return it != g_lockKeys.end() && it->second;
}

QWidget* CStatusBar::CreateWidget(QWidget* parent) {
    auto* s = new QStatusBar(parent);
    s->setSizeGripEnabled(false);
    return s;
}

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
    if (!CreateIn(parent ? parent->GetQWidget() : nullptr, nullptr, style | WS_CHILD, CRect(0, 0, 0, 0), id)) return FALSE;
    if (auto* main = parent ? qobject_cast<QMainWindow*>(parent->GetQWidget()) : nullptr) main->setStatusBar(static_cast<QStatusBar*>(GetQWidget()));
    return TRUE;
}

// Replaces all panes, dropping their texts. With three ids, pane 0 takes the free width without a
// border and panes 1 and 2 are 60 pixels wide each. Null ids give panes with id 0.
BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
    if (count < 0) return FALSE;
    m_panes.assign(static_cast<size_t>(count), Pane{});
    for (int i = 0; i < count; ++i) {
        m_panes[static_cast<size_t>(i)].id = ids ? ids[i] : 0;
        m_panes[static_cast<size_t>(i)].style = i == 0 ? SBPS_STRETCH | SBPS_NOBORDERS : SBPS_NORMAL;
        m_panes[static_cast<size_t>(i)].width = i == 0 ? 0 : 60;
    }
    Refresh();
    return TRUE;
}

// Changes id, style and width but keeps the pane's text.
void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
    if (index < 0 || index >= GetCount()) return;
    Pane& p = m_panes[static_cast<size_t>(index)];
    p.id = id;
    p.style = style;
    p.width = width;
    Refresh();
}

// All three outputs are written in every case, with zeros for an index out of range.
void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
    if (index < 0 || index >= GetCount()) { id = 0; style = 0; width = 0; return; }
    const Pane& p = m_panes[static_cast<size_t>(index)];
    id = p.id;
    style = p.style;
    width = p.width;
}

BOOL CStatusBar::SetPaneText(int index, LPCTSTR text, BOOL) {
    if (index < 0 || index >= GetCount()) return FALSE;
    m_panes[static_cast<size_t>(index)].text = text;
    Refresh();
    return TRUE;
}

CString CStatusBar::GetPaneText(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].text : CString();
}

// What the pane displays, as opposed to what GetPaneText reports. A pane for Num Lock holding
// "NUM" shows nothing while the key is off, yet keeps its text for when it comes on. A disabled
// pane is blank too.
CString CStatusBar::GetShownText(int index) const {
    if (index < 0 || index >= GetCount()) return CString();
    const Pane& p = m_panes[static_cast<size_t>(index)];
    const bool indicator = p.id == ID_INDICATOR_CAPS || p.id == ID_INDICATOR_NUM || p.id == ID_INDICATOR_SCRL;
    if ((indicator && !kv::LockKeyState(p.id)) || (p.style & SBPS_DISABLED)) return CString();
    return p.text;
}

int CStatusBar::CommandToIndex(UINT id) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_panes[static_cast<size_t>(i)].id == id) return i;
    return -1;
}

UINT CStatusBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].id : 0;
}

// Matches the labels to the panes and reuses those already there, finding them by object name.
// With 5 labels and 3 panes, the last two labels are hidden and wait for reuse; too few labels are
// topped up.
void CStatusBar::Refresh() {
    auto* bar = qobject_cast<QStatusBar*>(GetQWidget());
    if (!bar) return;
    auto labels = bar->findChildren<QLabel*>(QStringLiteral("kv_pane"));
    while (labels.size() < GetCount()) {
        auto* l = new QLabel(bar);
        l->setObjectName(QStringLiteral("kv_pane"));
        bar->addWidget(l);
        labels.append(l);
    }
    for (int i = 0; i < labels.size(); ++i) {
        QLabel* l = labels[i];
        if (i >= GetCount()) { l->hide(); continue; }
        const Pane& p = m_panes[static_cast<size_t>(i)];
        l->setText(Q(GetShownText(i)));
        // A fixed width sets both minimum and maximum. A label reused for a stretching pane has to
        // have both limits lifted, or it would keep its old width.
        if (p.style & SBPS_STRETCH) l->setMinimumWidth(0), l->setMaximumWidth(QWIDGETSIZE_MAX);
        else l->setFixedWidth(std::max(p.width, 0));
        l->setFrameStyle((p.style & SBPS_NOBORDERS) ? QFrame::NoFrame : (QFrame::Panel | QFrame::Sunken));
        l->show();
    }
}

// ---- CDocument --------------------------------------------------------------------

CDocument::~CDocument() {
    // Views can outlive the document. With the pointer cleared, their destructor does not call
    // RemoveView on a dead object.
    for (CView* v : m_views) v->m_pDocument = nullptr;
}

// The modified flag is cleared last, so a document counts as unmodified even if DeleteContents set
// the flag.
BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The base version reads no file and ignores the path; a derived document does the loading. The
// template stores the path itself once this has returned TRUE.
BOOL CDocument::OnOpenDocument(LPCTSTR) {
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() {
    const BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;  // not while the frames go
    // The frames are gathered before any is destroyed, because destroying one can take views out
    // of m_views during the loop. Views sharing a frame add it just once, so it is not destroyed
    // twice.
    std::vector<CFrameWnd*> frames;
    for (CView* v : m_views)
        if (CFrameWnd* f = v->GetParentFrame(); f && std::find(frames.begin(), frames.end(), f) == frames.end()) frames.push_back(f);
    for (CFrameWnd* f : frames) f->DestroyWindow();
    DeleteContents();
    m_bAutoDelete = autoDelete;
    // With auto-delete on, the document is gone after this, and neither this method nor its caller
    // may touch it. The document of a single-document template has it off and stays, emptied, for
    // the next open.
    if (m_bAutoDelete) delete this;
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* pHint) {
    // Iterates over a copy, so a view list changed from within OnUpdate does not upset the loop.
    // The sender is passed over; a null sender means that all views are told.
    for (CView* v : std::vector<CView*>(m_views))
        if (v != sender) v->OnUpdate(sender, hint, pHint);
}

// Sets both ends of the link together. A null view or one already listed is ignored, so no view is
// updated twice.
void CDocument::AddView(CView* view) {
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
    std::erase(m_views, view);
    // Cleared only if it points here, so a view that has since moved to another document keeps its
    // new link.
    if (view && view->m_pDocument == this) view->m_pDocument = nullptr;
}

void CDocument::SetPathName(LPCTSTR path, BOOL addToMru) {
    m_strPathName = path;
    const int slash = m_strPathName.ReverseFind(u'/');
    // The title is what follows the last slash: "/home/work/plan.txt" gives "plan.txt", and a path
    // without a slash is used whole.
    m_strTitle = slash < 0 ? m_strPathName : m_strPathName.Mid(slash + 1);
    if (addToMru && AfxGetApp()) AfxGetApp()->AddToRecentFileList(path);
}

// The document's own handlers come first; the template is asked only when they decline.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* info) {
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, info)) return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, info);
}

// ---- CView ---------------------------------------------------------------------------

CView::~CView() {
    if (m_pDocument) m_pDocument->RemoveView(this);
}

int CView::OnCreate(LPCREATESTRUCT) { return 0; }

void CView::OnDestroy() {
    // The frame routes commands through its active view, so it must let go of one whose window is
    // being destroyed.
    if (CFrameWnd* f = GetParentFrame(); f && f->GetActiveView() == this) f->SetActiveView(nullptr);
}

// Climbs through all the ancestors, since other windows may lie between the view and its frame.
CFrameWnd* CView::GetParentFrame() const {
    for (CWnd* p = GetParent(); p; p = p->GetParent())
        if (auto* f = dynamic_cast<CFrameWnd*>(p)) return f;
    return nullptr;
}

void CView::OnPaint() {
    CPaintDC dc(this);
    // Has to come before OnDraw: a scrolling view shifts the origin here, so drawing code can use
    // document coordinates throughout.
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* info) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, info)) return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, info);
}

const SIZE CScrollView::sizeDefault = SIZE{0, 0};

QWidget* CScrollView::CreateWidget(QWidget* parent) {
    // The canvas is the area's viewport; the area with its bars sits in the parent.
    auto* area = new QAbstractScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    m_outer = area;
    // Any movement of a bar repaints the canvas; the new offset is read from the bars when the
    // paint is prepared.
    auto sync = [this] { Invalidate(); };
    QObject::connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, area, sync);
    QObject::connect(area->verticalScrollBar(), &QScrollBar::valueChanged, area, sync);
    // The view's own widget is the viewport, so painting and sizes refer to the area without the
    // bars. Layouts need the outer widget instead.
    return area->viewport();
}

void CScrollView::SetScrollSizes(int, SIZE total, const SIZE& page, const SIZE& line) {
    m_total = total;
    m_page = page;
    m_line = line;
    UpdateBars();
}

// The bar ranges depend on the visible size, so they are worked out again on each resize.
void CScrollView::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    UpdateBars();
}

// The range is what doesn't fit: a total width of 1000 in a canvas of 300 scrolls from 0 to 700,
// with a default page of 300 and a default line of 30. If everything fits, the range is 0. Page
// and line sizes above 0 set by the caller replace these defaults.
void CScrollView::UpdateBars() {
    auto* area = qobject_cast<QAbstractScrollArea*>(m_outer.data());
    QWidget* vp = GetQWidget();
    if (!area || !vp) return;
    const int w = vp->width(), h = vp->height();
    QScrollBar* hb = area->horizontalScrollBar();
    QScrollBar* vb = area->verticalScrollBar();
    hb->setRange(0, std::max<int>(m_total.cx - w, 0));
    vb->setRange(0, std::max<int>(m_total.cy - h, 0));
    hb->setPageStep(m_page.cx > 0 ? m_page.cx : std::max(w, 1));
    vb->setPageStep(m_page.cy > 0 ? m_page.cy : std::max(h, 1));
    hb->setSingleStep(m_line.cx > 0 ? m_line.cx : std::max(w / 10, 1));
    vb->setSingleStep(m_line.cy > 0 ? m_line.cy : std::max(h / 10, 1));
}

CPoint CScrollView::GetScrollPosition() const {
    auto* area = qobject_cast<QAbstractScrollArea*>(m_outer.data());
    return area ? CPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()) : CPoint(0, 0);
}

void CScrollView::ScrollToPosition(POINT pt) {
    auto* area = qobject_cast<QAbstractScrollArea*>(m_outer.data());
    if (!area) return;
    // Ranges must be current first, because setValue clamps to them: with a range of 0 to 700,
    // asking for 900 ends at 700.
    UpdateBars();
    area->horizontalScrollBar()->setValue(pt.x);
    area->verticalScrollBar()->setValue(pt.y);
}

void CScrollView::OnPrepareDC(CDC* dc, void*) {
    if (dc && dc->IsPrinting()) return;  // a page starts at the document's origin
    const CPoint p = GetScrollPosition();
    // The negative origin moves the content against the scrolling: with the vertical bar at 200, a
    // line at document y = 250 appears at canvas y = 50.
    if (dc) dc->SetViewportOrg(-p.x, -p.y);
}

// ---- CFrameWnd -------------------------------------------------------------------------

namespace {
class FrameWidget : public QMainWindow {
public:
    using QMainWindow::QMainWindow;
};
}  // namespace

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
    // The callback captures this frame, so it is detached before the frame's members are torn
    // down.
    if (m_menu) m_menu->m_onChange = nullptr;
}

QWidget* CFrameWnd::CreateWidget(QWidget* parent) { return new FrameWidget(parent); }

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

// Creates the window hidden; ActivateFrame shows it once the view has been updated. An id without
// a menu template is no error and gives a frame without a menu.
BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    m_nIDResource = resourceId;
    // Creation calls OnCreate with just the create structure, so the context is parked here for it
    // to pass on to OnCreateClient.
    m_pContext = context;
    auto menu = std::make_unique<CMenu>();
    const bool hasMenu = menu->LoadMenu(resourceId);
    const CString title = AfxGetApp() ? CString(AfxGetApp()->m_pszAppName) : CString(u"Korveld");
    if (!CreateIn(parent ? parent->GetQWidget() : nullptr, title, style & ~WS_VISIBLE, CRect(0, 0, 800, 600), 0)) return FALSE;
    // Set after the window exists, since the menu bar is built inside the Qt main window. The
    // frame takes over the menu.
    if (hasMenu) SetMenu(menu.release());
    m_pContext = nullptr;
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
    // By the Win32 convention 0 lets creation go on and -1 aborts it.
    return OnCreateClient(cs, m_pContext) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
    // A frame without a view class is allowed and simply has no client view.
    if (!context || !context->m_pNewViewClass) return TRUE;
    auto* view = dynamic_cast<CView*>(context->m_pNewViewClass->CreateObject());
    if (!view) return FALSE;
    m_ownedView.reset(view);
    // Linked before the view's window is created, so the view can already reach its document while
    // its window is being made.
    if (context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(view);
    auto* main = qobject_cast<QMainWindow*>(GetQWidget());
    auto* holder = new QWidget(main);
    main->setCentralWidget(holder);
    if (!view->CreateIn(holder, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), AFX_IDW_PANE_FIRST)) return FALSE;
    auto* lay = new QHBoxLayout(holder);
    lay->setContentsMargins(0, 0, 0, 0);
    // For a scrolling view this is the area including its bars; laying out the canvas itself would
    // pull it out of that area.
    lay->addWidget(view->OuterWidget());
    m_pActiveView = view;
    return TRUE;
}

CDocument* CFrameWnd::GetActiveDocument() const { return m_pActiveView ? m_pActiveView->GetDocument() : nullptr; }

// SW_HIDE leaves the window's visibility as it is, and other values except SW_SHOWMAXIMIZED show
// it normally. Command states are refreshed in all cases, even without a window.
void CFrameWnd::ActivateFrame(int cmdShow) {
    if (QWidget* w = GetQWidget()) {
        if (cmdShow == SW_SHOWMAXIMIZED) w->showMaximized();
        else if (cmdShow != SW_HIDE) w->show();
    }
    OnUpdateCmdUIs();
}

void CFrameWnd::InitialUpdateFrame(CDocument* doc, BOOL makeVisible) {
    // The view lays itself out from its size: the frame's bars and client
    // area take their places first, shown or not.
    kv::SettleGeometry(GetQWidget());
    // Runs once the document has its contents and before the frame is shown, so the first picture
    // is already complete.
    if (m_pActiveView) m_pActiveView->OnInitialUpdate();
    (void)doc;
    if (makeVisible) ActivateFrame(AfxGetApp() ? AfxGetApp()->m_nCmdShow : SW_SHOW);
}

// Takes ownership of the menu and destroys the former one; null removes the menu and hides the
// bar.
BOOL CFrameWnd::SetMenu(CMenu* menu) {
    if (m_menu) m_menu->m_onChange = nullptr;
    m_menu.reset(menu);
    // Only sets a mark, so a run of menu edits does not rebuild the bar each time.
    if (m_menu) m_menu->m_onChange = [this] { m_menuDirty = true; };
    RebuildMenuBar();
    return TRUE;
}

namespace {
// Fills a Qt menu from the model, going down into pop-ups. Just before a pop-up opens it is
// refreshed and refilled, so it shows current states; nested ones get the same treatment when they
// open in turn. The connections hold plain pointers into the model, which must therefore outlive
// the Qt menus built from it.
void AddItems(CFrameWnd* frame, QMenu* qmenu, CMenu* menu) {
    for (const CMenu::Item& item : menu->Items()) {
        if (item.flags & MF_SEPARATOR) { qmenu->addSeparator(); continue; }
        if (item.popup) {
            QMenu* sub = qmenu->addMenu(MenuText(item.text));
            sub->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            CMenu* model = item.popup.get();
            QObject::connect(sub, &QMenu::aboutToShow, sub, [frame, sub, model] {
                frame->UpdateMenuState(model);
                sub->clear();
                AddItems(frame, sub, model);
            });
            AddItems(frame, sub, model);
            continue;
        }
        QAction* a = qmenu->addAction(MenuText(item.text));
        a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        // Checkable only while checked, so an unchecked item shows no empty box.
        a->setCheckable((item.flags & MF_CHECKED) != 0);
        a->setChecked((item.flags & MF_CHECKED) != 0);
        // Copied for the connection, because the reference to the item becomes invalid when the
        // model's vector changes.
        const UINT id = item.id;
        QObject::connect(a, &QAction::triggered, qmenu, [frame, id] { frame->InvokeMenuCommand(id); });
    }
}
}  // namespace

void CFrameWnd::RebuildMenuBar() {
    m_menuDirty = false;
    auto* main = qobject_cast<QMainWindow*>(GetQWidget());
    if (!main) return;
    QMenuBar* bar = main->menuBar();
    bar->clear();
    if (!m_menu) { bar->hide(); return; }
    bar->show();
    for (const CMenu::Item& item : m_menu->Items()) {
        // A separator has no place on the bar itself, though it is drawn within pop-ups.
        if (item.flags & MF_SEPARATOR) continue;
        if (item.popup) {
            QMenu* sub = bar->addMenu(MenuText(item.text));
            CMenu* model = item.popup.get();
            QObject::connect(sub, &QMenu::aboutToShow, sub, [this, sub, model] {
                UpdateMenuState(model);
                sub->clear();
                AddItems(this, sub, model);
            });
            AddItems(this, sub, model);
        } else {
            // A command on the bar itself.
            QAction* a = bar->addAction(MenuText(item.text));
            a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            const UINT id = item.id;
            QObject::connect(a, &QAction::triggered, bar, [this, id] { InvokeMenuCommand(id); });
        }
    }
}

void CFrameWnd::UpdateMenuState(CMenu* popup) {
    if (!popup) return;
    // Only the items' flags change here; the pop-up is rebuilt by its caller.
    auto saved = popup->m_onChange;
    for (UINT i = 0; i < popup->GetMenuItemCount(); ++i) {
        const UINT id = popup->GetMenuItemID(static_cast<int>(i));
        // Skips separators (0) and nested pop-ups (-1); the latter are refreshed when they open.
        if (id == 0 || id == static_cast<UINT>(-1)) continue;
        CCmdUI ui;
        ui.m_nID = id;
        ui.m_nIndex = i;
        ui.DoUpdate(this, TRUE);
        // Addressed by position, so the item just asked about is the one changed, even if its id
        // occurs elsewhere as well.
        popup->EnableMenuItem(i, MF_BYPOSITION | (ui.enabled() ? MF_ENABLED : MF_GRAYED));
        if (ui.checkSet()) popup->CheckMenuItem(i, MF_BYPOSITION | (ui.check() ? MF_CHECKED : MF_UNCHECKED));
        if (ui.textSet()) {
            CString text = ui.text();
            // ModifyMenu replaces all flags, so greying is passed again and the check mark set
            // just above is read back and carried over.
            popup->ModifyMenu(i, MF_BYPOSITION | MF_STRING | (ui.enabled() ? 0 : MF_GRAYED) | (popup->GetMenuState(i, MF_BYPOSITION) & MF_CHECKED), id, text);
        }
    }
    m_menuDirty = false;
}

void CFrameWnd::OnUpdateCmdUIs() {
    if (m_menu)
        for (UINT i = 0; i < m_menu->GetMenuItemCount(); ++i)
            if (CMenu* sub = m_menu->GetSubMenu(static_cast<int>(i))) UpdateMenuState(sub);
    if (CToolBar* bar = FindToolBar()) bar->OnUpdateCmdUI(this);
    if (m_menuDirty) RebuildMenuBar();
}

// Goes from Qt children back to their wrapper objects and returns the first that is a CToolBar; Qt
// tool bars without such a wrapper are passed over.
CToolBar* CFrameWnd::FindToolBar() const {
    QWidget* w = GetQWidget();
    if (!w) return nullptr;
    for (QToolBar* t : w->findChildren<QToolBar*>())
        if (auto* bar = dynamic_cast<CToolBar*>(kv::WndFromWidget(t))) return bar;
    return nullptr;
}

// Asks the model again instead of trusting the Qt action. FALSE means the command is absent or
// greyed and nothing was sent.
BOOL CFrameWnd::InvokeMenuCommand(UINT id) {
    if (!IsMenuItemEnabled(id)) return FALSE;
    SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return TRUE;
}

bool CFrameWnd::IsMenuItemEnabled(UINT id) const {
    if (!m_menu) return false;
    const UINT state = m_menu->GetMenuState(id, MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

bool CFrameWnd::IsMenuItemChecked(UINT id) const {
    if (!m_menu) return false;
    const UINT state = m_menu->GetMenuState(id, MF_BYCOMMAND);
    // The test for -1 matters: it has the check bit set too, so an unknown id would otherwise
    // count as checked.
    return state != static_cast<UINT>(-1) && (state & MF_CHECKED);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* info) {
    // The active view (and through it its document), the frame, the application.
    if (m_pActiveView && m_pActiveView->OnCmdMsg(nID, nCode, pExtra, info)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, info)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, info);
}

BOOL CFrameWnd::OnCommand(WPARAM w, LPARAM l) {
    const BOOL handled = CWnd::OnCommand(w, l);
    // States follow every command.
    OnUpdateCmdUIs();
    return handled;
}

void CFrameWnd::OnClose() {
    CDocument* doc = GetActiveDocument();
    // The document can refuse, and the frame then stays open. Without an active view there is no
    // document to ask.
    if (doc && !doc->CanCloseFrame(this)) return;
    if (doc) {
        doc->OnCloseDocument();  // destroys this frame
        return;
    }
    DestroyWindow();
}

// ---- templates --------------------------------------------------------------------------

CDocTemplate::CDocTemplate(UINT resourceId, CRuntimeClass* docClass, CRuntimeClass* frameClass, CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {}

CDocTemplate::~CDocTemplate() = default;

// Views take themselves off the document's list when they are destroyed, so the document has to be
// alive while the frame goes.
CSingleDocTemplate::~CSingleDocTemplate() {
    // The frame (and its view) first, then the one document the template kept.
    delete m_pFrame;
    // Cleared first, so the document cannot route anything to a template that is being destroyed.
    if (m_pOnlyDoc) m_pOnlyDoc->m_pDocTemplate = nullptr;
    delete m_pOnlyDoc;
}

// Document and frame are made on the first call and reused by later ones. Null comes back if
// either cannot be created or if the document refuses to open.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR path, BOOL makeVisible) {
    if (!m_pOnlyDoc) {
        m_pOnlyDoc = dynamic_cast<CDocument*>(m_pDocClass ? m_pDocClass->CreateObject() : nullptr);
        if (!m_pOnlyDoc) return nullptr;
        m_pOnlyDoc->m_pDocTemplate = this;
        m_pOnlyDoc->m_bAutoDelete = FALSE;  // the template keeps the one document
    }
    if (!m_pFrame) {
        m_pFrame = dynamic_cast<CFrameWnd*>(m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr);
        if (!m_pFrame) return nullptr;
        // Lives on the stack and is meant for the LoadFrame call alone, which builds the view from
        // it.
        CCreateContext ctx;
        ctx.m_pNewViewClass = m_pViewClass;
        ctx.m_pCurrentDoc = m_pOnlyDoc;
        ctx.m_pNewDocTemplate = this;
        if (!m_pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW, nullptr, &ctx)) {
            delete m_pFrame;
            m_pFrame = nullptr;
            return nullptr;
        }
        // The first frame becomes the application's main window; one set earlier is left in place.
        if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd) app->m_pMainWnd = m_pFrame;
    }
    const BOOL ok = path ? m_pOnlyDoc->OnOpenDocument(path) : m_pOnlyDoc->OnNewDocument();
    if (!ok) return nullptr;
    // Comes after a successful open, so a refused file does not give the document its name.
    if (path) m_pOnlyDoc->SetPathName(path);
    m_pFrame->InitialUpdateFrame(m_pOnlyDoc, makeVisible);
    return m_pOnlyDoc;
}

namespace {
// A static inside the function is constructed at first use, so registering a template does not
// depend on the order in which global objects are initialised.
std::map<CWinApp*, std::vector<std::unique_ptr<CDocTemplate>>>& Templates() {
    static std::map<CWinApp*, std::vector<std::unique_ptr<CDocTemplate>>> t;
    return t;
}
}  // namespace

// The list takes ownership of the template, so the caller must not delete it.
void kv::AddDocTemplate(CWinApp* app, CDocTemplate* tmpl) { Templates()[app].emplace_back(tmpl); }

namespace kv {
void ReleaseDocTemplates(CWinApp* app) {
    // The node is taken out of the map but destroyed only when this function ends. By then
    // m_pMainWnd is null, so it does not point at a frame the templates are deleting.
    auto node = Templates().extract(app);  // templates go before the application
    if (app->m_pMainWnd && node) app->m_pMainWnd = nullptr;
}
}  // namespace kv

// New and open requests both go to the template registered first; null means that none is
// registered.
CDocTemplate* kv::FirstDocTemplate(CWinApp* app) {
    auto it = Templates().find(app);
    return it == Templates().end() || it->second.empty() ? nullptr : it->second.front().get();
}

void CWinApp::AddDocTemplate(CDocTemplate* tmpl) { kv::AddDocTemplate(this, tmpl); }

void CWinApp::OnFileNew() {
    if (CDocTemplate* t = kv::FirstDocTemplate(this)) t->OpenDocumentFile(nullptr);
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR path) {
    CDocTemplate* t = kv::FirstDocTemplate(this);
    return t ? t->OpenDocumentFile(path) : nullptr;
}

// The first argument that is neither empty nor starts with a dash is the file to open, and later
// ones are ignored: "-x a.txt b.txt" opens a.txt. Without one, info keeps what the caller put in.
void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    for (const CString& a : m_args) {
        if (a.IsEmpty() || a[0] == u'-') continue;
        info.m_nShellCommand = CCommandLineInfo::FileOpen;
        info.m_strFileName = a;
        return;
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    switch (info.m_nShellCommand) {
    // OnFileNew returns nothing, so success is judged by whether a main window exists afterwards.
    case CCommandLineInfo::FileNew: OnFileNew(); return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen: return OpenDocumentFile(info.m_strFileName) != nullptr;
    default: return TRUE;
    }
}
