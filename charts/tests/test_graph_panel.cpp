// The graph panel family: classes per family, what Create gives the trend,
// kinds a family does not paint, the logo.
#include <gtest/gtest.h>

#include <QImage>

#include "controller/DeviceController.h"
#include "charts/CorrelationChart.h"
#include "charts/GraphPanel.h"
#include "charts/HistogramChart.h"
#include "charts/PieChart.h"
#include "charts/tests/ChartTestUtil.h"
#include "config/Build.h"
#include "config/ConfigManager.h"
#include "config/Language.h"
#include "platform/gui/ModalDriver.h"

using charttest::Canvas;

// Checks how a model number leads to a panel class, and how a panel passes its case on to the
// painters and chooses which one draws. The tests set the painters on the panel's public pointers,
// attach a controller with SetCase, and then call Create, which hands over the data. The Show
// methods change just the kind, and Draw paints that kind or returns false. Image tests read the
// canvas back, so a wrongly chosen painter is noticed by its colours.
TEST(GraphPanel, EachFamilyGetsItsPanelClass) {
    struct Case { int model; const char* cls; };
    // Two classes serve two models each: R4 covers 5 and 6, TQ7 covers 2 and 7. The numbers just
    // outside the range, 0 and 8, yield null.
    const Case cases[] = {{1, "HV9"}, {2, "TQ7"}, {3, "R2X"}, {4, "R2"}, {5, "R4"}, {6, "R4"}, {7, "TQ7"}};
    for (const Case& c : cases) {
        // The factory returns a raw pointer that the caller owns.
        std::unique_ptr<CGraphPanel> p(CreateGraphPanelFor(c.model));
        ASSERT_NE(p, nullptr) << c.model;
        const std::string want = c.cls;
        const bool ok = (want == "HV9" && dynamic_cast<CGraphPanelHV9*>(p.get())) ||
                        (want == "TQ7" && dynamic_cast<CGraphPanelTQ7*>(p.get())) ||
                        (want == "R2X" && dynamic_cast<CGraphPanelR2X*>(p.get())) ||
                        (want == "R2" && dynamic_cast<CGraphPanelR2*>(p.get())) ||
                        (want == "R4" && dynamic_cast<CGraphPanelR4*>(p.get()));
        EXPECT_TRUE(ok) << "family " << c.model << " should get " << c.cls;
        EXPECT_EQ(p->GetKind(), GRAPH_TREND);
    }
    EXPECT_EQ(CreateGraphPanelFor(0), nullptr);
    EXPECT_EQ(CreateGraphPanelFor(8), nullptr);
}

TEST(GraphPanel, CreateHandsTheCaseToTheTrendInTheModeOfItsReadings) {
    CDeviceControllerR4 c;
    c.allReadings = charttest::Series(2026, 3, 1, 8, 0, 10, 30, [](int i, int& s, int& d) {
        s = 130 + i;
        d = 80;
    });
    c.header = charttest::Header();
    CGraphPanelR4 panel;
    panel.m_pTrend = new CTrendChart(nullptr, &panel.m_hBar, &panel.m_vBar);
    panel.SetCase(&c);
    c.noSplit = 0;
    ASSERT_TRUE(panel.Create());
    EXPECT_EQ(panel.m_pTrend->GetMode(), TREND_AREAS);
    EXPECT_EQ(panel.m_pTrend->Points().size(), 10u);
    // A COLORREF holds blue in its high byte, so this is red C7, green ED, blue CC.
    EXPECT_EQ(panel.m_pTrend->Background(), 0xCCEDC7u);
    EXPECT_EQ(panel.m_pTrend->YTitle(), u"mmHg/" + g_Language.Translate(u"Menu Setting", u"IDS_HEART_RATE"));
    // Create is run again on the same panel to show that the mode is decided anew from noSplit
    // each time.
    c.noSplit = 1;
    ASSERT_TRUE(panel.Create());
    EXPECT_EQ(panel.m_pTrend->GetMode(), TREND_BY_NUMBER) << "readings that are not split go along their number";
    EXPECT_EQ(panel.GetKind(), GRAPH_TREND) << "Create leaves the kind";
}

TEST(GraphPanel, CreateWithoutACaseIsReported) {
    kv::ModalDriver driver([](const std::string& m) { ADD_FAILURE() << m; });
    // The expectation has to be in place before Create is called, since the box comes up during
    // that call.
    driver.ExpectMessageBox(g_Language.Translate(u"Global Setting", u"IDS_SYS_ERROR") + u":on Creating View");
    CGraphPanelHV9 panel;
    panel.m_pTrend = new CTrendChart(nullptr, nullptr, nullptr);
    EXPECT_FALSE(panel.Create());
}

