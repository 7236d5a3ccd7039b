// The report exchange files byte for byte: each file is compared with bytes
// built by hand from the documented layout, so a writer that reorders, pads or
// miscounts a field fails here and not in the report program.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "casefile/ReportData.h"
#include "casefile/ReportExchange.h"
#include "casefile/tests/CaseTestUtil.h"
#include "config/TextConvert.h"
#include "platform/CodePage.h"

namespace fs = std::filesystem;

namespace {

// Little-endian bytes built field by field.
class Bytes {
public:
    // Each appender returns the object, so a chain reads in file order. The method fixes the
    // width, not the literal: i(0) and f(0) add four bytes, d(0) adds eight.
    Bytes& i(int32_t v) { return raw(v); }
    Bytes& f(float v) { return raw(v); }
    Bytes& d(double v) { return raw(v); }
    Bytes& b(uint8_t v) { m_b.push_back(v); return *this; }
    // Low byte first, with neither a count nor a terminator: "a" becomes 61 00. Callers write the
    // count themselves when it is not the byte count that w uses.
    Bytes& utf16(const std::u16string& s) {
        for (char16_t c : s) {
            m_b.push_back(static_cast<uint8_t>(c & 0xFF));
            m_b.push_back(static_cast<uint8_t>(c >> 8));
        }
        return *this;
    }
    // The count is in bytes, not characters: "Ann" is written as 6 followed by six bytes, and an
    // empty string is the count 0 alone.
    Bytes& w(const std::u16string& s) { return i(static_cast<int32_t>(2 * s.size())).utf16(s); }
    // A value with its time, in the order value, hour, minute, day, month, year: six integers, 24
    // bytes.
    Bytes& ref(int32_t v, int32_t h, int32_t mi, int32_t da, int32_t mo, int32_t y) {
        return i(v).i(h).i(mi).i(da).i(mo).i(y);
    }
    Bytes& bytes(const std::string& s) {
        m_b.insert(m_b.end(), s.begin(), s.end());
        return *this;
    }
    const std::vector<uint8_t>& get() const { return m_b; }

private:
    // Copies the value's memory as it stands, so the result is little-endian only on a
    // little-endian machine. Nothing is added between fields, which keeps the expected bytes free
    // of padding.
    template <class T>
    Bytes& raw(T v) {
        uint8_t tmp[sizeof(T)];
        std::memcpy(tmp, &v, sizeof(T));
        m_b.insert(m_b.end(), tmp, tmp + sizeof(T));
        return *this;
    }
    std::vector<uint8_t> m_b;
};

// A file that cannot be opened gives an empty vector, so a missing file shows up as a failed
// comparison. Binary mode keeps line ends as they are.
std::vector<uint8_t> FileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a writer against memory, so a layout can be checked without touching the disk.
template <class Fn>
std::vector<uint8_t> Streamed(Fn fn) {
    std::ostringstream out(std::ios::binary);
    fn(out);
    std::string s = out.str();
    return {s.begin(), s.end()};
}

// A set, because the order in which a directory is listed is not fixed.
std::set<std::string> FilesIn(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

// The slash at the end makes the text a folder prefix: with it, the files land inside the folder.
CString Prefix(const fs::path& dir) { return CString::FromUtf8(dir.string() + "/"); }

// The fixed values mostly differ from each other, so two swapped fields change the bytes instead
// of passing unnoticed.
BpReading Reading(int index, int sys, int dia, const char16_t* comment, uint8_t included) {
    BpReading r;
    r.index = index;
    r.systolic = sys;
    r.diastolic = dia;
    r.pulse = 70;
    r.mean = 90;
    r.errorCode = 0;
    r.deviceValue = 5;
    r.reserved = 0;
    r.marker = 1;
    r.hour = 8;
    r.minute = 30;
    r.day = 2;
    r.month = 3;
    r.year = 2026;
    r.offsetMinutes = 15;
    r.comment = CString(comment);
    r.included = included;
    return r;
}

// A small case: two readings, a patient name and an ID, a few numbers.
ReportData FixtureReport() {
    ReportData r;
    r.Header.PatientName = CString(u"Ann");
    r.Header.PatientID = CString(u"P7");
    r.Header.TestBegin = {2026, 3, 2, 8, 15};
    r.Header.TestEnd = {2026, 3, 3, 9, 45};
    r.Header.DurationHours = 25;
    r.Header.DurationMinutes = 30;
    r.Header.DeviceType = 4;
    r.Header.Pages45Combined = 1;
    r.Page45.Readings = {Reading(0, 120, 80, u"abc", 1), Reading(1, 130, 85, u"", 0)};
    r.Page45.Tail[0] = 135; r.Page45.Tail[1] = 120; r.Page45.Tail[2] = 85; r.Page45.Tail[3] = 70;
    r.Page45.Tail[4] = 360; r.Page45.Tail[5] = 1320;
    return r;
}

TEST(ReportExchange, HeadLayoutWithEmptyTitle) {
    ReportData r = FixtureReport();
    // PageOn counts from 0: index 0 is page 1 and index 10 is page 11.
    r.Header.PageOn[0] = 1;
    r.Header.PageOn[10] = 1;
    auto got = Streamed([&](std::ostream& o) { r.WriteHead(o); });
    Bytes e;
    e.i(1);
    for (int k = 1; k < 10; ++k) e.i(0);
    e.i(1);            // page 11
    e.i(0).i(-1).i(1);  // no SpO2 page, kind none, no-split
    e.w(u"Ann").w(u"P7").i(0);  // empty title: the count 0 alone
    e.i(2026).i(3).i(2).i(8).i(15).i(2026).i(3).i(3).i(9).i(45).i(25).i(30).i(4);
    EXPECT_EQ(got, e.get());
    // Eleven page switches and three more integers make 56 bytes; then come 4 + 6 for "Ann", 4 + 4
    // for "P7", 4 for the empty title and 13 integers: 130 in all.
    EXPECT_EQ(got.size(), 56u + 10 + 8 + 4 + 13 * 4);
}

TEST(ReportExchange, ReadingsCarryCommentAsCharacterCountAndIncludedByte) {
    ReportData r = FixtureReport();
    auto got = Streamed([&](std::ostream& o) { ReportFileWriter::Write(o, r.Page45); });
    Bytes e;
    e.i(2);
    e.i(0).i(120).i(80).i(70).i(90).i(0).i(5).i(0).i(1).i(8).i(30).i(2).i(3).i(2026).i(15);
    e.i(3).utf16(u"abc").b(1);  // a 3-character comment: 3, then 6 bytes
    e.i(1).i(130).i(85).i(70).i(90).i(0).i(5).i(0).i(1).i(8).i(30).i(2).i(3).i(2026).i(15);
    // An empty comment is the count 0 and no characters, but the included byte still follows. That
    // single byte means later integers do not start on multiples of four.
    e.i(0).b(0);
    e.i(135).i(120).i(85).i(70).i(360).i(1320);
    EXPECT_EQ(got, e.get());
}

TEST(ReportExchange, PatientPageLayout) {
    ReportPatientInfo p;
    p.Address = CString(u"Main 1");
    p.SexText = CString(u"Male");
    p.Height = 180; p.Weight = 75; p.Age = 50;
    p.Medications = CString(u"none");
    p.Email = CString(u"a@b");
    p.MaxSys = {150, 9, 10, 2, 3, 2026};
    p.MeanSys = 128.5f;
    p.AwakeSysLimit = 135; p.AsleepDiaLimit = 70;
    p.AwakeSysLoad = 0.25; p.DiaNightDip = 0.125;
    p.DayLoadLimit = 30;
    p.HourlyIndexDia = 2.5;
    p.RegressionSlopeComplement = 0.75;
    auto got = Streamed([&](std::ostream& o) { ReportFileWriter::Write(o, p); });
    Bytes e;
    // Fields the test leaves alone are written with their defaults, here 1899 and -1, and never
    // skipped.
    e.w(u"Main 1").i(0).i(0).i(1899).i(-1).i(-1).w(u"Male").i(180).i(75).i(50);
    e.w(u"none");
    // Seven unset fields still take four bytes each, so the e-mail keeps its place after them.
    for (int k = 0; k < 7; ++k) e.i(0);
    e.w(u"a@b");
    // The strings make the first part vary in length, so the size of the fixed part is measured
    // from here. It is four timed values (96), six floats (24), eight integers (32) and fifteen
    // doubles (120), together 272 bytes.
    size_t strings = e.get().size();
    e.ref(150, 9, 10, 2, 3, 2026).ref(0, 0, 0, 0, 0, 0).f(128.5f);
    e.ref(0, 0, 0, 0, 0, 0).ref(0, 0, 0, 0, 0, 0).f(0);
    e.f(0).f(0).f(0).f(0);
    e.i(135).i(0).i(0).i(70);
    e.d(0.25);
    // These ten zeros stand between AwakeSysLoad and DiaNightDip, the first and last of twelve
    // doubles; a writer that drops or adds one moves 0.125.
    for (int k = 0; k < 10; ++k) e.d(0);
    e.d(0.125);
    e.i(0).i(0).i(30).i(0).d(0).d(2.5).d(0.75);
    EXPECT_EQ(got, e.get());
    EXPECT_EQ(got.size() - strings, 272u);
}

TEST(ReportExchange, FixedSizePagesAndTheirKeyOffsets) {
    ReportStatistics s;
    s.ValidCount = 3; s.TotalCount = 4; s.ValidShare = 0.75f;
    s.AsleepStats[4].Mean = 45.5f;
    s.AllCV[3] = 0.5;
    auto p2 = Streamed([&](std::ostream& o) { ReportFileWriter::Write(o, s); });
    ASSERT_EQ(p2.size(), 1152u);
    float ratio, ppMean;
    double lastCv;
    std::memcpy(&ratio, &p2[8], 4);
    // After 36 bytes come blocks of 52 bytes. AsleepStats[4] is block 14, counted from 0, and Mean
    // is its last float: 36 + 728 + 48 = 812. The next byte, 816, starts the doubles.
    std::memcpy(&ppMean, &p2[36 + 14 * 52 + 48], 4);
    // AllCV[3] is the last of 42 doubles from 816: it starts at 1144 and ends at 1152, the size of
    // the page.
    std::memcpy(&lastCv, &p2[816 + 41 * 8], 8);
    EXPECT_EQ(ratio, 0.75f);
    EXPECT_EQ(ppMean, 45.5f);
    EXPECT_EQ(lastCv, 0.5);

    ReportFrequency f;
    f.AwakeCount[0] = f.AwakeCount[1] = 9;
    f.AsleepDiaShare[35] = 0.25;
    auto p9 = Streamed([&](std::ostream& o) { ReportFileWriter::Write(o, f); });
    ASSERT_EQ(p9.size(), 1216u);
    double top;
    // The last of 36 shares starts at 928 + 280 = 1208, so it fills the final eight bytes of the
    // 1216.
    std::memcpy(&top, &p9[928 + 35 * 8], 8);
    EXPECT_EQ(top, 0.25);

    ReportPrMapPp m;
    m.PulseCount = m.MeanCount = m.PpCount = 12;
    m.MeanShare[0] = 0.125;
    auto p10 = Streamed([&](std::ostream& o) { ReportFileWriter::Write(o, m); });
    ASSERT_EQ(p10.size(), 876u);
    double mean0;
    // The three counts take 12 bytes and 36 doubles another 288, which puts MeanShare[0] at 300.
    // Three such tables after the counts give the 876 bytes.
    std::memcpy(&mean0, &p10[300], 8);
    EXPECT_EQ(mean0, 0.125);
}

TEST(ReportExchange, SummaryHistogramPieAndCorrelation) {
    ReportSummary s;
    s.TestHours = 24; s.TestMinutes = 5; s.ValidCount = 40;
    s.AsleepDiaLoad = 0.5; s.AsleepMeanPulse = 66.5f;
    s.ClinicalInterp = CString(u"ok");
    Bytes es;
    // Unset fields are spelled out as zeros so that the set ones prove their places: AsleepDiaLoad
    // is the last of four doubles, AsleepMeanPulse the last of eight floats.
    es.i(24).i(5).i(40).i(0).i(0).i(0).i(0).d(0).d(0).d(0).d(0.5);
    for (int k = 0; k < 7; ++k) es.f(0);
    es.f(66.5f).w(u"ok");
    EXPECT_EQ(Streamed([&](std::ostream& o) { ReportFileWriter::Write(o, s); }), es.get());

    ReportHistogram h;
    h.PeriodName = CString(u"All");
    h.PulseClassShare[13] = 1.0;
    auto hist = Streamed([&](std::ostream& o) { ReportFileWriter::Write(o, h); });
    // "All" takes its count and six bytes, then 41 doubles follow. PulseClassShare[13] is the last
    // of them, hence the read from eight bytes before the end.
    ASSERT_EQ(hist.size(), 4u + 6 + 41 * 8);
    double last;
    std::memcpy(&last, &hist[hist.size() - 8], 8);
    EXPECT_EQ(last, 1.0);

    ReportPie pie;
    pie.Blocks[2].BandLow = 60;
    pie.Blocks[2].BandHigh = 100;
    pie.Blocks[2].Within = 0.5;
    auto pieBytes = Streamed([&](std::ostream& o) { ReportFileWriter::Write(o, pie); });
    ASSERT_EQ(pieBytes.size(), 4u + 3 * 84);
    int32_t low;
    double within;
    // The third block starts at 4 + 168 = 172. BandLow is 52 bytes into it, at 224, and Within is
    // the second double from byte 60 of the block, at 240.
    std::memcpy(&low, &pieBytes[4 + 2 * 84 + 52], 4);
    std::memcpy(&within, &pieBytes[4 + 2 * 84 + 60 + 8], 8);
    EXPECT_EQ(low, 60);
    EXPECT_EQ(within, 0.5);

    CorrelationData c;
    c.slopeDiaOnSys = 0.5; c.r = 0.9; c.centreSys = 120; c.centreDia = 80;
    c.awakePoints = {{120, 80}, {130, 85}};
    Bytes ec;
    // The file order is not the order of assignment: r comes after the two centre integers. The
    // awake points are a count of 2, then one pair of integers per point.
    ec.d(0.5).d(0).d(0).d(0).i(120).i(80).d(0.9).i(2).i(120).i(80).i(130).i(85).i(0);
    EXPECT_EQ(Streamed([&](std::ostream& o) { ReportFileWriter::Write(o, c); }), ec.get());
}

TEST(ReportExchange, SpO2PageCountsCriteriaTextInAnsiBytes) {
    // The code page is shared state and decides which bytes the text conversion gives. It must be
    // set before the criteria text is converted and put back for later tests.
    UINT saved = kv::GetAnsiCodePage();
    kv::SetAnsiCodePage(936);
    ReportSpO2Data d;
    d.Samples = {{97, 70, 0}, {96, 71, 4}};
    d.SpO2Criteria.MaxTime = 255; d.SpO2Criteria.CriterialLevel = 88;
    // two characters, four bytes in GBK
    d.SpO2Criteria.Text = CStringToStdString(CString(u"\u8840\u6c27"));
    d.SpO2Events = {{97, 1, 1000, 9000, 4}};
    d.EndTime[0] = 2026;
    d.Window[3] = 600;
    d.PRCriteria.MinPR = 20;
    d.SpO2Stats[0].i = 1;
    d.SpO2Stats[11].f = 1.5f;
    d.SpO2Stats[15].i = 85;
    d.CumulativeShare[100] = 1.0f;
    auto got = Streamed([&](std::ostream& o) { ReportFileWriter::Write(o, d); });
    kv::SetAnsiCodePage(saved);

    Bytes e;
    e.i(2).i(97).i(70).i(0).i(96).i(71).i(4);
    // The count before the text is 4, the encoded bytes, not 2, the characters. This differs from
    // reading comments, which count characters.
    e.i(255).i(2).i(2).i(8).i(20).i(100).i(0).i(88).i(4).bytes("\xd1\xaa\xd1\xf5");
    e.i(1).i(97).i(1).i(1000).i(9000).i(4);
    e.i(0).i(2026);
    for (int k = 0; k < 5; ++k) e.i(0);
    e.i(0).i(0).i(0).i(600);
    e.i(255).i(10).i(10).i(8).i(20).i(220).i(0).i(0);  // pulse criteria (defaults), empty text
    e.i(0);                                       // no pulse events
    // From here the page has a fixed size: 20 statistics slots (80 bytes), 14 integers and 14
    // floats (112) and 101 shares (404), 596 in all.
    size_t tail = e.get().size();
    // A statistics slot holds either an integer or a float in the same four bytes, so the expected
    // type must match the slot: 0 and 15 are read as integers, 11 as a float.
    e.i(1).f(0).f(0).f(0).f(0).f(0);
    e.i(0).f(0).f(0).f(0).f(0).f(1.5f);
    e.f(0).f(0).i(0).i(85).f(0).f(0).f(0).i(0);
    for (int k = 0; k < 14; ++k) e.i(0);
    for (int k = 0; k < 14; ++k) e.f(0);
    // The shares run from index 0 to 100, so a hundred zeros come before the 1.0 set at index 100.
    for (int k = 0; k < 100; ++k) e.f(0);
    e.f(1.0f);
    EXPECT_EQ(got, e.get());
    EXPECT_EQ(e.get().size() - tail, 596u);
}

// Which files a report yields for a set of switches.
TEST(ReportExchange, SaveFilesWritesOnlySwitchedPages) {
    struct Case {
        std::vector<int> pages;  // 1..11, 12 for the SpO2 page
        std::set<std::string> files;
    };
    // Report.txt is expected even with no page switched on. Pages 4 and 5 share 45.rp, and page 5
    // alone is enough to produce it.
    const Case cases[] = {
        {{1}, {"Report.txt", "1.rp"}},
        {{4, 5}, {"Report.txt", "45.rp"}},
        {{5}, {"Report.txt", "45.rp"}},
        {{2, 3, 6, 7, 8, 9, 10, 11},
         {"Report.txt", "2.rp", "3.rp", "6.rp", "7.rp", "8.rp", "9.rp", "10.rp", "11.rp"}},
        {{12}, {"Report.txt", "12.rp"}},
        {{}, {"Report.txt"}},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so files from an earlier one cannot appear in the listing.
        casetest::ScratchDir dir;
        ReportData r = FixtureReport();
        // The SpO2 page has its own switch outside PageOn; the conditional picks which of the two
        // variables receives the 1.
        for (int p : c.pages) (p == 12 ? r.Header.Page12On : r.Header.PageOn[p - 1]) = 1;
        ASSERT_TRUE(r.SaveFiles(Prefix(dir.path())));
        EXPECT_EQ(FilesIn(dir.path()), c.files) << "pages " << c.pages.size();
    }
}

TEST(ReportExchange, SaveFilesCreatesNestedFolderAndWritesWhatTheWritersProduce) {
    casetest::ScratchDir dir;
    // Neither level exists yet, so the save has to create both before it can open a file.
    fs::path target = dir.path() / "a" / "KvdStart";
    ReportData r = FixtureReport();
    // Index 3 is page 4, which here brings out 45.rp without page 5.
    r.Header.PageOn[3] = 1;
    r.Header.PageOn[1] = 1;
    ASSERT_TRUE(r.SaveFiles(Prefix(target)));
    EXPECT_EQ(FileBytes(target / "Report.txt"), Streamed([&](std::ostream& o) { r.WriteHead(o); }));
    EXPECT_EQ(FileBytes(target / "45.rp"), Streamed([&](std::ostream& o) { ReportFileWriter::Write(o, r.Page45); }));
    EXPECT_EQ(FileBytes(target / "2.rp").size(), 1152u);
}

TEST(ReportExchange, OverwritesSwitchedPagesAndLeavesOthersAlone) {
    casetest::ScratchDir dir;
    std::ofstream(dir.path() / "3.rp") << "stale";
    // Longer than the 1152 bytes of the real page, so writing over it without truncating would
    // leave 5000 bytes.
    std::ofstream(dir.path() / "2.rp") << std::string(5000, 'x');
    ReportData r = FixtureReport();
    r.Header.PageOn[1] = 1;
    ASSERT_TRUE(r.SaveFiles(Prefix(dir.path())));
    EXPECT_EQ(FileBytes(dir.path() / "2.rp").size(), 1152u);  // truncated, not overlaid
    auto stale = FileBytes(dir.path() / "3.rp");
    EXPECT_EQ(std::string(stale.begin(), stale.end()), "stale");
}

TEST(ReportExchange, FailingPatientPageStopsTheSave) {
    casetest::ScratchDir dir;
    fs::create_directory(dir.path() / "1.rp");  // a folder where the file should go
    ReportData r = FixtureReport();
    r.Header.PageOn[0] = 1;
    r.Header.PageOn[1] = 1;
    EXPECT_FALSE(r.SaveFiles(Prefix(dir.path())));
    // Page 1 is written before page 2, so its failure leaves 2.rp unmade, while Report.txt,
    // written earlier still, stays on disk.
    EXPECT_FALSE(fs::exists(dir.path() / "2.rp"));
    EXPECT_TRUE(fs::exists(dir.path() / "Report.txt"));

    // Without page 1 an unwritable folder is not reported.
    ReportData other = FixtureReport();
    other.Header.PageOn[1] = 1;
    std::ofstream(dir.path() / "plain") << "x";
    // The target is a plain file, so no folder can be made there, yet the result is true. A caller
    // cannot take true as proof that the pages exist.
    EXPECT_TRUE(other.SaveFiles(Prefix(dir.path() / "plain")));
}

TEST(ReportExchange, FolderOperations) {
    casetest::ScratchDir dir;
    std::ofstream(dir.path() / "file") << "x";
    EXPECT_FALSE(FolderExists(CString()));
    EXPECT_TRUE(FolderExists(Prefix(dir.path())));
    // The same folder is found with and without the slash at the end.
    EXPECT_TRUE(FolderExists(CString::FromUtf8(dir.path().string())));
    EXPECT_FALSE(FolderExists(CString::FromUtf8((dir.path() / "file").string())));
    EXPECT_FALSE(FolderExists(CString::FromUtf8((dir.path() / "none").string())));

    EXPECT_FALSE(CreateFolderPath(CString()));
    // A relative path is refused, not resolved against the current folder.
    EXPECT_FALSE(CreateFolderPath(CString(u"relative")));
    EXPECT_TRUE(CreateFolderPath(Prefix(dir.path() / "x" / "y" / "z")));
    EXPECT_TRUE(fs::is_directory(dir.path() / "x" / "y" / "z"));
    EXPECT_TRUE(CreateFolderPath(Prefix(dir.path() / "x")));  // already there
    // A plain file stands where a parent folder is needed, so the path cannot be completed.
    EXPECT_FALSE(CreateFolderPath(Prefix(dir.path() / "file" / "sub")));
}

}  // namespace
