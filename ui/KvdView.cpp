/*
 * Shows one measurement case as a trend, histogram, pie, correlation or SpO2 chart, and handles
 * the commands and controls around that chart. Opening a case runs from OnOpenData to
 * ShowOpenedCase, which has the document's controller load the readings and compute the figures,
 * then hands the controller to the graph panel. The flag behind CaseShown, kept in the
 * configuration, decides whether painting yields the logo or a chart and whether the chart
 * commands respond. Three tables share one index order for the limits: the spin controls, the
 * m_Bands rows and kDefaultLimits. Controls are created without a position in OnCreate and placed
 * in OnInitialUpdate, which must come later.
 */
#include "ui/KvdView.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QUrl>

#include "controller/DeviceController.h"
#include "casefile/dialogs/OpenDataDlg.h"
#include "charts/CorrelationChart.h"
#include "charts/HistogramChart.h"
#include "charts/PieChart.h"
#include "charts/SpO2Chart.h"
#include "charts/SpO2Events.h"
#include "config/ConfigManagers.h"
#include "config/Build.h"
#include "config/ConfigManager.h"
#include "config/Language.h"
#include "platform/LastError.h"
#include "platform/MessageBox.h"
#include "platform/gui/PaintDC.h"
#include "res/CommandIds.h"
#include "ui/KvdDoc.h"
#include "ui/MainFrames.h"

#include <algorithm>

// Holds the mode the next press of the graph type button will set, not the one on screen. It
// starts TRUE, so the first press gives bars and the second gives areas. Being a global, it is
// shared by all views and survives the opening of another case.
BOOL s_bTrendBars = TRUE;

namespace {

// The lookup happens at the moment of the call, so a control keeps the words it was created with
// until ReloadTexts sets them again.
CString Text(const char16_t* section, const char16_t* key) { return g_Language.Translate(section, key); }

void Tell(const char16_t* section, const char16_t* key) {
    MessageBoxW(nullptr, Text(section, key), g_strProductName, MB_OK);
}

// Takes the lower limit first, although the limit tables store the upper one first. The space
// after the numbers separates them from the translated word.
CString HeartRateLabel(int lower, int upper) {
    CString s;
    s.Format(u"%d-%d ", lower, upper);
    return s + Text(u"Menu Setting", u"IDS_HEART_RATE");
}

CString MmHgLabel(int lower, int upper) {
    CString s;
    s.Format(u"%d-%d mmHg", lower, upper);
    return s;
}

CString Number(int v) {
    CString s;
    s.Format(u"%d", v);
    return s;
}

// Placeholder for creation; OnInitialUpdate gives the controls their real rectangles once the
// client size is known.
const RECT kNoRect{0, 0, 0, 0};
// Pairs of upper and lower limit: systolic 140/100, diastolic 90/60, pulse 100/60. An even index
// is therefore an upper limit and the following odd index is its lower one. ShowOpenedCase passes
// the same six numbers as literals, so the two places must change together.
constexpr int kDefaultLimits[6] = {140, 100, 90, 60, 100, 60};

}  // namespace

// The range entries depend on the numeric order of the identifiers. A command numbered between
// ID_SHOW_TREND and ID_CONFIG_INFO is greyed while no case is shown, and the control ranges rely
// on the base-plus-index numbering used in OnCreate.
BEGIN_MESSAGE_MAP(CKvdView, CScrollView)
    ON_COMMAND(ID_OPEN_DATA, &CKvdView::OnOpenData)
    ON_COMMAND(ID_SHOW_TREND, &CKvdView::OnShowTrend)
    ON_COMMAND(ID_SHOW_HISTOGRAM, &CKvdView::OnShowHistogram)
    ON_COMMAND(ID_SHOW_PIE, &CKvdView::OnShowPieChart)
    ON_COMMAND(ID_SHOW_CORRELATION, &CKvdView::OnShowCorrelation)
    ON_COMMAND(ID_HELP_DOCUMENT, &CKvdView::OnHelpDocument)
    ON_COMMAND(ID_REPORT, &CKvdView::OnReport)
    ON_COMMAND(ID_EDIT_BP_DATA, &CKvdView::OnEditBpData)
    ON_COMMAND(ID_PATIENT_DATA, &CKvdView::OnPatientData)
    ON_COMMAND(ID_SLEEP_PERIOD, &CKvdView::OnSleepPeriod)
    ON_COMMAND(ID_STATISTICS, &CKvdView::OnStatistics)
    ON_COMMAND(ID_CONFIG_INFO, &CKvdView::OnConfigInfo)
    ON_COMMAND(ID_SHOW_SPO2_TREND, &CKvdView::OnShowSpO2Trend)
    ON_COMMAND(ID_FILE_PRINT_SETUP, &CKvdView::OnFilePrintSetup)
    ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, &CView::OnFilePrintDirect)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview)
    ON_COMMAND(ID_FILE_PREVIEW_CASE, &CKvdView::OnFilePreviewCase)
    ON_UPDATE_COMMAND_UI_RANGE(ID_SHOW_TREND, ID_CONFIG_INFO, &CKvdView::OnUpdateCaseCommand)
    ON_UPDATE_COMMAND_UI(ID_PATIENT_DATA, &CKvdView::OnUpdateCaseCommand)
    ON_UPDATE_COMMAND_UI(ID_SLEEP_PERIOD, &CKvdView::OnUpdateCaseCommand)
    ON_UPDATE_COMMAND_UI(ID_FILE_PREVIEW_CASE, &CKvdView::OnUpdateCaseCommand)
    ON_BN_CLICKED(CKvdView::IDC_SPO2_PARAM, &CKvdView::OnSpO2ParamButton)
    ON_CONTROL_RANGE(BN_CLICKED, CKvdView::IDC_TREND_WINDOW, CKvdView::IDC_TREND_MOVE + 3, &CKvdView::OnTrendButton)
    ON_CONTROL_RANGE(BN_CLICKED, CKvdView::IDC_PERIOD_ALL, CKvdView::IDC_PERIOD_NIGHT, &CKvdView::OnPeriodClicked)
    ON_CONTROL_RANGE(EN_CHANGE, CKvdView::IDC_BAND_EDIT, CKvdView::IDC_BAND_EDIT + 5, &CKvdView::OnBandEdit)
    ON_BN_CLICKED(CKvdView::IDC_TREND_MODE, &CKvdView::OnTrendModeButton)
