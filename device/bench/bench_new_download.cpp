// Wall time of a full download from a newer recorder over the fake USB HID
// link (the recorder simulator behind the fake bus) against the waits the
// protocol prescribes, and the packing codec's throughput.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "config/Build.h"
#include "config/ConfigManager.h"
#include "device/DeviceIdentity.h"
#include "device/DevicePorts.h"
#include "device/ProtocolNEW.h"
#include "device/TransferCancel.h"
#include "device/wire/NewWire.h"
#include "platform/MessageBox.h"
#include "tools/newsim/Attach.h"

namespace {

// The most readings a header can announce (16 bits); SpO2 samples of 48 hours
// at one a second (the 24-bit count would allow 16.7 million, more than any
// recording holds and than the simulator can queue in memory).
constexpr int kReadings = 65535;
constexpr int kSamples = 48 * 3600;
// Prescribed waits of a TQ7 mode-2 download: around the patient block's
// acknowledge 50 + 5 + 5 + 5 ms, and 5 ms after closing.
constexpr double kPrescribedWaitsS = 0.070;

void BM_NewDownloadFullRecordingOverHid(benchmark::State& state) {
    const bool withSpO2 = state.range(0) != 0;
    const auto folder = std::filesystem::temp_directory_path() / ("kv-bench-new-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "data");
    CConfigManager config;
    config.m_strAppDir = CString::FromUtf8(folder.string());
    config.m_strPatientFilePath = CString::FromUtf8((folder / "data").string());
    g_pConfig = &config;
    auto previous = kv::SetMessageBoxHandler([](const kv::MessageBoxCall&) { return IDOK; });
    const int model = g_nModelType, code = g_nDeviceCode, version = g_nProtocolVersion;
    g_nModelType = MODEL_TQ7;
    g_nDeviceCode = 0x1A;
    g_nProtocolVersion = 3;

    newsim::Config cfg;
    cfg.deviceCode = 0x1A;
    cfg.recording.readings = newsim::Recording::Generate(kReadings);
    if (withSpO2)
        cfg.recording.samples = newsim::Recording::GenerateSamples(kSamples);
    newsim::Recorder recorder(cfg);
    kv::hid::fake::FakeHidBus bus;
    kv::hid::fake::ScopedHidBus scope(bus);
    newsim::HidAttachment attachment(bus, recorder);

    for (auto _ : state) {
        kvdev::ResetTransferCancel();
        CHidPort port;
        CProtocolNEW protocol;
        protocol.m_pPort = &port;
        if (protocol.Download(withSpO2 ? 2 : 1) != 1)
            state.SkipWithError("download failed");
        protocol.m_pPort = nullptr;
    }
    state.counters["readings"] = kReadings;
    state.counters["samples"] = withSpO2 ? kSamples : 0;
    state.counters["prescribed_waits_s"] = kPrescribedWaitsS;

    g_nModelType = model;
    g_nDeviceCode = code;
    g_nProtocolVersion = version;
    kv::SetMessageBoxHandler(previous);
    g_pConfig = nullptr;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_NewDownloadFullRecordingOverHid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

std::vector<std::uint8_t> RandomBytes(size_t n) {
    std::mt19937 rng(3);
    std::vector<std::uint8_t> b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    return b;
}

void BM_PackData(benchmark::State& state) {
    const auto src = RandomBytes(static_cast<size_t>(state.range(0)));
    std::vector<std::uint8_t> dst(kvwire::newp::GetPackedLength(static_cast<unsigned>(src.size())));
    for (auto _ : state) {
        benchmark::DoNotOptimize(kvwire::newp::PackData(src.data(), static_cast<unsigned>(src.size()), dst.data()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PackData)->Arg(12)->Arg(70)->Arg(1 << 16);

void BM_UnpackData(benchmark::State& state) {
    const auto src = RandomBytes(static_cast<size_t>(state.range(0)));
    std::vector<std::uint8_t> wire(kvwire::newp::GetPackedLength(static_cast<unsigned>(src.size())));
    kvwire::newp::PackData(src.data(), static_cast<unsigned>(src.size()), wire.data());
    std::vector<std::uint8_t> out(src.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(kvwire::newp::UnpackData(wire.data(), static_cast<unsigned>(wire.size()), out.data()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_UnpackData)->Arg(12)->Arg(70)->Arg(1 << 16);

// The yardstick for the codec: a plain copy of the same bytes.
void BM_Memcpy(benchmark::State& state) {
    const auto src = RandomBytes(static_cast<size_t>(state.range(0)));
    std::vector<std::uint8_t> dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Memcpy)->Arg(1 << 16);

}  // namespace
BENCHMARK_MAIN();
