// The open-data dialog over a fixture folder, driven as a user would.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include <filesystem>
#include <fstream>
#include <set>

#include "casefile/dialogs/OpenDataDlg.h"
#include "casefile/tests/CaseTestUtil.h"
#include "config/Build.h"
#include "config/ConfigManagers.h"
#include "config/Language.h"
#include "platform/gui/ModalDriver.h"
#include "casefile/dialogs/tests/EnglishR4Test.h"
#include "tests/support/KvTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Drives the open-data dialog over a copy of the fixture cases: listing, searching, sorting,
// changing folders and opening a case. The fixture points the configuration at the copied folder
// before a dialog exists, and Run pairs a script with DoModal so that the script acts while the
// dialog is up. Rows are looked up by name, because their order depends on sorting. The dialog's
// answer is read after it closes, from its case path and from the shared configuration. Model type
// and configuration are globals, so SetUp has to set them before each test.
CString T(const char16_t* section, const char16_t* key) { return g_Language.Translate(section, key); }

// A set ignores the row order and merges equal names, so tests that care about the number of rows
// check the item count too. A file that is not a case adds the empty name.
std::set<CString> Names(COpenDataDlg& dlg) {
    std::set<CString> out;
    for (int i = 0; i < dlg.CaseList().GetItemCount(); ++i) out.insert(dlg.CaseList().GetItemText(i, 0));
    return out;
}

// Gives the first match, or -1 if there is none. The result is valid only until the list is sorted
// or filled again.
int RowOf(COpenDataDlg& dlg, const CString& name) {
    for (int i = 0; i < dlg.CaseList().GetItemCount(); ++i)
        if (dlg.CaseList().GetItemText(i, 0) == name) return i;
    return -1;
}

class OpenDataTest : public EnglishR4Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartApp("kv-open"));
        // The tests work on a copy, so the fixture folder itself stays unchanged.
        fs::copy(casetest::FixtureDir() / "opendata", dir / "cases", fs::copy_options::recursive);
        g_pConfig->m_bUseDefaultPath = 0;
        // Has to be set before the dialog opens, as this is the folder it lists first.
        g_pConfig->m_strPatientFilePath = CString::FromUtf8((dir / "cases").string());
        savedModel = g_nModelType;
        g_nModelType = MODEL_R4;
        char cwd[4096];
        // The working directory belongs to the whole process. It is noted here and compared in
        // TearDown, so a dialog that changes it while browsing fails the test.
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        startCwd = cwd;
    }
    void TearDown() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        EXPECT_EQ(std::string(cwd), startCwd) << "the dialog moved the process's current directory";
        g_nModelType = savedModel;
        EnglishR4Test::TearDown();
    }
    // Joining an empty name leaves a slash at the end, so Cases() gives the form in which the
    // dialog reports its current folder.
    CString Cases(const char* name = "") const { return CString::FromUtf8((dir / "cases" / name).string()); }
    // Runs the dialog with a script; returns its result.
    INT_PTR Run(const std::function<void(COpenDataDlg&)>& script, COpenDataDlg& dlg) {
        // The cast relies on the next dialog opened being dlg itself. The caller owns dlg, so its
        // results can still be read after DoModal.
        driver.ExpectDialog(IDD_OPEN_DATA, [&](CDialog& d) { script(static_cast<COpenDataDlg&>(d)); });
        return dlg.DoModal();
    }

    std::string startCwd;
    // TearDown writes this value back if SetUp stops before it has saved the real one.
    int savedModel = 5;
    kv::ModalDriver driver{[](const std::string& m) { ADD_FAILURE() << m; }};
};

}  // namespace

