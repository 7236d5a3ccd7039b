// Patient/summary page, statistics page, awake/asleep page.
#include "reportfill/tests/FillerFixture.h"

using namespace rftest;

// Fills the first three report pages from values set in memory and compares the resulting cell
// texts with literal strings. This fixture's SetUp puts a case file and a start file on disk and
// loads one set of page 1 values, so a test changes just the fields it is about. Text(page,
// element, sub) reads a cell back, and <unset> is what it gives for a cell that got no write.
// Tests that rewrite the start file flush the profile cache before filling.
class Page1Test : public FillerTest {
protected:
    void SetUp() override {
        FillerTest::SetUp();
        fs::path kvc = base / "case.kvc";
        WriteText(kvc, "[PATIENT DATA]\nTest Count=2\n[TEST 2]\nInterprettingPhys=Dr Ode\nReferringPhys=Dr Ray\nReportDate=2014-05-23\n");
        WriteText(host / "Cnf.start", "[START]\nLanguage=English\nCasePath=" + kvc.string() + "\n");
        ReportPatientInfo& p = filler.m_data.Page1;
        // Height 0 counts as not recorded and comes out as "--cm", while the weight of 72 prints
        // as "72kg".
        p.Age = 37; p.Height = 0; p.Weight = 72;
        p.BirthYear = 1956; p.BirthMonth = 3; p.BirthDay = 7;
        p.MeanSys = 128.4f; p.MeanDia = 79.0f;
        p.AwakeMeanSys = 131.0f; p.AwakeMeanDia = 82.0f;
        p.AwakeSysLimit = 140; p.AsleepSysLimit = 120; p.AwakeDiaLimit = 90; p.AsleepDiaLimit = 80;
        // The order is value, hour, minute, day, month, year: this one gives "186mmHg" and
        // "2014/5/21 14:05". The extremes left untouched give "--mmHg" and "0/0/0 00:00".
        p.MaxSys = {186, 14, 5, 21, 5, 2014};
        // Loads are fractions printed as percentages. 0.25 becomes "25.0%", but 0.0004 is 0.04%,
        // which rounds to nothing and prints "--%". The dip of 0.0005 below is 0.05% and just
        // reaches "<0.1%".
        p.AwakeSysLoad = 0.0004; p.AsleepSysLoad = 0.25; p.AwakeDiaLoad = 0.5; p.AsleepDiaLoad = 0;
        p.SysNightDip = 0.0005; p.DiaNightDip = -0.052;
        p.DipLowLimit = 10; p.DipHighLimit = 15; p.DayLoadLimit = 40; p.NightLoadLimit = 50;
        p.AllSysCV = 0.123; p.RegressionSlopeComplement = 0.42;
        p.Comments = u"none";
    }
};

