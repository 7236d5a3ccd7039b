/*
 * Connects the document/view printing commands to printer settings held in global memory blocks. A
 * print command fills a CPrintInfo through OnPreparePrinting, opens a printer DC from its blocks
 * and lets PrintPages drive the view's callbacks page by page; preview runs the same page loop on
 * a QPrinter. The application keeps one selected pair of DEVMODE and DEVNAMES blocks, created from
 * the default printer on first need. Who owns a block matters throughout: CPrintInfo frees
 * whatever its dialog holds, so the application's own handles may be there just for a moment.
 */
#include "platform/gui/Print.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/gui/App.h"
#include "platform/gui/Frame.h"
#include "platform/gui/ModalDriver.h"
#include "platform/gui/QtText.h"

namespace {

// Guards g_preview. The preview command copies the handler under this lock and calls it after
// letting go, so a handler may itself call SetPrintPreviewHandler.
std::mutex g_previewLock;
kv::PrintPreviewHandler g_preview;

// `which` picks the offset: 0 driver, 1 device, 2 port. Reading stops at a zero character or at
// the end of the block, so an offset past the end gives an empty string and a missing terminator
// does not run on.
CString NameAt(HGLOBAL block, int which) {
    const size_t bytes = GlobalSize(block);
    auto* names = static_cast<const DEVNAMES*>(GlobalLock(block));
    if (!names || bytes < sizeof(DEVNAMES)) {
        GlobalUnlock(block);
        return CString();
    }
    const WORD offsets[3] = {names->wDriverOffset, names->wDeviceOffset, names->wOutputOffset};
    const auto* chars = reinterpret_cast<const char16_t*>(names);
    const size_t count = bytes / sizeof(char16_t);
    std::u16string s;
    for (size_t i = offsets[which]; i < count && chars[i]; ++i) s += chars[i];
    GlobalUnlock(block);
    return CString(s);
}

}  // namespace

HGLOBAL kv::GlobalDevMode(const DEVMODE& dm) {
    const size_t bytes = static_cast<size_t>(dm.dmSize) + dm.dmDriverExtra;
    // At least a whole DEVMODE, because the copy below writes that much even when dmSize states
    // less.
    HGLOBAL h = GlobalAlloc(GHND, std::max(bytes, sizeof(DEVMODE)));
    if (void* p = GlobalLock(h)) {
        std::memcpy(p, &dm, sizeof(DEVMODE));
        GlobalUnlock(h);
    }
    return h;
}

// Copies the settings out, so the caller holds no lock on the block afterwards. On FALSE the
// target keeps its old contents, which callers use to fall back to other settings.
BOOL kv::DevModeOf(HGLOBAL block, DEVMODE* dm) {
    if (!dm || GlobalSize(block) < sizeof(DEVMODE)) return FALSE;
    const void* p = GlobalLock(block);
    if (!p) return FALSE;
    std::memcpy(dm, p, sizeof(DEVMODE));
    GlobalUnlock(block);
    return TRUE;
}

HGLOBAL kv::GlobalDevNames(const CString& driver, const CString& device, const CString& port, WORD flags) {
    // Offsets count characters: the record is four of them.
    const size_t head = sizeof(DEVNAMES) / sizeof(char16_t);
    // With driver "drv", device "Office" and port "P1" the record takes 4 characters, the names
    // start at 4, 8 and 15, and the block is 18 characters or 36 bytes long.
    const size_t chars = head + driver.GetLength() + 1 + device.GetLength() + 1 + port.GetLength() + 1;
    // The offsets are 16-bit, so a longer block could not be addressed.
    if (chars > 0xFFFF) return nullptr;
    HGLOBAL h = GlobalAlloc(GHND, chars * sizeof(char16_t));
    auto* names = static_cast<DEVNAMES*>(GlobalLock(h));
    if (!names) return h;
    names->wDriverOffset = static_cast<WORD>(head);
    names->wDeviceOffset = static_cast<WORD>(head + driver.GetLength() + 1);
    names->wOutputOffset = static_cast<WORD>(names->wDeviceOffset + device.GetLength() + 1);
    names->wDefault = flags;
    auto* out = reinterpret_cast<char16_t*>(names);
    // Writes no terminator: GHND memory starts zeroed and each name has one spare character after
    // it.
    auto put = [out](size_t at, const CString& s) {
        for (int i = 0; i < s.GetLength(); ++i) out[at + static_cast<size_t>(i)] = s[i];
    };
    put(names->wDriverOffset, driver);
    put(names->wDeviceOffset, device);
    put(names->wOutputOffset, port);
    GlobalUnlock(h);
    return h;
}

