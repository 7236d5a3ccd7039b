// The patient data sheet over a scratch case file, headless.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "controller/DeviceController.h"
#include "casefile/dialogs/PatientSheet.h"
#include "casefile/tests/CaseTestUtil.h"
#include "config/Build.h"
#include "config/ConfigManagers.h"
#include "config/IniFile.h"
#include "config/Language.h"
#include "platform/gui/ModalDriver.h"
#include "casefile/dialogs/tests/EnglishR4Test.h"
#include "tests/support/KvTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Opens the patient data sheet on a small case file and checks what it shows, what OK writes and
// what Cancel leaves alone. SetUp writes the file and makes it the current case; the sheet loads
// from it, and Key reads single values back from disk afterwards. The driver's scripts type into
// the patient page while DoModal blocks. Age and birthday depend on each other through the current
// year, so expected years are counted from thisYear. Tests that switch the global language set it
// back to English at the end.
class PatientSheetTest : public EnglishR4Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartApp("kv-patient"));
        // Test Count=2 makes [TEST 2] the section for medications and comments. The stored birth
        // year does not fit the age on purpose of the checks: 1970 shows up in no expected value,
        // as the year is derived from the age.
        std::ofstream(dir / "case.kvc") << "[PATIENT DATA]\r\nID=42\r\nName=Mike\r\nGender=1\r\nHeight=180\r\nWeight=75\r\n"
                                           "Age=40\r\nBirthday=1970-5-20\r\nTest Count=2\r\n[TEST 2]\r\n"
                                           "Medications=aspirin\r\nClinical Interp=fine\r\nComments=see again\r\n";
        g_pConfig->m_strCasePath = CString::FromUtf8((dir / "case.kvc").string());
        thisYear = COleDateTime::GetCurrentTime().GetYear();
    }
    CString Key(const char16_t* section, const char16_t* key) {
        // Opens the file anew for each value, so it sees what is on disk and not what a sheet
        // still holds. "(none)" tells a missing key from an empty one.
        CIniFile ini(g_pConfig->m_strCasePath);
        return ini.GetString(section, key, u"(none)");
    }

    int thisYear = 0;
    CDeviceController controller;
    kv::ModalDriver driver{[](const std::string& m) { ADD_FAILURE() << m; }};
};

TEST_F(PatientSheetTest, LoadsTheCaseAndTheBirthdayYearFollowsTheAge) {
    CPropSheetUserInfo sheet(u"Patient", nullptr);
    ASSERT_TRUE(sheet.LoadFromCase());
    EXPECT_EQ(sheet.m_strName, CString(u"Mike"));
    EXPECT_EQ(sheet.m_strID, CString(u"42"));
    EXPECT_EQ(sheet.m_nGender, 1);
    EXPECT_EQ(sheet.m_nAge, 40);
    EXPECT_EQ(sheet.m_strMedications, CString(u"aspirin"));
    // The stored 1970 gives way to the current year less 40, while month and day come from the
    // file.
    EXPECT_EQ(sheet.m_dtBirthday.GetYear(), thisYear - 40);
    EXPECT_EQ(sheet.m_dtBirthday.GetMonth(), 5);
    EXPECT_EQ(sheet.m_dtBirthday.GetDay(), 20);

    // Replaces the whole file with one that has no Test Count. Loading then fails and leaves the
    // name empty, although the file has one.
    std::ofstream(dir / "case.kvc") << "[PATIENT DATA]\r\nName=NoTest\r\n";
    CPropSheetUserInfo empty(u"Patient", nullptr);
    EXPECT_FALSE(empty.LoadFromCase());
    EXPECT_TRUE(empty.m_strName.IsEmpty());
}

