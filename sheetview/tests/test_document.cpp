// The document and element editor of DllSheetor: texts and their styles,
// in-place editing targets, page lists and cloned sheets, chart data.
#include "sheetview/tests/SheetFixture.h"

namespace {

using namespace svtest;

TEST_F(SheetTest, LibraryObjectIsOneForTheWholeProcess) {
    IRptObject* again = CreateSheetorObject();
    EXPECT_EQ(again, lib);
    IRptDocument* doc2 = nullptr;
    ASSERT_EQ(again->QueryInterface(RPT_IID_DOCUMENT, reinterpret_cast<void**>(&doc2)), 0);
    EXPECT_EQ(doc2, doc);
    again->Release();
    // The first holder's reference still keeps the document.
    EXPECT_EQ(kv::rpt::PageCount(doc), 5);
    void* none = reinterpret_cast<void*>(1);
    EXPECT_NE(lib->QueryInterface(5, &none), 0);
    EXPECT_EQ(none, nullptr);
}

TEST_F(SheetTest, TextsRoundTripWithTheirStyle) {
    const RptElementKey name = Key(1, 1, 2);
    RptTextContent c = TextOf(u"Ann Lee");
    EXPECT_EQ(ed->SetText(&name, &c), 0);
    RptTextContent back;
    EXPECT_EQ(ed->GetText(&name, &back), 0);
    EXPECT_EQ(back.text, CString(u"Ann Lee"));
    EXPECT_EQ(kv::rpt::ElementText(doc, 1, 1, 2), QStringLiteral("Ann Lee"));

    // Flags say which members apply: flags 0 keeps the template's font.
    const auto* e = Element(1, 1, 2);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->over.face);
    EXPECT_FALSE(e->over.size);
    // The title style: face, size and bold apply, centred.
    RptTextContent title = TextOf(u"ABPM");
    title.font.flags = 7;
    title.font.face = u"Noto Serif CJK SC";
    title.font.size = 14.0;
    title.font.first = 1;
    title.para.flags = 3;
    title.para.first = 1;
    title.para.second = 1;
    const RptElementKey tk = Key(1, 1, 13);
    ASSERT_EQ(ed->SetText(&tk, &title), 0);
    const auto* t = Element(1, 1, 13);
    EXPECT_EQ(t->over.face.value_or(QString()), QStringLiteral("Noto Serif CJK SC"));
    EXPECT_EQ(t->over.size.value_or(0), 14.0);
    EXPECT_TRUE(t->over.bold.value_or(false));
    EXPECT_EQ(t->over.align.value_or(kv::sheet::HAlign::Left), kv::sheet::HAlign::Centre);
    ASSERT_EQ(ed->GetText(&tk, &back), 0);
    EXPECT_EQ(back.font.face, CString(u"Noto Serif CJK SC"));
    EXPECT_EQ(back.font.size, 14.0);

    // Table cells take texts and colours.
    const RptElementKey cell = Key(11, 3, 14);
    c = TextOf(u"142");
    EXPECT_EQ(ed->SetText(&cell, &c), 0);
    RptCellStyle high;
    high.flags = 3;
    high.colours[0] = 0xFFFF6363u;
    EXPECT_EQ(ed->SetCellStyle(&cell, &high), 0);
    ASSERT_TRUE(Element(11, 3, 14)->cellFill);
    EXPECT_EQ(Element(11, 3, 14)->cellFill->rgba(), 0xFFFF6363u);
    EXPECT_EQ(kv::rpt::ElementText(doc, 11, 3, 14), QStringLiteral("142"));
}

