/*
 * Keeps a report list whose rows can be sorted by clicking a heading. SetHeadings creates the
 * columns and must come before AddItemTexts, which stores one text per known column in a
 * SortItemData owned through the row's item data. A click goes through OnColumnClick to
 * SortColumn, which records column and direction, updates the heading arrow and sorts with
 * CompareItems. CompareItems reads those recorded fields and the stored texts, not the cells on
 * screen. The row memory is released on deletion and on window destruction.
 */
#include "controls/SortListCtrl.h"

#include "platform/gui/App.h"
#include "platform/gui/PaintDC.h"

namespace {

// Leading decimal digits as the C library's integer conversion reads them.
long long LeadingInt(const CString& s) {
    // Blanks and one sign may come first, and reading stops at the first other character: "12ab"
    // gives 12, "-5" gives -5 and empty text gives 0.
    int i = 0;
    while (i < s.GetLength() && (s[i] == u' ' || s[i] == u'\t')) ++i;
    bool negative = false;
    if (i < s.GetLength() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
    long long v = 0;
    for (; i < s.GetLength() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        v = v * 10 + (s[i] - u'0');
        // Clamping after each digit keeps the next multiplication in range however long the text
        // is. Larger numbers therefore all compare as 2147483647.
        if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;
    }
    return negative ? -v : v;
}

int Sign(long long d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// Building the value from single bytes works at any alignment and on any byte order; the unsigned
// shifts avoid moving a bit into the sign.
std::int32_t ReadInt32(const BYTE* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

}  // namespace

DWORD GetDllVersion(LPCTSTR dllName) {
    if (!dllName) return 0;
    // 6 << 16 is 0x60000, the threshold SetSortArrow tests.
    return CString(dllName).CompareNoCase(u"COMCTL32.DLL") == 0 ? (6u << 16) : 0u;
}

// ---- CSortHeaderCtrl ---------------------------------------------------------

void CSortHeaderCtrl::SetSortArrow(int column, BOOL ascending) {
    const int previous = m_nSortCol;
    m_nSortCol = column;
    m_bSortAsc = ascending;
    HDITEM item;
    item.mask = HDI_FORMAT;
    // GetItem fails for a column that does not exist, so a stale previous index is skipped.
    if (previous != column && GetItem(previous, &item)) {
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        SetItem(previous, &item);
    }
    if (!GetItem(column, &item)) return;
    if (GetDllVersion(u"COMCTL32.DLL") >= 0x60000) {
        // Up and down are separate bits; without clearing both, a reversed sort would leave the
        // two set together.
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        item.fmt |= ascending ? HDF_SORTUP : HDF_SORTDOWN;
    } else {
        item.fmt |= HDF_OWNERDRAW;
    }
    SetItem(column, &item);
    Invalidate();
}

BOOL CSortHeaderCtrl::SerializeWidths(const BYTE* data, UINT size) {
    // The size test also protects the later size - 4, which is unsigned and would wrap for shorter
    // records.
    if (!data || size < 4) return FALSE;
    const std::int32_t count = ReadInt32(data);
    // The count must match the present columns, so these have to exist before widths are applied.
    // Three columns need a record of 16 bytes; extra bytes are ignored.
    if (count != GetItemCount()) return FALSE;
    // A record shorter than its count announces is not read at all.
    if (count < 0 || (size - 4) / 4 < static_cast<UINT>(count)) return FALSE;
    for (std::int32_t i = 0; i < count; ++i) {
        HDITEM item;
        item.mask = HDI_WIDTH;
        item.cxy = ReadInt32(data + 4 + 4 * i);
        SetItem(i, &item);
    }
    Invalidate();
    return TRUE;
}

void CSortHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT di) {
    CDC* dc = di ? di->pDC : nullptr;
    if (!dc) return;
    const int saved = dc->SaveDC();
    CRect rc(di->rcItem);
    dc->IntersectClipRect(&rc);
    dc->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));

