// The plug-in as the report program sees it: loaded by name, its one export,
// and the report object driven through its operations.
#include <dlfcn.h>

#include <algorithm>

#include "platform/fakes/DebugCapture.h"

#include "reportfill/ChartfeedObject.h"
#include "reportfill/tests/Harness.h"

using namespace rftest;

namespace {

using CreateFn = IRptChartfeedObject* (*)();

// Slot of a virtual operation (the Itanium encoding of a pointer to a virtual member).
template <class M>
std::ptrdiff_t Slot(M m) {
    // For a virtual member the Itanium C++ ABI stores 1 plus the byte offset of its table entry in
    // the first word. Taking 1 off and dividing by the pointer size gives the index: with 8-byte
    // pointers a raw 33 is slot 4. The result has no meaning for a non-virtual member, or on an
    // ABI variant that keeps the virtual mark elsewhere.
    std::ptrdiff_t raw;
    // A member pointer is wider than one word and cannot be cast to an integer, so just its first
    // word is copied out.
    std::memcpy(&raw, &m, sizeof raw);
    return (raw - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// Drives the plug-in from outside: SetUp opens the shared library, looks up its one export and
// creates a report object. The object's calls land in the recording document and editor behind
// standin::Sheetor(), whose log the tests query with CallsOf. Setup and teardown mirror each
// other, with the base fixture set up first and torn down last.
class HostTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        std::string lib = std::string(KORVELD_TEST_APP_DIR) + "/libDllChartfeed.so";
        // RTLD_NOW resolves undefined functions at load time, so a missing symbol fails here with
        // the dlerror text and not halfway through a test.
        handle = dlopen(lib.c_str(), RTLD_NOW);
        ASSERT_NE(handle, nullptr) << dlerror();
        // The lookup uses the plain name, so the export needs C linkage; a mangled name would give
        // null here.
        auto create = reinterpret_cast<CreateFn>(dlsym(handle, "CreateRptChartfeedObject"));
        ASSERT_NE(create, nullptr);
        obj = create();
        ASSERT_NE(obj, nullptr);
    }
    void TearDown() override {
        // The object must go before dlclose, because its virtual functions live in the library.
        // The null check covers a SetUp that failed early, after which GoogleTest still runs
        // TearDown, and a test that has released the object itself.
        if (obj) obj->Release();
        if (handle) dlclose(handle);
        PluginTest::TearDown();
    }
    void* handle = nullptr;
    IRptChartfeedObject* obj = nullptr;
};

}  // namespace

// Slot numbers are a binary contract between separately built modules. Inserting, removing or
// moving one virtual function shifts those after it, and callers built against the old order would
// then call the wrong operation without a compile error. The checked slots also fix how many lie
// between them: BeginEdit at 10 and GetPageRect at 13 leave room for exactly two.
TEST(ReportObjectLayout, OperationsSitInTheirSlots) {
    EXPECT_EQ(Slot(&IRptChartfeedObject::QueryInterface), 0);
    EXPECT_EQ(Slot(&IRptChartfeedObject::Release), 2);
    EXPECT_EQ(Slot(&IRptChartfeedObject::DeletingDestructor), 3);
    EXPECT_EQ(Slot(&IRptChartfeedObject::Init), 4);
    EXPECT_EQ(Slot(&IRptChartfeedObject::Fill), 6);
    EXPECT_EQ(Slot(&IRptChartfeedObject::BeginEdit), 10);
    EXPECT_EQ(Slot(&IRptChartfeedObject::GetPageRect), 13);
    EXPECT_EQ(Slot(&IRptChartfeedObject::Print), 20);
    EXPECT_EQ(Slot(&IRptChartfeedObject::ExportImages), 23);
    // Counting starts again at 0 for each interface, so slot 3 is OpenTemplate here but
    // DeletingDestructor in the report object.
    EXPECT_EQ(Slot(&IRptDocument::OpenTemplate), 3);
    EXPECT_EQ(Slot(&IRptDocument::SetDrawParams), 9);
    EXPECT_EQ(Slot(&IRptDocument::GetPagePosition), 16);
    EXPECT_EQ(Slot(&IRptDocument::ExportImages), 22);
    EXPECT_EQ(Slot(&IRptElementEditor::FindElementAt), 25);
    EXPECT_EQ(Slot(&IRptElementEditor::InitSeries), 26);
    EXPECT_EQ(Slot(&IRptElementEditor::SetCellStyle), 41);
    EXPECT_EQ(Slot(&IRptElementEditor::SetText), 42);
    EXPECT_EQ(Slot(&IRptElementEditor::SetAxis), 44);
    EXPECT_EQ(Slot(&IRptElementEditor::AddShape), 49);
    EXPECT_EQ(Slot(&IRptElementEditor::SetSeriesFill), 54);
    EXPECT_EQ(Slot(&IRptElementEditor::SetPieChart), 57);
    EXPECT_EQ(Slot(&IRptElementEditor::GetText), 61);
    EXPECT_EQ(Slot(&IRptElementEditor::ResetSeries), 64);
    EXPECT_EQ(Slot(&IRptElementEditor::GetSeriesFill), 73);
    EXPECT_EQ(Slot(&IRptElementEditor::ClonePage), 79);
    EXPECT_EQ(Slot(&IRptFolder::CreateFolder), 4);
    EXPECT_EQ(Slot(&IRptFolder::GetBaseFolder), 7);
    EXPECT_EQ(Slot(&IRptLanguageText::GetText), 7);
}