END_MESSAGE_MAP()

CKvdView::CKvdView() {
    // A failure leaves the view without a panel, which is why the other methods test m_pGraphPanel
    // before using it and painting falls back to a plain background.
    if (!CreateGraphPanel(g_nModelType)) Tell(u"ZuvezOvev", u"IDS_VIEW_TYPE");
}

CKvdView::~CKvdView() {
    delete m_pGraphPanel;  // with its trend chart
    m_pGraphPanel = nullptr;
}

// Yields null when there is no document or it is of another type. Controller passes that null on,
// so a controller that is not null also proves that the document exists.
CKvdDoc* CKvdView::GetDocument() const { return dynamic_cast<CKvdDoc*>(m_pDocument); }

// The range test comes before the delete, so a model number outside 1 to 7 leaves the present
// panel in place. A factory that returns null, by contrast, leaves the view with no panel, since
// the old one is already gone.
BOOL CKvdView::CreateGraphPanel(int modelType) {
    if (modelType < 1 || modelType > 7) return FALSE;
    delete m_pGraphPanel;
    m_pGraphPanel = CreateGraphPanelFor(modelType);
    if (!m_pGraphPanel) return FALSE;
    // The trend chart receives the addresses of scroll bars that live inside the panel, so it must
    // not be used after the panel is deleted.
    m_pGraphPanel->m_pTrend = new CTrendChart(this, &m_pGraphPanel->m_hBar, &m_pGraphPanel->m_vBar);
    m_pGraphPanel->m_pHistogram = new CHistogramChart(this);
    m_pGraphPanel->m_pPie = new CPieChart(this);
    // The R4 and R4Y models get no correlation chart. ShowOpenedCase and RefreshStatistics skip
    // the correlation data under the same condition, so the three tests have to stay alike.
    if (modelType != MODEL_R4 && modelType != MODEL_R4Y) m_pGraphPanel->m_pCorrelation = new CCorrelationChart(this);
    if (auto* tq7 = dynamic_cast<CGraphPanelTQ7*>(m_pGraphPanel)) tq7->m_pSpO2Trend = new CSpO2TrendChart(this);
    return TRUE;
}

CDeviceController* CKvdView::Controller() const {
    CKvdDoc* doc = GetDocument();
    return doc ? doc->m_pController : nullptr;
}

// Without a configuration object the view behaves as if no case were open.
bool CKvdView::CaseShown() const { return g_pConfig && g_pConfig->m_bCaseShown; }

// True when the controller's noSplit is set. The period buttons and the graph type button are then
// hidden, and the trend is drawn by reading number.
bool CKvdView::AlongNumber() const {
    const CDeviceController* c = Controller();
    return c && c->noSplit;
}

// Returns 0 for all readings, 1 for daytime and 2 for night, while the controller counts periods
// from 1, hence the "p + 1" in the callers. The argument is the answer when nothing is checked: 0
// falls back to all readings, and -1 lets the caller skip its step. The IsWindow test permits a
// call before the buttons exist.
int CKvdView::SelectedPeriod(int none) const {
    for (int k = 0; k < 3; ++k)
        if (m_radioPeriod[k].IsWindow() && m_radioPeriod[k].GetCheck() == BST_CHECKED) return k;
    return none;
}

// ---- creation and layout --------------------------------------------------------

