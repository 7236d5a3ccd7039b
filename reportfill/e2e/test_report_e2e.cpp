// The report from the case to the paper: Korveld writes a case and its report
// exchange files (report_case_writer, a process of its own as Korveld is), the
// real plug-in fills the real report engine's document from them, and every
// page is drawn, printed to PDF and exported in every image format. The
// figures on the pages are checked against statistics computed here from the
// readings themselves.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Profile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gui/Wnd.h"
#include "reportfill/ChartfeedObject.h"
#include "reportfill/e2e/E2eSupport.h"
#include "reportfill/e2e/ReportCases.h"
#include "sheetview/SheetApi.h"
#include "sheetview/engine/Document.h"
#include "tests/support/KvTestSupport.h"

// Drives a report from a generated recording to finished pages and compares what comes out with
// figures worked out independently from the same recording. A child process writes the case and
// the exchange files into a temporary application folder; then the plug-in, loaded with dlopen,
// fills the document, and the tests read element texts, drawn pixels, PDF pages and exported
// images from it. The recording generator is deterministic, so calling it again here gives the
// readings the child stored. WriteCase has to come before Report, and the fixture holds a file
// lock throughout because the program's own folder is shared state.
extern "C" IRptObject* CreateSheetorObject();

namespace fs = std::filesystem;

