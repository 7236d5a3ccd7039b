#pragma once
// The report program's hold on the report plug-in: loads it from the program
// folder by path, creates its report object and drives it in the order the
// object expects (parent window, set-up, fill; then page queries, edits,
// printing and page images). Every failure comes back as a text for the user.
#include <QLibrary>
#include <QString>

#include "reportfill/RptChartfeed.h"

class CWnd;

namespace sheetview {

// What the user is told when a report cannot be shown; the language key of
// the message and its English fallback.
enum class HostError { None, NoPlugin, NoExchangeFiles, NoTemplate };

class CReportHost {
public:
    explicit CReportHost(QString appDir);
    ~CReportHost();
    CReportHost(const CReportHost&) = delete;
    CReportHost& operator=(const CReportHost&) = delete;

    // Checks the exchange files and the template, loads the plug-in and
    // creates the report object; on failure the error and a detail (the path
    // concerned) are kept and nothing is driven.
    bool Open();
    // The parent window of the in-place edit (null in batch mode), then
    // set-up and fill.
    bool Start(CWnd* parent);

    HostError Error() const { return m_error; }
    const QString& ErrorDetail() const { return m_detail; }
    const QString& AppDir() const { return m_appDir; }
    // The template the plug-in opens for the paper size of Cnf.start.
    QString TemplatePath() const;
    // The report object, null until Open succeeded.
    IRptChartfeedObject* Object() const { return m_object; }

    // Prints the pages first..last (1-based) on a printer device context; 0 on success.
    int PrintPages(HDC hdc, int first, int last);
    // Writes the image of one page (1-based) into the folder; format 0 jpg,
    // 1 gif, 2 tiff, 3 png, 4 bmp; dpi dots per inch. 0 on success.
    int ExportPageImage(int page, const QString& folder, int format, int dpi);

private:
    QString m_appDir;
    QLibrary m_library;
    IRptChartfeedObject* m_object = nullptr;
    HostError m_error = HostError::None;
    QString m_detail;
};

// Image formats by the names the command line and the export dialog use.
int ImageFormatFromName(const QString& name);  // -1 when unknown
QString ImageFormatSuffix(int format);

}  // namespace sheetview