TEST_F(OpenDataTest, ListsTheCaseFilesOfTheCaseFolderWithTheirColumns) {
    COpenDataDlg dlg;
    Run([&](COpenDataDlg& d) {
        EXPECT_EQ(d.GetWindowText(), T(u"Message Setting", u"IDS_SEL_OPENDATA"));
        EXPECT_EQ(d.GetCurrentFolder(), Cases());
        CSortListCtrl& list = d.CaseList();
        ASSERT_EQ(list.GetColumnCount(), 4);
        EXPECT_EQ(Names(d), (std::set<CString>{u"Mike Lin", u"Amira MI", u"Tomi", u""}))
            << "every *.kvc, a file that is not a case among them; readme.txt is not listed";
        const int mike = RowOf(d, u"Mike Lin");
        ASSERT_GE(mike, 0);
        EXPECT_EQ(list.GetItemText(mike, 1), CString(u"A100"));
        EXPECT_EQ(list.GetItemText(mike, 2), CString(u"2026-03-01 08:00"));
        EXPECT_EQ(list.GetItemText(mike, 3), CString(u"mike.kvc"));
        const int tomi = RowOf(d, u"Tomi");
        EXPECT_EQ(list.GetItemText(tomi, 2), CString(u"01/03/2026")) << "the test section named by Test Count";
        const int notes = RowOf(d, u"");
        EXPECT_EQ(list.GetItemText(notes, 2), CString(u"no String"));
        // The first row is marked on opening, before any click.
        EXPECT_EQ(list.GetSelectionMark(), 0);
        // Counts files and not valid cases: three cases and the one that is none.
        EXPECT_EQ(g_pConfig->m_nCaseFileCount, 4);
        CString shown;
        d.GetDlgItemText(COpenDataDlg::IDC_PATH, shown);
        EXPECT_NE(shown.Find(u"cases"), -1) << "the listed folder is shown";
        // The date field stays disabled until the search by date is chosen.
        EXPECT_FALSE(d.GetDlgItem(COpenDataDlg::IDC_SEARCH_DATE)->IsWindowEnabled());
        kv::ClickDlgButton(&d, IDCANCEL);
    }, dlg);
}

TEST_F(OpenDataTest, SearchByNameOrIdIsACaseSensitiveSubstringAndByDateUsesTheBeginKeys) {
    // "mi" is found in "Amira MI" through "Amira" and in "Tomi", but not in "Mike Lin", which has
    // a capital M. "MI" is left with "Amira MI" alone, and "A10" matches the ID A100 as a part of
    // it.
    struct Case { int radio; const char16_t* text; KvDateTime date; std::set<CString> names; };
    const Case cases[] = {
        {COpenDataDlg::IDC_BY_NAME, u"mi", {}, {u"Amira MI", u"Tomi"}},
        {COpenDataDlg::IDC_BY_NAME, u"MI", {}, {u"Amira MI"}},
        {COpenDataDlg::IDC_BY_ID, u"A10", {}, {u"Mike Lin", u"Tomi"}},
        {COpenDataDlg::IDC_BY_DATE, u"", {2026, 3, 5}, {u"Tomi"}},  // its TestBeginDate text says otherwise
        {COpenDataDlg::IDC_BY_DATE, u"", {2026, 3, 1}, {u"Mike Lin"}},
    };
    for (const Case& c : cases) {
        // A search replaces the rows of the list, so each case starts with a fresh dialog.
        COpenDataDlg dlg;
        Run([&](COpenDataDlg& d) {
            auto* radio = static_cast<CButton*>(d.GetDlgItem(c.radio));
            // Choosing the kind of search comes first, since it decides which of the two input
            // fields is enabled.
            radio->Click();
            if (c.radio == COpenDataDlg::IDC_BY_DATE) {
                EXPECT_TRUE(d.GetDlgItem(COpenDataDlg::IDC_SEARCH_DATE)->IsWindowEnabled());
                EXPECT_FALSE(d.GetDlgItem(COpenDataDlg::IDC_SEARCH_TEXT)->IsWindowEnabled());
                static_cast<CDateTimeCtrl*>(d.GetDlgItem(COpenDataDlg::IDC_SEARCH_DATE))->UserSetTime(&c.date);
            } else {
                kv::TypeDlgItemText(&d, COpenDataDlg::IDC_SEARCH_TEXT, c.text);
            }
            kv::ClickDlgButton(&d, COpenDataDlg::IDC_SEARCH);
            EXPECT_EQ(Names(d), c.names) << CString(c.text).ToUtf8() << " " << c.date.day;
            kv::ClickDlgButton(&d, IDCANCEL);
        }, dlg);
    }
}

