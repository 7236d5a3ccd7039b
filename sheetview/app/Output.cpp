/*
 * Sends the filled report to a printer, into one PDF file or into numbered image files.
 * PrintReport wraps a QPrinter in a device context and lets the report host draw on it;
 * SaveReportPdf sets up a PDF printer and goes the same way. ExportReportImages asks the host for
 * one page at a time. Failures come back as false, with a translated text when the caller gave a
 * pointer for it.
 */
#include "sheetview/app/Output.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include "platform/gdi/Gdi.h"
#include "sheetview/app/Pages.h"
#include "sheetview/app/ReportHost.h"
#include "sheetview/app/Texts.h"

namespace sheetview {

bool PrintReport(CReportHost& host, QPrinter& printer, int first, int last, QString* error) {
    CDC dc;
    // Stays nonzero when the printer cannot be attached, so that counts as a failure too.
    int rc = 1;
    if (dc.AttachPrinter(&printer)) {
        rc = host.PrintPages(dc.GetSafeHdc(), first, last);
        dc.Detach();
    }
    if (rc != 0 && error) *error = Text("IDS_SHEETVIEW_PRINT_FAILED", "The report could not be printed.");
    return rc == 0;
}

bool SaveReportPdf(CReportHost& host, const CPages& pages, const QString& file, QString* error) {
    const QString failed = Text("IDS_SHEETVIEW_PDF_FAILED", "The PDF file %1 could not be written.")
                               .arg(QDir::toNativeSeparators(file));
    // A stale file of that name must not pass for the new one.
    if (QFileInfo::exists(file) && !QFile::remove(file)) {
        if (error) *error = failed;
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageLayout(QPageLayout(QPageSize(pages.SizeMm(), QPageSize::Millimeter), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setFullPage(true);
    printer.setDocName(QFileInfo(file).completeBaseName());
    QString ignored;
    // A good return is not enough, the file must have content; size() is 0 for a missing file.
    if (!PrintReport(host, printer, 1, 0, &ignored) || QFileInfo(file).size() <= 0) {
        if (error) *error = failed;
        return false;
    }
    return true;
}

bool ExportReportImages(CReportHost& host, const CPages& pages, const QString& folder, int format, int* written,
                        QString* error) {
    if (written) *written = 0;
    const QString failed = Text("IDS_SHEETVIEW_IMAGES_FAILED", "The page images could not be written to %1.")
                               .arg(QDir::toNativeSeparators(folder));
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        if (error) *error = failed;
        return false;
    }
    const int count = pages.Count();
    for (int page = 1; page <= count; ++page) {
        // The host gets only the folder, so this name must equal the one the plug-in picks: page 3
        // in format 3 is 3.png.
        const QString file = folder + "/" + QString::number(page) + "." + ImageFormatSuffix(format);
        if (QFileInfo::exists(file)) QFile::remove(file);
        if (host.ExportPageImage(page, folder, format, kImageDpi) != 0 || !QFileInfo::exists(file)) {
            if (error) *error = failed;
            return false;
        }
        // Counts finished pages: a failure at page 3 leaves 2 here.
        if (written) ++*written;
    }
    return true;
}

}  // namespace sheetview
