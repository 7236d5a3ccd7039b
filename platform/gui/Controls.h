#pragma once
// Controls. Each keeps its state in its Qt widget, so every CWnd object that
// names the same window (a dialog's default object, the member that
// subclassed it) reads the same state. Notifications reach the parent as
// WM_COMMAND / WM_NOTIFY with the codes of Afx.h; changes made by code send
// only the notifications the original controls send for them (EN_CHANGE on
// SetWindowText, LVN_ITEMCHANGED), never BN_CLICKED or CBN_SELCHANGE.
#include <functional>
#include <memory>
#include <vector>

#include "platform/gui/Resource.h"
#include "platform/gui/Wnd.h"

class QWidget;
using LPINT = int*;

namespace kv {
// Makes the control object and widget of a template entry (dialogs use it).
std::unique_ptr<CWnd> CreateControl(const ControlTemplate& t, QWidget* parent, const CString& text, const RECT& pixels);
// Sends a WM_COMMAND notification of `ctl` to its parent.
void NotifyParentCommand(CWnd* ctl, UINT code);
}  // namespace kv

struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    CDC* pDC = nullptr;  // the painting layer's DC of the item
    RECT rcItem;
    DWORD_PTR itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;
constexpr UINT ODS_SELECTED = 0x0001, ODS_GRAYED = 0x0002, ODS_DISABLED = 0x0004, ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010, ODS_DEFAULT = 0x0020, ODS_HOTLIGHT = 0x0040;
constexpr UINT ODT_BUTTON = 4, ODT_HEADER = 100;

class CStatic : public CWnd {
public:
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
protected:
    QWidget* CreateWidget(QWidget* parent) override;
};

class CButton : public CWnd {
public:
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const;
    void SetCheck(int check);
    UINT GetButtonStyle() const { return m_style & 0xFFFF; }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    // Clicks as a user would: check boxes toggle, auto radio buttons take the
    // check from their group, then the parent hears BN_CLICKED.
    void Click();
    // Owner-drawn buttons (BS_OWNERDRAW) paint themselves through this.
    virtual void DrawItem(LPDRAWITEMSTRUCT item) {}
protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnStyleChanged() override;
    void OnPaint() override;
};

class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void LimitText(int max = 0);
    void SetLimitText(UINT max) { LimitText(static_cast<int>(max)); }
    UINT GetLimitText() const;
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE);
    int GetLineCount() const;
    void Clear() { ReplaceSel(u""); }
protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnStyleChanged() override;
    void OnSetFocus(CWnd* old) override;
    void OnKillFocus(CWnd* next) override;
};

class CRichEditCtrl : public CEdit {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    long GetTextLength() const { return GetWindowTextLength(); }
protected:
    QWidget* CreateWidget(QWidget* parent) override;
};

constexpr int CB_ERR = -1, CB_ERRSPACE = -2, LB_ERR = -1, LB_ERRSPACE = -2;

class CComboBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int AddString(LPCTSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetLBText(int index, CString& text) const;
    // Case-insensitive prefix search after `start` (-1: from the top), wrapping.
    int FindString(int start, LPCTSTR prefix) const;
    int FindStringExact(int start, LPCTSTR text) const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    void LimitText(int max);
    // Selects as a user would (CBN_SELCHANGE follows).
    void Choose(int index);
    // A drop-down box is one line high when closed; the height it was given
    // (its template's) is the height of the box with its list dropped.
    int GetDroppedHeight() const { return m_droppedHeight; }
protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void AdjustPlacement(int& x, int& y, int& cx, int& cy) override;
    int m_droppedHeight = 0;
};

// Directory listing flags.
constexpr UINT DDL_READWRITE = 0x0000, DDL_READONLY = 0x0001, DDL_HIDDEN = 0x0002, DDL_SYSTEM = 0x0004;
constexpr UINT DDL_DIRECTORY = 0x0010, DDL_ARCHIVE = 0x0020, DDL_DRIVES = 0x4000, DDL_EXCLUSIVE = 0x8000;

class CListBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int AddString(LPCTSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetText(int index, CString& text) const;
    int FindString(int start, LPCTSTR prefix) const;
    int FindStringExact(int start, LPCTSTR text) const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    int SetSel(int index, BOOL select = TRUE);
    int GetTopIndex() const;
    // Double-clicks an entry as a user would (selection, then LBN_DBLCLK).
    void DoubleClick(int index);
    // The folder this list's directory listing shows (empty before one).
    CString GetListedFolder() const;
protected:
    QWidget* CreateWidget(QWidget* parent) override;
};

// Directory listing of a dialog's list box: `pathSpec` is a folder, a pattern
// or a folder/pattern ("*" when none); entries are "[..]" (not at "/"),
// "[name]" for sub-folders and file names (DDL_EXCLUSIVE | DDL_DIRECTORY lists
// folders only). The folder goes into the static `staticId` and is kept by the
// list; the process's current directory is left alone. On return pathSpec
// holds the pattern. FALSE when the folder can't be read.
int DlgDirListW(CWnd* dlg, LPWSTR pathSpec, int listId, int staticId, UINT type);
// The selected entry of such a list: a folder entry yields "<folder>/name/"
// (".." resolved) and TRUE; a file yields its name and FALSE. The result is
// cut to `count` - 1 units.
BOOL DlgDirSelectExW(CWnd* dlg, LPWSTR out, int count, int listId);
namespace kv {
// The folder of the most recent directory listing of any list (what a dialog
// that relied on the current directory reads instead).
CString LastListedFolder();
}

