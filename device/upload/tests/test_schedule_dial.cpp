// The 24-hour dial in pixels: white awake, black asleep, blue special, time
// running clockwise from midnight at the top, painted through the layer's DC.
#include <gtest/gtest.h>

#include <cmath>

#include "device/upload/ScheduleDial.h"
#include "platform/gdi/Gdi.h"
#include "platform/gui/Wnd.h"

namespace {

constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);

struct Probe {
    int hour, minute;
    COLORREF want;
};

struct DialCase {
    const char* why;
    int awake, asleep, specialStart, specialEnd;
    std::vector<Probe> probes;
};

// The colour at a time of day, halfway out on the disc.
COLORREF At(const CDC& dc, const DialGeometry& g, int hour, int minute, double out = 0.6) {
    constexpr double kPi = 3.14159265358979323846;
    const double a = (90.0 - (hour * 60 + minute) * 360.0 / 1440.0) * kPi / 180.0;
    const int x = g.centreX + static_cast<int>(std::lround(out * g.radius * std::cos(a)));
    const int y = g.centreY - static_cast<int>(std::lround(out * g.radius * std::sin(a)));
    return dc.GetPixel(x, y);
}

const char* Name(COLORREF c) {
    switch (c) {
    case kGrey: return "background";
    case kBlack: return "black";
    case kWhite: return "white";
    case kBlue: return "blue";
    default: return "another colour";
    }
}

}  // namespace

TEST(ScheduleDial, SectorsInPixels) {
    kv::EnsureApplication();
    const DialGeometry g{80, 100, 100};
    const DialCase cases[] = {
        {"A < B: awake 08:00, asleep 02:00", 16, 4, 0, 0,
         {{5, 0, kBlack}, {3, 0, kBlack}, {12, 0, kWhite}, {20, 0, kWhite}, {1, 0, kWhite}}},
        {"A > B: awake 07:00, asleep 22:00", 14, 44, 0, 0,
         {{3, 0, kBlack}, {23, 0, kBlack}, {6, 45, kBlack}, {12, 0, kWhite}, {21, 0, kWhite}, {7, 15, kWhite}}},
        {"A = B: no awake or asleep part", 20, 20, 0, 0, {{3, 0, kGrey}, {12, 0, kGrey}, {22, 0, kGrey}}},
        {"A > B with a special period 12:00 to 14:00", 14, 44, 25, 29,
         {{13, 0, kBlue}, {11, 0, kWhite}, {15, 0, kWhite}, {3, 0, kBlack}}},
        {"A < B with a special period over midnight, 23:00 to 01:00", 16, 4, 47, 3,
         {{0, 0, kBlue}, {23, 30, kBlue}, {0, 45, kBlue}, {2, 30, kBlack}, {22, 30, kWhite}}},
        {"A = B with a special period: only the special part", 20, 20, 25, 29,
         {{13, 0, kBlue}, {11, 0, kGrey}, {18, 0, kGrey}}},
        {"special start and end equal: no special part", 14, 44, 25, 25, {{12, 5, kWhite}, {3, 0, kBlack}}},
    };
    for (const DialCase& c : cases) {
        SCOPED_TRACE(c.why);
        CRecordingDC dc(200, 200);
        dc.FillSolidRect(0, 0, 200, 200, kGrey);
        PaintScheduleDial(dc, g, c.awake, c.asleep, c.specialStart, c.specialEnd);
        for (const Probe& p : c.probes) {
            const COLORREF got = At(dc, g, p.hour, p.minute);
            EXPECT_EQ(got, p.want) << p.hour << ":" << p.minute << " is " << Name(got) << ", not " << Name(p.want);
        }
        // Nothing outside the disc.
        EXPECT_EQ(At(dc, g, 12, 0, 1.1), kGrey);
        EXPECT_EQ(At(dc, g, 3, 0, 1.1), kGrey);
    }
}

TEST(ScheduleDial, NoDiscWithoutRoom) {
    kv::EnsureApplication();
    CRecordingDC dc(50, 50);
    PaintScheduleDial(dc, DialGeometry{0, 25, 25}, 16, 4, 0, 0);
    EXPECT_EQ(dc.Count("Pie"), 0);
}