namespace {

using CreateFn = IRptChartfeedObject* (*)();

// ---- What the pages must show, computed from the readings ---------------------

struct Extreme {
    // Describe fills this by position in braces, and the fields are all int, so changing their
    // order would mix up times and dates without a compile error.
    int value = 0, hour = 0, minute = 0, day = 0, month = 0, year = 0;
};

struct Quantity {
    Extreme max, min;
    double mean = 0, sd = 0;
    int n = 0;
};

// Ties go to the later reading, as the statistics keep them.
Quantity Describe(const std::vector<rpte2e::Reading>& rs, int (*value)(const rpte2e::Reading&)) {
    Quantity q;
    q.n = static_cast<int>(rs.size());
    // An empty list leaves n, mean and sd at 0, which keeps the divisions by n below from running
    // on zero.
    if (rs.empty()) return q;
    auto at = [&](const rpte2e::Reading& r) { return Extreme{value(r), r.hour, r.minute, r.day, r.month, r.year}; };
    // Both extremes start from the first reading, so no artificial start value is needed. With 150
    // at 09:00 and 150 again at 11:00, the >= below leaves the maximum at 11:00.
    q.max = q.min = at(rs[0]);
    double sum = 0;
    for (const auto& r : rs) {
        const int v = value(r);
        if (v >= q.max.value) q.max = at(r);
        if (v <= q.min.value) q.min = at(r);
        sum += v;
    }
    q.mean = sum / q.n;
    double ss = 0;
    for (const auto& r : rs) ss += (value(r) - q.mean) * (value(r) - q.mean);
    // This divides by n, not n - 1. For 120, 130 and 140 the mean is 130, the squares add up to
    // 200 and the result is 8.16; dividing by 2 would give 10.
    q.sd = std::sqrt(ss / q.n);
    return q;
}

int Sys(const rpte2e::Reading& r) { return r.systolic; }
int Dia(const rpte2e::Reading& r) { return r.diastolic; }
int Pulse(const rpte2e::Reading& r) { return r.pulse; }

// The report's number texts.
std::string Fmt(const char* f, double v) {
    // The format must take exactly one double. Longer output would be cut to 63 characters, not
    // overrun the buffer.
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}
std::string Int(int v) { return std::to_string(v); }
// "--" below 0.0001, "<0.1" below 0.1, else one decimal.
std::string Small(double v) {
    // The limits look at the size without the sign: 0.00005 gives "--", 0.05 and -0.05 both give
    // "<0.1", and 150 gives "150.0".
    if (std::fabs(v) < 0.0001) return "--";
    if (std::fabs(v) < 0.1) return "<0.1";
    return Fmt("%.1f", v);
}
std::string Pair(double a, double b, const char* unit) {
    // Each side is decided on its own and there is no "<0.1" step here: 128.04 and 0 give
    // "128.0/--" before the unit, and two zeros give the "--/--mmHg" expected on page 3 when the
    // day is not split.
    auto one = [](double v) { return std::fabs(v) < 0.1 ? std::string("--") : Fmt("%.1f", v); };
    return one(a) + "/" + one(b) + unit;
}

struct Expected {
    // The two period lists are filled whether or not split is set, because page 9 is checked by
    // the clock for R4 cases too.
    std::vector<rpte2e::Reading> all, included, awake, asleep;  // awake/asleep by the clock (pages 8, 9)
    bool split = false;                                         // the statistics split the day (not R4)
    Quantity sys, dia, pulse;
    double r = 0;
    // The means with their decimals cut off, not rounded: 129.8 becomes 129.
    int centreSys = 0, centreDia = 0;
};

Expected Compute(const rpte2e::Recording& rec, bool split) {
    Expected e;
    e.all = rec.readings;
    e.split = split;
    for (const auto& r : rec.readings)
        if (r.included) e.included.push_back(r);
    // Asleep from the asleep start to the awake start across midnight; both
    // period starts themselves count as awake.
    for (const auto& r : e.included) {
        // Minutes since midnight. With starts at 420 and 1320, a reading at 419 or 1321 is asleep,
        // while 420 and 1320 are awake. The generator treats 1320 as asleep, but a recording begun
        // at 08:10 steps from 21:55 to 22:10 and from 06:40 to 07:10, so it never lands on either
        // limit.
        const int m = r.hour * 60 + r.minute;
        (m < rec.awakeStart || m > rec.asleepStart ? e.asleep : e.awake).push_back(r);
    }
    e.sys = Describe(e.included, Sys);
    e.dia = Describe(e.included, Dia);
    e.pulse = Describe(e.included, Pulse);
    double sxy = 0, sxx = 0, syy = 0;
    for (const auto& r : e.included) {
        // Sums of products of deviations from the means. The count cancels out in the quotient
        // below, so they are not divided by it.
        sxy += (r.systolic - e.sys.mean) * (r.diastolic - e.dia.mean);
        sxx += (r.systolic - e.sys.mean) * (r.systolic - e.sys.mean);
        syy += (r.diastolic - e.dia.mean) * (r.diastolic - e.dia.mean);
    }
    // Needs both pressures to vary: with no spread in one of them, or no readings, this is 0/0 and
    // not a number.
    e.r = sxy / std::sqrt(sxx * syy);
    e.centreSys = static_cast<int>(e.sys.mean);
    e.centreDia = static_cast<int>(e.dia.mean);
    return e;
}

// The share of readings strictly above the limit, from 0 to 1. For 135, 140, 145 and 150 against
// 140 it is 0.5, since 140 itself does not count. An empty list gives 0 instead of a division by
// zero.
double Over(const std::vector<rpte2e::Reading>& rs, int (*value)(const rpte2e::Reading&), int limit) {
    if (rs.empty()) return 0;
    return static_cast<double>(std::count_if(rs.begin(), rs.end(), [&](const auto& r) { return value(r) > limit; })) /
           static_cast<double>(rs.size());
}

// ---- The application folder, Korveld's side and the report program's side ------

struct CaseSpec {
    const char* name;
    const char* family;  // report_case_writer's family argument
    int readings;        // 0: a day and a night
    // 0 means a recording without oximetry, and the SpO2 page checks are then skipped.
    int spo2Seconds;
    int spo2Kind;
    // When there is oximetry its page must come last, because the figure test takes it with
    // pages.back(). Page 16 is the continuation of the readings table and follows page 11.
    std::vector<int> pages;  // the template pages shown, in order
    int paperSize = 9;       // Cnf.start "PaperSize": 9 A4, 13 B5
};

// GoogleTest finds this by argument lookup and prints the case name in its messages, where it
// would otherwise dump the raw bytes of the struct.
void PrintTo(const CaseSpec& c, std::ostream* os) { *os << c.name; }

// One fixture object serves one test, so the members below start out null or -1 each time.
// TearDown also runs after a failed SetUp or a test that stopped early, which is why it checks a
// member before letting go of it.
class ReportEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        kv::EnsureApplication();
        app = kvtest::MakeTempDir("rpt-e2e");
        ASSERT_FALSE(app.empty());
        ASSERT_TRUE(rpte2e::PrepareAppFolder(app, KORVELD_TEST_APP_DIR));
        // The plug-in reads a few files beside the program that loads it: this
        // test program's folder, shared by the tests of this program in turn.
        host = fs::read_symlink("/proc/self/exe").parent_path();
        // The lock is advisory and waits until another process running these tests lets go. The
        // kernel drops it when the holder ends, so a crashed run does not block later ones.
        lockFd = ::open((host / ".host.lock").c_str(), O_CREAT | O_RDWR, 0644);
        ASSERT_GE(lockFd, 0);
        ASSERT_EQ(::flock(lockFd, LOCK_EX), 0);
        // Only after the lock is held, since cleaning earlier could remove the files another
        // process is using. It clears what a run that never reached TearDown left behind.
        CleanHost();
        for (const char* entry : {"Language", "RptLanguage"}) {
            std::error_code ec;
            if (fs::exists(fs::path(KORVELD_TEST_APP_DIR) / entry))
                fs::create_directory_symlink(fs::path(KORVELD_TEST_APP_DIR) / entry, host / entry, ec);
        }
        kv::rpt::SetBaseFolder(QString::fromStdString(app.string()));
    }
    void TearDown() override {
        // The object's code lives in the plug-in, so it has to be released before dlclose unmaps
        // that code.
        if (obj) obj->Release();
        if (library) library->Release();
        if (plugin) dlclose(plugin);
        kv::rpt::SetBaseFolder(QString());
        // Still under the lock: once it is given up, the next process may already be putting its
        // own files here.
        CleanHost();
        if (lockFd >= 0) {
            ::flock(lockFd, LOCK_UN);
            ::close(lockFd);
        }
        std::error_code ec;
        // The links to the built folders are removed as links; remove_all does not follow them, so
        // the built files stay.
        fs::remove_all(app, ec);
    }
    void CleanHost() {
        std::error_code ec;
        for (const char* n : {"Cnf.start", "RptLanguage", "Language"}) fs::remove_all(host / n, ec);
    }

    // Korveld: the case file and the report command's exchange files.
    void WriteCase(const CaseSpec& c) {
        // Replaces the A4 default from PrepareAppFolder. The temporary stream closes at the end of
        // this statement, so the child process started below reads a complete file.
        std::ofstream(app / "Cnf.start") << "[START]\nLanguage=English\nPaperSize=" << c.paperSize << "\n";
        std::string err;
        // The argument order is the writer's own: folder, family, readings, SpO2 seconds, SpO2
        // kind. RunProgram waits for the child to end, and its error output becomes the failure
        // message.
        const int rc = rpte2e::RunProgram({REPORT_CASE_WRITER, app.string(), c.family, std::to_string(c.readings),
                            std::to_string(c.spo2Seconds), std::to_string(c.spo2Kind)},
                           &err);
        ASSERT_EQ(rc, 0) << err;
        ASSERT_TRUE(fs::exists(app / "KvdStart" / "Report.txt"));
        // The report program's folder and Korveld's are one in an installation.
        fs::copy_file(app / "Cnf.start", host / "Cnf.start", fs::copy_options::overwrite_existing);
        // Cnf.start has just been replaced by a plain file copy, so values cached from an earlier
        // read must not reach the plug-in.
        kv::FlushProfileCache();
    }

    // The report program: loads the plug-in, sets up and fills.
    void Report() {
        // The library and its document must exist before the plug-in object is created, as that
        // object fills this document. The assertions only leave this function, so callers wrap it
        // in ASSERT_NO_FATAL_FAILURE.
        library = CreateSheetorObject();
        ASSERT_NE(library, nullptr);
        ASSERT_EQ(library->QueryInterface(RPT_IID_DOCUMENT, reinterpret_cast<void**>(&doc)), 0);
        // RTLD_NOW resolves the function references at load time, so a missing symbol shows up
        // here with dlerror's text and not in the middle of a fill.
        plugin = dlopen((std::string(KORVELD_TEST_APP_DIR) + "/libDllChartfeed.so").c_str(), RTLD_NOW);
        ASSERT_NE(plugin, nullptr) << dlerror();
        // The symbol is looked up by name and cast, so the compiler cannot check it: CreateFn has
        // to match the signature the plug-in exports.
        auto create = reinterpret_cast<CreateFn>(dlsym(plugin, "CreateRptChartfeedObject"));
        ASSERT_NE(create, nullptr);
        obj = create();
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->Init(), 0);
        EXPECT_EQ(obj->Fill(), 0);
    }

    std::string Text(int page, int element, int sub) const {
        // A null string means there is no such element, an empty one an element without text. The
        // R4 checks for "" rely on this, as a missing element would otherwise pass as a blank one.
        const QString t = kv::rpt::ElementText(doc, page, element, sub);
        return t.isNull() ? std::string("<no element>") : t.toStdString();
    }

    // The unit texts of the test duration, as the installation ships them.
    std::string Duration(int hours, int minutes) const {
        const CString file = CString::FromUtf8((host / "RptLanguage" / "English.lng").string());
        char16_t h[64] = {}, m[64] = {};
        // "H" and "M" stand in when the file or the key is missing, so 23 and 42 would then give
        // "23H42M". The 64 counts UTF-16 units, the terminator included.
        GetPrivateProfileStringW(u"Report", u"Hour", u"H", h, 64, file.GetString());
        GetPrivateProfileStringW(u"Report", u"Min", u"M", m, 64, file.GetString());
        return Int(hours) + CString(h).ToUtf8() + Int(minutes) + CString(m).ToUtf8();
    }

    // Template page numbers in the order shown, not positions; comparing them checks both the
    // choice of pages and their order.
    std::vector<int> Shown() const {
        std::vector<int> out;
        for (int i = 0; i < kv::rpt::PageCount(doc); ++i) out.push_back(kv::rpt::PageNumber(doc, i));
        return out;
    }

    fs::path app, host;
    int lockFd = -1;
    IRptObject* library = nullptr;
    IRptDocument* doc = nullptr;
    void* plugin = nullptr;
    IRptChartfeedObject* obj = nullptr;
};