TEST_F(HostTest, QueryInterfaceAndFixedAnswers) {
    // The pointer starts non-null so that the check after the refused id proves the call cleared
    // it.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(obj->QueryInterface(5, &out), 2);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(obj->QueryInterface(21, &out), 0);
    EXPECT_EQ(out, obj);
    EXPECT_EQ(obj->QueryInterface(1, &out), 0);
    EXPECT_EQ(obj->GetTitleKey(), u"DocTitle");
    EXPECT_EQ(obj->GetPropertyKey(), u"PropString");
    EXPECT_EQ(obj->GetLimit(), 10000);
    EXPECT_EQ(obj->GetOption(), 0);
}

TEST_F(HostTest, ForwardingWithAndWithoutDocument) {
    RECT r = obj->GetPageRect(4, 5);
    EXPECT_EQ(r.right, 610);
    auto rect = standin::CallsOf("GetPageRect");
    // The size is asserted before indexing, so a call that was not forwarded ends the test instead
    // of reading past the vector.
    ASSERT_EQ(rect.size(), 1u);
    EXPECT_EQ(rect[0].a, 4);
    EXPECT_EQ(rect[0].b, 5);
    EXPECT_EQ(obj->GetPageSize().second, 842);
    EXPECT_EQ(obj->GetPagePosition().first, 3);
    EXPECT_EQ(obj->GetDocumentValue(), 7);
    standin::Sheetor().selectResult = 4;
    EXPECT_EQ(obj->SelectPage(2), 4);
    int block = 0;
    EXPECT_EQ(obj->SetDrawParams(&block), 1);
    ASSERT_EQ(standin::CallsOf("SetDrawParams").size(), 1u);
    // The block is passed on by address, so the pointer itself is compared and not its content.
    EXPECT_EQ(standin::CallsOf("SetDrawParams")[0].pointer, &block);
    EXPECT_EQ(standin::Sheetor().log.back().op, "Refresh");

    // From here each forwarded query has nothing to forward to. Geometry and values fall back to
    // 0, and the operations with a status return 1.
    standin::Sheetor().hasDocument = false;
    standin::Sheetor().hasEditor = false;
    r = obj->GetPageRect(4, 5);
    // The OR of the four sides is 0 only when each side is 0.
    EXPECT_EQ(r.left | r.top | r.right | r.bottom, 0);
    EXPECT_EQ(obj->GetPageSize().first, 0);
    EXPECT_EQ(obj->GetPagePosition().second, 0);
    EXPECT_EQ(obj->GetDocumentValue(), 0);
    EXPECT_EQ(obj->SelectPage(2), 1);
    // This returns 1 with a document as well, so the return value does not tell the two situations
    // apart; the logged call above does.
    EXPECT_EQ(obj->SetDrawParams(&block), 1);
    RptEditTarget t;
    EXPECT_EQ(obj->FindEditableElement(&t), 1);
    EXPECT_EQ(obj->PrintObjectCall(1, 2), 1);  // no print before
}