int CKvdView::OnCreate(LPCREATESTRUCT cs) {
    if (CScrollView::OnCreate(cs) == -1) return -1;
    static const char16_t* const kPeriodKeys[3] = {u"IDS_ALL", u"IDS_DAYTIME", u"IDS_NIGHT"};
    // These texts are provisional: UpdateBandTexts replaces them from the configured thresholds at
    // the end of OnInitialUpdate.
    const CString bandTexts[3] = {u"100-140 mmHg", u"60-90 mmHg", u"60-100 " + Text(u"Menu Setting", u"IDS_HEART_RATE")};
    for (int k = 0; k < 3; ++k) {
        // WS_GROUP on the first button alone makes the three one group, so that checking one
        // clears the others. WS_VISIBLE is left out here and for the controls below, which stay
        // hidden until a chart that needs them is shown.
        m_radioPeriod[k].Create(Text(u"Menu Setting", kPeriodKeys[k]),
                                WS_CHILD | BS_AUTORADIOBUTTON | (k == 0 ? WS_GROUP : 0), kNoRect, this,
                                IDC_PERIOD_ALL + k);
        m_stBand[k].Create(bandTexts[k], WS_CHILD | SS_LEFT, kNoRect, this, IDC_BAND_LABEL + k);
    }
    m_radioPeriod[0].SetCheck(BST_CHECKED);
    for (int j = 0; j < 6; ++j) {
        // The spin is created before its edit, so the two are joined explicitly by SetBuddy. With
        // UDS_SETBUDDYINT the spin writes its position into the edit, and the edit's EN_CHANGE
        // then leads to OnBandEdit. As the edit is read-only, the user changes a limit through the
        // spin.
        m_spinBand[j].Create(WS_CHILD | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_SETBUDDYINT, kNoRect, this,
                             IDC_BAND_SPIN + j);
        m_editBand[j].Create(WS_CHILD | WS_BORDER | ES_READONLY | ES_CENTER, kNoRect, this, IDC_BAND_EDIT + j);
        m_spinBand[j].SetBuddy(&m_editBand[j]);
        m_spinBand[j].SetRange32(0, 300);
        // Even indexes are upper limits and read "above", odd ones are lower limits and read
        // "below".
        m_stSide[j].Create(Text(u"Menu Setting", j % 2 == 0 ? u"IDS_ABOVE" : u"IDS_BELOW"), WS_CHILD | SS_LEFT, kNoRect,
                           this, IDC_BAND_SIDE + j);
    }
    if (!m_btnGraphType.IsWindow()) {
        m_btnGraphType.Create(Text(u"Global Setting", u"IDS_GRAPH_TYPE"), WS_CHILD | BS_PUSHBUTTON, kNoRect, this,
                              IDC_TREND_MODE);
        m_btnGraphType.SetStateColor(BTNST_COLOR_BK_IN, 0xBBFFFF);
        m_btnGraphType.SetStateColor(BTNST_COLOR_BK_OUT, 0x408000);
        m_btnGraphType.SetStateColor(BTNST_COLOR_BK_FOCUS, 0xBBFFFF);
        m_btnGraphType.ShadeStateColor(BTNST_COLOR_BK_IN, 30);
    }
    // The SpO2 trend buttons' pictures (res/icons beside the program).
    for (UINT id = 194; id <= 205; ++id) {
        // Registration has to precede the SetIcons calls below, which refer to the pictures by
        // number. Number 198, for example, becomes icons/SpO2Button198.png.
        CString file;
        file.Format(u"icons/SpO2Button%u.png", id);
        kv::RegisterIconResource(id, file);
    }
    if (!m_btnSpO2Param.IsWindow()) {
        m_btnSpO2Param.Create(Text(u"ZuvezOvev", u"IDS_SPO2_PARAMETER_SET"), WS_CHILD | BS_PUSHBUTTON, kNoRect, this,
                              IDC_SPO2_PARAM);
        m_btnSpO2Param.SetStateColor(BTNST_COLOR_BK_IN, 0xBBFFFF);
        m_btnSpO2Param.SetStateColor(BTNST_COLOR_BK_OUT, 0x408000);
        m_btnSpO2Param.SetStateColor(BTNST_COLOR_BK_FOCUS, 0xBBFFFF);
        // The order matters: the first four entries become the window length buttons and the last
        // four the move buttons, and the position within each four is added to the control
        // identifier.
        static const struct { UINT icon; const char16_t* tip; } kButtons[8] = {
            {204, u"One minute trend"}, {198, u"Ten minute trend"}, {199, u"One hour trend"},
            {196, u"Set trend length manually"}, {200, u"Move left by page"}, {201, u"Move left by grid"},
            {203, u"Move right by grid"}, {202, u"Move right by page"},
        };
        for (int n = 0; n < 8; ++n) {
            // For n = 5 this picks m_btnTrendMove[1] with identifier IDC_TREND_MOVE + 1 and
            // picture 201, move left by grid.
            CImageButton& b = n < 4 ? m_btnTrendWindow[n] : m_btnTrendMove[n - 4];
            b.Create(u"", WS_CHILD | BS_PUSHBUTTON, kNoRect, this, (n < 4 ? IDC_TREND_WINDOW : IDC_TREND_MOVE) + n % 4);
            b.SetIcons(kButtons[n].icon, 0);
            b.SetToolTip(kButtons[n].tip, TRUE);
        }
    }
    return 0;
}

void CKvdView::OnInitialUpdate() {
    CScrollView::OnInitialUpdate();
    // The base class shows its own scroll bars only when the client area is smaller than this
    // size. The trend chart has separate bars, which belong to the panel.
    SetScrollSizes(MM_TEXT, CSize(100, 100));
    CRect c;
    GetClientRect(&c);
    const int L = c.left, T = c.top, R = c.right, B = c.bottom;
    const int W = R - L, H = B - T;
    // RepaintClient and the partial repaints take their size from these two members, and PaintInto
    // enlarges them when the window has grown.
    m_nClientWidth = W;
    m_nClientHeight = H;
    m_btnGraphType.MoveWindow(L + W / 10, B - H / 20, 110, 30);
    for (int k = 0; k < 3; ++k) {
        // The centre of one of three equal rows: a height of 600 gives 100, 300 and 500. PaintInto
        // uses the same formula and the same offsets of -40, -10 and +20 for the pie legend, so a
        // change here must be repeated there.
        const int y = T + ((2 * k + 1) * H) / 6;
        const int x = R - (3 * W) / 10;
        m_radioPeriod[k].MoveWindow(R - W / 10, T + ((k + 1) * H) / 10, 70, 28);
        m_stBand[k].MoveWindow(x, y - 10, 100, 20);
        m_editBand[2 * k].MoveWindow(x, y - 40, 37, 20);
        m_spinBand[2 * k].MoveWindow(x + 37, y - 40, 20, 20);
        m_stSide[2 * k].MoveWindow(x + 57, y - 40, 50, 20);
        m_editBand[2 * k + 1].MoveWindow(x, y + 20, 37, 20);
        m_spinBand[2 * k + 1].MoveWindow(x + 37, y + 20, 20, 20);
        m_stSide[2 * k + 1].MoveWindow(x + 57, y + 20, 50, 20);
    }
    // Wide enough for its language text (80 holds the short fallback caption).
    const CString caption = m_btnSpO2Param.GetWindowText();
    QWidget* paramButton = m_btnSpO2Param.GetQWidget();
    // The 12 pixels are a margin around the text. Without a widget the width is 0, and the minimum
    // of 80 below applies.
    const int textWidth = paramButton ? QFontMetrics(paramButton->font()).horizontalAdvance(QString::fromStdU16String(caption.GetString())) + 12 : 0;
    m_btnSpO2Param.MoveWindow(L + W / 10 + 115, B - H / 20, std::max(80, textWidth), 28);
    CRect r;
    m_btnSpO2Param.GetWindowRect(&r);
    // GetWindowRect answers in screen coordinates, but child windows are placed in client
    // coordinates, so the rectangle is converted before the eight buttons are lined up to its
    // right.
    ScreenToClient(&r);
    for (int n = 0; n < 4; ++n) {
        // Buttons 32 wide at steps of 35 leave gaps of 3. The first four begin 50 to the right of
        // the parameter button and the move group begins at 240.
        m_btnTrendWindow[n].MoveWindow(r.right + 50 + 35 * n, r.bottom - 32, 32, 32);
        m_btnTrendMove[n].MoveWindow(r.right + 240 + 35 * n, r.bottom - 32, 32, 32);
    }
    // Must follow the creation of the edits, or the limits would be stored in m_Bands without
    // being displayed.
    UpdateBandTexts(TRUE);
}

