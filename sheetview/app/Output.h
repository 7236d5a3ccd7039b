#pragma once
// The report on paper, as a PDF file and as page images: the report object
// has the library draw its pages on a printer (a PDF file is a printer that
// writes a file) or into image files. Shared by the window and the batch mode.
#include <QString>

class QPrinter;

namespace sheetview {

class CReportHost;
class CPages;

// Pages first..last, 1-based; last 0 means the last page. False with a text for the user.
bool PrintReport(CReportHost& host, QPrinter& printer, int first, int last, QString* error);
// Every page into one PDF file of the report's paper size.
bool SaveReportPdf(CReportHost& host, const CPages& pages, const QString& file, QString* error);
// Every page as <folder>/<n>.<format>; the folder is made when missing. The
// number of files written comes back in `written`.
bool ExportReportImages(CReportHost& host, const CPages& pages, const QString& folder, int format, int* written,
                        QString* error);

// Dots per inch of exported page images.
constexpr int kImageDpi = 150;

}  // namespace sheetview
