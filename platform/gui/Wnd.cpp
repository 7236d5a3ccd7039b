/*
 * Puts the Win32-style window class CWnd on top of Qt widgets. Qt events reach a shared filter
 * that calls the virtual handlers of the widget's current CWnd, while sent, posted and timer
 * messages go through WindowProc to the virtuals and message maps. A global map guarded by one
 * mutex lists the CWnds attached to each widget; the last one is current, which is how subclassing
 * works. Handles are widget addresses and are looked up in that map before use. Calls from worker
 * threads are carried to the UI thread, and a widget may be deleted by Qt as well as by its CWnd,
 * so both paths unregister it.
 */
#include "platform/gui/Wnd.h"
#include "platform/HandOff.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QResizeEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gui/MessageBoxes.h"
#include "platform/gui/PaintDC.h"
#include "platform/gui/ModalDriver.h"
#include "platform/gui/QtText.h"

namespace {

// Guards g_map. It is not recursive: code holding it must not call WndFromWidget or the other
// lookups that lock it too.
std::mutex g_mapMutex;
// Owners of each widget, the current one last.
std::unordered_map<const QWidget*, std::vector<CWnd*>> g_map;

// One record per event being delivered. Default() marks the innermost one, which tells the filter
// to let Qt handle the event as well.
struct DefaultFrame {
    std::function<void()> run;  // the widget's own handling, when available
    bool requested = false;
};
// A stack, because handlers can cause further events: a handler that forces a repaint gets a paint
// event delivered inside its own.
thread_local std::vector<DefaultFrame*> t_defaults;

CWnd* g_capture = nullptr;

// Qt's codes for A-Z and 0-9 are the ASCII values that Windows uses too, so they pass unchanged;
// F3 becomes VK_F1 + 2. The result 0 means no equivalent, and callers test for it.
UINT VirtualKeyOf(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<UINT>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

UINT MouseFlags(Qt::MouseButtons b, Qt::KeyboardModifiers m) {
    UINT f = 0;
    if (b & Qt::LeftButton) f |= MK_LBUTTON;
    if (b & Qt::RightButton) f |= MK_RBUTTON;
    if (m & Qt::ShiftModifier) f |= MK_SHIFT;
    if (m & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

// Delivers a widget's events to the virtual handlers of its current CWnd.
class WidgetEvents : public QObject {
public:
    // Returning true keeps the event from the widget. If a handler called Default(), the result is
    // false and Qt handles the event after the handler has returned. A control whose OnPaint is
    // not overridden is drawn this way: CWnd::OnPaint just calls Default().
    bool eventFilter(QObject* obj, QEvent* ev) override {
        auto* w = qobject_cast<QWidget*>(obj);
        CWnd* wnd = w ? kv::WndFromWidget(w) : nullptr;
        if (!wnd) return false;
        DefaultFrame frame;
        t_defaults.push_back(&frame);
        bool handled = Dispatch(wnd, w, ev);
        t_defaults.pop_back();
        return handled && !frame.requested;
    }

private:
    static bool Dispatch(CWnd* wnd, QWidget* w, QEvent* ev) {
        switch (ev->type()) {
        case QEvent::Paint:
            // Done before painting so that the colours the parent chooses are in the palette when
            // the control draws itself. Top-level windows have no parent to ask in this way.
            if (!w->isWindow()) kv::ApplyCtlColor(w);
            wnd->OnPaint();
            return true;
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(ev);
            wnd->OnMouseMove(MouseFlags(m->buttons(), m->modifiers()), CPoint(m->position().toPoint().x(), m->position().toPoint().y()));
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto* m = static_cast<QMouseEvent*>(ev);
            CPoint pt(m->position().toPoint().x(), m->position().toPoint().y());
            UINT flags = MouseFlags(m->buttons(), m->modifiers());
            const bool left = m->button() == Qt::LeftButton;
            if (ev->type() == QEvent::MouseButtonPress) {
                if (left) wnd->OnLButtonDown(flags, pt); else if (m->button() == Qt::RightButton) wnd->OnRButtonDown(flags, pt); else return false;
            } else if (ev->type() == QEvent::MouseButtonRelease) {
                if (left) wnd->OnLButtonUp(flags, pt); else if (m->button() == Qt::RightButton) wnd->OnRButtonUp(flags, pt); else return false;
            } else {
                if (left) wnd->OnLButtonDblClk(flags, pt); else return false;
            }
            return true;
        }
        // The point is in screen coordinates, unlike the other mouse handlers, as in
        // WM_MOUSEWHEEL. Qt reports 120 per ordinary wheel notch, the same unit as Windows.
        case QEvent::Wheel: {
            auto* m = static_cast<QWheelEvent*>(ev);
            QPoint g = m->globalPosition().toPoint();
            wnd->OnMouseWheel(MouseFlags(m->buttons(), m->modifiers()), static_cast<short>(m->angleDelta().y()), CPoint(g.x(), g.y()));
            return true;
        }
        case QEvent::Leave: wnd->OnMouseLeave(); return true;
        case QEvent::KeyPress: {
            // WM_KEYDOWN, then WM_CHAR for what the key typed.
            auto* k = static_cast<QKeyEvent*>(ev);
            // The A key gives OnKeyDown with 'A' and then OnChar with the typed 'a'. F5 types
            // nothing and gives OnKeyDown alone; a letter outside the table, such as é, gives
            // OnChar alone.
            const UINT vk = VirtualKeyOf(k->key());
            const UINT repeat = static_cast<UINT>(std::max(k->count(), 1));
            QString typed = k->text();
            if (typed.isEmpty() && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) typed = QStringLiteral("\r");
            if (!vk && typed.isEmpty()) return false;
            if (vk) wnd->OnKeyDown(vk, repeat, 0);
            for (QChar ch : typed) wnd->OnChar(ch.unicode(), repeat, 0);
            return true;
        }
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(ev);
            const UINT vk = VirtualKeyOf(k->key());
            // While a key is held Qt can send release and press pairs. Windows sends a single
            // WM_KEYUP at the end, so repeated releases are dropped.
            if (!vk || k->isAutoRepeat()) return false;
            wnd->OnKeyUp(vk, 1, 0);
            return true;
        }
        case QEvent::FocusIn: wnd->OnSetFocus(nullptr); return true;
        case QEvent::FocusOut: wnd->OnKillFocus(CWnd::GetFocus()); return true;
        case QEvent::EnabledChange: wnd->OnEnable(w->isEnabled()); return true;
        case QEvent::Resize: {
            // One OnSize per size: a hidden window heard it when it was sized,
            // the same size again when Qt delivers its pending notice on show.
            auto* r = static_cast<QResizeEvent*>(ev);
            const QVariant last = w->property("kv_sized");
            if (last.isValid() && last.toSize() == r->size()) return false;
            // Recorded before the call, so the same size arriving again while OnSize runs is not
            // reported twice.
            w->setProperty("kv_sized", r->size());
            wnd->OnSize(0, r->size().width(), r->size().height());
            return true;
        }
        case QEvent::Close:
            if (!w->isWindow()) return false;
            wnd->OnClose();
            // OnClose decides whether the window goes away, so Qt's own closing is refused. A
            // handler that does nothing leaves the window open.
            ev->ignore();
            return true;
        default: return false;
        }
    }
};

// Offers keys and mouse messages to PreTranslateMessage from the target up.
class PreTranslate : public QObject {
public:
    explicit PreTranslate(QObject* parent) : QObject(parent) {}
    bool eventFilter(QObject* obj, QEvent* ev) override {
        // The application's filter sees a call a worker posted before its receiver does.
        kv::HandOffAcquire(obj);
        UINT message = 0;
        WPARAM wp = 0;
        switch (ev->type()) {
        case QEvent::KeyPress: message = WM_KEYDOWN; wp = VirtualKeyOf(static_cast<QKeyEvent*>(ev)->key()); break;
        case QEvent::KeyRelease: message = WM_KEYUP; wp = VirtualKeyOf(static_cast<QKeyEvent*>(ev)->key()); break;
        case QEvent::MouseMove: message = WM_MOUSEMOVE; break;
        case QEvent::MouseButtonPress: message = WM_LBUTTONDOWN; break;
        case QEvent::MouseButtonRelease: message = WM_LBUTTONUP; break;
        default: return false;
        }
        // Keys without a virtual key code are not offered for translation, since the message would
        // carry 0 as its key.
        if ((message == WM_KEYDOWN || message == WM_KEYUP) && wp == 0) return false;
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w || !w->isWidgetType()) return false;
        CWnd* start = kv::NearestWnd(w);
        if (!start) return false;
        MSG msg;
        msg.hwnd = start->m_hWnd;
        msg.message = message;
        msg.wParam = wp;
        // Walks from the window nearest the target through its parents. The first one to return
        // TRUE consumes the event, and neither the widget nor its CWnd handlers see it. Just hwnd,
        // message and wParam are filled in from the event.
        for (CWnd* c = start; c; c = c->GetParent())
            if (c->PreTranslateMessage(&msg)) return true;
        return false;
    }
};

// One filter serves the widgets of all windows, which works because it holds no state: the CWnd is
// looked up for each event.
WidgetEvents* WidgetFilter() {
    static WidgetEvents* f = new WidgetEvents;
    return f;
}

// The filter belongs to the application object and goes with it; a later
// application object gets a filter of its own.
void InstallPreTranslate() {
    // The QPointer turns null when the application object deletes the filter, which lets the next
    // call install a new one.
    static QPointer<QObject> filter;
    if (filter || !qApp) return;
    filter = new PreTranslate(qApp);
    qApp->installEventFilter(filter);
}

// Makes wnd the current owner. Removing it first keeps the list free of duplicates: with owners A
// then B, registering A again gives B, A.
void Register(QWidget* w, CWnd* wnd) {
    std::lock_guard<std::mutex> lock(g_mapMutex);
    auto& owners = g_map[w];
    std::erase(owners, wnd);
    owners.push_back(wnd);
}

// The previous owner becomes current again. The entry goes with its last owner, and from then on
// WidgetOf and PostMessage treat the handle as unknown.
void Unregister(const QWidget* w, CWnd* wnd) {
    std::lock_guard<std::mutex> lock(g_mapMutex);
    auto it = g_map.find(w);
    if (it == g_map.end()) return;
    std::erase(it->second, wnd);
    if (it->second.empty()) g_map.erase(it);
}

// The widget's type is tested before isWindow(), so a parentless label still yields its label text
// rather than a window title. Multi-line text gets Windows line ends: "a\nb" comes back as four
// characters. A plain child widget has no text of its own and keeps it in a property.
QString WidgetText(const QWidget* w) {
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) return p->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return t->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    if (w->isWindow()) return w->windowTitle();
    return w->property("kv_text").toString();
}

