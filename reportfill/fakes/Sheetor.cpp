// Stand-in of the report-document library.
#include "reportfill/fakes/StandinControl.h"

namespace standin {

// Answers the document and editor calls of the report program from one shared SheetorState and
// logs them in order. CreateSheetorObject returns a Library, whose QueryInterface lends out its
// Document or Editor; Document::CreatePrintDocument makes a separate PrintDocument with a Document
// marked as printing. Tests set results and switches in the state beforehand and read the log
// afterwards through CallsOf. Texts set by the editor stay in the state, not in the editor, so
// they outlive a Library until ResetSheetor.
SheetorState& Sheetor() {
    static SheetorState s;
    return s;
}

// Everything returns to its defaults except liveObjects. Objects that are still alive will count
// themselves down later: with two alive, a count reset to 0 would end at -2 after their release
// instead of 0.
void ResetSheetor() {
    int live = Sheetor().liveObjects;
    Sheetor() = SheetorState();
    Sheetor().liveObjects = live;
}

std::vector<Call> CallsOf(const std::string& op) {
    std::vector<Call> out;
    for (const Call& c : Sheetor().log)
        if (c.op == op) out.push_back(c);
    return out;
}

namespace {

// Returns a reference to the new last entry so that the caller can fill in the fields its call
// carries; the others keep their defaults. The reference must be used before the next Log, because
// push_back may move the whole vector.
Call& Log(const char* op, const RptElementKey* key = nullptr) {
    Call c;
    c.op = op;
    if (key) c.key = *key;
    Sheetor().log.push_back(std::move(c));
    return Sheetor().log.back();
}

class Document : public IRptDocument {
public:
    explicit Document(bool print) : m_print(print) {}
    int QueryInterface(int, void** out) override { *out = nullptr; return 1; }
    int AddRef() override { return 1; }
    int Release() override { return 1; }
    int OpenTemplate(CString path) override { Mark(Log("OpenTemplate")).text = path; return 0; }
    int SetPageList(const RptPageList* list) override { Mark(Log("SetPageList")).pages = *list; return 0; }
    int ApplyPageList() override { Mark(Log("ApplyPageList")); return 0; }
    // The caller's flags are logged first and only then replaced by 9, so the entry shows what
    // came in, not what was answered.
    int GetDefaultStyle(RptDocStyle* style) override { Mark(Log("GetDefaultStyle")).a = style->flags; style->flags = 9; return 0; }
    int SetDefaultStyle(const RptDocStyle* style) override { Mark(Log("SetDefaultStyle")).a = style->flags; return 0; }
    int SetDrawParams(const void* params) override {
        Call& c = Mark(Log("SetDrawParams"));
        // The address is logged for either kind of document, null included, so a test can check
        // which block was passed. The contents are copied for print documents only; otherwise draw
        // keeps its default.
        c.pointer = params;
        // The plug-in's own block goes to print views; the host's blocks are its own.
        if (params && m_print) c.draw = *static_cast<const RptDrawParams*>(params);
        return 0;
    }
    int SetEditState(int state) override { Mark(Log("SetEditState")).a = state; return 0; }
    int Refresh() override { Mark(Log("Refresh")); return 0; }
    int SelectPage(int page) override { Mark(Log("SelectPage")).a = page; return Sheetor().selectResult; }
    int PrintPages(int a, int b) override {
        Call& c = Mark(Log("PrintPages"));
        c.a = a;
        c.b = b;
        return Sheetor().printResult;
    }
    int GetPageSize(RptIntPair* out) override { Mark(Log("GetPageSize")); *out = Sheetor().pageSize; return 0; }
    int GetPagePosition(RptIntPair* out) override { Mark(Log("GetPagePosition")); *out = Sheetor().pagePosition; return 0; }
    int GetDocumentValue() override { Mark(Log("GetDocumentValue")); return Sheetor().documentValue; }
    RECT* GetPageRect(RECT* out, std::intptr_t a, int b) override {
        Call& c = Mark(Log("GetPageRect"));
        c.a = static_cast<int>(a);
        c.b = b;
        *out = Sheetor().pageRect;
        return out;
    }
    // Defined after PrintDocument, because the body needs that type complete.
    IRptObject* CreatePrintDocument() override;
    int ExportImages(const RptImageExport* request) override {
        Mark(Log("ExportImages")).exportRequest = *request;
        return Sheetor().exportResult;
    }

private:
    Call& Mark(Call& c) {
        c.printDocument = m_print;
        return c;
    }
    bool m_print;
};

// Owns the Document it lends out, so the pointer from QueryInterface must not be used after
// Release. The caller of CreatePrintDocument has to release it, or liveObjects stays raised.
class PrintDocument final : public IRptObject {
public:
    PrintDocument() : m_doc(true) { ++Sheetor().liveObjects; ++Sheetor().printDocsCreated; }
    int QueryInterface(int id, void** out) override {
        if (id == RPT_IID_DOCUMENT && Sheetor().printHasDocument) { *out = &m_doc; return 0; }
        *out = nullptr;
        return 1;
    }
    int AddRef() override { return 1; }
    int Release() override { DeletingDestructor(1); return 0; }
    void DeletingDestructor(unsigned flags) override {
        --Sheetor().liveObjects;
        // The entry shows where the release fell among the other calls, for instance after
        // PrintPages.
        Log("ReleasePrintDocument");
        if (flags & 1) delete this;
    }

private:
    Document m_doc;
};

IRptObject* Document::CreatePrintDocument() {
    Mark(Log("CreatePrintDocument"));
    return new PrintDocument;
}

class Editor : public IRptElementEditor {
public:
    int QueryInterface(int, void** out) override { *out = nullptr; return 1; }
    int AddRef() override { return 1; }
    int Release() override { return 1; }
    void DeletingDestructor(unsigned) override {}
    int FindElementAt(int x, int y, RptEditTarget* out) override {
        Call& c = Log("FindElementAt");
        c.a = x;
        c.b = y;
        // Zero means a hit. The default findResult of 1 is a miss and leaves out untouched. On a
        // hit the prepared target is copied and given the queried point: a call at (40, 50)
        // answers findTarget with x 40 and y 50.
        if (Sheetor().findResult == 0) {
            RptEditTarget t = Sheetor().findTarget;
            t.x = x;
            t.y = y;
            *out = t;
        }
        return Sheetor().findResult;
    }
    int InitSeries(const RptElementKey* key, const RptSeriesRecord* s) override { Log("InitSeries", key).series = *s; return 0; }
    int SetCellStyle(const RptElementKey* key, const RptCellStyle* s) override { Log("SetCellStyle", key).cell = *s; return 0; }
    int SetText(const RptElementKey* key, const RptTextContent* content) override {
        Log("SetText", key).content = *content;
        // Stored under page, element and sub, where a later GetText finds it; a second text for
        // the same key replaces the first. This happens even when setTextResult is set to report a
        // failure.
        Sheetor().texts[{key->page, key->element, key->sub}] = content->text;
        return Sheetor().setTextResult;
    }
    int SetAxis(const RptElementKey* key, const RptAxisRecord* axes) override {
        // Copies exactly four records, so axes must point at no fewer; GetAxes fills the same
        // number.
        Log("SetAxis", key).axes.assign(axes, axes + 4);
        return 0;
    }
    int AddSeries(const RptElementKey* key, const RptSeriesRecord* s) override { Log("AddSeries", key).series = *s; return 0; }
    int AddShape(const RptElementKey* key, const RptShapeRecord* s) override { Log("AddShape", key).shape = *s; return 0; }
    int AddScatterSeries(const RptElementKey* key, const RptScatterData* s) override { Log("AddScatterSeries", key).scatter = *s; return 0; }
    int SetSeriesFill(const RptElementKey* key, const RptSeriesFill* f) override { Log("SetSeriesFill", key).fill = *f; return 0; }
    int SetBarChart(const RptElementKey* key, const RptChartData* c) override { Log("SetBarChart", key).chart = *c; return 0; }
    int SetPieChart(const RptElementKey* key, const RptChartData* c) override { Log("SetPieChart", key).chart = *c; return 0; }
    int GetText(const RptElementKey* key, RptTextContent* out) override {
        Log("GetText", key);
        auto it = Sheetor().texts.find({key->page, key->element, key->sub});
        // An unknown key answers an empty text and still returns 0. Only the text member of out is
        // written.
        out->text = it == Sheetor().texts.end() ? CString() : it->second;
        return 0;
    }
    int GetAxes(const RptElementKey* key, RptAxisRecord* axes) override {
        Log("GetAxes", key);
        for (int i = 0; i < 4; ++i) axes[i] = Sheetor().axisTemplate;
        return 0;
    }
    int ResetSeries(const RptElementKey* key, const RptSeriesRecord* s) override { Log("ResetSeries", key).series = *s; return 0; }
    int GetSeriesFill(const RptElementKey* key, RptSeriesFill* f) override {
        // Logged before the regions are replaced, so the entry holds the fill as the caller passed
        // it. The answer then has fillRegions default regions, two unless a test changes the
        // number.
        Log("GetSeriesFill", key).fill = *f;
        f->regions.assign(static_cast<size_t>(Sheetor().fillRegions), RptFillRegion());
        return 0;
    }
    int ClonePage(int source, int page) override {
        Call& c = Log("ClonePage");
        c.a = source;
        c.b = page;
        // The new page starts as a copy of the source page's texts.
        std::vector<std::pair<std::tuple<int, int, int>, CString>> copies;
        // Copies are collected first and inserted afterwards, so the loop does not walk a map that
        // it is changing. Cloning page 3 to page 7 repeats the text at (3, 12, 0) as (7, 12, 0).
        // Texts of page 7 under keys that page 3 lacks stay.
        for (const auto& [k, text] : Sheetor().texts)
            if (std::get<0>(k) == source) copies.push_back({{page, std::get<1>(k), std::get<2>(k)}, text});
        for (auto& [k, text] : copies) Sheetor().texts[k] = text;
        return 0;
    }
};

class Library final : public IRptObject {
public:
    Library() : m_doc(false) { ++Sheetor().liveObjects; }
    int QueryInterface(int id, void** out) override {
        // With hasDocument or hasEditor switched off, the query fails with a null pointer, which
        // lets a test take the plug-in through a library that lacks that part.
        if (id == RPT_IID_DOCUMENT && Sheetor().hasDocument) { *out = &m_doc; return 0; }
        if (id == RPT_IID_EDITOR && Sheetor().hasEditor) { *out = &m_editor; return 0; }
        *out = nullptr;
        return 1;
    }
    int AddRef() override { return 1; }
    int Release() override { DeletingDestructor(1); return 0; }
    void DeletingDestructor(unsigned flags) override {
        --Sheetor().liveObjects;
        if (flags & 1) delete this;
    }

private:
    Document m_doc;
    Editor m_editor;
};

}  // namespace
}  // namespace standin

extern "C" IRptObject* CreateSheetorObject() { return new standin::Library; }
