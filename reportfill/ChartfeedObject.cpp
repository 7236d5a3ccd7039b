/*
 * Implements the report object: it loads and fills the template through m_filler, passes page and
 * drawing requests to the document, and lets the user change a text element in a child rich-edit
 * window. Three library objects live as long as the plug-in is loaded, and their interfaces are
 * asked for again on each call and used as borrowed pointers. BeginEdit stores the element it hit
 * in m_target, which EndEdit needs to write the text back. Print prepares a separate document that
 * PrintObjectCall and print-based image exports depend on.
 */
#include "reportfill/ChartfeedObject.h"

#include <QTimer>
#include <new>

#include "platform/gdi/Gdi.h"
#include "platform/gui/App.h"

// ---------------------------------------------------------------------------
// The plug-in's application object and the three library objects it keeps.

namespace {

// Owned by theApp. The pointers can be null if creation failed or after ExitInstance, so code that
// calls through them tests them first.
IRptObject* g_pLibrary = nullptr;
IRptObject* g_pVarno = nullptr;
IRptObject* g_pFolder = nullptr;

class CChartfeedApp {
public:
    CChartfeedApp() { InitInstance(); }
    ~CChartfeedApp() { ExitInstance(); }
    // Rich-edit support comes with the window layer; only the libraries remain.
    BOOL InitInstance() {
        g_pLibrary = CreateSheetorObject();
        g_pVarno = CreateVarnoObject();
        g_pFolder = CreatePathwyObject();
        return TRUE;
    }
    int ExitInstance() {
        // Setting the pointers to null after the release makes a second call harmless.
        for (IRptObject** p : {&g_pLibrary, &g_pVarno, &g_pFolder}) {
            if (*p) (*p)->Release();
            *p = nullptr;
        }
        return 0;
    }
};

// Its constructor runs when the library is loaded and its destructor when it is unloaded. The
// three pointers start as constant nulls, so no later initialisation overwrites what InitInstance
// stores.
CChartfeedApp theApp;

}  // namespace

// These three return borrowed pointers. The caller must not release them, because ExitInstance
// does so.
IRptObject* RptLibraryObject() { return g_pLibrary; }
IRptObject* RptVarnoObject() { return g_pVarno; }
IRptObject* RptFolderObject() { return g_pFolder; }

// C linkage keeps the exported name unmangled for lookup by name. The caller ends the object's
// life with Release; the result is null when the object's memory cannot be allocated.
extern "C" __attribute__((visibility("default"))) IRptChartfeedObject* CreateRptChartfeedObject() {
    return new (std::nothrow) CRptChartfeedObject();
}

// ---------------------------------------------------------------------------
// In-place editor

// The edit ends right after the event that ends it: its window cannot be
// destroyed while it is still handling that event. The call is dropped when
// the window has gone by then (ended by the host, or the object destroyed).
void CInPlaceRichEdit::EndAfterThisEvent() {
    QWidget* w = GetQWidget();
    // The owner is null while EndEdit or the destructor takes the window down, so the focus loss
    // they cause queues nothing.
    if (!w || !m_pOwner) return;
    CRptChartfeedObject* owner = m_pOwner;
    QTimer::singleShot(0, w, [owner] { owner->EndEdit(); });
}

// Escape ends the edit by the same route as a focus loss, so the typed text is written back and
// not discarded. TRUE marks the key as handled.
BOOL CInPlaceRichEdit::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && msg->hwnd == m_hWnd) {
        EndAfterThisEvent();
        return TRUE;
    }
    return CRichEditCtrl::PreTranslateMessage(msg);
}

void CInPlaceRichEdit::OnKillFocus(CWnd* next) {
    CRichEditCtrl::OnKillFocus(next);
    EndAfterThisEvent();
}

// ---------------------------------------------------------------------------
// Report object

CRptChartfeedObject::CRptChartfeedObject() : m_filler(this) { m_edit.m_pOwner = this; }

CRptChartfeedObject::~CRptChartfeedObject() {
    if (m_pPrintDoc) m_pPrintDoc->Release();
    m_pPrintDoc = nullptr;
    // Must come before DestroyWindow: the focus loss would otherwise queue EndEdit on an object
    // that is being destroyed.
    m_edit.m_pOwner = nullptr;
    if (m_edit.IsWindow()) m_edit.DestroyWindow();
}

// Ids 1 and 21 both yield this object, with 0 as the result; other ids give null and 2. No
// reference is counted.
int CRptChartfeedObject::QueryInterface(int id, void** out) {
    if (id == 1 || id == 21) {
        *out = this;
        return 0;
    }
    *out = nullptr;
    return 2;
}

