// Wall time of full recordings of the byte-echo recorders downloaded from the
// recorder simulator on a pseudo-terminal (paced at the line speeds the
// program sets), against the floor the wire and the waits the protocols
// prescribe set: R2 and R2X with a day of readings every 15 minutes, TQ7 in
// monitoring mode with 48 readings and an hour of SpO2 samples at 1 Hz, and
// with 48 hours of them (the long one: about a quarter of an hour).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "config/Build.h"
#include "config/ConfigManager.h"
#include "device/DevicePorts.h"
#include "device/ProtocolR2.h"
#include "device/ProtocolR2X.h"
#include "device/ProtocolTQ7.h"
#include "device/TransferCancel.h"
#include "platform/MessageBox.h"
#include "platform/serial/ComPorts.h"
#include "tools/recsim/R2Model.h"
#include "tools/recsim/TQ7Model.h"

namespace {

double ByteTime(double baud) { return 10.0 / baud; }

// The case folder, message boxes answered, the simulator as the only COM port.
struct Bench {
    explicit Bench(int model) {
        g_nModelType = model;
        folder = std::filesystem::temp_directory_path() / ("kv-bench-byteecho-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "data");
        config.m_strAppDir = CString::FromUtf8(folder.string());
        config.m_strPatientFilePath = CString::FromUtf8((folder / "data").string());
        g_pConfig = &config;
        previous = kv::SetMessageBoxHandler([](const kv::MessageBoxCall&) { return IDOK; });
    }
    ~Bench() {
        kv::SetMessageBoxHandler(previous);
        kv::serial::SetExtraComPorts("");
        g_pConfig = nullptr;
        g_nModelType = KORVELD_MODEL_TYPE;
        std::filesystem::remove_all(folder);
    }
    bool Serve(recsim::Simulator& sim, benchmark::State& state) {
        if (!sim.Start()) {
            state.SkipWithError(sim.Error().c_str());
            return false;
        }
        kv::serial::SetExtraComPorts("COM1=" + sim.SlavePath());
        return true;
    }
    void Clear() {
        std::filesystem::remove_all(folder / "data");
        std::filesystem::create_directories(folder / "data");
    }
    std::filesystem::path folder;
    CConfigManager config;
    kv::MessageBoxHandler previous;
};

// Each iteration downloads into an empty case folder; the wall time of the
// last one.
template <class Protocol, class Port>
double TimeDownloads(Bench& bench, benchmark::State& state, int mode) {
    double seconds = 0;
    for (auto _ : state) {
        bench.Clear();
        kvdev::ResetTransferCancel();
        Port port;
        Protocol protocol;
        protocol.m_pPort = &port;
        const auto t0 = std::chrono::steady_clock::now();
        if (protocol.Download(mode) != 1)
            state.SkipWithError("download failed");
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    return seconds;
}

// The floor adds the wire and the waits; where a wait overlaps bytes still
// on their way (the R2 header arrives during the handshake's pauses) the
// ratio wall / floor can come out a little under 1.
void Report(benchmark::State& state, double wire, double waits) {
    state.counters["wire_s"] = wire;
    state.counters["waits_s"] = waits;
    state.counters["floor_s"] = wire + waits;
}

template <class Protocol, class Port>
void RunR2(benchmark::State& state, r2sim::Variant variant) {
    const bool r2 = variant == r2sim::Variant::R2;
    Bench bench(r2 ? MODEL_R2 : MODEL_R2X);
    const int n = static_cast<int>(state.range(0));
    r2sim::Options opt;
    opt.variant = variant;
    opt.recording = r2sim::Recording::Generate(n);
    recsim::Simulator sim(std::make_unique<r2sim::Model>(opt));
    if (!bench.Serve(sim, state))
        return;
    const double seconds = TimeDownloads<Protocol, Port>(bench, state, 0);
    const double slow = ByteTime(4800);
    double wire = 0, waits = 0;
    if (r2) {
        // The recorder's bytes: the echo and the unasked header; per reading the
        // echo and 13 bytes. (The program's request bytes cost nothing on a
        // pseudo-terminal; on a cable they add one byte time per request.)
        wire = (1 + 72) * slow + n * 14 * slow;
        // 20 ms before opening, 5 + 5 ms of the handshake, 15 ms before the
        // readings, 5 ms per request, the final drain's one silent read (150 ms).
        waits = 0.020 + 0.010 + 0.015 + n * 0.005 + 0.150;
    } else {
        const double fast = ByteTime(115200);
        wire = 1 * slow + (1 + 72) * fast + n * 14 * fast;
        // The handshake's 5 + 5 ms and its drain before the switch to 115200
        // baud, 15 ms before the readings, the final drain.
        waits = 0.010 + 0.150 + 0.015 + 0.150;
    }
    Report(state, wire, waits);
    state.counters["wall_over_floor"] = seconds / (wire + waits);
}

void BM_R2DayOfReadings(benchmark::State& state) { RunR2<CProtocolR2, CComPortR2>(state, r2sim::Variant::R2); }
void BM_R2XDayOfReadings(benchmark::State& state) { RunR2<CProtocolR2X, CComPortR2X>(state, r2sim::Variant::R2X); }

void BM_TQ7MonitoringWithSpO2(benchmark::State& state) {
    Bench bench(MODEL_TQ7);
    const int readings = 48;
    const int samples = static_cast<int>(state.range(0));
    tq7sim::Options opt;
    opt.recording = tq7sim::Recording::Monitoring(readings, samples);
    recsim::Simulator sim(std::make_unique<tq7sim::Model>(opt));
    if (!bench.Serve(sim, state))
        return;
    const double seconds = TimeDownloads<CProtocolTQ7, CComPortTQ7>(bench, state, 2);
    const double slow = ByteTime(4800), fast = ByteTime(115200);
    // The recorder's bytes: the echo of 'R' at 4800 baud; then at 115200 the
    // echo of 'S' and 76 bytes, per reading the echo and 12 bytes, per sample
    // the echo and 5 bytes.
    const double wire = 1 * slow + (1 + 76) * fast + readings * 13 * fast + static_cast<double>(samples) * 6 * fast;
    // Handshake 5 + 5 ms, its drain before the switch, the port's 1000 ms
    // pause, 5 ms per request, 15 ms before each kind, the drain on close and
    // the protocol's 1000 ms at the end.
    const double waits = 0.010 + 0.150 + 1.0 + (1.0 + readings + samples) * 0.005 + 0.030 + 0.150 + 1.0;
    Report(state, wire, waits);
    state.counters["wall_over_floor"] = seconds / (wire + waits);
}

}  // namespace

BENCHMARK(BM_R2DayOfReadings)->Arg(96)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_R2XDayOfReadings)->Arg(96)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_TQ7MonitoringWithSpO2)->Arg(3600)->Arg(48 * 3600)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
