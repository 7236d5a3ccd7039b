// The template loader: the example template's structure, and a table of
// broken templates, each refused with a message that names the file and the
// place, leaving the document without pages.
#include <QDir>
#include <QFile>

#include "platform/fakes/DebugCapture.h"
#include "sheetview/engine/Template.h"
#include "sheetview/tests/SheetFixture.h"

namespace {

using namespace svtest;
using kv::sheet::ElementKind;
using kv::sheet::ParseTemplate;

TEST(TemplateLoad, ExampleTemplateHasItsPagesElementsAndTables) {
    QString error;
    auto t = kv::sheet::LoadTemplateFile(DataFile("minimal.rptf"), &error);
    ASSERT_TRUE(t) << error.toStdString();
    EXPECT_EQ(t->width, 2100);
    EXPECT_EQ(t->height, 2970);
    ASSERT_EQ(t->pages.size(), 5u);
    EXPECT_EQ(t->pages[0].page, 1);
    // Page 11's readings table: 43 rows of 10 cells, subs 11 + 10 * row + column.
    const auto& p11 = t->pages[4];
    ASSERT_EQ(p11.page, 11);
    ASSERT_EQ(p11.elements.size(), 1u + 430u);
    const auto& last = p11.elements.back();
    EXPECT_EQ(last.element, 3);
    EXPECT_EQ(last.sub, 11 + 10 * 42 + 9);
    EXPECT_EQ(last.kind, ElementKind::Cell);
    EXPECT_NEAR(last.rect.left(), 100 + 9 * 190, 1e-9);
    EXPECT_NEAR(last.rect.top(), 400 + 42 * 10, 1e-9);
    EXPECT_NEAR(last.rect.width(), 190, 1e-9);
    // Page 1's small table takes its default texts row by row.
    const auto& p1 = t->pages[0].elements;
    auto cell = std::find_if(p1.begin(), p1.end(), [](const auto& e) { return e.element == 2 && e.sub == 2; });
    ASSERT_NE(cell, p1.end());
    EXPECT_EQ(cell->text, QStringLiteral("Sys"));
    EXPECT_EQ(cell->style, QStringLiteral("cell"));
    // The chart keeps its axes.
    const auto& chart = t->pages[1].elements[0];
    ASSERT_TRUE(chart.chart);
    EXPECT_EQ(chart.sub, -1);
    EXPECT_EQ(chart.chart->axes[0].start, 200);
    EXPECT_EQ(chart.chart->axes[0].ticks, 41);
    EXPECT_TRUE(chart.chart->axes[3].visible);
    EXPECT_FALSE(chart.chart->axes[1].visible);
}

// A template made of a fixed head and the given elements of page 1.
QByteArray WithElements(const char* elements, const char* styles = "{}") {
    return QByteArray(R"({"format":"korveld-report-template","version":1,"pageSize":[2100,2970],"styles":)") + styles +
           R"(,"pages":[{"page":1,"elements":[)" + elements + "]}]}";
}

struct BrokenCase {
    const char* name;
    QByteArray bytes;
    const char* expected;  // part of the message
};

TEST(TemplateLoad, BrokenTemplatesAreRefusedWithWhereAndWhat) {
    const BrokenCase cases[] = {
        {"bad JSON", "{\n  \"format\": \"korveld-report-template\",\n  \"version\": 1,,\n}", "line 3, column"},
        {"not an object", "[1, 2]", "one JSON object"},
        {"empty file", "", "line 1"},
        {"wrong format name", R"({"format":"other","version":1,"pageSize":[1,1],"pages":[]})", "format: must be"},
        {"version 2", R"({"format":"korveld-report-template","version":2,"pageSize":[1,1],"pages":[]})",
         "version: must lie between 1 and 1"},
        {"missing pages", R"({"format":"korveld-report-template","version":1,"pageSize":[1,1]})", "field \"pages\" is missing"},
        {"missing rect", WithElements(R"({"element":1,"sub":2,"kind":"text"})"),
         "pages[0].elements[0]: field \"rect\" is missing"},
        {"rect of three", WithElements(R"({"element":1,"sub":2,"kind":"text","rect":[1,2,3]})"),
         "pages[0].elements[0].rect: must hold 4 numbers"},
        {"zero width", WithElements(R"({"element":1,"sub":2,"kind":"text","rect":[1,2,0,3]})"), "width and height must be above 0"},
        {"wrong kind", WithElements(R"({"element":1,"sub":2,"kind":"picture","rect":[1,2,3,4]})"),
         "pages[0].elements[0].kind: must be one of \"text\", \"cell\", \"chart\", \"shape\", \"grid\""},
        {"missing kind", WithElements(R"({"element":1,"sub":2,"rect":[1,2,3,4]})"), "field \"kind\" is missing"},
        {"text as number", WithElements(R"({"element":1,"sub":2,"kind":"text","rect":[1,2,3,4],"text":5})"),
         "pages[0].elements[0].text: must be a text"},
        {"unknown field", WithElements(R"({"element":1,"sub":2,"kind":"text","rect":[1,2,3,4],"colour":"#000000"})"),
         "unknown field \"colour\""},
        {"duplicate element key",
         WithElements(R"({"element":1,"sub":2,"kind":"text","rect":[1,2,3,4]},{"element":1,"sub":2,"kind":"cell","rect":[5,6,7,8]})"),
         "pages[0].elements[1]: element 1 sub 2 of page 1 is already given by pages[0].elements[0]"},
        {"duplicate through a table",
         WithElements(R"({"element":3,"sub":12,"kind":"text","rect":[1,2,3,4]},{"element":3,"kind":"grid","rect":[0,0,100,100],"rows":2,"columnCount":2,"firstSub":11})"),
         "element 3 sub 12 of page 1 is already given"},
        {"duplicate JSON field", "{\"format\":\"korveld-report-template\",\n\"version\":1,\n\"version\":1}",
         "line 3, column 1: field \"version\" appears twice"},
        {"page twice",
         R"({"format":"korveld-report-template","version":1,"pageSize":[1,1],"pages":[{"page":2,"elements":[]},{"page":2,"elements":[]}]})",
         "pages[1].page: page 2 is given twice"},
        {"page 16", R"({"format":"korveld-report-template","version":1,"pageSize":[1,1],"pages":[{"page":16,"elements":[]}]})",
         "pages[0].page: must lie between 1 and 15"},
        {"unknown style", WithElements(R"({"element":1,"sub":2,"kind":"text","rect":[1,2,3,4],"style":"bold"})"),
         "no style \"bold\" in \"styles\""},
        {"bad colour", WithElements(R"({"element":1,"sub":2,"kind":"text","rect":[1,2,3,4],"style":"s"})", R"({"s":{"colour":"red"}})"),
         "styles.s.colour: must be a colour"},
        {"chart not at sub -1", WithElements(R"({"element":5,"sub":0,"kind":"chart","rect":[1,2,3,4],"chart":{"type":"xy"}})"),
         "a chart is addressed by sub -1"},
        {"chart without type", WithElements(R"({"element":5,"sub":-1,"kind":"chart","rect":[1,2,3,4],"chart":{}})"),
         "chart: field \"type\" is missing"},
        {"series key", WithElements(R"({"element":5,"sub":-1,"kind":"chart","rect":[1,2,3,4],"chart":{"type":"xy","series":{"sys":{}}}})"),
         "\"sys\" is neither a number nor a known name"},
        {"table too wide", WithElements(R"({"element":3,"kind":"grid","rect":[0,0,100,100],"rows":2,"columns":[60,60],"firstSub":1})"),
         "add up to more than the width"},
        {"table too large", WithElements(R"({"element":3,"kind":"grid","rect":[0,0,100,100],"rows":10000,"columnCount":1000,"firstSub":1})"),
         "a table may hold at most 20000 cells"},
        {"fractional element", WithElements(R"({"element":1.5,"sub":2,"kind":"text","rect":[1,2,3,4]})"), "must be a whole number"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        auto t = ParseTemplate(c.bytes, QStringLiteral("Report_A4.rptf"), &error);
        EXPECT_FALSE(t);
        EXPECT_TRUE(error.startsWith(QStringLiteral("Report_A4.rptf: "))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected))) << error.toStdString();
    }
}

// Through the document interface: the message reaches the host and the
// debugger output, and the document shows nothing.
TEST(TemplateLoad, DocumentWithoutTemplateHasNoPagesAndSaysWhy) {
    kvtest::TempDir dir("sv");
    IRptObject* lib = CreateSheetorObject();
    IRptDocument* doc = nullptr;
    ASSERT_EQ(lib->QueryInterface(RPT_IID_DOCUMENT, reinterpret_cast<void**>(&doc)), 0);
    kv::DebugCapture capture;

    EXPECT_NE(doc->OpenTemplate(dir.File("Report_B5.rptf")), 0);
    EXPECT_EQ(kv::rpt::PageCount(doc), 0);
    EXPECT_TRUE(kv::rpt::LastError(doc).startsWith(QStringLiteral("Report_B5.rptf: the template file is missing")))
        << kv::rpt::LastError(doc).toStdString();
    const std::vector<CString> debug = capture.Lines();
    ASSERT_FALSE(debug.empty());
    EXPECT_NE(debug.back().Find(u"Report_B5.rptf"), -1);

    {
        QFile f(QString::fromStdString(dir.Native("Report_A4.rptf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"format\": \"korveld-report-template\", \"version\": 1, \"pageSize\": [2100, 2970], \"pages\": [");
    }
    EXPECT_NE(doc->OpenTemplate(dir.File("Report_A4.rptf")), 0);
    EXPECT_TRUE(kv::rpt::LastError(doc).contains(QStringLiteral("line 1, column"))) << kv::rpt::LastError(doc).toStdString();

    // Every operation on the empty document answers without touching anything.
    RptPageList list;
    list.pages = {1, 2, 3};
    doc->SetPageList(&list);
    doc->ApplyPageList();
    EXPECT_EQ(doc->GetDocumentValue(), 0);
    EXPECT_EQ(doc->SelectPage(0), 1);
    RptIntPair size{7, 7};
    doc->GetPageSize(&size);
    EXPECT_EQ(size.first, 0);
    RptImageExport req;
    req.number = 1;
    req.path = dir.File("1.png");
    EXPECT_NE(doc->ExportImages(&req), 0);
    IRptElementEditor* ed = nullptr;
    ASSERT_EQ(lib->QueryInterface(RPT_IID_EDITOR, reinterpret_cast<void**>(&ed)), 0);
    RptElementKey key{1, 1, CString(), 2, CString()};
    RptTextContent c;
    c.text = u"x";
    EXPECT_EQ(ed->SetText(&key, &c), 1);
    RptEditTarget target;
    EXPECT_EQ(ed->FindElementAt(5, 5, &target), 1);

    // A good template afterwards loads and clears the message.
    EXPECT_EQ(doc->OpenTemplate(Cs(DataFile("minimal.rptf"))), 0);
    EXPECT_TRUE(kv::rpt::LastError(doc).isEmpty());
    EXPECT_EQ(kv::rpt::PageCount(doc), 5);
    capture.Stop();
    lib->Release();
}

}  // namespace
