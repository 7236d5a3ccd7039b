/*
 * Builds the main window of each device family from a description: menu resource, toolbar strip,
 * button list and top menu texts. OnCreate asks the virtual Family() for that description, makes
 * the toolbar and status bar, fills in the texts and then places the window; LoadFrame applies the
 * texts once more after the base class has finished. Descriptions hold language keys that are
 * looked up in g_Language on use, so another ApplyTexts call switches toolbar and menu to a newly
 * loaded language. The R4 frame adds tool tips, the TQ7 frame picks its description by
 * g_nModelType, and CMainFrame is a plain frame without these descriptions.
 */
#include "ui/MainFrames.h"

#include <algorithm>
#include <memory>
#include <string>

#include "config/ConfigManager.h"
#include "config/Language.h"
#include "platform/CodePage.h"
#include "res/CommandIds.h"
#include "ui/KvdView.h"

namespace {

// Command items of every family menu and their language texts.
struct ItemText {
    // Finds the menu item and is also passed back as its new id, so the item keeps its command
    // when ModifyMenu replaces the text.
    UINT command;
    const char16_t* section;
    const char16_t* key;
};
// One table serves the menus of all families, so an entry added here changes the text in each menu
// that carries the command. The section is part of the lookup: the reference values and about
// items take theirs from other sections than the rest.
const ItemText kItemTexts[] = {
    {ID_OPEN_DATA, u"Menu Setting", u"IDS_OPEN_DATAS"},
    {ID_COPY_DATA, u"Menu Setting", u"IDS_COPY_DATA"},
    {ID_DELETE_DATA, u"Menu Setting", u"IDS_DELETE_DATA"},
    {ID_LINK_WAY, u"Menu Setting", u"IDS_SET_CONNECT"},
    {ID_SWITCH_USER, u"Menu Setting", u"IDS_SWITCH_USER"},
    {ID_EXIT_PROGRAM, u"Menu Setting", u"IDS_EXIT"},
    {ID_FILE_PATH, u"Menu Setting", u"IDS_SETFILE_PATH"},
    {ID_DOWNLOAD, u"Menu Setting", u"IDS_DOWN_LOAD"},
    {ID_REPORT, u"Menu Setting", u"IDS_MENU_PRINT"},
    {ID_FILE_PREVIEW_CASE, u"Menu Setting", u"IDS_FILE_PREVIEW"},
    {ID_FILE_PRINT_SETUP, u"Menu Setting", u"IDS_SELECT_PRINT"},
    {ID_REPORT_CONFIG, u"Menu Setting", u"IDS_CONFIG_REPORT"},
    {ID_STATISTICS, u"Menu Setting", u"IDS_LOOK_INFORMATION"},
    {ID_EDIT_BP_DATA, u"Menu Setting", u"IDS_BLOOD_DATAS"},
    {ID_PATIENT_DATA, u"Menu Setting", u"IDS_PATIENT_DATA"},
    {ID_SLEEP_PERIOD, u"Menu Setting", u"IDS_SLEEP_TIMES"},
    {ID_REFERENCE_VALUES, u"Case Setting", u"IDS_STANDARD_VALUES_Menu"},
    {ID_WEARING, u"Menu Setting", u"IDS_WEAR"},
    {ID_HELP_DOCUMENT, u"Menu Setting", u"IDS_HELP_DOCUMENT"},
    {ID_APP_ABOUT, u"Dialog Setting", u"IDS_ABOULT"},
};

// Shared by TQ7, ZW42X, R2X and R2, so a change here reaches four menu bars. Entries marked true
// are plain commands without a submenu and are addressed by command id; the others are addressed
// by position.
std::vector<TopMenuText> UserFamilyTops() {
    return {
        {false, 0, u"Menu Setting", u"IDS_FILE"},
        {false, 1, u"Menu Setting", u"IDS_DOWNLOADING"},
        {true, ID_UPLOAD, u"Menu Setting", u"IDS_UPLOAD"},
        {false, 3, u"Menu Setting", u"IDS_REPORTS"},
        {false, 4, u"Menu Setting", u"IDS_EDITS"},
        {true, ID_LANGUAGE, u"Menu Setting", u"IDS_LANGUAGE"},
        {false, 5, u"Case Setting", u"IDS_HELPS"},
    };
}

// Shared by HV9, R2X and R2, which each name their own bitmap. A button's index is also its image
// index, so the strips of these three families must hold 14 images in exactly this order.
std::vector<FrameButton> FourteenButtons() {
    return {
        {ID_WEARING, u"IDS_ADORN"},          {ID_UPLOAD, u"IDS_UPDATE_DATA"},   {ID_DOWNLOAD, u"IDS_DOWNLOAD_DATA"},
        {ID_OPEN_DATA, u"IDS_OPEN_DATA"},    {ID_SHOW_TREND, u"IDS_BLOOD_TREND"}, {ID_EDIT_BP_DATA, u"IDS_EDIT"},
        {ID_SHOW_HISTOGRAM, u"IDS_BAR_GRAPH"}, {ID_SHOW_PIE, u"IDS_CAKE_MAP"},  {ID_SHOW_CORRELATION, u"IDS_COM_LINE"},
        {ID_REPORT, u"IDS_PRINT"},           {ID_STATISTICS, u"IDS_STA_MESSAGE"}, {ID_CONFIG_INFO, u"IDS_CON_MESSAGE"},
        {ID_HELP_DOCUMENT, u"IDS_HELP"},     {ID_EXIT_PROGRAM, u"IDS_EXIT"},
    };
}

CString Text(const char16_t* section, const char16_t* key) { return g_Language.Translate(section, key); }

}  // namespace

