// The report exchange files from both ends: Korveld's writer saves a record
// in which every field holds a value of its own, the plug-in's reader loads
// the files back, and every field must arrive as it left. A field that one
// side orders, sizes or encodes differently shows up by name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "casefile/ReportData.h"
#include "casefile/ReportExchange.h"
#include "platform/CodePage.h"
#include "reportfill/ReportData.h"

namespace fs = std::filesystem;

namespace {

// Calls f(name, field) for every stored field of the record, in file order.
#define KV_FIELD(x) f(#x, x)

// Saves a report record with one side's writer, loads it with the other side's reader and compares
// the two. The EachField overloads walk a record in a fixed order and hand each field, with its
// source text as name, to a functor. Filler uses that walk to write values and Lister to turn them
// into lines of text, so both sides are listed in the same order and can be compared by position.
// A field missing from EachField is neither filled nor compared, so a new field has to be added
// there.
template <class F>
void EachField(ReportExtreme& r, F& f) {
    KV_FIELD(r.Value), KV_FIELD(r.Hour), KV_FIELD(r.Minute), KV_FIELD(r.Day), KV_FIELD(r.Month), KV_FIELD(r.Year);
}

// Thirteen fields per block: six for each extreme and the mean. The nested calls name their fields
// r.Value, r.Hour and so on, so the name alone does not tell Max from Min; the position does.
template <class F>
void EachField(ReportStatBlock& r, F& f) {
    EachField(r.Max, f);
    EachField(r.Min, f);
    KV_FIELD(r.Mean);
}

// Walks the whole record whatever the page switches say, so fields of pages that are off are
// filled and listed as well. Both functors depend on this one order, and moving a line here moves
// it for both sides alike.
template <class F>
void EachField(ReportData& d, F& f) {
    ReportHeader& h = d.Header;
    KV_FIELD(h.PageOn), KV_FIELD(h.Page12On), KV_FIELD(h.Page12Kind), KV_FIELD(h.Pages45Combined);
    KV_FIELD(h.PatientName), KV_FIELD(h.PatientID), KV_FIELD(h.ReportTitle);
    // Both times pass through the same expressions, so t->Year appears twice in a listing: first
    // for TestBegin, then for TestEnd.
    for (ReportTime* t : {&h.TestBegin, &h.TestEnd})
        KV_FIELD(t->Year), KV_FIELD(t->Month), KV_FIELD(t->Day), KV_FIELD(t->Hour), KV_FIELD(t->Minute);
    KV_FIELD(h.DurationHours), KV_FIELD(h.DurationMinutes), KV_FIELD(h.DeviceType);

    ReportPatientInfo& p1 = d.Page1;
    KV_FIELD(p1.Address), KV_FIELD(p1.Phone), KV_FIELD(p1.Race);
    KV_FIELD(p1.BirthYear), KV_FIELD(p1.BirthMonth), KV_FIELD(p1.BirthDay), KV_FIELD(p1.SexText);
    KV_FIELD(p1.Height), KV_FIELD(p1.Weight), KV_FIELD(p1.Age);
    KV_FIELD(p1.Medications), KV_FIELD(p1.ReferringPhys), KV_FIELD(p1.InterprettingPhys), KV_FIELD(p1.Comments);
    KV_FIELD(p1.OutpatientNo), KV_FIELD(p1.AdmissionNo), KV_FIELD(p1.BedNo), KV_FIELD(p1.DepartmentNo);
    KV_FIELD(p1.Email);
    EachField(p1.MaxSys, f), EachField(p1.MinSys, f), KV_FIELD(p1.MeanSys);
    EachField(p1.MaxDia, f), EachField(p1.MinDia, f);
    KV_FIELD(p1.MeanDia), KV_FIELD(p1.AwakeMeanSys), KV_FIELD(p1.AwakeMeanDia), KV_FIELD(p1.AsleepMeanSys);
    KV_FIELD(p1.AsleepMeanDia);
    KV_FIELD(p1.AwakeSysLimit), KV_FIELD(p1.AsleepSysLimit), KV_FIELD(p1.AwakeDiaLimit), KV_FIELD(p1.AsleepDiaLimit);
    KV_FIELD(p1.AwakeSysLoad), KV_FIELD(p1.AwakeDiaLoad), KV_FIELD(p1.AsleepSysLoad), KV_FIELD(p1.AsleepDiaLoad);
    KV_FIELD(p1.AwakeSysCV), KV_FIELD(p1.AwakeDiaCV), KV_FIELD(p1.AsleepSysCV), KV_FIELD(p1.AsleepDiaCV);
    KV_FIELD(p1.AllSysCV), KV_FIELD(p1.AllDiaCV), KV_FIELD(p1.SysNightDip), KV_FIELD(p1.DiaNightDip);
    KV_FIELD(p1.DipLowLimit), KV_FIELD(p1.DipHighLimit), KV_FIELD(p1.DayLoadLimit), KV_FIELD(p1.NightLoadLimit);
    KV_FIELD(p1.HourlyIndexSys), KV_FIELD(p1.HourlyIndexDia), KV_FIELD(p1.RegressionSlopeComplement);

    ReportPage2Data& p2 = d.Page2;
    KV_FIELD(p2.ValidCount), KV_FIELD(p2.TotalCount), KV_FIELD(p2.ValidShare), KV_FIELD(p2.AsleepCount);
    KV_FIELD(p2.AwakeCount);
    KV_FIELD(p2.AwakeSysLimit), KV_FIELD(p2.AsleepSysLimit), KV_FIELD(p2.AwakeDiaLimit), KV_FIELD(p2.AsleepDiaLimit);
    // Three arrays of five blocks at thirteen fields make 195 calls. The arrays arrive as plain
    // pointers without a length, so the 5 must match their declared size.
    for (ReportStatBlock* blocks : {p2.AllStats, p2.AwakeStats, p2.AsleepStats})
        for (int k = 0; k < 5; ++k) EachField(blocks[k], f);
    KV_FIELD(p2.AwakeSysLoad), KV_FIELD(p2.AwakeDiaLoad), KV_FIELD(p2.AsleepSysLoad), KV_FIELD(p2.AsleepDiaLoad);
    KV_FIELD(p2.AllSysLoad), KV_FIELD(p2.AllDiaLoad);
    KV_FIELD(p2.AwakeSD), KV_FIELD(p2.AsleepSD), KV_FIELD(p2.AllSD), KV_FIELD(p2.AwakeSE), KV_FIELD(p2.AsleepSE);
    KV_FIELD(p2.AllSE), KV_FIELD(p2.AwakeCV), KV_FIELD(p2.AsleepCV), KV_FIELD(p2.AllCV);

    ReportPage3Data& p3 = d.Page3;
    KV_FIELD(p3.TestHours), KV_FIELD(p3.TestMinutes), KV_FIELD(p3.ValidCount);
    KV_FIELD(p3.AwakeSysLimit), KV_FIELD(p3.AsleepSysLimit), KV_FIELD(p3.AwakeDiaLimit), KV_FIELD(p3.AsleepDiaLimit);
    KV_FIELD(p3.AwakeSysLoad), KV_FIELD(p3.AwakeDiaLoad), KV_FIELD(p3.AsleepSysLoad), KV_FIELD(p3.AsleepDiaLoad);
    KV_FIELD(p3.AwakeMeanSys), KV_FIELD(p3.AwakeMeanDia), KV_FIELD(p3.AwakeMeanPP), KV_FIELD(p3.AwakeMeanPulse);
    KV_FIELD(p3.AsleepMeanSys), KV_FIELD(p3.AsleepMeanDia), KV_FIELD(p3.AsleepMeanPP), KV_FIELD(p3.AsleepMeanPulse);
    KV_FIELD(p3.ClinicalInterp);

    // Page45 and Page11 share one record type and are visited in this order, so of two differences
    // named rr->Readings the earlier one belongs to Page45.
    for (ReportReadings* rr : {&d.Page45, &d.Page11}) {
        KV_FIELD(rr->Readings);
        KV_FIELD(rr->Tail);
    }

    ReportPage6Data& p6 = d.Page6;
    KV_FIELD(p6.PeriodName), KV_FIELD(p6.SysClassShare), KV_FIELD(p6.DiaClassShare), KV_FIELD(p6.PulseClassShare);

    ReportPage7Data& p7 = d.Page7;
    KV_FIELD(p7.PeriodName);
    // The block is taken by reference because Filler writes through it; a copy would use up
    // numbers and leave the record unfilled.
    for (ReportBandBlock& b : p7.Blocks) {
        EachField(b.Max, f), EachField(b.Min, f);
        KV_FIELD(b.Mean), KV_FIELD(b.BandLow), KV_FIELD(b.BandHigh), KV_FIELD(b.Below), KV_FIELD(b.Within);
        KV_FIELD(b.Above);
    }

    CorrelationData& p8 = d.Page8;
    KV_FIELD(p8.slopeDiaOnSys), KV_FIELD(p8.interceptDiaOnSys), KV_FIELD(p8.slopeSysOnDia);
    KV_FIELD(p8.interceptSysOnDia), KV_FIELD(p8.centreSys), KV_FIELD(p8.centreDia), KV_FIELD(p8.r);
    KV_FIELD(p8.awakePoints), KV_FIELD(p8.asleepPoints);

    ReportPage9Data& p9 = d.Page9;
    KV_FIELD(p9.AwakeCount), KV_FIELD(p9.AsleepCount);
    KV_FIELD(p9.AwakeSysLimit), KV_FIELD(p9.AsleepSysLimit), KV_FIELD(p9.AwakeDiaLimit), KV_FIELD(p9.AsleepDiaLimit);
    KV_FIELD(p9.OverShare), KV_FIELD(p9.AwakeSysShare), KV_FIELD(p9.AwakeDiaShare), KV_FIELD(p9.AsleepSysShare);
    KV_FIELD(p9.AsleepDiaShare);

    ReportPage10Data& p10 = d.Page10;
    KV_FIELD(p10.PulseCount), KV_FIELD(p10.MeanCount), KV_FIELD(p10.PpCount);
    KV_FIELD(p10.PulseShare), KV_FIELD(p10.MeanShare), KV_FIELD(p10.PpShare);

    ReportSpO2Data& p12 = d.Page12;
    // Page 12 comes last in the walk, which is why the final value of the filler's counter can
    // show that the walk got this far.
    KV_FIELD(p12.Samples);
    ReportSpO2Criteria& c = p12.SpO2Criteria;
    KV_FIELD(c.MaxTime), KV_FIELD(c.MinTime), KV_FIELD(c.Desaturation), KV_FIELD(c.MaxDrop), KV_FIELD(c.MinSpO2);
    KV_FIELD(c.MaxSpO2), KV_FIELD(c.SwingInd), KV_FIELD(c.CriterialLevel), KV_FIELD(c.Text);
    KV_FIELD(p12.SpO2Events), KV_FIELD(p12.BeginSecond), KV_FIELD(p12.EndTime), KV_FIELD(p12.Window);
    ReportPRCriteria& pr = p12.PRCriteria;
    KV_FIELD(pr.MaxTime), KV_FIELD(pr.MinTime), KV_FIELD(pr.Desaturation), KV_FIELD(pr.MaxDrop), KV_FIELD(pr.MinPR);
    KV_FIELD(pr.MaxPR), KV_FIELD(pr.SwingInd), KV_FIELD(pr.Text);
    KV_FIELD(p12.PulseEvents), KV_FIELD(p12.SpO2Stats), KV_FIELD(p12.NadirClassCount), KV_FIELD(p12.LevelShare);
    KV_FIELD(p12.CumulativeShare);
}

#undef KV_FIELD

// Gives every number a value no other field has, and every text and list a
// content of its own (texts with characters beyond 8 bits where the file
// carries UTF-16).
struct Filler {
    // Holds the number to be given out next, so it ends one above the count of numbers drawn. The
    // test's check for more than 900 therefore asks for at least 900 draws.
    int next = 1;
    int Next() { return next++; }

