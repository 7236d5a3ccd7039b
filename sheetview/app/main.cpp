// Sheetview, the report program: shows, edits, prints and saves the report
// that the plug-in fills from the exchange files Korveld wrote.
//   Sheetview [HANDLE]                 the window (Korveld passes its main window's handle)
//   Sheetview --pdf OUT                the whole report into one PDF file, no window
//   Sheetview --images DIR FORMAT      one image per page (jpg gif tiff png bmp), no window
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "platform/gui/App.h"
#include "sheetview/app/Output.h"
#include "sheetview/app/Pages.h"
#include "sheetview/app/ReportHost.h"
#include "sheetview/app/SheetviewWindow.h"
#include "sheetview/app/Texts.h"

namespace {

using namespace sheetview;

// The fields follow the mode: out goes with Pdf and Images, format with Images alone, and problem
// is filled only with Bad.
struct Options {
    enum Mode { Window, Pdf, Images, Bad } mode = Window;
    QString out;
    int format = -1;
    QString problem;
};

// Reads the arguments left to right and stops at the first bad one. A switch takes its operands
// with ++i, so the loop never sees them as arguments: for "--images out png" i goes from 1 to 3 in
// one pass.
Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        // The mode test lets one switch through. A second switch, or one without its operands,
        // drops to the last branch, where it is no number and is refused.
        if (a == "--pdf" && i + 1 < argc && o.mode == Options::Window) {
            o.mode = Options::Pdf;
            o.out = QString::fromLocal8Bit(argv[++i]);
        } else if (a == "--images" && i + 2 < argc && o.mode == Options::Window) {
            o.mode = Options::Images;
            o.out = QString::fromLocal8Bit(argv[++i]);
            const QString f = QString::fromLocal8Bit(argv[++i]);
            o.format = ImageFormatFromName(f);
            if (o.format < 0) return {Options::Bad, {}, -1, "unknown image format \"" + f + "\" (jpg gif tiff png bmp)"};
        } else {
            // The caller's window handle, a decimal number: nothing here uses it.
            bool number = false;
            a.toLongLong(&number);
            // A number passes only while no switch has been read; after "--pdf OUT" it is an
            // unexpected argument.
            if (!number || o.mode != Options::Window) return {Options::Bad, {}, -1, "unexpected argument \"" + a + "\""};
        }
    }
    return o;
}

// Error() picks the sentence and ErrorDetail() fills its %1. With HostError::None the result is
// empty.
QString OpenFailure(const CReportHost& host) {
    switch (host.Error()) {
    case HostError::NoPlugin:
        return Text("IDS_SHEETVIEW_NO_PLUGIN", "The report plug-in could not be loaded:\n%1").arg(host.ErrorDetail());
    case HostError::NoExchangeFiles:
        return Text("IDS_SHEETVIEW_NO_DATA",
                    "No report data was found in %1. Open a case in Korveld and choose Report.")
            .arg(host.ErrorDetail());
    case HostError::NoTemplate:
        return Text("IDS_SHEETVIEW_NO_TEMPLATE", "The report template %1 is missing.").arg(host.ErrorDetail());
    case HostError::None: break;
    }
    return QString();
}

// Returns the status, so that main can report and leave in one statement. Status 1 is a failed
// report; a bad command line gives 2.
int Fail(const QString& text) {
    std::fprintf(stderr, "Sheetview: %s\n", text.toLocal8Bit().constData());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    if (options.mode == Options::Bad) {
        std::fprintf(stderr,
                     "Sheetview: %s\nusage: Sheetview [HANDLE] | --pdf OUT | --images DIR FORMAT\n",
                     options.problem.toLocal8Bit().constData());
        return 2;
    }
    const bool batch = options.mode != Options::Window;
    // The batch mode draws without a display.
    if (batch && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plug-in in this constructor, so the variable must be set by now; a
    // value the user set is kept. applicationDirPath below needs the application object too.
    QApplication qapp(argc, argv);
    CWinApp app(u"Sheetview");
    const QString appDir = QCoreApplication::applicationDirPath();
    LoadTexts(appDir);

    CReportHost host(appDir);
    if (!host.Open()) {
        const QString text = OpenFailure(host);
        if (!batch) QMessageBox::critical(nullptr, "Sheetview", text);
        return Fail(text);
    }
    CPages pages;
    if (batch) {
        host.Start(nullptr);
        // The template error is asked for before the page count, so that an unreadable template is
        // not reported as a report without pages.
        if (!pages.TemplateError().isEmpty())
            return Fail(Text("IDS_SHEETVIEW_BAD_TEMPLATE", "The report template could not be read:\n%1").arg(pages.TemplateError()));
        if (pages.Count() == 0) return Fail(Text("IDS_SHEETVIEW_NO_PAGES", "The report has no pages."));
        QString error;
        if (options.mode == Options::Pdf) {
            if (!SaveReportPdf(host, pages, options.out, &error)) return Fail(error);
        } else {
            int written = 0;
            if (!ExportReportImages(host, pages, options.out, options.format, &written, &error)) return Fail(error);
        }
        return 0;
    }

    // The window comes before Start because Start is handed its canvas. It stays hidden until both
    // checks below have passed, so a failure shows a message box and no empty window.
    CSheetviewWindow window(host, pages);
    host.Start(&window.Canvas());
    if (!pages.TemplateError().isEmpty()) {
        const QString text =
            Text("IDS_SHEETVIEW_BAD_TEMPLATE", "The report template could not be read:\n%1").arg(pages.TemplateError());
        QMessageBox::critical(nullptr, "Sheetview", text);
        return Fail(text);
    }
    if (pages.Count() == 0) {
        const QString text = Text("IDS_SHEETVIEW_NO_PAGES", "The report has no pages.");
        QMessageBox::information(nullptr, "Sheetview", text);
        return Fail(text);
    }
    // Refill must wait until Start has run, because only then is there a page list to show.
    window.Refill();
    window.showMaximized();
    return QApplication::exec();
}