void SetWidgetText(QWidget* w, const QString& s) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) { b->setText(s); return; }
    if (auto* l = qobject_cast<QLabel*>(w)) { l->setText(s); return; }
    if (auto* e = qobject_cast<QLineEdit*>(w)) { e->setText(s); return; }
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) { QString t = s; t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); p->setPlainText(t); return; }
    if (auto* t = qobject_cast<QTextEdit*>(w)) { QString x = s; x.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); t->setPlainText(x); return; }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A fixed list selects the entry that equals the text, ignoring case. When none does,
        // findText gives -1 and the selection is cleared.
        if (c->isEditable()) c->setEditText(s);
        else { int i = c->findText(s, Qt::MatchFixedString); c->setCurrentIndex(i); }
        return;
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) { g->setTitle(s); return; }
    if (w->isWindow()) { w->setWindowTitle(s); return; }
    w->setProperty("kv_text", s);
    w->update();
}

}  // namespace

namespace kv {

// The last registered owner, so a subclassing object hides the one beneath it. The lock covers the
// lookup alone; it does not keep the returned CWnd alive.
CWnd* WndFromWidget(const QWidget* w) {
    std::lock_guard<std::mutex> lock(g_mapMutex);
    auto it = g_map.find(w);
    return it == g_map.end() || it->second.empty() ? nullptr : it->second.back();
}

// Starts with the widget itself and climbs. Inner widgets that Qt creates, such as a scroll area's
// viewport, lead to the control that contains them.
CWnd* NearestWnd(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (CWnd* c = WndFromWidget(w)) return c;
    return nullptr;
}

// The handle is used as a map key before anything is read through it, so a handle whose widget is
// gone gives null instead of a dangling access.
QWidget* WidgetOf(HWND h) {
    if (!h) return nullptr;
    std::lock_guard<std::mutex> lock(g_mapMutex);
    auto* w = static_cast<QWidget*>(h);
    return g_map.count(w) ? w : nullptr;
}

// Without an application object there is no UI thread to hand work to, so any thread counts as it
// and calls run directly.
bool IsUiThread() { return !qApp || QThread::currentThread() == qApp->thread(); }

namespace {

// A call carried to the UI thread by an event of our own, with its end
// signalled through a mutex and a condition the worker waits on: each step of
// the hand-over is then ordered in a way ThreadSanitizer sees too (a blocking
// queued call of Qt waits inside the uninstrumented library).
struct UiCallDone {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    // May run twice for one call, from Run() and from the event's destructor. The flag just stays
    // set, and the shared pointer keeps this object alive until both sides are finished.
    void Set() {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        changed.notify_all();
    }
};

class UiCallEvent : public QEvent {
public:
    static QEvent::Type Kind() {
        static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
        return kind;
    }
    UiCallEvent(const std::function<void()>* fn, std::shared_ptr<UiCallDone> done)
        : QEvent(Kind()), m_fn(fn), m_done(std::move(done)) {}
    // An event Qt drops undelivered (the application ending) still ends the wait.
    ~UiCallEvent() override { m_done->Set(); }
    // The function object lives on the waiting worker's side, so it may be called until Set() lets
    // the worker go on, and not after.
    void Run() {
        if (m_fn) (*m_fn)();
        m_fn = nullptr;  // the worker's function is gone once the wait ends
        m_done->Set();
    }

private:
    const std::function<void()>* m_fn;
    std::shared_ptr<UiCallDone> m_done;
};

class UiCallReceiver : public QObject {
public:
    bool event(QEvent* e) override {
        HandOffAcquire(this);  // the worker built the event before posting it
        if (e->type() != UiCallEvent::Kind()) return QObject::event(e);
        static_cast<UiCallEvent*>(e)->Run();
        return true;
    }
};

// Created by the first worker that needs it and moved to the application's thread, because Qt
// delivers posted events in the thread the receiver belongs to.
UiCallReceiver* CallReceiver() {
    static UiCallReceiver* const receiver = [] {
        auto* r = new UiCallReceiver;
        r->moveToThread(qApp->thread());
        return r;
    }();
    return receiver;
}

}  // namespace

// Returns after fn has run, which is why callers can capture locals by reference. On the UI thread
// fn is called directly, since waiting for its own event queue would block forever. A worker must
// not hold a lock that fn needs. If the event is dropped, the wait ends without fn having run.
void RunOnUiThread(const std::function<void()>& fn) {
    if (IsUiThread()) { fn(); return; }
    UiCallReceiver* receiver = CallReceiver();
    auto done = std::make_shared<UiCallDone>();
    auto* call = new UiCallEvent(&fn, done);
    // Must come before postEvent: it pairs with the acquire in UiCallReceiver::event, which can
    // run as soon as the event is posted.
    HandOffRelease(receiver);
    QCoreApplication::postEvent(receiver, call);  // Qt owns and deletes it
    std::unique_lock<std::mutex> lock(done->mutex);
    // The predicate covers the case where the call has finished before the worker starts to wait,
    // as well as spurious wake-ups.
    done->changed.wait(lock, [&] { return done->done; });
}

void ProcessPendingEvents() {
    if (!qApp) return;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Delivers the size notices that Qt holds back for hidden widgets. The limit of 16 passes ends the
// loop when handlers keep resizing one another.
void SettleGeometry(QWidget* root) {
    if (!root) return;
    // A size notice may set children's geometry (a scroll area places its
    // viewport), which leaves new notices pending: repeat until none is left.
    for (int pass = 0; pass < 16; ++pass) {
        bool any = false;
        QList<QWidget*> all{root};
        all += root->findChildren<QWidget*>();
        for (QWidget* w : all) {
            // Visible children get their notices from Qt in the usual way, and separate windows
            // below the root are left alone. The root itself is handled whatever its state.
            if (w != root && (w->isWindow() || w->isVisible())) continue;
            if (QLayout* l = w->layout()) l->activate();
            if (!w->testAttribute(Qt::WA_PendingResizeEvent)) continue;
            // Cleared before sending, so that a resize made by the handler can set it again and be
            // picked up by the next pass.
            w->setAttribute(Qt::WA_PendingResizeEvent, false);
            QResizeEvent e(w->size(), QSize(-1, -1));
            QCoreApplication::sendEvent(w, &e);
            any = true;
        }
        if (!any) break;
    }
}

// Translates OnCtlColor into Qt palettes. The parent gets a scratch DC and the control kind; the
// text colour it leaves in the DC and the brush it returns are then copied into the control's
// palette. Controls of other types, or without a CWnd parent, keep their palette.
void ApplyCtlColor(QWidget* w) {
    CWnd* ctl = kv::WndFromWidget(w);
    CWnd* parent = ctl ? kv::NearestWnd(w->parentWidget()) : nullptr;
    if (!ctl || !parent) return;
    UINT kind;
    bool fillsBase = false;  // the brush paints the text area (edits, lists)
    if (qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w) || qobject_cast<QRadioButton*>(w) ||
        qobject_cast<QCheckBox*>(w)) {
        kind = CTLCOLOR_STATIC;
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // A read-only or disabled edit asks as a static does.
        kind = (e->isReadOnly() || !e->isEnabled()) ? CTLCOLOR_STATIC : CTLCOLOR_EDIT;
        fillsBase = true;
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
        kind = (t->isReadOnly() || !t->isEnabled()) ? CTLCOLOR_STATIC : CTLCOLOR_EDIT;
        fillsBase = true;
    } else if (qobject_cast<QPushButton*>(w)) {
        kind = CTLCOLOR_BTN;  // themed push buttons keep their own face
    } else {
        return;
    }
    CDC dc;
    const COLORREF defaultText = GetSysColor(COLOR_WINDOWTEXT);
    // The known starting colour shows later whether the parent chose one: if it is unchanged, the
    // application's palette supplies the text colour.
    dc.SetTextColor(defaultText);
    dc.SetBkMode(OPAQUE);
    const HBRUSH brush = parent->OnCtlColor(&dc, ctl, kind);
    QPalette pal = w->palette();
    // The source for resetting the background. When the parent stops returning a brush, the colour
    // set by an earlier call must not stay behind in the control's palette.
    const QPalette base = w->parentWidget() ? w->parentWidget()->palette() : QApplication::palette(w);
    auto colour = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
    bool fill = false;
    if (brush && kind != CTLCOLOR_BTN) {
        // Both roles: a control inside a scroll area's viewport fills with Base.
        const QColor bg = colour(CBrush::FromHandle(brush)->Colour());
        pal.setColor(QPalette::Window, bg);
        pal.setColor(QPalette::Base, bg);
        // Labels and boxes do not paint a background themselves, so Qt has to fill it; edits
        // already paint their text area with Base.
        fill = !fillsBase;
    } else {
        pal.setColor(QPalette::Window, base.color(QPalette::Window));
        pal.setColor(QPalette::Base, fillsBase ? QApplication::palette(w).color(QPalette::Base) : base.color(QPalette::Base));
    }
    const COLORREF text = dc.GetTextColor();
    const QColor fg = text != defaultText ? colour(text) : QApplication::palette(w).color(QPalette::WindowText);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) pal.setColor(role, fg);
    // Only real changes: a palette change repaints, and this runs on paint.
    if (pal != w->palette()) w->setPalette(pal);
    if (w->autoFillBackground() != fill) w->setAutoFillBackground(fill);
}