TEST_F(PatientSheetTest, OkAfterEditingThePatientPageKeepsTheOtherTextsAndUpdatesTheController) {
    CPropSheetUserInfo sheet(u"Patient", nullptr);
    sheet.SetController(&controller);
    driver.ExpectSheet([&](CDialog& d) {
        // Control 1051 is the name and 1009 the height, as the keys checked below show.
        kv::TypeDlgItemText(&sheet.m_pagePatient, 1051, u"Mike Lin");
        kv::TypeDlgItemText(&sheet.m_pagePatient, 1009, u"181");
        kv::ClickDlgButton(&d, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(Key(u"PATIENT DATA", u"Name"), CString(u"Mike Lin"));
    EXPECT_EQ(Key(u"PATIENT DATA", u"Height"), CString(u"181"));
    EXPECT_EQ(Key(u"PATIENT DATA", u"Gender"), CString(u"1"));
    CString birthday;
    // Month and day are written without leading zeros. The derived year goes into the file
    // although nobody touched the date.
    birthday.Format(u"%d-5-20", thisYear - 40);
    EXPECT_EQ(Key(u"PATIENT DATA", u"Birthday"), birthday);
    // These texts were not edited. OK stores the whole sheet, so they must have been loaded first
    // or they would be overwritten with nothing.
    EXPECT_EQ(Key(u"TEST 2", u"Medications"), CString(u"aspirin"));
    EXPECT_EQ(Key(u"TEST 2", u"Clinical Interp"), CString(u"fine"));
    EXPECT_EQ(Key(u"TEST 2", u"Comments"), CString(u"see again"));
    // With a controller attached, OK also updates the values in memory, so they agree with the
    // file.
    EXPECT_EQ(controller.header.Name, CString(u"Mike Lin"));
    EXPECT_EQ(controller.height, 181);
    EXPECT_EQ(controller.medications, CString(u"aspirin"));
}

TEST_F(PatientSheetTest, AClearedBirthdayIsStoredAsNoDateAndCancelStoresNothing) {
    {
        CPropSheetUserInfo sheet(u"Patient", nullptr);
        driver.ExpectSheet([&](CDialog& d) {
            kv::TypeDlgItemText(&sheet.m_pagePatient, 1051, u"Not stored");
            kv::ClickDlgButton(&d, IDCANCEL);
        });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        EXPECT_EQ(Key(u"PATIENT DATA", u"Name"), CString(u"Mike"));
    }
    CPropSheetUserInfo sheet(u"Patient", nullptr);
    driver.ExpectSheet([&](CDialog& d) {
        // A null time clears the picker, which then reports GDT_NONE.
        static_cast<CDateTimeCtrl*>(sheet.m_pagePatient.GetDlgItem(1018))->UserSetTime(nullptr);
        kv::ClickDlgButton(&d, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // Year, month and day are each stored as -1 and joined by dashes.
    EXPECT_EQ(Key(u"PATIENT DATA", u"Birthday"), CString(u"-1--1--1"));
    CPropSheetUserInfo again(u"Patient", nullptr);
    driver.ExpectSheet([&](CDialog& d) {
        KvDateTime t;
        // On loading, the stored -1 values must come back as no date, without a year being derived
        // from the age.
        EXPECT_EQ(static_cast<CDateTimeCtrl*>(again.m_pagePatient.GetDlgItem(1018))->GetTime(t), GDT_NONE);
        kv::ClickDlgButton(&d, IDCANCEL);
    });
    EXPECT_EQ(again.DoModal(), IDCANCEL);
}

TEST_F(PatientSheetTest, AnAgeAboveTheRangeShowsTheLimitAndMovesTheBirthdayYear) {
    CPropSheetUserInfo sheet(u"Patient", nullptr);
    driver.ExpectSheet([&](CDialog& d) {
        // Control 1011 is the age. The limit acts while typing, so the field already shows 150
        // before OK is pressed.
        kv::TypeDlgItemText(&sheet.m_pagePatient, 1011, u"151");
        CString age;
        sheet.m_pagePatient.GetDlgItemText(1011, age);
        EXPECT_EQ(age, CString(u"150"));
        kv::TypeDlgItemText(&sheet.m_pagePatient, 1010, u"201");
        CString weight;
        sheet.m_pagePatient.GetDlgItemText(1010, weight);
        EXPECT_EQ(weight, CString(u"200"));
        kv::ClickDlgButton(&d, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(Key(u"PATIENT DATA", u"Age"), CString(u"150"));
    EXPECT_EQ(Key(u"PATIENT DATA", u"Weight"), CString(u"200"));
    CString birthday;
    // The year follows the limited age of 150, not the typed 151.
    birthday.Format(u"%d-5-20", thisYear - 150);
    EXPECT_EQ(Key(u"PATIENT DATA", u"Birthday"), birthday);
}

}  // namespace

namespace {

// A birthday picked in the sheet is what the next opening shows, and the age
// follows it; dates before the oldest age and in the future are brought back.
TEST_F(PatientSheetTest, APickedBirthdaySurvivesOkAndReopening) {
    // The age is the plain difference of years, without regard to month and day: 31 December of
    // 149 years ago counts as 149. A date in the year 150 years back, or earlier, becomes 1
    // January of that year, so even 4 March of it is moved.
    const struct {
        const char* why;
        KvDateTime picked;
        KvDateTime kept;
        int age;
    } cases[] = {
        {"an ordinary date", {1990, 3, 4}, {1990, 3, 4}, thisYear - 1990},
        {"150 years back is the oldest", {thisYear - 150, 3, 4}, {thisYear - 150, 1, 1}, 150},
        {"160 years back", {thisYear - 160, 7, 9}, {thisYear - 150, 1, 1}, 150},
        {"149 years back", {thisYear - 149, 12, 31}, {thisYear - 149, 12, 31}, 149},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CPropSheetUserInfo sheet(u"Patient", nullptr);
        driver.ExpectSheet([&](CDialog& d) {
            auto* picker = static_cast<CDateTimeCtrl*>(sheet.m_pagePatient.GetDlgItem(1018));
            picker->UserSetTime(&c.picked);
            KvDateTime shown;
            EXPECT_EQ(picker->GetTime(shown), GDT_VALID);
            // Correction happens as soon as the date is picked, so the picker shows the kept date
            // before OK.
            EXPECT_EQ(std::tuple(shown.year, shown.month, shown.day), std::tuple(c.kept.year, c.kept.month, c.kept.day));
            CString age;
            sheet.m_pagePatient.GetDlgItemText(1011, age);
            EXPECT_EQ(age.ToUtf8(), std::to_string(c.age));
            kv::ClickDlgButton(&d, IDOK);
        });
        // The second half reads what this OK stored, so there is no point in going on without it.
        ASSERT_EQ(sheet.DoModal(), IDOK);
        EXPECT_EQ(Key(u"PATIENT DATA", u"Age").ToUtf8(), std::to_string(c.age));

        // A new sheet loads from the file, which proves that the date was stored and not just
        // remembered by the first one.
        CPropSheetUserInfo again(u"Patient", nullptr);
        driver.ExpectSheet([&](CDialog& d) {
            KvDateTime shown;
            auto* picker = static_cast<CDateTimeCtrl*>(again.m_pagePatient.GetDlgItem(1018));
            EXPECT_EQ(picker->GetTime(shown), GDT_VALID);
            EXPECT_EQ(std::tuple(shown.year, shown.month, shown.day), std::tuple(c.kept.year, c.kept.month, c.kept.day));
            kv::ClickDlgButton(&d, IDCANCEL);
        });
        EXPECT_EQ(again.DoModal(), IDCANCEL);
    }
}

TEST_F(PatientSheetTest, AFutureBirthdayBecomesTodayWithAgeZero) {
    CPropSheetUserInfo sheet(u"Patient", nullptr);
    driver.ExpectSheet([&](CDialog& d) {
        const KvDateTime future{thisYear + 3, 6, 1};
        auto* picker = static_cast<CDateTimeCtrl*>(sheet.m_pagePatient.GetDlgItem(1018));
        picker->UserSetTime(&future);
        KvDateTime shown;
        picker->GetTime(shown);
        const COleDateTime now = COleDateTime::GetCurrentTime();
        // A future date is brought back to the full current date, not only to the current year.
        EXPECT_EQ(std::tuple(shown.year, shown.month, shown.day), std::tuple(now.GetYear(), now.GetMonth(), now.GetDay()));
        CString age;
        sheet.m_pagePatient.GetDlgItemText(1011, age);
        EXPECT_EQ(age, CString(u"0"));
        kv::ClickDlgButton(&d, IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

// The tabs carry the language's page names, not the templates' captions.
TEST_F(PatientSheetTest, TheTabsShowTheCurrentLanguage) {
    for (const char16_t* language : {u"English", u"Chinese(Traditional,Taiwan)"}) {
        g_Language.SetLanguage(language);
        // Both calls come before the sheet is built, so that its tabs take their names from the
        // new language.
        g_Language.LoadLanguageFile();
        CPropSheetUserInfo sheet(u"Patient", nullptr);
        driver.ExpectSheet([&](CDialog& d) {
            CTabCtrl* tabs = sheet.GetTabControl();
            ASSERT_NE(tabs, nullptr);
            ASSERT_EQ(tabs->GetItemCount(), 4);
            const char16_t* const keys[] = {u"IDS_PATIENT_INFOR", u"IDS_MEDICINE_INFO", u"IDS_DIAGLOSE_INFOR",
                                            u"IDS_DOCTOR_INFOR"};
            for (int i = 0; i < 4; ++i) {
                const CString want = g_Language.Translate(u"Message Setting", keys[i]);
                // Without this, a missing translation would match a tab that has no text.
                EXPECT_FALSE(want.IsEmpty());
                EXPECT_EQ(tabs->GetItemText(i), want) << i;
            }
            kv::ClickDlgButton(&d, IDCANCEL);
        });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    }
    // The language is global and would otherwise stay Chinese for whatever runs next.
    g_Language.SetLanguage(u"English");
    g_Language.LoadLanguageFile();
}

}  // namespace

namespace {

TEST_F(PatientSheetTest, SpanishMovesThePatientControlsSixPixelsUp) {
    // Opens the sheet once in the given language and returns the top edge of one control.
    auto topOf = [&](const char16_t* language, int id) {
        g_Language.SetLanguage(language);
        g_Language.LoadLanguageFile();
        int top = 0;
        CPropSheetUserInfo sheet(u"Patient", nullptr);
        driver.ExpectSheet([&](CDialog& d) {
            CRect r;
            sheet.m_pagePatient.GetDlgItem(id)->GetWindowRect(&r);
            // Relative to the page, so the position of the sheet on the screen does not enter the
            // comparison.
            sheet.m_pagePatient.ScreenToClient(&r);
            top = r.top;
            kv::ClickDlgButton(&d, IDCANCEL);
        });
        sheet.DoModal();
        return top;
    };
    // The two calls may run in either order, which does not matter because each loads its own
    // language first.
    for (int id : {1051, 1018, 1057}) EXPECT_EQ(topOf(u"Spanish", id), topOf(u"English", id) - 6) << id;
    // Needed because either language may have been the last one loaded above.
    g_Language.SetLanguage(u"English");
    g_Language.LoadLanguageFile();
}

}  // namespace