// ---- painting ------------------------------------------------------------------------

CString CKvdView::CaseTitle() const {
    const CDeviceController* c = Controller();
    if (!c) return CString();
    const DeviceParams& h = c->header;
    // The labels are the language's ("Patient:", "ID:", "Test date:" in
    // English); the spacing and the numbers are the program's own.
    auto label = [](const char16_t* key) { return g_Language.Translate(u"Menu Setting", key); };
    CString date;
    date.Format(u"%d/%d/%d %d:%d", h.YearBegin, h.MonthBegin, h.DayBegin, h.HourBegin, h.MinBegin);
    return label(u"IDS_TITLE_PATIENT") + u"   " + h.Name + u"   " + label(u"IDS_TITLE_ID") + u"   " + h.ID + u"   " +
           label(u"IDS_TITLE_TEST_DATE") + u" " + date;
}

// The panel draws its own logo; the plain fill is for a view that has no panel.
void CKvdView::DrawLogo(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    if (m_pGraphPanel) {
        m_pGraphPanel->DrawLogo(dc, client);
        return;
    }
    dc->FillSolidRect(&client, m_crBackground);
}

void CKvdView::OnDraw(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    PaintInto(dc, client);
}

// Composes the whole picture in a memory device context and copies it to the target in one step,
// so the screen does not show the half-drawn stages. The same picture serves for printing, where
// it is enlarged.
void CKvdView::PaintInto(CDC* dc, const RECT& client) {
    if (!dc) return;
    try {
        if (!CaseShown() || !m_pGraphPanel) {
            DrawLogo(dc);
            return;
        }
        const CString title = CaseTitle();
        if (auto* frame = dynamic_cast<CMainFrameFamily*>(GetParentFrame())) {
            frame->m_wndStatusBar.SetWindowText(title);
            // The comparison spares the frame from having an unchanged title set again at each
            // repaint.
            if (frame->GetCaseTitle() != title) frame->SetCaseTitle(title);
        }
        const int R = client.right, B = client.bottom;
        // The bitmap follows the client area: a desktop window can be resized
        // after the first paint, and a smaller bitmap would leave parts unpainted.
        if (!m_bMemReady || m_nClientWidth < client.right - client.left || m_nClientHeight < client.bottom - client.top) {
            if (m_bMemReady) {
                // The bitmap can be deleted because a completed paint selects the previous one
                // back into the memory context before it returns.
                m_bmpMem.DeleteObject();
                m_dcMem.DeleteDC();
            }
            // The size grows but does not shrink: after 800 by 600, a window of 1000 by 500 gives
            // a bitmap of 1000 by 600.
            m_nClientWidth = std::max<int>(m_nClientWidth, client.right - client.left);
            m_nClientHeight = std::max<int>(m_nClientHeight, client.bottom - client.top);
            m_dcMem.CreateCompatibleDC(dc);
            // Made compatible with the target and not with m_dcMem, because a new memory context
            // holds a monochrome bitmap and would yield another monochrome one.
            m_bmpMem.CreateCompatibleBitmap(dc, m_nClientWidth, m_nClientHeight);
            m_bMemReady = true;
        }
        CBitmap* oldBitmap = m_dcMem.SelectObject(&m_bmpMem);
        const COLORREF oldBk = m_dcMem.SetBkColor(m_crBackground);
        const int oldMode = m_dcMem.SetBkMode(TRANSPARENT);
        // The bitmap still holds the last picture, so it is cleared before the chart is drawn.
        m_dcMem.FillSolidRect(0, 0, R, B, m_crBackground);
        m_pGraphPanel->Draw(&m_dcMem);
        const int W = client.right - client.left, H = client.bottom - client.top;
        switch (m_pGraphPanel->GetKind()) {
        case GRAPH_TREND:
            // Visibility is settled here as well as in OnShowTrend, since the first case opened
            // reaches the trend chart without that command.
            if (m_btnGraphType.IsWindow()) m_btnGraphType.ShowWindow(AlongNumber() ? SW_HIDE : SW_SHOW);
            break;
        case GRAPH_PIE:
            if (g_pConfig) {
                const COLORREF colours[3] = {g_pConfig->m_clrLegend1, g_pConfig->m_clrLegend2, g_pConfig->m_clrLegend3};
                for (int k = 0; k < 3; ++k) {
                    // Places the swatches 25 pixels to the left of the limit controls. In each row
                    // the three colours stand beside the upper limit, the range label and the
                    // lower limit, from top to bottom.
                    const int x = R - (3 * W) / 10 - 25;
                    const int y = client.top + ((2 * k + 1) * H) / 6;
                    m_dcMem.FillSolidRect(x, y - 40, 20, 20, colours[0]);
                    m_dcMem.FillSolidRect(x, y - 10, 20, 20, colours[1]);
                    m_dcMem.FillSolidRect(x, y + 20, 20, 20, colours[2]);
                }
            }
            break;
        case GRAPH_SPO2_TREND: {
            // The legend of the two event kinds under the chart.
            const int oldDcMode = dc->SetBkMode(TRANSPARENT);
            const int y = B - H / 20;
            // The literal colours serve when there is no configuration object.
            const COLORREF spo2 = g_pConfig ? g_pConfig->m_clrSpO2Event : 0xBFA3DA;
            const COLORREF pulse = g_pConfig ? g_pConfig->m_clrPREvent : 0xF56D6D;
            m_dcMem.FillSolidRect(R - (2 * W) / 10 - 50, y, 20, 20, spo2);
            m_dcMem.TextOut(R - (2 * W) / 10 - 30, y, CString(u"SpO2 Event"));
            m_dcMem.FillSolidRect(R - W / 10, y, 20, 20, pulse);
            m_dcMem.TextOut(R - W / 10 + 20, y, Text(u"Global Setting", u"IDS_PLUSE_RATE") + u" Event");
            dc->SetBkMode(oldDcMode);
            break;
        }
        default: break;
        }
        if (dc->IsPrinting() && W > 0 && H > 0) {
            // A page has many more dots than the screen has pixels: the picture fills the page's width or height.
            const double scale = std::min(static_cast<double>(dc->GetDeviceCaps(HORZRES)) / W,
                                          static_cast<double>(dc->GetDeviceCaps(VERTRES)) / H);
            dc->StretchBlt(0, 0, static_cast<int>(W * scale), static_cast<int>(H * scale), &m_dcMem, 0, 0, W, H,
                           SRCCOPY);
        } else {
            dc->BitBlt(0, 0, W, H, &m_dcMem, 0, 0, SRCCOPY);
        }
        m_dcMem.SelectObject(oldBitmap);
        m_dcMem.SetBkMode(oldMode);
        m_dcMem.SetBkColor(oldBk);
    } catch (...) {
        // An exception ends here instead of leaving the paint handler. The user sees a general
        // message first and then a box with the system error number.
        Tell(u"Global Setting", u"IDS_SYS_ERROR");
        CString code;
        code.Format(u"%d", static_cast<int>(GetLastError()));
        MessageBoxW(nullptr, code, g_strProductName, MB_OK);
    }
}

