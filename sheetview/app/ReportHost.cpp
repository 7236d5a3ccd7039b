/*
 * Checks the plug-in's input files, loads the plug-in and passes calls on to its report object.
 * Open must succeed before Start, and Start comes before printing or exporting, since it has the
 * object set up and filled. The object made in Open is held in m_object until the destructor;
 * while it is null, Start returns false and the output calls return 1. Image formats travel as the
 * numbers 0 to 4.
 */
#include "sheetview/app/ReportHost.h"

#include <QDir>
#include <QFileInfo>

#include "platform/Profile.h"

namespace sheetview {

namespace {

using CreateObjectFn = IRptChartfeedObject* (*)();

CString Cs(const QString& s) { return CString::FromUtf8(s.toStdString()); }

bool IsB5(int paper) { return paper == 13 || paper == 34 || paper == 62 || paper == 65 || paper == 80; }

}  // namespace

CReportHost::CReportHost(QString appDir) : m_appDir(std::move(appDir)) {}

CReportHost::~CReportHost() {
    // The object first: its edit window and print document belong to the
    // plug-in, which stays loaded until the program ends (its library objects
    // are released when it is unloaded at exit).
    if (m_object) m_object->Release();
    m_object = nullptr;
}

// Codes that IsB5 does not list mean A4: 13 gives Report_B5.rptf, while a missing entry reads as
// 10 and gives Report_A4.rptf.
QString CReportHost::TemplatePath() const {
    const CString cnf = Cs(m_appDir + "/Cnf.start");
    const int paper = static_cast<int>(GetPrivateProfileIntW(u"START", u"PaperSize", 10, cnf));
    return m_appDir + "/RptTemplate/" + (IsB5(paper) ? "Report_B5.rptf" : "Report_A4.rptf");
}

bool CReportHost::Open() {
    m_error = HostError::None;
    m_detail.clear();
    const QString head = m_appDir + "/KvdStart/Report.txt";
    if (!QFileInfo(head).isFile()) {
        m_error = HostError::NoExchangeFiles;
        m_detail = QDir::toNativeSeparators(m_appDir + "/KvdStart");
        return false;
    }
    const QString tmpl = TemplatePath();
    if (!QFileInfo(tmpl).isFile()) {
        m_error = HostError::NoTemplate;
        m_detail = QDir::toNativeSeparators(tmpl);
        return false;
    }
    const QString plugin = m_appDir + "/libDllChartfeed.so";
    m_library.setFileName(plugin);
    // The plug-in shares the program's platform layer; its symbols stay its own.
    m_library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    // As all symbols are resolved at load time, an unresolved one fails in load() here and not at
    // a later call.
    auto create = m_library.load() ? reinterpret_cast<CreateObjectFn>(m_library.resolve("CreateRptChartfeedObject")) : nullptr;
    m_object = create ? create() : nullptr;
    if (!m_object) {
        m_error = HostError::NoPlugin;
        m_detail = QDir::toNativeSeparators(plugin);
        // The loader's message is added only when loading itself failed; a missing entry function
        // or a null object leaves just the path.
        if (!m_library.isLoaded() && !m_library.errorString().isEmpty()) m_detail += "\n" + m_library.errorString();
        return false;
    }
    return true;
}

bool CReportHost::Start(CWnd* parent) {
    if (!m_object) return false;
    m_object->SetParentWnd(parent);
    m_object->Init();
    m_object->Fill();
    return true;
}

int CReportHost::PrintPages(HDC hdc, int first, int last) {
    if (!m_object) return 1;
    m_object->Print(hdc);
    const int rc = m_object->PrintObjectCall(first, last);
    // Released after a failed print too, and before the caller detaches the device context.
    m_object->ReleasePrintObject();
    return rc;
}

int CReportHost::ExportPageImage(int page, const QString& folder, int format, int dpi) {
    if (!m_object) return 1;
    // The plug-in takes dpi before the folder, unlike this method.
    return m_object->ExportImages(page, dpi, Cs(folder), format, 0);
}

int ImageFormatFromName(const QString& name) {
    const QString n = name.toLower();
    if (n == "jpg" || n == "jpeg") return 0;
    if (n == "gif") return 1;
    if (n == "tiff" || n == "tif") return 2;
    if (n == "png") return 3;
    if (n == "bmp") return 4;
    // Callers must test for -1, as ImageFormatSuffix would turn it into jpg.
    return -1;
}

QString ImageFormatSuffix(int format) {
    static const char* kSuffix[5] = {"jpg", "gif", "tiff", "png", "bmp"};
    return format >= 0 && format < 5 ? kSuffix[format] : kSuffix[0];
}

}  // namespace sheetview