TEST_F(HostTest, InitOpensTemplateForPaperSizeAndSetsPageList) {
    Header({1, 4, 5}, 1, 2, 1).save(kvd() / "Report.txt");
    struct Case { int paper; const char* file; };
    // Five paper codes select the B5 template. The other codes tried, including 0, get A4.
    const Case cases[] = {{13, "Report_B5.rptf"}, {34, "Report_B5.rptf"}, {62, "Report_B5.rptf"},
                          {65, "Report_B5.rptf"}, {80, "Report_B5.rptf"}, {9, "Report_A4.rptf"},
                          {10, "Report_A4.rptf"}, {0, "Report_A4.rptf"}};
    for (const Case& c : cases) {
        WriteText(base / "Cnf.start", "[START]\nLanguage=English\nPaperSize=" + std::to_string(c.paper) + "\n");
        kv::FlushProfileCache();
        // The same object is initialised on each round, so the log is emptied to let the counts of
        // exactly one call hold.
        standin::ResetSheetor();
        EXPECT_EQ(obj->Init(), 0);
        auto open = standin::CallsOf("OpenTemplate");
        ASSERT_EQ(open.size(), 1u);
        EXPECT_EQ(open[0].text, Cs(base / "RptTemplate" / c.file)) << c.paper;
        auto list = standin::CallsOf("SetPageList");
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].pages.one, 1);
        // Page 4 is missing although its switch is on: with pages 4 and 5 combined, page 5 stands
        // for both. Page 12 kind 2 appears as template page 13.
        EXPECT_EQ(list[0].pages.pages, (std::vector<int>{1, 5, 13}));
    }
    // The default style goes back with its flags word set to 255, then a refresh.
    auto set = standin::CallsOf("SetDefaultStyle");
    // One call is expected despite eight rounds, because the log was reset at the start of the
    // last round.
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].a, 255);
    EXPECT_EQ(standin::Sheetor().log.back().op, "Refresh");
}

TEST_F(HostTest, MissingCnfStartAndHeaderGiveA4AndEmptyPageList) {
    // Init reports success with neither file present; the defaults below take their place.
    EXPECT_EQ(obj->Init(), 0);
    auto open = standin::CallsOf("OpenTemplate");
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].text, Cs(base / "RptTemplate" / "Report_A4.rptf"));
    EXPECT_TRUE(standin::CallsOf("SetPageList")[0].pages.pages.empty());
    EXPECT_TRUE(fs::exists(base / "Cnf.start"));  // created empty
}

TEST_F(HostTest, PageListForEveryPage12Kind) {
    struct Case { int kind; std::vector<int> pages; };
    // The kinds do not map to template pages in order: 0, 1, 2 and 3 give 12, 15, 13 and 14. The
    // unknown kind 7 adds no page although the switch is on. Pages 4 and 5 both stay because they
    // are not combined here.
    const Case cases[] = {{0, {2, 3, 4, 5, 12}}, {1, {2, 3, 4, 5, 15}}, {2, {2, 3, 4, 5, 13}},
                          {3, {2, 3, 4, 5, 14}}, {7, {2, 3, 4, 5}}};
    for (const Case& c : cases) {
        Header({2, 3, 4, 5}, 1, c.kind, 0).save(kvd() / "Report.txt");
        standin::ResetSheetor();
        // A new object per round keeps anything read from the previous header out of the result.
        auto* fresh = reinterpret_cast<CreateFn>(dlsym(handle, "CreateRptChartfeedObject"))();
        fresh->Init();
        EXPECT_EQ(standin::CallsOf("SetPageList")[0].pages.pages, c.pages) << c.kind;
        fresh->Release();
    }
}