TEST_F(SheetTest, TextsOfMissingElementsAndChartsChangeNothing) {
    struct Case { const char* name; RptElementKey key; };
    const Case cases[] = {{"no such element", Key(1, 77, 1)},
                          {"no such page", Key(12, 1, 2)},
                          {"a chart", Key(4, 5, -1)},
                          {"a shape", Key(1, 9, 1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RptTextContent t = TextOf(u"x");
        EXPECT_EQ(ed->SetText(&c.key, &t), 1);
        RptTextContent back = TextOf(u"stale");
        EXPECT_EQ(ed->GetText(&c.key, &back), 1);
        EXPECT_TRUE(back.text.IsEmpty());
    }
    EXPECT_TRUE(kv::rpt::ElementText(doc, 1, 77, 1).isNull());
    // The template's default text is there before any fill; an empty one reads empty.
    EXPECT_EQ(kv::rpt::ElementText(doc, 1, 1, 1), QStringLiteral("Name:"));
    RptTextContent empty;
    const RptElementKey k = Key(1, 1, 2);
    EXPECT_EQ(ed->GetText(&k, &empty), 0);
    EXPECT_TRUE(empty.text.IsEmpty());
}

TEST_F(SheetTest, FindElementAtMapsTheWindowToTheSelectedPage) {
    ShowPages({1, 4});
    // Page 1 drawn at half a pixel per tenth of a millimetre from (20, 10).
    RptDrawParams view;
    view.rect[0] = 20;
    view.rect[1] = 10;
    view.rect[2] = 20 + 1050;
    view.rect[3] = 10 + 1485;
    doc->SetDrawParams(&view);
    RptTextContent c = TextOf(u"Ann Lee");
    const RptElementKey name = Key(1, 1, 2);
    ed->SetText(&name, &c);

    // Element (1, 1, 2) spans 500..1300 x 220..300 on the paper.
    RptEditTarget t;
    ASSERT_EQ(ed->FindElementAt(20 + 300, 10 + 130, &t), 0);
    EXPECT_EQ(t.page, 1);
    EXPECT_EQ(t.element, 1);
    EXPECT_EQ(t.sub, 2);
    EXPECT_EQ(t.left, 20 + 250);
    EXPECT_EQ(t.top, 10 + 110);
    EXPECT_EQ(t.width, 400);
    EXPECT_EQ(t.height, 40);
    EXPECT_EQ(t.text, CString(u"Ann Lee"));
    EXPECT_EQ(t.x, 320);

    // An edit written back through the key of the target lands in the element.
    RptTextContent edited = TextOf(u"Ann B. Lee");
    const RptElementKey back{t.page, t.element, CString(), t.sub, CString()};
    EXPECT_EQ(ed->SetText(&back, &edited), 0);
    EXPECT_EQ(kv::rpt::ElementText(doc, 1, 1, 2), QStringLiteral("Ann B. Lee"));

    RptEditTarget none;
    EXPECT_EQ(ed->FindElementAt(20 + 1000, 10 + 1400, &none), 1);  // inside the page frame shape only
    EXPECT_EQ(ed->FindElementAt(5, 5, &none), 1);                    // off the page
    EXPECT_EQ(doc->SelectPage(1), 0);
    EXPECT_EQ(ed->FindElementAt(20 + 300, 10 + 130, &none), 1);      // page 4 holds a chart there
    EXPECT_EQ(doc->SelectPage(2), 1);
    RptIntPair pos;
    doc->GetPagePosition(&pos);
    EXPECT_EQ(pos.first, 1);
    EXPECT_EQ(pos.second, 2);
}

TEST_F(SheetTest, PageListsAndClonedSheets) {
    ShowPages({1, 11, 12, 4});  // the template has no page 12
    EXPECT_EQ(kv::rpt::PageCount(doc), 3);
    EXPECT_EQ(kv::rpt::PageNumber(doc, 1), 11);
    EXPECT_EQ(kv::rpt::PageNumber(doc, 2), 4);
    EXPECT_EQ(kv::rpt::PageNumber(doc, 3), 0);

    RptTextContent c = TextOf(u"Ann Lee");
    const RptElementKey head = Key(11, 1, 2);
    ed->SetText(&head, &c);
    // As the readings page makes them: the last clone first.
    EXPECT_EQ(ed->ClonePage(11, 17), 0);
    EXPECT_EQ(ed->ClonePage(11, 16), 0);
    EXPECT_EQ(doc->GetDocumentValue(), 5);
    const std::vector<int> order = {1, 11, 16, 17, 4};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(kv::rpt::PageNumber(doc, i), order[static_cast<size_t>(i)]) << i;
    // A clone starts with the source's texts and then goes its own way.
    EXPECT_EQ(kv::rpt::ElementText(doc, 16, 1, 2), QStringLiteral("Ann Lee"));
    RptTextContent row = TextOf(u"44");
    const RptElementKey k16 = Key(16, 3, 11);
    EXPECT_EQ(ed->SetText(&k16, &row), 0);
    EXPECT_EQ(kv::rpt::ElementText(doc, 16, 3, 11), QStringLiteral("44"));
    EXPECT_EQ(kv::rpt::ElementText(doc, 11, 3, 11), QStringLiteral(""));
    // Cloning again replaces the sheet and does not show it twice.
    EXPECT_EQ(ed->ClonePage(11, 16), 0);
    EXPECT_EQ(doc->GetDocumentValue(), 5);
    EXPECT_EQ(kv::rpt::ElementText(doc, 16, 3, 11), QStringLiteral(""));
    EXPECT_EQ(ed->ClonePage(13, 18), 1);  // no such source
    EXPECT_EQ(ed->ClonePage(11, 11), 1);
    // A clone of a sheet not shown exists but is not shown.
    EXPECT_EQ(ed->ClonePage(6, 19), 0);
    EXPECT_EQ(doc->GetDocumentValue(), 5);
    EXPECT_NE(kv::rpt::Model(doc)->SheetNumber(19), nullptr);

    RptIntPair size;
    doc->GetPageSize(&size);
    EXPECT_EQ(size.first, 2100);
    EXPECT_EQ(size.second, 2970);
    EXPECT_EQ(kv::rpt::PageSizeMm(doc), QSizeF(210, 297));
}

TEST_F(SheetTest, ChartAxesSeriesFillsShapesBarsAndPies) {
    const RptElementKey chart = Key(4, 5, -1);
    RptAxisRecord axes[4];
    ASSERT_EQ(ed->GetAxes(&chart, axes), 0);
    EXPECT_EQ(axes[0].start, 200);
    EXPECT_EQ(axes[0].end, 0);
    EXPECT_EQ(axes[0].labelStep, 5);
    EXPECT_EQ(axes[0].ints[0], 41);
    EXPECT_EQ(axes[0].ints[4], 2);
    EXPECT_EQ(axes[0].ints[5], 21);
    // Flags choose what applies: range and counts, not the label step.
    axes[0].flags = 5;
    axes[0].start = 300;
    axes[0].labelStep = 99;
    axes[0].ints[0] = 61;
    axes[3].flags = 8;
    axes[3].labels = {u"9", u"10"};
    EXPECT_EQ(ed->SetAxis(&chart, axes), 0);
    const auto& st = Element(4, 5, -1)->chart;
    EXPECT_EQ(st.axes[0].start, 300);
    EXPECT_EQ(st.axes[0].labelStep, 5);
    EXPECT_EQ(st.axes[0].ticks, 61);
    EXPECT_EQ(st.axes[3].labels, QStringList({"9", "10"}));

    RptSeriesRecord s;
    s.head.kind = 1;
    s.head.number = 1;
    s.points = {{0, 120}, {60, 130}};
    ed->AddSeries(&chart, &s);
    s.points = {{0, 121}, {60, 131}, {120, 125}};
    ed->AddSeries(&chart, &s);  // the same series again replaces it
    s.head.number = 11;
    ed->InitSeries(&chart, &s);
    s.head.number = 12;
    ed->AddSeries(&chart, &s);
    RptSeriesRecord mark;
    mark.data.dataKind = 2;
    mark.data.seriesNo = 1;
    mark.points = {{5, 102}, {9, 102}};
    ed->AddSeries(&chart, &mark);
    ed->AddSeries(&chart, &mark);  // event marks add up
    ASSERT_EQ(st.series.size(), 5u);
    EXPECT_EQ(st.series[0].points.size(), 3u);
    RptSeriesRecord reset;
    reset.head.number = 10;
    ed->ResetSeries(&chart, &reset);
    EXPECT_EQ(st.series.size(), 3u);  // series 1 and the two marks

    RptSeriesFill fill;
    fill.head.number = 4;
    ASSERT_EQ(ed->GetSeriesFill(&chart, &fill), 0);
    ASSERT_EQ(fill.regions.size(), 2u);
    fill.regions[0].polygon = {{0, 0}, {100, 0}, {100, 150}, {0, 150}};
    fill.regions[1].polygon = {{50, 0}, {150, 0}, {150, 150}};
    fill.regions[0].mark = fill.regions[1].mark = 1;
    ed->SetSeriesFill(&chart, &fill);
    ASSERT_EQ(st.fills.size(), 1u);
    EXPECT_EQ(st.fills[0].polygons.size(), 2u);

    RptShapeRecord band;
    band.kind = 6;
    band.number = 2;
    band.points = {{300, 0}};
    band.width = 240;
    band.height = 200;
    ed->AddShape(&chart, &band);
    ASSERT_EQ(st.shapes.size(), 1u);
    EXPECT_EQ(st.shapes[0].width, 240);

    const RptElementKey bars = Key(6, 4, -1);
    RptChartData below;
    below.colorIndex = 2;
    below.values = {10, 20};
    RptChartData from = below;
    from.colorIndex = 3;
    from.values = {30};
    ed->SetBarChart(&bars, &below);
    ed->SetBarChart(&bars, &from);  // another colour continues the chart
    const auto& bst = Element(6, 4, -1)->chart;
    ASSERT_EQ(bst.bars.size(), 2u);
    ed->SetBarChart(&bars, &below);  // the first colour again starts anew
    EXPECT_EQ(bst.bars.size(), 1u);

    const RptElementKey pie = Key(7, 4, -1);
    RptChartData p;
    p.fullScale = 360;
    p.values = {90, 180, 90};
    p.labels = {u"25.0%", u"50.0%", u"25.0%"};
    ed->SetPieChart(&pie, &p);
    ASSERT_TRUE(Element(7, 4, -1)->chart.pie);
    EXPECT_EQ(Element(7, 4, -1)->chart.pie->labels.size(), 3);

    // Chart operations on what is not a chart are refused.
    const RptElementKey text = Key(1, 1, 2);
    EXPECT_EQ(ed->AddSeries(&text, &s), 1);
    EXPECT_EQ(ed->GetAxes(&text, axes), 1);
    EXPECT_EQ(ed->SetBarChart(&text, &below), 1);
}

}  // namespace
