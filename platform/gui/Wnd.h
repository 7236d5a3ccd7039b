#pragma once
// CWnd: a window of the program on a Qt widget. A handle (HWND) names the
// widget; several CWnd objects may have named the same widget over its life
// (a dialog's default control object, then the member that subclassed it), the
// handle map always answers the current one. Messages are delivered on the UI
// thread; PostMessage and SendMessage may be called from any thread.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "platform/gui/Afx.h"
#include "platform/gui/MsgMap.h"

class QWidget;
class QTimer;
class CDC;
class CScrollBar;
class CMenu;
class CFont;

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    // Callers test a window pointer before asking: a member call through null
    // is undefined, and the compiler may drop a test of `this`.
    HWND GetSafeHwnd() const { return m_hWnd; }
    static CWnd* FromHandle(HWND h);
    static CWnd* FromHandlePermanent(HWND h) { return FromHandle(h); }

    // Creates a plain child window (a canvas for painting, a container).
    virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Creates the window inside a Qt widget (the layer's dialogs and sheets use it).
    BOOL CreateIn(QWidget* parent, LPCTSTR windowName, DWORD style, const RECT& rect, UINT id);
    virtual BOOL DestroyWindow();
    // Binds this object to an existing window (a dialog control): from then on
    // the handle map answers this object and its message map handles the
    // window's reflected notifications.
    BOOL SubclassWindow(HWND h);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();
    BOOL Attach(HWND h) { return SubclassWindow(h); }
    HWND Detach() { return UnsubclassWindow(); }

    // Messages.
    LRESULT SendMessage(UINT msg, WPARAM w = 0, LPARAM l = 0);
    BOOL PostMessage(UINT msg, WPARAM w = 0, LPARAM l = 0);
    LRESULT SendNotify(NMHDR* hdr);  // WM_NOTIFY to the parent, filling the header
    virtual LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l);
    virtual BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT msg, WPARAM w, LPARAM l);
    virtual BOOL OnCommand(WPARAM w, LPARAM l);
    virtual BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* result);
    // A child's notification offered back to the child's own map (reflection).
    virtual BOOL OnChildNotify(UINT msg, WPARAM w, LPARAM l, LRESULT* result);
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual void PreSubclassWindow() {}
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs) { return TRUE; }
    // Runs the framework's own handling of the message being handled.
    LRESULT Default();

    // Standard message handlers (their default runs the window's own handling).
    virtual int OnCreate(LPCREATESTRUCT cs) { return 0; }
    virtual void OnDestroy() {}
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnSize(UINT type, int cx, int cy) { Default(); }
    virtual void OnTimer(UINT_PTR id) {}
    virtual void OnClose();
    virtual void OnLButtonDown(UINT flags, CPoint pt) { Default(); }
    virtual void OnLButtonUp(UINT flags, CPoint pt) { Default(); }
    virtual void OnLButtonDblClk(UINT flags, CPoint pt) { Default(); }
    virtual void OnRButtonDown(UINT flags, CPoint pt) { Default(); }
    virtual void OnRButtonUp(UINT flags, CPoint pt) { Default(); }
    virtual void OnMouseMove(UINT flags, CPoint pt) { Default(); }
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint pt) { Default(); return TRUE; }
    virtual void OnMouseLeave() { Default(); }
    virtual void OnKeyDown(UINT ch, UINT repeat, UINT flags) { Default(); }
    virtual void OnChar(UINT ch, UINT repeat, UINT flags) { Default(); }
    virtual void OnKeyUp(UINT ch, UINT repeat, UINT flags) { Default(); }
    // Asked of a control's parent before the control paints (CTLCOLOR_* kind):
    // a brush paints the control's background, the DC's text colour its text;
    // null keeps the framework's colours.
    virtual HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) { return nullptr; }
    virtual void OnSetFocus(CWnd* old) { Default(); }
    virtual void OnKillFocus(CWnd* next) { Default(); }
    virtual void OnEnable(BOOL enable) { Default(); }
    virtual void OnShowWindow(BOOL show, UINT status) { Default(); }
    virtual void OnHScroll(UINT code, UINT pos, CScrollBar* bar) { Default(); }
    virtual void OnVScroll(UINT code, UINT pos, CScrollBar* bar) { Default(); }
    virtual void OnCancelMode() { Default(); }
    virtual void OnActivate(UINT state, CWnd* other, BOOL minimized) { Default(); }
    virtual void OnSysColorChange() { Default(); }
    virtual void OnContextMenu(CWnd* wnd, CPoint pt) { Default(); }

    // Text, state and geometry.
    void SetWindowText(LPCTSTR text);
    void GetWindowText(CString& text) const;
    CString GetWindowText() const { CString s; GetWindowText(s); return s; }
    int GetWindowTextLength() const { return GetWindowText().GetLength(); }
    BOOL ShowWindow(int cmd);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsWindow() const { return m_widget != nullptr; }
    void MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT r, BOOL repaint = TRUE) { MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, repaint); }
    BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);
    void GetClientRect(LPRECT r) const;
    void GetWindowRect(LPRECT r) const;  // screen coordinates
    void ScreenToClient(LPPOINT p) const;
    void ScreenToClient(LPRECT r) const;
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT r, BOOL erase = TRUE);
    void UpdateWindow();
    void RedrawWindow() { Invalidate(); UpdateWindow(); }
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static BOOL ReleaseCapture();
    static HCURSOR SetCursor(HCURSOR cursor);
    DWORD GetStyle() const { return m_style; }
    DWORD GetExStyle() const { return m_exStyle; }
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0) { m_exStyle = (m_exStyle & ~remove) | add; return TRUE; }
    // The window's icon (the caller keeps the icon).
    void SetIcon(HICON icon, BOOL big);

    // Hierarchy.
    CWnd* GetParent() const;
    CWnd* GetOwner() const { return GetParent(); }
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const { return static_cast<int>(m_nID); }
    void SetDlgCtrlID(int id) { m_nID = static_cast<UINT>(id); }
    CWnd* GetNextDlgTabItem(CWnd* ctl, BOOL previous = FALSE) const;
    // GW_HWNDFIRST / LAST / NEXT / PREV among the siblings, GW_CHILD, GW_OWNER.
    CWnd* GetWindow(UINT cmd) const;
    // The window's font (a dialog's controls take the dialog's).
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;

    // Dialog-item helpers (also used by dialogs and property pages).
    void SetDlgItemText(int id, LPCTSTR text);
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int first, int last, int check);
    int GetCheckedRadioButton(int first, int last) const;

    // Timers: WM_TIMER with the id reaches OnTimer on the UI thread.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, void* unused);
    BOOL KillTimer(UINT_PTR id);
    bool HasTimer(UINT_PTR id) const { return m_timers.count(id) != 0; }
    UINT TimerInterval(UINT_PTR id) const;

    // Menus of top-level windows.
    virtual CMenu* GetMenu() const { return nullptr; }
    int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = 0);
    virtual void OnUpdateCmdUIs() {}

    // Scroll bars built into a window (SCROLLINFO semantics).
    BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL);
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
    int GetScrollPos(int bar) const;
    void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);

    // The Qt side.
    QWidget* GetQWidget() const { return m_widget.data(); }
    // The widget placed in the parent (a scroll area around a view's canvas); the window's own otherwise.
    QWidget* OuterWidget() const { return m_outer ? m_outer.data() : m_widget.data(); }
    // Makes `w` this window's widget (the layer's control factories use it).
    void AttachWidget(QWidget* w, UINT id, DWORD style);