    // The first integer filled becomes 1001. The offset keeps these values away from 0 and 1,
    // which a default or a switch could hold by itself.
    void operator()(const char*, int32_t& v) { v = 1000 + Next(); }
    // Quarters and eighths are exact in binary at this size, so 5.25 is stored without rounding
    // and can be compared bit by bit. The fraction would also be lost if one side handled the
    // field as a whole number.
    void operator()(const char*, float& v) { v = static_cast<float>(Next()) + 0.25f; }
    void operator()(const char*, double& v) { v = Next() + 0.125; }
    void operator()(const char*, CString& s) {
        CString t;
        t.Format(u"t%d \u8840\u00e9", Next());
        s = t;
    }
    void operator()(const char*, std::string& s) { s = "crit " + std::to_string(Next()); }
    // Filled through the integer member, the same one that Lister reads back.
    void operator()(const char*, ReportStatWord& w) { w.i = 5000 + Next(); }
    // Elements are filled in index order under the name of the array. For an array of arrays the
    // call lands in this template again, so the innermost elements are reached row by row.
    template <class T, size_t N>
    void operator()(const char* name, T (&a)[N]) {
        for (T& v : a) (*this)(name, v);
    }
    void operator()(const char*, std::vector<BpReading>& rs) {
        // Each reading takes sixteen numbers, fifteen for the integers and one for the comment, so
        // a list uses 48. The included flag runs 0, 1, 0, so both states travel.
        for (int k = 0; k < 3; ++k) {
            BpReading r;
            for (int32_t* v : {&r.index, &r.systolic, &r.diastolic, &r.pulse, &r.mean, &r.errorCode, &r.deviceValue,
                               &r.reserved, &r.marker, &r.hour, &r.minute, &r.day, &r.month, &r.year,
                               &r.offsetMinutes})
                *v = Next();
            r.comment.Format(u"note %d \u6c27", Next());
            r.included = static_cast<uint8_t>(k % 2);
            rs.push_back(r);
        }
    }
    void operator()(const char*, std::vector<CorrelationPoint>& ps) {
        // Values in a braced list are evaluated from left to right, so the order is fixed: with
        // next at 10 the points are 10/11, 12/13 and 14/15. Function arguments would give no such
        // guarantee.
        for (int k = 0; k < 3; ++k) ps.push_back({Next(), Next()});
    }
    void operator()(const char*, std::vector<ReportSpO2Sample>& ss) {
        for (int k = 0; k < 4; ++k) ss.push_back({Next(), Next(), Next()});
    }
    void operator()(const char*, std::vector<ReportSpO2Event>& es) {
        for (int k = 0; k < 2; ++k) es.push_back({Next(), Next(), Next(), Next(), Next()});
    }
};

// Each field as "name=value" text, in file order; exact for every type
// (floats and doubles by their bits).
struct Lister {
    std::vector<std::string> out;