// Passing false leaves the old picture in place until the new one is copied over it, which avoids
// a flash of background.
void CKvdView::RepaintClient(bool erase) {
    const RECT r{0, 0, m_nClientWidth, m_nClientHeight};
    InvalidateRect(&r, erase ? TRUE : FALSE);
}

// ---- opening a case ----------------------------------------------------------------

INT_PTR CKvdView::ChooseCase(CString& path) {
    COpenDataDlg dlg(nullptr);
    const INT_PTR result = dlg.DoModal();
    // The caller's path stays untouched unless the dialog was confirmed.
    if (result == IDOK) path = dlg.GetCasePath();
    return result;
}

// Cancelling the dialog changes nothing. Otherwise the present case is saved while the controller
// still holds its path, the controls return to their starting state, and only then is the new path
// set and loaded.
void CKvdView::OnOpenData() {
    CString path;
    if (ChooseCase(path) != IDOK) return;
    CDeviceController* c = Controller();
    if (!c) return;
    if (CaseShown() && m_pGraphPanel) {
        // Edits that cannot be written stay with the case on screen, and so
        // does the path the case dialogs work on (the open-data dialog set it
        // to its choice).
        if (!GetDocument()->SaveCaseReadings()) {
            if (g_pConfig) g_pConfig->m_strCasePath = c->casePath;
            return;
        }
        if (m_pGraphPanel->m_pTrend) m_pGraphPanel->m_pTrend->DestroyScrollBars();
        // Switching to the trend comes before the limits are reset below. OnChangeBand ignores
        // changes outside the pie chart, so the resets neither recompute the old case nor alter
        // m_Bands.
        m_pGraphPanel->SetKind(GRAPH_TREND);
        ShowBandControls(false, false, false);
        if (m_btnSpO2Param.IsWindow()) m_btnSpO2Param.ShowWindow(SW_HIDE);
        for (int n = 0; n < 4; ++n) {
            m_btnTrendWindow[n].ShowWindow(SW_HIDE);
            m_btnTrendMove[n].ShowWindow(SW_HIDE);
        }
        for (int j = 0; j < 6; ++j) {
            m_editBand[j].SetWindowText(Number(kDefaultLimits[j]));
            m_spinBand[j].SetPos(kDefaultLimits[j]);
        }
        // Selecting all readings agrees with period 1, for which ShowOpenedCase computes the
        // histogram and the period values.
        for (int k = 0; k < 3; ++k) m_radioPeriod[k].SetCheck(k == 0 ? BST_CHECKED : BST_UNCHECKED);
        m_stBand[0].SetWindowText(u"100-140 mmHg");
        m_stBand[1].SetWindowText(u"60-90 mmHg");
        m_stBand[2].SetWindowText(HeartRateLabel(60, 100));
    }
    c->SetCasePath(path);
    if (g_pConfig) g_pConfig->m_strCasePath = path;
    ShowOpenedCase();
}