void CentreOverOwner(QWidget* window) {
    if (!window || !window->isWindow()) return;
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QScreen* screen = owner ? owner->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect();
    QRect over = owner && owner->isVisible() ? owner->frameGeometry() : work;
    if (over.isEmpty()) return;
    // Before it is shown a window has no frame yet: allow for its caption.
    const int caption = window->isVisible() ? window->frameGeometry().height() - window->height() : GetSystemMetrics(SM_CYCAPTION);
    const QSize outer(window->width(), window->height() + std::max(caption, 0));
    QPoint at = over.center() - QPoint(outer.width() / 2, outer.height() / 2);
    if (!work.isEmpty()) {
        // Keeps the window inside the work area. With a work area from 0 to 1919 and a window 400
        // wide, x is at most 1919 + 1 - 400 = 1520. The left and top limits are applied last, so a
        // window larger than the screen still shows its top left corner.
        at.setX(std::max(work.left(), std::min(at.x(), work.right() + 1 - outer.width())));
        at.setY(std::max(work.top(), std::min(at.y(), work.bottom() + 1 - outer.height())));
    }
    window->move(at);
}

void EnsureApplication() {
    if (qApp) { InstallPreTranslate(); return; }
    // QApplication keeps referring to argc and argv for its whole life, so they must be static.
    static int argc = 1;
    static char name[] = "Korveld";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    InstallPreTranslate();
}

}  // namespace kv

