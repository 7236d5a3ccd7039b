// The exchange files read into the report data model.
#include "reportfill/tests/Harness.h"

using namespace rftest;

// Builds exchange files byte by byte and checks what the reader makes of them. LoadFromFiles takes
// a folder, reads the header first and then the page files its switches select, while
// ReadReportFile reads a single file into one page structure. Fields are taken strictly in file
// order, and a file that ends early leaves the later ones untouched. That is why several tests
// preset a field and expect it to survive.
class ReaderTest : public PluginTest {};

TEST_F(ReaderTest, MissingHeaderKeepsDefaults) {
    ReportData d;
    EXPECT_FALSE(d.LoadFromFiles(Cs(kvd()) + u"/"));
    EXPECT_EQ(d.Header.Page12Kind, -1);
    EXPECT_EQ(d.Header.DeviceType, 2);
    EXPECT_EQ(d.Page1.BirthYear, 1899);
}

TEST_F(ReaderTest, HeaderWithNoPagesReadsNoPageFile) {
    Header({}).save(kvd() / "Report.txt");
    Bytes p1;
    p1.wstr(u"Main St");
    // The page file exists, so the empty address below comes from the switches and not from a
    // missing file.
    p1.save(kvd() / "1.rp");
    ReportData d;
    EXPECT_TRUE(d.LoadFromFiles(Cs(kvd()) + u"/"));
    EXPECT_TRUE(d.Page1.Address.IsEmpty());
    EXPECT_EQ(d.Header.PatientName, u"Ann Lee");
}

TEST_F(ReaderTest, HeaderFieldsInFileOrder) {
    Header({1, 5}, 1, 2, 1, 4, u"Zoë", u"X1", u"").save(kvd() / "Report.txt");
    ReportData d;
    ASSERT_TRUE(d.LoadFromFiles(Cs(kvd()) + u"/"));
    EXPECT_EQ(d.Header.PageOn[0], 1);
    // PageOn counts from 0, so page 5 sits at index 4.
    EXPECT_EQ(d.Header.PageOn[4], 1);
    EXPECT_EQ(d.Header.PageOn[1], 0);
    EXPECT_EQ(d.Header.Page12On, 1);
    EXPECT_EQ(d.Header.Page12Kind, 2);
    EXPECT_EQ(d.Header.Pages45Combined, 1);
    EXPECT_EQ(d.Header.PatientName, u"Zoë");
    EXPECT_EQ(d.Header.PatientID, u"X1");
    EXPECT_TRUE(d.Header.ReportTitle.IsEmpty());
    EXPECT_EQ(d.Header.TestBegin.Year, 2014);
    EXPECT_EQ(d.Header.TestBegin.Minute, 7);
    EXPECT_EQ(d.Header.TestEnd.Day, 22);
    EXPECT_EQ(d.Header.DurationHours, 23);
    EXPECT_EQ(d.Header.DurationMinutes, 15);
    EXPECT_EQ(d.Header.DeviceType, 4);
}

TEST_F(ReaderTest, OnlySwitchedOnPagesAreRead) {
    Header({5}).save(kvd() / "Report.txt");
    // Page 4/5 readings: one reading with a three-character comment (6 bytes).
    Bytes r;
    r.i32(1).reading({0, 128, 82, 70, 97, 0, 0, 0, 0, 10, 5, 21, 5, 2014, 12}, u"abc", 0);
    r.ints({140, 120, 90, 80, 420, 1320});
    // The sum is 4 for the count, 60 for fifteen integers, 4 for the comment length, 6 for three
    // UTF-16 characters, 1 for the included flag and 24 for the six tail integers.
    EXPECT_EQ(r.size(), 4u + 60 + 4 + 6 + 1 + 24);
    // Pages 4 and 5 share this file, so having page 5 on is enough to load it.
    r.save(kvd() / "45.rp");
    // A page-2 file that is present but switched off must not be read.
    Bytes p2;
    // 99 would land in ValidCount, the first field of page 2, so the 0 checked below proves the
    // file was left alone.
    p2.i32(99);
    p2.save(kvd() / "2.rp");

    ReportData d;
    ASSERT_TRUE(d.LoadFromFiles(Cs(kvd()) + u"/"));
    ASSERT_EQ(d.Page45.Readings.size(), 1u);
    const BpReading& b = d.Page45.Readings[0];
    EXPECT_EQ(b.systolic, 128);
    EXPECT_EQ(b.diastolic, 82);
    EXPECT_EQ(b.hour, 10);
    EXPECT_EQ(b.offsetMinutes, 12);
    EXPECT_EQ(b.comment, u"abc");
    EXPECT_EQ(b.included, 0);
    EXPECT_EQ(d.Page45.Tail[4], 420);
    EXPECT_EQ(d.Page45.Tail[5], 1320);
    EXPECT_EQ(d.Page2.ValidCount, 0);
}

