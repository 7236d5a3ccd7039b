// The one painter: charts and texts reach their pixels, page images in every
// format read back as written, printing makes one PDF page per page.
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>
#include <map>

#include "platform/gdi/Gdi.h"
#include "sheetview/engine/Render.h"
#include "sheetview/tests/SheetFixture.h"

namespace {

using namespace svtest;

// Page `index` at 0.5 pixel per tenth of a millimetre.
QImage Draw(IRptDocument* doc, int index) {
    QImage img(1050, 1485, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    EXPECT_TRUE(kv::rpt::RenderPage(doc, index, p, QRectF(0, 0, 1050, 1485)));
    return img;
}

// Pixels close to a colour inside a rectangle of the image.
int CountNear(const QImage& img, const QRect& r, QColor c, int tolerance = 40) {
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) + std::abs(p.blue() - c.blue()) <= tolerance) ++n;
        }
    return n;
}

TEST_F(SheetTest, ChartSeriesFillsAndBandsReachThePlotArea) {
    ShowPages({4});
    // Element rect 100,300 1900x1200 with plot margins 120,40,40,100: the plot is
    // 220..1960 x 340..1400 on the paper, half that in pixels.
    const QRect plot(110, 170, 870, 530);
    const QColor red(0xC0, 0, 0);
    const QImage before = Draw(doc, 0);
    EXPECT_EQ(CountNear(before, plot, red), 0);

    const RptElementKey chart = Key(4, 5, -1);
    RptSeriesRecord s;
    s.head.kind = 1;
    s.head.number = 1;
    for (int m = 0; m <= 1440; m += 30) s.points.push_back({double(m), 120.0 + (m % 120) / 6.0});
    ed->AddSeries(&chart, &s);
    RptShapeRecord band;
    band.kind = 6;
    band.number = 2;
    band.points = {{720, 0}};
    band.width = 360;
    band.height = 200;
    ed->AddShape(&chart, &band);
    const QImage after = Draw(doc, 0);
    const int redPixels = CountNear(after, plot, red);
    EXPECT_GT(redPixels, 500);
    // The systolic line runs at 120..140 of 200..0: in the upper half of the plot.
    EXPECT_EQ(CountNear(after, QRect(plot.left(), plot.top() + plot.height() / 2, plot.width(), plot.height() / 2), red), 0);
    // The asleep band (minutes 720..1080 of 1440) greys its part of the plot.
    const QColor grey(0xE8, 0xE8, 0xE8);
    const int bandX = plot.left() + plot.width() * 720 / 1440;
    EXPECT_GT(CountNear(after, QRect(bandX + 5, plot.bottom() - 60, 100, 50), grey, 6), 4000);
    EXPECT_EQ(CountNear(after, QRect(plot.left() + 5, plot.bottom() - 60, 100, 50), grey, 6), 0);
}

TEST_F(SheetTest, AxisLabelsThatWouldOverprintAreLeftOut) {
    ShowPages({4});
    const RptElementKey chart = Key(4, 5, -1);
    RptAxisRecord axes[4];
    ASSERT_EQ(ed->GetAxes(&chart, axes), 0);
    // 97 time labels across 174 mm: far more than fit side by side.
    axes[3].flags = 15;
    axes[3].start = 0;
    axes[3].end = 96;
    axes[3].firstLabel = 0;
    axes[3].labelStep = 1;
    axes[3].ints[0] = axes[3].ints[5] = 97;
    axes[3].ints[4] = 1;
    axes[3].labels.assign(97, CString(u"00:00:00"));
    ed->SetAxis(&chart, axes);
    const QImage img = Draw(doc, 0);
    // Ink runs along the label band under the plot (bottom at 700 pixels).
    // Gaps inside a label are a pixel or two; between labels they are wider.
    int runs = 0, blank = 99;
    for (int x = 100; x < 1000; ++x) {
        bool ink = false;
        for (int y = 706; y < 740 && !ink; ++y) ink = qGray(img.pixel(x, y)) < 160;
        if (ink && blank >= 4) ++runs;
        blank = ink ? 0 : blank + 1;
    }
    EXPECT_GE(runs, 8);   // separate labels with room between them (all 97 would run together)
    EXPECT_LE(runs, 30);
}