TEST_F(HostTest, ReportLanguageTextsGoToTheirElements) {
    Header({1}).save(kvd() / "Report.txt");
    WriteText(base / "Cnf.start", "[START]\nLanguage=German\n");
    // The Title section applies to all pages, while a numbered section applies to that page alone.
    // A key is the element and sub numbers joined by a full stop.
    WriteText(base / "language" / "German.rlng", "[Title]\n3.2=Bericht\n[7]\n4.12=Puls\n9=Nur\n");
    obj->Init();
    auto texts = standin::CallsOf("SetText");
    // 15 title texts, one for each of pages 1 to 15, plus the two entries of section 7.
    ASSERT_EQ(texts.size(), 17u);
    for (int p = 1; p <= 15; ++p) {
        EXPECT_EQ(texts[p - 1].key.page, p);
        EXPECT_EQ(texts[p - 1].key.element, 3);
        EXPECT_EQ(texts[p - 1].key.sub, 2);
        EXPECT_EQ(texts[p - 1].content.text, u"Bericht");
    }
    EXPECT_EQ(texts[0].content.font.flags, 4);
    EXPECT_EQ(texts[0].content.font.first, 1);
    EXPECT_EQ(texts[0].content.kind, 2);
    EXPECT_EQ(texts[15].key.page, 7);
    EXPECT_EQ(texts[15].key.element, 4);
    EXPECT_EQ(texts[15].key.sub, 12);
    EXPECT_EQ(texts[15].content.text, u"Puls");
    // A key without a full stop: element 0, the whole key as sub.
    EXPECT_EQ(texts[16].key.element, 0);
    EXPECT_EQ(texts[16].key.sub, 9);
}

TEST_F(HostTest, FillWritesHeadersWithDurationOnlyForTimedFamilies) {
    struct Case { int device; bool timed; };
    for (const Case c : {Case{5, false}, Case{4, true}, Case{9, false}}) {
        // No page is switched on, so the texts counted below are header texts alone.
        Header({}, 0, -1, 0, c.device).save(kvd() / "Report.txt");
        standin::ResetSheetor();
        auto* o = reinterpret_cast<CreateFn>(dlsym(handle, "CreateRptChartfeedObject"))();
        o->Init();
        EXPECT_EQ(o->Fill(), 0);
        // The map keeps the last text per cell, while the counter beside it also sees a cell
        // written twice.
        std::map<std::tuple<int, int, int>, CString> texts;
        int written = 0;
        for (const auto& call : standin::CallsOf("SetText")) {
            texts[{call.key.page, call.key.element, call.key.sub}] = call.content.text;
            ++written;
        }
        for (int p = 1; p <= 11; ++p) {
            EXPECT_EQ((texts[{p, 1, 2}]), u"Ann Lee");
            EXPECT_EQ((texts[{p, 1, 6}]), u"ID-7");
            EXPECT_EQ((texts[{p, 1, 13}]), u"ABPM Report");
            EXPECT_EQ((texts[{p, 1, 8}]), u"2014/05/21 09:07:00");
            if (c.timed) {
                EXPECT_EQ((texts[{p, 1, 10}]), u"2014/05/22 08:22:00");
                // From 21 May 09:07 to 22 May 08:22 is 23 hours 15 minutes. The header file
                // carries this duration in fields of its own.
                EXPECT_EQ((texts[{p, 1, 12}]), u"23H15M");
            } else {
                // Indexing the map creates an empty text for a missing cell, so this check passes
                // whether a blank was written or nothing was. The count after the loop settles
                // which it was.
                for (int sub = 9; sub <= 12; ++sub) EXPECT_TRUE((texts[{p, 1, sub}]).IsEmpty()) << c.device;
            }
        }
        // Four cells are common to both forms. A timed device adds cells 10 and 12, six per page
        // and 66 in all; the others get blanks in 9 to 12, eight per page and 88 in all.
        EXPECT_EQ(written, c.timed ? 11 * 6 : 11 * 8) << c.device;
        o->Release();
    }
}

TEST_F(HostTest, ExportImagesNamesTheFileByFormat) {
    standin::Sheetor().exportResult = 5;
    // An empty folder means the Image folder under the base, and the out-of-range format 9 falls
    // back to 0, which is jpg. The document's result of 5 comes back unchanged.
    EXPECT_EQ(obj->ExportImages(3, 8, CString(), 9, 0), 5);
    auto ex = standin::CallsOf("ExportImages");
    ASSERT_EQ(ex.size(), 1u);
    EXPECT_EQ(ex[0].exportRequest.path, Cs(base / "Image" / "3.jpg"));
    EXPECT_EQ(ex[0].exportRequest.number, 3);
    EXPECT_EQ(ex[0].exportRequest.value, 8);
    EXPECT_EQ(ex[0].exportRequest.format, 0);
    EXPECT_EQ(ex[0].exportRequest.minus1, -1);
    EXPECT_EQ(standin::Pathwy().createdFolders.back(), Cs(base / "Image"));
    EXPECT_TRUE(fs::is_directory(base / "Image"));

    const char* names[5] = {"1.jpg", "1.gif", "1.tiff", "1.png", "1.bmp"};
    // The format number selects the extension by position, from 0 for jpg to 4 for bmp. A folder
    // given by the caller is used as it stands.
    for (int f = 0; f < 5; ++f) {
        obj->ExportImages(1, 0, Cs(base / "out"), f, 0);
        EXPECT_EQ(standin::CallsOf("ExportImages").back().exportRequest.path, Cs(base / "out" / names[f]));
    }
    // From the print document: none kept yet.
    EXPECT_EQ(obj->ExportImages(2, 0, CString(), 3, 1), 1);
    // The folder is created before the print document is looked for, so it exists even though the
    // export returned 1.
    EXPECT_EQ(standin::Pathwy().createdFolders.back(), Cs(base / "PrintImage"));
}

