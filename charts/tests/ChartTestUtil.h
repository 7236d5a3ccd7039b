#pragma once
// Helpers of the chart tests: readings at given times, an image to paint into,
// pixel look-ups in COLORREF.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <ostream>
#include <vector>

#include "charts/TrendChart.h"
#include "platform/gdi/Gdi.h"
#include "platform/gui/Wnd.h"
#include "tests/support/KvTestSupport.h"

namespace charttest {

// Painting needs the (headless) application before the first font is asked for.
struct AppEnvironment : ::testing::Environment {
    void SetUp() override { kv::EnsureApplication(); }
};
inline ::testing::Environment* const kAppEnvironment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

inline BpReading Reading(int index, int y, int mo, int d, int h, int mi, int sys, int dia, int pulse = 72) {
    BpReading r;
    r.index = index;
    r.year = y;
    r.month = mo;
    r.day = d;
    r.hour = h;
    r.minute = mi;
    r.systolic = sys;
    r.diastolic = dia;
    r.mean = (sys + 2 * dia) / 3;
    r.pulse = pulse;
    r.included = 1;
    return r;
}

// Readings every `stepMinutes` from a start, with values from a function of the index.
template <class F>
std::vector<BpReading> Series(int y, int mo, int d, int h, int mi, int count, int stepMinutes, F values) {
    std::vector<BpReading> rs;
    COleDateTime t(y, mo, d, h, mi, 0);
    for (int i = 0; i < count; ++i) {
        const COleDateTime ti = t + COleDateTimeSpan(0, 0, stepMinutes * i, 0);
        int sys = 0, dia = 0;
        values(i, sys, dia);
        rs.push_back(Reading(i, ti.GetYear(), ti.GetMonth(), ti.GetDay(), ti.GetHour(), ti.GetMinute(), sys, dia));
    }
    return rs;
}

// A case's header with the usual day (06:00) and night (22:00) and the
// thresholds at the settings' defaults.
inline DeviceParams Header(int awakeStart = 360, int asleepStart = 1320) {
    DeviceParams p;
    p.AwakeStart = awakeStart;
    p.AsleepStart = asleepStart;
    p.PointThreshRefsAtSettings();
    return p;
}

struct Canvas {
    Canvas(int w, int h) : image(w, h, QImage::Format_RGB32) {
        image.fill(Qt::white);
        EXPECT_TRUE(dc.AttachImage(&image));
    }
    ~Canvas() { dc.Detach(); }
    COLORREF At(int x, int y) const { return ColorRefFromQColor(QColor(image.pixel(x, y))); }
    // Pixels of a colour outside a rectangle.
    int CountOutside(COLORREF c, const RECT& r) const {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((x < r.left || x >= r.right || y < r.top || y >= r.bottom) && At(x, y) == c) ++n;
        return n;
    }
    int Count(COLORREF c) const { return CountOutside(c, RECT{0, 0, 0, 0}); }
    QImage image;
    CDC dc;
};

}  // namespace charttest
