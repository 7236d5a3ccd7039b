#pragma once
// The single-document shell: menus from menu templates, the frame window with
// its menu bar, toolbar and status bar, documents, views, the scroll view and
// the document template. Commands go to the active view, then its document,
// then the frame, then the application; update-command-UI handlers set the
// state of menu items before a menu shows and of toolbar buttons after every
// command.
#include <functional>
#include <memory>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gui/App.h"
#include "platform/gui/Controls.h"

class QMainWindow;
class QMenu;
class CDocument;
class CView;
class CFrameWnd;
class CDocTemplate;
struct CPrintInfo;

// ---- run-time classes (what the document template creates) ----------------------
struct CRuntimeClass {
    const char* m_lpszClassName;
    CObject* (*m_pfnCreateObject)();
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};
namespace kv {
template <class T>
CRuntimeClass* RuntimeClassOf(const char* name) {
    static CRuntimeClass rc{name, []() -> CObject* { return new T; }};
    return &rc;
}
}  // namespace kv
#define RUNTIME_CLASS(cls) (::kv::RuntimeClassOf<cls>(#cls))

// ---- menus ------------------------------------------------------------------------
constexpr UINT MF_STRING = 0x0000, MF_ENABLED = 0x0000, MF_GRAYED = 0x0001, MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000, MF_CHECKED = 0x0008, MF_POPUP = 0x0010, MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400, MF_SEPARATOR = 0x0800;

class CMenu : public CObject {
public:
    CMenu() = default;
    ~CMenu() override;
    HMENU m_hMenu = nullptr;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    static CMenu* FromHandle(HMENU h) { return reinterpret_cast<CMenu*>(h); }

    BOOL CreateMenu();
    BOOL CreatePopupMenu() { return CreateMenu(); }
    // A fresh copy of the menu template with this id.
    BOOL LoadMenu(UINT id);
    HMENU Detach();

    UINT GetMenuItemCount() const { return static_cast<UINT>(m_items.size()); }
    // Command id at a position: 0 for a separator, -1 (as UINT) for a pop-up.
    UINT GetMenuItemID(int pos) const;
    CMenu* GetSubMenu(int pos) const;
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    UINT GetMenuState(UINT item, UINT flags) const;
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr);
    BOOL InsertMenu(UINT pos, UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr);
    // Renames or replaces an item; a pop-up given by position keeps its items
    // when the new id is its own handle.
    BOOL ModifyMenu(UINT item, UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr);
    BOOL RemoveMenu(UINT item, UINT flags);
    BOOL DeleteMenu(UINT item, UINT flags) { return RemoveMenu(item, flags); }
    UINT EnableMenuItem(UINT item, UINT enable);
    UINT CheckMenuItem(UINT item, UINT check);
    // Called whenever the menu (or a sub-menu) changes.
    std::function<void()> m_onChange;

    struct Item {
        UINT id = 0;
        CString text;
        UINT flags = 0;
        std::unique_ptr<CMenu> popup;
    };
    const std::vector<Item>& Items() const { return m_items; }

private:
    Item* Find(UINT item, UINT flags, CMenu** owner = nullptr);
    const Item* Find(UINT item, UINT flags) const;
    void Changed() const;
    std::vector<Item> m_items;
    CMenu* m_parent = nullptr;
};

// ---- tool bar and status bar ------------------------------------------------------
constexpr UINT TBSTYLE_FLAT = 0x0800, TBSTYLE_TOOLTIPS = 0x0100;
constexpr UINT CBRS_TOP = 0x2000, CBRS_BOTTOM = 0x8000, CBRS_GRIPPER = 0x00400000, CBRS_TOOLTIPS = 0x0010;
constexpr UINT CBRS_FLYBY = 0x0020, CBRS_SIZE_DYNAMIC = 0x0040, CBRS_ALIGN_ANY = 0xF000, CBRS_BORDER_BOTTOM = 0x0800;
constexpr UINT CBRS_BORDER_TOP = 0x0200;
constexpr UINT TBBS_BUTTON = 0x0000, TBBS_SEPARATOR = 0x0001, TBBS_CHECKBOX = 0x0002;
constexpr UINT SBPS_NORMAL = 0x0000, SBPS_NOBORDERS = 0x0100, SBPS_STRETCH = 0x0800, SBPS_DISABLED = 0x04000000;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800, AFX_IDW_STATUS_BAR = 0xE801, AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT ID_SEPARATOR = 0, ID_INDICATOR_CAPS = 0xE700, ID_INDICATOR_NUM = 0xE701, ID_INDICATOR_SCRL = 0xE702;
constexpr UINT ILC_COLOR24 = 0x0018, ILC_MASK = 0x0001;