    // Lists a value as its bytes in memory, each in hex with a dot after it. The integer 5001 is
    // 0x1389 and reads 89.13.0.0. on a little-endian machine. T must be trivially copyable, and
    // padding inside it would be compared too, although its content is not defined.
    template <class T>
    void Bits(const char* name, const T& v) {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        std::ostringstream s;
        s << name << "=" << std::hex;
        // The cast makes the stream print a number instead of a character, and the dot keeps bytes
        // apart: without it 1 then 12 would look like 11 then 2.
        for (unsigned char c : b) s << int(c) << ".";
        out.push_back(s.str());
    }
    void operator()(const char* name, int32_t& v) { out.push_back(std::string(name) + "=" + std::to_string(v)); }
    void operator()(const char* name, float& v) { Bits(name, v); }
    void operator()(const char* name, double& v) { Bits(name, v); }
    void operator()(const char* name, CString& s) { out.push_back(std::string(name) + "=" + s.ToUtf8()); }
    void operator()(const char* name, std::string& s) { out.push_back(std::string(name) + "=" + s); }
    void operator()(const char* name, ReportStatWord& w) { Bits(name, w.i); }
    template <class T, size_t N>
    void operator()(const char* name, T (&a)[N]) {
        for (T& v : a) (*this)(name, v);
    }
    void operator()(const char* name, std::vector<BpReading>& rs) {
        // A named variable is needed because the int32_t overload takes a non-const reference,
        // which cannot bind to a temporary.
        int32_t count = static_cast<int32_t>(rs.size());
        (*this)(name, count);
        for (BpReading& r : rs) {
            for (int32_t* v : {&r.index, &r.systolic, &r.diastolic, &r.pulse, &r.mean, &r.errorCode, &r.deviceValue,
                               &r.reserved, &r.marker, &r.hour, &r.minute, &r.day, &r.month, &r.year,
                               &r.offsetMinutes})
                (*this)(name, *v);
            (*this)(name, r.comment);
            // Written out by hand, since a uint8_t does not bind to the int32_t overload;
            // to_string promotes it and prints a digit.
            out.push_back(std::string(name) + " included=" + std::to_string(r.included));
        }
    }
    // Takes the lists whose items are plain numbers. Readings go to the overload above, which is
    // preferred as a non-template: they hold a CString, whose bytes in memory say nothing about
    // its text.
    template <class T>
    void operator()(const char* name, std::vector<T>& items) {
        out.push_back(std::string(name) + " count=" + std::to_string(items.size()));
        for (T& item : items) Bits(name, item);
    }
};

// The record is not const because EachField passes mutable references, but Lister only reads it.
std::vector<std::string> Listed(ReportData& d) {
    Lister l;
    EachField(d, l);
    return l.out;
}

}  // namespace