TEST_F(HostTest, PrintBuildsTheDrawBlockAndKeepsThePrintDocument) {
    EXPECT_EQ(obj->Print(nullptr), 0);
    auto draw = standin::CallsOf("SetDrawParams");
    ASSERT_EQ(draw.size(), 1u);
    // Print draws into a document of its own, separate from the one on screen, and keeps it for
    // the later print and export calls.
    EXPECT_TRUE(draw[0].printDocument);
    const RptDrawParams& p = draw[0].draw;
    EXPECT_EQ(p.v0, 283);
    EXPECT_EQ(p.v4, 3);
    EXPECT_DOUBLE_EQ(p.v8, 4.0);
    EXPECT_EQ(p.rect[0], 10);
    EXPECT_EQ(p.rect[3], 820);
    EXPECT_DOUBLE_EQ(p.v48, 1.0);
    EXPECT_DOUBLE_EQ(p.v80, 1.0);
    EXPECT_EQ(p.colour, 0xC0C0C0u);
    auto rect = standin::CallsOf("GetPageRect");
    ASSERT_EQ(rect.size(), 1u);
    EXPECT_EQ(rect[0].b, 1);
    EXPECT_EQ(standin::CallsOf("SetDefaultStyle")[0].a, 255);

    standin::Sheetor().printResult = 42;
    EXPECT_EQ(obj->PrintObjectCall(1, 3), 42);
    auto pp = standin::CallsOf("PrintPages");
    ASSERT_EQ(pp.size(), 1u);
    EXPECT_EQ(pp[0].a, 1);
    EXPECT_EQ(pp[0].b, 3);
    EXPECT_EQ(obj->ExportImages(4, 0, CString(), 0, 1), 0);
    EXPECT_TRUE(standin::CallsOf("ExportImages")[0].printDocument);

    // Taken while the print document is alive, so a drop of one shows that exactly this document
    // was freed.
    const int live = standin::Sheetor().liveObjects;
    EXPECT_EQ(obj->ReleasePrintObject(), 0);
    EXPECT_EQ(standin::Sheetor().liveObjects, live - 1);
    EXPECT_EQ(obj->PrintObjectCall(1, 3), 1);
    // A kept print document is released with the object.
    obj->Print(nullptr);
    obj->Release();
    // Cleared so that TearDown does not release the object a second time.
    obj = nullptr;
    EXPECT_EQ(standin::Sheetor().liveObjects, live - 1);
}

TEST_F(HostTest, BeginEditWithoutAnElementOpensNothing) {
    standin::Sheetor().findResult = 1;
    // A miss is not an error: the call returns 0, and the EndEdit that follows must then write no
    // text.
    EXPECT_EQ(obj->BeginEdit(30, 40), 0);
    auto find = standin::CallsOf("FindElementAt");
    ASSERT_EQ(find.size(), 1u);
    EXPECT_EQ(find[0].a, 30);
    EXPECT_EQ(find[0].b, 40);
    EXPECT_EQ(obj->EndEdit(), 0);
    EXPECT_TRUE(standin::CallsOf("SetText").empty());
}