CString kv::DevNamesDriver(HGLOBAL block) { return NameAt(block, 0); }
CString kv::DevNamesDevice(HGLOBAL block) { return NameAt(block, 1); }
CString kv::DevNamesPort(HGLOBAL block) { return NameAt(block, 2); }

void kv::SetPrintPreviewHandler(PrintPreviewHandler handler) {
    std::lock_guard<std::mutex> lock(g_previewLock);
    g_preview = std::move(handler);
}

// ---- CPrintDialog ----------------------------------------------------------------

CPrintDialog::CPrintDialog(BOOL setupOnly, DWORD flags, CWnd* parent) : m_bSetupOnly(setupOnly != 0), m_pParent(parent) {
    m_pd.Flags = flags | (setupOnly ? PD_PRINTSETUP : 0);
    m_pd.hwndOwner = parent ? parent->GetSafeHwnd() : nullptr;
}

// Starts from the incoming DEVMODE, else the application's selection, else an empty one.
// Cancelling returns before m_pd is touched, so the handles that came in are still there for the
// caller to deal with.
INT_PTR CPrintDialog::DoModal() {
    DEVMODE dm;
    if (!kv::DevModeOf(m_pd.hDevMode, &dm)) {
        // No starting choice: the application's.
        PRINTDLG defaults;
        if (CWinApp* app = AfxGetApp(); app && app->GetPrinterDeviceDefaults(&defaults)) kv::DevModeOf(defaults.hDevMode, &dm);
        else dm = DEVMODE{};
    }
    // The DEVMODE's own device name wins; the one in the DEVNAMES block just fills a gap.
    if (dm.DeviceName().IsEmpty()) dm.SetDeviceName(kv::DevNamesDevice(m_pd.hDevNames));
    QWidget* owner = m_pParent ? m_pParent->GetQWidget() : nullptr;
    INT_PTR r = IDCANCEL;
    // The lambda may capture locals by reference because RunOnUiThread returns after it has ended.
    // The null pointer for the output file means no PDF choice is offered.
    kv::RunOnUiThread([&] { r = RunPrintDialog(dm, m_bSetupOnly, owner, m_bSetupOnly || !m_bOfferPdf ? nullptr : &m_strOutput); });
    if (r != IDOK) return IDCANCEL;
    // The choice in new blocks; the ones that came in stay the caller's.
    m_pd.hDevMode = kv::GlobalDevMode(dm);
    const CString device = dm.DeviceName();
    PrinterInfo info;
    // A device that GetPrinterInfo does not know still gets a DEVNAMES block, with empty driver
    // and port names.
    const bool known = GetPrinterInfo(device, &info) != FALSE;
    m_pd.hDevNames = kv::GlobalDevNames(known ? info.driver : CString(), device, known ? info.port : CString());
    return IDOK;
}

CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE)) {}

// Frees the blocks the dialog holds at this point. They must be this object's own by then, which
// is why DoPreparePrinting copies the application's blocks or clears the borrowed handles.
CPrintInfo::~CPrintInfo() {
    if (m_pPD) {
        GlobalFree(m_pPD->m_pd.hDevMode);
        GlobalFree(m_pPD->m_pd.hDevNames);
    }
    delete m_pPD;
}

// ---- the application's printer selection ---------------------------------------------

void CWinApp::SelectPrinter(HGLOBAL devNames, HGLOBAL devMode, BOOL freeOld) {
    // The application takes over both new blocks. The comparisons keep a block alive when the same
    // handle is selected again. A null or short devMode clears the painting layer's selection as
    // well.
    if (freeOld) {
        if (m_hDevMode && m_hDevMode != devMode) GlobalFree(m_hDevMode);
        if (m_hDevNames && m_hDevNames != devNames) GlobalFree(m_hDevNames);
    }
    m_hDevMode = devMode;
    m_hDevNames = devNames;
    DEVMODE dm;
    if (kv::DevModeOf(devMode, &dm)) {
        if (dm.DeviceName().IsEmpty()) dm.SetDeviceName(kv::DevNamesDevice(devNames));
        SelectAppPrinter(dm);
    } else {
        ClearAppPrinterSelection();
    }
}

