#pragma once
// Printers, the printer settings record (paper code, orientation, printer
// name) and the print-setup dialog. Paper codes are the classic numbers
// (1 letter, 9 A4, 13 B5 JIS ...), carried through QPageSize's Windows ids.
#include <functional>
#include <optional>
#include <vector>

#include "platform/CString.h"
#include "platform/gdi/GdiTypes.h"

class QPageSize;
class QPrinter;
class QWidget;

constexpr int CCHDEVICENAME = 256;  // long enough for any CUPS queue name

constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;

constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;

constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_LEGAL = 5;
constexpr short DMPAPER_A3 = 8;
constexpr short DMPAPER_A4 = 9;
constexpr short DMPAPER_A4SMALL = 10;
constexpr short DMPAPER_A5 = 11;
constexpr short DMPAPER_B4 = 12;
constexpr short DMPAPER_B5 = 13;

struct DEVMODE {
    WCHAR dmDeviceName[CCHDEVICENAME] = {};
    WORD dmSpecVersion = 0x0401;
    WORD dmDriverVersion = 0;
    WORD dmSize = sizeof(DEVMODE);
    WORD dmDriverExtra = 0;
    DWORD dmFields = 0;
    short dmOrientation = DMORIENT_PORTRAIT;
    short dmPaperSize = DMPAPER_A4;
    short dmPaperLength = 0;  // tenths of a millimetre, for a custom size
    short dmPaperWidth = 0;
    short dmScale = 100;
    short dmCopies = 1;
    short dmDefaultSource = 0;
    short dmPrintQuality = 0;  // dots per inch when positive
    short dmColor = 2;
    short dmDuplex = 1;

    CString DeviceName() const { return CString(dmDeviceName); }
    void SetDeviceName(const CString& name);
};
using LPDEVMODE = DEVMODE*;

// A printer as the layer lists it: CUPS queues through Qt's printer list.
struct PrinterInfo {
    CString name;
    CString driver;  // make and model
    CString port;    // location
    short defaultPaper = DMPAPER_A4;
    bool isDefault = false;
};
std::vector<PrinterInfo> EnumPrinters();
// FALSE when no printer of that name exists.
BOOL GetPrinterInfo(LPCTSTR printerName, PrinterInfo* info);
// Replaces the system's printer list (tests: printers that need no spooler);
// an empty optional brings the system's back.
void SetPrinterListOverride(std::optional<std::vector<PrinterInfo>> printers);

// Names of the installed printers, and the default one (empty when none).
std::vector<CString> EnumPrinterNames();
CString GetDefaultPrinterName();
// The settings of a printer by name: its default paper and portrait, all fields
// valid. FALSE when no printer of that name exists.
BOOL GetPrinterDevMode(LPCTSTR printerName, DEVMODE* devMode);

// Paper codes <-> page sizes. An unknown code gives an invalid QPageSize; a page
// size without a classic code gives 0.
QPageSize PageSizeFromPaperCode(short code);
short PaperCodeFromPageSize(const QPageSize& size);
// Applies a DEVMODE's paper, orientation, copies and resolution to a printer.
void ApplyDevModeToPrinter(const DEVMODE& devMode, QPrinter& printer);
// Reads the printer's current settings back into a DEVMODE.
void DevModeFromPrinter(const QPrinter& printer, DEVMODE* devMode);

// The application's printer selection, which printing and print preview use.
// The defaults are the selection once one was made, else the default printer's
// settings; FALSE when there is neither (no printer installed).
BOOL GetAppPrinterDefaults(DEVMODE* devMode);
void SelectAppPrinter(const DEVMODE& devMode);
void ClearAppPrinterSelection();

// The print dialog: with setupOnly it chooses printer, paper and orientation;
// otherwise it is the dialog shown before printing, which with `pdfFile` also
// offers a PDF file in place of a printer (the path comes back there; empty
// for a printer). devMode carries the starting choice in and the user's
// choice out; IDOK (1) or IDCANCEL (2). With no printer installed and no PDF
// offered it tells the user so and returns IDCANCEL.
INT_PTR RunPrintDialog(DEVMODE& devMode, BOOL setupOnly, QWidget* owner = nullptr, CString* pdfFile = nullptr);

// Replaces the dialog (tests, a scripted driver); an empty function restores the
// built-in one. The handler gets the same arguments and returns the result.
using PrintDialogHandler = std::function<INT_PTR(DEVMODE& devMode, BOOL setupOnly, CString* pdfFile)>;
void SetPrintDialogHandler(PrintDialogHandler handler);