// ---- CWnd ---------------------------------------------------------------------

const kv::MsgMap* CCmdTarget::GetThisMessageMap() {
    static const kv::MsgEntry entries[] = {kv::MsgEntry{}};
    static const kv::MsgMap map = {nullptr, &entries[0]};
    return &map;
}

// nCode selects the kind of table entry: an update request, a notification, or else a command with
// nCode as its code. FALSE means that no entry matched or that the handler passed the message on,
// so the caller can try another target.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*) {
    using kv::MsgKind;
    if (nCode == CN_UPDATE_COMMAND_UI) {
        auto* ui = static_cast<CCmdUI*>(pExtra);
        const kv::MsgEntry* e = FindEntry([&](const kv::MsgEntry& x) {
            return (x.kind == MsgKind::UpdateUI || x.kind == MsgKind::UpdateUIRange) && x.Matches(nID);
        });
        if (!e) return FALSE;
        // Cleared before the call so that a handler counts as having dealt with the request. One
        // that sets it again makes the result FALSE, and routing goes on.
        ui->m_bContinueRouting = FALSE;
        e->ui(this, ui);
        return !ui->m_bContinueRouting;
    }
    if (nCode == CN_NOTIFY) {
        auto* n = static_cast<AFX_NOTIFY*>(pExtra);
        const UINT code = n->pNMHDR->code;
        const kv::MsgEntry* e = FindEntry([&](const kv::MsgEntry& x) {
            return (x.kind == MsgKind::Notify || x.kind == MsgKind::NotifyRange || x.kind == MsgKind::NotifyExRange) &&
                   x.code == code && x.Matches(nID);
        });
        if (!e) return FALSE;
        if (e->kind == MsgKind::Notify) { e->nm(this, n->pNMHDR, n->pResult); return TRUE; }
        if (e->kind == MsgKind::NotifyRange) { e->unm(this, nID, n->pNMHDR, n->pResult); return TRUE; }
        return e->bunm(this, nID, n->pNMHDR, n->pResult);
    }
    const UINT code = static_cast<UINT>(nCode);
    const kv::MsgEntry* e = FindEntry([&](const kv::MsgEntry& x) {
        return (x.kind == MsgKind::Command || x.kind == MsgKind::CommandRange || x.kind == MsgKind::CommandEx) &&
               x.code == code && x.Matches(nID);
    });
    if (!e) return FALSE;
    if (pExtra == nullptr) {
        if (e->kind == MsgKind::Command) e->vv(this);
        else if (e->kind == MsgKind::CommandRange) e->vu(this, nID);
        else return e->bu(this, nID);
    }
    return TRUE;  // with pExtra set the caller only asks whether a handler exists
}

// Asks for an update handler first; if one handles the item, its settings stand. Otherwise
// OnCmdMsg is called with this object as pExtra, which checks for a command handler without
// running it, and the item is enabled or disabled accordingly.
bool CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
    if (target && target->OnCmdMsg(m_nID, CCmdTarget::CN_UPDATE_COMMAND_UI, this, nullptr)) return true;
    // Without an update handler: enabled exactly when a command handler exists.
    const bool hasHandler = target && target->OnCmdMsg(m_nID, CCmdTarget::CN_COMMAND, this, nullptr);
    if (disableIfNoHandler && !hasHandler) Enable(FALSE);
    else if (!m_bEnableChanged) Enable(TRUE);
    return hasHandler;
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() {
    m_scroll[0] = SCROLLINFO{};
    m_scroll[1] = SCROLLINFO{};
}

// Deletes the widget just when this object created it and no other CWnd is still attached.
// Unregistering comes first, so the widget's destroyed callback no longer finds this object. The
// outer widget, where there is one, is deleted in place of the inner one.
CWnd::~CWnd() {
    for (auto& [id, t] : m_timers) delete t;
    m_timers.clear();
    if (QWidget* w = m_widget.data()) {
        Unregister(w, this);
        QWidget* outer = m_outer.data();
        if (m_ownsWidget && !kv::WndFromWidget(w)) delete (outer ? outer : w);
    }
    if (g_capture == this) g_capture = nullptr;
}

CWnd* CWnd::FromHandle(HWND h) {
    if (!h) return nullptr;
    return kv::WndFromWidget(static_cast<QWidget*>(h));
}

QWidget* CWnd::CreateWidget(QWidget* parent) { return new QWidget(parent); }

void CWnd::AttachWidget(QWidget* w, UINT id, DWORD style) {
    kv::EnsureApplication();
    m_widget = w;
    m_hWnd = static_cast<HWND>(w);
    m_nID = id;
    m_style = style;
    // GetDlgItem finds controls by this property, so a widget without it cannot be found by id.
    w->setProperty("kv_id", static_cast<int>(id));
    w->setProperty("kv_style", static_cast<qulonglong>(style));
    Register(w, this);
    w->installEventFilter(WidgetFilter());
    // When Qt deletes the widget (with its parent), forget it everywhere.
    QObject::connect(w, &QObject::destroyed, [w] {
        // By now the widget part of the object has been destroyed and w serves as a key alone. The
        // owners are copied and the entry erased under the lock; the objects are reset after it is
        // released.
        std::vector<CWnd*> owners;
        {
            std::lock_guard<std::mutex> lock(g_mapMutex);
            auto it = g_map.find(w);
            if (it != g_map.end()) { owners = it->second; g_map.erase(it); }
        }
        for (CWnd* c : owners) {
            c->m_hWnd = nullptr;
            for (auto& [id, t] : c->m_timers) { (void)id; (void)t; }
            c->m_timers.clear();  // the timers were children of the widget
        }
    });
    if (style & WS_DISABLED) w->setEnabled(false);
}

BOOL CWnd::Create(LPCTSTR, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateIn(parent ? parent->GetQWidget() : nullptr, windowName, style, rect, id);
}