// ---- families -------------------------------------------------------------------

const FrameFamily& FamilyR4() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and a frame need not copy it. Nine buttons here mean that strip 186 is cut into nine
    // images.
    static const FrameFamily f{
        IDR_MAINFRAME_R4,
        186,
        {{ID_DOWNLOAD, u"IDS_DOWNLOAD_DATA"}, {ID_OPEN_DATA, u"IDS_OPEN_DATA"}, {ID_SHOW_TREND, u"IDS_BLOOD_TREND"},
         {ID_EDIT_BP_DATA, u"IDS_EDIT"}, {ID_SHOW_HISTOGRAM, u"IDS_BAR_GRAPH"}, {ID_SHOW_PIE, u"IDS_SHAP_MAP"},
         {ID_REPORT, u"IDS_PRINT"}, {ID_HELP_DOCUMENT, u"IDS_HELP"}, {ID_EXIT_PROGRAM, u"IDS_EXIT"}},
        {{false, 0, u"Menu Setting", u"IDS_FILE"},
         {false, 1, u"Menu Setting", u"IDS_DOWNLOADING"},
         {false, 2, u"Menu Setting", u"IDS_REPORTS"},
         {false, 3, u"Menu Setting", u"IDS_EDITS"},
         {true, ID_LANGUAGE, u"Menu Setting", u"IDS_LANGUAGE"},
         {false, 5, u"Case Setting", u"IDS_HELPS"}},
    };
    return f;
}

const FrameFamily& FamilyHV9() {
    // The positions skip 2 and 5, because the upload and language entries are addressed by their
    // command ids instead.
    static const FrameFamily f{
        IDR_MAINFRAME_HV9,
        142,
        FourteenButtons(),
        {{false, 0, u"Menu Setting", u"IDS_FILE"},
         {false, 1, u"Menu Setting", u"IDS_DOWNLOADING"},
         {true, ID_UPLOAD, u"Menu Setting", u"IDS_UPLOAD"},
         {false, 3, u"Menu Setting", u"IDS_REPORTS"},
         {false, 4, u"Menu Setting", u"IDS_EDITS"},
         {true, ID_LANGUAGE, u"Menu Setting", u"IDS_LANGUAGE"},
         {false, 6, u"Case Setting", u"IDS_HELPS"}},
    };
    return f;
}

