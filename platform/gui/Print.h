#pragma once
// Printing as the document/view shell knows it: the printer selection in
// global blocks (a DEVMODE and a DEVNAMES), the print dialog around the
// painting layer's printer dialog, and the view's print, direct print and
// print preview, which paint the view's OnDraw into a printer DC.
#include <functional>

#include "platform/GlobalMemory.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Printing.h"
#include "platform/gui/Wnd.h"

class QPrinter;

// Four offsets in characters from the block's start, then the strings.
struct DEVNAMES {
    WORD wDriverOffset = 0;
    WORD wDeviceOffset = 0;
    WORD wOutputOffset = 0;
    WORD wDefault = 0;
};
constexpr WORD DN_DEFAULTPRN = 0x0001;

constexpr DWORD PD_ALLPAGES = 0x00000000, PD_RETURNDC = 0x00000100, PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400, PD_USEDEVMODECOPIES = 0x00040000, PD_NOPAGENUMS = 0x00000008;

struct PRINTDLG {
    HWND hwndOwner = nullptr;
    HGLOBAL hDevMode = nullptr;
    HGLOBAL hDevNames = nullptr;
    DWORD Flags = 0;
};
using LPPRINTDLG = PRINTDLG*;

namespace kv {
// A DEVMODE block: the public part and the driver's bytes (dmSize + dmDriverExtra).
HGLOBAL GlobalDevMode(const DEVMODE& devMode);
// Reads a DEVMODE block; FALSE for a null or short block.
BOOL DevModeOf(HGLOBAL block, DEVMODE* devMode);
// A DEVNAMES block with the three names, each ending with a zero character.
HGLOBAL GlobalDevNames(const CString& driver, const CString& device, const CString& port, WORD flags = 0);
// The printer (device) name of a DEVNAMES block; empty for a null block.
CString DevNamesDevice(HGLOBAL block);
CString DevNamesDriver(HGLOBAL block);
CString DevNamesPort(HGLOBAL block);
// A new block with the same bytes; null for a null block.
HGLOBAL CopyGlobalBlock(HGLOBAL source);

// How the print preview shows its pages: `paint` fills the printer with the
// pages whenever the preview asks. Tests (and headless runs) put their own in
// place; an empty function restores Qt's preview window.
using PrintPreviewHandler = std::function<void(QPrinter& printer, const std::function<void(QPrinter*)>& paint)>;
void SetPrintPreviewHandler(PrintPreviewHandler handler);
}  // namespace kv

// The print dialog: the printer selection in m_pd's blocks goes in and the
// user's choice comes out (new blocks the caller frees). Not setup-only, it
// also offers a PDF file in place of a printer.
class CPrintDialog {
public:
    explicit CPrintDialog(BOOL printSetupOnly, DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS,
                          CWnd* parent = nullptr);
    virtual ~CPrintDialog() = default;
    virtual INT_PTR DoModal();
    // The choice's settings; FALSE without a device mode.
    BOOL GetDevMode(DEVMODE* devMode) const { return kv::DevModeOf(m_pd.hDevMode, devMode); }
    CString GetDeviceName() const { return kv::DevNamesDevice(m_pd.hDevNames); }
    CString GetDriverName() const { return kv::DevNamesDriver(m_pd.hDevNames); }
    CString GetPortName() const { return kv::DevNamesPort(m_pd.hDevNames); }
    // The PDF file chosen instead of a printer (empty: a printer).
    CString GetOutputFile() const { return m_strOutput; }
    bool IsSetupOnly() const { return m_bSetupOnly; }
    // Whether the print dialog (not setup-only) offers a PDF file.
    bool m_bOfferPdf = true;

    PRINTDLG m_pd;

private:
    bool m_bSetupOnly;
    CWnd* m_pParent;
    CString m_strOutput;
};

// What the view's printing works with.
struct CPrintInfo {
    CPrintInfo();
    ~CPrintInfo();
    CPrintDialog* m_pPD;
    BOOL m_bDirect = FALSE;
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 1;
    CRect m_rectDraw;
    void SetMaxPage(UINT n) { m_nMaxPage = n; }
};
