// DllSheetor: the report-document library. One process-wide library object
// holds the report document (a template's sheets and what the plug-in wrote
// into them) and its element editor; print documents are copies of it bound
// to a printer.
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <memory>

#include "platform/Debug.h"
#include "platform/gdi/Gdi.h"
#include "sheetview/SheetApi.h"
#include "sheetview/engine/Document.h"
#include "sheetview/lib/RptObjects.h"

namespace kv::sheetor {

using kv::sheet::Document;
using kv::sheet::FromQString;
using kv::sheet::ToQString;

namespace {

// The line end is added here, so callers pass bare text.
void Debug(const QString& text) { OutputDebugStringW(FromQString(text + QStringLiteral("\r\n")).GetString()); }

}  // namespace

// The document interface over a model; the screen document and every print
// document have one.
class DocumentView final : public IRptDocument {
public:
    // Only a reference is kept, so the model must outlive the view. `print` is fixed for life and
    // decides whether rectangles concern the window or a printer.
    DocumentView(Document& doc, bool print) : m_doc(doc), m_print(print) {}

    Document& Model() { return m_doc; }
    // A message of the view's own hides the document's, which is why OpenTemplate clears m_error
    // before it loads.
    const QString& LastError() const { return m_error.isEmpty() ? m_doc.LastError() : m_error; }

    int QueryInterface(int, void** out) override {
        *out = nullptr;
        return 1;
    }
    // The view is a member of Library or PrintObject, so counting here frees nothing; the pointer
    // is good only while its owner is held.
    int AddRef() override { return 1; }
    int Release() override { return 1; }

    int OpenTemplate(CString path) override {
        m_error.clear();
        return m_doc.Open(ToQString(path)) ? 0 : 1;
    }
    // The list is only left pending in the document. ApplyPageList is the separate second step, so
    // a host calls both, in this order.
    int SetPageList(const RptPageList* list) override {
        if (!list) return 1;
        m_doc.SetPendingList(list->pages);
        return 0;
    }
    int ApplyPageList() override {
        m_doc.ApplyPendingList();
        return 0;
    }
    int GetDefaultStyle(RptDocStyle* style) override {
        if (!style) return 1;
        *style = m_style;
        return 0;
    }
    int SetDefaultStyle(const RptDocStyle* style) override {
        if (!style) return 1;
        m_style = *style;
        return 0;
    }
    int SetDrawParams(const void* params) override {
        if (!params) return 1;
        // The pointer is untyped but must lead to a whole RptDrawParams, as all of it is copied.
        m_params = *static_cast<const RptDrawParams*>(params);
        m_hasParams = true;
        if (!m_print) {
            // Read as left, top, right, bottom: {20, 10, 1070, 1495} gives a view 1050 wide and
            // 1485 high. A print document skips this because its target comes from the printer's
            // layout.
            const auto* r = m_params.rect;
            m_doc.SetViewRect(QRectF(QPointF(r[0], r[1]), QPointF(r[2], r[3])));
        }
        return 0;
    }
    int SetEditState(int state) override {
        m_editState = state;
        return 0;
    }
    int Refresh() override { return 0; }
    // Takes a position among the shown pages, from 0: with two pages shown, 1 is the second and 2
    // is refused.
    int SelectPage(int page) override { return m_doc.Select(page) ? 0 : 1; }

