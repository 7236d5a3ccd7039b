// The report program run as a user runs it from a terminal: a program folder
// of its own with the plug-in, the report libraries, the texts, the template
// and the exchange files Korveld wrote; the batch mode's files, status and
// messages.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>

#include <filesystem>
#include <functional>
#include <fstream>

#include "casefile/ReportData.h"
#include "tests/support/KvTestSupport.h"

namespace fs = std::filesystem;

namespace {


// Status -1 stands for a program that crashed, which keeps it apart from the exit codes 0, 1 and 2
// that the program itself returns.
struct Outcome {
    int status = -1;
    QString err;
};

class SheetviewBatch : public ::testing::Test {
public:
    // Builds a program folder for one run. The program is copied and not linked because
    // applicationDirPath follows a link to the real file, and the program would then look for its
    // data in the build folder.
    void SetUp() override {
        dir = kvtest::MakeTempDir("kv-sheetview");
        ASSERT_FALSE(dir.empty());
        // The program finds everything beside its own file: a copy of it, the
        // libraries and the folders it reads linked in.
        fs::copy_file(SHEETVIEW_EXE, dir / "Sheetview");
        kvtest::LinkAppLibraries(dir);
        kvtest::LinkAppFolder(dir, {"Language", "RptTemplate", "RptLanguage"});
        std::ofstream(dir / "Cnf.start") << "[START]\nLanguage=English\nPaperSize=9\n";
    }
    // The error_code form keeps a failed removal from throwing out of the fixture.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // A filled case: demographics, statistics, summary, the two trend pages and the data page.
    void WriteReport(std::initializer_list<int> pages) {
        ReportData r;
        // Page numbers count from 1 and the switches from 0, so page 11 sets PageOn[10]. An empty
        // list leaves the pages switched off, which the case without pages relies on.
        for (int p : pages) r.Header.PageOn[p - 1] = 1;
        r.Header.PatientName = u"Test Patient";
        r.Header.PatientID = u"P-0042";
        r.Header.ReportTitle = u"Ambulatory Blood Pressure Report";
        r.Header.TestBegin = {2026, 12, 30, 8, 0};
        r.Header.TestEnd = {2026, 12, 31, 7, 45};
        r.Header.DurationHours = 23;
        r.Header.DurationMinutes = 45;
        r.Header.DeviceType = 5;
        // Readings come every half hour from 08:00 on the 30th. At i = 32 the hour is (8 + 16) %
        // 24 = 0 and the day 30 + 24 / 24 = 31; the last one, i = 47, falls at 07:30 on the 31st,
        // inside the test's end of 07:45.
        for (int i = 0; i < 48; ++i) {
            BpReading b{};
            b.index = i + 1;
            // The remainders keep the values in range and systolic above diastolic: 120 to 149
            // against 75 to 90. For i = 1 they are 127 and 80, and the mean is (127 + 160) / 3 =
            // 95 in whole numbers.
            b.systolic = 120 + (i * 7) % 30;
            b.diastolic = 75 + (i * 5) % 20;
            b.pulse = 60 + i % 25;
            b.mean = (b.systolic + 2 * b.diastolic) / 3;
            b.hour = (8 + i / 2) % 24;
            b.minute = (i % 2) * 30;
            b.day = 30 + (8 + i / 2) / 24;
            b.month = 12;
            b.year = 2026;
            b.offsetMinutes = i * 30;
            b.included = 1;
            // Two pages keep lists of their own, so each reading goes into both.
            r.Page45.Readings.push_back(b);
            r.Page11.Readings.push_back(b);
        }
        fs::create_directories(dir / "KvdStart");
        ASSERT_TRUE(r.SaveFiles(CString::FromUtf8((dir / "KvdStart").string() + "/")));
    }