// A page drawn at 100 dots per inch.
QImage Draw(const kv::sheet::Document& d, int index) {
    // The model measures in tenths of a millimetre. An A4 width of 2100 is 210 mm, and 210 / 25.4
    // * 100 is 826.8, cut to 826 pixels.
    const double wMm = d.PageWidth() / 10.0, hMm = d.PageHeight() / 10.0;
    QImage img(static_cast<int>(wMm / 25.4 * 100), static_cast<int>(hMm / 25.4 * 100), QImage::Format_RGB32);
    // A new QImage holds undefined pixels. Without the fill, two drawings could differ where
    // nothing was painted.
    img.fill(Qt::white);
    QPainter p(&img);
    d.Render(index, p, QRectF(0, 0, img.width(), img.height()));
    return img;
}

// Pixels of the plot area of a chart that differ between two drawings.
int ChangedInPlot(const QImage& filled, const QImage& empty, const kv::sheet::ElementDef& e, double pageWidth) {
    // Both images must have the same size, and e.chart must not be null. An A4 page drawn 826
    // pixels wide gives 826 / 2100, about 0.39 pixels per unit.
    const double k = filled.width() / pageWidth;  // pixels per tenth of a mm
    const auto& c = *e.chart;
    const QRect plot(static_cast<int>((e.rect.left() + c.plot[0]) * k), static_cast<int>((e.rect.top() + c.plot[1]) * k),
                     static_cast<int>((e.rect.width() - c.plot[0] - c.plot[2]) * k),
                     static_cast<int>((e.rect.height() - c.plot[1] - c.plot[3]) * k));
    int changed = 0;
    // The plot is clipped to the image, because reading a pixel outside it is invalid. QRect's
    // bottom() and right() are the last row and column inside, hence the <=.
    for (int y = std::max(0, plot.top()); y <= std::min(filled.height() - 1, plot.bottom()); ++y)
        for (int x = std::max(0, plot.left()); x <= std::min(filled.width() - 1, plot.right()); ++x)
            if (filled.pixel(x, y) != empty.pixel(x, y)) ++changed;
    return changed;
}

}  // namespace

