#pragma once
// Command targets and message-map tables.
//
// A class that handles commands or notifications declares DECLARE_MESSAGE_MAP()
// and lists its handlers between BEGIN_MESSAGE_MAP(Class, Base) and
// END_MESSAGE_MAP(); handlers are named as pointers to members:
//
//     BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//         ON_BN_CLICKED(1001, &CMyDlg::OnClickedStart)
//         ON_NOTIFY(LVN_COLUMNCLICK, 1002, &CMyDlg::OnColumnClick)
//         ON_MESSAGE(WM_USER + 5000, &CMyDlg::OnOpenData)
//         ON_WM_TIMER()
//     END_MESSAGE_MAP()
//
// The standard window messages (ON_WM_TIMER, ON_WM_PAINT, ...) are virtual
// members of CWnd; their entries only mark that a class handles them.
#include "platform/Object.h"
#include "platform/gui/Afx.h"

class CCmdTarget;
class CCmdUI;

namespace kv {

// Kinds of entries.
enum class MsgKind : UINT {
    End,
    Command,        // WM_COMMAND from a menu, toolbar or control: void ()
    CommandRange,   // void (UINT id)
    CommandEx,      // BOOL (UINT id): FALSE passes it on
    UpdateUI,       // void (CCmdUI*)
    UpdateUIRange,  // void (CCmdUI*)
    Notify,         // WM_NOTIFY: void (NMHDR*, LRESULT*)
    NotifyRange,    // void (UINT id, NMHDR*, LRESULT*)
    NotifyExRange,  // BOOL (UINT id, NMHDR*, LRESULT*)
    NotifyReflect,  // reflected to the control itself: void (NMHDR*, LRESULT*)
    NotifyReflectEx,// BOOL (NMHDR*, LRESULT*): FALSE lets the parent see it too
    ControlReflect, // reflected WM_COMMAND notification: void ()
    ControlReflectEx,// BOOL ()
    Message,        // any message: LRESULT (WPARAM, LPARAM)
};

struct MsgEntry {
    MsgKind kind = MsgKind::End;
    UINT message = 0;  // for Message entries
    UINT code = 0;     // notification code
    UINT idFirst = 0;
    UINT idLast = 0;
    void (*vv)(CCmdTarget*) = nullptr;
    void (*vu)(CCmdTarget*, UINT) = nullptr;
    BOOL (*bu)(CCmdTarget*, UINT) = nullptr;
    BOOL (*bv)(CCmdTarget*) = nullptr;
    void (*ui)(CCmdTarget*, CCmdUI*) = nullptr;
    void (*nm)(CCmdTarget*, NMHDR*, LRESULT*) = nullptr;
    void (*unm)(CCmdTarget*, UINT, NMHDR*, LRESULT*) = nullptr;
    BOOL (*bunm)(CCmdTarget*, UINT, NMHDR*, LRESULT*) = nullptr;
    BOOL (*bnm)(CCmdTarget*, NMHDR*, LRESULT*) = nullptr;
    LRESULT (*msg)(CCmdTarget*, WPARAM, LPARAM) = nullptr;

    bool Matches(UINT id) const { return id >= idFirst && id <= idLast; }
};

struct MsgMap {
    const MsgMap* (*base)();
    const MsgEntry* entries;
};

inline MsgEntry MakeCmd(MsgKind k, UINT code, UINT a, UINT b) {
    MsgEntry e;
    e.kind = k;
    e.code = code;
    e.idFirst = a;
    e.idLast = b;
    return e;
}
inline MsgEntry EntryV(MsgKind k, UINT code, UINT a, UINT b, void (*f)(CCmdTarget*)) { auto e = MakeCmd(k, code, a, b); e.vv = f; return e; }
inline MsgEntry EntryU(MsgKind k, UINT code, UINT a, UINT b, void (*f)(CCmdTarget*, UINT)) { auto e = MakeCmd(k, code, a, b); e.vu = f; return e; }
inline MsgEntry EntryBU(UINT code, UINT a, UINT b, BOOL (*f)(CCmdTarget*, UINT)) { auto e = MakeCmd(MsgKind::CommandEx, code, a, b); e.bu = f; return e; }
inline MsgEntry EntryBV(UINT code, BOOL (*f)(CCmdTarget*)) { auto e = MakeCmd(MsgKind::ControlReflectEx, code, 0, 0); e.bv = f; return e; }
inline MsgEntry EntryUI(MsgKind k, UINT a, UINT b, void (*f)(CCmdTarget*, CCmdUI*)) { auto e = MakeCmd(k, 0, a, b); e.ui = f; return e; }
inline MsgEntry EntryNM(MsgKind k, UINT code, UINT a, UINT b, void (*f)(CCmdTarget*, NMHDR*, LRESULT*)) { auto e = MakeCmd(k, code, a, b); e.nm = f; return e; }
inline MsgEntry EntryUNM(UINT code, UINT a, UINT b, void (*f)(CCmdTarget*, UINT, NMHDR*, LRESULT*)) { auto e = MakeCmd(MsgKind::NotifyRange, code, a, b); e.unm = f; return e; }
inline MsgEntry EntryBUNM(UINT code, UINT a, UINT b, BOOL (*f)(CCmdTarget*, UINT, NMHDR*, LRESULT*)) { auto e = MakeCmd(MsgKind::NotifyExRange, code, a, b); e.bunm = f; return e; }
inline MsgEntry EntryBNM(UINT code, BOOL (*f)(CCmdTarget*, NMHDR*, LRESULT*)) { auto e = MakeCmd(MsgKind::NotifyReflectEx, code, 0, 0); e.bnm = f; return e; }
inline MsgEntry EntryMsg(UINT message, LRESULT (*f)(CCmdTarget*, WPARAM, LPARAM)) { MsgEntry e; e.kind = MsgKind::Message; e.message = message; e.msg = f; return e; }

}  // namespace kv

