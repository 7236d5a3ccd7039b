/*
 * Supplies the Win32 and MFC names that window code needs: opaque handles, numeric codes, and
 * plain records whose members start with defined values. Control events follow the WM_NOTIFY
 * pattern: the receiver gets an NMHDR pointer, reads its code and then casts to the larger record
 * belonging to that code. Each notification record therefore has to keep its header as the first
 * member. Many codes are unique only within their own group, so a number means something only
 * together with the control, message or field it came from. Apart from three function declarations
 * there is no behaviour here.
 */
#pragma once
// Window, control and notification constants and records of the GUI layer.
// Values follow the numbering the stored files and callers use (command ids,
// dialog results, notification codes), so code written against them reads as
// the rest of the program expects.
#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/gdi/GdiTypes.h"  // HBRUSH and the other painting handles
#include "platform/MessageBox.h"
#include "platform/Types.h"

// HWND (an opaque window handle), IDOK..IDNO and the MB_ flags come from the
// headless base.
struct HMENU__;
using HMENU = HMENU__*;
// These handle types are declared but not defined here, so code can store, pass and compare the
// pointers but not look inside. Separate structs let the compiler reject an icon passed as a menu.
struct HICON__;
using HICON = HICON__*;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;

using UINT_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
// Opaque like the handles: a position means something only to the container that gave it out.
struct __POSITION;
using POSITION = __POSITION*;

// Packs a into the low and b into the high 16 bits, dropping anything above: MAKELONG(0x12345, 2)
// is 0x00022345. The cast to DWORD comes before the shift, so a high word of 0x8000 or more is not
// shifted into the sign of an int.
#define MAKELONG(a, b) ((LONG)(((WORD)((a) & 0xffff)) | ((DWORD)((WORD)((b) & 0xffff))) << 16))
// The step through DWORD drops the sign of the LONG. Without it, a high word of 0x8000 or more
// would fill the upper half of a 64-bit parameter with ones. MAKELPARAM does the same.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))

// ---- dialog results and standard ids --------------------------------------
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;
// Shared by controls that nobody addresses, so it cannot be used to find one particular control.
constexpr int IDC_STATIC = -1;

// ---- messages ---------------------------------------------------------------
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
// Start of the numbers for a window class's own messages; those used across the application start
// at WM_APP.
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// ---- key and mouse state flags ----------------------------------------------
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
constexpr UINT VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_DELETE = 0x2E, VK_F1 = 0x70;

// ---- window styles ----------------------------------------------------------
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Equals WS_BORDER | WS_DLGFRAME. To test for a caption, compare (style & WS_CAPTION) ==
// WS_CAPTION; a plain non-zero test also accepts a window that only has a border.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// The same bits as WS_GROUP, and WS_MAXIMIZEBOX the same as WS_TABSTOP. Which meaning applies
// depends on whether the style belongs to a control in a dialog or to a framed window.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;

