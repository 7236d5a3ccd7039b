/*
 * Lists printers, converts between DEVMODE records and Qt's printer settings, and runs the print
 * dialog. Printer data comes from one place, EnumPrinters, which returns either an injected list
 * or the system's; name lookup, the default printer and the dialog build on it. A DEVMODE is the
 * record passed between the steps: it is filled from the application's selection or the default
 * printer, edited by the dialog and then applied to a QPrinter. The injected list has its own
 * lock, while the dialog handler and the selection share another, and neither lock is held while
 * printers are queried or a dialog runs.
 */
#include "platform/gdi/Printing.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>

#include "platform/MessageBox.h"
#include "platform/gdi/GdiInternal.h"

namespace kvgdi {

// Copies at most LF_FACESIZE - 1 characters, so the terminator always fits. The index lives
// outside the loop because it marks where the terminator goes; a null face gives an empty name.
void CopyFaceName(LOGFONT& lf, LPCTSTR face) {
    int i = 0;
    for (; face && face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
    lf.lfFaceName[i] = 0;
}

// Finds an existing file whose name differs only in upper and lower case, walking down one path
// component at a time. With logo.bmp on disk, /data/Logo.BMP goes from / to /data by exact match,
// then to /data/logo.bmp through the directory listing. A relative path is walked from the current
// directory.
QString ResolvePathCase(const QString& path) {
    if (path.isEmpty() || QFileInfo::exists(path)) return path;
    const QStringList parts = QDir::fromNativeSeparators(path).split(u'/', Qt::KeepEmptyParts);
    QString at = path.startsWith(u'/') ? QStringLiteral("/") : QStringLiteral(".");
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        // The leading slash and doubled slashes produce empty parts, which name no directory.
        if (part.isEmpty()) continue;
        const QString exact = QDir(at).filePath(part);
        // An exact name wins over one that differs in case, which matters when a directory holds
        // both spellings. It also lets .. through, which the listing below leaves out.
        if (QFileInfo::exists(exact)) {
            at = exact;
            continue;
        }
        const QStringList entries = QDir(at).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [&](const QString& e) { return e.compare(part, Qt::CaseInsensitive) == 0; });
        // Gives back the caller's own spelling rather than a half-corrected path, so a file that
        // does not exist yet keeps the name asked for.
        if (it == entries.end()) return path;
        at = QDir(at).filePath(*it);
    }
    return at;
}

// The caller owns the result; an unknown name gives nullptr, which has to be checked before
// printing.
std::unique_ptr<QPrinter> MakeNamedPrinter(const CString& name) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromUtf16(name.GetString(), name.GetLength()));
    if (info.isNull()) return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

}  // namespace kvgdi

using namespace kvgdi;

namespace {

QString Q(const CString& s) { return QString::fromUtf16(s.GetString(), s.GetLength()); }
CString C(const QString& s) { return CString(std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), s.size())); }

// Guards the handler, the selection and its flag together. It is not recursive, so no function
// here may call another that takes it while holding it.
std::mutex g_handlerLock;
PrintDialogHandler g_handler;
// Tells whether g_selection holds a real choice; a blank DEVMODE alone could not show that.
bool g_hasSelection = false;
DEVMODE g_selection;

}  // namespace

// Names longer than CCHDEVICENAME - 1 characters are cut to fit the fixed array, and the
// terminator is written in either case.
void DEVMODE::SetDeviceName(const CString& name) {
    int i = 0;
    for (; i < name.GetLength() && i < CCHDEVICENAME - 1; ++i) dmDeviceName[i] = name[i];
    dmDeviceName[i] = 0;
}

namespace {
std::mutex g_listLock;
// No value means that the system is asked; an empty vector is a valid override and means that no
// printer is installed.
std::optional<std::vector<PrinterInfo>> g_listOverride;

PrinterInfo InfoOf(const QPrinterInfo& q) {
    PrinterInfo p;
    p.name = C(q.printerName());
    p.driver = C(q.makeAndModel());
    p.port = C(q.location());
    // The code is 0 when the default page size is invalid or has no Windows number, and A4 then
    // stands in.
    const short code = PaperCodeFromPageSize(q.defaultPageSize());
    p.defaultPaper = code > 0 ? code : DMPAPER_A4;
    p.isDefault = q.isDefault();
    return p;
}
}  // namespace