// Returns FALSE when there is no controller or configuration, or when the case cannot be loaded. A
// failed split merely brings a message, and the case is still shown.
BOOL CKvdView::ShowOpenedCase() {
    CDeviceController* c = Controller();
    if (!c || !g_pConfig) return FALSE;
    // Read before the flag is changed, because the button update further down applies only when a
    // case was already on screen.
    const bool wasShown = CaseShown();
    if (!c->LoadCase()) {
        // Clearing the flag brings back the logo and disables the case commands, also when another
        // case was on screen before.
        g_pConfig->m_bCaseShown = 0;
        Tell(u"ZuvezOvev", u"IDS_CASE_FILE");
        Invalidate(TRUE);
        return FALSE;
    }
    if (!CaseSplit(*c)) Tell(u"ZuvezOvev", u"IDS_DIVIDING_ERROR");
    CaseSummary(*c);
    CaseHistogram(*c, 1);
    CasePeriodValues(*c, 1, 100, 140, 60, 90, 60, 100);
    if (g_nModelType != MODEL_R4 && g_nModelType != MODEL_R4Y) CaseCorrelation(*c);
    auto* tq7 = dynamic_cast<CDeviceControllerTQ7*>(c);
    auto* criteria = dynamic_cast<CConfigManagerTQ7*>(g_pConfig);
    // SpO2 events are sought only if both the controller and the configuration are of the TQ7 kind
    // and the case has SpO2 data.
    if (tq7 && criteria && tq7->header.SpO2DataCount != 0) {
        // The controller borrows pointers to criteria that live in the configuration object. They
        // are set first because the detectors below receive them from the controller.
        tq7->spo2Criteria = &criteria->m_SpO2Criteria;
        tq7->pulseCriteria = &criteria->m_PRCriteria;
        CSpO2EventDetector(tq7->spo2Samples, tq7->spo2Criteria, tq7->spo2Events).Analyse();
        CPulseEventDetector(tq7->spo2Samples, tq7->pulseCriteria, tq7->pulseEvents).Analyse();
    }
    if (wasShown && m_btnGraphType.IsWindow()) m_btnGraphType.ShowWindow(AlongNumber() ? SW_HIDE : SW_SHOW);
    // Set before the repaint is requested, since PaintInto would otherwise draw the logo.
    g_pConfig->m_bCaseShown = 1;
    if (m_pGraphPanel) {
        m_pGraphPanel->SetCase(c);
        m_pGraphPanel->Create();
    }
    Invalidate(TRUE);
    return TRUE;
}

BOOL CKvdView::CaseSplit(CDeviceController& c) { return c.SplitReadings(); }
void CKvdView::CaseSummary(CDeviceController& c) { c.ComputeSummary(); }
// The period counts from 1: all readings, daytime, night.
void CKvdView::CaseHistogram(CDeviceController& c, int period) { c.ComputeHistogram(period); }
void CKvdView::CasePeriodValues(CDeviceController& c, int period, int sysLow, int sysHigh, int diaLow, int diaHigh,
                                int pulseLow, int pulseHigh) {
    c.ComputePeriodValues(period, sysLow, sysHigh, diaLow, diaHigh, pulseLow, pulseHigh);
}
void CKvdView::CaseCorrelation(CDeviceController& c) { c.ComputeCorrelationData(); }

// Repeats the computations of ShowOpenedCase on the readings in memory, without loading the file,
// for the selected period and the limits now in the spins. The result is TRUE even without a
// controller or after a failed split.
BOOL CKvdView::RefreshStatistics() {
    CDeviceController* c = Controller();
    if (!c) return TRUE;
    if (!CaseSplit(*c)) Tell(u"ZuvezOvev", u"IDS_DIVIDING_ERROR");
    CaseSummary(*c);
    const int p = SelectedPeriod(0);
    CaseHistogram(*c, p + 1);
    // The parameters want the lower limit first while the spins store the upper one first, hence
    // the swapped indexes in each pair.
    CasePeriodValues(*c, p + 1, SpinPos(1), SpinPos(0), SpinPos(3), SpinPos(2), SpinPos(5), SpinPos(4));
    if (g_nModelType != MODEL_R4 && g_nModelType != MODEL_R4Y) CaseCorrelation(*c);
    return TRUE;
}

// ---- pointer and scroll bars --------------------------------------------------------

void CKvdView::OnMouseMove(UINT flags, CPoint pt) {
    // Movement matters to both time charts, whereas the button handlers below serve the trend
    // chart alone.
    if (CaseShown() && m_pGraphPanel &&
        (m_pGraphPanel->GetKind() == GRAPH_TREND || m_pGraphPanel->GetKind() == GRAPH_SPO2_TREND))
        m_pGraphPanel->OnMouseMove(flags, pt.x, pt.y);
    CScrollView::OnMouseMove(flags, pt);
}

void CKvdView::OnLButtonDown(UINT flags, CPoint pt) {
    if (CaseShown() && m_pGraphPanel && m_pGraphPanel->GetKind() == GRAPH_TREND) {
        m_pGraphPanel->OnLButtonDown(flags, pt.x, pt.y);
        RefreshStatistics();  // the click may have excluded or included a reading
    }
    CScrollView::OnLButtonDown(flags, pt);
}

void CKvdView::OnLButtonUp(UINT flags, CPoint pt) {
    if (CaseShown() && m_pGraphPanel && m_pGraphPanel->GetKind() == GRAPH_TREND)
        m_pGraphPanel->OnLButtonUp(flags, pt.x, pt.y);
    CScrollView::OnLButtonUp(flags, pt);
}

void CKvdView::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (m_pGraphPanel && m_pGraphPanel->GetKind() == GRAPH_TREND) m_pGraphPanel->OnHScroll(code, pos, bar);
    CScrollView::OnHScroll(code, pos, bar);
}

void CKvdView::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (m_pGraphPanel && m_pGraphPanel->GetKind() == GRAPH_TREND) m_pGraphPanel->OnVScroll(code, pos, bar);
    CScrollView::OnVScroll(code, pos, bar);
}

// ---- texts and bands ------------------------------------------------------------------