// Lends out the application's own handles: the caller must not free them and should copy them if
// it needs to keep them. Returns FALSE when there is no default printer or its settings cannot be
// read.
BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pd) {
    if (!pd) return FALSE;
    if (!m_hDevMode || !m_hDevNames) {
        // Nothing chosen yet: the default printer becomes the selection.
        DEVMODE dm;
        const CString name = GetDefaultPrinterName();
        if (name.IsEmpty() || !GetPrinterDevMode(name, &dm)) return FALSE;
        PrinterInfo info;
        GetPrinterInfo(name, &info);
        // Stores the new blocks in m_hDevMode and m_hDevNames, which are handed out just below.
        SelectPrinter(kv::GlobalDevNames(info.driver, name, info.port, DN_DEFAULTPRN), kv::GlobalDevMode(dm));
    }
    pd->hDevMode = m_hDevMode;
    pd->hDevNames = m_hDevNames;
    return TRUE;
}

void CWinApp::ReleasePrinterSelection() {
    // GlobalFree returns null on success, so freeing and clearing the member are one step.
    m_hDevMode = GlobalFree(m_hDevMode);
    m_hDevNames = GlobalFree(m_hDevNames);
}

void CWinApp::OnFilePrintSetup() {
    CPrintDialog dlg(TRUE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS, m_pMainWnd);
    PRINTDLG defaults;
    if (GetPrinterDeviceDefaults(&defaults)) {
        dlg.m_pd.hDevMode = defaults.hDevMode;
        dlg.m_pd.hDevNames = defaults.hDevNames;
    }
    // On OK the dialog's new blocks pass to the application. On cancel the dialog still holds the
    // borrowed handles, and its destructor leaves them alone.
    if (dlg.DoModal() == IDOK) SelectPrinter(dlg.m_pd.hDevNames, dlg.m_pd.hDevMode);
}

// ---- the view's printing ------------------------------------------------------------------

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
    if (!info || !info->m_pPD) return FALSE;
    CWinApp* app = AfxGetApp();
    PRINTDLG defaults;
    const bool have = app && app->GetPrinterDeviceDefaults(&defaults);
    PRINTDLG& pd = info->m_pPD->m_pd;
    if (info->m_bDirect || info->m_bPreview) {
        // No dialog: the application's printer as it stands.
        if (!have) return info->m_bPreview;  // a preview still shows the page
        // Copies, since the CPrintInfo destructor frees what is stored here and the application
        // must keep its blocks.
        pd.hDevMode = kv::CopyGlobalBlock(defaults.hDevMode);
        pd.hDevNames = kv::CopyGlobalBlock(defaults.hDevNames);
        return TRUE;
    }
    CPrintDialog& dlg = *info->m_pPD;
    // The application's handles are lent to the dialog as its starting choice. OK replaces them
    // with new blocks; on cancel they are cleared below, or the CPrintInfo destructor would free
    // the application's selection.
    if (have) {
        pd.hDevMode = defaults.hDevMode;
        pd.hDevNames = defaults.hDevNames;
    }
    // The dialog hands back new blocks (freed with the print information);
    // the application keeps its own.
    if (dlg.DoModal() == IDOK) return TRUE;
    pd.hDevMode = nullptr;
    pd.hDevNames = nullptr;
    return FALSE;
}

namespace {
CString DocName(CView* view) {
    CDocument* doc = view->GetDocument();
    if (doc && !doc->GetTitle().IsEmpty()) return doc->GetTitle();
    CWinApp* app = AfxGetApp();
    return app && app->m_pszAppName ? CString(app->m_pszAppName) : CString(u"Korveld");
}
}  // namespace