// Buttons
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_CHECKBOX = 0x0002;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_RADIOBUTTON = 0x0004;
constexpr DWORD BS_3STATE = 0x0005;
constexpr DWORD BS_AUTO3STATE = 0x0006;
constexpr DWORD BS_GROUPBOX = 0x0007;
constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
constexpr DWORD BS_OWNERDRAW = 0x000B;
// Button types are numbers, not flags: BS_AUTOCHECKBOX (3) contains the bits of types 1 and 2.
// Mask first and then compare, for example 0x2003 & 0x000F = 3, an auto check box that also has
// BS_MULTILINE.
constexpr DWORD BS_TYPEMASK = 0x000F;
constexpr DWORD BS_ICON = 0x0040;
constexpr DWORD BS_BITMAP = 0x0080;
constexpr DWORD BS_FLAT = 0x8000;
constexpr DWORD BS_MULTILINE = 0x2000;
constexpr UINT BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2;
// Edits
constexpr DWORD ES_LEFT = 0x0000, ES_CENTER = 0x0001, ES_RIGHT = 0x0002, ES_MULTILINE = 0x0004;
constexpr DWORD ES_UPPERCASE = 0x0008, ES_PASSWORD = 0x0020, ES_AUTOVSCROLL = 0x0040, ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_READONLY = 0x0800, ES_WANTRETURN = 0x1000, ES_NUMBER = 0x2000;
// Statics
constexpr DWORD SS_LEFT = 0x0000, SS_CENTER = 0x0001, SS_RIGHT = 0x0002, SS_ICON = 0x0003, SS_BITMAP = 0x000E;
// These are flags and can be added to the type in the low bits. The type itself is a number:
// SS_ICON is 3 and does not mean SS_CENTER with SS_RIGHT.
constexpr DWORD SS_CENTERIMAGE = 0x0200, SS_NOTIFY = 0x0100, SS_SUNKEN = 0x1000;
// Combo boxes
constexpr DWORD CBS_SIMPLE = 0x0001, CBS_DROPDOWN = 0x0002, CBS_DROPDOWNLIST = 0x0003, CBS_SORT = 0x0100;
constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
// List boxes
constexpr DWORD LBS_NOTIFY = 0x0001, LBS_SORT = 0x0002, LBS_MULTIPLESEL = 0x0008, LBS_EXTENDEDSEL = 0x0800;
// Combines LBS_NOTIFY, LBS_SORT, WS_VSCROLL and WS_BORDER: 0x1 + 0x2 + 0x00200000 + 0x00800000.
constexpr DWORD LBS_STANDARD = 0x00A00003;
// List views
constexpr DWORD LVS_ICON = 0x0000, LVS_REPORT = 0x0001, LVS_SMALLICON = 0x0002, LVS_LIST = 0x0003, LVS_TYPEMASK = 0x0003;
constexpr UINT LVIR_BOUNDS = 0, LVIR_ICON = 1, LVIR_LABEL = 2;
constexpr DWORD LVS_SINGLESEL = 0x0004, LVS_SHOWSELALWAYS = 0x0008, LVS_EDITLABELS = 0x0200, LVS_NOSORTHEADER = 0x8000;
// Extended styles are kept apart from the ordinary ones and reuse their bits: LVS_EX_CHECKBOXES
// has the value of LVS_SINGLESEL. Mixing the two words compiles but means something else.
constexpr DWORD LVS_EX_GRIDLINES = 0x0001, LVS_EX_CHECKBOXES = 0x0004, LVS_EX_FULLROWSELECT = 0x0020;
// Date-time pickers
constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000, DTS_UPDOWN = 0x0001, DTS_SHOWNONE = 0x0002;
// DTS_TIMEFORMAT is 8 + 1 and so includes the DTS_UPDOWN bit. Compare with the whole value to
// recognise a time picker, since testing DTS_UPDOWN alone is true for it as well.
constexpr DWORD DTS_LONGDATEFORMAT = 0x0004, DTS_TIMEFORMAT = 0x0009;
// Spin buttons
constexpr DWORD UDS_WRAP = 0x0001, UDS_SETBUDDYINT = 0x0002, UDS_ALIGNRIGHT = 0x0004, UDS_ALIGNLEFT = 0x0008;
constexpr DWORD UDS_AUTOBUDDY = 0x0010, UDS_ARROWKEYS = 0x0020, UDS_HORZ = 0x0040, UDS_NOTHOUSANDS = 0x0080;
// Scroll bars
constexpr DWORD SBS_HORZ = 0x0000, SBS_VERT = 0x0001;
// Progress
constexpr DWORD PBS_SMOOTH = 0x01;

// ---- notifications ------------------------------------------------------------
constexpr UINT BN_CLICKED = 0, BN_DOUBLECLICKED = 5, BN_SETFOCUS = 6, BN_KILLFOCUS = 7;
constexpr UINT EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_UPDATE = 0x0400, EN_MAXTEXT = 0x0501;
constexpr UINT CBN_SELCHANGE = 1, CBN_DBLCLK = 2, CBN_SETFOCUS = 3, CBN_KILLFOCUS = 4, CBN_EDITCHANGE = 5;
constexpr UINT CBN_DROPDOWN = 7, CBN_CLOSEUP = 8, CBN_SELENDOK = 9, CBN_SELENDCANCEL = 10;
// The numbers repeat across control kinds: 1 is LBN_SELCHANGE and also CBN_SELCHANGE, and 0 is a
// click on a button or a static. A code can be read only when the kind of control is known.
constexpr UINT LBN_SELCHANGE = 1, LBN_DBLCLK = 2, LBN_SELCANCEL = 3, LBN_SETFOCUS = 4, LBN_KILLFOCUS = 5;
constexpr UINT STN_CLICKED = 0, STN_DBLCLK = 1;