TEST_F(OpenDataTest, EmptySearchTextAndSearchesWithoutMatchAreReported) {
    COpenDataDlg dlg;
    driver.ExpectDialog(IDD_OPEN_DATA, [&](CDialog& base) {
        auto& d = static_cast<COpenDataDlg&>(base);
        // Queued before the click, because the message box opens while the click is still being
        // handled.
        driver.ExpectMessageBox(T(u"Dialog Setting", u"IDS_SEARCHNULL"));
        kv::ClickDlgButton(&d, COpenDataDlg::IDC_SEARCH);
        EXPECT_EQ(d.CaseList().GetItemCount(), 4) << "nothing else changes";
        driver.ExpectMessageBox(T(u"Dialog Setting", u"IDS_NOCASEFILE"));
        kv::TypeDlgItemText(&d, COpenDataDlg::IDC_SEARCH_TEXT, u"nobody");
        kv::ClickDlgButton(&d, COpenDataDlg::IDC_SEARCH);
        // A search without a match empties the list, while the empty search text above left all
        // four rows in place.
        EXPECT_EQ(d.CaseList().GetItemCount(), 0);
        driver.ExpectMessageBox(T(u"Global Setting", u"IDS_PLEASE_CHOSE"));
        // With no rows left there is nothing selected, so the confirm button asks for a choice and
        // keeps the dialog open.
        kv::ClickDlgButton(&d, COpenDataDlg::IDC_CONFIRM);
        EXPECT_FALSE(d.IsEnded()) << "the dialog stays open";
        kv::ClickDlgButton(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Makes sure that the message exists: with a missing text the expectation above would compare
    // two empty strings.
    EXPECT_FALSE(T(u"Dialog Setting", u"IDS_SEARCHNULL").IsEmpty());
}

TEST_F(OpenDataTest, ARowResolvesByItsFileNameAfterTheListWasResorted) {
    COpenDataDlg dlg;
    const INT_PTR result = Run([&](COpenDataDlg& d) {
        CSortListCtrl& list = d.CaseList();
        // The file names of the first two rows are enough to notice a changed order.
        const std::vector<CString> before = {list.GetItemText(0, 3), list.GetItemText(1, 3)};
        list.GetHeaderCtrl()->ClickItem(0);  // by name
        list.GetHeaderCtrl()->ClickItem(0);  // the other way round
        const int mike = RowOf(d, u"Mike Lin");
        ASSERT_GE(mike, 0);
        EXPECT_NE(std::vector<CString>({list.GetItemText(0, 3), list.GetItemText(1, 3)}), before)
            << "the sort changed the row order";
        // The row number is taken after sorting. The path must come from the file name in that
        // row, as its position no longer matches the order in which the files were read.
        list.ClickItem(mike);
        kv::ClickDlgButton(&d, COpenDataDlg::IDC_CONFIRM);
    }, dlg);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.GetCasePath(), Cases("mike.kvc"));
    // The chosen path is also put into the shared configuration, where the patient sheet's tests
    // set theirs.
    EXPECT_EQ(g_pConfig->m_strCasePath, Cases("mike.kvc"));
}

TEST_F(OpenDataTest, ACaseOfAnotherFamilyIsRefusedAndAnUntypedOneOpensEverywhere) {
    COpenDataDlg dlg;
    const INT_PTR result = Run([&](COpenDataDlg& d) {
        driver.ExpectMessageBox(T(u"Global Setting", u"IDS_CANNOT_CHECK"));
        d.CaseList().ClickItem(RowOf(d, u"Tomi"));
        kv::ClickDlgButton(&d, COpenDataDlg::IDC_CONFIRM);
        EXPECT_FALSE(d.IsEnded());
        // A double click does what the confirm button does.
        d.CaseList().DoubleClickItem(RowOf(d, u"Amira MI"));
    }, dlg);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.GetCasePath(), Cases("amira.kvc"));

    struct Case { const char16_t* type; int model; bool ok; };
    // An empty type fits whatever model is given. Otherwise type and model have to belong together
    // and case counts: "R4" passes for 5 and fails for 6, and "r4" fails even for 5.
    const Case cases[] = {{u"", 1, true}, {u"", 7, true}, {u"R4", 5, true}, {u"R4", 6, false},
                          {u"r4", 5, false}, {u"TQ7", 2, true}, {u"TQ7", 5, false}, {u"TQ7", 0, true}};
    for (const Case& c : cases)
        EXPECT_EQ(COpenDataDlg::IsCaseTypeAccepted(c.type, c.model), c.ok) << CString(c.type).ToUtf8() << " in " << c.model;
}

TEST_F(OpenDataTest, FoldersAreEnteredAndLeftByDoubleClick) {
    COpenDataDlg dlg;
    Run([&](COpenDataDlg& d) {
        auto* folders = static_cast<CListBox*>(d.GetDlgItem(COpenDataDlg::IDC_FOLDERS));
        // Folders appear in brackets, which keeps the entry for the parent, "[..]", in the same
        // form.
        const int older = folders->FindStringExact(-1, u"[older]");
        ASSERT_GE(older, 0);
        folders->DoubleClick(older);
        EXPECT_EQ(d.GetCurrentFolder(), Cases("older/"));
        EXPECT_EQ(Names(d), (std::set<CString>{u"Old Case"}));
        const int up = folders->FindStringExact(-1, u"[..]");
        ASSERT_GE(up, 0);
        folders->DoubleClick(up);
        EXPECT_EQ(d.GetCurrentFolder(), Cases());
        EXPECT_EQ(d.CaseList().GetItemCount(), 4);
        auto* volumes = static_cast<CComboBox*>(d.GetDlgItem(COpenDataDlg::IDC_DRIVE));
        EXPECT_GE(volumes->GetCurSel(), 0) << "the volume of the case folder is chosen";
        // Choosing a volume moves straight to its top folder, with no regard to the folder shown
        // before.
        volumes->Choose(volumes->FindStringExact(-1, u"/"));
        EXPECT_EQ(d.GetCurrentFolder(), CString(u"/"));
        EXPECT_GE(folders->FindStringExact(-1, u"[tmp]"), 0) << "the root's folders";
        // A negative index means that the entry was not found.
        EXPECT_LT(folders->FindStringExact(-1, u"[..]"), 0) << "nothing above the root";
        kv::ClickDlgButton(&d, IDCANCEL);
    }, dlg);
}

TEST(OpenDataVolumes, TheRootComesFirstAndOnlyMediaAndMntVolumesFollow) {
    const std::vector<CString> v = COpenDataDlg::ListVolumes();
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v.front(), CString(u"/"));
    // The root and at most eight others.
    EXPECT_LE(v.size(), 9u);
    // Find returning 0 means that the path starts with the prefix, not merely that it contains it.
    for (size_t i = 1; i < v.size(); ++i)
        EXPECT_TRUE(v[i].Find(u"/media/") == 0 || v[i].Find(u"/mnt/") == 0) << v[i].ToUtf8();
}