// There is no reference count, AddRef being a stub, so the first Release deletes the object.
int CRptChartfeedObject::Release() {
    DeletingDestructor(1);
    return 0;
}

// Bit 0 selects between destroying and freeing the object and running the destructor alone, which
// leaves the memory to the caller.
void CRptChartfeedObject::DeletingDestructor(unsigned flags) {
    if (flags & 1) delete this;
    else this->~CRptChartfeedObject();
}

// Null when the library object is missing or refuses the interface; callers must test for it.
IRptDocument* CRptChartfeedObject::Document() {
    IRptDocument* doc = nullptr;
    if (g_pLibrary && g_pLibrary->QueryInterface(RPT_IID_DOCUMENT, reinterpret_cast<void**>(&doc)) == 0) return doc;
    return nullptr;
}

IRptElementEditor* CRptChartfeedObject::Editor() {
    IRptElementEditor* ed = nullptr;
    if (g_pLibrary && g_pLibrary->QueryInterface(RPT_IID_EDITOR, reinterpret_cast<void**>(&ed)) == 0) return ed;
    return nullptr;
}

// Reads the style first so that only flags changes and the other settings survive. doc must not be
// null.
void CRptChartfeedObject::ApplyDefaultStyle(IRptDocument* doc) {
    RptDocStyle style;
    doc->GetDefaultStyle(&style);
    style.flags = 255;
    doc->SetDefaultStyle(&style);
    doc->Refresh();
}

int CRptChartfeedObject::Init() {
    IRptFolder* folder = nullptr;
    if (g_pFolder) g_pFolder->QueryInterface(RPT_IID_FOLDER, reinterpret_cast<void**>(&folder));
    IRptDocument* doc = Document();
    IRptElementEditor* ed = Editor();
    m_filler.LoadTemplate(ed, doc, 100.0, 100.0);
    if (doc) ApplyDefaultStyle(doc);
    return 0;
}

int CRptChartfeedObject::Fill() {
    m_filler.FillPages();
    return 0;
}

int CRptChartfeedObject::BeginEdit(int x, int y) {
    m_target.x = x;
    m_target.y = y;
    // The search takes x and y from m_target and fills in the element, its rectangle and its text.
    // Non-zero means there is nothing to edit here.
    if (FindEditableElement(&m_target) != 0) return 0;
    // m_target already describes the new element, so a window still open is dropped without
    // EndEdit, which would write the old text into the new element.
    if (m_edit.IsWindow()) m_edit.DestroyWindow();
    // Turns position and size into edges: left 100 and width 50 give right 150.
    RECT r{m_target.left, m_target.top, m_target.left + m_target.width, m_target.top + m_target.height};
    if (!m_pParentWnd || !m_edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, r, m_pParentWnd, 123))
        return 0;
    m_edit.SetWindowText(m_target.text.GetString());
    m_edit.SetFocus();
    m_edit.Invalidate(TRUE);
    return 0;
}

int CRptChartfeedObject::EndEdit() {
    if (!m_edit.IsWindow()) return 0;
    // Ending runs once: the focus loss that destroying the window causes must
    // not end the same edit again.
    CRptChartfeedObject* owner = m_edit.m_pOwner;
    m_edit.m_pOwner = nullptr;
    // The text has to be fetched while the window still exists.
    CString text = m_edit.GetWindowText();
    if (IRptDocument* doc = Document()) {
        doc->SetEditState(16);
        doc->Refresh();
    }
    m_edit.DestroyWindow();
    // Restored so that Escape and focus loss work again for the next edit.
    m_edit.m_pOwner = owner;
    IRptElementEditor* ed = Editor();
    if (!ed) return 0;
    RptTextContent content;
    content.font.flags = 0;
    content.font.face = u"Times New Roman";
    content.font.size = 6.0;
    content.para.flags = 0;
    content.kind = 2;
    content.text = text;
    // Names the element found by BeginEdit by its page, element and sub numbers; both text parts
    // of the key stay empty.
    RptElementKey key{m_target.page, m_target.element, CString(), m_target.sub, CString()};
    return ed->SetText(&key, &content);
}

RECT CRptChartfeedObject::GetPageRect(int a, int b) {
    RECT r{0, 0, 0, 0};
    if (IRptDocument* doc = Document()) doc->GetPageRect(&r, a, b);
    return r;
}

// Returns 1 with or without a document.
int CRptChartfeedObject::SetDrawParams(const void* params) {
    if (IRptDocument* doc = Document()) {
        doc->SetDrawParams(params);
        doc->Refresh();
    }
    return 1;
}