// ---- list view ------------------------------------------------------------
constexpr int LVCFMT_LEFT = 0x0000, LVCFMT_RIGHT = 0x0001, LVCFMT_CENTER = 0x0002;
constexpr UINT LVIS_FOCUSED = 0x0001, LVIS_SELECTED = 0x0002;
constexpr UINT LVNI_ALL = 0x0000, LVNI_FOCUSED = 0x0001, LVNI_SELECTED = 0x0002;
constexpr UINT LVIF_TEXT = 0x0001, LVIF_STATE = 0x0008, LVIF_PARAM = 0x0004;
constexpr UINT LVCF_FMT = 0x0001, LVCF_WIDTH = 0x0002, LVCF_TEXT = 0x0004;
constexpr UINT LVHT_NOWHERE = 0x0001, LVHT_ONITEMLABEL = 0x0004, LVHT_ONITEM = 0x000E;
constexpr int LVSCW_AUTOSIZE = -1, LVSCW_AUTOSIZE_USEHEADER = -2;
constexpr UINT HDI_WIDTH = 0x0001, HDI_TEXT = 0x0002, HDI_FORMAT = 0x0004;
constexpr int HDF_LEFT = 0x0000, HDF_RIGHT = 0x0001, HDF_CENTER = 0x0002, HDF_JUSTIFYMASK = 0x0003;
constexpr int HDF_STRING = 0x4000, HDF_OWNERDRAW = 0x8000, HDF_SORTUP = 0x0400, HDF_SORTDOWN = 0x0200;

struct LVCOLUMNW {
    UINT mask = 0;
    int fmt = 0;
    int cx = 0;
    LPWSTR pszText = nullptr;
    int cchTextMax = 0;
    int iSubItem = 0;
};
using LVCOLUMN = LVCOLUMNW;
struct LVHITTESTINFO {
    POINT pt;
    UINT flags = 0;
    int iItem = -1;
    int iSubItem = 0;
};
struct HDITEMW {
    UINT mask = 0;
    int cxy = 0;
    LPWSTR pszText = nullptr;
    int cchTextMax = 0;
    int fmt = 0;
};
using HDITEM = HDITEMW;

using PFNLVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);

class CHeaderCtrl : public CWnd {
public:
    int GetItemCount() const;
    BOOL GetItem(int index, HDITEM* item) const;
    BOOL SetItem(int index, HDITEM* item);
    BOOL GetItemRect(int index, LPRECT r) const;
    // Clicks a heading as a user would (the list hears LVN_COLUMNCLICK).
    void ClickItem(int index);
    // Owner-drawn headings (HDF_OWNERDRAW) are painted through this.
    virtual void DrawItem(LPDRAWITEMSTRUCT item) {}
};

struct LVCellColours {
    COLORREF text = CLR_DEFAULT;
    COLORREF back = CLR_DEFAULT;
};

class CListCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    DWORD SetExtendedStyle(DWORD ex);
    DWORD GetExtendedStyle() const;
    int InsertColumn(int col, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int col);
    BOOL GetColumn(int col, LVCOLUMN* column) const;
    BOOL SetColumn(int col, const LVCOLUMN* column);
    int GetColumnWidth(int col) const;
    BOOL SetColumnWidth(int col, int width);
    CHeaderCtrl* GetHeaderCtrl() const;
    int InsertItem(int index, LPCTSTR text);
    int InsertItem(const LVITEM* item);
    BOOL SetItemText(int index, int sub, LPCTSTR text);
    CString GetItemText(int index, int sub) const;
    int GetItemText(int index, int sub, LPTSTR buf, int len) const;
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    BOOL SetItemState(int index, UINT state, UINT mask);
    UINT GetItemState(int index, UINT mask) const;
    int GetNextItem(int start, int flags) const;
    UINT GetSelectedCount() const;
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& pos) const;
    int GetSelectionMark() const;
    int SetSelectionMark(int index);
    BOOL EnsureVisible(int index, BOOL partialOK);
    // The first row shown and how many rows the list shows at once.
    int GetTopIndex() const;
    int GetCountPerPage() const;
    // Scrolls by pixels across and by rows' worth of pixels down.
    BOOL Scroll(CSize size);
    BOOL GetItemRect(int index, LPRECT r, UINT code) const;
    int HitTest(CPoint pt, UINT* flags = nullptr) const;
    int HitTest(LVHITTESTINFO* info) const;
    int SubItemHitTest(LVHITTESTINFO* info) const;
    BOOL GetCheck(int index) const;
    BOOL SetCheck(int index, BOOL check = TRUE);
    // Sorts rows by the comparison of their item data; rows comparing equal
    // (or inconsistently) keep their order.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data);
    // In-place editing of a row's label (LVS_EDITLABELS): the parent hears
    // LVN_ENDLABELEDIT and the text is taken when it answers TRUE.
    CEdit* EditLabel(int index);
    void EndLabelEdit(int index, const CString* text);  // null text: cancelled
    // Colours a cell shows: the parent's answer to NM_CUSTOMDRAW.
    LVCellColours GetCellColours(int index, int sub);
    // User actions, as a user would do them (for tests and keyboard helpers).
    void ClickItem(int index, int sub = 0);
    void DoubleClickItem(int index, int sub = 0);
protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnStyleChanged() override;
};

// ---- date/time picker ------------------------------------------------------
struct SYSTEMTIME;

struct KvDateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class CDateTimeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // GDT_VALID with a value, GDT_NONE when the "no date" box is cleared.
    DWORD GetTime(KvDateTime& value) const;
    BOOL SetTime(const KvDateTime* value);  // null: no date (with DTS_SHOWNONE)
    BOOL SetFormat(LPCTSTR format);
    // Changes the value as a user would (DTN_DATETIMECHANGE follows).
    void UserSetTime(const KvDateTime* value);
protected:
    QWidget* CreateWidget(QWidget* parent) override;
};

// ---- spin button -------------------------------------------------------------
class CSpinButtonCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const { GetRange32(lower, upper); }
    void GetRange32(int& lower, int& upper) const;
    int SetPos(int pos);
    int GetPos() const;
    int SetPos32(int pos) { return SetPos(pos); }
    int GetPos32(BOOL* error = nullptr) const { if (error) *error = FALSE; return GetPos(); }
    CWnd* SetBuddy(CWnd* buddy);
    // One step up or down as a click on the arrows.
    void Step(int delta);
protected:
    QWidget* CreateWidget(QWidget* parent) override;
};

// ---- scroll bar -------------------------------------------------------------------
// Page and positions as the original control: the largest thumb position is
// nMax - max(nPage, 1) + 1; user actions send WM_HSCROLL / WM_VSCROLL with the
// SB_ code to the parent and leave the position to the parent.
class CScrollBar : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL) const;
    int SetScrollPos(int pos, BOOL redraw = TRUE);
    int GetScrollPos() const;
    void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE);
    void GetScrollRange(LPINT minPos, LPINT maxPos) const;
    int GetScrollLimit() const;
    BOOL EnableScrollBar(UINT arrows = 0) { EnableWindow(arrows == 0); return TRUE; }
    // A user action (SB_LINEDOWN, SB_PAGEUP, SB_THUMBTRACK with a position ...).
    void UserAction(UINT code, int thumbPos = 0);
protected:
    QWidget* CreateWidget(QWidget* parent) override;
};

// ---- progress --------------------------------------------------------------------
class CProgressCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos);
    int GetPos() const;
    int OffsetPos(int delta) { return SetPos(GetPos() + delta); }
protected:
    QWidget* CreateWidget(QWidget* parent) override;
};

// ---- tab control (a property sheet's tabs) ---------------------------------
constexpr UINT TCIF_TEXT = 0x0001;
struct TCITEMW {
    UINT mask = 0;
    DWORD dwState = 0;
    DWORD dwStateMask = 0;
    LPWSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = -1;
    LPARAM lParam = 0;
};
using TCITEM = TCITEMW;
class CTabCtrl : public CWnd {
public:
    int GetItemCount() const;
    BOOL SetItem(int index, TCITEM* item);
    BOOL GetItem(int index, TCITEM* item) const;
    int GetCurSel() const;
    int SetCurSel(int index);
    CString GetItemText(int index) const;
};

// ---- tool tips ---------------------------------------------------------------------
constexpr DWORD TTS_ALWAYSTIP = 0x01, TTS_NOPREFIX = 0x02;
class CToolTipCtrl : public CWnd {
public:
    BOOL Create(CWnd* parent, DWORD style = 0);
    BOOL AddTool(CWnd* wnd, LPCTSTR text, LPCRECT rect = nullptr, UINT_PTR id = 0);
    void UpdateTipText(LPCTSTR text, CWnd* wnd, UINT_PTR id = 0);
    void GetText(CString& text, CWnd* wnd, UINT_PTR id = 0) const;
    int GetToolCount() const { return static_cast<int>(m_tools.size()); }
    void Activate(BOOL activate);
    BOOL IsActive() const { return m_active; }
    int SetMaxTipWidth(int width) { int o = m_maxWidth; m_maxWidth = width; return o; }
    int GetMaxTipWidth() const { return m_maxWidth; }
    // Qt shows the tips from the tools' own mouse events: nothing to relay.
    void RelayEvent(LPMSG) {}
private:
    struct Tool {
        QPointer<QWidget> widget;
        UINT_PTR id;
        CString text;
    };
    void Apply();
    std::vector<Tool> m_tools;
    BOOL m_active = TRUE;
    int m_maxWidth = -1;
};