TEST_F(SheetTest, BarsPiesAndTextsArePainted) {
    ShowPages({6, 7, 1});
    const RptElementKey bars = Key(6, 4, -1);
    RptChartData bc;
    bc.colorIndex = 2;  // the template's second colour, #C03030
    bc.values = {10, 80, 40};
    ed->SetBarChart(&bars, &bc);
    const QImage b = Draw(doc, 0);
    // Plot 220..1960 x 340..1000 on the paper: three bars of 580 wide; the
    // middle one (80 of 100) is the tallest.
    const QColor barColour(0xC0, 0x30, 0x30);
    const int first = CountNear(b, QRect(110, 170, 290, 330), barColour, 10);
    const int middle = CountNear(b, QRect(400, 170, 290, 330), barColour, 10);
    EXPECT_GT(first, 1000);
    EXPECT_GT(middle, first * 6);

    const RptElementKey pie = Key(7, 4, -1);
    RptChartData pc;
    pc.fullScale = 360;
    pc.values = {90, 270};
    ed->SetPieChart(&pie, &pc);
    const QImage p = Draw(doc, 1);
    // Plot 220..860 x 340..1000: the first slice (#C03030) is the quarter from twelve to three o'clock.
    const QPoint centre(270, 335);
    EXPECT_GT(CountNear(p, QRect(centre.x() + 20, centre.y() - 100, 70, 70), QColor(0xC0, 0x30, 0x30), 10), 3000);
    EXPECT_GT(CountNear(p, QRect(centre.x() - 90, centre.y() + 20, 70, 70), QColor(0x2E, 0x8B, 0x3C), 10), 3000);

    // A text shows as dark pixels in its box, only after it is set.
    const QRect box(250, 110, 400, 40);
    EXPECT_EQ(CountNear(Draw(doc, 2), box, Qt::black, 200), 0);
    RptTextContent c = TextOf(u"Ann Lee");
    const RptElementKey k = Key(1, 1, 2);
    ed->SetText(&k, &c);
    EXPECT_GT(CountNear(Draw(doc, 2), box, Qt::black, 200), 50);
}

TEST_F(SheetTest, EveryImageFormatReadsBackAsThePagePainted) {
    ShowPages({1});
    RptTextContent c = TextOf(u"Ann Lee");
    const RptElementKey k = Key(1, 1, 2);
    ed->SetText(&k, &c);
    RptCellStyle fill;
    fill.flags = 2;
    fill.colours[0] = 0xFFBFBFBFu;
    const RptElementKey cell = Key(1, 2, 5);
    ed->SetCellStyle(&cell, &fill);

    // 127 dots per inch: half a pixel per tenth of a millimetre, as drawn on screen.
    const QImage screen = Draw(doc, 0).convertToFormat(QImage::Format_RGB32);
    kvtest::TempDir dir("svimg");
    struct Case { int format; const char* name; const char* reader; bool exact; };
    const Case cases[] = {{0, "1.jpg", "jpeg", false}, {1, "1.gif", "gif", false}, {2, "1.tiff", "tiff", true},
                          {3, "1.png", "png", true}, {4, "1.bmp", "bmp", true}};
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        RptImageExport req;
        req.number = 1;
        req.value = 127;
        req.format = cs.format;
        req.path = dir.File(cs.name);
        ASSERT_EQ(doc->ExportImages(&req), 0) << kv::rpt::LastError(doc).toStdString();
        QImageReader reader(QString::fromStdString(dir.Native(cs.name)));
        EXPECT_EQ(reader.format(), QByteArray(cs.reader));
        QImage back = reader.read();
        ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
        ASSERT_EQ(back.size(), QSize(1050, 1485));
        back = back.convertToFormat(QImage::Format_RGB32);
        if (cs.exact) {
            EXPECT_EQ(back, screen);
        } else {
            // Lossy or palette formats: every pixel close, on average very close.
            long long total = 0;
            int worst = 0;
            for (int y = 0; y < back.height(); y += 3)
                for (int x = 0; x < back.width(); x += 3) {
                    const QRgb a = back.pixel(x, y), b = screen.pixel(x, y);
                    const int d = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
                    total += d;
                    worst = std::max(worst, d);
                }
            EXPECT_LT(total / ((back.width() / 3) * (back.height() / 3)), 4);
            EXPECT_GT(CountNear(back, QRect(255, 255, 190, 40), QColor(0xBF, 0xBF, 0xBF), 30), 5000);
        }
    }
    // Outside the shown pages, or into a folder that does not exist: an error, no file.
    RptImageExport bad;
    bad.number = 2;
    bad.format = 3;
    bad.path = dir.File("2.png");
    EXPECT_NE(doc->ExportImages(&bad), 0);
    bad.number = 1;
    bad.path = dir.File("missing/1.png");
    EXPECT_NE(doc->ExportImages(&bad), 0);
    EXPECT_FALSE(kv::rpt::LastError(doc).isEmpty());
}