// Runs one document: StartDoc, OnBeginPrinting, the pages, OnEndPrinting, then EndDoc or AbortDoc.
// Once OnBeginPrinting has been called OnEndPrinting follows, even after a failed page, so a view
// can release there what it set up.
BOOL CView::PrintPages(CDC& dc, CPrintInfo& info) {
    const CString name = DocName(this);
    DOCINFO di;
    di.lpszDocName = name.GetString();
    if (dc.StartDoc(&di) <= 0) return FALSE;
    OnBeginPrinting(&dc, &info);
    bool ok = true;
    // The limits are read anew on each turn, so a callback can still change m_nMaxPage. Clearing
    // m_bContinuePrinting takes effect at the next test: when OnPrepareDC clears it, the current
    // page is still printed.
    for (info.m_nCurPage = info.m_nMinPage; info.m_nCurPage <= info.m_nMaxPage && info.m_bContinuePrinting; ++info.m_nCurPage) {
        OnPrepareDC(&dc, &info);
        if (dc.StartPage() <= 0) { ok = false; break; }
        info.m_rectDraw = CRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        OnPrint(&dc, &info);
        if (dc.EndPage() <= 0) { ok = false; break; }
    }
    OnEndPrinting(&dc, &info);
    if (!ok) {
        dc.AbortDoc();
        return FALSE;
    }
    return dc.EndDoc() > 0;
}

void CView::PrintTo(BOOL direct) {
    CPrintInfo info;
    info.m_bDirect = direct;
    // FALSE also means the user cancelled, so no message is shown.
    if (!OnPreparePrinting(&info)) return;
    CPrintDialog& pd = *info.m_pPD;
    DEVMODE dm;
    const bool haveMode = pd.GetDevMode(&dm) != FALSE;
    const CString output = pd.GetOutputFile();
    CDC dc;
    // Either a printer name or an output file is passed, and the file wins. The temporary string
    // from GetDeviceName lives until the whole call has been evaluated, so its pointer is valid
    // during CreateDC.
    if (!dc.CreateDC(nullptr, output.IsEmpty() ? pd.GetDeviceName().GetString() : nullptr,
                     output.IsEmpty() ? nullptr : output.GetString(), haveMode ? &dm : nullptr)) {
        AfxMessageBox(u"The printer cannot be used.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!PrintPages(dc, info)) AfxMessageBox(u"The document could not be printed.", MB_OK | MB_ICONEXCLAMATION);
}

void CView::OnFilePrint() { PrintTo(FALSE); }
void CView::OnFilePrintDirect() { PrintTo(TRUE); }

void CView::OnFilePrintPreview() {
    CPrintInfo info;
    info.m_bPreview = TRUE;
    if (!OnPreparePrinting(&info)) return;
    DEVMODE dm;
    QPrinter printer(QPrinter::HighResolution);
    const CString device = info.m_pPD->GetDeviceName();
    if (!QPrinterInfo::printerInfo(kv::Q(device)).isNull()) printer.setPrinterName(kv::Q(device));
    else printer.setOutputFormat(QPrinter::PdfFormat);  // no printer: the page as a PDF would have it
    if (info.m_pPD->GetDevMode(&dm)) ApplyDevModeToPrinter(dm, printer);
    // May run many times, once for each request of the preview, so the continue flag is set again
    // in case an earlier run cleared it. It refers to the local `info` and must not be called
    // after this method returns.
    auto paint = [this, &info](QPrinter* p) {
        CDC dc;
        if (!p || !dc.AttachPrinter(p)) return;
        info.m_bContinuePrinting = TRUE;
        PrintPages(dc, info);
    };
    kv::PrintPreviewHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_previewLock);
        handler = g_preview;
    }
    if (handler) {
        handler(printer, paint);
        return;
    }
    // A modal preview window would wait here for a user who is not there.
    if (kv::ModalDriver::Current() || QGuiApplication::platformName() == QLatin1String("offscreen")) {
        std::fprintf(stderr, "print preview shown headless without a handler\n");
        return;
    }
    QPrintPreviewDialog dlg(&printer, GetQWidget() ? GetQWidget()->window() : nullptr);
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, paint);
    dlg.exec();
}

HGLOBAL kv::CopyGlobalBlock(HGLOBAL source) {
    if (!source) return nullptr;
    const size_t bytes = GlobalSize(source);
    HGLOBAL copy = GlobalAlloc(GHND, bytes);
    if (!copy) return nullptr;
    const void* from = GlobalLock(source);
    void* to = GlobalLock(copy);
    // If either lock fails the copy stays zero-filled, as GHND allocated it.
    if (from && to) std::memcpy(to, from, bytes);
    GlobalUnlock(copy);
    GlobalUnlock(source);
    return copy;
}
