// Repainting one window of the SpO2 trend for recordings of 1, 8 and 48 hours
// at 1 Hz: a repaint should cost what the window shows, not what the
// recording holds. "pointer" repaints with the pointer over the plot, which
// adds the nearest-sample look-up of the readout.
#include <benchmark/benchmark.h>

#include <QImage>
#include <vector>

#include "charts/SpO2Chart.h"
#include "platform/gdi/Gdi.h"
#include "platform/gui/Wnd.h"

namespace {

std::vector<SpO2Sample> Recording(int hours) {
    std::vector<SpO2Sample> s;
    const int n = hours * 3600;
    s.reserve(static_cast<size_t>(n));
    for (int t = 0; t < n; ++t) s.push_back({90 + t % 9, 60 + (t * 7) % 30, t});
    return s;
}

void BM_SpO2Repaint(benchmark::State& state) {
    kv::EnsureApplication();
    const std::vector<SpO2Sample> samples = Recording(static_cast<int>(state.range(0)));
    const bool pointer = state.range(1) != 0;
    DeviceParams p;
    p.YearBegin = 2026;
    p.MonthBegin = 3;
    p.DayBegin = 1;
    p.HourBegin = 22;
    CSpO2TrendChart chart(nullptr);
    chart.SetSamples(&samples, p);
    chart.SetWindow(600, 10);
    for (int i = 0; i < 30; ++i) chart.ScrollRightStep();  // a window in the recording's first half hour
    QImage image(1200, 700, QImage::Format_RGB32);
    CDC dc;
    dc.AttachImage(&image);
    const RECT client{0, 0, 1200, 700};
    chart.DrawIn(&dc, client);
    if (pointer) chart.OnMouseMove(0, (chart.Plot().left + chart.Plot().right) / 2, (chart.Plot().top + chart.Plot().bottom) / 2);
    for (auto _ : state) {
        chart.DrawIn(&dc, client);
        benchmark::DoNotOptimize(image.constBits());
    }
    dc.Detach();
}
BENCHMARK(BM_SpO2Repaint)
    ->ArgsProduct({{1, 8, 48}, {0, 1}})
    ->ArgNames({"hours", "pointer"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