// The order follows Win32: PreCreateWindow may change the values or refuse, then the widget is
// made, attached and placed, and OnCreate runs last, when the handle, text and size are already in
// place.
BOOL CWnd::CreateIn(QWidget* parent, LPCTSTR windowName, DWORD style, const RECT& rect, UINT id) {
    kv::EnsureApplication();
    CREATESTRUCT cs;
    cs.lpszName = windowName;
    cs.style = style;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.hwndParent = parent ? static_cast<HWND>(parent) : nullptr;
    if (!PreCreateWindow(cs)) return FALSE;
    m_style = cs.style;
    QWidget* w = CreateWidget(parent);
    if (!w) return FALSE;
    AttachWidget(w, id, cs.style);
    m_ownsWidget = true;
    if (windowName) SetWindowText(windowName);
    QWidget* outer = OuterWidget();
    if (parent) {
        AdjustPlacement(cs.x, cs.y, cs.cx, cs.cy);
        outer->setGeometry(cs.x, cs.y, std::max(cs.cx, 0), std::max(cs.cy, 0));
    } else if (cs.cx > 0 && cs.cy > 0) {
        // A top-level window takes its size from the rectangle but not its position. An empty
        // rectangle leaves the size to Qt.
        outer->resize(cs.cx, cs.cy);
    }
    PreSubclassWindow();
    // Returning -1 from OnCreate undoes the creation, and the caller sees FALSE.
    if (OnCreate(&cs) == -1) { DestroyWindow(); return FALSE; }
    // A top-level window with WS_VISIBLE is not shown here; that is left to a later ShowWindow.
    if ((cs.style & WS_VISIBLE) && parent) outer->show();
    else if (!(cs.style & WS_VISIBLE)) outer->hide();
    return TRUE;
}

// Returns FALSE when there is no widget, so a second call does nothing. OnDestroy runs while the
// handle and the children still exist. The widget is deleted even when this object did not create
// it, unless another CWnd is still attached.
BOOL CWnd::DestroyWindow() {
    QWidget* w = m_widget.data();
    if (!w) return FALSE;
    OnDestroy();
    // Children hear of their destruction before their widgets go.
    for (QWidget* child : w->findChildren<QWidget*>())
        if (CWnd* c = kv::WndFromWidget(child)) c->OnDestroy();
    for (auto& [id, t] : m_timers) delete t;
    m_timers.clear();
    // Must precede the deletion, so that the destroyed callback does not find this object again.
    Unregister(w, this);
    m_hWnd = nullptr;
    QWidget* outer = m_outer.data();
    if (!kv::WndFromWidget(w)) delete (outer ? outer : w);
    m_widget = nullptr;
    m_outer = nullptr;
    return TRUE;
}

// Puts this object on top of the widget's current owner and takes over its id and styles. No event
// filter is installed, since a registered widget has had one since AttachWidget and the filter
// looks up the current owner itself. Ownership does not move: m_ownsWidget stays as it was.
BOOL CWnd::SubclassWindow(HWND h) {
    QWidget* w = kv::WidgetOf(h);
    if (!w) return FALSE;
    CWnd* previous = kv::WndFromWidget(w);
    m_widget = w;
    m_hWnd = h;
    if (previous) {
        m_nID = previous->m_nID;
        m_style = previous->m_style;
        m_exStyle = previous->m_exStyle;
    }
    Register(w, this);
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    CWnd* item = parent ? parent->GetDlgItem(static_cast<int>(id)) : nullptr;
    if (!item) return FALSE;
    // Already attached: subclassing again would just repeat the registration.
    if (item == this) return TRUE;
    return SubclassWindow(item->m_hWnd);
}

// The widget lives on and the owner registered before this one receives its events again.
HWND CWnd::UnsubclassWindow() {
    HWND h = m_hWnd;
    if (QWidget* w = m_widget.data()) Unregister(w, this);
    m_hWnd = nullptr;
    m_widget = nullptr;
    return h;
}

// Waits for the result, from any thread. The target is looked up on the UI thread, so a
// subclassing object gets the message rather than this one. An object without a handle handles the
// message itself; a handle whose window is gone gives 0.
LRESULT CWnd::SendMessage(UINT msg, WPARAM w, LPARAM l) {
    LRESULT r = 0;
    HWND h = m_hWnd;
    kv::RunOnUiThread([&] {
        if (CWnd* target = FromHandle(h)) r = target->WindowProc(msg, w, l);
        else if (!h) r = WindowProc(msg, w, l);
    });
    return r;
}

BOOL CWnd::PostMessage(UINT msg, WPARAM w, LPARAM l) {
    HWND h = m_hWnd;
    // Held until the call is queued: the destroyed callback needs the same lock, so the widget
    // cannot be taken off the map between the check and the use of its pointer.
    std::lock_guard<std::mutex> lock(g_mapMutex);
    auto* widget = static_cast<QWidget*>(h);
    if (!h || !g_map.count(widget)) return FALSE;
    static const char postToken = 0;  // names this hand-over for ThreadSanitizer
    kv::HandOffRelease(&postToken);
    QMetaObject::invokeMethod(widget, [h, msg, w, l] {
        kv::HandOffAcquire(&postToken);
        // The owner is looked up at delivery, so a window subclassed since gets the message
        // through its new owner, and one without an owner drops it.
        if (CWnd* target = CWnd::FromHandle(h)) target->WindowProc(msg, w, l);
    }, Qt::QueuedConnection);
    return TRUE;
}

// Runs synchronously, so hdr may live on the caller's stack. The result is what the parent's
// handler stored, or 0 without a parent.
LRESULT CWnd::SendNotify(NMHDR* hdr) {
    hdr->hwndFrom = m_hWnd;
    hdr->idFrom = m_nID;
    CWnd* parent = GetParent();
    if (!parent) return 0;
    return parent->SendMessage(WM_NOTIFY, m_nID, reinterpret_cast<LPARAM>(hdr));
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM w, LPARAM l) {
    LRESULT r = 0;
    if (!OnWndMsg(msg, w, l, &r)) r = DefWindowProc(msg, w, l);
    return r;
}

// The listed messages go to virtual functions and others to the message map, so a map entry of
// kind Message for, say, WM_TIMER is not reached. FALSE leads WindowProc to DefWindowProc.
BOOL CWnd::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
    switch (msg) {
    case WM_COMMAND: return OnCommand(w, l);
    case WM_NOTIFY: return OnNotify(w, l, result);
    case WM_TIMER: OnTimer(w); return TRUE;
    case WM_CLOSE: OnClose(); return TRUE;
    case WM_DESTROY: OnDestroy(); return TRUE;
    case WM_HSCROLL: OnHScroll(LOWORD(w), HIWORD(w), reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(l)))); return TRUE;
    case WM_VSCROLL: OnVScroll(LOWORD(w), HIWORD(w), reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(l)))); return TRUE;
    default: break;
    }
    const kv::MsgEntry* e = FindEntry([&](const kv::MsgEntry& x) { return x.kind == kv::MsgKind::Message && x.message == msg; });
    if (!e) return FALSE;
    *result = e->msg(this, w, l);
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT msg, WPARAM, LPARAM l) {
    if (msg == WM_SETTEXT) { SetWindowText(reinterpret_cast<LPCTSTR>(l)); return TRUE; }
    return 0;
}

