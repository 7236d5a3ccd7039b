// HV9: the cost of saving a recording reading by reading against its length
// (held in memory and written once, against writing each reading through),
// and a full recording downloaded from the simulator on a pseudo-terminal
// against the wire time at 115200 baud plus the protocol's own waits.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "config/ConfigManager.h"
#include "device/DevicePorts.h"
#include "device/Progress.h"
#include "device/ProtocolHV9.h"
#include "device/TransferCancel.h"
#include "platform/MessageBox.h"
#include "platform/serial/ComPorts.h"
#include "tools/recsim/Hv9Sim.h"

namespace {

namespace sim = recsim::hv9;

BpReading FromSim(const sim::Reading& s) {
    BpReading r;
    r.year = s.year;
    r.month = s.month;
    r.day = s.day;
    r.hour = s.hour;
    r.minute = s.minute;
    r.systolic = s.systolic;
    r.diastolic = s.diastolic;
    r.pulse = s.pulse;
    r.mean = s.mean;
    r.errorCode = s.error;
    return r;
}

std::filesystem::path Scratch(const char* name) {
    const auto folder = std::filesystem::temp_directory_path() /
                        (std::string("kv-bench-hv9-") + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

// One recording of state.range(0) readings saved as the download saves it:
// one SaveOrAppendCase per accepted reading. held: the download's way.
void SaveRecording(benchmark::State& state, bool held) {
    const auto folder = Scratch(held ? "held" : "each");
    const CString path = CString::FromUtf8((folder / "rec.kvc").string());
    const int n = static_cast<int>(state.range(0));
    const sim::Recording rec = sim::Recording::Generate(n);
    for (auto _ : state) {
        std::filesystem::remove(path.ToUtf8());
        CProtocolHV9 p;
        if (held)
            p.HoldCases();
        for (const sim::Reading& s : rec.readings) {
            p.m_readings = {FromSim(s)};
            p.SaveOrAppendCase(path);
        }
        if (held)
            p.WriteHeldCases();
    }
    state.SetItemsProcessed(state.iterations() * n);
    std::filesystem::remove_all(folder);
}

void BM_Hv9SaveHeld(benchmark::State& state) { SaveRecording(state, true); }
void BM_Hv9SaveEachThrough(benchmark::State& state) { SaveRecording(state, false); }

void BM_Hv9DownloadFullRecording(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto folder = Scratch("download");
    CConfigManager config;
    config.m_strAppDir = CString::FromUtf8(folder.string());
    config.m_strPatientFilePath = CString::FromUtf8((folder / "data").string());
    g_pConfig = &config;
    auto previous = kv::SetMessageBoxHandler([](const kv::MessageBoxCall&) { return IDOK; });

    sim::Options opt;
    opt.recording = sim::Recording::Generate(n);
    sim::PtySimulator recorder(opt);
    const int dead = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(dead);
    unlockpt(dead);
    char deadName[128] = {0};
    ptsname_r(dead, deadName, sizeof deadName);
    if (!recorder.Start()) {
        state.SkipWithError(recorder.Error().c_str());
        return;
    }
    // The download side starts its search at the second listed port.
    kv::serial::SetExtraComPorts(std::string("COM1=") + deadName + ";COM2=" + recorder.SlavePath());
    for (auto _ : state) {
        kvdev::ResetTransferCancel();
        std::filesystem::remove_all(folder / "data");
        CComPortHV9 port;
        CProtocolHV9 protocol;
        protocol.m_pPort = &port;
        if (protocol.Download(0) != 1)
            state.SkipWithError("download failed");
    }
    // Address 8, count 6, readings 22 bytes; each packet's 4-byte answer.
    const double packets = 2.0 + n;
    const double bytes = 7 + 6 + 8 + 6 + 22.0 * n + 4 * packets;
    const double wire = bytes * 10.0 / 115200.0;
    // 5 ms on either side of the open, then per packet 50 ms before, 5 ms
    // before the answer and 15 ms after; the silence that ends the download
    // is one read time-out of the port (150 ms).
    const double waits = 0.010 + packets * 0.070 + 0.150;
    state.counters["readings"] = n;
    state.counters["wire_s"] = wire;
    state.counters["floor_s"] = wire + waits;

    kv::SetMessageBoxHandler(previous);
    kv::serial::SetExtraComPorts("");
    g_pConfig = nullptr;
    ::close(dead);
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_Hv9SaveHeld)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Hv9SaveEachThrough)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Hv9DownloadFullRecording)->Arg(192)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
