// The report of a 2,000-reading case, from the exchange files to a PDF: the
// plug-in sets up (reads the files, opens the template, applies the report
// language), fills every page (the readings table runs over 47 pages) and the
// report is printed to a PDF file. Beside it, in the same run, the floor: the
// same pages of the same template printed with nothing filled in.
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/Profile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gui/Wnd.h"
#include "reportfill/ChartfeedObject.h"
#include "reportfill/e2e/E2eSupport.h"
#include "sheetview/SheetApi.h"
#include "sheetview/engine/Document.h"

extern "C" IRptObject* CreateSheetorObject();

namespace fs = std::filesystem;

namespace {

constexpr int kReadings = 2000;

struct Setup {
    fs::path app, host;
    bool ok = false;
    std::string error;

    Setup() {
        app = fs::temp_directory_path() / ("kv_report_bench_" + std::to_string(::getpid()));
        fs::create_directories(app);
        host = fs::read_symlink("/proc/self/exe").parent_path();
        rpte2e::PrepareAppFolder(app, KORVELD_APP_DIR);
        if (rpte2e::RunProgram({REPORT_CASE_WRITER, app.string(), "r4", std::to_string(kReadings)}, &error) != 0)
            return;
        std::error_code ec;
        fs::copy_file(app / "Cnf.start", host / "Cnf.start", fs::copy_options::overwrite_existing, ec);
        fs::create_directory_symlink(fs::path(KORVELD_APP_DIR) / "Language", host / "Language", ec);
        kv::rpt::SetBaseFolder(QString::fromStdString(app.string()));
        ok = true;
    }
    ~Setup() {
        std::error_code ec;
        fs::remove_all(app, ec);
        for (const char* n : {"Cnf.start", "Language", "RptLanguage"}) fs::remove_all(host / n, ec);
    }
};

Setup& TheSetup() {
    static Setup s;
    return s;
}

using CreateFn = IRptChartfeedObject* (*)();

QPrinter* PdfPrinter(const fs::path& file, QSizeF mm) {
    auto* printer = new QPrinter(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(file.string()));
    printer->setPageLayout(QPageLayout(QPageSize(mm, QPageSize::Millimeter), QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer->setFullPage(true);
    return printer;
}

// Set-up, fill and print of the whole report, as the report program does it
// (or, with argument 0, set-up and fill alone).
void BM_FillAndPrintReport(benchmark::State& state) {
    Setup& s = TheSetup();
    if (!s.ok) {
        state.SkipWithError(("the case could not be written: " + s.error).c_str());
        return;
    }
    kv::EnsureApplication();
    IRptObject* library = CreateSheetorObject();
    IRptDocument* doc = nullptr;
    library->QueryInterface(RPT_IID_DOCUMENT, reinterpret_cast<void**>(&doc));
    void* plugin = dlopen((std::string(KORVELD_APP_DIR) + "/libDllChartfeed.so").c_str(), RTLD_NOW);
    if (!plugin) {
        state.SkipWithError(dlerror());
        return;
    }
    auto create = reinterpret_cast<CreateFn>(dlsym(plugin, "CreateRptChartfeedObject"));
    const fs::path pdf = s.app / "report.pdf";
    int pages = 0;
    const bool print = state.range(0) != 0;
    for (auto _ : state) {
        kv::FlushProfileCache();
        IRptChartfeedObject* obj = create();
        obj->Init();
        obj->Fill();
        pages = kv::rpt::PageCount(doc);
        if (!print) {
            obj->Release();
            continue;
        }
        QPrinter* printer = PdfPrinter(pdf, kv::rpt::PageSizeMm(doc));
        CDC dc;
        dc.AttachPrinter(printer);
        obj->Print(dc.GetSafeHdc());
        obj->PrintObjectCall(1, 0);
        dc.Detach();
        obj->ReleasePrintObject();
        delete printer;  // the file is complete
        obj->Release();
    }
    state.counters["pages"] = pages;
    if (print) state.counters["pdf_pages"] = rpte2e::PdfPages(pdf);
    library->Release();
    dlclose(plugin);
}

// The floor: the same template with the same pages (the table's continuation
// pages cloned as the fill clones them), printed to PDF with no data.
void BM_PrintEmptyPages(benchmark::State& state) {
    Setup& s = TheSetup();
    if (!s.ok) {
        state.SkipWithError(("the case could not be written: " + s.error).c_str());
        return;
    }
    kv::EnsureApplication();
    const QString templ = QString::fromStdString((s.app / "RptTemplate" / "Report_A4.rptf").string());
    const int n = kReadings - 3;  // two failed readings and one excluded
    const int clones = n / 43 + (n % 43 != 0 ? 1 : 0) - 1;
    const fs::path pdf = s.app / "empty.pdf";
    int pages = 0;
    for (auto _ : state) {
        kv::sheet::Document d;
        d.Open(templ);
        std::vector<int> list = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11};
        for (int k = clones; k >= 1; --k) d.ClonePage(11, 15 + k);
        for (int k = 1; k <= clones; ++k) list.push_back(15 + k);
        d.SetPendingList(list);
        d.ApplyPendingList();
        pages = d.PageCount();
        QPrinter* printer = PdfPrinter(pdf, QSizeF(d.PageWidth() / 10.0, d.PageHeight() / 10.0));
        {
            QPainter painter(printer);
            for (int i = 0; i < pages; ++i) {
                if (i > 0) printer->newPage();
                d.Render(i, painter, QRectF(QPointF(0, 0), QSizeF(printer->pageRect(QPrinter::DevicePixel).size())));
            }
        }
        delete printer;
    }
    state.counters["pages"] = pages;
    state.counters["pdf_pages"] = rpte2e::PdfPages(pdf);
}

}  // namespace

// Argument 1: set-up, fill and PDF; 0: set-up and fill alone.
BENCHMARK(BM_FillAndPrintReport)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PrintEmptyPages)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