    // Runs the copied program to its end and collects its status and error output. The offscreen
    // platform is forced here, so the tests need no display whatever the environment says.
    Outcome Sheetview(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(QString::fromStdString((dir / "Sheetview").string()), args);
        EXPECT_TRUE(p.waitForFinished(120000)) << "Sheetview did not end";
        Outcome r;
        // exitCode() means something only after a normal exit, so a crash is turned into -1.
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    QString Path(const char* name) const { return QString::fromStdString((dir / name).string()); }

    fs::path dir;
};

// Pages of a PDF file: its page objects.
int PdfPages(const QString& file) {
    // Gives -1 for a file that cannot be opened or does not start as a PDF, so that a failure
    // differs from a document with 0 pages.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray data = f.readAll();
    if (!data.startsWith("%PDF-")) return -1;
    // The lookahead leaves out the page tree's own "/Type /Pages" and longer names that start with
    // Page. Latin-1 maps each byte to one character, so the binary parts of the file do no harm to
    // the search.
    static const QRegularExpression page("/Type\\s*/Page(?![s\\w])");
    int n = 0;
    for (auto it = page.globalMatch(QString::fromLatin1(data)); it.hasNext(); it.next()) ++n;
    return n;
}

}  // namespace

TEST_F(SheetviewBatch, WritesEveryPageIntoOnePdf) {
    WriteReport({1, 2, 3, 4, 5, 11});
    const Outcome r = Sheetview({"--pdf", Path("report.pdf")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(PdfPages(Path("report.pdf")), 6);
}

// The files are numbered by position in the report and not by page number: pages 1, 3 and 11
// become 1, 2 and 3.
TEST_F(SheetviewBatch, WritesOneReadableImagePerPageInEachFormat) {
    WriteReport({1, 3, 11});
    for (const char* format : {"png", "jpg", "bmp", "tiff", "gif"}) {
        SCOPED_TRACE(format);
        const QString folder = Path("images") + "/" + format;
        const Outcome r = Sheetview({"--images", folder, format});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
        // Comparing the whole list also catches a file too many, which a look for each expected
        // name would miss.
        EXPECT_EQ(files, (QStringList{QString("1.") + format, QString("2.") + format, QString("3.") + format}));
        for (const QString& f : files) {
            QImageReader reader(folder + "/" + f);
            const QImage image = reader.read();
            EXPECT_FALSE(image.isNull()) << f.toStdString() << ": " << reader.errorString().toStdString();
            EXPECT_GT(image.height(), image.width()) << "a portrait page";
        }
    }
}

// Each case spoils one thing in an otherwise working folder, then checks the status, part of the
// message and that no out.pdf was left behind.
TEST_F(SheetviewBatch, FailuresEndWithAMessageAndANonzeroStatus) {
    struct Case {
        const char* what;
        std::function<void(SheetviewBatch&)> arrange;
        QStringList args;
        int status;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no exchange files", [](SheetviewBatch&) {}, {"--pdf", "out.pdf"}, 1, "No report data was found"},
        {"no plug-in",
         [](SheetviewBatch& t) {
             t.WriteReport({1});
             // Removing the link leaves the folder it points to untouched. A real folder with a
             // bare template takes its place, so that the missing library is what stops the
             // program.
             fs::remove(t.dir / "RptTemplate");
             fs::create_directory(t.dir / "RptTemplate");
             std::ofstream(t.dir / "RptTemplate" / "Report_A4.rptf") << "{}";
             fs::remove(t.dir / "libDllChartfeed.so");
         },
         {"--pdf", "out.pdf"}, 1, "The report plug-in could not be loaded"},
        {"no template",
         [](SheetviewBatch& t) {
             t.WriteReport({1});
             // Opening the stream empties the old file, so the Language line goes too and the
             // program falls back to English, the language of the expected message.
             std::ofstream(t.dir / "Cnf.start") << "[START]\nPaperSize=13\n";  // B5
             fs::remove(t.dir / "RptTemplate");
             fs::create_directory(t.dir / "RptTemplate");
         },
         {"--pdf", "out.pdf"}, 1, "Report_B5.rptf is missing"},
        {"unknown image format", [](SheetviewBatch& t) { t.WriteReport({1}); }, {"--images", "img", "webp"}, 2,
         "unknown image format"},
        {"no page switched on", [](SheetviewBatch& t) { t.WriteReport({}); }, {"--pdf", "out.pdf"}, 1,
         "The report has no pages"},
        {"PDF into a folder that does not exist", [](SheetviewBatch& t) { t.WriteReport({1}); },
         {"--pdf", "missing/folder/out.pdf"}, 1, "could not be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets a fresh folder, since arrange deletes and rewrites files. The folder
        // gtest made before the test is dropped in the first round, and the last one is removed by
        // gtest's own TearDown.
        TearDown();
        SetUp();
        c.arrange(*this);
        QStringList args = c.args;
        // The cases are built before their folders exist, so the output names are turned into full
        // paths only now. "missing/folder/out.pdf" is changed too, as it contains "out.pdf".
        for (QString& a : args)
            if (a.contains("out.pdf") || a == "img") a = Path(a.toUtf8().constData());
        const Outcome r = Sheetview(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_FALSE(fs::exists(dir / "out.pdf"));
    }
}