const FrameFamily& FamilyTQ7() {
    // Fifteen buttons: the fourteen of FourteenButtons() plus the SpO2 trend after the blood
    // pressure trend. The extra one shifts the image index of the buttons behind it, so the strip
    // differs from that of the other families.
    static const FrameFamily f{
        IDR_MAINFRAME_TQ7,
        165,
        {{ID_WEARING, u"IDS_ADORN"}, {ID_UPLOAD, u"IDS_UPDATE_DATA"}, {ID_DOWNLOAD, u"IDS_DOWNLOAD_DATA"},
         {ID_OPEN_DATA, u"IDS_OPEN_DATA"}, {ID_SHOW_TREND, u"IDS_BLOOD_TREND"}, {ID_SHOW_SPO2_TREND, u"IDS_OXYGEN_TREND"},
         {ID_EDIT_BP_DATA, u"IDS_EDIT"}, {ID_SHOW_HISTOGRAM, u"IDS_BAR_GRAPH"}, {ID_SHOW_PIE, u"IDS_CAKE_MAP"},
         {ID_SHOW_CORRELATION, u"IDS_COM_LINE"}, {ID_REPORT, u"IDS_PRINT"}, {ID_STATISTICS, u"IDS_STA_MESSAGE"},
         {ID_CONFIG_INFO, u"IDS_CON_MESSAGE"}, {ID_HELP_DOCUMENT, u"IDS_HELP"}, {ID_EXIT_PROGRAM, u"IDS_EXIT"}},
        UserFamilyTops(),
    };
    return f;
}

const FrameFamily& FamilyZW42X() {
    // The TQ7 list without the wearing button, which makes fourteen again but in another order
    // than FourteenButtons(). The two lists cannot stand in for each other, as image indexes
    // follow the order.
    static const FrameFamily f{
        IDR_MAINFRAME_ZW42X,
        241,
        {{ID_UPLOAD, u"IDS_UPDATE_DATA"}, {ID_DOWNLOAD, u"IDS_DOWNLOAD_DATA"}, {ID_OPEN_DATA, u"IDS_OPEN_DATA"},
         {ID_SHOW_TREND, u"IDS_BLOOD_TREND"}, {ID_SHOW_SPO2_TREND, u"IDS_OXYGEN_TREND"}, {ID_EDIT_BP_DATA, u"IDS_EDIT"},
         {ID_SHOW_HISTOGRAM, u"IDS_BAR_GRAPH"}, {ID_SHOW_PIE, u"IDS_CAKE_MAP"}, {ID_SHOW_CORRELATION, u"IDS_COM_LINE"},
         {ID_REPORT, u"IDS_PRINT"}, {ID_STATISTICS, u"IDS_STA_MESSAGE"}, {ID_CONFIG_INFO, u"IDS_CON_MESSAGE"},
         {ID_HELP_DOCUMENT, u"IDS_HELP"}, {ID_EXIT_PROGRAM, u"IDS_EXIT"}},
        UserFamilyTops(),
    };
    return f;
}

const FrameFamily& FamilyR2X() {
    static const FrameFamily f{IDR_MAINFRAME_R2X, 176, FourteenButtons(), UserFamilyTops()};
    return f;
}

const FrameFamily& FamilyR2() {
    static const FrameFamily f{IDR_MAINFRAME_R2, 189, FourteenButtons(), UserFamilyTops()};
    return f;
}

const FrameFamily& CMainFrameR4::Family() const { return FamilyR4(); }
const FrameFamily& CMainFrameHV9::Family() const { return FamilyHV9(); }
const FrameFamily& CMainFrameTQ7::Family() const {
    // Outside its two families this frame has an empty toolbar and no texts.
    static const FrameFamily none{IDR_MAINFRAME_TQ7, 165, {}, {}};
    // One frame class serves two families, so the description depends on g_nModelType at the time
    // of the call and not on anything stored in the frame.
    if (g_nModelType == MODEL_ZW42X) return FamilyZW42X();
    return g_nModelType == MODEL_TQ7 ? FamilyTQ7() : none;
}
const FrameFamily& CMainFrameR2X::Family() const { return FamilyR2X(); }
const FrameFamily& CMainFrameR2::Family() const { return FamilyR2(); }

