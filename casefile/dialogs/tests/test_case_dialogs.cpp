// The copy, delete and folder-picker dialogs over a scratch case folder,
// driven as a user would.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "casefile/dialogs/CaseDialogs.h"
#include "casefile/tests/CaseTestUtil.h"
#include "config/Build.h"
#include "config/ConfigManagers.h"
#include "config/Language.h"
#include "platform/gui/ModalDriver.h"
#include "casefile/dialogs/tests/EnglishR4Test.h"
#include "tests/support/KvTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Looks the text up in the loaded language table, so the expected captions and messages follow the
// Language folder instead of being spelled out in each test.
CString T(const char16_t* section, const char16_t* key) { return g_Language.Translate(section, key); }

// Writes the smallest case that fills a list row: "Five" gives the name Five, the ID "ID-Five" and
// the start date of TEST 1.
void WriteCase(const fs::path& path, const std::string& name) {
    std::ofstream(path) << "[PATIENT DATA]\r\nName=" << name << "\r\nID=ID-" << name
                        << "\r\nTest Count=1\r\n[TEST 1]\r\nTestBeginDate=2026-03-01 08:00\r\n";
}

// Regular files only, so the "target" subfolder does not show up in a listing of the case folder.
// The set makes the comparison independent of the order in which the directory is read.
std::set<std::string> FilesIn(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) out.insert(e.path().filename().string());
    return out;
}

// Finds a row by its file name in column 3, or gives -1. Rows move when the list is sorted and go
// when a case is handled, so tests look the row up again instead of keeping an index.
int RowOfFile(CSortListCtrl& list, const CString& file) {
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.GetItemText(i, 3) == file) return i;
    return -1;
}

// Clears every row first, because the delete dialog starts with row 0 selected. The selection mark
// ends on the last file named; an empty list of names leaves nothing selected. A failed ASSERT
// here leaves this helper only, and the calling test runs on.
void SelectOnly(CSortListCtrl& list, std::initializer_list<const char16_t*> files) {
    for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, 0, LVIS_SELECTED);
    for (const char16_t* f : files) {
        const int row = RowOfFile(list, f);
        ASSERT_GE(row, 0) << CString(f).ToUtf8();
        list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        list.SetSelectionMark(row);
    }
}

// Opens a folder as a double click does. The entry is the text as the list shows it, in brackets,
// such as "[target]" or "[..]" for the parent.
void EnterFolder(CDialog& d, int listId, const char16_t* entry) {
    auto* folders = static_cast<CListBox*>(d.GetDlgItem(listId));
    const int i = folders->FindStringExact(-1, entry);
    ASSERT_GE(i, 0) << CString(entry).ToUtf8();
    folders->DoubleClick(i);
}

// Gives each test a fresh folder with three cases, one side file and an empty "target" subfolder,
// with the configuration pointing at it.
class CaseDialogsTest : public EnglishR4Test {
protected:
    void SetUp() override {
        // Has to come first: it creates both dir and g_pConfig, which the lines below use.
        ASSERT_NO_FATAL_FAILURE(StartApp("kv-casedlg"));
        cases = dir / "cases";
        fs::create_directories(cases / "target");
        WriteCase(cases / "5.kvc", "Five");
        // The name ends in "5.kvc", so a loose match on the file name would pick up this case
        // together with 5.kvc.
        WriteCase(cases / "15.kvc", "Fifteen");
        WriteCase(cases / "open.kvc", "Open");
        // Shares its stem with 5.kvc, to show that copying or deleting a case leaves the files
        // beside it alone.
        std::ofstream(cases / "5.SPO") << "spo2 side file";
        g_pConfig->m_bUseDefaultPath = 0;
        g_pConfig->m_strPatientFilePath = CString::FromUtf8(cases.string());
        // The open case, named in another letter case than on disk.
        g_pConfig->m_strCasePath = CString::FromUtf8((cases / "OPEN.kvc").string());
    }
    // With no name, the path join leaves a trailing slash ("…/cases/"), which is the form in which
    // the dialogs report their current folder.
    CString Cases(const char* name = "") const { return CString::FromUtf8((cases / name).string()); }

