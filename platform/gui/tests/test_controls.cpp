// Controls keeping the state dialogs read: directory lists, scroll bars, the
// report list, combo boxes, spin buttons, date pickers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <atomic>
#include <thread>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

#include "platform/gdi/Gdi.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/PaintDC.h"
#include "platform/gui/tests/GuiTestUtil.h"

namespace {

// Most tests here run real controls inside one modal dialog and check the state and notifications
// they give back. Such a test constructs a CControlsDlg and hands InDialog a lambda, which the
// driver calls while DoModal is running, so the controls are used only inside that lambda.
// Notifications go through the message map into vectors and counters on the dialog object, and the
// lambda reads these through its captured dlg. The file dialog test uses the driver alone, with
// the dialog on a worker thread.
constexpr UINT IDD_CONTROLS = 9301;
constexpr int IDC_FOLDERS = 1401, IDC_PATH = 1402, IDC_BAR = 1403, IDC_LIST = 1404, IDC_COMBO = 1405;
constexpr int IDC_SPIN = 1406, IDC_BUDDY = 1407, IDC_DATE = 1408, IDC_NOTES = 1409;

// Row order matters: SiblingOrderAndWindowIcon expects the folder list first, the path text second
// and the notes edit last. Some styles carry a test too: CBS_SORT gives the combo its order and
// DTS_SHOWNONE lets the date picker hold no date.
KV_DIALOG_TEMPLATE(Controls, {IDD_CONTROLS, "Controls", 300, 200, {
    {IDC_FOLDERS, kv::Ctl::ListBox, LBS_NOTIFY, "", 5, 5, 100, 80},
    {IDC_PATH, kv::Ctl::Static, SS_LEFT, "", 110, 5, 180, 10},
    {IDC_BAR, kv::Ctl::ScrollBar, SBS_HORZ, "", 5, 90, 200, 10},
    {IDC_LIST, kv::Ctl::ListCtrl, LVS_REPORT | LVS_EDITLABELS, "", 5, 105, 200, 60},
    {IDC_COMBO, kv::Ctl::ComboBox, CBS_DROPDOWNLIST | CBS_SORT, "", 210, 20, 80, 60},
    {IDC_BUDDY, kv::Ctl::Edit, ES_NUMBER, "", 210, 90, 40, 12},
    {IDC_SPIN, kv::Ctl::Spin, UDS_SETBUDDYINT | UDS_ALIGNRIGHT, "", 250, 90, 10, 12},
    {IDC_DATE, kv::Ctl::DateTime, DTS_SHOWNONE, "", 210, 110, 80, 12},
    {IDC_NOTES, kv::Ctl::Edit, ES_MULTILINE | ES_WANTRETURN, "", 210, 130, 80, 40},
}});

// One recorded call of OnHScroll; the position is kept signed, so the handler casts it from UINT.
struct Scroll {
    UINT code;
    int pos;
};

class CControlsDlg : public CDialog {
public:
    CControlsDlg() : CDialog(IDD_CONTROLS) {}
    std::vector<Scroll> m_scrolls;
    // Codes of list clicks, double clicks and header clicks in order of arrival; label edits and
    // custom draw go to other handlers and leave no entry.
    std::vector<UINT> m_notes;
    int m_dateChanges = 0;
    int m_comboChanges = 0;
    // Filled before the decision whether to take the key, so F1 is recorded as well.
    std::vector<UINT> m_keys;
    CString m_folderChosen;
    // A key press is decided here alone: the base class sees only the other messages.
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN) {
            m_keys.push_back(static_cast<UINT>(msg->wParam));
            return msg->wParam == VK_F1;  // F1 is taken here, others go on
        }
        return CDialog::PreTranslateMessage(msg);
    }