// ---- shared frame -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMainFrameFamily, CFrameWnd)
    ON_WM_CREATE()
    ON_MESSAGE(WM_OPENDATA, &CMainFrameFamily::OnOpenData)
END_MESSAGE_MAP()

BOOL CMainFrameFamily::PreCreateWindow(CREATESTRUCT& cs) {
    // The base class runs first, so that the style set below is the final one. It replaces the
    // whole style, including the one handed to LoadFrame.
    const BOOL ok = CFrameWnd::PreCreateWindow(cs);
    // A fixed window over the whole screen: no sizing border, no maximise box,
    // no document name in the title.
    cs.style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    return ok;
}

BOOL CMainFrameFamily::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    // A failed creation returns before any text is applied, as there may be no window to put a
    // menu on.
    if (!CFrameWnd::LoadFrame(resourceId, style, parent, context)) return FALSE;
    // The shell puts the plain menu of the resource in place after creation;
    // the menu bar the user sees is the translated one.
    ApplyTexts();
    return TRUE;
}

int CMainFrameFamily::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    // A virtual call: the derived frame decides here which buttons, bitmap and menu the shared
    // code works with.
    const FrameFamily& family = Family();
    const int count = static_cast<int>(family.buttons.size());
    m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                          WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_BOTTOM | CBRS_GRIPPER | CBRS_TOOLTIPS |
                              CBRS_FLYBY | CBRS_SIZE_DYNAMIC,
                          CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR);
    // Makes count empty buttons. They get their commands and images in the loop below, and their
    // texts in ApplyTexts, which needs the buttons to exist.
    m_wndToolBar.SetButtons(nullptr, count);
    // An empty family, as CMainFrameTQ7 can return, skips this block; that also keeps count from
    // being a zero divisor for the image width.
    if (count > 0) {
        CBitmap strip;
        CString path;
        // The number becomes part of the file name: R4 with 186 reads res/Toolbar186.png below the
        // program folder.
        path.Format(u"%s/res/Toolbar%u.png", g_pConfig ? g_pConfig->m_strAppDir : CString(), family.bitmapId);
        // When the strip cannot be loaded the toolbar goes without images, but the buttons still
        // get their commands and texts.
        if (strip.LoadFromFile(path)) {
            const CSize size = strip.GetBitmapDimension();
            // The strip is one row of equally wide images, so its width should be a multiple of
            // count: 14 buttons and a strip 448 wide give images of 32.
            m_imageList.Create(size.cx / count, size.cy, ILC_COLOR24, 1, 1);
            m_imageList.Add(&strip, RGB(0, 0, 0));
            m_wndToolBar.GetToolBarCtrl().SetImageList(&m_imageList);
        }
        // Minimum and maximum are equal, so a long translated text cannot widen a button.
        m_wndToolBar.GetToolBarCtrl().SetButtonWidth(55, 55);
        // The last argument is the image index and equals the button index. Reordering a family's
        // buttons therefore calls for the same reordering of its strip.
        for (int i = 0; i < count; ++i) m_wndToolBar.SetButtonInfo(i, family.buttons[static_cast<size_t>(i)].command, TBBS_BUTTON, i);
    }
    ApplyTexts();
    // The button size has to leave room for image and text: 55 less the image height of 32 leaves
    // 23 pixels.
    m_wndToolBar.SetSizes(CSize(55, 55), CSize(32, 32));
    // Four panes, in the order that ApplyStatusTexts expects; the first is the wide message pane.
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_BORDER_TOP, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(indicators, 4))
        return -1;
    ApplyStatusTexts();
    // Docking has to be enabled on the bar and on the frame, with sides that both allow.
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    // Comes last, so the bars already exist when the frame takes its final size and lays them out.
    PlaceOnScreen();
    return 0;
}