protected:
    // A window created by this layer for a window class: the widget to make.
    virtual QWidget* CreateWidget(QWidget* parent);
    // Qt-side adjustments after a style change (SetButtonStyle, SWP_FRAMECHANGED).
    virtual void OnStyleChanged() {}
    // The rectangle the widget really takes for a requested one (in parent
    // coordinates); a drop-down combo box keeps the list part for its list.
    virtual void AdjustPlacement(int& x, int& y, int& cx, int& cy) {}
    // Places the widget as MoveWindow does; a hidden window hears OnSize at once.
    void Place(int x, int y, int cx, int cy, bool move, bool size);

    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_outer;
    UINT m_nID = 0;
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    bool m_ownsWidget = false;   // destroy the widget with this object
    std::map<UINT_PTR, QTimer*> m_timers;
    SCROLLINFO m_scroll[2];
    mutable std::unique_ptr<CFont> m_font;  // what GetFont hands out

    friend class kv_WndFriend;
    friend struct kv_WndAccess;
    DECLARE_MESSAGE_MAP()
};

namespace kv {
// The CWnd that currently owns the widget, or null.
CWnd* WndFromWidget(const QWidget* w);
// Nearest CWnd at or above `w`.
CWnd* NearestWnd(const QWidget* w);
QWidget* WidgetOf(HWND h);
// Runs fn on the UI thread and waits for it (directly when already there).
void RunOnUiThread(const std::function<void()>& fn);
bool IsUiThread();
// Delivers queued messages (PostMessage) and timers: tests and modal loops use it.
void ProcessPendingEvents();
// Makes sure a QApplication exists (tests, helpers).
void EnsureApplication();
// Brings a window that is not shown yet to the geometry its layouts and sizes
// give it: layouts are activated and the pending size notices delivered from
// the top down, so children (a frame's view) have their real size and have
// heard OnSize before the window is shown, as a window that is moved or
// sized on the original platform does.
void SettleGeometry(QWidget* root);
// Asks the parent of a control for its colours (OnCtlColor) and applies them
// to the control's palette roles; done before every paint of the control.
void ApplyCtlColor(QWidget* control);
// Centres a top-level window over its owner's frame (over the screen's work
// area without a shown owner), kept inside the work area.
void CentreOverOwner(QWidget* window);
// Converts between the layer's strings and Qt's.
class QStringAdapter;
}  // namespace kv

CWnd* AfxGetMainWnd();