// The three TEST_P bodies below run once for each of the four entries in kCases, each time with a
// fresh folder and a new run of the writer.
class ReportCases : public ReportEndToEnd, public ::testing::WithParamInterface<CaseSpec> {};

// Other tests take entries by index: the broken-template tests use 0 and expect the A4 file name,
// the whole-report run uses 1. The SpO2 kind decides the last page: 0 gives 12, 2 gives 13 and 3
// gives 14.
const CaseSpec kCases[] = {
    // R4 cases are never split into awake and asleep, so pages 4 and 5 are one.
    {"R4DayAndNight", "r4", 0, 0, 0, {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 16}},
    {"TQ7WithSpO2Summary", "tq7", 0, 8 * 3600, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 12}},
    {"TQ7WithSpO2Analysis", "tq7", 0, 8 * 3600, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 13}},
    {"TQ7WithSpO2StripChartOnB5", "tq7", 0, 8 * 3600, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 14}, 13},
};

const char* TemplateOf(const CaseSpec& c) { return c.paperSize == 13 ? "Report_B5.rptf" : "Report_A4.rptf"; }

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, ReportCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ReportCases, EveryPageCarriesTheFiguresOfItsReadings) {
    const CaseSpec& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(WriteCase(c));
    ASSERT_NO_FATAL_FAILURE(Report());
    const bool r4 = std::string(c.family) == "r4";
    // The same call with the same default seed as in the writer, so both sides hold identical
    // readings: 78 of them for a day and a night.
    const rpte2e::Recording rec = rpte2e::DayAndNight(c.readings);
    const Expected e = Compute(rec, !r4);
    const int n = static_cast<int>(e.included.size());
    // Readings 9, 41 and 23 of the list are the ones left out, so 75 of 78 remain.
    ASSERT_EQ(n, static_cast<int>(rec.readings.size()) - 3) << "two failed readings and one excluded";
    EXPECT_EQ(Shown(), c.pages);

    // The head of every page: a day and a night of 23 hours 42 minutes.
    for (int p = 1; p <= 11; ++p) {
        // Pages are addressed by template number, not by position, so page 4 is checked for R4 as
        // well although that case does not show it.
        SCOPED_TRACE("page " + std::to_string(p));
        EXPECT_EQ(Text(p, 1, 2), rec.name);
        EXPECT_EQ(Text(p, 1, 6), rec.id);
        EXPECT_EQ(Text(p, 1, 8), "2026/03/07 08:10:00");
        // 08:10 plus 23 hours 42 minutes is 07:52 the next day. For R4 the element must exist and
        // be blank.
        EXPECT_EQ(Text(p, 1, 10), r4 ? "" : "2026/03/08 07:52:00");
        EXPECT_EQ(Text(p, 1, 12), r4 ? "" : Duration(23, 42));
    }

    // Page 1: means, extremes and their times, variability.
    EXPECT_EQ(Text(1, 5, 2), Pair(static_cast<float>(e.sys.mean), static_cast<float>(e.dia.mean), "mmHg"));
    EXPECT_EQ(Text(1, 7, 2), Int(e.sys.max.value) + "mmHg");
    {
        const Extreme& m = e.sys.max;
        char t[64];
        // Month and day carry no leading zero here, unlike in the page head: 7 March at 09:05
        // reads "2026/3/7 09:05".
        std::snprintf(t, sizeof t, "%d/%d/%d %02d:%02d", m.year, m.month, m.day, m.hour, m.minute);
        EXPECT_EQ(Text(1, 7, 4), t);
    }
    EXPECT_EQ(Text(1, 7, 6), Int(e.sys.min.value) + "mmHg");
    EXPECT_EQ(Text(1, 7, 10), Int(e.dia.max.value) + "mmHg");
    // The standard deviation as a percentage of the mean: 12 against 128 gives "9.4%". Page 2
    // shows the same ratio without the factor of 100, where 0.094 becomes "<0.1".
    EXPECT_EQ(Text(1, 9, 3), Small(e.sys.sd / e.sys.mean * 100) + "%");
    EXPECT_EQ(Text(1, 9, 5), Small(e.dia.sd / e.dia.mean * 100) + "%");

    // Page 2: counts and the table of all readings.
    {
        char t[64];
        // With 75 of 78 readings this gives "75/78 (96.2%)".
        std::snprintf(t, sizeof t, "%d/%d (%.1f%%)", n, static_cast<int>(e.all.size()), n * 100.0 / e.all.size());
        EXPECT_EQ(Text(2, 3, 2), t);
    }
    EXPECT_EQ(Text(2, 8, 2), Int(n));
    const Quantity* rows[3] = {&e.sys, &e.dia, &e.pulse};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE("page 2 row " + std::to_string(row));
        const Quantity& q = *rows[row];
        // A row takes nine sub-numbers, of which b + 1 to b + 8 are checked: 11 to 18 for
        // systolic, 20 to 27 for diastolic, 29 to 36 for pulse.
        const int b = 10 + 9 * row;
        char hm[16];
        // The maximum is expected with a decimal and the minimum without one, so 150 reads "150.0"
        // here and "150" two cells on.
        EXPECT_EQ(Text(2, 6, b + 1), Small(q.max.value));
        std::snprintf(hm, sizeof hm, "%02d:%02d", q.max.hour, q.max.minute);
        EXPECT_EQ(Text(2, 6, b + 2), hm);
        EXPECT_EQ(Text(2, 6, b + 3), Int(q.min.value));
        std::snprintf(hm, sizeof hm, "%02d:%02d", q.min.hour, q.min.minute);
        EXPECT_EQ(Text(2, 6, b + 4), hm);
        // The cast matters near a rounding step, where a float can print a different last decimal
        // than the double it came from.
        EXPECT_EQ(Text(2, 6, b + 5), Small(static_cast<float>(q.mean)));
        EXPECT_EQ(Text(2, 6, b + 6), Small(q.sd));
        // The standard error of the mean: a deviation of 12 over 75 readings is 12 / 8.66, shown
        // as "1.4".
        EXPECT_EQ(Text(2, 6, b + 7), Small(q.sd / std::sqrt(static_cast<double>(q.n))));
        EXPECT_EQ(Text(2, 6, b + 8), Small(q.sd / q.mean));
    }
    // Loads: by period where the day is split, none where it is not.
    if (e.split) {
        EXPECT_EQ(Text(2, 5, 2), Int(static_cast<int>(e.awake.size())));
        EXPECT_EQ(Text(2, 10, 3), Fmt("%.1f%%", Over(e.awake, Sys, 140) * 100));
        EXPECT_EQ(Text(2, 13, 3), Fmt("%.1f%%", Over(e.asleep, Sys, 120) * 100));
        // Multiplying each share by its period's size gives back the number of readings over that
        // period's own limit. With 20 of 57 awake and 6 of 18 asleep, the load is 26 / 75, or
        // "34.7%".
        EXPECT_EQ(Text(2, 7, 3), Fmt("%.1f%%", (Over(e.awake, Sys, 140) * e.awake.size() +
                                                 Over(e.asleep, Sys, 120) * e.asleep.size()) / n * 100));
    } else {
        // Without a split the awake count is 0 and its load has no value, while the overall load
        // still prints as a number.
        EXPECT_EQ(Text(2, 5, 2), "0");
        EXPECT_EQ(Text(2, 10, 3), "--%");
        EXPECT_EQ(Text(2, 7, 3), "0.0%");
    }

    // Page 3: the duration and the count.
    EXPECT_EQ(Text(3, 3, 2), Duration(23, 42));
    EXPECT_EQ(Text(3, 3, 4), Int(n));
    if (e.split) {
        // Page 3 wants the awake means, so the statistics are run again on that list alone.
        const Quantity as = Describe(e.awake, Sys), ad = Describe(e.awake, Dia);
        EXPECT_EQ(Text(3, 7, 2), Pair(static_cast<float>(as.mean), static_cast<float>(ad.mean), "mmHg"));
        EXPECT_EQ(Text(3, 5, 4), Fmt("%.1f%%", Over(e.awake, Sys, 140) * 100));
    } else {
        EXPECT_EQ(Text(3, 7, 2), "--/--mmHg");
    }

    // Page 8: the correlation of the readings.
    EXPECT_EQ(Text(8, 9, 2), Fmt("r = %f", e.r));
    EXPECT_EQ(Text(8, 9, 3), Fmt("r*r = %f", e.r * e.r));
    EXPECT_EQ(Text(8, 8, 2), "S(" + Int(e.centreSys) + "," + Int(e.centreDia) + ")");

    // Page 9: the readings of the day and of the night by the clock, and
    // their shares over the thresholds.
    EXPECT_EQ(Text(9, 3, 2), "(N=" + Int(static_cast<int>(e.awake.size())) + ")");
    // Unlike on pages 2 and 3, the two periods are expected for R4 too, since this page goes by
    // the clock and not by the split.
    EXPECT_EQ(Text(9, 10, 2), "(N=" + Int(static_cast<int>(e.asleep.size())) + ")");
    // Makes sure the recording really has awake readings above 140, so that the next check cannot
    // pass on an idle "0.0%".
    ASSERT_GT(Over(e.awake, Sys, 140), 0.0);
    EXPECT_EQ(Text(9, 8, 1), Fmt("%.1f%% > ", Over(e.awake, Sys, 140) * 100) + "140mmHg");
    EXPECT_EQ(Text(9, 7, 1), Fmt("%.1f%% > ", Over(e.awake, Dia, 90) * 100) + "90mmHg");
    EXPECT_EQ(Text(9, 9, 1), Fmt("%.1f%% > ", Over(e.asleep, Sys, 120) * 100) + "120mmHg");
    EXPECT_EQ(Text(9, 12, 1), Fmt("%.1f%% > ", Over(e.asleep, Dia, 80) * 100) + "80mmHg");

    // Page 10: every reading counted.
    EXPECT_EQ(Text(10, 5, 2), "(N=" + Int(n) + ")");

    // Page 11 and its continuation: one row per reading, numbered on.
    ASSERT_GT(n, 43);
    EXPECT_EQ(Text(11, 3, 11), "1");
    EXPECT_EQ(Text(11, 3, 14), Int(e.included[0].systolic));
    // A table row takes ten sub-numbers: row k, counted from 0, has its number at 10k + 11,
    // systolic at 10k + 14 and diastolic at 10k + 16. Row 42 is the last on page 11, at 431.
    EXPECT_EQ(Text(11, 3, 10 * 42 + 11), "43");
    EXPECT_EQ(Text(16, 3, 11), "44");
    EXPECT_EQ(Text(16, 3, 14), Int(e.included[43].systolic));
    // The continuation starts again at row 0 with reading 44. With 75 readings the last is row 31,
    // so its number is at 321 and its diastolic value at 326.
    EXPECT_EQ(Text(16, 3, 10 * (n - 44) + 11), Int(n));
    EXPECT_EQ(Text(16, 3, 10 * (n - 44) + 16), Int(e.included.back().diastolic));

    if (c.spo2Seconds > 0) {
        const int p = c.pages.back();
        SCOPED_TRACE("SpO2 page " + std::to_string(p));
        EXPECT_EQ(Text(p, 1, 2), rec.name);
        // Neither part is padded, so 28,800 seconds must read "8:0".
        EXPECT_EQ(Text(p, 1, 12), Int(c.spo2Seconds / 3600) + ":" + Int(c.spo2Seconds % 3600 / 60));
        // The strip chart has the trends only, and short dates.
        EXPECT_EQ(Text(p, 1, 8), p == 14 ? "2026/3/7 8:10" : "2026/03/07 08:10:00");
        // This leaves the whole test, not just the block, so checks meant for the strip chart case
        // have to stand above it.
        if (p == 14) return;
        // One desaturation of 12 points for 40 s every ten minutes, nothing else
        // that drops by the criteria's 2 %: one event each.
        const int dips = c.spo2Seconds / 600;
        // In 28,800 seconds there are 48 dips, which makes 6.0 an hour on the next line.
        EXPECT_EQ(Text(p, 2, 5), Int(dips));
        EXPECT_EQ(Text(p, 2, 14), Fmt("%.1f", dips * 3600.0 / c.spo2Seconds));
        const auto samples = rpte2e::NightOximetry(c.spo2Seconds);
        long long pulseSum = 0;
        int pulseCount = 0;
        // Seconds without a value are stored as 0 and must not pull the mean down. In eight hours
        // there are 16 of them.
        for (const auto& s : samples)
            if (s.pulse > 0) pulseSum += s.pulse, ++pulseCount;
        EXPECT_EQ(Text(p, 2, 47), Fmt("%.1f", static_cast<float>(pulseSum) / static_cast<float>(pulseCount)));
    }
}

