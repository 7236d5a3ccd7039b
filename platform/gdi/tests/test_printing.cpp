// Printer settings records, the replaceable print dialog and printing to PDF.
#include <gtest/gtest.h>

#include <QFile>
#include <QPageSize>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/fakes/MessageBoxScript.h"
#include "platform/MessageBox.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Printing.h"

namespace {

// A file that cannot be opened gives an empty array, so a missing PDF shows up in the caller as a
// failed "%PDF-" check.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Counts page objects in the raw bytes. The lookahead (?!s) leaves out the /Type /Pages tree node,
// so a document of two pages gives 2 and not 3. Latin-1 turns each byte into one character, so
// binary streams cannot upset the conversion. The count works only while the page dictionaries
// stand uncompressed in the file.
int PageCount(const QByteArray& pdf) {
    return static_cast<int>(QString::fromLatin1(pdf).count(QRegularExpression("/Type\\s*/Page(?!s)")));
}

TEST(PaperCodes, ClassicNumbersMapToPageSizes) {
    struct Case {
        short code;
        QPageSize::PageSizeId id;
    };
    // Each pair is checked in both directions, so a code listed here has to survive the round trip
    // through QPageSize.
    const Case cases[] = {
        {DMPAPER_LETTER, QPageSize::Letter}, {DMPAPER_LEGAL, QPageSize::Legal}, {DMPAPER_A3, QPageSize::A3},
        {DMPAPER_A4, QPageSize::A4},         {DMPAPER_A5, QPageSize::A5},       {DMPAPER_B5, QPageSize::JisB5},
        {DMPAPER_B4, QPageSize::JisB4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageSizeFromPaperCode(c.code).id(), c.id) << c.code;
        EXPECT_EQ(PaperCodeFromPageSize(QPageSize(c.id)), c.code) << c.code;
    }
    // This mapping runs one way: code 10 gives A4, but A4 converts back to DMPAPER_A4, as the
    // table above asks.
    EXPECT_EQ(PageSizeFromPaperCode(DMPAPER_A4SMALL).id(), QPageSize::A4) << "the stored default 10 prints on A4 paper";
    // Codes that name no paper give an invalid page size instead of a fallback, so callers have to
    // test isValid().
    EXPECT_FALSE(PageSizeFromPaperCode(0).isValid());
    EXPECT_FALSE(PageSizeFromPaperCode(-3).isValid());
    EXPECT_FALSE(PageSizeFromPaperCode(30000).isValid());
}

TEST(PrintDialog, TheReplaceableHandlerChoosesPrinterPaperAndOrientation) {
    DEVMODE dm;
    dm.SetDeviceName(CString(u"Ward printer"));
    dm.dmPaperSize = DMPAPER_A4SMALL;
    BOOL sawSetup = FALSE;
    // The handler gets the caller's record by reference: it first checks what came in, then
    // overwrites it, and the checks after the call read the changes from dm. It captures locals by
    // reference, so it must be replaced before this test returns.
    SetPrintDialogHandler([&](DEVMODE& m, BOOL setupOnly, CString*) -> INT_PTR {
        sawSetup = setupOnly;
        EXPECT_EQ(m.DeviceName(), CString(u"Ward printer"));
        EXPECT_EQ(m.dmPaperSize, DMPAPER_A4SMALL);
        m.dmOrientation = DMORIENT_LANDSCAPE;
        m.dmPaperSize = DMPAPER_B5;
        m.SetDeviceName(CString(u"Clinic laser"));
        return 1;
    });
    EXPECT_EQ(RunPrintDialog(dm, TRUE), 1);
    EXPECT_TRUE(sawSetup);
    EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(dm.dmPaperSize, DMPAPER_B5);
    EXPECT_EQ(dm.DeviceName(), CString(u"Clinic laser"));
    // The handler's result comes back from RunPrintDialog unchanged, whatever the number.
    SetPrintDialogHandler([](DEVMODE& m, BOOL, CString*) -> INT_PTR { return 2; });
    EXPECT_EQ(RunPrintDialog(dm, FALSE), 2);
    // The handler outlives the test that sets it. Left in place, it would answer later
    // RunPrintDialog calls, and the test without printers would never reach its message box.
    SetPrintDialogHandler({});
}

TEST(PrintDialog, WithoutPrintersTheUserIsToldAndNothingChanges) {
    if (!EnumPrinterNames().empty()) GTEST_SKIP() << "this machine has printers";
    kv::MessageBoxScript script;
    // The expected box has to be scripted before RunPrintDialog runs. Although the script holds
    // IDOK, the dialog itself still reports IDCANCEL.
    script.Expect(IDOK, CString(u"No printer"));
    DEVMODE dm;
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    EXPECT_EQ(RunPrintDialog(dm, TRUE), IDCANCEL);
    EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_TRUE(script.Problems().IsEmpty()) << script.Problems().ToUtf8();
}

TEST(PrintDialog, DeviceNamesAreKeptWholeAndUnknownPrintersRefused) {
    DEVMODE dm;
    const CString longName(u'q', 300);
    dm.SetDeviceName(longName);
    // One unit of CCHDEVICENAME is kept for the terminator, so 300 characters are cut to
    // CCHDEVICENAME - 1. The next name has 59 characters and must come back whole, so the constant
    // may not drop below 60.
    EXPECT_EQ(dm.DeviceName().GetLength(), CCHDEVICENAME - 1);
    dm.SetDeviceName(CString(u"HP_LaserJet_Pro_M404-M405_ward_7_second_floor_near_the_lift"));
    EXPECT_EQ(dm.DeviceName(), CString(u"HP_LaserJet_Pro_M404-M405_ward_7_second_floor_near_the_lift"));
    DEVMODE out;
    // A wrong name is an error here and for CreateDC below; neither falls back to the default
    // printer.
    EXPECT_FALSE(GetPrinterDevMode(u"no printer of this name", &out));
    CDC dc;
    EXPECT_FALSE(dc.CreateDC(nullptr, u"no printer of this name", nullptr, nullptr));
}

TEST(PrintDialog, TheApplicationSelectionOutlivesTheDialog) {
    // The selection is shared by the whole process, so it is cleared before the first check and
    // again at the end.
    ClearAppPrinterSelection();
    DEVMODE none;
    // Lets the test hold on machines with and without printers: the result without a selection has
    // to agree with this flag.
    const bool anyPrinter = !GetDefaultPrinterName().IsEmpty();
    EXPECT_EQ(GetAppPrinterDefaults(&none) != FALSE, anyPrinter) << "without a selection: the default printer, if any";
    DEVMODE chosen;
    chosen.SetDeviceName(CString(u"Clinic laser"));
    chosen.dmOrientation = DMORIENT_LANDSCAPE;
    chosen.dmPaperSize = DMPAPER_B5;
    chosen.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    SelectAppPrinter(chosen);
    DEVMODE back;
    // Succeeds on the strength of the stored selection alone; no printer called "Clinic laser" has
    // to be installed.
    ASSERT_TRUE(GetAppPrinterDefaults(&back));
    EXPECT_EQ(back.DeviceName(), CString(u"Clinic laser"));
    EXPECT_EQ(back.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(back.dmPaperSize, DMPAPER_B5);
    ClearAppPrinterSelection();
    EXPECT_EQ(GetAppPrinterDefaults(&back) != FALSE, anyPrinter);
}

TEST(PrinterDc, PrintsPagesToPdfWithThePaperAndResolutionAsked) {
    QTemporaryDir dir;
    // Setting KV_KEEP_PDF to a non-empty value keeps the directory, so the printed pages can be
    // looked at afterwards.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("KV_KEEP_PDF"));
    ASSERT_TRUE(dir.isValid());
    struct Case {
        short paper, orientation;
        int widthPx, heightPx;  // at 300 dpi
        int boxW, boxH;  // points
    };
    // Pixels are mm / 25.4 * 300 and points mm / 25.4 * 72. A4 is 210 mm wide: 2480 pixels, 595
    // points. JIS B5 is 182 x 257 mm, and landscape puts the long side first: 3035 x 2149 pixels.
    const Case cases[] = {
        {DMPAPER_A4, DMORIENT_PORTRAIT, 2480, 3508, 595, 842},
        {DMPAPER_B5, DMORIENT_LANDSCAPE, 3035, 2149, 729, 516},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString("page%1.pdf").arg(++n));
        DEVMODE dm;
        dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION | DM_PRINTQUALITY;
        dm.dmPaperSize = c.paper;
        dm.dmOrientation = c.orientation;
        dm.dmPrintQuality = 300;
        CDC dc;
        const CString out = CString::FromUtf8(path.toStdString());
        // No printer name but an output path: this combination prints to a PDF file.
        ASSERT_TRUE(dc.CreateDC(nullptr, nullptr, out, &dm));
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_EQ(dc.StartPage(), SP_ERROR) << "no page before the document";
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 300);
        EXPECT_NEAR(dc.GetDeviceCaps(PHYSICALWIDTH), c.widthPx, 4);
        EXPECT_NEAR(dc.GetDeviceCaps(PHYSICALHEIGHT), c.heightPx, 4);
        const int offX = dc.GetDeviceCaps(PHYSICALOFFSETX), offY = dc.GetDeviceCaps(PHYSICALOFFSETY);
        EXPECT_GE(offX, 0);
        EXPECT_GE(offY, 0);
        // The printable area and its left or top margin together must fit on the physical sheet.
        EXPECT_LE(dc.GetDeviceCaps(HORZRES) + offX, dc.GetDeviceCaps(PHYSICALWIDTH));
        EXPECT_LE(dc.GetDeviceCaps(VERTRES) + offY, dc.GetDeviceCaps(PHYSICALHEIGHT));
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(120, u"Times New Roman", &dc));
        // The size is given in tenths of a point: 120 is 12 pt, and 12 * 300 / 72 = 50. The minus
        // sign marks a character height.
        EXPECT_EQ(font.LogFont().lfHeight, -50) << "12 pt at 300 dpi";