TEST_F(ReaderTest, ZeroReadingsStillReadTheTail) {
    Bytes r;
    r.i32(0).ints({1, 2, 3, 4, 5, 6});
    r.save(kvd() / "11.rp");
    ReportReadings rr;
    // Filled beforehand to show that a count of 0 empties the list and does not just leave it
    // alone.
    rr.Readings.resize(3);
    ASSERT_TRUE(ReadReportFile(Cs(kvd() / "11.rp"), rr));
    EXPECT_TRUE(rr.Readings.empty());
    EXPECT_EQ(rr.Tail[5], 6);
}

// Counts are outside input: a count larger than the data never makes more
// items than the bytes hold, and a cut-off item is not kept.
TEST_F(ReaderTest, CountsBeyondTheDataAreBoundedByTheBytes) {
    struct Case { const char* what; size_t keep; size_t expect; };
    Bytes full;
    full.i32(1000000);  // claims a million readings
    for (int i = 0; i < 3; ++i) full.reading({i, 120 + i, 80, 60, 90, 0, 0, 0, 0, 8, i, 1, 1, 2020, i}, u"xy");
    // One reading with a two-character comment takes 69 bytes. The second case keeps 4 + 2 * 69 +
    // 30 bytes and so cuts the third reading inside its integers.
    const size_t one = 60 + 4 + 4 + 1;
    const Case cases[] = {{"all three", full.size(), 3},
                          {"two and a half", 4 + 2 * one + 30, 2},
                          {"count only", 4, 0}};
    for (const Case& c : cases) {
        Bytes::save(kvd() / "45.rp", full.truncated(c.keep));
        ReportReadings rr;
        rr.Tail[0] = 77;
        // A cut-off file still counts as read; true does not mean that the file was complete.
        ASSERT_TRUE(ReadReportFile(Cs(kvd() / "45.rp"), rr)) << c.what;
        EXPECT_EQ(rr.Readings.size(), c.expect) << c.what;
        EXPECT_EQ(rr.Tail[0], 77) << c.what;  // never reached: keeps its value
    }
}

TEST_F(ReaderTest, ShortFileKeepsLaterFieldsAndOddByteCountDropsLastByte) {
    Bytes b;
    // The length counts bytes, not characters. All five are consumed even though the last is
    // dropped, otherwise the phone number would be read from the wrong position.
    b.i32(5).utf16(u"ab").u8('c');  // five bytes: two characters and one byte too many
    b.wstr(u"phone");
    Bytes::save(kvd() / "1.rp", b.truncated(b.size()));
    ReportPatientInfo p;
    // The file ends after the phone number, so this preset value has to remain.
    p.Race = u"kept";
    ASSERT_TRUE(ReadReportFile(Cs(kvd() / "1.rp"), p));
    EXPECT_EQ(p.Address, u"ab");
    EXPECT_EQ(p.Phone, u"phone");
    EXPECT_EQ(p.Race, u"kept");
    EXPECT_EQ(p.BirthYear, 1899);

    // A string count larger than the bytes left takes what is there and stops.
    Bytes c;
    // The length claims 400 bytes but 6 follow. Those give "xyz", and the share after it keeps its
    // preset 0.25.
    c.i32(400).utf16(u"xyz");
    c.save(kvd() / "6.rp");
    ReportPage6Data p6;
    p6.SysClassShare[0] = 0.25;
    ASSERT_TRUE(ReadReportFile(Cs(kvd() / "6.rp"), p6));
    EXPECT_EQ(p6.PeriodName, u"xyz");
    EXPECT_DOUBLE_EQ(p6.SysClassShare[0], 0.25);
}