protected:
    // Only records. Since it never moves the thumb, a test can see that a user action alone leaves
    // the position as it was. A null bar, which MFC passes for a window's built-in scroll bars, is
    // ignored.
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override {
        if (bar && bar->GetDlgCtrlID() == IDC_BAR) m_scrolls.push_back({code, static_cast<int>(pos)});
    }
    // Follows a double click into a folder. DlgDirSelectExW answers true for a folder and fills
    // buf with its path, which then becomes the new listing; for a file it answers false and both
    // the list and m_folderChosen stay as they are.
    void OnFolderDblClk() {
        char16_t buf[MAX_PATH];
        if (DlgDirSelectExW(this, buf, MAX_PATH, IDC_FOLDERS)) {
            m_folderChosen = buf;
            CString spec = m_folderChosen;
            // DlgDirListW takes a writable buffer, so the path is copied into one of MAX_PATH
            // characters. The resize pads with nulls, which keeps the path terminated at its own
            // length.
            std::u16string room(spec.str());
            room.resize(MAX_PATH);
            DlgDirListW(this, room.data(), IDC_FOLDERS, IDC_PATH, DDL_EXCLUSIVE | DDL_DIRECTORY);
        }
    }
    void OnListNote(NMHDR* hdr, LRESULT* result) { m_notes.push_back(hdr->code); *result = 0; }
    // The cast holds because the map routes only LVN_ENDLABELEDIT here, whose structure begins
    // with the NMHDR. A null text, meaning a cancelled edit, is refused like an empty one.
    void OnEndEdit(NMHDR* hdr, LRESULT* result) {
        auto* info = reinterpret_cast<NMLVDISPINFO*>(hdr);
        // Empty names are refused.
        *result = info->item.pszText && info->item.pszText[0] ? TRUE : FALSE;
    }
    // Colours are asked for in stages, and each answer requests the next: the whole list, then
    // each row, then each cell. Without either of the first two answers the cell stage, where the
    // colours are set, would not arrive.
    void OnCustomDraw(NMHDR* hdr, LRESULT* result) {
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
        switch (cd->nmcd.dwDrawStage) {
        case CDDS_PREPAINT: *result = CDRF_NOTIFYITEMDRAW; break;
        case CDDS_ITEMPREPAINT: *result = CDRF_NOTIFYSUBITEMDRAW; break;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
            // Excluded rows grey, their second column red on yellow.
            if (GetListRowExcluded(static_cast<int>(cd->nmcd.dwItemSpec))) {
                cd->clrText = cd->iSubItem == 1 ? RGB(255, 0, 0) : RGB(128, 128, 128);
                // Column 0 of an excluded row keeps its default background; only column 1 gets
                // one.
                if (cd->iSubItem == 1) cd->clrTextBk = RGB(255, 255, 0);
            }
            *result = CDRF_DODEFAULT;
            break;
        default: *result = CDRF_DODEFAULT;
        }
    }
    void OnDateChange(NMHDR*, LRESULT* result) { ++m_dateChanges; *result = 0; }
    void OnComboChange() { ++m_comboChanges; }
    // A row counts as excluded when its item data is 1; rows whose data was not set hold 0 and
    // keep the default colours.
    bool GetListRowExcluded(int row) { return static_cast<CListCtrl*>(GetDlgItem(IDC_LIST))->GetItemData(row) == 1; }
    DECLARE_MESSAGE_MAP()
};
// The three click codes share one handler because they are merely recorded. Label edits and custom
// draw have their own, as their result decides what the list does next.
BEGIN_MESSAGE_MAP(CControlsDlg, CDialog)
    ON_LBN_DBLCLK(IDC_FOLDERS, &CControlsDlg::OnFolderDblClk)
    ON_NOTIFY(NM_CLICK, IDC_LIST, &CControlsDlg::OnListNote)
    ON_NOTIFY(NM_DBLCLK, IDC_LIST, &CControlsDlg::OnListNote)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_LIST, &CControlsDlg::OnListNote)
    ON_NOTIFY(LVN_ENDLABELEDIT, IDC_LIST, &CControlsDlg::OnEndEdit)
    ON_NOTIFY(NM_CUSTOMDRAW, IDC_LIST, &CControlsDlg::OnCustomDraw)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_DATE, &CControlsDlg::OnDateChange)
    ON_CBN_SELCHANGE(IDC_COMBO, &CControlsDlg::OnComboChange)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