void SetPrinterListOverride(std::optional<std::vector<PrinterInfo>> printers) {
    std::lock_guard<std::mutex> lock(g_listLock);
    g_listOverride = std::move(printers);
}

std::vector<PrinterInfo> EnumPrinters() {
    {
        // The list is copied while the lock is held, and the block ends before the system query,
        // so a slow printer system does not block SetPrinterListOverride.
        std::lock_guard<std::mutex> lock(g_listLock);
        if (g_listOverride) return *g_listOverride;
    }
    std::vector<PrinterInfo> r;
    for (const QPrinterInfo& q : QPrinterInfo::availablePrinters()) r.push_back(InfoOf(q));
    return r;
}

// With a null info this is a plain test for existence. A null or empty name is refused before the
// list is fetched.
BOOL GetPrinterInfo(LPCTSTR printerName, PrinterInfo* info) {
    if (!printerName || !*printerName) return FALSE;
    for (const PrinterInfo& p : EnumPrinters())
        if (p.name == CString(printerName)) {
            if (info) *info = p;
            return TRUE;
        }
    return FALSE;
}

std::vector<CString> EnumPrinterNames() {
    std::vector<CString> r;
    for (const PrinterInfo& p : EnumPrinters()) r.push_back(p.name);
    return r;
}

CString GetDefaultPrinterName() {
    const std::vector<PrinterInfo> all = EnumPrinters();
    for (const PrinterInfo& p : all)
        if (p.isDefault) return p.name;
    // CUPS without a default queue: the first one, as the print dialog would offer it.
    return all.empty() ? CString() : all.front().name;
}

// An invalid QPageSize is the answer for codes that are zero, negative or unknown; test it with
// isValid() before use. Aliases do not survive a round trip: code 10 becomes A4, and
// PaperCodeFromPageSize then returns 9.
QPageSize PageSizeFromPaperCode(short code) {
    if (code <= 0) return QPageSize();
    const QPageSize::PageSizeId id = QPageSize::id(static_cast<int>(code));
    // Code 10 ("A4 small") and other aliases map onto the plain size; an unknown code stays invalid.
    if (id == QPageSize::Custom) return QPageSize();
    if (id == QPageSize::A4Small) return QPageSize(QPageSize::A4);
    return QPageSize(id);
}

short PaperCodeFromPageSize(const QPageSize& size) {
    if (!size.isValid()) return 0;
    return static_cast<short>(size.windowsId());
}

// The record is reset only after the printer has been found, so on FALSE the caller's data is
// unchanged. dmFields marks the three settings filled in, which is what ApplyDevModeToPrinter
// looks at.
BOOL GetPrinterDevMode(LPCTSTR printerName, DEVMODE* dm) {
    PrinterInfo info;
    if (!dm || !GetPrinterInfo(printerName, &info)) return FALSE;
    *dm = DEVMODE{};
    dm->SetDeviceName(CString(printerName));
    dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
    dm->dmPaperSize = info.defaultPaper;
    dm->dmOrientation = DMORIENT_PORTRAIT;
    dm->dmCopies = 1;
    return TRUE;
}

// Touches only settings flagged in dmFields and leaves the printer's own values for the rest. The
// device name is not applied, so the QPrinter must already be made for the right queue.
void ApplyDevModeToPrinter(const DEVMODE& dm, QPrinter& printer) {
    if (dm.dmFields & DM_PAPERSIZE) {
        const QPageSize size = PageSizeFromPaperCode(dm.dmPaperSize);
        if (size.isValid()) printer.setPageSize(size);
    }
    if (dm.dmFields & DM_ORIENTATION)
        printer.setPageOrientation(dm.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait);
    if ((dm.dmFields & DM_COPIES) && dm.dmCopies > 0) printer.setCopyCount(dm.dmCopies);
    // Negative print qualities are symbolic levels in Windows, not dots per inch, so only positive
    // values are used as a resolution.
    if ((dm.dmFields & DM_PRINTQUALITY) && dm.dmPrintQuality > 0) printer.setResolution(dm.dmPrintQuality);
}

