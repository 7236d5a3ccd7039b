/*
 * Shows the open case's readings as rows of text, lets the user mark readings as excluded and edit
 * their comments in place, and exports the readings to CSV. FillList turns allReadings into rows,
 * the list and its in-place box then change only those texts, and OnOK copies marks and comments
 * back into the case. Row i stands for allReadings[i] throughout, so rows must not be sorted or
 * removed while the dialog runs. Exports bypass the list: each takes a copy of the readings to a
 * worker thread, and the dialog's destructor waits for those workers.
 */
#include "casefile/dialogs/EditBPDataDlg.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "casefile/CaseRecord.h"
#include "config/Build.h"
#include "config/Language.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/gui/PaintDC.h"
#include "platform/gui/Wnd.h"

namespace {

CString Text(const char16_t* section, const char16_t* key) { return g_Language.Translate(section, key); }

CString Num(int v) {
    CString s;
    s.Format(u"%d", v);
    return s;
}

// The stored index counts from 0 and the shown number from 1, so index 4 with marker 2 gives
// "5++". Other marker values add nothing.
CString NumberText(const BpReading& r) {
    CString s = Num(r.index + 1);
    if (r.marker == 1) s += u"+";
    else if (r.marker == 2) s += u"++";
    return s;
}

CString TimeText(const BpReading& r) {
    CString s;
    s.Format(u"%02d:%02d", r.hour, r.minute);
    return s;
}

// The zero padding matters beyond looks: ReadRowReading picks day, month and year out of this text
// by position.
CString DateText(const BpReading& r) {
    CString s;
    s.Format(u"%02d-%02d-%d", r.day, r.month, r.year);
    return s;
}

// The error code stands before the slash because ReadRowReading takes the leading number of this
// text as the code; the second number is not read back.
CString ErrorText(const BpReading& r) {
    CString s;
    s.Format(u"%d/%d", r.errorCode, r.deviceValue);
    return s;
}

// Leading decimal number of a text; anything else reads as 0.
int LeadingInt(const CString& s) {
    // A lone sign is accepted, so the placeholder "---" takes one minus, finds no digit and yields
    // 0, which is how unmeasured values come back from a row. The bound on v stops at nine digits
    // at most, not counting leading zeros, so the result fits an int.
    int i = 0, sign = 1, v = 0;
    if (i < s.GetLength() && (s[i] == u'-' || s[i] == u'+')) sign = s[i++] == u'-' ? -1 : 1;
    while (i < s.GetLength() && s[i] >= u'0' && s[i] <= u'9' && v < 100000000) v = v * 10 + (s[i++] - u'0');
    return sign * v;
}

// A field as a spreadsheet reads it back: quoted, with its quotes doubled,
// only when it holds a comma, a quote or a line break, so every other field
// is written exactly as it always was.
CString CsvField(const CString& field) {
    bool quote = false;
    for (int i = 0; i < field.GetLength() && !quote; ++i) {
        const char16_t c = field[i];
        quote = c == u',' || c == u'"' || c == u'\n' || c == u'\r';
    }
    if (!quote) return field;
    // For example, the field a"b,c is written as "a""b,c".
    CString out = u"\"";
    for (int i = 0; i < field.GetLength(); ++i) {
        if (field[i] == u'"') out += u"\"";
        out += field[i];
    }
    return out + u"\"";
}

}  // namespace

// ---- in-place edit ------------------------------------------------------------

CInPlaceEdit::CInPlaceEdit(CEditListCtrl* list, int item, int subItem, const CString& initialText)
    : m_pList(list), m_nItem(item), m_nSubItem(subItem), m_strInitText(initialText) {}

// Must run after the list has its own window, since the list is the parent and cell is in its
// client coordinates. LimitText restrains typing but not SetWindowText, so the initial text is cut
// separately. Selecting everything lets the first typed character replace the old text.
BOOL CInPlaceEdit::CreateOver(const RECT& cell) {
    if (!Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, cell, m_pList, kId)) return FALSE;
    LimitText(kMaxChars);
    SetWindowText(m_strInitText.Left(kMaxChars));
    SetFocus();
    SetSel(0, -1);
    return TRUE;
}