// Notification codes count down from zero in unsigned arithmetic, so NM_CLICK wraps to 0xFFFFFFFE.
// Keep them in a UINT; a comparison in a wider signed type would not match. Each control family
// below starts from its own offset, which keeps the codes apart.
constexpr UINT NM_FIRST = 0u;
constexpr UINT NM_CLICK = NM_FIRST - 2;
constexpr UINT NM_DBLCLK = NM_FIRST - 3;
constexpr UINT NM_RETURN = NM_FIRST - 4;
constexpr UINT NM_RCLICK = NM_FIRST - 5;
constexpr UINT NM_KILLFOCUS = NM_FIRST - 8;
constexpr UINT NM_CUSTOMDRAW = NM_FIRST - 12;
constexpr UINT LVN_FIRST = 0u - 100u;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
constexpr UINT LVN_BEGINLABELEDIT = LVN_FIRST - 75;
constexpr UINT LVN_ENDLABELEDIT = LVN_FIRST - 76;
constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;
constexpr UINT LVN_KEYDOWN = LVN_FIRST - 55;
constexpr UINT HDN_FIRST = 0u - 300u;
constexpr UINT HDN_ITEMCLICK = HDN_FIRST - 22;
constexpr UINT TTN_FIRST = 0u - 520u;
// The code decides the record: this one comes with NMTTDISPINFOA, the next with NMTTDISPINFOW.
// Their text members differ in character width, so a cast to the wrong one misreads the buffer.
constexpr UINT TTN_NEEDTEXTA = TTN_FIRST - 0;
constexpr UINT TTN_NEEDTEXTW = TTN_FIRST - 10;
constexpr UINT DTN_FIRST = 0u - 760u;
// Counts up, unlike its neighbours: -760 + 1 = -759.
constexpr UINT DTN_DATETIMECHANGE = DTN_FIRST + 1;
constexpr UINT UDN_FIRST = 0u - 721u;
constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;

// Scroll codes (WM_HSCROLL / WM_VSCROLL)
constexpr UINT SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2, SB_PAGELEFT = 2;
// SB_THUMBTRACK comes repeatedly while the thumb is dragged, SB_THUMBPOSITION once when it is let
// go. The horizontal and vertical names share their values, so a switch can list only one of each
// pair.
constexpr UINT SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6;
constexpr UINT SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8;
// These choose a scroll bar and are not scroll codes, although the numbers overlap.
constexpr int SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3;
constexpr UINT SIF_RANGE = 0x1, SIF_PAGE = 0x2, SIF_POS = 0x4, SIF_DISABLENOSCROLL = 0x8, SIF_TRACKPOS = 0x10;
// Leaves out SIF_DISABLENOSCROLL, which asks for a behaviour and does not name a field.
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// fMask tells which of the fields count in a call. By Win32 convention nMax is inclusive and a
// page takes up part of the range, so the last reachable position is nMax - nPage + 1: for 0 to 99
// with a page of 10 it is 90.
struct SCROLLINFO {
    // Filled in on construction, so callers need to set only the mask and the fields it names.
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};
using LPSCROLLINFO = SCROLLINFO*;

constexpr UINT GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4, GW_CHILD = 5;

// ---- show, position, message box ----------------------------------------------
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOW = 5, SW_MINIMIZE = 6, SW_SHOWNA = 8, SW_RESTORE = 9;
constexpr int SW_SHOWMAXIMIZED = 3, SW_MAXIMIZE = 3;
// The SWP_NO flags switch parts off: an argument of the call is used unless its flag is set, so
// passing 0 moves, resizes and restacks the window.
constexpr UINT SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004, SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010, SWP_FRAMECHANGED = 0x0020, SWP_SHOWWINDOW = 0x0040, SWP_HIDEWINDOW = 0x0080;

// ---- common records -----------------------------------------------------------
struct NMHDR {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    // Read this before casting: it tells which larger record the header belongs to.
    UINT code = 0;
};
using LPNMHDR = NMHDR*;

// iItem stays -1 when no row is concerned, so check it before using it as an index. A change of
// selection shows as a difference between uOldState and uNewState.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
};
using LPNMLISTVIEW = NMLISTVIEW*;
using NM_LISTVIEW = NMLISTVIEW;

// Repeats the members of NMLISTVIEW in the same order and adds the key flags at the end. Keep the
// two in step, as handlers may read either one through the other's pointer.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
    UINT uKeyFlags = 0;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

// Label edits: pszText is null when the edit was cancelled.
struct LVITEMW {
    // Names the members that hold valid data; stateMask does the same for the single bits of
    // state.
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    UINT stateMask = 0;
    // Points to text owned by someone else. When text is being fetched, it is the caller's buffer
    // and cchTextMax its size.
    LPWSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    LPARAM lParam = 0;
};
using LVITEM = LVITEMW;
struct NMLVDISPINFO {
    NMHDR hdr;
    LVITEM item;
};
using LV_DISPINFO = NMLVDISPINFO;