    fs::path cases;
    // Reports the driver's complaints as test failures. DoModal does not return until the dialog
    // ends, so each script and expected box has to be queued before the call or click that opens
    // it.
    kv::ModalDriver driver{[](const std::string& m) { ADD_FAILURE() << m; }};
};

TEST_F(CaseDialogsTest, CopyListsTheFolderAndCopiesOnlyTheChosenCaseFileReplacingTheTargetsCopy) {
    // Its content differs from the source, so the byte comparison at the end passes only if the
    // copy really replaced it.
    std::ofstream(cases / "target" / "5.kvc") << "an older copy";
    CCopyCaseDlg dlg;
    driver.ExpectDialog(IDD_COPY_CASE, [&](CDialog& base) {
        auto& d = static_cast<CCopyCaseDlg&>(base);
        EXPECT_EQ(d.GetWindowText(), T(u"Message Setting", u"IDS_NEED_COPY"));
        EXPECT_EQ(d.GetCurrentFolder(), Cases());
        CSortListCtrl& list = d.CaseList();
        ASSERT_EQ(list.GetColumnCount(), 4);
        ASSERT_EQ(list.GetItemCount(), 3) << "the *.kvc files only";
        EXPECT_EQ(d.GetFileCount(), 3);
        EXPECT_EQ(g_pConfig->m_nCaseFileCount, 3);
        EXPECT_EQ(list.GetSelectedCount(), 0u) << "nothing is chosen at first";
        // Good only until the header click below re-sorts the list; SelectOnly then finds the row
        // afresh.
        const int five = RowOfFile(list, u"5.kvc");
        EXPECT_EQ(list.GetItemText(five, 0), CString(u"Five"));
        EXPECT_EQ(list.GetItemText(five, 1), CString(u"ID-Five"));
        EXPECT_EQ(list.GetItemText(five, 2), CString(u"2026-03-01 08:00"));

        // The list is sorted by name first, so row order differs from the finder's.
        list.GetHeaderCtrl()->ClickItem(0);
        SelectOnly(list, {u"5.kvc"});
        // Queued before Confirm is clicked, because the picker opens inside that click.
        driver.ExpectDialog(IDD_SELECT_FOLDER, [&](CDialog& picker) {
            EnterFolder(picker, CSelectFolderDlg::IDC_FOLDERS, u"[target]");
            kv::ClickDlgButton(&picker, CSelectFolderDlg::IDC_CONFIRM);
        });
        kv::ClickDlgButton(&d, CCopyCaseDlg::IDC_CONFIRM);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(FilesIn(cases / "target"), (std::set<std::string>{"5.kvc"})) << "no side file, not 15.kvc";
    EXPECT_EQ(casetest::ReadBytes(Cases("target/5.kvc")), casetest::ReadBytes(Cases("5.kvc")));
    // The source folder keeps all its files: this is a copy, not a move.
    EXPECT_EQ(FilesIn(cases), (std::set<std::string>{"5.kvc", "15.kvc", "open.kvc", "5.SPO"}));
}

TEST_F(CaseDialogsTest, CopyWithNothingChosenOrAPickerCancelledStaysOpenAndCopiesNothing) {
    CCopyCaseDlg dlg;
    driver.ExpectDialog(IDD_COPY_CASE, [&](CDialog& base) {
        auto& d = static_cast<CCopyCaseDlg&>(base);
        // First refusal: Confirm with no row selected brings up the request to choose one and
        // never reaches the picker.
        driver.ExpectMessageBox(T(u"Global Setting", u"IDS_PLEASE_CHOSE"));
        kv::ClickDlgButton(&d, CCopyCaseDlg::IDC_CONFIRM);
        EXPECT_FALSE(d.IsEnded());
        SelectOnly(d.CaseList(), {u"15.kvc"});
        // Second refusal: the picker has already moved into "target" when it is cancelled, so the
        // empty target at the end shows that the folder it had reached was not used.
        driver.ExpectDialog(IDD_SELECT_FOLDER, [&](CDialog& picker) {
            EnterFolder(picker, CSelectFolderDlg::IDC_FOLDERS, u"[target]");
            kv::ClickDlgButton(&picker, IDCANCEL);
        });
        kv::ClickDlgButton(&d, CCopyCaseDlg::IDC_CONFIRM);
        EXPECT_FALSE(d.IsEnded());
        kv::ClickDlgButton(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(FilesIn(cases / "target").empty());
}

TEST_F(CaseDialogsTest, ACopyThatFailsIsReportedAndTheOthersAreMade) {
    const fs::path locked = cases / "target" / "15.kvc";
    std::ofstream(locked) << "read-only copy";
    // Takes away the write bits only, so the file can still be read back below to show that it
    // kept its old content.
    fs::permissions(locked, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    CCopyCaseDlg dlg;
    driver.ExpectDialog(IDD_COPY_CASE, [&](CDialog& base) {
        auto& d = static_cast<CCopyCaseDlg&>(base);
        SelectOnly(d.CaseList(), {u"5.kvc", u"15.kvc"});
        driver.ExpectDialog(IDD_SELECT_FOLDER, [&](CDialog& picker) {
            EnterFolder(picker, CSelectFolderDlg::IDC_FOLDERS, u"[target]");
            kv::ClickDlgButton(&picker, CSelectFolderDlg::IDC_CONFIRM);
        });
        // The message names the path that could not be written, in the target folder, not the
        // source file.
        driver.ExpectMessageBox(T(u"Global Setting", u"IDS_COPY_FAILED") + u"\r\n" + Cases("target/15.kvc"));
        kv::ClickDlgButton(&d, CCopyCaseDlg::IDC_CONFIRM);
    });
    // One failed copy does not hold the dialog open: it still ends with OK once 5.kvc has been
    // copied.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(casetest::ReadBytes(Cases("target/5.kvc")), casetest::ReadBytes(Cases("5.kvc")));
    EXPECT_EQ(casetest::ReadBytes(Cases("target/15.kvc")), "read-only copy");
}

TEST_F(CaseDialogsTest, DeleteKeepsTheOpenCaseReportsItOnceAndLeavesSideFiles) {
    CDeleteCaseDlg dlg;
    driver.ExpectDialog(IDD_DELETE_CASE, [&](CDialog& base) {
        auto& d = static_cast<CDeleteCaseDlg&>(base);
        EXPECT_EQ(d.GetWindowText(), T(u"Message Setting", u"IDS_NEED_DELETE"));
        CSortListCtrl& list = d.CaseList();
        ASSERT_EQ(list.GetItemCount(), 3);
        EXPECT_EQ(list.GetSelectionMark(), 0);
        EXPECT_TRUE(list.GetItemState(0, LVIS_SELECTED) & LVIS_SELECTED) << "the first row is chosen at first";
        SelectOnly(list, {u"5.kvc", u"open.kvc", u"15.kvc"});
        driver.ExpectMessageBox(T(u"Global Setting", u"IDS_DELETE"), IDYES);
        // The path is quoted as the configuration spells it, "OPEN.kvc", though the file and its
        // row say "open.kvc". The open case is therefore recognised without regard to letter case.
        driver.ExpectMessageBox(T(u"Global Setting", u"IDS_UNABLE_DEL") + u"\r\n" + g_pConfig->m_strCasePath);
        kv::ClickDlgButton(&d, CDeleteCaseDlg::IDC_CONFIRM);
        // The open case's row goes too, although its file stays on disk, so an empty list does not
        // mean that three files were deleted.
        EXPECT_EQ(list.GetItemCount(), 0) << "every handled row leaves the list";
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(FilesIn(cases), (std::set<std::string>{"open.kvc", "5.SPO"}));
}

TEST_F(CaseDialogsTest, DeleteAnsweredNoClosesAndDeletesNothing) {
    CDeleteCaseDlg dlg;
    driver.ExpectDialog(IDD_DELETE_CASE, [&](CDialog& base) {
        auto& d = static_cast<CDeleteCaseDlg&>(base);
        SelectOnly(d.CaseList(), {u"5.kvc", u"15.kvc"});
        driver.ExpectMessageBox(T(u"Global Setting", u"IDS_DELETE"), IDNO);
        kv::ClickDlgButton(&d, CDeleteCaseDlg::IDC_CONFIRM);
    });
    // Answering No still ends the dialog with OK, so the result code alone does not tell whether
    // anything was deleted.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(FilesIn(cases), (std::set<std::string>{"5.kvc", "15.kvc", "open.kvc", "5.SPO"}));
}

TEST_F(CaseDialogsTest, DeleteWithoutAChosenRowAsksForOneAndAFailedDeleteStopsWithTheRestKept) {
    const fs::path locked = cases / "5.kvc";
    // On POSIX systems removing a file depends on the folder's permissions, not the file's. The
    // failure expected here therefore rests on the delete code heeding the file's own write bits.
    fs::permissions(locked, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    CDeleteCaseDlg dlg;
    driver.ExpectDialog(IDD_DELETE_CASE, [&](CDialog& base) {
        auto& d = static_cast<CDeleteCaseDlg&>(base);
        CSortListCtrl& list = d.CaseList();
        // Removes the selection the dialog starts with; otherwise Confirm would go on with row 0
        // instead of asking for a choice.
        SelectOnly(list, {});
        driver.ExpectMessageBox(T(u"Global Setting", u"IDS_PLEASE_CHOSE"));
        kv::ClickDlgButton(&d, CDeleteCaseDlg::IDC_CONFIRM);
        EXPECT_FALSE(d.IsEnded());

        // Handled from the bottom up: 15.kvc (lower row) goes, then 5.kvc fails.
        list.GetHeaderCtrl()->ClickItem(3);
        // File names sort as text, so "15.kvc" comes before "5.kvc" ('1' before '5') and
        // "open.kvc" comes last. Going up from the bottom, open.kvc is reported and leaves the
        // list, 5.kvc fails and ends the run, and 15.kvc is never reached.
        ASSERT_LT(RowOfFile(list, u"15.kvc"), RowOfFile(list, u"5.kvc"));
        SelectOnly(list, {u"open.kvc", u"15.kvc", u"5.kvc"});
        ASSERT_LT(RowOfFile(list, u"5.kvc"), RowOfFile(list, u"open.kvc"));
        driver.ExpectMessageBox(T(u"Global Setting", u"IDS_DELETE"), IDYES);
        driver.ExpectMessageBox(T(u"Global Setting", u"IDS_UNABLE_DEL") + u"\r\n" + g_pConfig->m_strCasePath);
        // The order of these boxes is the order of handling: the question, then the open case from
        // the lowest row, then the failure.
        driver.ExpectMessageBox(T(u"Global Setting", u"IDS_DELETE_FAILED") + u"\r\n" + Cases("5.kvc"));
        kv::ClickDlgButton(&d, CDeleteCaseDlg::IDC_CONFIRM);
        EXPECT_FALSE(d.IsEnded()) << "a failed delete keeps the dialog open";
        EXPECT_GE(RowOfFile(list, u"5.kvc"), 0);
        EXPECT_GE(RowOfFile(list, u"15.kvc"), 0) << "rows above the failure are not handled";
        EXPECT_LT(RowOfFile(list, u"open.kvc"), 0);
        kv::ClickDlgButton(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Nothing has left the disk: open.kvc was kept, 5.kvc failed and 15.kvc was not tried.
    EXPECT_EQ(FilesIn(cases), (std::set<std::string>{"5.kvc", "15.kvc", "open.kvc", "5.SPO"}));
}

TEST_F(CaseDialogsTest, ThePickerReturnsTheFolderItShowsWhateverEntryIsHighlighted) {
    fs::create_directories(cases / "target" / "inner");
    CSelectFolderDlg picker;
    driver.ExpectDialog(IDD_SELECT_FOLDER, [&](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), T(u"Dialog Setting", u"IDS_SEL_PATH"));
        EnterFolder(d, CSelectFolderDlg::IDC_FOLDERS, u"[target]");
        EnterFolder(d, CSelectFolderDlg::IDC_FOLDERS, u"[inner]");
        // Down two levels and up one, so the folder shown is "target" again, with "[inner]" among
        // its entries.
        EnterFolder(d, CSelectFolderDlg::IDC_FOLDERS, u"[..]");
        auto* folders = static_cast<CListBox*>(d.GetDlgItem(CSelectFolderDlg::IDC_FOLDERS));
        // Highlights the entry without a double click, so the picker does not enter it; the result
        // must stay "target/" and not become "target/inner/".
        folders->SetCurSel(folders->FindStringExact(-1, u"[inner]"));
        kv::ClickDlgButton(&d, CSelectFolderDlg::IDC_CONFIRM);
    });
    EXPECT_EQ(picker.DoModal(), IDOK);
    EXPECT_EQ(picker.GetCurrentFolder(), Cases("target/"));
}

TEST_F(CaseDialogsTest, AFolderWithMoreThan2000CaseFilesListsTheNewest2000) {
    const fs::path many = cases / "many";
    fs::create_directories(many);
    // A minute in the past, so that none of the files carries a time in the future.
    const long long newest = static_cast<long long>(time(nullptr)) - 60;
    // Five more than the limit of 2000, so c2000 to c2004 are the ones to be left out.
    for (int i = 0; i < 2005; ++i) {
        char name[32];
        snprintf(name, sizeof name, "c%04d.kvc", i);
        std::ofstream(many / name) << "x";
        // c0000 is the newest, c2004 the oldest.
        struct timespec times[2] = {{newest - i, 0}, {newest - i, 0}};
        // Sets access and modification times explicitly, one second apart; files written in a
        // quick loop could otherwise share a time and leave "newest" undecided.
        ASSERT_EQ(utimensat(AT_FDCWD, (many / name).c_str(), times, 0), 0);
    }
    CDeleteCaseDlg dlg;
    driver.ExpectDialog(IDD_DELETE_CASE, [&](CDialog& base) {
        auto& d = static_cast<CDeleteCaseDlg&>(base);
        // The folder is entered through the dialog, so the limit is checked on a reload and not
        // only on the first listing.
        EnterFolder(d, CCaseFilesDlg::IDC_FOLDERS, u"[many]");
        EXPECT_EQ(d.GetFileCount(), 2000);
        EXPECT_EQ(d.CaseList().GetItemCount(), 2000);
        // The two sides of the limit: c1999 is the 2000th newest and is listed, c2000 is the
        // 2001st and is not.
        EXPECT_GE(RowOfFile(d.CaseList(), u"c1999.kvc"), 0);
        EXPECT_LT(RowOfFile(d.CaseList(), u"c2000.kvc"), 0);
        EXPECT_EQ(d.CaseList().GetItemText(0, 2), CString(u"no string")) << "not a case: no start date";
        // The caption has to carry both the number listed and the number found.
        EXPECT_NE(d.GetWindowText().Find(u"2000"), -1) << "the caption says how many are listed";
        EXPECT_NE(d.GetWindowText().Find(u"2005"), -1);
        kv::ClickDlgButton(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

}  // namespace