class CImageList {
public:
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // Splits the bitmap into images of the list's width, left to right.
    int Add(CBitmap* bitmap, COLORREF mask);
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    const QImage* Image(int i) const { return i >= 0 && i < GetImageCount() ? &m_images[static_cast<size_t>(i)] : nullptr; }
    BOOL DeleteImageList() { m_images.clear(); return TRUE; }
    CSize ImageSize() const { return m_size; }
private:
    CSize m_size;
    std::vector<QImage> m_images;
};

class CToolBar;
class CToolBarCtrl {
public:
    explicit CToolBarCtrl(CToolBar* bar) : m_bar(bar) {}
    CImageList* SetImageList(CImageList* list);
    BOOL SetButtonWidth(int minWidth, int maxWidth);
private:
    CToolBar* m_bar;
};

class CToolBar : public CWnd {
public:
    CToolBar();
    ~CToolBar() override;
    BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                  CRect borders = CRect(0, 0, 0, 0), UINT id = AFX_IDW_TOOLBAR);
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR) {
        return CreateEx(parent, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), id);
    }
    // ids null: `count` empty buttons to fill with SetButtonInfo.
    BOOL SetButtons(const UINT* ids, int count);
    void SetButtonInfo(int index, UINT id, UINT style, int image);
    UINT GetItemID(int index) const;
    int CommandToIndex(UINT id) const;
    BOOL SetButtonText(int index, LPCTSTR text);
    CString GetButtonText(int index) const;
    void SetSizes(SIZE button, SIZE image);
    CSize GetButtonSize() const { return m_buttonSize; }
    CToolBarCtrl& GetToolBarCtrl() { return m_ctrl; }
    void EnableDocking(DWORD) {}
    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    bool IsButtonEnabled(int index) const;
    // Presses a button as a user would (the frame hears its command).
    void ClickButton(int index);
    // The tool tip of a button: asked of the frame with TTN_NEEDTEXTW for the
    // button's command (at most 80 characters); empty without CBRS_TOOLTIPS
    // or when nobody answers, and then no tip shows.
    CString GetToolTipText(int index) const;
    // Sets the buttons' states from the update-command-UI handlers of `target`.
    void OnUpdateCmdUI(CCmdTarget* target);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    friend class CToolBarCtrl;
    void Rebuild();
    struct Button {
        UINT id = 0;
        UINT style = 0;
        int image = -1;
        CString text;
        bool enabled = true;
        bool checked = false;
    };
    std::vector<Button> m_buttons;
    CImageList* m_images = nullptr;
    CSize m_buttonSize{23, 22};
    CSize m_imageSize{16, 15};
    CToolBarCtrl m_ctrl{this};
};

class CStatusBar : public CWnd {
public:
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
    BOOL SetIndicators(const UINT* ids, int count);
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    BOOL SetPaneText(int index, LPCTSTR text, BOOL update = TRUE);
    CString GetPaneText(int index) const;
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    // What a pane shows: lock-key indicator panes show their text only while
    // their key is on.
    CString GetShownText(int index) const;
protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void Refresh();
    struct Pane {
        UINT id = 0;
        UINT style = 0;
        int width = 0;
        CString text;
    };
    std::vector<Pane> m_panes;
};

namespace kv {
// Lock-key state as the status bar's indicators see it (Qt does not report
// the keys' toggles; the program or a test sets them).
void SetLockKeyState(UINT indicatorId, bool on);
bool LockKeyState(UINT indicatorId);
}  // namespace kv

// ---- documents and views ---------------------------------------------------------
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
};

class CDocument : public CCmdTarget {
public:
    CDocument() = default;
    ~CDocument() override;
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCTSTR path);
    virtual BOOL OnSaveDocument(LPCTSTR path) { SetModifiedFlag(FALSE); return TRUE; }
    // Closes the document's frames; deletes the document when auto-delete is on.
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}
    virtual BOOL SaveModified() { return TRUE; }
    virtual BOOL CanCloseFrame(CFrameWnd*) { return SaveModified(); }
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* pHint = nullptr);
    void AddView(CView* view);
    void RemoveView(CView* view);
    void SetTitle(LPCTSTR title) { m_strTitle = title; }
    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetPathName(LPCTSTR path, BOOL addToMru = TRUE);
    const CString& GetPathName() const { return m_strPathName; }
    void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }
    BOOL IsModified() const { return m_bModified; }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* info) override;

    BOOL m_bAutoDelete = TRUE;
    CDocTemplate* m_pDocTemplate = nullptr;

protected:
    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    std::vector<CView*> m_views;
};