// Custom draw: the list asks its parent for colours per row and per cell.
constexpr DWORD CDDS_PREPAINT = 0x00000001;
constexpr DWORD CDDS_ITEM = 0x00010000;
constexpr DWORD CDDS_SUBITEM = 0x00020000;
// Stages are combined values and are compared whole. A cell arrives as CDDS_ITEMPREPAINT |
// CDDS_SUBITEM, 0x00030001, so testing only the CDDS_ITEM bit would take cells for rows.
constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr LRESULT CDRF_DODEFAULT = 0x0, CDRF_NEWFONT = 0x2, CDRF_SKIPDEFAULT = 0x4, CDRF_NOTIFYITEMDRAW = 0x20;
// Deliberately the same value as CDRF_NOTIFYITEMDRAW: returned at CDDS_PREPAINT it asks for calls
// per row, returned at CDDS_ITEMPREPAINT for calls per cell.
constexpr LRESULT CDRF_NOTIFYSUBITEMDRAW = 0x20;
struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage = 0;
    void* hdc = nullptr;
    RECT rc;
    UINT_PTR dwItemSpec = 0;
    UINT uItemState = 0;
    LPARAM lItemlParam = 0;
};
struct NMLVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    // 0xFF000000 stands for "no colour chosen". RGB() leaves the top byte zero, so it cannot be
    // mistaken for black, which is 0x00000000.
    COLORREF clrText = 0xFF000000;
    COLORREF clrTextBk = 0xFF000000;
    int iSubItem = 0;
};
using LPNMLVCUSTOMDRAW = NMLVCUSTOMDRAW*;
// The record above spells this value out because it comes before the constant; the two have to
// stay equal.
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// Carries only whether a date is set, not the date itself, so a handler has to ask the control for
// the new value.
struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    DWORD dwFlags = 0;  // GDT_VALID or GDT_NONE
};
using LPNMDATETIMECHANGE = NMDATETIMECHANGE*;
constexpr DWORD GDT_VALID = 0, GDT_NONE = 1, GDT_ERROR = static_cast<DWORD>(-1);

// Sent before the value changes: iPos is the current position and iDelta the proposed step, so 10
// and -1 would lead to 9.
struct NMUPDOWN {
    NMHDR hdr;
    int iPos = 0;
    int iDelta = 0;
};
using LPNMUPDOWN = NMUPDOWN*;

// Tool-tip text request: the answer goes into szText (80 units) or lpszText.
constexpr UINT CTLCOLOR_MSGBOX = 0, CTLCOLOR_EDIT = 1, CTLCOLOR_LISTBOX = 2, CTLCOLOR_BTN = 3, CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5, CTLCOLOR_STATIC = 6;

// szText holds at most 79 characters and the terminator. Longer text goes through lpszText, which
// is only a pointer, so the text must still exist after the handler returns.
struct NMTTDISPINFOW {
    NMHDR hdr;
    LPWSTR lpszText = nullptr;
    WCHAR szText[80] = {};
    HINSTANCE hinst = nullptr;
    UINT uFlags = 0;
    LPARAM lParam = 0;
};
struct NMTTDISPINFOA {
    NMHDR hdr;
    LPSTR lpszText = nullptr;
    char szText[80] = {};
    HINSTANCE hinst = nullptr;
    UINT uFlags = 0;
    LPARAM lParam = 0;
};
using TOOLTIPTEXTW = NMTTDISPINFOW;
using TOOLTIPTEXTA = NMTTDISPINFOA;
// When this is set in uFlags, idFrom in the header holds a window handle and not a command id.
constexpr UINT TTF_IDISHWND = 0x0001;

// Queued message of PreTranslateMessage.
struct MSG {
    // Null for a message posted to the thread and not to a window.
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};
using LPMSG = MSG*;

// Has fewer members than the Win32 record and a different order, so fill it by member name and not
// by position.
struct CREATESTRUCT {
    LPCTSTR lpszName = nullptr;
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    HWND hwndParent = nullptr;
};
using LPCREATESTRUCT = CREATESTRUCT*;

// System colours the controls read.
constexpr int COLOR_WINDOW = 5, COLOR_WINDOWTEXT = 8, COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_BTNHIGHLIGHT = 20, COLOR_3DDKSHADOW = 21;
// COLOR_3DFACE is another name for COLOR_BTNFACE; a switch that lists both does not compile.
constexpr int COLOR_3DLIGHT = 22, COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_3DFACE = COLOR_BTNFACE;
COLORREF GetSysColor(int index);

// Screen metrics.
constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXFRAME = 32, SM_CYFRAME = 33, SM_CYMIN = 29;
constexpr int SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4, SM_CYMINIMIZED = 58;
int GetSystemMetrics(int index);

// Key state (GetKeyState's high bit while down, low bit while toggled).
short GetKeyState(int vkey);
// A key that is down makes GetKeyState's short result negative, so test it with < 0. For the three
// lock keys, & 1 tells whether the lock is on.
constexpr int VK_CAPITAL = 0x14, VK_NUMLOCK = 0x90, VK_SCROLL = 0x91, VK_LBUTTON = 0x01;