void CKvdView::ReloadTexts() {
    SetDlgItemText(IDC_TREND_MODE, Text(u"Global Setting", u"IDS_GRAPH_TYPE"));
    SetDlgItemText(IDC_PERIOD_ALL, Text(u"Menu Setting", u"IDS_ALL"));
    SetDlgItemText(IDC_PERIOD_DAY, Text(u"Menu Setting", u"IDS_DAYTIME"));
    SetDlgItemText(IDC_PERIOD_NIGHT, Text(u"Menu Setting", u"IDS_NIGHT"));
    for (int j = 0; j < 6; ++j)
        SetDlgItemText(IDC_BAND_SIDE + j, Text(u"Menu Setting", j % 2 == 0 ? u"IDS_ABOVE" : u"IDS_BELOW"));
    if (m_pGraphPanel && m_pGraphPanel->m_pTrend) {
        m_pGraphPanel->m_pTrend->SetXTitle(Text(u"Message Setting", u"IDS_TIMES"));
        m_pGraphPanel->m_pTrend->SetYTitle(u"mmHg/" + Text(u"Menu Setting", u"IDS_HEART_RATE"));
    }
    // Of the three range labels this one contains a translated word, so it is rebuilt from the
    // current spins; the mmHg labels do not depend on the language.
    if (m_spinBand[4].IsWindow()) SetDlgItemText(IDC_BAND_LABEL + 2, HeartRateLabel(SpinPos(5), SpinPos(4)));
    SetDlgItemText(IDC_SPO2_PARAM, Text(u"ZuvezOvev", u"IDS_SPO2_PARAMETER_SET"));
    Invalidate();
}

// Expects six values in the order of kDefaultLimits and prints the lower one first: 140, 100
// becomes "100-140 mmHg".
void CKvdView::SetBandLabels(const int32_t* b) {
    m_stBand[0].SetWindowText(MmHgLabel(b[1], b[0]));
    m_stBand[1].SetWindowText(MmHgLabel(b[3], b[2]));
    m_stBand[2].SetWindowText(HeartRateLabel(b[5], b[4]));
}

void CKvdView::OnUpdate(CView* sender, LPARAM hint, CObject* pHint) {
    if (hint == HINT_REFERENCE_VALUES) {
        // Changed reference values replace the limits of all three periods, including those the
        // user had set with the spins.
        UpdateBandTexts(TRUE);
        return;
    }
    CScrollView::OnUpdate(sender, hint, pHint);
}

// With reset, the three rows of m_Bands are rebuilt from the configuration; without it, the stored
// limits are merely shown again. Either way the row of the selected period goes into the controls.
BOOL CKvdView::UpdateBandTexts(BOOL reset) {
    if (reset) {
        const int awakeSys = g_pConfig ? g_pConfig->m_nAwakeSysThresh : 140;
        const int awakeDia = g_pConfig ? g_pConfig->m_nAwakeDiaThresh : 90;
        const int asleepSys = g_pConfig ? g_pConfig->m_nAsleepSysThresh : 120;
        const int asleepDia = g_pConfig ? g_pConfig->m_nAsleepDiaThresh : 80;
        for (int p = 0; p < 3; ++p) {
            int32_t* row = m_Bands[p];
            // Rows 0 and 1, all readings and daytime, use the awake thresholds, and row 2 uses the
            // asleep ones. Without a configuration, row 2 becomes 120, 100, 80, 60, 100, 60.
            row[0] = p == 2 ? asleepSys : awakeSys;
            row[1] = 100;
            row[2] = p == 2 ? asleepDia : awakeDia;
            row[3] = 60;
            row[4] = 100;
            row[5] = 60;
        }
    }
    // Before the controls exist, filling the table is all that can be done.
    if (!m_editBand[0].IsWindow()) return TRUE;
    const int p = SelectedPeriod(2);
    for (int j = 0; j < 6; ++j) {
        m_editBand[j].SetWindowText(Number(m_Bands[p][j]));
        m_spinBand[j].SetPos(m_Bands[p][j]);
    }
    SetBandLabels(m_Bands[p]);
    return TRUE;
}

void CKvdView::OnBandEdit(UINT id) { OnChangeBand(static_cast<int>(id - IDC_BAND_EDIT)); }

// Keeps an upper limit from falling below its lower one, then updates the label, the stored
// limits, the period values and the chart. Outside the pie chart it does nothing, so limits
// written by other methods have no effect here.
void CKvdView::OnChangeBand(int j) {
    if (!m_pGraphPanel || m_pGraphPanel->GetKind() != GRAPH_PIE || j < 0 || j > 5) return;
    // Finds both members of the pair: j = 3 gives upper 2 and lower 3.
    const int upper = (j / 2) * 2, lower = upper + 1;
    const int u = SpinPos(upper), l = SpinPos(lower);
    int v;
    if (j == upper) {
        v = u;
        // The limit just moved gives way, not its partner: with a lower limit of 100, an upper one
        // moved to 95 returns to 100. Writing the edit can bring the same message again, but the
        // limits are equal by then, so the correction is not repeated.
        if (l > u) {
            m_spinBand[upper].SetPos(l);
            m_editBand[upper].SetWindowText(Number(l));
            v = l;
        }
    } else {
        v = l;
        if (l > u) {
            m_spinBand[lower].SetPos(u);
            m_editBand[lower].SetWindowText(Number(u));
            v = u;
        }
    }
    const int k = j / 2;
    m_stBand[k].SetWindowText(k == 2 ? HeartRateLabel(SpinPos(lower), SpinPos(upper))
                                     : MmHgLabel(SpinPos(lower), SpinPos(upper)));
    const int p = SelectedPeriod(-1);
    // Storing the corrected value lets the limit reappear when the user leaves this period and
    // comes back. With no period checked nothing is stored, and the values are computed for period
    // 1.
    if (p >= 0) m_Bands[p][j] = v;
    if (CDeviceController* c = Controller()) {
        const int period = (p < 0 ? 0 : p) + 1;
        CasePeriodValues(*c, period, SpinPos(1), SpinPos(0), SpinPos(3), SpinPos(2), SpinPos(5), SpinPos(4));
    }
    // Repaints the left seven tenths, up to x = 700 for a width of 1000, which is where the limit
    // controls begin.
    const RECT r{0, 0, m_nClientWidth - (3 * m_nClientWidth) / 10, m_nClientHeight};
    InvalidateRect(&r, FALSE);
}