// Runs `body` inside the dialog through the driver.
template <class F>
void InDialog(CControlsDlg& dlg, F body) {
    kv::ModalDriver driver(kvtest::GTestFailure());
    // The expectation has to be registered before DoModal, which does not return until the dialog
    // ends.
    driver.ExpectDialog(IDD_CONTROLS, [&](CDialog& d) {
        body(d);
        // A failed ASSERT inside body returns from that lambda only, so this line still runs and
        // the dialog closes instead of staying open.
        d.EndDialog(IDOK);
    });
    dlg.DoModal();
}

TEST(Controls, DirectoryListWalksFoldersWithoutChangingDirectory) {
    QTemporaryDir tmp;
    // Creates both levels; 2026 lies inside Cases and so must not show up in the listing of the
    // top folder.
    QDir(tmp.path()).mkpath("Cases/2026");
    QDir(tmp.path()).mkpath("Archive");
    // The temporary QFile closes at once and leaves an empty file behind, there to be left out of
    // the first listing and found in the later one.
    QFile(tmp.filePath("note.kvc")).open(QIODevice::WriteOnly);
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    CControlsDlg dlg;
    InDialog(dlg, [&](CDialog& d) {
        CString spec = CString::FromUtf8(tmp.path().toStdString());
        std::u16string room(spec.str());
        room.resize(MAX_PATH);
        ASSERT_TRUE(DlgDirListW(&d, room.data(), IDC_FOLDERS, IDC_PATH, DDL_EXCLUSIVE | DDL_DIRECTORY));
        auto* list = static_cast<CListBox*>(d.GetDlgItem(IDC_FOLDERS));
        std::vector<CString> entries;
        for (int i = 0; i < list->GetCount(); ++i) { CString t; list->GetText(i, t); entries.push_back(t); }
        EXPECT_EQ(entries, (std::vector<CString>{u"[..]", u"[Archive]", u"[Cases]"}));  // folders only
        CString shown;
        d.GetDlgItemText(IDC_PATH, shown);
        EXPECT_EQ(shown, spec);

        list->DoubleClick(2);  // into Cases
        // The selected path ends in a slash, while the listed folder is reported without one.
        EXPECT_EQ(dlg.m_folderChosen, spec + u"/Cases/");
        EXPECT_EQ(list->GetListedFolder(), spec + u"/Cases");
        EXPECT_EQ(kv::LastListedFolder(), spec + u"/Cases");
        list->DoubleClick(0);  // back up through [..]
        EXPECT_EQ(list->GetListedFolder(), spec);

        // With files as well.
        std::u16string again(spec.str());
        again.resize(MAX_PATH);
        // Control id 0 means that no path text is updated.
        DlgDirListW(&d, again.data(), IDC_FOLDERS, 0, DDL_EXCLUSIVE | DDL_ARCHIVE | DDL_DIRECTORY);
        // Files come after the folders: [..], [Archive] and [Cases] take 0 to 2.
        EXPECT_EQ(list->FindStringExact(-1, u"note.kvc"), 3);
        list->SetCurSel(3);
        char16_t out[MAX_PATH];
        // False says that the selection is not a folder; the file name is still written to the
        // buffer.
        EXPECT_FALSE(DlgDirSelectExW(&d, out, MAX_PATH, IDC_FOLDERS));
        EXPECT_EQ(CString(out), CString(u"note.kvc"));
    });
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    // The Win32 call is known for changing the current directory, so this checks that two listings
    // and two double clicks left it alone.
    EXPECT_STREQ(before, after);
}

