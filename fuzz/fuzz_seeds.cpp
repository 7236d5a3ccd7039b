// Writes the seed corpora of the download targets: what the recorder
// simulators' own encoders send for a whole download (tools/recsim for the
// serial families, tools/newsim for the newer recorders, the latter recorded
// off a real download over the program's HID port). fuzz_seeds CORPUS_ROOT
// writes CORPUS_ROOT/<target>/seed_<name>.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "config/Build.h"
#include "device/DeviceIdentity.h"
#include "device/DevicePorts.h"
#include "device/ProtocolNEW.h"
#include "fuzz/StreamPort.h"
#include "platform/hid/fakes/FakeHidBus.h"
#include "tools/newsim/NewSim.h"
#include "tools/recsim/Hv9Model.h"
#include "tools/recsim/R2Model.h"
#include "tools/recsim/TQ7Model.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Set by main before any seed is made, since Put builds its paths from it.
std::filesystem::path g_root;

// Missing folders are created on the way. Opening the stream truncates, so a second seed with the
// same target and name replaces the first.
void Put(const char* target, const std::string& name, const Bytes& bytes) {
    const auto dir = g_root / target;
    std::filesystem::create_directories(dir);
    std::ofstream(dir / ("seed_" + name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

template <class C>
void Append(Bytes& out, const C& more) { out.insert(out.end(), more.begin(), more.end()); }

// Each seed begins with the selector byte its target takes from data[0]; the rest is the stream
// that the target hands to its port.
void SerialSeeds() {
    for (bool r2x : {false, true}) {
        r2sim::Recording rec = r2sim::Recording::Generate(12);
        Bytes s{static_cast<uint8_t>(r2x ? 1 : 0)};
        if (r2x) s.push_back('T');  // the echo of the header request
        Append(s, r2sim::EncodeHeader(rec));
        for (const auto& r : rec.readings) {
            s.push_back(0xEE);
            Append(s, r2sim::EncodeReading(r));
        }
        Put("fuzz_r2_download", r2x ? "r2x" : "r2", s);
    }
    for (int sel = 0; sel < 4; ++sel) {
        // The bits match the target's own test of data[0]: bit 0 the family, bit 1 the mode. With
        // sel 2 the seed is tq7_bp, it starts with the bytes 2 and 'T', and the target then calls
        // Download(1).
        const bool bp = sel & 2;
        const bool zw = sel & 1;
        tq7sim::Recording rec = bp ? tq7sim::Recording::BloodPressure(10) : tq7sim::Recording::Monitoring(6, 40);
        Bytes s{static_cast<uint8_t>(sel), static_cast<uint8_t>(bp ? 'T' : 'S')};
        Append(s, tq7sim::EncodeHeader(rec));
        for (const auto& r : rec.readings) {
            s.push_back(0xEE);
            Append(s, tq7sim::EncodeReading(r));
        }
        for (const auto& x : rec.samples) {
            s.push_back(zw ? 0xF5 : 0xDB);
            Append(s, tq7sim::EncodeSample(x));
        }
        Put("fuzz_tq7_download", std::string(zw ? "zw42x" : "tq7") + (bp ? "_bp" : "_monitoring"), s);
    }
    for (bool extended : {false, true}) {
        namespace h = recsim::hv9;
        h::Recording rec = h::Recording::Generate(8);
        // These readings are sent ahead of the address packet and are left out of the count
        // packet, which holds only the size of rec.readings. The stream so has readings both
        // before and after the count.
        rec.own = h::Recording::Generate(2, 2026, 2, 28, 23, 40).readings;
        rec.patient.name = "Ada";
        rec.patient.id = "0042";
        Bytes s{static_cast<uint8_t>(extended ? 1 : 0)};
        for (const auto& r : rec.own) Append(s, h::ReadingPacket(r));
        Append(s, h::AddressPacket(rec.address));
        Append(s, h::CountPacket(static_cast<uint32_t>(rec.readings.size())));
        for (const auto& r : rec.readings) Append(s, h::ReadingPacket(r));
        // The patient block closes the stream, because the target's extended recorder is asked for
        // it at the end. The basic seed stops after the last reading.
        if (extended) Append(s, h::PatientPacket(rec.patient, static_cast<int>(rec.readings.size())));
        Put("fuzz_hv9_download", extended ? "extended" : "basic", s);
    }
}

// One download (or settings read) against the simulator over the HID port;
// the seed of each link holds what the recorder answered.
struct NewRow {
    const char* name;
    int familyIndex;  // into the target's family table
    // Must be the model at familyIndex in the target's table: the seed stores only the index,
    // while the recording here runs with this model. Index 4, for example, goes with MODEL_R2.
    int model;
    // Kept to 0..3, as a larger value would spill into the settings bit. For MODEL_R4 the mode is
    // 4 plus this value, so 3 means mode 7.
    int modeBits;     // bits 4-5 of the selector
    bool settings;
    newsim::Config cfg;
};

// Code and version are each stored as one byte in the seed, and the target takes the version
// modulo 8, so a version has to stay below 8 to be replayed as recorded.
newsim::Config Recorder(int code, int version, int readings) {
    newsim::Config cfg;
    cfg.deviceCode = code;
    cfg.protocolVersion = version;
    cfg.recording.patient.name = "Mira Holt";
    cfg.recording.patient.id = "P-0815";
    cfg.recording.readings = newsim::Recording::Generate(readings, 2026, 3, 7, 8, 0);
    return cfg;
}

// Runs the real protocol against the simulator and keeps every answer twice: hid as padded 64-byte
// reports, bt as the plain bytes. One run so yields two seeds that differ in framing and in the
// link bit. The globals are set anew for each row, so the order of the rows does not matter.
void NewSeed(const NewRow& row) {
    g_nModelType = row.model;
    g_nDeviceCode = row.cfg.deviceCode;
    g_nProtocolVersion = row.cfg.protocolVersion;
    newsim::Recorder recorder(row.cfg);
    Bytes hid, bt;
    kv::hid::fake::FakeHidBus bus;
    kv::hid::fake::ScopedHidBus scope(bus);
    auto iface = bus.Add("/dev/hidraw-seed", CHidPort::kVendorId, CHidPort::kProductId);
    // A report is 64 bytes of payload behind one leading byte, hence 65. The responder skips that
    // leading byte before it feeds the simulator.
    iface->lengths = {65, 65, 0, false};
    // Called with what the protocol writes; the reports it returns are the recorder's answer. It
    // holds the recorder and both byte buffers by reference, so they must outlive its use.
    iface->responder = [&](const kv::hid::fake::Report& written) {
        std::vector<kv::hid::fake::Report> out;
        if (written.size() < 2) return out;
        for (const newsim::Reply& r : recorder.Feed(written.data() + 1, written.size() - 1)) {
            Append(bt, r.bytes);
            // A reply is cut into reports and the last one filled up with zeros: 100 bytes become
            // two reports, the second with 36 bytes of data and 28 zeros. hid then grows by 128
            // bytes and bt by 100.
            for (size_t at = 0; at < r.bytes.size(); at += 64) {
                kv::hid::fake::Report rep(64, 0);
                std::copy(r.bytes.begin() + static_cast<long>(at),
                          r.bytes.begin() + static_cast<long>(std::min(r.bytes.size(), at + 64)), rep.begin());
                // Copied before the move on the next line, which leaves rep without dependable
                // content.
                Append(hid, rep);
                out.push_back(std::move(rep));
            }
        }
        return out;
    };
    {
        // The inner block ends the life of the port and the protocol before the responder is taken
        // away.
        CHidPort port;
        port.Device().SetReadTimeout(0);
        CProtocolNEW protocol;
        protocol.m_pPort = &port;
        // The same formula as in the target, so that the replayed seed takes the mode it was
        // recorded with.
        const int mode = row.model == MODEL_R4 ? 4 + row.modeBits : row.modeBits;
        if (row.settings) {
            DeviceParams params;
            std::vector<int32_t> intervals;
            protocol.ReadDeviceParams(mode, params, intervals);
        } else {
            protocol.Download(mode);
        }
        protocol.m_pPort = nullptr;
    }
    iface->responder = nullptr;
    // The r4_all row gives 5 | 3 << 4 = 0x35, and settings_alarms gives 0 | 1 << 4 | 0x40 = 0x50.
    // A family index is at most 7, which leaves bit 3 clear here; it is set below for the
    // Bluetooth copy only.
    const uint8_t select = static_cast<uint8_t>(row.familyIndex | (row.modeBits << 4) | (row.settings ? 0x40 : 0));
    const Bytes head{select, static_cast<uint8_t>(row.cfg.deviceCode), static_cast<uint8_t>(row.cfg.protocolVersion)};
    Bytes h = head, b = head;
    b[0] |= 8;
    Append(h, hid);
    Append(b, bt);
    Put("fuzz_new_download", std::string(row.name) + "_hid", h);
    Put("fuzz_new_download", std::string(row.name) + "_bt", b);
}

void NewSeeds() {
    std::vector<NewRow> rows;
    {
        newsim::Config c = Recorder(0x1A, 3, 12);
        c.recording.samples = newsim::Recording::GenerateSamples(40);
        rows.push_back({"tq7_spo2", 1, MODEL_TQ7, 2, false, c});
        rows.push_back({"tq7_bp", 1, MODEL_TQ7, 1, false, Recorder(0x1A, 3, 12)});
        // Takes the same configuration as tq7_spo2, samples included, so the two seeds differ in
        // the family alone.
        rows.push_back({"zw42x", 2, MODEL_ZW42X, 2, false, c});
    }
    {
        newsim::Config c = Recorder(55, 3, 10);
        c.recording.relative = false;
        rows.push_back({"r2_absolute", 4, MODEL_R2, 1, false, c});
        rows.push_back({"r2_v2", 4, MODEL_R2, 1, false, Recorder(55, 2, 5)});
        rows.push_back({"r2x", 3, MODEL_R2X, 0, false, Recorder(0x25, 3, 8)});
    }
    {
        // The general list gets no readings; they go to the users instead. Slots 0 and 2 are
        // filled and slot 1 is not set here, so a download in mode 7 meets users with different
        // amounts of data.
        newsim::Config c = Recorder(0x45, 3, 0);
        c.recording.relative = false;
        c.recording.users[0] = newsim::Recording::Generate(6);
        c.recording.users[2] = newsim::Recording::Generate(3, 2026, 3, 8, 7, 0);
        rows.push_back({"r4_all", 5, MODEL_R4, 3, false, c});
    }
    {
        newsim::Config c = Recorder(0x52, 3, 6);
        c.recording.userReadings = newsim::Recording::Generate(3, 2026, 2, 28, 23, 40);
        rows.push_back({"hv9", 0, MODEL_HV9, 0, false, c});
    }
    rows.push_back({"settings_alarms", 0, MODEL_HV9, 1, true, Recorder(85, 3, 0)});
    rows.push_back({"settings", 1, MODEL_TQ7, 1, true, Recorder(12, 3, 0)});
    for (const NewRow& row : rows) NewSeed(row);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fuzz_seeds CORPUS_ROOT\n";
        return 2;
    }
    // Has to come before the seed functions, which write below this folder.
    g_root = argv[1];
    fuzz::TransferSurroundings surroundings;
    SerialSeeds();
    NewSeeds();
    surroundings.AfterRun();
    return 0;
}