// Update-command-UI: the state a handler gives a menu item, toolbar button or control.
class CCmdUI {
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE) { m_enabled = on; m_bEnableChanged = TRUE; }
    virtual void SetCheck(int check = 1) { m_check = check; m_checkSet = true; }
    virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
    virtual void SetText(LPCTSTR text) { m_text = text; m_textSet = true; }
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // What the handlers asked for (read by the layer after routing).
    bool enabled() const { return m_enabled; }
    bool enableSet() const { return m_bEnableChanged != 0; }
    int check() const { return m_check; }
    bool checkSet() const { return m_checkSet; }
    const CString& text() const { return m_text; }
    bool textSet() const { return m_textSet; }

    // Routes this update through `target` (the frame or window owning the item).
    // Returns true when a handler was found; items without one are disabled by
    // the callers that want menu-like behaviour.
    bool DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

private:
    bool m_enabled = true;
    int m_check = 0;
    bool m_checkSet = false;
    CString m_text;
    bool m_textSet = false;
};

struct AFX_CMDHANDLERINFO;

class CCmdTarget : public CObject {
public:
    ~CCmdTarget() override = default;
    // Commands (nCode 0 for menus and BN_CLICKED), control notifications,
    // update-UI (pExtra is the CCmdUI*) and WM_NOTIFY (pExtra is the notify
    // record) go through the message map chain of this object.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // Where the layer looks for handlers.
    virtual const kv::MsgMap* GetMessageMap() const { return GetThisMessageMap(); }

    enum : int { CN_COMMAND = 0, CN_UPDATE_COMMAND_UI = -1, CN_NOTIFY = -2 };

protected:
    static const kv::MsgMap* GetThisMessageMap();
    // Finds the first entry of the chain accepted by `pred`.
    template <class Pred>
    const kv::MsgEntry* FindEntry(Pred pred) const {
        for (const kv::MsgMap* m = GetMessageMap(); m; m = m->base ? m->base() : nullptr)
            for (const kv::MsgEntry* e = m->entries; e && e->kind != kv::MsgKind::End; ++e)
                if (pred(*e)) return e;
        return nullptr;
    }
    friend class CWnd;
    friend class CCmdUI;
};

// Notify record as OnCmdMsg receives it for CN_NOTIFY.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

#define DECLARE_MESSAGE_MAP()                                  \
protected:                                                     \
    static const ::kv::MsgMap* GetThisMessageMap();            \
    const ::kv::MsgMap* GetMessageMap() const override;

#define DECLARE_DYNAMIC(cls)
#define IMPLEMENT_DYNAMIC(cls, base)
#define DECLARE_DYNCREATE(cls)
#define IMPLEMENT_DYNCREATE(cls, base)
#define DECLARE_SERIAL(cls)
#define afx_msg

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                              \
    const ::kv::MsgMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }      \
    const ::kv::MsgMap* theClass::GetThisMessageMap() {                                      \
        using ThisClass [[maybe_unused]] = theClass;                                         \
        using TheBaseClass = baseClass;                                                      \
        static const ::kv::MsgEntry _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                    \
        ::kv::MsgEntry{} };                                                                  \
        static const ::kv::MsgMap _messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        return &_messageMap;                                                                 \
    }

#define KV_THIS(t) static_cast<ThisClass*>(t)