// The id is in the low 16 bits of w and the notification code in the high 16 bits; l carries the
// control's handle and is zero for a menu command. When the control handles its own notification,
// the parent's map is not asked.
BOOL CWnd::OnCommand(WPARAM w, LPARAM l) {
    const UINT id = LOWORD(w);
    const int code = HIWORD(w);
    if (l) {
        // A control's notification is first offered to the control itself.
        CWnd* child = FromHandle(reinterpret_cast<HWND>(l));
        LRESULT r = 0;
        if (child && child != this && child->OnChildNotify(WM_COMMAND, w, l, &r)) return TRUE;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

// Same order as for commands: the sending control first, then this window's map. The result
// pointer goes along, so whichever handler runs can store the answer SendNotify returns.
BOOL CWnd::OnNotify(WPARAM, LPARAM l, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(l);
    if (!hdr) return FALSE;
    CWnd* child = FromHandle(hdr->hwndFrom);
    if (child && child != this && child->OnChildNotify(WM_NOTIFY, hdr->idFrom, l, result)) return TRUE;
    AFX_NOTIFY n{result, hdr};
    return OnCmdMsg(static_cast<UINT>(hdr->idFrom), CN_NOTIFY, &n, nullptr);
}

// Lets a control handle its own notifications through reflected entries. A plain entry ends the
// routing; for the Ex kinds the handler's return value decides, and FALSE passes the notification
// on to the parent.
BOOL CWnd::OnChildNotify(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
    using kv::MsgKind;
    if (msg == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(l);
        const kv::MsgEntry* e = FindEntry([&](const kv::MsgEntry& x) {
            return (x.kind == MsgKind::NotifyReflect || x.kind == MsgKind::NotifyReflectEx) && x.code == hdr->code;
        });
        if (!e) return FALSE;
        if (e->kind == MsgKind::NotifyReflect) { e->nm(this, hdr, result); return TRUE; }
        return e->bnm(this, hdr, result);
    }
    if (msg == WM_COMMAND) {
        const UINT code = HIWORD(w);
        const kv::MsgEntry* e = FindEntry([&](const kv::MsgEntry& x) {
            return (x.kind == MsgKind::ControlReflect || x.kind == MsgKind::ControlReflectEx) && x.code == code;
        });
        if (!e) return FALSE;
        if (e->kind == MsgKind::ControlReflect) { e->vv(this); return TRUE; }
        return e->bv(this);
    }
    return FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Requests the widget's own handling of the event being delivered. With no run function set it
// just leaves a mark, and Qt acts after the handler returns, so code after this call does not yet
// see the effect. Outside an event it does nothing.
LRESULT CWnd::Default() {
    if (!t_defaults.empty()) {
        DefaultFrame* f = t_defaults.back();
        if (f->run) f->run();
        else f->requested = true;
    }
    return 0;
}

void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { Default(); return TRUE; }
void CWnd::OnClose() {
    // A top-level window closes; its owner decides what else happens.
    DestroyWindow();
}

void CWnd::SetWindowText(LPCTSTR text) {
    if (QWidget* w = m_widget.data()) SetWidgetText(w, kv::Q(text));
}

void CWnd::GetWindowText(CString& text) const {
    QWidget* w = m_widget.data();
    text = w ? kv::C(WidgetText(w)) : CString();
}

// Returns whether the window was visible before, not whether the call worked. Minimizing leaves
// the WS_VISIBLE bit as it was.
BOOL CWnd::ShowWindow(int cmd) {
    QWidget* w = OuterWidget();
    if (!w) return FALSE;
    const BOOL was = w->isVisible();
    switch (cmd) {
    case SW_HIDE: w->hide(); m_style &= ~WS_VISIBLE; break;
    case SW_SHOWMAXIMIZED: w->showMaximized(); m_style |= WS_VISIBLE; break;
    case SW_MINIMIZE: w->showMinimized(); break;
    default: w->show(); m_style |= WS_VISIBLE; break;
    }
    return was;
}

// A top-level window that has been neither shown nor hidden explicitly does not count as hidden,
// so a control in a dialog not yet shown still reports its own state.
BOOL CWnd::IsWindowVisible() const {
    QWidget* w = m_widget.data();
    if (!w) return FALSE;
    // Without a shown top-level window (headless tests) visibility is the
    // window's own flag and its parents'.
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p->isHidden() && !(p->isWindow() && !p->testAttribute(Qt::WA_WState_ExplicitShowHide))) return FALSE;
    return TRUE;
}

// Returns TRUE when the window was disabled before the call, as Win32 does. A disabled parent
// counts too, since Qt reports its children as disabled.
BOOL CWnd::EnableWindow(BOOL enable) {
    QWidget* w = m_widget.data();
    if (!w) return FALSE;
    const BOOL wasDisabled = !w->isEnabled();
    w->setEnabled(enable != 0);
    if (enable) m_style &= ~WS_DISABLED; else m_style |= WS_DISABLED;
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    QWidget* w = m_widget.data();
    return w && w->isEnabled();
}

// Values not to be changed are replaced by the current ones, so AdjustPlacement gets a full
// rectangle. Negative sizes become 0.
void CWnd::Place(int x, int y, int cx, int cy, bool move, bool size) {
    QWidget* w = OuterWidget();
    if (!w) return;
    if (!move) x = w->x(), y = w->y();
    if (!size) cx = w->width(), cy = w->height();
    AdjustPlacement(x, y, cx, cy);
    cx = std::max(cx, 0);
    cy = std::max(cy, 0);
    // move() positions a top-level window with its frame, as Win32 does, whereas setGeometry()
    // would position the area inside the frame.
    if (w->isWindow()) {
        if (move) w->move(x, y);
        if (size) w->resize(cx, cy);
    } else {
        w->setGeometry(x, y, cx, cy);
    }
    // Qt keeps the size notice of a hidden widget until it is shown; the
    // program expects it now (a view lays out its controls from its size).
    if (!w->isVisible()) kv::SettleGeometry(w);
}

void CWnd::MoveWindow(int x, int y, int cx, int cy, BOOL) { Place(x, y, cx, cy, true, true); }

BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags) {
    QWidget* w = OuterWidget();
    if (!w) return FALSE;
    // The flags are negative: SWP_NOMOVE alone changes the size and ignores x and y, and both
    // together skip the placement. Stacking order is not handled; the first argument is unused.
    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) Place(x, y, cx, cy, !(flags & SWP_NOMOVE), !(flags & SWP_NOSIZE));
    if (flags & SWP_SHOWWINDOW) w->show();
    if (flags & SWP_HIDEWINDOW) w->hide();
    if (flags & SWP_FRAMECHANGED) OnStyleChanged();
    return TRUE;
}

void CWnd::GetClientRect(LPRECT r) const {
    QWidget* w = m_widget.data();
    *r = RECT{};
    if (w) { r->right = w->width(); r->bottom = w->height(); }
}

void CWnd::GetWindowRect(LPRECT r) const {
    QWidget* w = OuterWidget();
    *r = RECT{};
    if (!w) return;
    QRect f = w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    // Win32 rectangles exclude their right and bottom edge, while QRect::right() is one less than
    // left + width. A window at 10 that is 100 wide must give 110, hence the sums.
    r->left = f.left();
    r->top = f.top();
    r->right = f.left() + f.width();
    r->bottom = f.top() + f.height();
}

