// The charts painted as they were painted before their drawing was made
// leaner: every mode of the BP trend and the SpO2 trend (with gaps and
// missing values) must give the same pixels as the reference images in
// charts/tests/data. KORVELD_WRITE_CHART_REFERENCES=1 renders the references
// anew instead of comparing (for a change meant to alter the pictures).
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "charts/SpO2Chart.h"
#include "charts/TrendChart.h"
#include "charts/tests/ChartTestUtil.h"

namespace {

std::filesystem::path Reference(const std::string& name) {
    return std::filesystem::path(KORVELD_SOURCE_DIR) / "charts" / "tests" / "data" / (name + ".png");
}

// Compares with the reference, or writes it when asked to.
void Check(const QImage& painted, const std::string& name) {
    const std::filesystem::path ref = Reference(name);
    if (const char* w = std::getenv("KORVELD_WRITE_CHART_REFERENCES"); w && *w == '1') {
        std::filesystem::create_directories(ref.parent_path());
        ASSERT_TRUE(painted.save(QString::fromStdString(ref.string()), "PNG"));
        return;
    }
    QImage want(QString::fromStdString(ref.string()));
    ASSERT_FALSE(want.isNull()) << ref;
    want = want.convertToFormat(QImage::Format_RGB32);
    const QImage got = painted.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(got.size(), want.size()) << name;
    int differ = 0, fx = -1, fy = -1;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.pixel(x, y) != want.pixel(x, y) && differ++ == 0) {
                fx = x;
                fy = y;
            }
    EXPECT_EQ(differ, 0) << name << ": first at " << fx << "," << fy;
}

// 2,000 readings two minutes apart, some excluded, with marks of every kind.
std::vector<BpReading> Readings() {
    std::vector<BpReading> rs = charttest::Series(2026, 3, 1, 0, 0, 2000, 2, [](int i, int& s, int& d) {
        s = 100 + (i * 7) % 80;
        d = 55 + (i * 5) % 45;
    });
    for (size_t i = 0; i < rs.size(); ++i) {
        rs[i].pulse = 55 + static_cast<int>(i * 3) % 50;
        if (i % 17 == 5) rs[i].included = 0;
    }
    return rs;
}

}  // namespace

TEST(ChartReferences, TrendInEveryMode) {
    const std::vector<BpReading> readings = Readings();
    const DeviceParams header = charttest::Header(420, 1320);
    struct Scene {
        const char* name;
        int mode;
        double zoom;
        int scroll;  // -1: where a load leaves it; -2: the end
    };
    for (const Scene& s : {Scene{"trend_areas", TREND_AREAS, 4.0, 900}, Scene{"trend_bars", TREND_BARS, 1.0, -1},
                           Scene{"trend_frame", TREND_FRAME, 1.0, -1},
                           Scene{"trend_by_number", TREND_BY_NUMBER, 1.0, -1},
                           Scene{"trend_bars_zoomed", TREND_BARS, 3.0, 400},
                           Scene{"trend_areas_start", TREND_AREAS, 4.0, 0}, Scene{"trend_areas_end", TREND_AREAS, 4.0, -2},
                           Scene{"trend_areas_whole", TREND_AREAS, 1.0, -1}}) {
        SCOPED_TRACE(s.name);
        std::vector<BpReading> rs = readings;
        DeviceParams h = header;
        CTrendChart chart(nullptr, nullptr, nullptr);
        chart.SetMode(s.mode);
        ASSERT_TRUE(chart.LoadReadings(&rs, &h));
        chart.TimeAxis().Zoom(s.zoom);
        charttest::Canvas c(1000, 680);
        const RECT client{0, 0, 1000, 680};
        ASSERT_TRUE(chart.DrawIn(&c.dc, client));
        if (s.scroll != -1) {
            const int extent = chart.TimeAxis().Extent();
            chart.TimeAxis().SetScroll(0, extent, s.scroll == -2 ? extent - 950 : s.scroll);
            ASSERT_TRUE(chart.DrawIn(&c.dc, client));
        }
        Check(c.image, s.name);
    }
}

TEST(ChartReferences, SpO2TrendWithGapsAndZeros) {
    std::vector<SpO2Sample> samples;
    for (int t = 0; t < 3600; ++t) {
        if (t >= 200 && t < 205) continue;  // a gap: single points either side
        const bool zeroSpO2 = t % 97 < 3, zeroPulse = t % 131 < 2;
        samples.push_back({zeroSpO2 ? 0 : 88 + t % 11, zeroPulse ? 0 : 55 + (t * 7) % 40, t});
    }
    DeviceParams p;
    p.YearBegin = 2026;
    p.MonthBegin = 3;
    p.DayBegin = 1;
    p.HourBegin = 22;
    struct Scene {
        const char* name;
        int windowSeconds, steps;
    };
    for (const Scene& s : {Scene{"spo2_start", 600, 0}, Scene{"spo2_scrolled", 600, 3}, Scene{"spo2_hour", 3600, 0}}) {
        SCOPED_TRACE(s.name);
        CSpO2TrendChart chart(nullptr);
        ASSERT_TRUE(chart.SetSamples(&samples, p));
        chart.SetWindow(s.windowSeconds, 10);
        for (int i = 0; i < s.steps; ++i) chart.ScrollRightStep();
        charttest::Canvas c(1200, 700);
        ASSERT_TRUE(chart.DrawIn(&c.dc, RECT{0, 0, 1200, 700}));
        Check(c.image, s.name);
    }
}