#define ON_COMMAND(id, fn) ::kv::EntryV(::kv::MsgKind::Command, 0, (UINT)(id), (UINT)(id), [](CCmdTarget* t) { (KV_THIS(t)->*(fn))(); }),
#define ON_COMMAND_RANGE(id1, id2, fn) ::kv::EntryU(::kv::MsgKind::CommandRange, 0, (UINT)(id1), (UINT)(id2), [](CCmdTarget* t, UINT i) { (KV_THIS(t)->*(fn))(i); }),
#define ON_COMMAND_EX(id, fn) ::kv::EntryBU(0, (UINT)(id), (UINT)(id), [](CCmdTarget* t, UINT i) -> BOOL { return (KV_THIS(t)->*(fn))(i); }),
#define ON_UPDATE_COMMAND_UI(id, fn) ::kv::EntryUI(::kv::MsgKind::UpdateUI, (UINT)(id), (UINT)(id), [](CCmdTarget* t, CCmdUI* u) { (KV_THIS(t)->*(fn))(u); }),
#define ON_UPDATE_COMMAND_UI_RANGE(id1, id2, fn) ::kv::EntryUI(::kv::MsgKind::UpdateUIRange, (UINT)(id1), (UINT)(id2), [](CCmdTarget* t, CCmdUI* u) { (KV_THIS(t)->*(fn))(u); }),
#define ON_CONTROL(code, id, fn) ::kv::EntryV(::kv::MsgKind::Command, (UINT)(code), (UINT)(id), (UINT)(id), [](CCmdTarget* t) { (KV_THIS(t)->*(fn))(); }),
#define ON_CONTROL_RANGE(code, id1, id2, fn) ::kv::EntryU(::kv::MsgKind::CommandRange, (UINT)(code), (UINT)(id1), (UINT)(id2), [](CCmdTarget* t, UINT i) { (KV_THIS(t)->*(fn))(i); }),
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
#define ON_NOTIFY(code, id, fn) ::kv::EntryNM(::kv::MsgKind::Notify, (UINT)(code), (UINT)(id), (UINT)(id), [](CCmdTarget* t, NMHDR* n, LRESULT* r) { (KV_THIS(t)->*(fn))(n, r); }),
#define ON_NOTIFY_RANGE(code, id1, id2, fn) ::kv::EntryUNM((UINT)(code), (UINT)(id1), (UINT)(id2), [](CCmdTarget* t, UINT i, NMHDR* n, LRESULT* r) { (KV_THIS(t)->*(fn))(i, n, r); }),
#define ON_NOTIFY_EX_RANGE(code, id1, id2, fn) ::kv::EntryBUNM((UINT)(code), (UINT)(id1), (UINT)(id2), [](CCmdTarget* t, UINT i, NMHDR* n, LRESULT* r) -> BOOL { return (KV_THIS(t)->*(fn))(i, n, r); }),
#define ON_NOTIFY_REFLECT(code, fn) ::kv::EntryNM(::kv::MsgKind::NotifyReflect, (UINT)(code), 0, 0, [](CCmdTarget* t, NMHDR* n, LRESULT* r) { (KV_THIS(t)->*(fn))(n, r); }),
#define ON_NOTIFY_REFLECT_EX(code, fn) ::kv::EntryBNM((UINT)(code), [](CCmdTarget* t, NMHDR* n, LRESULT* r) -> BOOL { return (KV_THIS(t)->*(fn))(n, r); }),
#define ON_CONTROL_REFLECT(code, fn) ::kv::EntryV(::kv::MsgKind::ControlReflect, (UINT)(code), 0, 0, [](CCmdTarget* t) { (KV_THIS(t)->*(fn))(); }),
#define ON_CONTROL_REFLECT_EX(code, fn) ::kv::EntryBV((UINT)(code), [](CCmdTarget* t) -> BOOL { return (KV_THIS(t)->*(fn))(); }),
#define ON_MESSAGE(msg, fn) ::kv::EntryMsg((UINT)(msg), [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT { return (KV_THIS(t)->*(fn))(w, l); }),

// Standard window messages are virtual members of CWnd; the entries are markers.
#define ON_WM_CREATE()
#define ON_WM_DESTROY()
#define ON_WM_PAINT()
#define ON_WM_ERASEBKGND()
#define ON_WM_SIZE()
#define ON_WM_TIMER()
#define ON_WM_CLOSE()
#define ON_WM_LBUTTONDOWN()
#define ON_WM_LBUTTONUP()
#define ON_WM_LBUTTONDBLCLK()
#define ON_WM_RBUTTONDOWN()
#define ON_WM_RBUTTONUP()
#define ON_WM_MOUSEMOVE()
#define ON_WM_MOUSEWHEEL()
#define ON_WM_MOUSELEAVE()
#define ON_WM_KEYDOWN()
#define ON_WM_CHAR()
#define ON_WM_SETFOCUS()
#define ON_WM_KILLFOCUS()
#define ON_WM_ENABLE()
#define ON_WM_SHOWWINDOW()
#define ON_WM_HSCROLL()
#define ON_WM_VSCROLL()
#define ON_WM_SETCURSOR()
#define ON_WM_CANCELMODE()
#define ON_WM_ACTIVATE()
#define ON_WM_SYSCOLORCHANGE()
#define ON_WM_GETDLGCODE()
#define ON_WM_CTLCOLOR_REFLECT()
#define ON_WM_CONTEXTMENU()
#define ON_WM_SYSCOMMAND()