class CView : public CWnd {
public:
    CView() = default;
    ~CView() override;
    CDocument* GetDocument() const { return m_pDocument; }
    virtual void OnDraw(CDC* dc) = 0;
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* pHint) { Invalidate(); }
    virtual void OnPrepareDC(CDC* dc, void* printInfo = nullptr) {}
    CFrameWnd* GetParentFrame() const;

    // Printing: the print dialog (or the application's printer for a direct
    // print and the preview), then every page through OnPrint, which paints
    // OnDraw into the printer DC.
    virtual BOOL OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info) {}
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info) {}
    virtual void OnPrint(CDC* dc, CPrintInfo* info) { OnDraw(dc); }
    BOOL DoPreparePrinting(CPrintInfo* info);
    // The framework's print (57607), direct print (57608) and print preview (57609).
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* info) override;

    CDocument* m_pDocument = nullptr;

protected:
    void OnPaint() override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    BOOL PrintPages(CDC& dc, CPrintInfo& info);
    void PrintTo(BOOL direct);
    friend class CFrameWnd;
};

class CScrollView : public CView {
public:
    static const SIZE sizeDefault;
    void SetScrollSizes(int mapMode, SIZE total, const SIZE& page = sizeDefault, const SIZE& line = sizeDefault);
    CSize GetTotalSize() const { return m_total; }
    CPoint GetScrollPosition() const;
    void ScrollToPosition(POINT pt);
    CPoint GetDeviceScrollPosition() const { return GetScrollPosition(); }
    void OnPrepareDC(CDC* dc, void* printInfo = nullptr) override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnSize(UINT type, int cx, int cy) override;
    void UpdateBars();
    CSize m_total{0, 0};
    CSize m_page{0, 0};
    CSize m_line{0, 0};
};

// ---- frames --------------------------------------------------------------------------
class CFrameWnd : public CWnd {
public:
    CFrameWnd();
    ~CFrameWnd() override;
    // Creates the window with the menu template `resourceId`.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr,
                           CCreateContext* context = nullptr);
    virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnClose() override;

    CView* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(CView* view) { m_pActiveView = view; }
    CDocument* GetActiveDocument() const;
    void RecalcLayout(BOOL = TRUE) {}
    void EnableDocking(DWORD) {}
    void DockControlBar(CWnd*, UINT = 0, LPCRECT = nullptr) {}
    void ActivateFrame(int cmdShow = -1);
    void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);

    // The menu bar: the frame owns its menu; the Qt menu bar is rebuilt from it
    // when it changes.
    CMenu* GetMenu() const override { return m_menu.get(); }
    BOOL SetMenu(CMenu* menu);  // takes ownership; null removes the bar
    // Runs the update-command-UI handlers of a pop-up's items (before it shows).
    void UpdateMenuState(CMenu* popup);
    // Runs the update handlers of every menu item and toolbar button.
    void OnUpdateCmdUIs() override;
    // Chooses a menu command as a user would.
    BOOL InvokeMenuCommand(UINT id);
    // The enabled / checked state a menu item shows.
    bool IsMenuItemEnabled(UINT id) const;
    bool IsMenuItemChecked(UINT id) const;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* info) override;
    BOOL OnCommand(WPARAM w, LPARAM l) override;

    UINT m_nIDResource = 0;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void RebuildMenuBar();
    CToolBar* FindToolBar() const;
    std::unique_ptr<CMenu> m_menu;
    CView* m_pActiveView = nullptr;
    CCreateContext* m_pContext = nullptr;
    std::unique_ptr<CView> m_ownedView;
    bool m_menuDirty = false;

    DECLARE_MESSAGE_MAP()
};

// ---- document template ------------------------------------------------------------------
class CDocTemplate : public CCmdTarget {
public:
    CDocTemplate(UINT resourceId, CRuntimeClass* docClass, CRuntimeClass* frameClass, CRuntimeClass* viewClass);
    ~CDocTemplate() override;
    virtual CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) = 0;
    UINT GetResourceId() const { return m_nIDResource; }
protected:
    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
};

// One document and one frame for the whole run.
class CSingleDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
    ~CSingleDocTemplate() override;
    // null path: a new document (OnNewDocument), else OnOpenDocument(path).
    CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) override;
    CDocument* GetDocument() const { return m_pOnlyDoc; }
    CFrameWnd* GetFrame() const { return m_pFrame; }
private:
    CDocument* m_pOnlyDoc = nullptr;
    CFrameWnd* m_pFrame = nullptr;
};

// The application's document templates and standard file commands.
namespace kv {
void AddDocTemplate(CWinApp* app, CDocTemplate* tmpl);  // the app owns it
CDocTemplate* FirstDocTemplate(CWinApp* app);
}  // namespace kv

constexpr UINT ID_FILE_NEW = 0xE100, ID_FILE_OPEN = 0xE101, ID_FILE_SAVE = 0xE103, ID_FILE_PRINT = 0xE107;
constexpr UINT ID_FILE_PRINT_SETUP = 0xE106, ID_APP_ABOUT = 0xE140, ID_APP_EXIT = 0xE141;
constexpr UINT ID_VIEW_TOOLBAR = 0xE800, ID_VIEW_STATUS_BAR = 0xE801;
