#pragma once
// The main view: shows the open case through the graph panel of the running
// family, creates and places the controls the chart kinds use (period
// radios, band edits with spin buttons and labels, the trend-mode button and
// the SpO2 buttons), paints through a memory bitmap, opens cases and keeps
// their statistics up to date. While no case is shown it paints the logo.
#include <memory>
#include <vector>

#include "casefile/ReportData.h"
#include "charts/GraphPanel.h"
#include "platform/GlobalMemory.h"
#include "platform/gdi/Gdi.h"
#include "platform/gui/Frame.h"
#include "controls/ImageButton.h"

class CKvdDoc;
class CDeviceController;

// Band limits per period: [0 whole test, 1 daytime, 2 night][0 systolic upper,
// 1 systolic lower, 2 diastolic upper, 3 diastolic lower, 4 pulse upper, 5 pulse lower].
struct ReferenceBands {
    int32_t limits[3][6] = {};
    int32_t* operator[](int p) { return limits[p]; }
    const int32_t* operator[](int p) const { return limits[p]; }
};

class CKvdView : public CScrollView {
public:
    enum : UINT {
        IDC_PERIOD_ALL = 1001, IDC_PERIOD_DAY = 1002, IDC_PERIOD_NIGHT = 1003,
        IDC_BAND_LABEL = 1004,  // 1004..1006
        IDC_BAND_SPIN = 1007,   // 1007..1012
        IDC_BAND_EDIT = 1013,   // 1013..1018
        IDC_BAND_SIDE = 1019,   // 1019..1024
        IDC_TREND_MODE = 1212, IDC_SPO2_PARAM = 1213,
        IDC_TREND_WINDOW = 2001,  // 2001..2004
        IDC_TREND_MOVE = 2005,    // 2005..2008
    };
    static constexpr COLORREF kBackground = 0xCCEDC7;

    CKvdView();
    ~CKvdView() override;

    CKvdDoc* GetDocument() const;

    BOOL CreateGraphPanel(int modelType);
    // Sets the view's own labels and the chart titles again from the language table.
    virtual void ReloadTexts();
    // Band table to the controls (reset: first from the thresholds of the settings).
    virtual BOOL UpdateBandTexts(BOOL reset);
    // HINT_REFERENCE_VALUES: the band texts again from the settings' thresholds.
    void OnUpdate(CView* sender, LPARAM hint, CObject* pHint) override;
    // Opens a case chosen by the user (menu command, finished download).
    virtual void OnOpenData();
    BOOL ShowOpenedCase();
    BOOL RefreshStatistics();
    void OnHelpDocument();

    // The report command: writes the open case as report exchange files and
    // hands it to the outside report program.
    void OnReport();
    // The case dialogs: readings editor, patient data, sleep period, statistics, settings of the case.
    void OnEditBpData();
    void OnPatientData();
    void OnSleepPeriod();
    void OnStatistics();
    void OnConfigInfo();
    int FillReportData(ReportData& r);
    int FillPatientPage(ReportPatientInfo& p);
    int FillStatisticsPage(ReportStatistics& p);
    int FillSummaryPage(ReportSummary& p);
    int FillTrendPages(ReportReadings& p);
    int FillHistogramPage(ReportHistogram& p);
    int FillPiePage(ReportPie& p);
    int FillCorrelationPage(CorrelationData& p);
    int FillFrequencyPage(ReportFrequency& p);
    int FillPrMapPpPage(ReportPrMapPp& p);
    int FillReadingListPage(ReportReadings& p);
    int FillSpO2Page(ReportSpO2Data& p);
    BOOL SaveReportFiles(ReportData r, const CString& folder);
    // Starts the report program with its arguments; false when it is not
    // in the program folder or could not be started. The main window, which
    // the command hides, is shown again when the program ends.
    virtual bool StartReportProgram(const CString& appDir, const std::vector<CString>& args);
    static void WatchReportProgram(int pid);