TEST_P(ReportCases, EveryChartDrawsItsSeries) {
    const CaseSpec& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(WriteCase(c));
    ASSERT_NO_FATAL_FAILURE(Report());
    const kv::sheet::Document* filled = kv::rpt::Model(doc);
    ASSERT_NE(filled, nullptr);
    // The same template with nothing written into it.
    kv::sheet::Document empty;
    ASSERT_TRUE(empty.Open(QString::fromStdString((app / "RptTemplate" / TemplateOf(c)).string())))
        << empty.LastError().toStdString();
    // The comparison document needs the template's pages shown, because the filled one decides
    // below which of them are drawn.
    empty.ShowAll();
    // Counted so that a run which finds hardly any charts fails at the end instead of passing
    // without a comparison.
    int charts = 0;
    for (int i = 0; i < filled->PageCount(); ++i) {
        const kv::sheet::Sheet* sheet = filled->ShownSheet(i);
        ASSERT_NE(sheet, nullptr);
        const auto& shownEmpty = empty.Shown();
        // Matched by page number because positions differ: R4 leaves out page 4, so its page 5
        // stands at index 3 of the filled document.
        const auto at = std::find(shownEmpty.begin(), shownEmpty.end(), sheet->number);
        if (at == shownEmpty.end()) continue;  // a continuation page: no charts
        const QImage a = Draw(*filled, i);
        const QImage b = Draw(empty, static_cast<int>(at - shownEmpty.begin()));
        for (const kv::sheet::Element& el : sheet->elements) {
            // The null check is needed as well as the kind, since ChangedInPlot reads the chart's
            // margins without testing the pointer.
            if (el.def.kind != kv::sheet::ElementKind::Chart || !el.def.chart) continue;
            ++charts;
            EXPECT_GT(ChangedInPlot(a, b, el.def, filled->PageWidth()), 40)
                << "page " << sheet->number << " chart " << el.def.element << " shows nothing";
        }
    }
    // Trends, histograms, pies, the correlation, the frequency and PR/MAP/PP
    // histograms, and the SpO2 trends.
    EXPECT_GE(charts, c.spo2Seconds > 0 ? 16 : 14);
}

