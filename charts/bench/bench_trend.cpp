// Opening a case of 2,000 readings (load, statistics, first paint of the
// trend) and repainting the trend, in every mode, while it scrolls. The
// allocations counter counts what one paint takes from operator new (Qt's
// pens, brushes, fonts and clips among it): a constant for the ticks and
// labels, nothing per vertex (the same count for 500 readings as for 2,000).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include <QImage>

#include "controller/DeviceController.h"
#include "charts/GraphPanel.h"
#include "config/Build.h"
#include "platform/gdi/Gdi.h"
#include "platform/gui/Wnd.h"

namespace {
// Measures the time of opening a case and of repainting its trend, and counts the heap allocations
// that a repaint makes. Replacing the global operator new lets one atomic counter see allocations
// made inside the chart and inside Qt alike. The opening benchmark writes its readings to a
// temporary file and sends them through controller, panel and paint on each pass. The repainting
// benchmark builds the same readings in memory, moves the scroll position between paints, and
// reads the counter just before and after each paint.
std::atomic<long> g_allocations{0};
}

// Array new is counted too, because the library's default operator new[] calls this function.
void* operator new(std::size_t n) {
    ++g_allocations;
    // malloc(0) may return null, which would be taken here for exhausted memory, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both forms of delete must hand it to
// free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kReadings = 2000;

// An R4 case file of 2,000 readings two minutes apart.
std::filesystem::path WriteCase() {
    const auto path = std::filesystem::temp_directory_path() / "kv_bench_2000.kvc";
    // Binary mode keeps the written \r\n pairs as they are; text mode on Windows would turn each
    // into \r\r\n.
    std::ofstream f(path, std::ios::binary);
    f << "[PATIENT DATA]\r\nName=Bench\r\nID=B1\r\nCount=" << kReadings << "\r\nTest Count=1\r\nType=R4\r\n[TEST 1]\r\n"
      << "YearBegin=2026\r\nMonthBegin=3\r\nDayBegin=1\r\nHourBegin=0\r\nMinBegin=0\r\nAwake Time=14\r\nAsleep Time=44\r\n"
      << "Count=" << kReadings << "\r\n";
    COleDateTime t(2026, 3, 1, 0, 0, 0);
    for (int i = 0; i < kReadings; ++i) {
        // The minutes carry into hours and days: the last reading, i = 1999, lies 3998 minutes on,
        // at 18:38 on 3 March.
        const COleDateTime ti = t + COleDateTimeSpan(0, 0, 2 * i, 0);
        // Systolic runs from 110 to 169 and diastolic from 60 to 90, so systolic stays the higher
        // one. For i = 1 this gives 117, 65, pulse 61 and mean (117 + 130) / 3 = 82.
        const int sys = 110 + (i * 7) % 60, dia = 60 + (i * 5) % 35, pulse = 60 + i % 30, mean = (sys + 2 * dia) / 3;
        char line[64];
        // A record is 43 characters plus the terminator, which fits the 64 bytes. It begins with
        // the year in hex, 2026 as 07EA, and a systolic of 110 is written 006E.
        std::snprintf(line, sizeof line, "%04X%02X%02X%02X%02X00%04X%04X%04X%04X000000000000%c", ti.GetYear(),
                      ti.GetMonth(), ti.GetDay(), ti.GetHour(), ti.GetMinute(), sys, dia, mean, pulse, '0');
        f << (i + 1) << "=" << line << "\r\nC" << (i + 1) << "=\r\n";
    }
    return path;
}

// Uses the same formulas as WriteCase, so both benchmarks work on equal values. The index counts
// from 0 here, while the file's keys count from 1.
std::vector<BpReading> Series() {
    std::vector<BpReading> rs;
    COleDateTime t(2026, 3, 1, 0, 0, 0);
    for (int i = 0; i < kReadings; ++i) {
        const COleDateTime ti = t + COleDateTimeSpan(0, 0, 2 * i, 0);
        BpReading r;
        r.index = i;
        r.year = ti.GetYear();
        r.month = ti.GetMonth();
        r.day = ti.GetDay();
        r.hour = ti.GetHour();
        r.minute = ti.GetMinute();
        r.systolic = 110 + (i * 7) % 60;
        r.diastolic = 60 + (i * 5) % 35;
        r.pulse = 60 + i % 30;
        r.mean = (r.systolic + 2 * r.diastolic) / 3;
        rs.push_back(r);
    }
    return rs;
}

void BM_OpenCase2000(benchmark::State& state) {
    kv::EnsureApplication();
    g_nModelType = MODEL_R4;
    const auto path = WriteCase();
    QImage image(1000, 680, QImage::Format_RGB32);
    CDC dc;
    dc.AttachImage(&image);
    CWnd host;
    host.Create(nullptr, u"bench", WS_OVERLAPPED, RECT{0, 0, 1000, 680}, nullptr, 0);
    for (auto _ : state) {
        // A new controller on each pass makes every pass load the file again. The file, image and
        // host window are made before the loop and stay out of the timing.
        CDeviceControllerR4 c;
        c.SetCasePath(CString::FromUtf8(path.string()));
        if (!c.LoadCase()) state.SkipWithError("the case did not load");
        c.SplitReadings();
        c.ComputeSummary();
        c.ComputeHistogram(1);
        c.ComputePeriodValues(1, 100, 140, 60, 90, 60, 100);
        // Declared after the controller, so it is destroyed before the case it was given.
        CGraphPanelR4 panel;
        panel.m_pTrend = new CTrendChart(&host, &panel.m_hBar, &panel.m_vBar);
        panel.SetCase(&c);
        panel.Create();
        benchmark::DoNotOptimize(panel.Draw(&dc));
    }
    dc.Detach();
    std::filesystem::remove(path);
}
BENCHMARK(BM_OpenCase2000)->Unit(benchmark::kMillisecond);

void BM_RepaintWhileScrolling(benchmark::State& state) {
    kv::EnsureApplication();
    std::vector<BpReading> rs = Series();
    DeviceParams header;
    header.AwakeStart = 420;
    header.AsleepStart = 1320;
    header.PointThreshRefsAtSettings();
    CTrendChart chart(nullptr, nullptr, nullptr);
    chart.SetMode(state.range(0));
    chart.LoadReadings(&rs, &header);
    chart.TimeAxis().Zoom(state.range(0) == TREND_AREAS ? 4.0 : 1.0);
    QImage image(1000, 680, QImage::Format_RGB32);
    CDC dc;
    dc.AttachImage(&image);
    const RECT client{0, 0, 1000, 680};
    // One paint ahead of the loop keeps first-use work out of the timings and the allocation
    // count.
    chart.DrawIn(&dc, client);
    const int extent = chart.TimeAxis().Extent();
    int pos = 0;
    long allocations = 0;
    for (auto _ : state) {
        // max keeps the divisor above zero when the extent is 700 or less. With an extent of 2700
        // the position goes 37, 74 and so on to 1998, then wraps to 35.
        pos = (pos + 37) % std::max(1, extent - 700);
        chart.TimeAxis().SetScroll(0, extent, pos);
        // Read after SetScroll, so that just the paint falls between the two readings of the
        // counter.
        const long before = g_allocations.load();
        benchmark::DoNotOptimize(chart.DrawIn(&dc, client));
        allocations += g_allocations.load() - before;
    }
    state.counters["allocs/paint"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
    state.counters["vertices"] = static_cast<double>(chart.Points().size());
    dc.Detach();
}
BENCHMARK(BM_RepaintWhileScrolling)
    ->Arg(TREND_AREAS)
    ->Arg(TREND_BARS)
    ->Arg(TREND_FRAME)
    ->Arg(TREND_BY_NUMBER)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