    // Needs the printer that GetPageRect stored, so that call comes first. `from` and `to` are
    // positions among the shown pages, counted from 1, not page numbers.
    int PrintPages(int from, int to) override {
        QPrinter* printer = m_printerDc ? m_printerDc->Printer() : nullptr;
        const int count = m_doc.PageCount();
        if (!printer) {
            m_error = QStringLiteral("no printer: the print document has not been given a printer");
            Debug(m_error);
            return 1;
        }
        // Zero or less means an open end. With 5 pages, (0, 0) prints 1 to 5 and (3, 99) prints 3
        // to 5, while (6, 0) becomes 6 to 5 and is refused, as is any range of an empty document.
        if (from <= 0) from = 1;
        if (to <= 0 || to > count) to = count;
        if (from > to) {
            m_error = QStringLiteral("no pages to print (%1 to %2 of %3)").arg(from).arg(to).arg(count);
            Debug(m_error);
            return 1;
        }
        // The host may have started the print job on its device context;
        // then its painter and page breaks are used.
        QPainter* hostPainter = m_printerDc->Painter();
        const bool hostJob = hostPainter && hostPainter->isActive();
        QPainter own;
        QPainter* painter = hostPainter;
        if (!hostJob) {
            if (!own.begin(printer)) {
                m_error = QStringLiteral("the printer cannot be opened");
                Debug(m_error);
                return 1;
            }
            painter = &own;
        }
        const QPageLayout layout = printer->pageLayout();
        const QRectF paper = layout.fullRectPixels(printer->resolution());
        const QRectF printable = layout.paintRectPixels(printer->resolution());
        // The page is placed on the paper, not on its printable part.
        const QPointF origin = printer->fullPage() ? QPointF() : printable.topLeft() - paper.topLeft();
        // Without full-page mode the painter's zero point is the corner of the printable part.
        // With margins of 100 pixels at left and top the target starts at (-100, -100), which puts
        // the page's corner on the paper's edge. In full-page mode no shift is needed.
        const QRectF target(-origin, paper.size());
        for (int i = from; i <= to; ++i) {
            // A host's job wants each page bracketed by StartPage and EndPage. In the view's own
            // job begin() has already opened the first page, so newPage() is called only from the
            // second on: twice for pages 2 to 4.
            if (hostJob) {
                m_printerDc->StartPage();
            } else if (i > from && !printer->newPage()) {
                m_error = QStringLiteral("the printer refused a new page");
                Debug(m_error);
                own.end();
                return 1;
            }
            m_doc.Render(i - 1, *painter, target);
            if (hostJob) m_printerDc->EndPage();
        }
        // Only a job begun here is ended here; the host finishes its own.
        if (!hostJob && !own.end()) {
            m_error = QStringLiteral("the print job did not finish");
            Debug(m_error);
            return 1;
        }
        return 0;
    }

    int GetPageSize(RptIntPair* out) override {
        if (!out) return 1;
        out->first = static_cast<int>(std::lround(m_doc.PageWidth()));
        out->second = static_cast<int>(std::lround(m_doc.PageHeight()));
        return 0;
    }
    // The selected position counts from 0: with the second of two pages selected the pair is 1 and
    // 2.
    int GetPagePosition(RptIntPair* out) override {
        if (!out) return 1;
        out->first = m_doc.Selected();
        out->second = m_doc.PageCount();
        return 0;
    }
    int GetDocumentValue() override { return m_doc.PageCount(); }

    // On screen this returns the view rectangle and ignores `a`. On a print document `a` is a
    // device context handle, and the call also binds that printer for PrintPages. Without a usable
    // printer the rectangle stays empty and an earlier binding is kept.
    RECT* GetPageRect(RECT* out, std::intptr_t a, int) override {
        if (!out) return out;
        *out = RECT{0, 0, 0, 0};
        if (m_print) {
            // The print document is given the printer's device context here.
            CDC* dc = a ? CDC::FromHandle(reinterpret_cast<HDC>(a)) : nullptr;
            if (dc && dc->Printer()) {
                // The device context is borrowed, so it must stay alive until PrintPages has
                // returned.
                m_printerDc = dc;
                QPrinter* p = dc->Printer();
                const QRect page = p->pageLayout().paintRectPixels(p->resolution());
                *out = RECT{0, 0, page.width(), page.height()};
            }
            return out;
        }
        // Rounded outward to whole pixels. Right and bottom are computed as left plus width and
        // top plus height because QRect::right() is one less: left 20 and width 1050 must give
        // 1070, not 1069.
        const QRect r = m_doc.ViewRect().toAlignedRect();
        *out = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        return out;
    }

    IRptObject* CreatePrintDocument() override;

