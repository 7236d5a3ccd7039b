// The readings editor and its CSV export, headless.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controller/DeviceController.h"
#include "casefile/dialogs/EditBPDataDlg.h"
#include "casefile/tests/CaseTestUtil.h"
#include "config/Build.h"
#include "config/ConfigManagers.h"
#include "config/Language.h"
#include "platform/CodePage.h"
#include "platform/gui/ModalDriver.h"
#include "casefile/dialogs/tests/EnglishR4Test.h"
#include "tests/support/KvTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Checks the readings editor from the text of its rows to the bytes of its CSV export. The dialog
// works on the readings of the fixture's controller through a pointer: the list takes its cells
// from them, clicks and comment edits change only the list, and OK copies the result back. Each
// dialog test first gives the driver a script, then calls DoModal, which blocks while the script
// clicks and types. Exports run beside the dialog, so a script pumps until none is running before
// it looks at the result. Expected messages come from the same translation table the dialogs use,
// so no wording is fixed here.
CString T(const char16_t* section, const char16_t* key) { return g_Language.Translate(section, key); }

// Index counts from 0, while the editor and the CSV show index + 1. Comment and marker keep the
// defaults of BpReading, so a test that needs them sets them afterwards.
BpReading Reading(int index, int sys, int dia, int mean, int pulse = 70, uint8_t included = 1) {
    BpReading r;
    r.index = index;
    r.systolic = sys, r.diastolic = dia, r.mean = mean, r.pulse = pulse;
    // Day and month differ, so a swapped order would show: the expected text is "03-04-2026", day
    // first.
    r.hour = 8, r.minute = 5, r.day = 3, r.month = 4, r.year = 2026;
    r.included = included;
    return r;
}

// Records of a CSV text as a spreadsheet reads them: fields split at commas
// outside quotes, "" inside quotes one quote, line feeds inside quotes part of
// the field.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    // any is true once the current record has taken a character, so a text that ends in a line
    // feed yields no extra empty record.
    bool quoted = false, any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Looks one character ahead to tell a doubled quote from a closing one. For the four
            // characters """" the first opens, the next two add one quote and the last closes,
            // which leaves a field of a single quote.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += '"', ++i;
            else if (c == '"') quoted = false;
            else field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record.push_back(field), field.clear();
        } else if (c == '\n') {
            record.push_back(field), field.clear();
            records.push_back(record), record.clear();
            any = false;
            // Skips the assignment at the end of the loop body, which would otherwise mark the
            // next record as begun.
            continue;
        } else {
            field += c;
        }
        any = true;
    }
    // Keeps a last record that has no line feed after it.
    if (any) record.push_back(field), records.push_back(record);
    return records;
}

// Types text into a window as key presses, as the keyboard would.
void TypeKeys(CWnd* w, const std::u16string& text) {
    QWidget* q = w->GetQWidget();
    for (char16_t ch : text) {
        const QString s(QChar(static_cast<ushort>(ch)));
        // Qt's key codes for Latin letters are those of the capitals, so the code is taken from
        // the upper-case form while the event's text keeps the character as typed. Carriage return
        // and 27 need their own codes, as Qt's values for Return and Escape are not their
        // character values.
        const int key = ch == u'\r' ? int(Qt::Key_Return) : ch == 27 ? int(Qt::Key_Escape) : int(QChar(ch).toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, s);
        // sendEvent delivers at once, so the effect of each key is in place before the next one.
        // The release goes to the same widget, which therefore has to outlive its press.
        QApplication::sendEvent(q, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, s);
        QApplication::sendEvent(q, &release);
    }
}

class EditBPDataTest : public EnglishR4Test {
protected:
    void SetUp() override {
        // Saved before anything can fail: gtest runs TearDown even after a fatal failure in SetUp,
        // and it would then restore this value.
        savedCodePage = kv::GetAnsiCodePage();
        ASSERT_NO_FATAL_FAILURE(StartApp("kv-editbp"));
        // The export test expects é as the single byte E9, which holds in code page 1252.
        kv::SetAnsiCodePage(1252);
    }
    void TearDown() override {
        kv::SetAnsiCodePage(savedCodePage);
        EnglishR4Test::TearDown();
    }
    CString Path(const char* name) const { return CString::FromUtf8((dir / name).string()); }

    UINT savedCodePage = 0;
    CDeviceController controller;
    // Whatever the driver complains about becomes a test failure without stopping the test.
    kv::ModalDriver driver{[](const std::string& m) { ADD_FAILURE() << m; }};
};