void CInPlaceEdit::EndEdit() {
    if (m_bEnded) return;
    // Set before anything else because hiding the box or moving the focus can bring OnKillFocus
    // back in here; the second call then returns at once and the text is stored a single time.
    m_bEnded = true;
    if (!m_bCancelled) m_pList->SetItemText(m_nItem, m_nSubItem, GetWindowText().Left(kMaxChars));
    // The box is hidden rather than destroyed, since this runs inside its own handlers, which go
    // on using the object afterwards. The list keeps it until the next edit replaces it.
    ShowWindow(SW_HIDE);
}

BOOL CInPlaceEdit::PreTranslateMessage(MSG* msg) {
    if (msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        // The key codes of Enter and Escape equal their character codes, so OnChar can handle
        // both. Returning TRUE consumes the key, so no WM_CHAR follows and the dialog does not
        // close.
        OnChar(static_cast<UINT>(msg->wParam), 1, 0);
        return TRUE;
    }
    return CEdit::PreTranslateMessage(msg);
}

void CInPlaceEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
    if (ch == VK_ESCAPE || ch == VK_RETURN) {
        // The cancel flag has to be set before EndEdit, which decides by it whether to store. The
        // SetFocus below triggers OnKillFocus, but by then the edit has already ended.
        if (ch == VK_ESCAPE) m_bCancelled = 1;
        EndEdit();
        m_pList->SetFocus();
        return;
    }
    // The box grows with its text, up to the list's right edge, so what is
    // typed stays in view.
    if (m_pList && GetSafeHwnd()) {
        // The new character is not in the box yet, so it is added for measuring; control
        // characters such as backspace add no width. The list's font must be selected into the DC
        // first, or the extent would be that of the DC's default font.
        CString text = GetWindowText();
        if (ch >= 0x20) text += static_cast<char16_t>(ch);
        CClientDC dc(m_pList);
        CFont* old = dc.SelectObject(m_pList->GetFont());
        const int needed = dc.GetTextExtent(text).cx + 5;
        dc.SelectObject(old);
        CRect box, client;
        GetWindowRect(&box);
        // GetWindowRect gives screen coordinates, while MoveWindow on a child expects those of its
        // parent, the list. The box only widens; deleting text does not shrink it.
        m_pList->ScreenToClient(&box);
        m_pList->GetClientRect(&client);
        if (box.Width() < needed) {
            box.right = std::min<int>(box.left + needed, client.right);
            if (box.right > box.left) MoveWindow(&box);
        }
    }
    CEdit::OnChar(ch, repeat, flags);
}

void CInPlaceEdit::OnKillFocus(CWnd* next) {
    CEdit::OnKillFocus(next);
    EndEdit();
}

// ---- list -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CEditListCtrl, CListCtrl)
    ON_NOTIFY_REFLECT(NM_CLICK, &CEditListCtrl::OnClick)
    ON_NOTIFY_REFLECT(NM_DBLCLK, &CEditListCtrl::OnDblClick)
END_MESSAGE_MAP()

CEditListCtrl::CEditListCtrl() = default;
CEditListCtrl::~CEditListCtrl() = default;

// Parses pairs in turn: "Time,60;Date,80" inserts a column of width 60 and then one of width 80. A
// semicolon at the end is allowed, and parsing stops with TRUE at the first piece without a comma,
// so an empty text inserts nothing. A title cannot itself contain a comma.
BOOL CEditListCtrl::SetHeadings(const CString& headings) {
    int start = 0, column = 0;
    for (;;) {
        const int comma = headings.Find(u',', start);
        if (comma < 0) return TRUE;
        const CString title = headings.Mid(start, comma - start);
        int semi = headings.Find(u';', comma + 1);
        if (semi < 0) semi = headings.GetLength();
        const int width = LeadingInt(headings.Mid(comma + 1, semi - comma - 1));
        if (InsertColumn(column++, title, LVCFMT_LEFT, width) < 0) return FALSE;
        start = semi + 1;
        if (start >= headings.GetLength()) return TRUE;
    }
}

// Stores the numbers only; the heading keeps its old text until UpdateCountsHeading runs.
void CEditListCtrl::SetCounts(int excluded, int total) {
    m_nExcludedCount = excluded;
    m_nTotalCount = total;
}

CString CEditListCtrl::CountsHeading(int excluded, int total) {
    // An empty case has no share to show: 0.0 rather than a division by zero.
    const double share = total > 0 ? std::min(excluded * 100.0 / total, 100.0) : 0.0;
    CString s;
    // With 3 of 40 readings excluded this gives "*=3/40(7.5%)".
    s.Format(u"*=%d/%d(%.1f%s)", excluded, total, share, u"%");
    return s;
}