TEST(Controls, ScrollBarPageAndLimit) {
    CControlsDlg dlg;
    InDialog(dlg, [&](CDialog& d) {
        auto* bar = static_cast<CScrollBar*>(d.GetDlgItem(IDC_BAR));
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        si.nMax = 99;
        si.nPage = 10;
        si.nPos = 95;  // beyond the largest thumb position
        bar->SetScrollInfo(&si);
        // 99 - 10 + 1 = 90, so the requested 95 is pulled back to 90.
        EXPECT_EQ(bar->GetScrollLimit(), 90);  // max - page + 1
        EXPECT_EQ(bar->GetScrollPos(), 90);
        SCROLLINFO got;
        bar->GetScrollInfo(&got, SIF_ALL);
        EXPECT_EQ(got.nMax, 99);
        EXPECT_EQ(got.nPage, 10u);
        // A user action tells the parent, which decides where the thumb goes.
        bar->UserAction(SB_LINEDOWN);
        bar->UserAction(SB_THUMBTRACK, 42);
        ASSERT_EQ(dlg.m_scrolls.size(), 2u);
        EXPECT_EQ(dlg.m_scrolls[0].code, SB_LINEDOWN);
        EXPECT_EQ(dlg.m_scrolls[1].code, SB_THUMBTRACK);
        EXPECT_EQ(dlg.m_scrolls[1].pos, 42);
        EXPECT_EQ(bar->GetScrollPos(), 90);
        // Below the minimum, so it is clamped to 0.
        bar->SetScrollPos(-5);
        EXPECT_EQ(bar->GetScrollPos(), 0);
    });
}

TEST(Controls, ReportListSelectionNotificationsEditsAndColours) {
    CControlsDlg dlg;
    InDialog(dlg, [&](CDialog& d) {
        auto* list = static_cast<CListCtrl*>(d.GetDlgItem(IDC_LIST));
        // With full-row selection a click in column 1 selects the row, as one on the label does.
        list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
        list->InsertColumn(0, u"Name", LVCFMT_LEFT, 80);
        list->InsertColumn(1, u"Value", LVCFMT_RIGHT, 60);
        for (int i = 0; i < 3; ++i) {
            CString n;
            n.Format(u"row%d", i);
            list->InsertItem(i, n);
            list->SetItemText(i, 1, u"x");
        }
        list->SetItemData(1, 1);  // the excluded row

        list->ClickItem(2, 1);
        list->DoubleClickItem(0);
        list->GetHeaderCtrl()->ClickItem(1);
        // The double click adds NM_DBLCLK alone, with no NM_CLICK before it.
        EXPECT_EQ(dlg.m_notes, (std::vector<UINT>{NM_CLICK, NM_DBLCLK, LVN_COLUMNCLICK}));
        EXPECT_EQ(list->GetSelectionMark(), 0);
        EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 0);
        // Adds row 2 to the selection; row 0, selected by the double click, stays selected.
        list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        EXPECT_EQ(list->GetSelectedCount(), 2u);
        POSITION pos = list->GetFirstSelectedItemPosition();
        // Each call returns the row at pos and moves pos on; it becomes null after the last
        // selected row.
        EXPECT_EQ(list->GetNextSelectedItem(pos), 0);
        EXPECT_EQ(list->GetNextSelectedItem(pos), 2);
        EXPECT_EQ(pos, nullptr);

        // Label edits: the editor holds the label; the text is taken when the parent answers TRUE.
        CEdit* editor = list->EditLabel(0);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->GetWindowText(), CString(u"row0"));
        CString name = u"renamed", empty;
        // OnEndEdit accepts only the first of these three: the empty text and the null one leave
        // row2 and row1 as they were.
        list->EndLabelEdit(0, &name);
        list->EndLabelEdit(2, &empty);
        list->EndLabelEdit(1, nullptr);
        EXPECT_EQ(list->GetItemText(0, 0), CString(u"renamed"));
        EXPECT_EQ(list->GetItemText(2, 0), CString(u"row2"));
        EXPECT_EQ(list->GetItemText(1, 0), CString(u"row1"));

        // Per-cell colours from the parent's custom draw.
        EXPECT_EQ(list->GetCellColours(1, 0).text, RGB(128, 128, 128));
        EXPECT_EQ(list->GetCellColours(1, 1).text, RGB(255, 0, 0));
        EXPECT_EQ(list->GetCellColours(1, 1).back, RGB(255, 255, 0));
        EXPECT_EQ(list->GetCellColours(0, 1).text, CLR_DEFAULT);

        // Deleting moves the selection mark with its row.
        list->SetSelectionMark(2);
        list->DeleteItem(0);
        // Row 2 has become row 1, and the mark went with it.
        EXPECT_EQ(list->GetSelectionMark(), 1);
        list->DeleteColumn(0);
        // With the name column gone, the value column moves to index 0. The row now at 0 is the
        // former row 1, which is why its data is 1.
        EXPECT_EQ(list->GetItemText(0, 0), CString(u"x"));
        EXPECT_EQ(list->GetItemData(0), 1u);  // item data stays with the row
    });
}