TEST_F(Page1Test, WritesDemographicsMeansLoadsAndDips) {
    ASSERT_TRUE(filler.FillPage1());
    struct Case { int e, s; const char16_t* text; };
    const Case cases[] = {
        {3, 4, u"37.0"}, {3, 11, u"--cm"}, {3, 14, u"72kg"}, {3, 22, u"1956/03/07"},
        {13, 2, u"Dr Ode"}, {13, 4, u"Dr Ray"}, {13, 6, u"2014-05-23"}, {13, 7, u"none"},
        {5, 2, u"128.4/79.0mmHg"}, {5, 6, u"131.0/82.0mmHg"}, {5, 10, u"--/--mmHg"},
        {5, 8, u"140/90mmHg"}, {5, 12, u"120/80mmHg"},
        {7, 2, u"186mmHg"}, {7, 4, u"2014/5/21 14:05"}, {7, 6, u"--mmHg"}, {7, 8, u"0/0/0 00:00"},
        {7, 10, u"--mmHg"}, {7, 12, u""}, {7, 16, u""},
        {6, 1, u"Day BP Load Valuse:Normal<40%"}, {6, 2, u"Night BP Load Value:Normal<50%"},
        {6, 3, u"SYS(>140mmHg) --%"}, {6, 4, u"SYS(>120mmHg) 25.0%"}, {6, 5, u"DIA(>90mmHg) 50.0%"},
        {6, 6, u"DIA(>80mmHg) --%"},
        {8, 2, u"<0.1%"}, {8, 4, u"-5.2%"}, {8, 5, u"Normal:10%-15%"},
        {9, 3, u"12.3%"}, {9, 5, u"--%"}, {11, 1, u""}, {11, 4, u""}, {10, 2, u"0.4"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(1, c.e, c.s), c.text) << c.e << "." << c.s;
}

TEST_F(Page1Test, TemplateLabelsAreKeptAndDatesChecked) {
    // Text already in the template stays as the prefix and only the limit is added, so "Day:"
    // becomes "Day:<40%". With no template text the fill supplies its own wording, as the previous
    // test shows.
    TemplateText(1, 6, 1, u"Day:");
    TemplateText(1, 6, 2, u"Night:");
    TemplateText(1, 8, 5, u"Ref ");
    filler.m_data.Page1.Age = 0;
    filler.m_data.Page1.BirthYear = 2001;
    filler.m_data.Page1.BirthMonth = 2;
    // 30 February does not exist, so the birth date cell is written empty instead of showing an
    // impossible date.
    filler.m_data.Page1.BirthDay = 30;
    filler.FillPage1();
    EXPECT_EQ(Text(1, 6, 1), u"Day:<40%");
    EXPECT_EQ(Text(1, 6, 2), u"Night:<50%");
    EXPECT_EQ(Text(1, 8, 5), u"Ref 10%-15%");
    EXPECT_EQ(Text(1, 3, 4), u"<unset>");  // age 0 keeps the template's text
    EXPECT_EQ(Text(1, 3, 22), u"");
    filler.m_data.Page1.BirthYear = 1899;
    filler.FillPage1();
    EXPECT_EQ(Text(1, 3, 22), u"");
}

TEST_F(Page1Test, WithoutCasePathTheFillStopsAfterMedications) {
    WriteText(host / "Cnf.start", "[START]\nLanguage=English\n");
    // Without the flush, the CasePath written by SetUp could still be served from the cache.
    kv::FlushProfileCache();
    // Page 2 is switched on here, so its unset cell below shows that the fill stopped, not that
    // the page was off.
    Header({1, 2}).save(kvd() / "Report.txt");
    filler.m_data.LoadFromFiles(Cs(kvd()) + u"/");
    filler.m_data.Page1.Medications = u"aspirin";
    EXPECT_FALSE(filler.FillPages());
    EXPECT_EQ(Text(1, 4, 2), u"aspirin");
    EXPECT_EQ(Text(1, 13, 2), u"<unset>");
    EXPECT_EQ(Text(2, 8, 2), u"<unset>");  // later pages are not filled
}

class Page2Test : public FillerTest {};

TEST_F(Page2Test, TablesCountsAndLoads) {
    ReportPage2Data& p = filler.m_data.Page2;
    p.ValidCount = 46; p.TotalCount = 50; p.AwakeCount = 30; p.AsleepCount = 0;
    p.AwakeSysLimit = 140; p.AsleepSysLimit = 120; p.AwakeDiaLimit = 90; p.AsleepDiaLimit = 80;
    // Value, hour and minute lead: 152 at 7:05 fills cells 11 and 12, and 62 at 23:09 fills 13 and
    // 14. The maximum prints with one decimal, the minimum without.
    p.AllStats[0].Max = {152, 7, 5, 0, 0, 0};
    p.AllStats[0].Min = {62, 23, 9, 0, 0, 0};
    p.AllStats[0].Mean = 0.05f;
    // Rows start nine cells apart, so row 4 begins at 11 + 4 * 9 = 47. Its zero maximum prints
    // "--".
    p.AllStats[4].Max = {0, 0, 0, 0, 0, 0};
    // CV is shown as a plain ratio, not a percentage: 0.087 gives "<0.1" in cell 18 and 0.123
    // gives "0.1" in cell 27.
    p.AllCV[0] = 0.087; p.AllCV[1] = 0.123;
    // With valid readings present a zero load is a real result and prints "0.0%". The next test
    // has no readings and expects "--%" in the same cell.
    p.AllSysLoad = 0; p.AllDiaLoad = 0.125;
    ASSERT_TRUE(filler.FillPage2());
    struct Case { int e, s; const char16_t* text; };
    const Case cases[] = {
        {3, 2, u"46/50 (92.0%)"}, {8, 2, u"46"},
        {6, 11, u"152.0"}, {6, 12, u"07:05"}, {6, 13, u"62"}, {6, 14, u"23:09"}, {6, 15, u"<0.1"},
        {6, 18, u"<0.1"}, {6, 27, u"0.1"}, {6, 47, u"--"}, {6, 49, u"--"},
        {7, 3, u"0.0%"}, {7, 6, u"12.5%"}, {7, 2, u"140/120mmHg"}, {7, 5, u"90/80mmHg"},
        {5, 2, u"30"}, {10, 2, u"140mmHg"}, {10, 5, u"90mmHg"},
        {11, 2, u"0"}, {13, 3, u"--%"}, {13, 6, u"--%"}, {13, 2, u"120mmHg"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(2, c.e, c.s), c.text) << c.e << "." << c.s;
    // The pulse-pressure row has no SD, SE and CV cells; the asleep table is not written.
    EXPECT_EQ(Text(2, 6, 52), u"<unset>");
    EXPECT_EQ(Text(2, 12, 11), u"<unset>");
}

TEST_F(Page2Test, NoValidReadingsLeavesTheTableAndNoReadingsAtAllDividesNothing) {
    filler.m_data.Page2.AwakeSysLimit = 140;
    filler.m_data.Page2.AsleepSysLimit = 120;
    filler.FillPage2();
    EXPECT_EQ(Text(2, 6, 11), u"<unset>");
    EXPECT_EQ(Text(2, 7, 3), u"--%");
    EXPECT_EQ(Text(2, 7, 6), u"--%");
    EXPECT_EQ(Text(2, 7, 2), u"140/120mmHg");
    // With a total of 0 the share becomes "--" and no division result reaches the page.
    EXPECT_EQ(Text(2, 3, 2), u"0/0 (--%)");
}

TEST_F(Page2Test, Page3DurationUnitsAndMeans) {
    ReportPage3Data& p = filler.m_data.Page3;
    // Hours are not carried into days: 26 hours and 5 minutes print as "26H5M".
    p.TestHours = 26; p.TestMinutes = 5; p.ValidCount = 40;
    p.AwakeSysLimit = 140; p.AsleepDiaLimit = 0;
    p.AwakeSysLoad = 0.333; p.AwakeMeanSys = 131.2f; p.AwakeMeanDia = 0;
    p.AwakeMeanPP = 49.96f; p.AwakeMeanPulse = 71.46f;
    p.ClinicalInterp = u"normal";
    ASSERT_TRUE(filler.FillPage3());
    struct Case { int e, s; const char16_t* text; };
    const Case cases[] = {{3, 2, u"26H5M"}, {3, 4, u"40"}, {5, 2, u"140 mmHg"}, {5, 14, u"-- mmHg"},
                          {5, 4, u"33.3%"}, {5, 16, u"0.0%"}, {7, 2, u"131.2/--mmHg"},
                          {7, 4, u"50.0 mmHg"}, {7, 6, u"71.5BPM"}, {7, 12, u"--BPM"}, {9, 1, u"normal"}};
    for (const Case& c : cases) EXPECT_EQ(Text(3, c.e, c.s), c.text) << c.e << "." << c.s;

    // Unit texts of the report language.
    WriteText(host / "Cnf.start", "[START]\nLanguage=Cz\n");
    // The blank after "h" must not survive the profile read, since the expected text is "26h5min".
    WriteText(host / "RptLanguage" / "Cz.lng", "[Report]\nHour=h \nMin=min\n");
    kv::FlushProfileCache();
    filler.FillPage3();
    EXPECT_EQ(Text(3, 3, 2), u"26h5min");
}