    int ExportImages(const RptImageExport* request) override {
        if (!request) return 1;
        QString error;
        // Requests number the pages from 1 and the document from 0, so number 1 exports index 0.
        if (!m_doc.ExportImage(request->number - 1, ToQString(request->path), request->format, request->value, &error)) {
            m_error = error;
            Debug(QStringLiteral("Page image not written: ") + error);
            return 1;
        }
        m_error.clear();
        return 0;
    }

private:
    Document& m_doc;
    bool m_print;
    RptDocStyle m_style;
    RptDrawParams m_params;
    bool m_hasParams = false;
    int m_editState = 0;
    CDC* m_printerDc = nullptr;
    QString m_error;
};

// Refuses null pointers with 1 before they are dereferenced, and otherwise passes the document's
// result back unchanged.
class Editor final : public kv::rpt::Inner<IRptElementEditor> {
public:
    explicit Editor(Document& doc) : m_doc(doc) {}

    int FindElementAt(int x, int y, RptEditTarget* out) override { return out ? m_doc.FindElementAt(x, y, out) : 1; }
    int InitSeries(const RptElementKey* k, const RptSeriesRecord* s) override { return k && s ? m_doc.InitSeries(*k, *s) : 1; }
    int SetCellStyle(const RptElementKey* k, const RptCellStyle* s) override { return k && s ? m_doc.SetCellStyle(*k, *s) : 1; }
    int SetText(const RptElementKey* k, const RptTextContent* c) override { return k && c ? m_doc.SetText(*k, *c) : 1; }
    // The record goes on as a pointer, unlike the other setters, because callers hand in an array
    // of axes.
    int SetAxis(const RptElementKey* k, const RptAxisRecord* a) override { return k && a ? m_doc.SetAxis(*k, a) : 1; }
    int AddSeries(const RptElementKey* k, const RptSeriesRecord* s) override { return k && s ? m_doc.AddSeries(*k, *s) : 1; }
    int AddShape(const RptElementKey* k, const RptShapeRecord* s) override { return k && s ? m_doc.AddShape(*k, *s) : 1; }
    int AddScatterSeries(const RptElementKey* k, const RptScatterData* s) override {
        return k && s ? m_doc.AddScatterSeries(*k, *s) : 1;
    }
    int SetSeriesFill(const RptElementKey* k, const RptSeriesFill* f) override { return k && f ? m_doc.SetSeriesFill(*k, *f) : 1; }
    int SetBarChart(const RptElementKey* k, const RptChartData* c) override { return k && c ? m_doc.SetBarChart(*k, *c) : 1; }
    int SetPieChart(const RptElementKey* k, const RptChartData* c) override { return k && c ? m_doc.SetPieChart(*k, *c) : 1; }
    int GetText(const RptElementKey* k, RptTextContent* out) override { return k && out ? m_doc.GetText(*k, out) : 1; }
    int GetAxes(const RptElementKey* k, RptAxisRecord* a) override { return k && a ? m_doc.GetAxes(*k, a) : 1; }
    int ResetSeries(const RptElementKey* k, const RptSeriesRecord* s) override { return k && s ? m_doc.ResetSeries(*k, *s) : 1; }
    int GetSeriesFill(const RptElementKey* k, RptSeriesFill* f) override { return k && f ? m_doc.GetSeriesFill(*k, f) : 1; }
    // Both arguments are page numbers, not positions in the shown list.
    int ClonePage(int source, int page) override { return m_doc.ClonePage(source, page); }

private:
    Document& m_doc;
};

// A print document: a copy of the pages at the time of printing.
class PrintObject final : public kv::rpt::Counted<PrintObject> {
public:
    explicit PrintObject(const Document& doc) : m_doc(doc), m_view(m_doc, true) {}
    void* Offer(int id) { return id == RPT_IID_DOCUMENT ? static_cast<IRptDocument*>(&m_view) : nullptr; }

private:
    // Must stay declared before m_view, which is bound to this copy and not to the constructor's
    // argument.
    Document m_doc;
    DocumentView m_view;
};

// Defined here because PrintObject must be complete, and it holds a DocumentView by value. Each
// call makes a new object whose one reference belongs to the caller.
IRptObject* DocumentView::CreatePrintDocument() { return new PrintObject(m_doc); }

// The library object: one per process, counted.
class Library final : public IRptObject {
public:
    Library() : m_view(m_doc, false), m_editor(m_doc) {}
    // Handing out an interface adds no reference, so both pointers last only as long as the
    // caller's hold on the library.
    int QueryInterface(int id, void** out) override {
        if (id == RPT_IID_DOCUMENT) {
            *out = static_cast<IRptDocument*>(&m_view);
            return 0;
        }
        if (id == RPT_IID_EDITOR) {
            *out = static_cast<IRptElementEditor*>(&m_editor);
            return 0;
        }
        *out = nullptr;
        return 1;
    }
    int AddRef() override { return ++m_refs; }
    int Release() override;
    // Shared by every holder: destroying it is dropping one's reference.
    void DeletingDestructor(unsigned) override { Release(); }

private:
    Document m_doc;
    DocumentView m_view;
    Editor m_editor;
    // Starts at 0, unlike Counted, because CreateSheetorObject adds a reference for every caller,
    // the first included.
    int m_refs = 0;
};

namespace {
Library* g_library = nullptr;
}

int Library::Release() {
    // The count is copied because no member may be touched after the delete. With two holders the
    // first release returns 1 and the second destroys the object and returns 0.
    const int left = --m_refs;
    if (left <= 0) {
        // Cleared so that the next CreateSheetorObject builds a new library, with a new document,
        // instead of returning a dead pointer.
        if (g_library == this) g_library = nullptr;
        delete this;
        return 0;
    }
    return left;
}

}  // namespace kv::sheetor