void CEditListCtrl::UpdateCountsHeading(int width) {
    // The column structure only borrows the text pointer, so the string must stay alive until
    // SetColumn returns. The mask names the fields that are filled in; the others are left unset
    // and must not be added to it without a value.
    CString title = CountsHeading(m_nExcludedCount, m_nTotalCount);
    LVCOLUMN col;
    col.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
    col.fmt = LVCFMT_CENTER;
    col.cx = width;
    col.pszText = const_cast<LPWSTR>(title.GetString());
    SetColumn(COL_MARK, &col);
}

std::vector<CString> CEditListCtrl::RowTexts(const BpReading& r) {
    std::vector<CString> t(10);
    // An empty mark means included, and ClickCell and OnOK test for just that, so no other text
    // may be put in this column.
    t[COL_MARK] = r.included == 0 ? CString(u"*") : CString();
    t[COL_NUMBER] = NumberText(r);
    t[COL_TIME] = TimeText(r);
    t[COL_DATE] = DateText(r);
    t[COL_BP] = (r.systolic <= 0 ? CString(u"---/") : Num(r.systolic) + u"/") +
                (r.diastolic <= 0 ? CString(u"---") : Num(r.diastolic));
    t[COL_PULSE] = r.pulse <= 0 ? CString(u"---") : Num(r.pulse);
    t[COL_MEAN] = r.mean <= 0 ? CString(u"---") : Num(r.mean);
    // The pulse pressure is shown only when the three values are in order, diastolic below mean
    // below systolic: 120/80 with mean 93 shows 40, while the same pair with mean 0 shows "---".
    const bool ppValid = r.systolic > 0 && r.diastolic > 0 && r.mean < r.systolic && r.diastolic < r.mean;
    t[COL_PP] = ppValid ? Num(r.systolic - r.diastolic) : CString(u"---");
    t[COL_ERROR] = ErrorText(r);
    t[COL_COMMENT] = r.comment;
    return t;
}

BOOL CEditListCtrl::ReadRowReading(int row, BpReading& out) const {
    if (row < 0 || row >= GetItemCount()) return FALSE;
    // Starts from defaults because a row does not carry everything: index, marker, included and
    // the device value are not restored from the texts.
    out = BpReading{};
    const CString bp = GetItemText(row, COL_BP);
    const int slash = bp.Find(u'/');
    // "120/80" splits into 120 and 80, and "---/80" into 0 and 80. Without a slash the whole text
    // counts as systolic and diastolic is 0.
    out.systolic = LeadingInt(slash < 0 ? bp : bp.Left(slash));
    out.diastolic = slash < 0 ? 0 : LeadingInt(bp.Mid(slash + 1));
    out.pulse = LeadingInt(GetItemText(row, COL_PULSE));
    out.mean = LeadingInt(GetItemText(row, COL_MEAN));
    out.errorCode = LeadingInt(GetItemText(row, COL_ERROR));
    out.comment = GetItemText(row, COL_COMMENT);
    const CString date = GetItemText(row, COL_DATE);
    // The fixed positions match DateText with a four-digit year: in "05-03-2021" the day is at 0,
    // the month at 3 and the year in the last four characters. A change of that format must be
    // made here too.
    out.year = LeadingInt(date.Right(4));
    out.month = LeadingInt(date.Mid(3, 2));
    out.day = LeadingInt(date.Left(2));
    const CString time = GetItemText(row, COL_TIME);
    out.hour = LeadingInt(time.Left(2));
    out.minute = LeadingInt(time.Right(2));
    return TRUE;
}

void CEditListCtrl::ClickCell(int row, int column) {
    if (row < 0 || row >= GetItemCount()) return;
    if (column == COL_COMMENT) {
        EditSubLabel(row, COL_COMMENT);
        return;
    }
    // Excluding is allowed for any reading, but including again depends on the check further down.
    // The counter moves together with the mark, so the heading agrees with the rows without
    // counting them again.
    if (column != COL_MARK) return;
    if (GetItemText(row, COL_MARK).IsEmpty()) {
        SetItemText(row, COL_MARK, u"*");
        ++m_nExcludedCount;
        UpdateCountsHeading(150);
        return;
    }
    BpReading r;
    // A reading the recorder did not measure cannot count in the statistics.
    if (ReadRowReading(row, r) && IsValidReading(r)) {
        SetItemText(row, COL_MARK, u"");
        --m_nExcludedCount;
        UpdateCountsHeading(150);
    }
}