    char16_t buf[256] = {};
    HDITEM item;
    item.mask = HDI_TEXT | HDI_FORMAT;
    item.pszText = buf;
    // One element less than the zeroed buffer, so the text stays terminated.
    item.cchTextMax = 255;
    GetItem(static_cast<int>(di->itemID), &item);
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | DT_NOCLIP;
    if ((item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER) flags |= DT_CENTER;
    else if ((item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT) flags |= DT_RIGHT;

    // A pressed heading shifts its text slightly right and down.
    if (di->itemState == ODS_SELECTED) {
        rc.left += 1;
        rc.right += 1;
        rc.top += 2;
    }
    // q is a quarter of the height and sets all arrow measures. For a sorted heading 100 wide and
    // 20 high, q is 5: the text runs from 5 to 80 and the arrow takes roughly 83 to 95.
    const int q = (di->rcItem.bottom - di->rcItem.top) / 4;
    const bool sorted = static_cast<int>(di->itemID) == m_nSortCol;
    if (sorted) rc.right -= 3 * q;
    rc.left += q;
    rc.right -= q;
    if (rc.left < rc.right) dc->DrawText(CString(buf), &rc, flags);

    if (sorted) {
        CPen light(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        const int r = di->rcItem.right, b = di->rcItem.bottom;
        CPen* old = dc->SelectObject(&light);
        // Ascending draws a triangle pointing up, descending one pointing down. Light and shadow
        // pens on different edges give it relief.
        if (m_bSortAsc) {
            dc->MoveTo(r - 2 * q, q);
            dc->LineTo(r - q, b - q - 1);
            dc->LineTo(r - 3 * q - 2, b - q - 1);
            dc->SelectObject(&shadow);
            dc->MoveTo(r - 3 * q - 1, b - q - 1);
            dc->LineTo(r - 2 * q, q - 1);
        } else {
            dc->MoveTo(r - q - 1, q);
            dc->LineTo(r - 2 * q - 1, b - q);
            dc->SelectObject(&shadow);
            dc->MoveTo(r - 2 * q - 2, b - q);
            dc->LineTo(r - 3 * q - 1, q);
            dc->LineTo(r - q - 1, q);
        }
        // The old pen goes back before light and shadow are destroyed, as a pen must not be
        // deleted while selected into a DC.
        dc->SelectObject(old);
    }
    dc->RestoreDC(saved);
}

// ---- CSortListCtrl -------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSortListCtrl, CListCtrl)
    ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, &CSortListCtrl::OnColumnClick)
END_MESSAGE_MAP()

CSortListCtrl::~CSortListCtrl() {
    // Row texts are reachable just through the window's item data, so they must be freed while the
    // window still exists.
    if (GetSafeHwnd()) OnDestroy();
    m_wndHeader.UnsubclassWindow();
}

void CSortListCtrl::PreSubclassWindow() {
    CListCtrl::PreSubclassWindow();
    // The comparison keeps a header that is already attached from being subclassed again.
    if (CHeaderCtrl* h = GetHeaderCtrl(); h && h != &m_wndHeader) m_wndHeader.SubclassWindow(h->m_hWnd);
}

// Parses "name,width;name,width". "Name,80;Date,90" adds columns of 80 and 90; a trailing
// semicolon is accepted, because no further comma is found. Columns are appended to existing ones,
// and those added before a failure remain.
BOOL CSortListCtrl::SetHeadings(const CString& headings) {
    int p = 0;
    for (;;) {
        const int comma = headings.Find(u',', p);
        if (comma < 0) return TRUE;
        const CString name = headings.Mid(p, comma - p);
        int semi = headings.Find(u';', comma + 1);
        if (semi < 0) semi = headings.GetLength();
        const int width = static_cast<int>(LeadingInt(headings.Mid(comma + 1, semi - comma - 1)));
        if (InsertColumn(m_nColumns, name, LVCFMT_LEFT, width) == -1) return FALSE;
        ++m_nColumns;
        p = semi + 1;
        if (p > headings.GetLength()) return TRUE;
    }
}

int CSortListCtrl::AddItemTexts(const LPCTSTR* texts, int count) {
    const int row = GetItemCount();
    LPCTSTR first = count > 0 && texts[0] ? texts[0] : u"";
    if (CListCtrl::InsertItem(row, first) < 0) return -1;
    auto data = std::make_unique<SortItemData>();
    // At least one slot is kept even with no columns. Texts beyond the known columns are dropped,
    // and missing or null ones become empty.
    data->texts.resize(static_cast<size_t>(std::max(m_nColumns, 1)));
    for (int i = 0; i < m_nColumns; ++i) {
        LPCTSTR t = i < count && texts[i] ? texts[i] : u"";
        if (i > 0) SetItemText(row, i, t);
        data->texts[static_cast<size_t>(i)] = t;
    }
    // From here the row owns the memory, and FreeItemMemory must delete it.
    SetItemData(row, reinterpret_cast<DWORD_PTR>(data.release()));
    return row;
}

void CSortListCtrl::FreeItemMemory(int row) {
    auto* data = reinterpret_cast<SortItemData*>(GetItemData(row));
    if (!data) return;
    delete data;
    // Clearing the pointer lets a later pass over the same row, such as OnDestroy, skip it.
    SetItemData(row, 0);
}

BOOL CSortListCtrl::DeleteItem(int row) {
    if (row < 0 || row >= GetItemCount()) return FALSE;
    // Memory goes first: once the row is removed, this index belongs to another row.
    FreeItemMemory(row);
    return CListCtrl::DeleteItem(row);
}

BOOL CSortListCtrl::DeleteAllItems() {
    for (int i = 0; i < GetItemCount(); ++i) FreeItemMemory(i);
    return CListCtrl::DeleteAllItems();
}

void CSortListCtrl::OnDestroy() {
    for (int i = 0; i < GetItemCount(); ++i) FreeItemMemory(i);
    CListCtrl::OnDestroy();
}

void CSortListCtrl::OnColumnClick(NMHDR* hdr, LRESULT* result) {
    auto* lv = reinterpret_cast<NMLISTVIEW*>(hdr);
    const int column = lv->iSubItem;
    // A second click on the same heading reverses the order, while a new heading starts ascending.
    // The initial column of -1 makes the first click ascending too.
    const BOOL ascending = column != m_nSortCol || !m_bSortAsc;
    SortColumn(column, ascending);
    *result = 0;
}

// Both fields must be set before SortItems, because CompareItems reads them through the list
// pointer passed as its parameter.
void CSortListCtrl::SortColumn(int column, BOOL ascending) {
    m_nSortCol = column;
    m_bSortAsc = ascending;
    m_wndHeader.SetSortArrow(column, ascending);
    SortItems(&CSortListCtrl::CompareItems, reinterpret_cast<DWORD_PTR>(this));
}

// Empty text passes and so sorts as 0. A sign or decimal point fails, which sends such text to the
// locale comparison.
bool CSortListCtrl::IsNumberText(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < u'0' || text[i] > u'9') return false;
    return true;
}

// Checks the shape alone, not the calendar: "99/99/2020" passes.
bool CSortListCtrl::IsDateText(const CString& t) {
    if (t.GetLength() != 10) return false;
    for (int i = 0; i < 10; ++i) {
        const bool slash = i == 2 || i == 5;
        if (slash ? t[i] != u'/' : (t[i] < u'0' || t[i] > u'9')) return false;
    }
    return true;
}

int CSortListCtrl::CompareNumberTexts(const CString& a, const CString& b) {
    // LeadingInt stays within 32 bits, so the long long difference cannot overflow.
    return Sign(LeadingInt(a) - LeadingInt(b));
}

int CSortListCtrl::CompareDateTexts(const CString& a, const CString& b) {
    const int parts[3][2] = {{6, 4}, {3, 2}, {0, 2}};  // year, month, day
    // The most significant part goes first: "31/12/2019" sorts before "01/01/2020" because 2019 -
    // 2020 settles it before month and day are read.
    for (const auto& p : parts) {
        const int d = Sign(LeadingInt(a.Mid(p[0], p[1])) - LeadingInt(b.Mid(p[0], p[1])));
        if (d != 0) return d;
    }
    return 0;
}

int CSortListCtrl::CompareItems(LPARAM item1, LPARAM item2, LPARAM sortParam) {
    auto* list = reinterpret_cast<CSortListCtrl*>(sortParam);
    auto* d1 = reinterpret_cast<SortItemData*>(item1);
    auto* d2 = reinterpret_cast<SortItemData*>(item2);
    // Rows without stored texts, or without one for this column, count as equal.
    if (!list || !d1 || !d2) return 0;
    const size_t col = static_cast<size_t>(std::max(list->m_nSortCol, 0));
    if (col >= d1->texts.size() || col >= d2->texts.size()) return 0;
    const CString first(d1->texts[col]), second(d2->texts[col]);
    // The first row's text alone decides the kind of comparison.
    const CString& t1 = list->m_bSortAsc ? first : second;
    // Descending order swaps the two texts rather than negating the result. Ascending, "9" and
    // "10" compare as numbers and give -1.
    const CString& t2 = list->m_bSortAsc ? second : first;
    if (IsNumberText(first)) return CompareNumberTexts(t1, t2);
    if (IsDateText(first)) return CompareDateTexts(t1, t2);
    return t1.Collate(t2);
}

// Call after SetHeadings, since SerializeWidths rejects a record whose count differs from the
// present columns. The dialog control id names the entry, so each list in a dialog needs its own
// id to keep separate widths.
void CSortListCtrl::LoadColumnInfo() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    CString entry;
    entry.Format(u"%d", GetDlgCtrlID());
    BYTE* data = nullptr;
    UINT size = 0;
    if (app->GetProfileBinary(u"ListCtrls", entry, &data, &size) && size > 0) m_wndHeader.SerializeWidths(data, size);
    // The buffer from GetProfileBinary belongs to the caller; deleting null is harmless when
    // nothing was read.
    delete[] data;
}