// A folder with more cases than the list takes: the newest are listed (a new
// case among them whatever its name), the caption says how many of how many,
// and a search finds the newest case.
TEST_F(OpenDataTest, ACrowdedFolderListsItsNewestCasesAndSaysSo) {
    const fs::path crowded = dir / "crowded";
    fs::create_directory(crowded);
    // Five cases more than the list takes, and the file written after the loop makes six, so the
    // six oldest, P0 to P5, drop out.
    const int n = COpenDataDlg::kMaxCases + 5;
    // Lies far enough back that base + i is still in the past for the last file, so the file
    // written after the loop is the newest.
    const long long base = static_cast<long long>(time(nullptr)) - 100000;
    for (int i = 0; i < n; ++i) {
        // Starting at 10000 keeps the numbers equally long, so the names sort in the order of
        // their ages.
        const fs::path p = crowded / ("case" + std::to_string(10000 + i) + ".kvc");
        // The temporary stream closes at the end of this statement. The time must be set after
        // that, as a later write would replace it with the current one.
        std::ofstream(p) << "[PATIENT DATA]\nName=P" << i << "\nID=" << i << "\nTest Count=1\n";
        struct timespec times[2] = {{base + i, 0}, {base + i, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
    }
    // The newest case has the name that sorts first.
    const fs::path newest = crowded / "aaa.kvc";
    // Keeps the current time as its modification time. A list cut off by name in descending order,
    // or by the first cases read, could miss it.
    std::ofstream(newest) << "[PATIENT DATA]\nName=Newest\nID=N1\nTest Count=1\n";
    g_pConfig->m_strPatientFilePath = CString::FromUtf8(crowded.string());
    COpenDataDlg dlg;
    Run([&](COpenDataDlg& d) {
        EXPECT_EQ(d.CaseList().GetItemCount(), COpenDataDlg::kMaxCases);
        EXPECT_GE(RowOf(d, u"Newest"), 0);
        EXPECT_LT(RowOf(d, u"P0"), 0) << "the oldest case makes room";
        CString share;
        // The total is n + 1, since the file written after the loop counts too.
        share.Format(T(u"Dialog Setting", u"IDS_CASES_SHOWN"), COpenDataDlg::kMaxCases, n + 1);
        EXPECT_EQ(d.GetWindowText(), T(u"Message Setting", u"IDS_SEL_OPENDATA") + u" - " + share);
        static_cast<CButton*>(d.GetDlgItem(COpenDataDlg::IDC_BY_ID))->Click();
        // The other IDs are plain numbers, so "N1" can match only the newest case.
        kv::TypeDlgItemText(&d, COpenDataDlg::IDC_SEARCH_TEXT, u"N1");
        kv::ClickDlgButton(&d, COpenDataDlg::IDC_SEARCH);
        EXPECT_EQ(Names(d), (std::set<CString>{u"Newest"}));
        kv::ClickDlgButton(&d, IDCANCEL);
    }, dlg);
}