TEST(Controls, SortedComboPrefixSearchAndSpinBuddy) {
    CControlsDlg dlg;
    InDialog(dlg, [&](CDialog& d) {
        auto* combo = static_cast<CComboBox*>(d.GetDlgItem(IDC_COMBO));
        // Added out of order on purpose: sorted, they stand as default, Report_A4, Report_B5.
        combo->AddString(u"Report_B5");
        combo->AddString(u"default");
        combo->AddString(u"Report_A4");
        CString t;
        combo->GetLBText(0, t);
        EXPECT_EQ(t, CString(u"default"));  // case-insensitive order
        EXPECT_EQ(combo->FindString(-1, u"report_a"), 1);
        EXPECT_EQ(combo->FindString(1, u"REPORT"), 2);  // after the start, wrapping
        // Only a prefix of two entries, so the exact search finds nothing.
        EXPECT_EQ(combo->FindStringExact(-1, u"report"), CB_ERR);
        EXPECT_EQ(combo->GetCurSel(), CB_ERR);
        combo->SetCurSel(1);
        EXPECT_EQ(dlg.m_comboChanges, 0);  // set by code: no notification
        combo->Choose(2);
        EXPECT_EQ(dlg.m_comboChanges, 1);
        EXPECT_EQ(combo->GetCurSel(), 2);

        auto* spin = static_cast<CSpinButtonCtrl*>(d.GetDlgItem(IDC_SPIN));
        // The buddy is set before the position, so that SetPos can write its number into the edit.
        spin->SetBuddy(d.GetDlgItem(IDC_BUDDY));
        spin->SetRange32(50, 280);
        spin->SetPos(279);
        EXPECT_EQ(d.GetDlgItemInt(IDC_BUDDY), 279u);
        spin->Step(+1);
        spin->Step(+1);  // stops at the upper end
        EXPECT_EQ(spin->GetPos(), 280);
        // The link works both ways: a number put into the edit becomes the spin button's position.
        d.SetDlgItemText(IDC_BUDDY, u"60");
        EXPECT_EQ(spin->GetPos(), 60);

        auto* date = static_cast<CDateTimeCtrl*>(d.GetDlgItem(IDC_DATE));
        KvDateTime v{2026, 12, 31, 9, 30, 0};
        date->SetTime(&v);
        EXPECT_EQ(dlg.m_dateChanges, 0);  // set by code: no notification
        KvDateTime got;
        EXPECT_EQ(date->GetTime(got), GDT_VALID);
        EXPECT_EQ(got.day, 31);
        // Null stands for no date. It counts as a user's change, so the parent is notified, unlike
        // after SetTime.
        date->UserSetTime(nullptr);
        EXPECT_EQ(date->GetTime(got), GDT_NONE);
        EXPECT_EQ(dlg.m_dateChanges, 1);
    });
}

TEST(Controls, WindowFontsComeFromFontObjects) {
    CControlsDlg dlg;
    InDialog(dlg, [&](CDialog& d) {
        CFont big;
        ASSERT_TRUE(big.CreatePointFont(180, u"Verdana"));
        CWnd* path = d.GetDlgItem(IDC_PATH);
        path->SetFont(&big);
        EXPECT_EQ(path->GetQWidget()->font().pixelSize(), big.ToQFont().pixelSize());
        // The window owns the font returned here, so it must not be deleted.
        CFont* back = path->GetFont();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->ToQFont().pixelSize(), big.ToQFont().pixelSize());
    });
}