        DOCINFO di;
        di.lpszDocName = u"Korveld report";
        ASSERT_GT(dc.StartDoc(&di), 0);
        for (int page = 0; page < 2; ++page) {
            ASSERT_GT(dc.StartPage(), 0);
            dc.SelectObject(&font);
            dc.TextOut(100, 100, CString(u"Patient:   张三"));
            dc.Rectangle(100, 200, 1000, 800);
            ASSERT_GT(dc.EndPage(), 0);
        }
        ASSERT_GT(dc.EndDoc(), 0);
        // The DC is released before the file is read, so nothing still holds the PDF open for
        // writing.
        dc.DeleteDC();
        const QByteArray pdf = ReadAll(path);
        ASSERT_TRUE(pdf.startsWith("%PDF-")) << path.toStdString();
        EXPECT_EQ(PageCount(pdf), 2);
        // match() finds the first MediaBox in the file, so only one box per document is checked.
        const auto box = QRegularExpression("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]").match(QString::fromLatin1(pdf));
        ASSERT_TRUE(box.hasMatch());
        EXPECT_NEAR(box.captured(1).toDouble(), c.boxW, 1);
        EXPECT_NEAR(box.captured(2).toDouble(), c.boxH, 1);
    }
}

TEST(PrinterDc, AbortedDocumentsLeaveNoFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("aborted.pdf");
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, nullptr, CString::FromUtf8(path.toStdString()), nullptr));
    ASSERT_GT(dc.StartDoc(u"x"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    dc.MoveTo(0, 0);
    dc.LineTo(100, 100);
    EXPECT_GT(dc.AbortDoc(), 0);
    // The abort has already ended the document, so a later EndDoc has nothing to finish and
    // reports an error.
    EXPECT_EQ(dc.EndDoc(), SP_ERROR);
    dc.DeleteDC();
    // Holds when the file is gone, and also when a remnant lacks the %%EOF marker that ends a
    // complete PDF.
    EXPECT_FALSE(QFile::exists(path) && ReadAll(path).contains("%%EOF"));
}

}  // namespace