int CEditListCtrl::HitTestEx(CPoint point, int* column) const {
    if (column) *column = 0;
    // Outside report view there are no columns to walk, so the plain hit test answers and the
    // column stays 0.
    if ((GetStyle() & LVS_TYPEMASK) != LVS_REPORT) return HitTest(point);
    CHeaderCtrl* header = GetHeaderCtrl();
    const int columns = header ? header->GetItemCount() : 0;
    const int top = GetTopIndex();
    // The last row may show only in part: it counts as well.
    const int bottom = std::min(top + GetCountPerPage() + 1, GetItemCount());
    for (int row = top; row < bottom; ++row) {
        CRect rect;
        if (!GetItemRect(row, &rect, LVIR_BOUNDS) || point.y < rect.top || point.y >= rect.bottom) continue;
        // The row's left edge goes negative when the list is scrolled sideways, which makes the
        // column walk follow the scrolling. With a left edge of -30 and widths 50 and 60, x = 25
        // lies past column 0, which ends at 20, and hits column 1. The pixel on a shared border
        // goes to the left column.
        int left = rect.left;
        for (int c = 0; c < columns; ++c) {
            const int width = GetColumnWidth(c);
            if (point.x >= left && point.x <= left + width) {
                if (column) *column = c;
                return row;
            }
            left += width;
        }
    }
    return -1;
}

CInPlaceEdit* CEditListCtrl::EditSubLabel(int row, int column) {
    // An open edit is finished first so its text reaches its own row before the box is replaced.
    // It also means that reopening the same cell starts from the text just stored, read by
    // GetItemText below.
    if (m_edit && !m_edit->IsEnded()) m_edit->EndEdit();
    if (!EnsureVisible(row, TRUE)) return nullptr;
    CHeaderCtrl* header = GetHeaderCtrl();
    if (!header || column >= header->GetItemCount() || GetColumnWidth(column) <= 4) return nullptr;
    CRect rowRect;
    GetItemRect(row, &rowRect, 0);
    int offset = 0;
    for (int i = 0; i < column; ++i) offset += GetColumnWidth(i);
    CRect client;
    GetClientRect(&client);
    // A cell scrolled out at either side is brought into view first.
    if (offset + rowRect.left < 0 || offset + rowRect.left > client.right) {
        const int by = offset + rowRect.left;
        Scroll(CSize(by, 0));
        CRect moved;
        // The row is measured again because the control may scroll by less than asked when it
        // reaches the end of its range.
        GetItemRect(row, &moved, 0);
        rowRect.left = moved.left;
    }
    CRect cell;
    cell.left = rowRect.left + offset + 4;
    cell.right = std::min<int>(cell.left + GetColumnWidth(column) - 3, client.right);
    cell.top = rowRect.top;
    cell.bottom = rowRect.bottom - 1;
    // Assigning here destroys the previous box, which has ended by now. The caller gets a borrowed
    // pointer that is valid only until the next edit.
    m_edit = std::make_unique<CInPlaceEdit>(this, row, column, GetItemText(row, column));
    if (!m_edit->CreateOver(cell)) {
        m_edit.reset();
        return nullptr;
    }
    return m_edit.get();
}

void CEditListCtrl::OnClick(NMHDR* hdr, LRESULT* result) {
    const auto* act = reinterpret_cast<NMITEMACTIVATE*>(hdr);
    if (result) *result = 0;
    int column = 0;
    // Clicks are resolved through HitTestEx because the action point has to be matched to a column
    // as well as a row; a click on no cell is ignored.
    const int row = HitTestEx(CPoint(act->ptAction.x, act->ptAction.y), &column);
    if (row >= 0) ClickCell(row, column);
}

void CEditListCtrl::OnDblClick(NMHDR* hdr, LRESULT* result) {
    // The press before a double click toggled the mark already; this one
    // toggles it back, as a double click on a toggle does.
    OnClick(hdr, result);
}

// ---- dialog ---------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CEditBPDataDlg, CDialog)
    ON_BN_CLICKED(CEditBPDataDlg::IDC_CONFIRM, &CEditBPDataDlg::OnOK)
    ON_BN_CLICKED(CEditBPDataDlg::IDC_EXPORT, &CEditBPDataDlg::OnExport)
END_MESSAGE_MAP()

CEditBPDataDlg::CEditBPDataDlg(CWnd* parent) : CDialog(IDD_EDIT_BP_DATA, parent) {}