void CMainFrameFamily::PlaceOnScreen() {
    // The window starts one border left of the screen and is two borders wider, which puts both
    // side borders out of sight. With a border of 4 and a 1920 wide screen it runs from -4 to
    // 1924.
    const int border = GetSystemMetrics(SM_CXFRAME);
    const int borderY = GetSystemMetrics(SM_CYFRAME);
    const int w = GetSystemMetrics(SM_CXSCREEN);
    const int h = GetSystemMetrics(SM_CYSCREEN);
    MoveWindow(-border, 0, w + 2 * border, h - GetSystemMetrics(SM_CYMINIMIZED) + borderY, TRUE);
}

void CMainFrameFamily::ApplyTexts() { ApplyFamilyTexts(Family()); }

void CMainFrameFamily::ApplyFamilyTexts(const FrameFamily& family) {
    // Texts go in by index, so the family passed must be the one whose buttons OnCreate put on the
    // toolbar.
    for (size_t i = 0; i < family.buttons.size(); ++i)
        m_wndToolBar.SetButtonText(static_cast<int>(i), Text(u"Global Setting", family.buttons[i].key));
    auto menu = std::make_unique<CMenu>();
    // Each call starts from a fresh copy of the resource menu. If it cannot be loaded, the menu
    // bar in place stays, while the toolbar texts are already changed.
    if (!menu->LoadMenu(family.menuId)) return;
    // A position without a submenu is passed over, so such an entry keeps the text of the
    // resource.
    for (const TopMenuText& t : family.topTexts) {
        const CString text = Text(t.section, t.key);
        if (t.byCommand) {
            menu->ModifyMenu(t.positionOrCommand, MF_BYCOMMAND | MF_STRING, t.positionOrCommand, text);
        } else if (CMenu* popup = menu->GetSubMenu(static_cast<int>(t.positionOrCommand))) {
            // The submenu's own handle is passed back with MF_POPUP; without it the entry would
            // lose its submenu along with the old text.
            menu->ModifyMenu(t.positionOrCommand, MF_BYPOSITION | MF_STRING | MF_POPUP,
                             reinterpret_cast<UINT_PTR>(popup->GetSafeHmenu()), text);
        }
    }
    // Items the family's menu does not carry are skipped by ModifyMenu.
    for (const ItemText& t : kItemTexts) menu->ModifyMenu(t.command, MF_BYCOMMAND | MF_STRING, t.command, Text(t.section, t.key));
    // Ownership passes to the frame here. Until this point the unique_ptr frees the menu on an
    // early return.
    SetMenu(menu.release());
}

BOOL CMainFrameFamily::ApplyStatusTexts() {
    struct Pane {
        UINT id;
        // Width in tenths of the screen. The four shares add up to 10: on a 1920 wide screen the
        // message pane gets 1344 and the others 192 each.
        int tenths;
        const char16_t* key;
    };
    static const Pane panes[] = {
        {ID_INDICATOR_IDLE, 7, u"IDS_IDLEMESSAGE"},
        {ID_INDICATOR_CAPS, 1, u"IDS_INDICATOR_CAPS"},
        {ID_INDICATOR_NUM, 1, u"IDS_INDICATOR_NUM"},
        {ID_INDICATOR_SCRL, 1, u"IDS_INDICATOR_SCRL"},
    };
    const int w = GetSystemMetrics(SM_CXSCREEN);
    // The count must match both the panes table and the indicators that OnCreate set.
    for (int i = 0; i < 4; ++i) {
        m_wndStatusBar.SetPaneInfo(i, panes[i].id, SBPS_NORMAL, (panes[i].tenths * w) / 10);
        m_wndStatusBar.SetPaneText(i, Text(u"Global Setting", panes[i].key));
    }
    // A case title that is already set wins over the idle text, so refreshing the panes does not
    // wipe it.
    if (!m_strCaseTitle.IsEmpty()) m_wndStatusBar.SetPaneText(0, m_strCaseTitle);
    return TRUE;
}

void CMainFrameFamily::SetCaseTitle(const CString& title) {
    // Kept in the member as well as shown, because ApplyStatusTexts needs it to restore the pane.
    m_strCaseTitle = title;
    m_wndStatusBar.SetPaneText(0, title.IsEmpty() ? Text(u"Global Setting", u"IDS_IDLEMESSAGE") : title);
}