TEST(ReportExchangeRoundTrip, EveryFileWrittenByKorveldReadsBackFieldForField) {
    // The criteria texts travel in the system code page; take one that holds
    // more than ASCII.
    const UINT savedCodePage = kv::GetAnsiCodePage();
    // Set before SaveFiles and restored only after LoadFromFiles, so the texts are encoded and
    // decoded with the same code page.
    kv::SetAnsiCodePage(936);

    ReportData written;
    Filler filler;
    EachField(written, filler);
    // Has to follow the fill, which left numbers such as 1001 in the switches. Page 12 has a
    // switch of its own and is turned on separately.
    for (int32_t& on : written.Header.PageOn) on = 1;
    written.Header.Page12On = 1;
    written.Page12.SpO2Criteria.Text = "\xd1\xaa\xd1\xf5 std";  // two GBK characters, then ASCII

    // The process id keeps parallel runs apart, and clearing the parent folder keeps files of an
    // earlier run from being read. Nothing here creates the folders, so SaveFiles has to make both
    // levels itself.
    const fs::path dir = fs::path(testing::TempDir()) / ("kv_roundtrip_" + std::to_string(::getpid())) / "KvdStart";
    fs::remove_all(dir.parent_path());
    const CString prefix = CString::FromUtf8(dir.string() + "/");
    ASSERT_TRUE(written.SaveFiles(prefix));

    ReportData read;
    ASSERT_TRUE(read.LoadFromFiles(prefix));
    kv::SetAnsiCodePage(savedCodePage);
    fs::remove_all(dir.parent_path());

    const std::vector<std::string> sent = Listed(written);
    const std::vector<std::string> got = Listed(read);
    // Stops the test on a different count, for example when a list came back shorter, because the
    // loop below indexes both listings with one k.
    ASSERT_EQ(got.size(), sent.size());
    for (size_t k = 0; k < sent.size(); ++k) EXPECT_EQ(got[k], sent[k]) << "field " << k;
    // Every field took part: the filler reached the last one of page 12.
    EXPECT_GT(filler.next, 900);
}