// Column 7 is systolic minus diastolic, 120 - 80 = 40. It turns into dashes when either value is 0
// or when the mean is not below the systolic value, as with 130 against 120. A zero systolic,
// diastolic or mean is shown as dashes in its own place and leaves its neighbours alone.
TEST_F(EditBPDataTest, RowTextsFollowTheReading) {
    struct Case { BpReading r; const char16_t* number; const char16_t* bp; const char16_t* pp; const char16_t* mean; };
    BpReading marked = Reading(4, 120, 80, 93);
    // Each marker step adds a plus sign after the number: index 4 with marker 2 reads "5++".
    marked.marker = 2;
    const Case cases[] = {
        {Reading(0, 120, 80, 93), u"1", u"120/80", u"40", u"93"},
        {Reading(1, 120, 80, 130), u"2", u"120/80", u"---", u"130"},  // mean not below systolic
        {Reading(2, 0, 80, 0), u"3", u"---/80", u"---", u"---"},
        {Reading(3, 120, 0, 93), u"4", u"120/---", u"---", u"93"},
        {marked, u"5++", u"120/80", u"40", u"93"},
    };
    for (const Case& c : cases) {
        const std::vector<CString> t = CEditListCtrl::RowTexts(c.r);
        EXPECT_EQ(t[1], CString(c.number));
        EXPECT_EQ(t[2], CString(u"08:05"));
        EXPECT_EQ(t[3], CString(u"03-04-2026"));
        EXPECT_EQ(t[4], CString(c.bp)) << c.r.index;
        EXPECT_EQ(t[6], CString(c.mean)) << c.r.index;
        EXPECT_EQ(t[7], CString(c.pp)) << c.r.index;
        EXPECT_EQ(t[8], CString(u"0/0"));
    }
    // 3 of 40 is 0.075, shown as a percentage with one decimal.
    EXPECT_EQ(CEditListCtrl::CountsHeading(3, 40), CString(u"*=3/40(7.5%)"));
    // A total of 0 gives 0.0% instead of a division by zero.
    EXPECT_EQ(CEditListCtrl::CountsHeading(0, 0), CString(u"*=0/0(0.0%)"));
}