TEST(Controls, KeysPassPreTranslateMessageOfTheWindowsAbove) {
    CControlsDlg dlg;
    InDialog(dlg, [&](CDialog& d) {
        QWidget* edit = d.GetDlgItem(IDC_BUDDY)->GetQWidget();
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        // The event carries its text as well as its key, because a Qt edit inserts the text.
        // sendEvent delivers at once and does not take ownership, so events on the stack are fine.
        QKeyEvent digit(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
        QCoreApplication::sendEvent(edit, &f1);
        QCoreApplication::sendEvent(edit, &digit);
        // The virtual key code of a digit equals its character code, hence '7'.
        EXPECT_EQ(dlg.m_keys, (std::vector<UINT>{VK_F1, '7'}));
        EXPECT_EQ(d.GetDlgItemInt(IDC_BUDDY), 7u);  // not taken: the edit got it
    });
}

TEST(Controls, MultiLineEditGivesCrLfAndKeepsItsLimit) {
    CControlsDlg dlg;
    InDialog(dlg, [&](CDialog& d) {
        auto* notes = static_cast<CEdit*>(d.GetDlgItem(IDC_NOTES));
        notes->SetWindowText(u"first\r\nsecond");
        EXPECT_EQ(notes->GetLineCount(), 2);
        EXPECT_EQ(notes->GetWindowText(), CString(u"first\r\nsecond"));
        notes->LimitText(8);
        // 3 for abc, 2 for the line break and 3 for def make 8, so ghij is dropped. None of the
        // earlier 13 characters remain, so typing replaces the old text.
        kv::TypeDlgItemText(&d, IDC_NOTES, u"abc\r\ndefghij");
        EXPECT_EQ(notes->GetWindowText(), CString(u"abc\r\ndef"));  // CR LF counts two
    });
}

TEST(Controls, SaveDialogFromWorkerThread) {
    kv::ModalDriver driver(kvtest::GTestFailure());
    driver.ExpectFileDialog(u"/tmp/readings.csv");
    // Set last by the worker, after result and chosen are written.
    std::atomic<bool> done{false};
    CString chosen;
    INT_PTR result = 0;
    std::thread worker([&] {
        CFileDialog save(FALSE, u"csv", u"case.csv", OFN_OVERWRITEPROMPT, u"CSV (*.csv)|*.csv||");
        result = save.DoModal();
        chosen = save.GetPathName();
        done = true;
    });
    // This thread has to keep pumping while the worker waits in DoModal; joining first would block
    // both. The check is an EXPECT so that join is reached even on failure, since destroying a
    // joinable thread ends the program.
    EXPECT_TRUE(driver.PumpUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(result, IDOK);
    // The path given to the driver wins over the suggested case.csv.
    EXPECT_EQ(chosen, CString(u"/tmp/readings.csv"));
}

TEST(Controls, SiblingOrderAndWindowIcon) {
    CControlsDlg dlg;
    InDialog(dlg, [&](CDialog& d) {
        CWnd* first = d.GetWindow(GW_CHILD);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetDlgCtrlID(), IDC_FOLDERS);  // template order
        CWnd* next = first->GetWindow(GW_HWNDNEXT);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->GetDlgCtrlID(), IDC_PATH);
        EXPECT_EQ(next->GetWindow(GW_HWNDPREV), first);
        // The chain does not wrap: nothing comes before the first sibling.
        EXPECT_EQ(first->GetWindow(GW_HWNDPREV), nullptr);
        EXPECT_EQ(first->GetWindow(GW_HWNDLAST)->GetDlgCtrlID(), IDC_NOTES);

        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(Qt::red);
        HICON icon = kv::IconFromImage(img);
        d.SetIcon(icon, TRUE);
        EXPECT_FALSE(d.GetQWidget()->windowIcon().isNull());
        // The caller keeps ownership of the icon after SetIcon, so it is destroyed here.
        DestroyIcon(icon);
    });
}

TEST(Controls, DialogRendersToPng) {
    // Removes its folder when it goes out of scope, so it has to outlive the reading of the image.
    QTemporaryDir tmp;
    CControlsDlg dlg;
    InDialog(dlg, [&](CDialog& d) {
        const QString path = tmp.filePath("controls.png");
        ASSERT_TRUE(kv::RenderToPng(&d, CString::FromUtf8(path.toStdString())));
        const QImage img(path);
        CRect rc;
        d.GetClientRect(&rc);
        // The picture covers the client area only. An image that failed to load has width 0 and
        // fails here too.
        EXPECT_EQ(img.width(), rc.Width());
        EXPECT_EQ(img.height(), rc.Height());
    });
}

}  // namespace
