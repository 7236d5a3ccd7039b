#pragma once
// The report-style list of the case-file dialogs: columns from one headings
// text, rows that keep their own copies of their texts, a click on a heading
// sorts by that column (numbers as numbers, dd/mm/yyyy dates as dates, other
// texts by the user's locale) and shows the order with the heading's arrow;
// stored column widths come from the profile section "ListCtrls".
#include <memory>
#include <vector>

#include "platform/gui/Controls.h"

// One row's texts, owned by the row (its item data points here).
struct SortItemData {
    std::vector<std::u16string> texts;
};

class CSortHeaderCtrl : public CHeaderCtrl {
public:
    CSortHeaderCtrl() = default;
    void SetSortArrow(int column, BOOL ascending);
    // Reads a stored width record: int32 count n, then n int32 widths (little-endian).
    // Applied only when n is the heading's number of items and all n widths are there.
    BOOL SerializeWidths(const BYTE* data, UINT size);
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    int GetSortColumn() const { return m_nSortCol; }
    BOOL IsSortAscending() const { return m_bSortAsc; }

protected:
    int m_nSortCol = 0;
    BOOL m_bSortAsc = 1;
};

class CSortListCtrl : public CListCtrl {
public:
    CSortListCtrl() = default;
    ~CSortListCtrl() override;

    BOOL SetHeadings(const CString& headings);
    // One text per column, in column order; a missing text counts as empty.
    template <class... T>
    int AddItem(LPCTSTR text0, T... rest) {
        const LPCTSTR texts[] = {text0, static_cast<LPCTSTR>(rest)...};
        return AddItemTexts(texts, static_cast<int>(sizeof...(T)) + 1);
    }
    int AddItemTexts(const LPCTSTR* texts, int count);
    BOOL DeleteItem(int row);
    BOOL DeleteAllItems();
    void SortColumn(int column, BOOL ascending);
    void LoadColumnInfo();

    int GetColumnCount() const { return m_nColumns; }
    int GetSortColumn() const { return m_nSortCol; }
    BOOL IsSortAscending() const { return m_bSortAsc; }
    CSortHeaderCtrl& GetSortHeader() { return m_wndHeader; }

    // The comparison of two rows' item data (sortParam is the list).
    static int CompareItems(LPARAM item1, LPARAM item2, LPARAM sortParam);
    static bool IsNumberText(const CString& text);
    static bool IsDateText(const CString& text);
    static int CompareNumberTexts(const CString& a, const CString& b);
    static int CompareDateTexts(const CString& a, const CString& b);

protected:
    void PreSubclassWindow() override;
    void OnDestroy() override;
    void OnColumnClick(NMHDR* hdr, LRESULT* result);
    void FreeItemMemory(int row);

    CSortHeaderCtrl m_wndHeader;
    int m_nColumns = 0;
    int m_nSortCol = -1;
    BOOL m_bSortAsc = 1;

    DECLARE_MESSAGE_MAP()
};

// Version of a library of the platform's common controls as (major << 16) | minor;
// 0 when unknown. The list heading of this layer draws sort arrows itself,
// which the name "COMCTL32.DLL" reports as version 6.0.
DWORD GetDllVersion(LPCTSTR dllName);