void CKvdView::OnPeriodClicked(UINT) { OnPeriodRadio(); }

void CKvdView::OnPeriodRadio() {
    const int p = SelectedPeriod(0);
    CDeviceController* c = Controller();
    if (c) CaseHistogram(*c, p + 1);
    // Must stand between the two computations: it loads the limits of the new period into the
    // spins, from which CasePeriodValues reads them. FALSE preserves limits the user has set.
    UpdateBandTexts(FALSE);
    if (c) CasePeriodValues(*c, p + 1, SpinPos(1), SpinPos(0), SpinPos(3), SpinPos(2), SpinPos(5), SpinPos(4));
    RepaintClient(false);
}

// ---- chart kinds --------------------------------------------------------------------

void CKvdView::ShowBandControls(bool spins, bool labels, bool radios) {
    // The three switches are separate because the histogram needs the period buttons alone, while
    // the pie chart also needs the limits and their labels.
    for (int j = 0; j < 6; ++j) {
        m_spinBand[j].ShowWindow(spins ? SW_SHOW : SW_HIDE);
        m_editBand[j].ShowWindow(spins ? SW_SHOW : SW_HIDE);
        m_stSide[j].ShowWindow(spins ? SW_SHOW : SW_HIDE);
    }
    for (int k = 0; k < 3; ++k) {
        m_stBand[k].ShowWindow(labels ? SW_SHOW : SW_HIDE);
        m_radioPeriod[k].ShowWindow(radios ? SW_SHOW : SW_HIDE);
    }
}

void CKvdView::OnShowTrend() {
    if (!CaseShown() || !m_pGraphPanel) return;
    m_pGraphPanel->ShowTrend();
    m_btnGraphType.ShowWindow(AlongNumber() ? SW_HIDE : SW_SHOW);
    ShowSpO2Controls(false);
    ShowBandControls(false, false, false);
    RepaintClient(false);
}

void CKvdView::OnShowHistogram() {
    if (!CaseShown() || !m_pGraphPanel) return;
    const int p = SelectedPeriod(-1);
    // With no period checked, the panel keeps its present chart kind although the controls below
    // still change.
    if (p >= 0) m_pGraphPanel->ShowHistogram(p);
    m_btnGraphType.ShowWindow(SW_HIDE);
    ShowSpO2Controls(false);
    // A case that is not split has no day and night to choose between, so the period buttons stay
    // hidden.
    ShowBandControls(false, false, !AlongNumber());
    if (CDocument* doc = GetDocument()) doc->UpdateAllViews(nullptr, 0, nullptr);
    RepaintClient(false);
}

void CKvdView::OnShowPieChart() {
    if (!CaseShown() || !m_pGraphPanel) return;
    const int p = SelectedPeriod(-1);
    if (p >= 0) m_pGraphPanel->ShowPie(p);
    m_btnGraphType.ShowWindow(SW_HIDE);
    ShowSpO2Controls(false);
    ShowBandControls(true, true, !AlongNumber());
    if (CDocument* doc = GetDocument()) doc->UpdateAllViews(nullptr, 0, nullptr);
    RepaintClient(false);
}

void CKvdView::OnShowCorrelation() {
    if (!CaseShown() || !m_pGraphPanel) return;
    m_pGraphPanel->ShowCorrelation();
    m_btnGraphType.ShowWindow(SW_HIDE);
    ShowSpO2Controls(false);
    ShowBandControls(false, false, false);
    Invalidate(TRUE);
}

void CKvdView::OnTrendModeButton() {
    if (!CaseShown() || !m_pGraphPanel || !m_pGraphPanel->m_pTrend) return;
    if (AlongNumber()) {
        m_pGraphPanel->m_pTrend->SetMode(TREND_BY_NUMBER);
    } else {
        // Applies the stored mode and then flips it for the next press.
        m_pGraphPanel->m_pTrend->SetMode(s_bTrendBars ? TREND_BARS : TREND_AREAS);
        s_bTrendBars = !s_bTrendBars;
    }
    // Leaves out the bottom twentieth, where the button itself sits: a height of 600 is repainted
    // down to 570.
    const RECT r{0, 0, m_nClientWidth, m_nClientHeight - m_nClientHeight / 20};
    InvalidateRect(&r, FALSE);
}

void CKvdView::OnUpdateCaseCommand(CCmdUI* ui) {
    if (ui) ui->Enable(CaseShown() ? TRUE : FALSE);
}

void CKvdView::OnHelpDocument() {
    const CString language = g_Language.ReadLanguageSetting();
    // Both Chinese settings share one help file, and other languages get the English one.
    const CString name = (language == u"Chinese(Simplified)" || language == u"Chinese(Traditional,Taiwan)")
                             ? CString(u"Chinese")
                             : CString(u"English");
    const CString dir = g_pConfig ? g_pConfig->m_strAppDir : AppDirectory();
    const QString path = QString::fromStdU16String((dir + u"/Help/" + name + u".chm").GetString());
    // If the help file is absent, the command ends without a message.
    if (QFileInfo::exists(path)) QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