TEST_F(EditBPDataTest, ClicksOnTheFirstColumnExcludeAndIncludeAndOkWritesBack) {
    // One included reading, one excluded with no systolic value and one excluded but valid, so
    // each kind of click on the first column has a row to act on.
    controller.allReadings = {Reading(0, 120, 80, 93), Reading(1, 0, 80, 0, 70, 0), Reading(2, 130, 85, 100, 72, 0)};
    controller.allReadings[0].comment = u"before";
    CEditBPDataDlg dlg;
    dlg.m_pController = &controller;
    // The script has to be registered before DoModal, which does not return until the dialog ends.
    // It captures by reference, so the dialog and the controller must live until then.
    driver.ExpectDialog(IDD_EDIT_BP_DATA, [&](CDialog& base) {
        auto& d = static_cast<CEditBPDataDlg&>(base);
        CEditListCtrl& list = d.List();
        ASSERT_EQ(list.GetItemCount(), 3);
        EXPECT_EQ(d.m_nExcluded, 2);
        EXPECT_EQ(d.m_nTotal, 3);
        EXPECT_EQ(list.GetItemText(1, 0), CString(u"*"));
        list.ClickItem(0, 0);  // exclude
        EXPECT_EQ(list.GetItemText(0, 0), CString(u"*"));
        // Two rows started out excluded, and the click on row 0 makes it three.
        EXPECT_EQ(list.GetExcludedCount(), 3);
        list.ClickItem(1, 0);  // systolic 0: stays excluded
        EXPECT_EQ(list.GetItemText(1, 0), CString(u"*"));
        list.ClickItem(2, 0);  // valid: included again
        EXPECT_TRUE(list.GetItemText(2, 0).IsEmpty());
        list.ClickItem(2, 4);  // other columns do nothing
        EXPECT_TRUE(list.GetItemText(2, 0).IsEmpty());
        // Only row 2 came back, 3 - 1 = 2; the refused click on row 1 did not change the count.
        EXPECT_EQ(list.GetExcludedCount(), 2);
        // Writes the list cell only. The reading gets the text when the confirm button copies the
        // list back.
        list.SetItemText(2, 9, u"after a walk");
        kv::ClickDlgButton(&d, CEditBPDataDlg::IDC_CONFIRM);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(controller.allReadings[0].included, 0);
    EXPECT_EQ(controller.allReadings[1].included, 0);
    EXPECT_EQ(controller.allReadings[2].included, 1);
    EXPECT_EQ(controller.allReadings[2].comment, CString(u"after a walk"));
    EXPECT_EQ(controller.allReadings[0].comment, CString(u"before"));
    // The header's count is worked out again on OK: of the three readings only the last is
    // included now.
    EXPECT_EQ(controller.header.IncludedCount, 1);
}

TEST_F(EditBPDataTest, CommentEditStoresOnEnterAndKeepsTheCellOnEscape) {
    controller.allReadings = {Reading(0, 120, 80, 93), Reading(1, 121, 81, 94)};
    controller.allReadings[1].comment = u"keep";
    CEditBPDataDlg dlg;
    dlg.m_pController = &controller;
    driver.ExpectDialog(IDD_EDIT_BP_DATA, [&](CDialog& base) {
        auto& d = static_cast<CEditBPDataDlg&>(base);
        CEditListCtrl& list = d.List();
        // A click on column 9, the comment, opens an edit box over the cell, unlike the clicks on
        // columns 0 and 4 in the test above.
        list.ClickItem(0, 9);
        CInPlaceEdit* edit = list.GetInPlaceEdit();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->GetLimitText(), 25u);
        edit->SetWindowText(u"dizzy");
        // Calls the character handler directly. The way through real key events, where the dialog
        // could take Enter for itself, is tested with TypeKeys further down.
        edit->OnChar(VK_RETURN, 1, 0);
        EXPECT_EQ(list.GetItemText(0, 9), CString(u"dizzy"));

        CInPlaceEdit* second = list.EditSubLabel(1, 9);
        ASSERT_NE(second, nullptr);
        // The box starts with the text of its cell, so Escape has something to preserve.
        EXPECT_EQ(second->GetWindowText(), CString(u"keep"));
        second->SetWindowText(u"changed");
        second->OnChar(VK_ESCAPE, 1, 0);
        EXPECT_EQ(list.GetItemText(1, 9), CString(u"keep"));
        list.SetColumnWidth(9, 4);
        EXPECT_EQ(list.EditSubLabel(1, 9), nullptr) << "a column of 4 pixels is not edited";
        // "dizzy" is already in the list cell at this point, and Cancel must drop it before it
        // reaches the reading.
        kv::ClickDlgButton(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(controller.allReadings[0].comment.IsEmpty()) << "Cancel changes no reading";
}

TEST_F(EditBPDataTest, ExportWritesEveryReadingOnAWorkerAndAppendsTheExtension) {
    // The first reading is excluded and is exported all the same. Its mean of 130 is above the
    // systolic value, where the list shows dashes for the difference but the file carries 40.
    controller.allReadings = {Reading(0, 120, 80, 130, 70, 0), Reading(1, 0, 80, 0)};
    controller.allReadings[0].comment = u"caf\u00e9";
    controller.allReadings[1].marker = 1;
    struct Case { const char* chosen; const char* written; };
    // The extension is compared with its case: "a.csv" does not end in ".CSV" and gets it
    // appended, "b.CSV" stays as it is.
    const Case cases[] = {{"a.csv", "a.csv.CSV"}, {"b.CSV", "b.CSV"}};
    for (const Case& c : cases) {
        CEditBPDataDlg dlg;
        dlg.m_pController = &controller;
        driver.ExpectDialog(IDD_EDIT_BP_DATA, [&](CDialog& base) {
            auto& d = static_cast<CEditBPDataDlg&>(base);
            // Both answers are queued before the click, because the export may ask for them as
            // soon as it starts.
            driver.ExpectFileDialog(Path(c.chosen));
            driver.ExpectMessageBox(T(u"Global Setting", u"IDS_SAVEFILESUCCESS"));
            kv::ClickDlgButton(&d, CEditBPDataDlg::IDC_EXPORT);
            // The file may be incomplete until the worker is done, and the worker needs this
            // thread to keep serving its dialogs meanwhile.
            EXPECT_TRUE(driver.PumpUntil([&] { return d.ExportsRunning() == 0; }));
            kv::ClickDlgButton(&d, IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // The heading line ends in a comma and a blank before its line feed. Values follow in the
        // order systolic, diastolic, pulse, mean, difference, error, comment, and the accented
        // letter is one byte, not the two of UTF-8.
        const std::string expected = T(u"Dialog Setting", u"IDS_FILE_HEADING").ToUtf8() + ", \n" +
                                     "1,08:05,03-04-2026,120,80,70,130,40,0/0,caf\xe9\n"
                                     "2+,08:05,03-04-2026,---,80,70,---,---,0/0,\n";
        EXPECT_EQ(casetest::ReadBytes(Path(c.written)), expected) << c.chosen;
    }
}

TEST_F(EditBPDataTest, AnExportThatCannotCreateItsFileSaysSoAndACancelledOneWritesNothing) {
    controller.allReadings = {Reading(0, 120, 80, 93)};
    CEditBPDataDlg dlg;
    dlg.m_pController = &controller;
    driver.ExpectDialog(IDD_EDIT_BP_DATA, [&](CDialog& base) {
        auto& d = static_cast<CEditBPDataDlg&>(base);
        // The folder does not exist, so the file cannot be created there.
        driver.ExpectFileDialog(Path("missing/x.CSV"));
        driver.ExpectMessageBox(T(u"Global Setting", u"IDS_AWPTOFILEERROR"));
        kv::ClickDlgButton(&d, CEditBPDataDlg::IDC_EXPORT);
        EXPECT_TRUE(driver.PumpUntil([&] { return d.ExportsRunning() == 0; }));
        // An empty path is the driver's way of cancelling the file dialog. No message box is
        // queued, since a cancelled export has nothing to report.
        driver.ExpectFileDialog(CString());
        kv::ClickDlgButton(&d, CEditBPDataDlg::IDC_EXPORT);
        EXPECT_TRUE(driver.PumpUntil([&] { return d.ExportsRunning() == 0; }));
        kv::ClickDlgButton(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The failed export must not create the folder on its own.
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(EditBPDataTest, TheDialogWaitsForAnExportStillAskingForItsFile) {
    controller.allReadings = {Reading(0, 120, 80, 93)};
    {
        CEditBPDataDlg dlg;
        dlg.m_pController = &controller;
        driver.ExpectDialog(IDD_EDIT_BP_DATA, [&](CDialog& base) {
            auto& d = static_cast<CEditBPDataDlg&>(base);
            driver.ExpectFileDialog(Path("late.CSV"));
            driver.ExpectMessageBox(T(u"Global Setting", u"IDS_SAVEFILESUCCESS"));
            kv::ClickDlgButton(&d, CEditBPDataDlg::IDC_EXPORT);
            kv::ClickDlgButton(&d, CEditBPDataDlg::IDC_CONFIRM);  // ends at once, the export still running
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }  // the destructor serves the export's questions and joins it
    // Looked at only after the inner scope has ended, because the dialog's destructor is what
    // guarantees that the export has finished.
    EXPECT_TRUE(fs::exists(dir / "late.CSV"));
}

// Comments with commas, quotes and line breaks come back as one field each;
// a line without them is written as it always was.
TEST_F(EditBPDataTest, ExportedCommentsReadBackAsOneFieldEach) {
    // The second column holds the raw bytes. Quotes surround a field only if it has a comma, a
    // quote or a line break, and inner quotes are doubled, so a lone quote becomes four.
    const struct {
        const char16_t* comment;
        const char* written;
    } cases[] = {
        {u"plain", "plain"},
        {u"", ""},
        {u"after a walk, tired", "\"after a walk, tired\""},
        {u"said \"dizzy\"", "\"said \"\"dizzy\"\"\""},
        {u"line one\r\nline two", "\"line one\r\nline two\""},
        {u"\"", "\"\"\"\""},
    };
    std::vector<BpReading> readings;
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        readings.push_back(Reading(i, 120, 80, 93));
        readings.back().comment = cases[i].comment;
    }
    ASSERT_TRUE(CEditBPDataDlg::WriteCsv(Path("c.CSV"), u"No.,Time,Date,Sys,Dia,Pulse,Mean,PP,Error,Comment", readings));
    const std::string bytes = casetest::ReadBytes(Path("c.CSV"));
    const auto records = ReadCsv(bytes);
    // One record per reading and one for the heading. The line break inside the quoted comment
    // must not start another record.
    ASSERT_EQ(records.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& r = records[i + 1];
        ASSERT_EQ(r.size(), 10u) << i;
        EXPECT_EQ(r[0], std::to_string(i + 1));
        EXPECT_EQ(r[9], CString(cases[i].comment).ToUtf8()) << i;
        const std::string line = std::to_string(i + 1) + ",08:05,03-04-2026,120,80,70,93,40,0/0," + cases[i].written + "\n";
        // Compares the raw line as well, because ReadCsv would accept "plain" with needless quotes
        // around it.
        EXPECT_NE(bytes.find(line), std::string::npos) << i;
    }
}

// A click finds its cell from the point, wherever the list is scrolled.
TEST_F(EditBPDataTest, HitTestExFindsTheRowAndColumnUnderAPoint) {
    // Enough rows to make the list scroll, which the second half of the test needs.
    for (int i = 0; i < 40; ++i) controller.allReadings.push_back(Reading(i, 120, 80, 93));
    CEditBPDataDlg dlg;
    dlg.m_pController = &controller;
    driver.ExpectDialog(IDD_EDIT_BP_DATA, [&](CDialog& base) {
        CEditListCtrl& list = static_cast<CEditBPDataDlg&>(base).List();
        for (int row : {0, 3}) {
            CRect r;
            ASSERT_TRUE(list.GetItemRect(row, &r, LVIR_BOUNDS));
            int left = r.left;
            for (int c = 0; c < 10; ++c) {
                int column = -1;
                // Takes the middle of each column, one pixel below the row's top edge; left then
                // moves on by the column's width.
                EXPECT_EQ(list.HitTestEx(CPoint(left + list.GetColumnWidth(c) / 2, r.top + 1), &column), row);
                EXPECT_EQ(column, c) << row;
                left += list.GetColumnWidth(c);
            }
            int column = -1;
            EXPECT_EQ(list.HitTestEx(CPoint(left + 5, r.top + 1), &column), -1) << "right of the last column";
        }
        list.EnsureVisible(39, FALSE);
        const int top = list.GetTopIndex();
        EXPECT_GT(top, 0);
        CRect r;
        list.GetItemRect(top + 1, &r, LVIR_BOUNDS);
        int column = -1;
        // With the list scrolled, a hit test that ignored the offset would answer 1 here, not top
        // + 1.
        EXPECT_EQ(list.HitTestEx(CPoint(r.left + 2, r.top + 1), &column), top + 1);
        EXPECT_EQ(column, 0);
        kv::ClickDlgButton(&base, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// Typing widens the comment box up to the list's edge; Enter stores the text
// and Escape leaves the cell, and neither ends the editor.
TEST_F(EditBPDataTest, TheCommentBoxWidensAsTheUserTypes) {
    controller.allReadings = {Reading(0, 120, 80, 93), Reading(1, 121, 81, 94)};
    controller.allReadings[1].comment = u"keep";
    CEditBPDataDlg dlg;
    dlg.m_pController = &controller;
    driver.ExpectDialog(IDD_EDIT_BP_DATA, [&](CDialog& base) {
        CEditListCtrl& list = static_cast<CEditBPDataDlg&>(base).List();
        // Narrow columns leave free space to the right of the comment cell, so the box has room to
        // grow.
        for (int c = 1; c < 9; ++c) list.SetColumnWidth(c, 30);
        list.SetColumnWidth(9, 40);
        CInPlaceEdit* edit = list.EditSubLabel(0, 9);
        ASSERT_NE(edit, nullptr);
        CRect before, client;
        edit->GetWindowRect(&before);
        list.GetClientRect(&client);
        // 21 characters, within the box's limit of 25, so nothing is cut off.
        TypeKeys(edit, u"a fairly long comment");
        EXPECT_EQ(edit->GetWindowText(), CString(u"a fairly long comment"));
        CRect after;
        edit->GetWindowRect(&after);
        EXPECT_GT(after.Width(), before.Width());
        // The window rectangle is in screen coordinates and has to be converted before it can be
        // compared with the client edge.
        list.ScreenToClient(&after);
        EXPECT_LE(after.right, client.right);
        // Goes through the widget's key events, where an Enter that the box did not keep for
        // itself could press the dialog's default button.
        TypeKeys(edit, u"\r");
        EXPECT_EQ(list.GetItemText(0, 9), CString(u"a fairly long comment"));
        EXPECT_FALSE(base.IsEnded()) << "Enter in the box ended the editor";

        CInPlaceEdit* second = list.EditSubLabel(1, 9);
        ASSERT_NE(second, nullptr);
        TypeKeys(second, u"xy\x1b");
        EXPECT_EQ(list.GetItemText(1, 9), CString(u"keep"));
        EXPECT_FALSE(base.IsEnded()) << "Escape in the box ended the editor";
        kv::ClickDlgButton(&base, CEditBPDataDlg::IDC_CONFIRM);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK) << "neither Enter nor Escape in the box ended the editor";
    EXPECT_EQ(controller.allReadings[0].comment, CString(u"a fairly long comment"));
    EXPECT_EQ(controller.allReadings[1].comment, CString(u"keep"));
}

}  // namespace