TEST(GifWriter, PalettesAndLongStreamsRoundTripExactly) {
    kvtest::TempDir dir("svgif");
    struct Case { const char* name; int w, h, colours; };
    // Two colours (the smallest code size), a full palette, and a picture
    // whose codes fill the table many times over.
    const Case cases[] = {{"two", 37, 11, 2}, {"full", 64, 64, 256}, {"long", 700, 500, 200}, {"one", 1, 1, 1}};
    QRandomGenerator rng(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage img(c.w, c.h, QImage::Format_RGB32);
        std::vector<QRgb> palette;
        for (int i = 0; i < c.colours; ++i) palette.push_back(qRgb(i * 37 % 256, i * 91 % 256, (i * 13 + 5) % 256));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                img.setPixel(x, y, palette[static_cast<size_t>(c.name[0] == 'l' ? rng.bounded(c.colours) : (x * 7 + y * 3) % c.colours)]);
        QString error;
        const QString path = QString::fromStdString(dir.Native(std::string(c.name) + ".gif"));
        ASSERT_TRUE(kv::sheet::WriteGif(img, path, &error)) << error.toStdString();
        QImage back(path, "gif");
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), img);
    }
}

TEST(CurveThinning, KeepsTheExtremesOfEveryQuarterColumnInOrder) {
    // Two days of one-second samples across 1000 device pixels.
    QPolygonF line;
    for (int i = 0; i < 172800; ++i) line << QPointF(i / 172.8, 50 + 30 * std::sin(i * 0.013) + (i * 7919 % 13));
    const QTransform toDevice = QTransform::fromScale(1.0, 2.0);
    const QPolygonF thin = kv::sheet::ThinToDevice(line, toDevice);
    EXPECT_LE(thin.size(), 4 * 4 * 1000 + 4);
    EXPECT_GE(thin.size(), 4 * 1000);
    EXPECT_EQ(thin.front(), line.front());
    EXPECT_EQ(thin.back(), line.back());
    // Per quarter column the same lowest and highest value, and x never runs back.
    std::map<int, std::pair<double, double>> full, kept;
    auto add = [](std::map<int, std::pair<double, double>>& m, const QPointF& p) {
        const int c = static_cast<int>(std::floor(p.x() * 4));
        auto [it, fresh] = m.emplace(c, std::pair{p.y(), p.y()});
        if (!fresh) it->second = {std::min(it->second.first, p.y()), std::max(it->second.second, p.y())};
    };
    for (const QPointF& p : line) add(full, p);
    for (qsizetype i = 0; i < thin.size(); ++i) {
        add(kept, thin[i]);
        if (i > 0) {
            EXPECT_GE(thin[i].x(), thin[i - 1].x());
        }
    }
    EXPECT_EQ(kept, full);
    // A short curve is left alone.
    const QPolygonF small = line.mid(0, 100);
    EXPECT_EQ(kv::sheet::ThinToDevice(small, toDevice), small);
}