// Every call must be matched by one Release, even though all callers share the object.
extern "C" __attribute__((visibility("default"))) IRptObject* CreateSheetorObject() {
    using kv::sheetor::g_library;
    if (!g_library) g_library = new kv::sheetor::Library;
    g_library->AddRef();
    return g_library;
}

namespace kv::rpt {

namespace {
// Gives null for a null pointer or another implementation of the interface; the functions below
// then answer with an empty value.
kv::sheetor::DocumentView* View(IRptDocument* doc) { return doc ? dynamic_cast<kv::sheetor::DocumentView*>(doc) : nullptr; }
}  // namespace

int PageCount(IRptDocument* doc) {
    auto* v = View(doc);
    return v ? v->Model().PageCount() : 0;
}

// `index` counts shown pages from 0. With pages 1, 11 and 4 shown, index 1 gives 11 and index 3
// gives 0.
int PageNumber(IRptDocument* doc, int index) {
    auto* v = View(doc);
    const kv::sheet::Sheet* s = v ? v->Model().ShownSheet(index) : nullptr;
    return s ? s->number : 0;
}

QSizeF PageSizeMm(IRptDocument* doc) {
    auto* v = View(doc);
    // An invalid size, not a default paper, tells the caller that no template is loaded.
    if (!v || !v->Model().HasTemplate()) return QSizeF();
    return QSizeF(v->Model().PageWidth() / 10.0, v->Model().PageHeight() / 10.0);
}

bool RenderPage(IRptDocument* doc, int index, QPainter& painter, const QRectF& target) {
    auto* v = View(doc);
    return v && v->Model().Render(index, painter, target);
}

QString LastError(IRptDocument* doc) {
    auto* v = View(doc);
    return v ? v->LastError() : QString();
}

QString ElementText(IRptDocument* doc, int page, int element, int sub) {
    auto* v = View(doc);
    if (!v) return QString();
    const kv::sheet::Sheet* s = v->Model().SheetNumber(page);
    const kv::sheet::Element* e = s ? s->Find(element, sub) : nullptr;
    if (!e || (e->def.kind != kv::sheet::ElementKind::Text && e->def.kind != kv::sheet::ElementKind::Cell)) return QString();
    // Null means there is no such text element, while an element without text gives an empty
    // string that is not null. Callers can tell them apart with isNull().
    return e->text.isNull() ? QStringLiteral("") : e->text;
}

const kv::sheet::Document* Model(IRptDocument* doc) {
    auto* v = View(doc);
    return v ? &v->Model() : nullptr;
}

}  // namespace kv::rpt
