/*
 * Times how long generated recordings take to load, to evaluate and to write, at several sizes.
 * Fill produces the same readings on every run, WriteCase stores them through the CProtocolBase
 * savers, and the load benchmarks read that file back through a device controller. The benchmarks
 * that use a controller or time the savers first set the global g_nModelType. All files go into
 * one temporary directory per process, which main deletes once the benchmarks have run.
 */
#include <vector>
#include <string_view>
#include <iterator>
#include <fstream>
// Cost of loading a case with every statistic, and of writing cases, by size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "controller/DeviceController.h"
#include "config/Build.h"
#include "device/ProtocolBase.h"
#include "platform/Profile.h"

namespace {

// The function-local static creates the directory on the first call and returns the same path
// afterwards. The process id in the name keeps two runs at the same time apart.
std::filesystem::path BenchDir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("kv_case_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// A recording of n readings every 15 minutes from 2026-03-07 08:00, each tenth excluded.
void Fill(CProtocolBase& p, int n, int spo2Samples) {
    p.m_params.Name = u"Bench Patient";
    p.m_params.ID = u"B-1";
    p.m_params.YearBegin = 2026;
    p.m_params.MonthBegin = 3;
    p.m_params.DayBegin = 7;
    p.m_params.HourBegin = 8;
    p.m_params.MinBegin = 0;
    p.m_params.AwakeStart = 420;
    p.m_params.AsleepStart = 1320;
    p.m_readings.clear();
    for (int i = 0; i < n; ++i) {
        BpReading r;
        r.index = i;
        r.offsetMinutes = i * 15;
        // Minutes since midnight of the first day, starting at 480 for 08:00. Reading 64 has 480 +
        // 960 = 1440, which gives day 8 at 00:00.
        const int total = 8 * 60 + i * 15;
        r.year = 2026;
        r.month = 3;
        r.day = 7 + total / 1440;
        // Long recordings run past the month: keep the calendar valid.
        while (r.day > 31) {
            r.day -= 31;
            ++r.month;
        }
        r.hour = total % 1440 / 60;
        r.minute = total % 60;
        // The remainders keep the values in a bounded range however long the recording is:
        // systolic 110 to 169, diastolic 65 to 90, pulse 55 to 94. Reading 0 has 110/65 and the
        // integer mean (110 + 130) / 3 = 80.
        r.systolic = 110 + (i * 7) % 60;
        r.diastolic = 65 + (i * 5) % 30;
        r.mean = (r.systolic + 2 * r.diastolic) / 3;
        r.pulse = 55 + (i * 3) % 40;
        r.included = i % 10 == 9 ? 0 : 1;
        p.m_readings.push_back(r);
    }
    p.m_params.SpO2DataCount = spo2Samples;
    p.m_samples.clear();
    // The first two values cycle through 90 to 99 and 60 to 89; the third numbers the samples from
    // 1.
    for (int i = 0; i < spo2Samples; ++i) p.m_samples.push_back({90 + i % 10, 60 + i % 30, i + 1});
}

CString CasePath(const std::string& name) { return CString::FromUtf8((BenchDir() / name).string()); }

// Writes a fresh case and returns its path. The library may call a benchmark function several
// times while it settles the iteration count, and two benchmarks share the "load_" names, so a
// file left by an earlier call is removed before the savers run.
CString WriteCase(const std::string& name, int n, int spo2Samples) {
    const CString path = CasePath(name);
    std::filesystem::remove(path.ToUtf8());
    CProtocolBase p;
    Fill(p, n, spo2Samples);
    p.SaveABPPatInfoFile(path);
    p.SaveABPFile(path);
    if (spo2Samples > 0) p.SaveSpO2File(path);
    return path;
}

// Called after each load inside the timed loop, so BM_LoadWithStatistics measures the load and all
// of these steps together.
void RunAllStatistics(CDeviceController& c) {
    c.SplitReadings();
    c.ComputeSummary();
    c.ComputeLoads();
    c.ComputeDeviations();
    c.ComputeVariation();
    c.ComputeHourlyMeans();
    c.ComputeCorrelation();
    c.ComputeRegression();
    c.ComputeNightDip();
    c.ComputeCorrelationData();
    c.ComputePeriodValues(1, 120, 140, 80, 90, 60, 100);
    c.ComputeHistogram(1);
}

void BM_LoadWithStatistics(benchmark::State& state) {
    g_nModelType = MODEL_R4;
    const int n = static_cast<int>(state.range(0));
    const CString path = WriteCase("load_" + std::to_string(n) + ".kvc", n, 0);
    CDeviceControllerR4 c;
    c.SetCasePath(path);
    for (auto _ : state) {
        kv::FlushProfileCache();  // parse the file every time, as a first open does
        if (!c.LoadCase()) state.SkipWithError("load failed");
        RunAllStatistics(c);
        benchmark::DoNotOptimize(c.values);
    }
    // Items are readings, which makes the rate comparable between sizes and with
    // BM_ReadAndSplitFloor.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LoadWithStatistics)->Arg(255)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The floor a case load is measured against: the file read into memory and cut
// into lines, nothing parsed.
void BM_ReadAndSplitFloor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const CString path = WriteCase("load_" + std::to_string(n) + ".kvc", n, 0);
    const std::string native = path.ToUtf8();
    for (auto _ : state) {
        std::ifstream in(native, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string_view> lines;
        size_t start = 0;
        for (size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\n') {
                // The views point into bytes, which is declared before lines and therefore
                // outlives them. The newline is left out but a preceding carriage return stays in
                // the view.
                lines.emplace_back(bytes.data() + start, i - start);
                start = i + 1;
            }
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReadAndSplitFloor)->Arg(255)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_LoadTQ7WithSpO2(benchmark::State& state) {
    g_nModelType = MODEL_TQ7;
    const int samples = static_cast<int>(state.range(0));
    // The readings stay at 192, two days at 15-minute steps, so that the sample count is what
    // varies between runs.
    const CString path = WriteCase("tq7_" + std::to_string(samples) + ".kvc", 192, samples);
    CDeviceControllerTQ7 c;
    c.SetCasePath(path);
    for (auto _ : state) {
        kv::FlushProfileCache();
        if (!c.LoadCase()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(c.spo2Samples.data());
    }
    state.SetItemsProcessed(state.iterations() * samples);
}
BENCHMARK(BM_LoadTQ7WithSpO2)->Arg(17280)->Arg(172800)->Unit(benchmark::kMillisecond);

void BM_WriteCase(benchmark::State& state) {
    g_nModelType = MODEL_R4;
    const int n = static_cast<int>(state.range(0));
    CProtocolBase p;
    // The recording is built once outside the loop; the timing covers removing and writing the
    // file.
    Fill(p, n, 0);
    const CString path = CasePath("write_" + std::to_string(n) + ".kvc");
    for (auto _ : state) {
        // Without this the second pass would meet the file of the first, and the passes would no
        // longer do the same work.
        std::filesystem::remove(path.ToUtf8());
        p.SaveABPPatInfoFile(path);
        p.SaveABPFile(path);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WriteCase)->Arg(255)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_WriteTQ7WithSpO2(benchmark::State& state) {
    g_nModelType = MODEL_TQ7;
    const int samples = static_cast<int>(state.range(0));
    CProtocolBase p;
    Fill(p, 192, samples);
    const CString path = CasePath("write_tq7_" + std::to_string(samples) + ".kvc");
    for (auto _ : state) {
        std::filesystem::remove(path.ToUtf8());
        p.SaveABPPatInfoFile(path);
        p.SaveABPFile(path);
        p.SaveSpO2File(path);
    }
    // The rate counts samples here, although each pass also writes the patient data and 192
    // readings.
    state.SetItemsProcessed(state.iterations() * samples);
}
BENCHMARK(BM_WriteTQ7WithSpO2)->Arg(17280)->Arg(172800)->Unit(benchmark::kMillisecond);

void BM_SaveReadings(benchmark::State& state) {
    g_nModelType = MODEL_R4;
    const int n = static_cast<int>(state.range(0));
    const CString path = WriteCase("save_" + std::to_string(n) + ".kvc", n, 0);
    CDeviceControllerR4 c;
    c.SetCasePath(path);
    c.LoadCase();
    for (auto _ : state) {
        // Flipping the flag of the first reading makes each save differ from the one before it, so
        // no pass stores unchanged data.
        c.allReadings[0].included ^= 1;
        if (!c.SaveReadings()) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SaveReadings)->Arg(255)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out instead of BENCHMARK_MAIN so that the directory can be removed after the last
// benchmark. The error_code overload keeps a failed removal from throwing.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(BenchDir(), ec);
    return 0;
}