TEST_P(ReportCases, PrintsEveryPageToPdfAndExportsEveryImageFormat) {
    const CaseSpec& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(WriteCase(c));
    ASSERT_NO_FATAL_FAILURE(Report());
    const int pages = kv::rpt::PageCount(doc);
    // Fatal, because the loops below use this count to choose the pages to export.
    ASSERT_EQ(pages, static_cast<int>(c.pages.size()));

    // The PDF, printed as the report program prints: a printer that writes a file.
    const fs::path pdf = app / "report.pdf";
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        printer.setPageLayout(QPageLayout(QPageSize(kv::rpt::PageSizeMm(doc), QPageSize::Millimeter),
                                          QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        printer.setFullPage(true);
        CDC dc;
        ASSERT_TRUE(dc.AttachPrinter(&printer));
        EXPECT_EQ(obj->Print(dc.GetSafeHdc()), 0);
        EXPECT_EQ(obj->PrintObjectCall(1, 0), 0);
        // The device context lets go of the printer first, while the printer still exists; the
        // printer itself is destroyed at the end of the block.
        dc.Detach();
        obj->ReleasePrintObject();
    }
    // Read only after the block, as the file is complete once the printer is gone.
    EXPECT_EQ(rpte2e::PdfPages(pdf), pages);

    // Every page as an image of every format, read back.
    const char* suffix[5] = {"jpg", "gif", "tiff", "png", "bmp"};
    const QSizeF mm = kv::rpt::PageSizeMm(doc);
    EXPECT_NEAR(mm.width(), c.paperSize == 13 ? 176 : 210, 1) << "the template of the paper";
    for (int format = 0; format < 5; ++format) {
        for (int page = 1; page <= pages; ++page) {
            // Format 3 is png in the list above. A report of 13 pages therefore makes 13 png files
            // and two of each other format, 21 in all.
            if (format != 3 && page != 1 && page != pages) continue;  // png for all, the rest first and last
            const fs::path dir = app / "images";
            // Pages count from 1 here, and the file is named after the page number with the
            // format's suffix. 100 is the resolution the size checks below work with.
            ASSERT_EQ(obj->ExportImages(page, 100, CString::FromUtf8(dir.string()), format, 0), 0) << suffix[format];
            const fs::path file = dir / (std::to_string(page) + "." + suffix[format]);
            QImageReader reader(QString::fromStdString(file.string()));
            QImage img = reader.read();
            ASSERT_FALSE(img.isNull()) << file << ": " << reader.errorString().toStdString();
            EXPECT_NEAR(img.width(), mm.width() / 25.4 * 100, 2) << file;
            EXPECT_NEAR(img.height(), mm.height() / 25.4 * 100, 2) << file;
            // Something is on the page besides paper.
            const QImage small = img.scaled(120, 170).convertToFormat(QImage::Format_Grayscale8);
            // Counts the darker samples among the 120 x 170 = 20,400 of the reduced page; more
            // than 20 must be darker than grey level 200.
            int ink = 0;
            for (int y = 0; y < small.height(); ++y)
                for (int x = 0; x < small.width(); ++x) ink += qGray(small.pixel(x, y)) < 200;
            EXPECT_GT(ink, 20) << file;
        }
    }
}

// ---- What the user is told -------------------------------------------------------

TEST_F(ReportEndToEnd, ABrokenTemplateNamesTheFileAndThePlace) {
    const CaseSpec c = kCases[0];
    ASSERT_NO_FATAL_FAILURE(WriteCase(c));
    // RptTemplate is a link to the built templates. It has to go first and a real folder take its
    // place, or the writes below would go through the link and overwrite the built files.
    fs::remove(app / "RptTemplate");
    fs::create_directories(app / "RptTemplate");
    struct Bad {
        const char* text;
        // A part the error text must contain: the path of the faulty element where the JSON
        // parses, the line number where it does not.
        const char* says;
    } cases[] = {
        {"{\"format\": \"korveld-report-template\", \"version\": 1, \"pageSize\": [2100, 2970],\n"
         " \"pages\": [{\"page\": 1, \"elements\": [{\"element\": 1, \"sub\": 2, \"kind\": \"text\"}]}]}\n",
         "pages[0].elements[0]"},
        {"{\"format\": \"korveld-report-template\",\n \"version\": 1,\n \"pages\": [ }\n", "line 3"},
    };
    for (const Bad& b : cases) {
        std::ofstream(app / "RptTemplate" / "Report_A4.rptf") << b.text;
        if (obj) obj->Release();
        // Cleared at once, so that TearDown does not release the same object again if a later step
        // stops the test.
        obj = nullptr;
        // The library and the plug-in are loaded on the first pass only. Later passes make a new
        // object against the same document, so the error and the page count checked below must be
        // replaced by the new run.
        if (!plugin) {
            ASSERT_NO_FATAL_FAILURE(Report());
        } else {
            obj = reinterpret_cast<CreateFn>(dlsym(plugin, "CreateRptChartfeedObject"))();
            EXPECT_EQ(obj->Init(), 0);
            EXPECT_EQ(obj->Fill(), 0) << "a fill on no template ends quietly";
        }
        const std::string error = kv::rpt::LastError(doc).toStdString();
        EXPECT_NE(error.find("Report_A4.rptf"), std::string::npos) << error;
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
        EXPECT_EQ(kv::rpt::PageCount(doc), 0);
    }
}

TEST_F(ReportEndToEnd, WithoutExchangeFilesNothingIsShown) {
    // Korveld never ran its report command: no KvdStart at all.
    std::ofstream(host / "Cnf.start") << "[START]\nLanguage=English\n";
    // Called without WriteCase on purpose: the templates are in place, but there is no data to
    // fill them with.
    ASSERT_NO_FATAL_FAILURE(Report());
    EXPECT_EQ(kv::rpt::PageCount(doc), 0);
    EXPECT_TRUE(kv::rpt::LastError(doc).isEmpty()) << "the template itself is fine";
}

// ---- The report program itself on the files Korveld wrote ---------------------------

#ifdef SHEETVIEW_EXE
namespace {

struct BatchRun {
    // Starts at the value RunProgram returns when a program cannot be started or ends abnormally.
    int status = -1;
    std::string err;
};

}  // namespace

class SheetviewOnKorveldsFiles : public ReportEndToEnd {
protected:
    // The program finds everything beside its own file: a copy of it in the
    // application folder, the libraries linked in.
    void Install() {
        fs::copy_file(SHEETVIEW_EXE, app / "Sheetview");
        for (const auto& e : fs::directory_iterator(KORVELD_TEST_APP_DIR)) {
            const std::string name = e.path().filename().string();
            // The length test keeps the start position of the comparison from wrapping below zero.
            // Names such as "libx.so.1" are not linked, as ".so" must be the ending.
            if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0) fs::create_symlink(e.path(), app / name);
        }
        std::error_code ec;
        fs::create_directory_symlink(fs::path(KORVELD_TEST_APP_DIR) / "RptLanguage", app / "RptLanguage", ec);
    }
    BatchRun Sheetview(std::vector<std::string> args) {
        // args is a copy, so putting the program in front leaves the caller's list alone.
        // RunProgram takes the first entry as the path to start.
        args.insert(args.begin(), (app / "Sheetview").string());
        BatchRun r;
        r.status = rpte2e::RunProgram(args, &r.err);
        return r;
    }
};