void DevModeFromPrinter(const QPrinter& printer, DEVMODE* dm) {
    if (!dm) return;
    dm->SetDeviceName(C(printer.printerName()));
    // Flags are added, not replaced, so other settings already in the record stay marked.
    dm->dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
    const short code = PaperCodeFromPageSize(printer.pageLayout().pageSize());
    // A page size without a Windows code leaves the earlier paper in place instead of writing 0.
    if (code > 0) dm->dmPaperSize = code;
    dm->dmOrientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    dm->dmCopies = static_cast<short>(std::max(1, printer.copyCount()));
}

// The application's own selection comes first, then the default printer. The lock is released
// before the printer list is read, and FALSE means that there is neither.
BOOL GetAppPrinterDefaults(DEVMODE* dm) {
    if (!dm) return FALSE;
    {
        std::lock_guard<std::mutex> lock(g_handlerLock);
        if (g_hasSelection) {
            *dm = g_selection;
            return TRUE;
        }
    }
    const CString def = GetDefaultPrinterName();
    return !def.IsEmpty() && GetPrinterDevMode(def, dm);
}

void SelectAppPrinter(const DEVMODE& dm) {
    std::lock_guard<std::mutex> lock(g_handlerLock);
    g_selection = dm;
    g_hasSelection = true;
}

void ClearAppPrinterSelection() {
    std::lock_guard<std::mutex> lock(g_handlerLock);
    g_hasSelection = false;
    g_selection = DEVMODE{};
}

// Setting an empty handler brings back the built-in dialog.
void SetPrintDialogHandler(PrintDialogHandler handler) {
    std::lock_guard<std::mutex> lock(g_handlerLock);
    g_handler = std::move(handler);
}