TEST_F(ReaderTest, FixedSizePagesHaveTheirExactLength) {
    Bytes p2;
    p2.ints({46, 50}).f32(0.92f).ints({20, 26, 140, 120, 90, 80});
    // The group number is part of each value. Groups 0 to 4 are the whole period, 5 to 9 awake and
    // 10 to 14 asleep, so the first awake maximum is 155 and the last asleep one 164.
    for (int g = 0; g < 15; ++g) p2.ints({150 + g, 10, 5, 21, 5, 2014, 60, 3, 4, 21, 5, 2014}).f32(100.5f + g);
    for (int k = 0; k < 42; ++k) p2.f64(k * 0.5);
    // 9 leading fields of 4 bytes, 15 groups of 52 bytes and 42 doubles: 36 + 780 + 336 = 1152.
    ASSERT_EQ(p2.size(), 1152u);
    p2.save(kvd() / "2.rp");
    ReportPage2Data d;
    ASSERT_TRUE(ReadReportFile(Cs(kvd() / "2.rp"), d));
    EXPECT_EQ(d.ValidCount, 46);
    EXPECT_EQ(d.AwakeCount, 26);
    EXPECT_EQ(d.AsleepDiaLimit, 80);
    EXPECT_EQ(d.AllStats[0].Max.Value, 150);
    EXPECT_EQ(d.AwakeStats[0].Max.Value, 155);
    EXPECT_EQ(d.AsleepStats[4].Max.Value, 164);
    EXPECT_FLOAT_EQ(d.AsleepStats[4].Mean, 114.5f);
    // Each double is half its position, so 0.0 is the first, 2.5 the sixth and 20.5 the last of
    // the 42. A field moved in the structure would show another number.
    EXPECT_DOUBLE_EQ(d.AwakeSysLoad, 0.0);
    EXPECT_DOUBLE_EQ(d.AllDiaLoad, 2.5);
    EXPECT_DOUBLE_EQ(d.AwakeSD[0], 3.0);
    EXPECT_DOUBLE_EQ(d.AllCV[3], 20.5);

    Bytes p9;
    p9.ints({10, 10, 6, 6, 140, 120, 90, 80});
    for (int k = 0; k < 4 + 4 * 36; ++k) p9.f64(k);
    // Eight integers and 148 doubles: 32 + 1184 = 1216.
    ASSERT_EQ(p9.size(), 1216u);
    p9.save(kvd() / "9.rp");
    ReportPage9Data d9;
    ASSERT_TRUE(ReadReportFile(Cs(kvd() / "9.rp"), d9));
    EXPECT_DOUBLE_EQ(d9.OverShare[3], 3);
    EXPECT_DOUBLE_EQ(d9.AwakeSysShare[0], 4);
    EXPECT_DOUBLE_EQ(d9.AsleepDiaShare[35], 147);
}

TEST_F(ReaderTest, SpO2RecordWithCountsAndTextsInBytes) {
    Bytes b;
    b.i32(2).ints({97, 70, 0, 96, 71, 1});
    // The saturation criteria have eight integers before their text and the pulse criteria seven.
    // The texts are 8-bit here, unlike the UTF-16 strings of the other pages.
    b.ints({255, 2, 3, 8, 20, 100, 0, 88}).astr("crit");
    b.i32(1).ints({97, 0, 2500, 9999, 7});
    b.ints({30, 2014, 5, 21, 10, 0, 5, 0, 0, 0, 600});
    b.ints({255, 10, 11, 8, 20, 220, 0}).astr("");
    b.i32(0);
    for (int i = 0; i < 20; ++i) {
        // Integer and float slots are both four bytes wide, so a wrong type would not shift the
        // data but would garble the value. The file is built with the model's own table; the
        // checks on slots 0, 1, 6 and 19 pin that table independently.
        if (ReportSpO2Data::StatIsInt(i)) b.i32(100 + i);
        else b.f32(i + 0.5f);
    }
    for (int i = 0; i < 14; ++i) b.i32(i);
    for (int i = 0; i < 14; ++i) b.f32(i * 0.25f);
    // The end is included, giving 101 entries for levels 0 to 100.
    for (int i = 0; i <= 100; ++i) b.f32(i / 100.0f);
    b.save(kvd() / "12.rp");
    ReportSpO2Data d;
    ASSERT_TRUE(ReadReportFile(Cs(kvd() / "12.rp"), d));
    ASSERT_EQ(d.Samples.size(), 2u);
    EXPECT_EQ(d.Samples[1].Time, 1);
    EXPECT_EQ(d.SpO2Criteria.Desaturation, 3);
    EXPECT_EQ(d.SpO2Criteria.Text, "crit");
    ASSERT_EQ(d.SpO2Events.size(), 1u);
    EXPECT_EQ(d.SpO2Events[0].End, 9999);
    EXPECT_EQ(d.BeginSecond, 30);
    EXPECT_EQ(d.EndTime[5], 5);
    EXPECT_EQ(d.PRCriteria.Desaturation, 11);
    EXPECT_TRUE(d.PulseEvents.empty());
    EXPECT_EQ(d.SpO2Stats[0].i, 100);
    EXPECT_EQ(d.SpO2Stats[6].i, 106);
    EXPECT_FLOAT_EQ(d.SpO2Stats[1].f, 1.5f);
    EXPECT_EQ(d.SpO2Stats[19].i, 119);
    EXPECT_EQ(d.NadirClassCount[13], 13);
    EXPECT_FLOAT_EQ(d.LevelShare[2], 0.5f);
    EXPECT_FLOAT_EQ(d.CumulativeShare[100], 1.0f);
}