void CWnd::ClientToScreen(LPPOINT p) const {
    if (QWidget* w = m_widget.data()) { QPoint g = w->mapToGlobal(QPoint(p->x, p->y)); p->x = g.x(); p->y = g.y(); }
}
void CWnd::ClientToScreen(LPRECT r) const {
    POINT a{r->left, r->top}, b{r->right, r->bottom};
    ClientToScreen(&a);
    ClientToScreen(&b);
    *r = RECT{a.x, a.y, b.x, b.y};
}
void CWnd::ScreenToClient(LPPOINT p) const {
    if (QWidget* w = m_widget.data()) { QPoint c = w->mapFromGlobal(QPoint(p->x, p->y)); p->x = c.x(); p->y = c.y(); }
}
void CWnd::ScreenToClient(LPRECT r) const {
    POINT a{r->left, r->top}, b{r->right, r->bottom};
    ScreenToClient(&a);
    ScreenToClient(&b);
    *r = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::CenterWindow(CWnd* alternate) {
    QWidget* w = m_widget.data();
    if (!w) return;
    QRect area;
    if (QWidget* other = alternate ? alternate->GetQWidget() : w->parentWidget()) area = other->frameGeometry();
    else if (QScreen* s = QGuiApplication::primaryScreen()) area = s->availableGeometry();
    if (!area.isEmpty()) w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
}

void CWnd::Invalidate(BOOL) {
    if (QWidget* w = m_widget.data()) w->update();
}
void CWnd::InvalidateRect(LPCRECT r, BOOL) {
    QWidget* w = m_widget.data();
    if (!w) return;
    if (r) w->update(QRect(r->left, r->top, r->right - r->left, r->bottom - r->top));
    else w->update();
}
void CWnd::UpdateWindow() {
    // Paints before returning, whereas Invalidate merely schedules a paint for later.
    if (QWidget* w = m_widget.data()) w->repaint();
}

CWnd* CWnd::SetFocus() {
    CWnd* old = GetFocus();
    if (QWidget* w = m_widget.data()) w->setFocus(Qt::OtherFocusReason);
    return old;
}
// Qt may give the focus to an inner widget, such as the edit line of a combo box, so the search
// climbs to the nearest CWnd.
CWnd* CWnd::GetFocus() {
    QWidget* f = QApplication::focusWidget();
    return f ? kv::NearestWnd(f) : nullptr;
}
// Records this object before grabbing the mouse. The record is dropped by ReleaseCapture or when
// the object is destroyed, so GetCapture does not return a deleted window.
CWnd* CWnd::SetCapture() {
    CWnd* old = g_capture;
    g_capture = this;
    if (QWidget* w = m_widget.data()) w->grabMouse();
    return old;
}
CWnd* CWnd::GetCapture() { return g_capture; }
BOOL CWnd::ReleaseCapture() {
    if (g_capture) {
        if (QWidget* w = g_capture->GetQWidget()) w->releaseMouse();
        g_capture = nullptr;
    }
    return TRUE;
}
HCURSOR CWnd::SetCursor(HCURSOR cursor) {
    // Cursors are the shape numbers of Qt::CursorShape + 1 (0 = none set).
    static HCURSOR current = nullptr;
    HCURSOR old = current;
    current = cursor;
    if (QWidget* w = QApplication::widgetAt(QCursor::pos())) {
        // The handle value 1 stands for shape 0, the arrow. The offset keeps null free to mean
        // that the widget falls back to its inherited cursor.
        if (cursor) w->setCursor(QCursor(static_cast<Qt::CursorShape>(reinterpret_cast<std::uintptr_t>(cursor) - 1)));
        else w->unsetCursor();
    }
    return old;
}
BOOL CWnd::GetCursorPos(LPPOINT p) {
    QPoint g = QCursor::pos();
    p->x = g.x();
    p->y = g.y();
    return TRUE;
}
CWnd* CWnd::WindowFromPoint(POINT screen) {
    QWidget* w = QApplication::widgetAt(QPoint(screen.x, screen.y));
    return w ? kv::NearestWnd(w) : nullptr;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    const DWORD old = m_style;
    // Bits are removed first and then added, so a bit named in both ends up set. The comparisons
    // below touch the widget just for the enabled and visible bits that really changed.
    m_style = (m_style & ~remove) | add;
    if (QWidget* w = m_widget.data()) {
        if ((old ^ m_style) & WS_DISABLED) w->setEnabled(!(m_style & WS_DISABLED));
        if ((old ^ m_style) & WS_VISIBLE) w->setVisible((m_style & WS_VISIBLE) != 0);
    }
    OnStyleChanged();
    return old != m_style;
}

void CWnd::SetIcon(HICON icon, BOOL) {
    QWidget* w = m_widget.data();
    const kv::IconData* d = kv::IconOf(icon);
    // The icon belongs to the top-level window, even when called on a child. The pixmap is a copy,
    // so the caller may destroy the handle afterwards.
    if (w && d) w->window()->setWindowIcon(QIcon(QPixmap::fromImage(d->image)));
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    QWidget* w = m_widget.data();
    if (!w || !font) return;
    w->setFont(font->ToQFont());
    if (redraw) w->update();
}

// The font object belongs to this window and is rebuilt on each call. Callers must not delete it,
// and a pointer from an earlier call shows the font as of the latest one.
CFont* CWnd::GetFont() const {
    QWidget* w = m_widget.data();
    if (!w) return nullptr;
    if (!m_font) m_font = std::make_unique<CFont>();
    m_font->DeleteObject();
    m_font->CreateFromQFont(w->font());
    return m_font.get();
}

// For a top-level window this is its owner, if Qt knows one. Parents without a CWnd are skipped in
// both cases.
CWnd* CWnd::GetParent() const {
    QWidget* w = m_widget.data();
    if (!w || w->isWindow()) {
        if (w && w->parentWidget()) return kv::NearestWnd(w->parentWidget());
        return nullptr;
    }
    return kv::NearestWnd(w->parentWidget());
}

CWnd* CWnd::GetTopLevelParent() const {
    QWidget* w = m_widget.data();
    return w ? kv::NearestWnd(w->window()) : nullptr;
}

CWnd* CWnd::GetDlgItem(int id) const {
    QWidget* w = m_widget.data();
    if (!w) return nullptr;
    // Direct children first (a dialog's own controls), then deeper ones.
    const auto kids = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* c : kids)
        if (c->property("kv_id").isValid() && c->property("kv_id").toInt() == id)
            if (CWnd* wnd = kv::WndFromWidget(c)) return wnd;
    for (QWidget* c : w->findChildren<QWidget*>())
        if (c->property("kv_id").isValid() && c->property("kv_id").toInt() == id)
            if (CWnd* wnd = kv::WndFromWidget(c)) return wnd;
    return nullptr;
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* ctl, BOOL previous) const {
    QWidget* w = m_widget.data();
    if (!w) return nullptr;
    std::vector<CWnd*> items;
    // Candidates are direct children that are enabled, not hidden and able to take the focus.
    // Their order is that of Qt's child list.
    for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        CWnd* wnd = kv::WndFromWidget(c);
        if (wnd && c->isEnabled() && !c->isHidden() && c->focusPolicy() != Qt::NoFocus) items.push_back(wnd);
    }
    if (items.empty()) return nullptr;
    auto it = std::find(items.begin(), items.end(), ctl);
    if (it == items.end()) return items.front();
    size_t i = static_cast<size_t>(it - items.begin());
    size_t n = items.size();
    // Wraps around at both ends. With three items, going back from index 0 gives (0 + 3 - 1) % 3 =
    // 2; adding n first keeps the unsigned value from dropping below zero.
    return items[previous ? (i + n - 1) % n : (i + 1) % n];
}