namespace {

// Paper sizes offered in the dialog, in the order a clinic meets them.
const short kOfferedPapers[] = {DMPAPER_A4, DMPAPER_B5, DMPAPER_LETTER, DMPAPER_A5, DMPAPER_A3, DMPAPER_LEGAL, DMPAPER_B4};

// Works on widgets and writes to dm only after the dialog is accepted, so Cancel leaves the record
// as it was. An empty *pdfFile on IDOK means the printer named in dm; otherwise it holds the file
// to write.
INT_PTR BuiltInDialog(DEVMODE& dm, BOOL setupOnly, QWidget* owner, CString* pdfFile) {
    const std::vector<CString> printers = EnumPrinterNames();
    const bool offerPdf = !setupOnly && pdfFile;
    // Printing to PDF needs no printer, so an empty list ends the call only when that choice is
    // not offered.
    if (printers.empty() && !offerPdf) {
        // Through the program's message boxes, so that scripted tests can answer it.
        AfxMessageBox(u"No printer is installed.", MB_OK | MB_ICONEXCLAMATION);
        return IDCANCEL;
    }
    // Widgets need a QApplication; with a plain QCoreApplication, or none, the cast gives null and
    // the call counts as cancelled.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return IDCANCEL;
    QDialog dlg(owner);
    dlg.setWindowTitle(setupOnly ? QCoreApplication::translate("Print", "Print Setup")
                                 : QCoreApplication::translate("Print", "Print"));
    // The widgets and layouts are created without a parent. Adding the form to the dialog's layout
    // further down makes dlg their owner, and they are deleted with it.
    auto* form = new QFormLayout;
    auto* printer = new QComboBox;
    for (const CString& n : printers) printer->addItem(Q(n));
    const QString pdfEntry = QCoreApplication::translate("Print", "PDF file");
    if (offerPdf) printer->addItem(pdfEntry);
    const int at = printer->findText(Q(dm.DeviceName()));
    // findText returns -1 when nothing matches. The choice falls from the printer in dm to the
    // default one, and max turns a second -1 into the first entry.
    printer->setCurrentIndex(at >= 0 ? at : std::max(0, printer->findText(Q(GetDefaultPrinterName()))));
    form->addRow(QCoreApplication::translate("Print", "Printer:"), printer);
    QLineEdit* file = nullptr;
    if (offerPdf) {
        file = new QLineEdit(pdfFile->IsEmpty() ? QDir::home().filePath(QStringLiteral("Korveld.pdf")) : Q(*pdfFile));
        auto* browse = new QPushButton(QCoreApplication::translate("Print", "Browse..."));
        QObject::connect(browse, &QPushButton::clicked, &dlg, [&dlg, file] {
            const QString f = QFileDialog::getSaveFileName(&dlg, QString(), file->text(), QStringLiteral("PDF (*.pdf)"));
            // Cancelling the file dialog returns an empty string, which must not wipe the path
            // already typed.
            if (!f.isEmpty()) file->setText(f);
        });
        auto* row = new QHBoxLayout;
        row->addWidget(file);
        row->addWidget(browse);
        form->addRow(QCoreApplication::translate("Print", "File:"), row);
        auto follow = [printer, file, browse, pdfEntry] {
            const bool pdf = printer->currentText() == pdfEntry;
            file->setEnabled(pdf);
            browse->setEnabled(pdf);
        };
        QObject::connect(printer, &QComboBox::currentIndexChanged, &dlg, follow);
        // Called once by hand, because the current printer was set before the signal was
        // connected.
        follow();
    }
    auto* paper = new QComboBox;
    // The paper code travels as item data, so the choice is read back by number and does not
    // depend on the displayed name.
    for (short code : kOfferedPapers) paper->addItem(PageSizeFromPaperCode(code).name(), static_cast<int>(code));
    const int p = paper->findData(static_cast<int>(dm.dmPaperSize));
    // A valid paper outside the offered list is appended, so accepting the dialog unchanged keeps
    // it. With an unusable code the first entry, A4, stays selected.
    if (p >= 0) paper->setCurrentIndex(p);
    else if (dm.dmPaperSize > 0 && PageSizeFromPaperCode(dm.dmPaperSize).isValid()) {
        paper->addItem(PageSizeFromPaperCode(dm.dmPaperSize).name(), static_cast<int>(dm.dmPaperSize));
        paper->setCurrentIndex(paper->count() - 1);
    }
    form->addRow(QCoreApplication::translate("Print", "Paper:"), paper);
    // Radio buttons under the same parent exclude each other, so reading landscape alone is enough
    // at the end.
    auto* portrait = new QRadioButton(QCoreApplication::translate("Print", "Portrait"));
    auto* landscape = new QRadioButton(QCoreApplication::translate("Print", "Landscape"));
    (dm.dmOrientation == DMORIENT_LANDSCAPE ? landscape : portrait)->setChecked(true);
    auto* orient = new QHBoxLayout;
    orient->addWidget(portrait);
    orient->addWidget(landscape);
    form->addRow(QCoreApplication::translate("Print", "Orientation:"), orient);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    auto* v = new QVBoxLayout(&dlg);
    v->addLayout(form);
    v->addWidget(buttons);
    // Over the window that opened it.
    dlg.adjustSize();
    // The size must be settled by adjustSize first. With the owner's centre at (800, 500) and a
    // 400 by 300 dialog, the corner goes to (600, 350).
    if (owner) dlg.move(owner->window()->frameGeometry().center() - QPoint(dlg.width() / 2, dlg.height() / 2));
    if (dlg.exec() != QDialog::Accepted) return IDCANCEL;
    const bool toPdf = offerPdf && printer->currentText() == pdfEntry;
    if (offerPdf) *pdfFile = toPdf ? C(file->text().trimmed()) : CString();
    // Choosing PDF with a blank file name counts as cancelling, and dm is still unchanged at this
    // point.
    if (toPdf && pdfFile->IsEmpty()) return IDCANCEL;
    // For PDF output the printer name in dm is kept, so the entry's label never ends up as a
    // device name.
    if (!toPdf) dm.SetDeviceName(C(printer->currentText()));
    dm.dmPaperSize = static_cast<short>(paper->currentData().toInt());
    dm.dmOrientation = landscape->isChecked() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    dm.dmFields |= DM_PAPERSIZE | DM_ORIENTATION;
    return IDOK;
}

}  // namespace

INT_PTR RunPrintDialog(DEVMODE& dm, BOOL setupOnly, QWidget* owner, CString* pdfFile) {
    PrintDialogHandler h;
    {
        std::lock_guard<std::mutex> lock(g_handlerLock);
        // The handler is copied and called after the lock is released, so it may itself call
        // SelectAppPrinter or change the handler without a deadlock.
        h = g_handler;
    }
    if (h) return h(dm, setupOnly, pdfFile);
    return BuiltInDialog(dm, setupOnly, owner, pdfFile);
}