    // Chart kinds and controls.
    void OnShowTrend();
    void OnShowHistogram();
    void OnShowPieChart();
    void OnShowCorrelation();
    void OnTrendModeButton();
    void OnPeriodRadio();
    void OnChangeBand(int limit);
    void OnUpdateCaseCommand(CCmdUI* ui);
    void OnShowSpO2Trend();
    void OnSpO2ParamButton();
    // The SpO2 trend's window (2001..2004) and move (2005..2008) buttons.
    void OnTrendButton(UINT id);
    // Routed here so that it is enabled with a case; it does nothing.
    void OnFilePreviewCase() {}
    const CString& TypedKeys() const { return m_strTypedKeys; }
    // Print setup: the stored printer choice, the dialog, the new choice stored.
    void OnFilePrintSetup();

    CGraphPanel* GetGraphPanel() const { return m_pGraphPanel; }
    const ReferenceBands& Bands() const { return m_Bands; }
    // The title the status bar shows for the open case.
    CString CaseTitle() const;
    // Paints the whole view as OnDraw does into any DC (printer, image).
    void PaintInto(CDC* dc, const RECT& client);

protected:
    void OnDraw(CDC* dc) override;
    void OnInitialUpdate() override;
    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL OnEraseBkgnd(CDC* dc) override { return FALSE; }
    void OnMouseMove(UINT flags, CPoint pt) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    CGraphPanelTQ7* SpO2Panel() const;
    void ShowSpO2Controls(bool show);
    // The logo, centred in the client area.
    void DrawLogo(CDC* dc);

    // The statistics of the open case, one call each (derived views may watch them).
    virtual BOOL CaseSplit(CDeviceController& c);
    virtual void CaseSummary(CDeviceController& c);
    virtual void CaseHistogram(CDeviceController& c, int period);
    virtual void CasePeriodValues(CDeviceController& c, int period, int sysLow, int sysHigh, int diaLow, int diaHigh,
                                  int pulseLow, int pulseHigh);
    virtual void CaseCorrelation(CDeviceController& c);
    // Runs the open-data dialog; IDOK with the chosen path.
    virtual INT_PTR ChooseCase(CString& path);

    CDeviceController* Controller() const;
    bool CaseShown() const;
    bool AlongNumber() const;
    int SelectedPeriod(int none) const;
    int SpinPos(int j) const { return m_spinBand[j].GetPos(); }
    void SetBandLabels(const int32_t* limits);
    void ShowBandControls(bool spins, bool labels, bool radios);
    void RepaintClient(bool erase);
    void OnPeriodClicked(UINT id);
    void OnBandEdit(UINT id);

    // The printer selection of print setup, also the application's (which owns the blocks).
    HGLOBAL m_hDevMode = nullptr;
    HGLOBAL m_hDevNames = nullptr;
    CDC m_dcMem;
    CBitmap m_bmpMem;
    bool m_bMemReady = false;
    CImageButton m_btnGraphType;
    CImageButton m_btnSpO2Param;
    CSpinButtonCtrl m_spinBand[6];
    CEdit m_editBand[6];
    CButton m_radioPeriod[3];
    CStatic m_stBand[3];
    CStatic m_stSide[6];
    CImageButton m_btnTrendWindow[4];
    CImageButton m_btnTrendMove[4];
    int m_nClientHeight = 0;
    int m_nClientWidth = 0;
    ReferenceBands m_Bands;
    CString m_strTypedKeys;
    CGraphPanel* m_pGraphPanel = nullptr;
    COLORREF m_crBackground = kBackground;

    DECLARE_MESSAGE_MAP()
};

// Both blocks of a named printer's settings; FALSE when there is no such printer.
BOOL GetPrinterDevice(LPCTSTR printerName, HGLOBAL* devNames, HGLOBAL* devMode);
// A new movable, zero-initialised block with the same bytes; null for a null
// source or when the allocation fails.
HGLOBAL CopyGlobalHandle(HGLOBAL source);

// Alternates with each press of the trend-mode button; TRUE at start (bars first).
extern BOOL s_bTrendBars;