CWnd* CWnd::GetWindow(UINT cmd) const {
    QWidget* w = m_widget.data();
    if (!w) return nullptr;
    auto windowsIn = [](QWidget* parent) {
        std::vector<CWnd*> out;
        if (!parent) return out;
        for (QWidget* c : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (CWnd* wnd = kv::WndFromWidget(c)) out.push_back(wnd);
        return out;
    };
    if (cmd == GW_CHILD) {
        auto kids = windowsIn(w);
        return kids.empty() ? nullptr : kids.front();
    }
    if (cmd == GW_OWNER) return w->isWindow() ? GetParent() : nullptr;
    // Siblings are the CWnds among the children of the outer widget's parent. A window without a
    // parent has none, and the result is null.
    auto sibs = windowsIn(OuterWidget()->parentWidget());
    auto it = std::find(sibs.begin(), sibs.end(), this);
    if (sibs.empty() || it == sibs.end()) return nullptr;
    switch (cmd) {
    case GW_HWNDFIRST: return sibs.front();
    case GW_HWNDLAST: return sibs.back();
    case GW_HWNDNEXT: return it + 1 == sibs.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == sibs.begin() ? nullptr : *(it - 1);
    default: return nullptr;
    }
}

void CWnd::SetDlgItemText(int id, LPCTSTR text) {
    if (CWnd* c = GetDlgItem(id)) c->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    CWnd* c = GetDlgItem(id);
    text = c ? c->GetWindowText() : CString();
    return text.GetLength();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    CString s;
    if (isSigned) s.Format(u"%d", static_cast<int>(value));
    else s.Format(u"%u", value);
    SetDlgItemText(id, s);
}

// Blanks around the number are accepted. A failed conversion returns 0, so `translated` is needed
// to tell it from a real 0. Read as unsigned, "-5" fails; read as signed, "-1" returns 0xFFFFFFFF,
// which the caller casts back to int.
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
    CString s;
    GetDlgItemText(id, s);
    s.Trim();
    bool ok = false;
    qlonglong v = kv::Q(s).toLongLong(&ok);
    if (ok && !isSigned && v < 0) ok = false;
    if (ok && (v > 0xFFFFFFFFLL || v < -2147483648LL)) ok = false;
    if (translated) *translated = ok;
    return ok ? static_cast<UINT>(v) : 0;
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT msg, WPARAM w, LPARAM l) {
    CWnd* c = GetDlgItem(id);
    return c ? c->SendMessage(msg, w, l) : 0;
}

// Setting an existing id again keeps its QTimer and changes the interval, so the timeout is
// connected once. The callback holds the handle and not this object, so the tick goes to the
// widget's current owner. Returns 0 without a widget.
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, void*) {
    QWidget* w = m_widget.data();
    if (!w) return 0;
    QTimer*& t = m_timers[id];
    if (!t) {
        t = new QTimer(w);
        HWND h = m_hWnd;
        QObject::connect(t, &QTimer::timeout, [h, id] {
            if (CWnd* target = CWnd::FromHandle(h)) target->WindowProc(WM_TIMER, id, 0);
        });
    }
    // Under the test driver timers run only when the test fires them.
    if (kv::ModalDriver::Current()) t->setInterval(static_cast<int>(elapseMs));
    else t->start(static_cast<int>(elapseMs));
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return FALSE;
    delete it->second;
    m_timers.erase(it);
    return TRUE;
}

// Returns 0 for an unknown id, which cannot be told from a timer set to 0 ms.
UINT CWnd::TimerInterval(UINT_PTR id) const {
    auto it = m_timers.find(id);
    return it == m_timers.end() ? 0 : static_cast<UINT>(it->second->interval());
}

// ---- system values --------------------------------------------------------------

COLORREF GetSysColor(int index) {
    // The colours come from the application's palette, so an application object has to exist
    // first. An index not listed gets the window background.
    kv::EnsureApplication();
    const QPalette pal = QApplication::palette();
    QColor c;
    switch (index) {
    case COLOR_WINDOW: c = pal.color(QPalette::Base); break;
    case COLOR_WINDOWTEXT: c = pal.color(QPalette::WindowText); break;
    case COLOR_BTNFACE: c = pal.color(QPalette::Button); break;
    case COLOR_BTNSHADOW: c = pal.color(QPalette::Dark); break;
    case COLOR_GRAYTEXT: c = pal.color(QPalette::Disabled, QPalette::Text); break;
    case COLOR_BTNTEXT: c = pal.color(QPalette::ButtonText); break;
    case COLOR_BTNHIGHLIGHT: c = pal.color(QPalette::Light); break;
    case COLOR_3DDKSHADOW: c = pal.color(QPalette::Shadow); break;
    case COLOR_3DLIGHT: c = pal.color(QPalette::Midlight); break;
    case COLOR_HIGHLIGHT: c = pal.color(QPalette::Highlight); break;
    case COLOR_HIGHLIGHTTEXT: c = pal.color(QPalette::HighlightedText); break;
    default: c = pal.color(QPalette::Window); break;
    }
    return RGB(c.red(), c.green(), c.blue());
}

int GetSystemMetrics(int index) {
    kv::EnsureApplication();
    QScreen* s = QGuiApplication::primaryScreen();
    // The screen size falls back to 1024 x 768 when Qt reports no screen. The frame, scroll bar
    // and caption sizes are fixed numbers that do not follow the desktop's style, and an index not
    // listed gives 0.
    const QRect g = s ? s->geometry() : QRect(0, 0, 1024, 768);
    switch (index) {
    case SM_CXSCREEN: return g.width();
    case SM_CYSCREEN: return g.height();
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CYMIN:
    case SM_CYMINIMIZED: return 28;
    default: return 0;
    }
}

short GetKeyState(int vkey) {
    if (!qApp) return 0;
    // The top bit means pressed and makes the short negative, so both `& 0x8000` and `< 0` work
    // for callers. Keys other than the left button, Shift and Ctrl report 0.
    if (vkey == VK_LBUTTON) return (QGuiApplication::mouseButtons() & Qt::LeftButton) ? static_cast<short>(0x8000) : 0;
    if (vkey == VK_SHIFT) return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) ? static_cast<short>(0x8000) : 0;
    if (vkey == VK_CONTROL) return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) ? static_cast<short>(0x8000) : 0;
    return 0;  // lock-key toggles are not visible to Qt
}