TEST_F(SheetviewOnKorveldsFiles, WritesTheWholeReportAsPdfAndImages) {
    ASSERT_NO_FATAL_FAILURE(WriteCase(kCases[1]));
    Install();
    const BatchRun pdf = Sheetview({"--pdf", (app / "out.pdf").string()});
    ASSERT_EQ(pdf.status, 0) << pdf.err;
    EXPECT_EQ(rpte2e::PdfPages(app / "out.pdf"), static_cast<int>(kCases[1].pages.size()));
    for (const char* format : {"png", "jpg", "bmp"}) {
        // A folder for each format, so the files counted below come from this run alone.
        const fs::path dir = app / (std::string("img-") + format);
        const BatchRun images = Sheetview({"--images", dir.string(), format});
        ASSERT_EQ(images.status, 0) << format << ": " << images.err;
        int read = 0;
        for (const auto& e : fs::directory_iterator(dir))
            if (!QImageReader(QString::fromStdString(e.path().string())).read().isNull()) ++read;
        EXPECT_EQ(read, static_cast<int>(kCases[1].pages.size())) << format;
    }
}

TEST_F(SheetviewOnKorveldsFiles, ABrokenOrMissingTemplateOrNoReportHeadIsSaidSo) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below cannot capture anything and get the
        // folder as their argument.
        void (*arrange)(const fs::path& app);
        const char* message;
    };
    // The entries share one folder and their changes add up, so the order matters. The template is
    // still missing when the last entry removes Report.txt, and the expected message shows that
    // missing data is reported ahead of a missing template.
    const Case cases[] = {
        {"a template with an element without its place",
         [](const fs::path& a) {
             // On this first pass the entry is still the link to the built templates, and
             // remove_all takes away only the link.
             fs::remove_all(a / "RptTemplate");
             fs::create_directories(a / "RptTemplate");
             std::ofstream(a / "RptTemplate" / "Report_A4.rptf")
                 << "{\"format\": \"korveld-report-template\", \"version\": 1, \"pageSize\": [2100, 2970],\n"
                    " \"pages\": [{\"page\": 1, \"elements\": [{\"element\": 1, \"sub\": 2, \"kind\": \"text\"}]}]}\n";
         },
         "The report template could not be read:\nReport_A4.rptf: pages[0].elements[0]"},
        {"no template for the paper",
         [](const fs::path& a) {
             fs::remove_all(a / "RptTemplate");
             fs::create_directories(a / "RptTemplate");
         },
         "Report_A4.rptf is missing"},
        {"no Report.txt", [](const fs::path& a) { fs::remove(a / "KvdStart" / "Report.txt"); },
         "No report data was found"},
    };
    ASSERT_NO_FATAL_FAILURE(WriteCase(kCases[0]));
    Install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange(app);
        const BatchRun r = Sheetview({"--pdf", (app / "out.pdf").string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The folder is new for this test and no run in it should succeed, so a PDF here would
        // mean a failing run left output behind.
        EXPECT_FALSE(fs::exists(app / "out.pdf"));
    }
}
#endif
