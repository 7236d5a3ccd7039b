// The report template loader on any file: read it, and when it loads, make a
// document of it, write into its elements and paint every page small.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

#include "sheetview/engine/Document.h"
#include "sheetview/engine/Template.h"

// Fontconfig keeps caches of its own for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "fuzz_template";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    QString error;
    auto t = kv::sheet::ParseTemplate(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
                                      QStringLiteral("fuzz.rptf"), &error);
    if (!t) {
        if (error.isEmpty()) std::abort();  // a refusal always says why
        return 0;
    }
    kv::sheet::Document doc;
    doc.Load(*t);
    RptTextContent text;
    text.text = u"12.3";
    RptSeriesRecord series;
    series.head.kind = 1;
    series.head.number = 1;
    series.points = {{0, 0}, {50, 100}, {100, 50}};
    RptChartData bars;
    bars.values = {10, 50, 90};
    for (const kv::sheet::Sheet& s : doc.Sheets())
        for (const kv::sheet::Element& e : s.elements) {
            const RptElementKey k{s.number, e.def.element, CString(), e.def.sub, CString()};
            doc.SetText(k, text);
            doc.AddSeries(k, series);
            doc.SetBarChart(k, bars);
        }
    QImage img(60, 85, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < doc.PageCount(); ++i) {
        img.fill(Qt::white);
        QPainter p(&img);
        doc.Render(i, p, QRectF(0, 0, 60, 85));
    }
    return 0;
}