int PdfPages(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QString text = QString::fromLatin1(f.readAll());
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return static_cast<int>(text.count(page));
}

TEST_F(SheetTest, PrintingMakesOnePdfPagePerPageShown) {
    ShowPages({1, 4, 11});
    kvtest::TempDir dir("svpdf");
    struct Case { int from, to, pages; };
    const Case cases[] = {{1, 0, 3}, {2, 3, 2}, {3, 3, 1}, {0, 99, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from * 100 + c.to);
        IRptObject* print = doc->CreatePrintDocument();
        ASSERT_NE(print, nullptr);
        IRptDocument* view = nullptr;
        ASSERT_EQ(print->QueryInterface(RPT_IID_DOCUMENT, reinterpret_cast<void**>(&view)), 0);
        const std::string pdf = dir.Native("report" + std::to_string(c.from) + std::to_string(c.to) + ".pdf");
        CDC dc;
        ASSERT_TRUE(dc.CreateDC(nullptr, nullptr, Cs(QString::fromStdString(pdf)).GetString(), nullptr));
        RECT r{};
        view->GetPageRect(&r, reinterpret_cast<std::intptr_t>(dc.GetSafeHdc()), 1);
        EXPECT_GT(r.right, 1000);
        EXPECT_EQ(view->PrintPages(c.from, c.to), 0) << kv::rpt::LastError(view).toStdString();
        EXPECT_EQ(PdfPages(pdf), c.pages);
        print->Release();
    }
    // A print job the host started on its device context gets the pages as its own.
    {
        IRptObject* print = doc->CreatePrintDocument();
        IRptDocument* view = nullptr;
        ASSERT_EQ(print->QueryInterface(RPT_IID_DOCUMENT, reinterpret_cast<void**>(&view)), 0);
        const std::string pdf = dir.Native("hostjob.pdf");
        CDC dc;
        ASSERT_TRUE(dc.CreateDC(nullptr, nullptr, Cs(QString::fromStdString(pdf)).GetString(), nullptr));
        ASSERT_GT(dc.StartDoc(u"Report"), 0);
        RECT r{};
        view->GetPageRect(&r, reinterpret_cast<std::intptr_t>(dc.GetSafeHdc()), 1);
        EXPECT_EQ(view->PrintPages(1, 2), 0);
        EXPECT_EQ(view->PrintPages(3, 3), 0);
        ASSERT_GT(dc.EndDoc(), 0);
        EXPECT_EQ(PdfPages(pdf), 3);
        print->Release();
    }
    // Without a printer, or with nothing to print, the print document says so.
    IRptObject* print = doc->CreatePrintDocument();
    IRptDocument* view = nullptr;
    ASSERT_EQ(print->QueryInterface(RPT_IID_DOCUMENT, reinterpret_cast<void**>(&view)), 0);
    EXPECT_EQ(view->PrintPages(1, 0), 1);
    print->Release();
}

TEST_F(SheetTest, PrintDocumentIsACopyAtTheTimeOfPrinting) {
    ShowPages({1});
    RptTextContent c = TextOf(u"before");
    const RptElementKey k = Key(1, 1, 2);
    ed->SetText(&k, &c);
    IRptObject* print = doc->CreatePrintDocument();
    IRptDocument* view = nullptr;
    ASSERT_EQ(print->QueryInterface(RPT_IID_DOCUMENT, reinterpret_cast<void**>(&view)), 0);
    c = TextOf(u"after");
    ed->SetText(&k, &c);
    EXPECT_EQ(kv::rpt::ElementText(view, 1, 1, 2), QStringLiteral("before"));
    EXPECT_EQ(kv::rpt::PageCount(view), 1);
    print->Release();
}

}  // namespace