RptIntPair CRptChartfeedObject::GetPagePosition() {
    RptIntPair p;
    if (IRptDocument* doc = Document()) doc->GetPagePosition(&p);
    return p;
}

RptIntPair CRptChartfeedObject::GetPageSize() {
    RptIntPair p;
    if (IRptDocument* doc = Document()) doc->GetPageSize(&p);
    return p;
}

int CRptChartfeedObject::GetDocumentValue() {
    IRptDocument* doc = Document();
    return doc ? doc->GetDocumentValue() : 0;
}

// Without an editor the result is 1, which BeginEdit treats like a miss.
int CRptChartfeedObject::FindEditableElement(RptEditTarget* target) {
    IRptElementEditor* ed = Editor();
    return ed ? ed->FindElementAt(target->x, target->y, target) : 1;
}

int CRptChartfeedObject::SelectPage(int page) {
    IRptDocument* doc = Document();
    return doc ? doc->SelectPage(page) : 1;
}

// Sets up the print document for the device: style, page rectangle and the printer's unprintable
// margin as offsets. Without a device context the offsets are 0. The pages themselves are
// requested through PrintObjectCall.
int CRptChartfeedObject::Print(HDC hdc) {
    CDC* dc = CDC::FromHandle(hdc);
    const int offX = dc ? dc->GetDeviceCaps(PHYSICALOFFSETX) : 0;
    const int offY = dc ? dc->GetDeviceCaps(PHYSICALOFFSETY) : 0;
    IRptDocument* doc = Document();
    if (!doc) return 0;
    // A second print replaces the print document of the first.
    if (m_pPrintDoc) m_pPrintDoc->Release();
    m_pPrintDoc = doc->CreatePrintDocument();
    IRptDocument* view = nullptr;
    if (!m_pPrintDoc || m_pPrintDoc->QueryInterface(RPT_IID_DOCUMENT, reinterpret_cast<void**>(&view)) != 0 || !view)
        return 0;
    ApplyDefaultStyle(view);
    RECT r{0, 0, 0, 0};
    view->GetPageRect(&r, reinterpret_cast<std::intptr_t>(hdc), 1);
    RptDrawParams params;
    params.rect[0] = r.left;
    params.rect[1] = r.top;
    params.rect[2] = r.right;
    params.rect[3] = r.bottom;
    params.offsetX = offX;
    params.offsetY = offY;
    view->SetDrawParams(&params);
    view->Refresh();
    return 0;
}

int CRptChartfeedObject::ReleasePrintObject() {
    if (m_pPrintDoc) m_pPrintDoc->Release();
    m_pPrintDoc = nullptr;
    return 0;
}

// Needs an earlier Print; without a print document the result is 1.
int CRptChartfeedObject::PrintObjectCall(int a, int b) {
    IRptDocument* view = nullptr;
    if (!m_pPrintDoc || m_pPrintDoc->QueryInterface(RPT_IID_DOCUMENT, reinterpret_cast<void**>(&view)) != 0 || !view)
        return 1;
    return view->PrintPages(a, b);
}

int CRptChartfeedObject::ExportImages(int number, int value, CString folder, int format, int fromPrint) {
    IRptObject* source = fromPrint ? m_pPrintDoc : g_pLibrary;
    IRptDocument* doc = nullptr;
    if (source && source->QueryInterface(RPT_IID_DOCUMENT, reinterpret_cast<void**>(&doc)) != 0) doc = nullptr;
    IRptFolder* fo = nullptr;
    if (g_pFolder && g_pFolder->QueryInterface(RPT_IID_FOLDER, reinterpret_cast<void**>(&fo)) != 0) fo = nullptr;
    // An unknown format falls back to 0, JPEG, which also keeps the index into kNames in range.
    if (format < 0 || format > 4) format = 0;
    CString target = folder;
    if (target.IsEmpty()) {
        CString base;
        if (fo) fo->GetBaseFolder(&base);
        target = base + (fromPrint ? u"/PrintImage" : u"/Image");
    }
    if (fo) fo->CreateFolder(target);
    static const char16_t* kNames[5] = {u"/%d.jpg", u"/%d.gif", u"/%d.tiff", u"/%d.png", u"/%d.bmp"};
    CString name;
    name.Format(kNames[format], number);
    RptImageExport request;
    request.number = number;
    request.value = value;
    request.format = format;
    // Folder /tmp/out, number 3 and format 3 give /tmp/out/3.png.
    request.path = target + name;
    if (!doc) return 1;
    return doc->ExportImages(&request);
}
