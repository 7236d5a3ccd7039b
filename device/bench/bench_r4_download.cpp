// Wall time of an R4 download of three users with 255 readings each at 9600
// baud from the recorder simulator on a pseudo-terminal, against the floors
// the wire and the protocol's own waits set.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "config/ConfigManager.h"
#include "device/DevicePorts.h"
#include "device/Progress.h"
#include "device/ProtocolR4.h"
#include "device/TransferCancel.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/serial/ComPorts.h"
#include "tools/recsim/R4Model.h"

namespace {

constexpr int kUsers = 3;
constexpr int kReadings = 255;
constexpr double kBaud = 9600.0;

void BM_R4DownloadThreeFullUsers(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / ("kv-bench-r4-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "data");
    CConfigManager config;
    config.m_strAppDir = CString::FromUtf8(folder.string());
    config.m_strPatientFilePath = CString::FromUtf8((folder / "data").string());
    g_pConfig = &config;
    auto previous = kv::SetMessageBoxHandler([](const kv::MessageBoxCall&) { return IDOK; });

    r4sim::Options opt;
    opt.recording = r4sim::Recording::Generate(kReadings);
    r4sim::Simulator sim(opt);
    if (!sim.Start()) {
        state.SkipWithError(sim.Error().c_str());
        return;
    }
    kv::serial::SetExtraComPorts("COM7=" + sim.SlavePath());
    // Only the simulator is tried.
    WritePrivateProfileStringW(u"custom", u"COM", u"7", config.ConfigFilePath());

    for (auto _ : state) {
        kvdev::ResetTransferCancel();
        CComPortR4 port;
        CProtocolR4 protocol;
        protocol.m_pPort = &port;
        const int result = protocol.Download(7);
        if (result != 1)
            state.SkipWithError("download failed");
    }

    // On the wire: the echo, then per user the user byte, the count and the readings.
    const double bytes = 1 + kUsers * (2 + 12.0 * kReadings);
    const double wire = bytes * 10.0 / kBaud;
    const double handshake = 1.0;                      // wait for the echo
    const double pauses = kUsers * kReadings * 0.065;  // 50 ms before and 15 ms after each reading
    state.counters["wire_s"] = wire;
    state.counters["protocol_waits_s"] = handshake + pauses;
    state.counters["floor_sum_s"] = wire + handshake + pauses;
    state.counters["floor_overlap_s"] = handshake + std::max(wire, pauses);

    kv::SetMessageBoxHandler(previous);
    kv::serial::SetExtraComPorts("");
    g_pConfig = nullptr;
    std::filesystem::remove_all(folder);
}

// Writing one user's case of 255 readings (part of the download's overhead
// beyond its floor).
void BM_R4SaveCase255(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / ("kv-bench-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const CString path = CString::FromUtf8((folder / "01.kvc").string());
    CProtocolR4 protocol;
    const auto rec = r4sim::Recording::Generate(kReadings);
    protocol.m_params.YearBegin = 2026;
    protocol.m_params.MonthBegin = 3;
    protocol.m_params.DayBegin = 7;
    protocol.m_params.HourBegin = 8;
    protocol.m_params.Count = kReadings;
    for (const auto& r : rec.users[0]) {
        BpReading b;
        b.systolic = r.systolic;
        b.diastolic = r.diastolic;
        b.pulse = r.pulse;
        b.mean = r.mean;
        b.year = r.year;
        b.month = r.month;
        b.day = r.day;
        b.hour = r.hour;
        b.minute = r.minute;
        protocol.m_readings.push_back(b);
    }
    for (auto _ : state) {
        if (!protocol.SaveCase(path))
            state.SkipWithError("save failed");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_R4SaveCase255)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_R4DownloadThreeFullUsers)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
