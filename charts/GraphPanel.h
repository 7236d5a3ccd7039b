#pragma once
// The chart host the main view draws through: one chart kind at a time, the
// two scroll bars of the trend, the trend chart and the statistics painters,
// the logo while no case is open. One subclass per device family.
#include "charts/TrendChart.h"
#include "platform/gui/Controls.h"

class CDC;
class CCaseRecord;
class CHistogramChart;
class CPieChart;
class CCorrelationChart;
class CSpO2TrendChart;

enum GraphKind : int {
    GRAPH_TREND = 0,
    GRAPH_SPO2_TREND = 1,
    GRAPH_HISTOGRAM = 2,
    GRAPH_PIE = 3,
    GRAPH_CORRELATION = 4,
};

class CGraphPanel {
public:
    CGraphPanel() = default;
    virtual ~CGraphPanel();
    CGraphPanel(const CGraphPanel&) = delete;
    CGraphPanel& operator=(const CGraphPanel&) = delete;

    virtual bool Draw(CDC* dc) = 0;
    virtual bool Create();
    virtual void DrawLogo(CDC* dc, RECT rect);
    virtual void OnMouseMove(UINT flags, int x, int y);
    virtual void OnLButtonDown(UINT flags, int x, int y);
    virtual void OnLButtonUp(UINT flags, int x, int y);
    virtual void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void ShowHistogram(int period);
    virtual void ShowPie(int period);
    virtual void ShowTrend();
    virtual void ShowCorrelation();

    void SetCase(CCaseRecord* record) { m_pCase = record; }
    CCaseRecord* GetCase() const { return m_pCase; }
    int GetKind() const { return m_nKind; }
    void SetKind(int kind) { m_nKind = kind; }

    // The charts; the view creates them and stores them here.
    CTrendChart* m_pTrend = nullptr;
    CHistogramChart* m_pHistogram = nullptr;
    CPieChart* m_pPie = nullptr;
    CCorrelationChart* m_pCorrelation = nullptr;
    CScrollBar m_hBar;
    CScrollBar m_vBar;

protected:
    // The kinds every family draws: the trend and the statistics painters
    // (the correlation only where the family has it).
    bool DrawCommon(CDC* dc, bool withCorrelation);
    bool CreateCommon(bool withCorrelation);
    void HideScrollBars();
    void ReportFailure(const char16_t* suffix) const;

    CCaseRecord* m_pCase = nullptr;
    int m_nKind = GRAPH_TREND;
};

class CGraphPanelHV9 : public CGraphPanel {
public:
    ~CGraphPanelHV9() override = default;
    bool Draw(CDC* dc) override { return DrawCommon(dc, true); }
};

class CGraphPanelR2X : public CGraphPanel {
public:
    ~CGraphPanelR2X() override = default;
    bool Draw(CDC* dc) override { return DrawCommon(dc, true); }
};

class CGraphPanelR2 : public CGraphPanel {
public:
    ~CGraphPanelR2() override = default;
    bool Draw(CDC* dc) override { return DrawCommon(dc, true); }
};

class CGraphPanelR4 : public CGraphPanel {
public:
    ~CGraphPanelR4() override = default;
    bool Draw(CDC* dc) override { return DrawCommon(dc, false); }
    bool Create() override { return CreateCommon(false); }
};

class CGraphPanelTQ7 : public CGraphPanel {
public:
    ~CGraphPanelTQ7() override;
    bool Draw(CDC* dc) override;
    bool Create() override;
    void OnMouseMove(UINT flags, int x, int y) override;
    virtual void ShowSpO2Trend();
    // The SpO2 trend window for the report: first and last sample index,
    // seconds from the SpO2 start, window length; false without samples.
    bool GetSpO2VisibleRange(int* first, int* last, int* offset, int* length) const;

    // Created by the view, deleted with the panel.
    CSpO2TrendChart* m_pSpO2Trend = nullptr;
};

// The panel class of a device family (1..7); null outside.
CGraphPanel* CreateGraphPanelFor(int modelType);