// The job objects must outlive their threads, which hold raw pointers to them. Joining comes only
// after the wait, when each worker has nothing left to do but return.
CEditBPDataDlg::~CEditBPDataDlg() {
    // An export may be waiting for its file dialog or message box, which run
    // on this thread: serve them until every export has finished.
    while (ExportsRunning() > 0) kv::ProcessPendingEvents();
    for (auto& job : m_exports)
        if (job->thread.joinable()) job->thread.join();
}

int CEditBPDataDlg::ExportsRunning() const {
    // Finished jobs stay in m_exports until the dialog is destroyed, so the done flag tells
    // running from finished, not the size of the vector.
    return static_cast<int>(std::count_if(m_exports.begin(), m_exports.end(), [](const auto& j) { return !j->done.load(); }));
}

void CEditBPDataDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LIST, m_list);
}

BOOL CEditBPDataDlg::OnInitDialog() {
    // The base call runs the data exchange that attaches m_list to its control, so it has to
    // precede all use of the list.
    CDialog::OnInitDialog();
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_list.SetHeadings(Text(u"Dialog Setting", u"IDS_SET_HEADING"));
    // The rows need ten columns; a heading text with fewer gets plain titles.
    static const char16_t* const kFallback[] = {u"*", u"No.", u"Time", u"Date", u"Sys/Dia", u"Pulse", u"Mean", u"PP", u"Error", u"Comment"};
    // Starts at the number of columns already present: a heading text that gave 7 gets "PP",
    // "Error" and "Comment" added at 7 to 9. Without a header control the loop is skipped.
    for (int i = m_list.GetHeaderCtrl() ? m_list.GetHeaderCtrl()->GetItemCount() : 10; i < 10; ++i)
        m_list.InsertColumn(i, kFallback[i], LVCFMT_LEFT, 80);
    if (CWnd* ok = GetDlgItem(IDC_CONFIRM)) ok->SetFocus();
    FillList();
    // Follows FillList, which computes both counts; the list needs them as the starting point for
    // its own counting on clicks.
    m_list.SetCounts(m_nExcluded, m_nTotal);
    LoadLanguageTexts();
    return TRUE;
}

void CEditBPDataDlg::LoadLanguageTexts() {
    SetWindowText(Text(u"Message Setting", u"IDS_EDIT_PREDATA"));
    SetDlgItemText(IDC_CONFIRM, Text(u"Message Setting", u"IDS_MAKE_SURE"));
    SetDlgItemText(IDCANCEL, Text(u"Message Setting", u"IDS_CANCEL"));
    SetDlgItemText(IDC_EXPORT, Text(u"Dialog Setting", u"IDS_DERIVE_DATA"));
}

void CEditBPDataDlg::FillList() {
    // Clearing the rows and resetting the count allows repeated calls. Without a case the total is
    // 0 and the list stays empty.
    m_list.DeleteAllItems();
    m_nExcluded = 0;
    m_nTotal = m_pController ? static_cast<int>(m_pController->allReadings.size()) : 0;
    for (int i = 0; i < m_nTotal; ++i) {
        const BpReading& r = m_pController->allReadings[i];
        const std::vector<CString> texts = CEditListCtrl::RowTexts(r);
        m_list.InsertItem(i, u"");
        for (int c = 1; c < 10; ++c) m_list.SetItemText(i, c, texts[c]);
        if (r.included == 0) {
            m_list.SetItemText(i, 0, u"*");
            ++m_nExcluded;
        }
    }
    CString title = CEditListCtrl::CountsHeading(m_nExcluded, m_nTotal);
    LVCOLUMN col;
    col.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
    col.fmt = LVCFMT_CENTER;
    col.cx = 125;
    col.pszText = const_cast<LPWSTR>(title.GetString());
    m_list.SetColumn(0, &col);
}

void CEditBPDataDlg::OnOK() {
    // Confirming while a comment is still being typed must keep it, so the edit is ended before
    // the cells are read. For an edit that has already ended this does nothing.
    if (CInPlaceEdit* edit = m_list.GetInPlaceEdit()) edit->EndEdit();
    if (m_pController) {
        // The count is rebuilt from zero from the marks instead of being adjusted, so it matches
        // the included flags of the rows processed.
        m_pController->header.IncludedCount = 0;
        // Guards the indexing below if the case holds fewer readings now than when the list was
        // filled.
        const int rows = std::min<int>(m_nTotal, static_cast<int>(m_pController->allReadings.size()));
        for (int j = 0; j < rows && j < m_list.GetItemCount(); ++j) {
            BpReading& r = m_pController->allReadings[j];
            r.comment = m_list.GetItemText(j, CEditListCtrl::COL_COMMENT);
            r.included = m_list.GetItemText(j, CEditListCtrl::COL_MARK).IsEmpty() ? 1 : 0;
            if (r.included) ++m_pController->header.IncludedCount;
        }
    }
    CDialog::OnOK();
}