TEST_F(HostTest, EveryPathGoesToTheDebuggerOutput) {
    kv::DebugCapture capture;
    obj->Init();
    capture.Stop();
    const std::vector<CString> lines = capture.Lines();
    const CString b = Cs(base);
    // With no start file the defaults decide the last two paths, so the A4 template and the
    // English language file are announced.
    for (const CString& expect : {b, b + u"/KvdStart/", b + u"/KvdStart/Report.txt", b + u"/Cnf.start",
                                  b + u"/RptTemplate/Report_A4.rptf", b + u"/language/English.rlng"}) {
        bool found = false;
        // A line must match in full, including its CR LF ending. Order and additional lines are
        // not checked.
        for (const CString& l : lines) found = found || l == expect + u"\r\n";
        EXPECT_TRUE(found) << expect.ToUtf8();
    }
}

TEST_F(HostTest, FillRunsOnlyTheSwitchedOnBuilders) {
    // Page 6 on, SpO2 kind 1 (template page 15, nothing to fill); page 7 has a file but is off.
    Header({6}, 1, 1).save(kvd() / "Report.txt");
    Bytes p6;
    p6.wstr(u"All");
    // Share i holds i percent, so a bar value reveals the index it was taken from: 14 can come
    // from share 14 alone.
    for (int i = 0; i < 41; ++i) p6.f64(0.01 * i);
    p6.save(kvd() / "6.rp");
    obj->Init();
    // Clears what Init logged, so that the checks below see the calls made by Fill.
    standin::ResetSheetor();
    EXPECT_EQ(obj->Fill(), 0);
    auto bars = standin::CallsOf("SetBarChart");
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_DOUBLE_EQ(bars[1].chart.values[1], 14);  // diastolic class 1: the 15th share
    EXPECT_TRUE(standin::CallsOf("SetPieChart").empty());
    for (const auto& c : standin::Sheetor().log) {
        EXPECT_NE(c.key.page, 15) << c.op;
        EXPECT_NE(c.key.page, 12) << c.op;
    }
}

TEST_F(HostTest, ReadingsTableContinuationPagesJoinThePageListAfterPage11) {
    // Readings 44 to 90 go onto the clones 16 and 17; the document must show
    // them between page 11 and the SpO2 page.
    struct Case { int readings; std::vector<int> afterFill; };
    // 43 readings are the most that fit on page 11. The 44th opens page 16, and 90 need page 17
    // too.
    const Case cases[] = {{43, {2, 11, 13}}, {44, {2, 11, 16, 13}}, {90, {2, 11, 16, 17, 13}}};
    for (const Case& c : cases) {
        Header({2, 11}, 1, 2).save(kvd() / "Report.txt");
        Bytes p11;
        p11.i32(c.readings);
        for (int i = 0; i < c.readings; ++i) p11.reading({i, 120, 80, 70, 93, 0, 0, 0, 0, 12, 0, 21, 5, 2014, 30 * i});
        p11.ints({420, 1320, 140, 120, 90, 80});
        p11.save(kvd() / "11.rp");
        standin::ResetSheetor();
        auto* o = reinterpret_cast<CreateFn>(dlsym(handle, "CreateRptChartfeedObject"))();
        o->Init();
        ASSERT_EQ(standin::CallsOf("SetPageList").size(), 1u);
        EXPECT_EQ(standin::CallsOf("SetPageList")[0].pages.pages, (std::vector<int>{2, 11, 13}));
        // Separates the page list set by Init from one that Fill may set after cloning.
        standin::ResetSheetor();
        EXPECT_EQ(o->Fill(), 0);
        auto lists = standin::CallsOf("SetPageList");
        if (c.readings <= 43) {
            EXPECT_TRUE(lists.empty()) << "no clone, the list stands";
        } else {
            ASSERT_EQ(lists.size(), 1u) << c.readings;
            EXPECT_EQ(lists[0].pages.pages, c.afterFill) << c.readings;
            // The list is applied after every clone exists.
            const auto& log = standin::Sheetor().log;
            auto lastClone = std::find_if(log.rbegin(), log.rend(), [](const standin::Call& k) { return k.op == "ClonePage"; });
            auto apply = std::find_if(log.rbegin(), log.rend(), [](const standin::Call& k) { return k.op == "ApplyPageList"; });
            ASSERT_NE(apply, log.rend());
            // Both distances are measured from the end of the log, so the smaller one is the later
            // call. Applied any earlier, the list would name pages that do not exist yet.
            EXPECT_LT(apply - log.rbegin(), lastClone - log.rbegin());
        }
        o->Release();
    }
}