// A page switched off is not written, so the reader leaves its record as
// constructed even when the writer's record held values.
TEST(ReportExchangeRoundTrip, PagesSwitchedOffKeepTheReadersDefaults) {
    ReportData written;
    Filler filler;
    EachField(written, filler);
    for (int32_t& on : written.Header.PageOn) on = 0;
    // The index counts from zero, so this is page 2. It stays on as the counterpart: its data must
    // arrive while the other pages keep their defaults.
    written.Header.PageOn[1] = 1;
    written.Header.Page12On = 0;

    const fs::path dir = fs::path(testing::TempDir()) / ("kv_roundtrip_off_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const CString prefix = CString::FromUtf8(dir.string() + "/");
    ASSERT_TRUE(written.SaveFiles(prefix));
    ReportData read;
    // Loading has to succeed although most pages have no file.
    ASSERT_TRUE(read.LoadFromFiles(prefix));
    fs::remove_all(dir);

    // Shows that the files were really read; without it, a reader that loaded nothing would pass
    // the checks below.
    EXPECT_EQ(read.Page2.ValidCount, written.Page2.ValidCount);
    // The writer's record held filler values here, so 1899, and the 600 below, can only come from
    // the reader's own constructor.
    EXPECT_EQ(read.Page1.BirthYear, 1899);
    EXPECT_EQ(read.Page12.Window[3], 600);
    // The writer had three readings in this list.
    EXPECT_TRUE(read.Page45.Readings.empty());
}
