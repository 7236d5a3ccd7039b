// The report program's window on the filled report, in-process: its page
// list, its zoom and the in-place edit that writes into the document, driven
// as a user drives them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gui/App.h"
#include "sheetview/SheetApi.h"
#include "sheetview/app/Pages.h"
#include "sheetview/app/ReportHost.h"
#include "sheetview/app/SheetviewWindow.h"
#include "sheetview/engine/Document.h"
#include "tests/support/KvTestSupport.h"

namespace fs = std::filesystem;

namespace {

// The head of the exchange files: page switches, then the patient's name.
void WriteHead(const fs::path& file, std::initializer_list<int> pages, const std::u16string& name) {
    // The bytes are gathered in memory and written in one go; the order of the calls below is the
    // file's layout.
    std::string b;
    auto i32 = [&b](int32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    // A string is its length in bytes, then its UTF-16 units with the low byte first. "Ann Lee"
    // has 7 units, so its length is written as 14.
    auto wstr = [&](const std::u16string& s) {
        i32(static_cast<int32_t>(2 * s.size()));
        for (char16_t c : s) b.append({static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)});
    };
    // One switch for each page from 1 to 11, so the list 1, 3, 11 sets on[0], on[2] and on[10].
    int32_t on[11] = {};
    for (int p : pages) on[p - 1] = 1;
    for (int32_t v : on) i32(v);
    for (int32_t v : {0, -1, 0}) i32(v);
    wstr(name);
    wstr(u"P-7");
    wstr(u"Report");
    // Start, end, duration and device type, with the values the batch test gives its report.
    for (int32_t v : {2026, 12, 30, 8, 0, 2026, 12, 31, 7, 45, 23, 45, 5}) i32(v);
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << b;
}

// Scales an element's centre from page units to window pixels. On a page 2100 units wide, shown
// from pixel 100 at a width of 1000, a centre at 1050 lands on 100 + 500 = 600.
QPoint Centre(const QRect& page, const QSizeF& pageTenths, const QRectF& element) {
    const QPointF c = element.center();
    return QPoint(page.left() + qRound(c.x() / pageTenths.width() * page.width()),
                  page.top() + qRound(c.y() / pageTenths.height() * page.height()));
}

class SheetviewWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::EnsureApplication();
        dir = kvtest::MakeTempDir("kv-sheetwin");
        ASSERT_FALSE(dir.empty());
        const fs::path app = KORVELD_TEST_APP_DIR;
        for (const char* f : {"libDllChartfeed.so", "RptTemplate", "Language"}) fs::create_symlink(app / f, dir / f);
        std::ofstream(dir / "Cnf.start") << "[START]\nLanguage=English\nPaperSize=9\n";
        // The base folder outlives a test because it belongs to the process, so TearDown clears it
        // before the folder is deleted.
        kv::rpt::SetBaseFolder(QString::fromStdString(dir.string()));
    }
    void TearDown() override {
        kv::rpt::SetBaseFolder(QString());
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

}  // namespace

// One long test on purpose: the edit at the end needs the first page selected and the zoom of 2
// that the earlier steps leave behind.
TEST_F(SheetviewWindowTest, ShowsEveryPageEditsATextInPlaceAndZooms) {
    WriteHead(dir / "KvdStart" / "Report.txt", {1, 3, 11}, u"Ann Lee");
    CWinApp app(u"Sheetview");
    sheetview::CReportHost host(QString::fromStdString(dir.string()));
    ASSERT_TRUE(host.Open()) << host.ErrorDetail().toStdString();
    sheetview::CPages pages;
    sheetview::CSheetviewWindow window(host, pages);
    ASSERT_TRUE(host.Start(&window.Canvas()));
    window.Refill();
    window.resize(1000, 800);
    window.show();
    QApplication::processEvents();

    ASSERT_EQ(pages.Count(), 3);
    EXPECT_EQ(window.PageList()->count(), 3);
    window.PageList()->setCurrentRow(2);
    EXPECT_EQ(window.CurrentPage(), 2) << "a click in the page list shows that page";
    window.PageList()->setCurrentRow(0);
    EXPECT_EQ(window.CurrentPage(), 0);

    window.SetZoom(1.0);
    const QRect at100 = window.PageRect();
    window.SetZoom(2.0);
    // Widths are whole pixels, so rounding may cost a pixel or two.
    EXPECT_NEAR(window.PageRect().width(), 2 * at100.width(), 2);
    // Width in pixels over width in inches must give the screen's resolution: 210 mm is 8.27
    // inches, which at 96 dots per inch makes 794 pixels.
    EXPECT_NEAR(at100.width() / (pages.SizeMm().width() / 25.4), window.logicalDpiX(), 2) << "100 % is the paper's size";

    // A double-click on the patient's name opens the editor with the name in it.
    IRptObject* lib = CreateSheetorObject();
    // The model is reached through the library's own object, so the test reads the document that
    // the window edits and not a copy held by a widget.
    IRptDocument* doc = nullptr;
    ASSERT_EQ(lib->QueryInterface(RPT_IID_DOCUMENT, reinterpret_cast<void**>(&doc)), 0);
    // ShownSheet takes a position in the page list, while the text lookup at the end takes the
    // page number, hence sheet->number there.
    const kv::sheet::Sheet* sheet = kv::rpt::Model(doc)->ShownSheet(0);
    ASSERT_NE(sheet, nullptr);
    const kv::sheet::Element* name = sheet->Find(1, 2);
    ASSERT_NE(name, nullptr);
    const QSizeF tenths(kv::rpt::Model(doc)->PageWidth(), kv::rpt::Model(doc)->PageHeight());
    const QPoint click = Centre(window.PageRect(), tenths, name->def.rect);
    EXPECT_FALSE(window.EditAt(QPoint(2, 2))) << "outside the page nothing opens";
    ASSERT_TRUE(window.EditAt(click));
    QAbstractScrollArea* editor = nullptr;
    // Other scroll areas may sit hidden under the canvas, so the visible one is taken as the
    // editor.
    for (auto* e : window.Canvas().GetQWidget()->findChildren<QAbstractScrollArea*>())
        if (!e->isHidden()) editor = e;
    ASSERT_NE(editor, nullptr);
    auto text = [](QAbstractScrollArea* e) {
        if (auto* p = qobject_cast<QPlainTextEdit*>(e)) return p->toPlainText();
        if (auto* r = qobject_cast<QTextEdit*>(e)) return r->toPlainText();
        return QString();
    };
    EXPECT_EQ(text(editor), QString("Ann Lee"));
    // The text is 9 points and the zoom is 2, so about 18 points are expected, with half a point
    // of slack.
    EXPECT_GT(editor->font().pointSizeF(), 9.0 * 2.0 - 0.5) << "the editor writes at the zoomed size";
    // The cast gives null for the wrong class, so just one of these two lines writes the text,
    // whichever editor is in use.
    if (auto* p = qobject_cast<QPlainTextEdit*>(editor)) p->setPlainText("Ann Lee-Smith");
    if (auto* r = qobject_cast<QTextEdit*>(editor)) r->setPlainText("Ann Lee-Smith");

    // Escape ends the edit and the document holds the new text.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(editor, &esc);
    // Several rounds, because handling one event may queue another before the text reaches the
    // document.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    EXPECT_EQ(kv::rpt::ElementText(doc, sheet->number, 1, 2), QString("Ann Lee-Smith"));
    lib->Release();
}