TEST(GraphPanel, AKindTheFamilyDoesNotPaintDrawsNothing) {
    std::vector<BpReading> rs = charttest::Series(2026, 3, 1, 8, 0, 10, 30, [](int i, int& s, int& d) {
        s = 150;
        d = 95;
    });
    DeviceParams header = charttest::Header();
    CGraphPanelR4 panel;
    panel.m_pTrend = new CTrendChart(nullptr, nullptr, nullptr);
    // The trend is loaded directly, without a controller. Had Draw fallen back to the trend, there
    // would be readings to paint and the white count below would fail.
    panel.m_pTrend->LoadReadings(&rs, &header);
    panel.ShowCorrelation();
    // The kind changes even though this panel has no painter for it; the refusal comes later, from
    // Draw.
    EXPECT_EQ(panel.GetKind(), GRAPH_CORRELATION);
    Canvas c(400, 300);
    EXPECT_FALSE(panel.Draw(&c.dc));
    EXPECT_EQ(c.Count(0xFFFFFF), 400 * 300) << "nothing painted";
    panel.ShowTrend();
    EXPECT_EQ(panel.GetKind(), GRAPH_TREND);
}

TEST(GraphPanel, TheLogoIsCentredAndALargerOneStartsAboveTheRectangle) {
    // Makes the panel look for its logo in the same folder that the comparison image is read from.
    SetAppDirectoryOverride(CString::FromUtf8(KORVELD_TEST_APP_DIR));
    const QImage logo(QString::fromStdString(std::string(KORVELD_TEST_APP_DIR) + "/res/Logo.bmp"));
    ASSERT_FALSE(logo.isNull()) << "the application folder's logo";
    CGraphPanelR4 panel;
    struct Case { int w, h; };
    for (const Case& k : {Case{400, 300}, Case{100, 80}}) {
        Canvas c(k.w, k.h);
        panel.DrawLogo(&c.dc, RECT{0, 0, k.w, k.h});
        // Both offsets go negative when the logo is larger than the canvas: a logo 120 wide on a
        // canvas of 100 starts at -10, and canvas column 0 shows logo column 10.
        const int left = (k.w - logo.width()) / 2, top = (k.h - logo.height()) / 2;
        int same = 0, compared = 0;
        // The bounds keep to the overlap of logo and canvas, so neither image is read outside its
        // edges. Steps of 7 sample one pixel in 49.
        for (int y = std::max(0, top); y < std::min(k.h, top + logo.height()); y += 7)
            for (int x = std::max(0, left); x < std::min(k.w, left + logo.width()); x += 7) {
                ++compared;
                if (c.image.pixel(x, y) == logo.pixel(x - left, y - top)) ++same;
            }
        // Without this an empty overlap would pass, with 0 equal to 0.
        ASSERT_GT(compared, 0);
        EXPECT_EQ(same, compared) << k.w << "x" << k.h;
        // The corner shows background for certain only if the logo leaves a margin on the left.
        if (left > 0) {
            EXPECT_EQ(c.At(0, 0), 0xCCEDC7u) << "the rest is the view's background";
        }
    }
    SetAppDirectoryOverride(CString());
}

TEST(GraphPanel, CreateHandsTheStatisticsToThePaintersAndDrawPaintsTheShownKind) {
    CWnd view;
    // The statistics painters refuse to repaint without a view, so this test needs a real window.
    ASSERT_TRUE(view.Create(nullptr, u"view", WS_OVERLAPPED, CRect(0, 0, 600, 400), nullptr, 0));
    CDeviceControllerR4 c;
    c.header = charttest::Header();
    c.histogram.systolic[3] = 1.0;
    c.periodValues.systolic.bandShare[1] = 1.0;
    CGraphPanelHV9 panel;
    panel.m_pTrend = new CTrendChart(nullptr, &panel.m_hBar, &panel.m_vBar);
    panel.m_pHistogram = new CHistogramChart(&view);
    panel.m_pPie = new CPieChart(&view);
    panel.m_pCorrelation = new CCorrelationChart(&view);
    panel.SetCase(&c);
    ASSERT_TRUE(panel.Create());
    // Equal addresses show that the painters refer to the controller's own records and not to
    // copies, so the controller must outlive the panel.
    EXPECT_EQ(panel.m_pHistogram->Data(), &c.histogram);
    EXPECT_EQ(panel.m_pPie->Data(), &c.periodValues);
    EXPECT_EQ(panel.m_pCorrelation->Data(), &c.correlation);

    struct Case { void (*show)(CGraphPanel&); COLORREF mark; };
    // Each colour belongs to its chart: the front of a systolic bar, the disc of readings within
    // the band, and the systolic axis of the correlation.
    const Case cases[] = {
        {[](CGraphPanel& p) { p.ShowHistogram(0); }, RGB(0, 127, 127)},
        {[](CGraphPanel& p) { p.ShowPie(0); }, RGB(0, 255, 0)},
        {[](CGraphPanel& p) { p.ShowCorrelation(); }, RGB(255, 0, 0)},
    };
    for (const Case& k : cases) {
        k.show(panel);
        // A fresh canvas for each kind keeps the previous chart's colours out of the count.
        Canvas canvas(600, 400);
        EXPECT_TRUE(panel.Draw(&canvas.dc)) << panel.GetKind();
        EXPECT_GT(canvas.Count(k.mark), 0) << "kind " << panel.GetKind() << " paints its chart";
    }
}