void CEditBPDataDlg::OnExport() {
    // The export works on its own copy: the dialog may end while it runs.
    auto job = std::make_unique<ExportJob>();
    // The copy comes from the case, not from the rows, so comments edited in the list but not yet
    // confirmed with OK are not exported.
    if (m_pController) job->readings = m_pController->allReadings;
    job->heading = Text(u"Dialog Setting", u"IDS_FILE_HEADING");
    // The raw pointer stays valid when the vector grows, because the vector moves the unique_ptr
    // and not the job. The job is stored before its thread starts, so ExportsRunning counts it
    // from the beginning.
    ExportJob* raw = job.get();
    m_exports.push_back(std::move(job));
    raw->thread = std::thread(&CEditBPDataDlg::ExportBPDataToCsv, raw);
}

BOOL CEditBPDataDlg::WriteCsv(const CString& path, const CString& heading, const std::vector<BpReading>& readings) {
    // Binary mode keeps the line ends as the single "\n" written below.
    FILE* f = std::fopen(path.ToUtf8().c_str(), "wb");
    if (!f) return FALSE;
    auto dash = [](int v) { return v < 1 ? CString(u"---") : Num(v); };
    bool ok = true;
    auto put = [&](const CString& line) {
        // The first call only asks for the size in bytes, which can exceed the number of
        // characters in a multibyte code page. Passing the length explicitly keeps a terminating
        // zero out of the file.
        const int n = WideCharToMultiByte(CP_ACP, 0, line.GetString(), line.GetLength(), nullptr, 0, nullptr, nullptr);
        if (n <= 0) return;
        std::string bytes(static_cast<size_t>(n), '\0');
        WideCharToMultiByte(CP_ACP, 0, line.GetString(), line.GetLength(), bytes.data(), n, nullptr, nullptr);
        if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) ok = false;
    };
    put(heading + u", \n");
    for (const BpReading& r : readings) {
        const CString fields[] = {NumberText(r), TimeText(r), DateText(r), dash(r.systolic), dash(r.diastolic),
                                  dash(r.pulse), dash(r.mean), dash(r.systolic - r.diastolic), ErrorText(r), r.comment};
        CString line;
        for (size_t i = 0; i < 10; ++i) line += (i ? u"," : u"") + CsvField(fields[i]);
        put(line + u"\n");
    }
    // Buffered data may be written only at closing, so a full disk can first show up here and has
    // to count as a failure.
    if (std::fclose(f) != 0) ok = false;
    return ok ? TRUE : FALSE;
}

// Runs on the worker thread and touches only its job, not the dialog's members. Each way out must
// set done, or the destructor would wait forever.
void CEditBPDataDlg::ExportBPDataToCsv(ExportJob* job) {
    // The filter's name in the user's language ("All Files(*.CSV)" in English).
    CString name = Text(u"Dialog Setting", u"IDS_CSV_FILTER");
    if (name.IsEmpty()) name = u"All Files(*.CSV)";
    const CString filter = name + u"|*.CSV||";
    CFileDialog dlg(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter);
    if (dlg.DoModal() != IDOK) {
        // Cancelling the file dialog gives the same exit code as a successful export; 0 is set
        // only when writing failed.
        job->exitCode = 1;
        job->done = true;
        return;
    }
    CString path = dlg.GetPathName();
    if (path.Right(4) != u".CSV") path += u".CSV";
    if (!WriteCsv(path, job->heading, job->readings)) {
        MessageBoxW(nullptr, Text(u"Global Setting", u"IDS_AWPTOFILEERROR"), g_strProductName, MB_OK);
        job->exitCode = 0;
    } else {
        MessageBoxW(nullptr, Text(u"Global Setting", u"IDS_SAVEFILESUCCESS"), g_strProductName, MB_OK);
        job->exitCode = 1;
    }
    // Set last, after the exit code and the closing message box, because the destructor stops
    // serving events once it sees this flag.
    job->done = true;
}