LRESULT CMainFrameFamily::OnOpenData(WPARAM, LPARAM) {
    // Without an active view of this type the message is dropped, and the sender still gets 1.
    if (CKvdView* view = dynamic_cast<CKvdView*>(GetActiveView())) view->OnOpenData();
    return 1;
}

// ---- R4 ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMainFrameR4, CMainFrameFamily)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, &CMainFrameR4::OnToolTipText)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, &CMainFrameR4::OnToolTipText)
END_MESSAGE_MAP()

CString CMainFrameR4::ToolTipFor(UINT command) {
    // Searches the R4 buttons, so the tip is the same language text as the button's. An unknown
    // command gives an empty string, which OnToolTipText takes as nothing to show.
    for (const FrameButton& b : FamilyR4().buttons)
        if (b.command == command) return Text(u"Global Setting", b.key).Left(80);
    return CString();
}

BOOL CMainFrameR4::OnToolTipText(UINT, NMHDR* hdr, LRESULT* result) {
    const CString text = ToolTipFor(static_cast<UINT>(hdr->idFrom));
    if (!text.IsEmpty()) {
        // The notification's own buffer of 80: a full one has no terminator.
        if (hdr->code == TTN_NEEDTEXTW) {
            auto* tt = reinterpret_cast<NMTTDISPINFOW*>(hdr);
            // A text of 79 characters gets its terminator at index 79; one of 80 fills the buffer
            // and gets none.
            const int n = std::min(text.GetLength(), 80);
            for (int i = 0; i < n; ++i) tt->szText[i] = text[i];
            if (n < 80) tt->szText[n] = 0;
        } else {
            // At most 80 bytes of the multibyte code page, whole characters only.
            auto* tt = reinterpret_cast<NMTTDISPINFOA*>(hdr);
            // The loop asks for the byte length without writing and drops one character at a time
            // until it fits. With 50 characters of two bytes each, 100 bytes are too many, and it
            // stops at 40 characters and 80 bytes.
            int chars = text.GetLength();
            int n = 0;
            while (chars > 0 && (n = WideCharToMultiByte(CP_ACP, 0, text.GetString(), chars, nullptr, 0, nullptr, nullptr)) > 80) --chars;
            n = chars > 0 ? WideCharToMultiByte(CP_ACP, 0, text.GetString(), chars, tt->szText, 80, nullptr, nullptr) : 0;
            // A conversion that yields nothing leaves n at 0, which makes the tip an empty string.
            if (n < 80) tt->szText[std::max(n, 0)] = 0;
        }
    }
    // TRUE ends the handling of the notification here, also when no text was found.
    if (result) *result = 0;
    return TRUE;
}

// ---- TQ7 / ZW42X ---------------------------------------------------------------------

void CMainFrameTQ7::ApplyTexts() {
    // Overrides the shared version so that for any other model type nothing happens; the shared
    // one would still load a menu for the empty description and set it.
    if (g_nModelType == MODEL_TQ7) ApplyFamilyTexts(FamilyTQ7());
    else if (g_nModelType == MODEL_ZW42X) ApplyFamilyTexts(FamilyZW42X());
}

// Applies the ZW42X texts without looking at g_nModelType, so the caller has to know that this is
// the family shown.
void CMainFrameTQ7::ApplyTextsZW42X() { ApplyFamilyTexts(FamilyZW42X()); }

// ---- plain frame -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_MESSAGE(WM_OPENDATA, &CMainFrame::OnOpenData)
END_MESSAGE_MAP()

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
    // Returning -1 from OnCreate makes the creation of the window fail, here and for the bars
    // below.
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    // The separators count as buttons: eight commands and three gaps make the 11 passed to
    // SetButtons, so the two must change together.
    static const UINT buttons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR, ID_EDIT_CUT, ID_EDIT_COPY,
                                   ID_EDIT_PASTE, ID_SEPARATOR, ID_FILE_PRINT, ID_SEPARATOR, ID_APP_ABOUT};
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC) ||
        !m_wndToolBar.SetButtons(buttons, 11))
        return -1;
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 4)) return -1;
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    return 0;
}
