#pragma once
// The readings editor: every reading of the open case in a list, where a
// click on the first column excludes a reading from the statistics or
// includes it again, the comment column is edited in place, and the readings
// can be exported to a CSV file on a worker thread.
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "casefile/BpReading.h"
#include "platform/gui/Dialog.h"

class CCaseRecord;
class CEditListCtrl;

constexpr UINT IDD_EDIT_BP_DATA = 159;

// The in-place editor of one cell. Enter or leaving the box stores its text
// into the cell; Escape leaves the cell as it was.
class CInPlaceEdit : public CEdit {
public:
    static constexpr int kId = 101;
    static constexpr int kMaxChars = 25;
    CInPlaceEdit(CEditListCtrl* list, int item, int subItem, const CString& initialText);
    BOOL CreateOver(const RECT& cell);
    // Ends the edit (once): stores the text unless cancelled, hides the box.
    void EndEdit();
    // Enter and Escape belong to the box, not to the dialog's default buttons.
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnKillFocus(CWnd* next) override;
    int Item() const { return m_nItem; }
    int SubItem() const { return m_nSubItem; }
    bool IsCancelled() const { return m_bCancelled != 0; }
    bool IsEnded() const { return m_bEnded; }

private:
    CEditListCtrl* m_pList;
    int m_nItem;
    int m_nSubItem;
    CString m_strInitText;
    int m_bCancelled = 0;
    bool m_bEnded = false;
};

class CEditListCtrl : public CListCtrl {
public:
    enum : int { COL_MARK = 0, COL_NUMBER, COL_TIME, COL_DATE, COL_BP, COL_PULSE, COL_MEAN, COL_PP, COL_ERROR, COL_COMMENT };

    CEditListCtrl();
    ~CEditListCtrl() override;

    // "title,width;title,width;..." - FALSE when a column cannot be inserted.
    BOOL SetHeadings(const CString& headings);
    void SetCounts(int excluded, int total);
    int GetExcludedCount() const { return m_nExcludedCount; }
    // Column 0's header: "*=excluded/total(share%)".
    static CString CountsHeading(int excluded, int total);
    // The texts of a reading's row, columns 0 to 9.
    static std::vector<CString> RowTexts(const BpReading& r);
    // Rebuilds a reading from a row's texts.
    BOOL ReadRowReading(int row, BpReading& out) const;
    // A click on a cell: column 0 toggles the exclusion, column 9 edits the comment.
    void ClickCell(int row, int column);
    // The row under a point (client coordinates) and its column in *column,
    // or -1 when the point is on no cell.
    int HitTestEx(CPoint point, int* column) const;
    // Opens the in-place editor over a cell; null when the cell can't be edited.
    CInPlaceEdit* EditSubLabel(int row, int column);
    CInPlaceEdit* GetInPlaceEdit() const { return m_edit.get(); }

protected:
    void OnClick(NMHDR* hdr, LRESULT* result);
    void OnDblClick(NMHDR* hdr, LRESULT* result);
    void UpdateCountsHeading(int width);

    int m_nExcludedCount = 0;
    int m_nTotalCount = 0;
    std::unique_ptr<CInPlaceEdit> m_edit;
    DECLARE_MESSAGE_MAP()
};

class CEditBPDataDlg : public CDialog {
public:
    enum : int { IDC_LIST = 1049, IDC_CONFIRM = 1054, IDC_EXPORT = 1055 };

    explicit CEditBPDataDlg(CWnd* parent = nullptr);
    // Waits for running exports (their questions are answered meanwhile).
    ~CEditBPDataDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void FillList();
    void LoadLanguageTexts();
    // Writes the marks and comments back into the readings; ends with IDOK.
    void OnOK() override;
    // Starts an export on a worker thread and returns at once.
    void OnExport();

    CEditListCtrl& List() { return m_list; }
    int ExportsRunning() const;

    // Set by the caller before the dialog runs; not owned.
    CCaseRecord* m_pController = nullptr;
    int m_nExcluded = 0;
    int m_nTotal = 0;

    // Writes readings as CSV lines in the ANSI code page; FALSE when the file
    // cannot be created or written.
    static BOOL WriteCsv(const CString& path, const CString& heading, const std::vector<BpReading>& readings);

private:
    struct ExportJob {
        std::vector<BpReading> readings;
        CString heading;
        std::atomic<bool> done{false};
        int exitCode = 0;
        std::thread thread;
    };
    static void ExportBPDataToCsv(ExportJob* job);

    CEditListCtrl m_list;
    std::vector<std::unique_ptr<ExportJob>> m_exports;
    DECLARE_MESSAGE_MAP()
};
