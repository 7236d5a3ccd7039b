/*
 * Runs the device probe against fake USB, COM and Bluetooth ends and checks its result together
 * with the globals it sets: device code, protocol version and the skipping of the user choice.
 * Most tests walk a table where each row sets the model, scripts an answer and then probes, in
 * that order. A fresh Globals object goes first, because the globals survive from row to row and
 * would otherwise hide a value that was never written. The fakes for the other links are set to
 * offer nothing, so a result can come from just the link being tested.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "DeviceTestRigs.h"
#include "TransferTestEnv.h"
#include "config/Build.h"
#include "device/DeviceIdentity.h"
#include "device/DeviceProbe.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Resets the probe's globals to markers so a row can tell "left unchanged".
struct Globals {
    // Code and version are taken from answer bytes, which are never negative, so -7 can only mean
    // that nothing was written. The skip flag starts at 0, so for it "unchanged" and "cleared"
    // look the same.
    Globals() {
        g_nDeviceCode = -7;
        g_nProtocolVersion = -7;
        g_bSkipUserChoice = 0;
    }
    // Runs at the end of each row, even after a failed ASSERT, and brings the model back with the
    // other globals.
    ~Globals() {
        g_nModelType = KORVELD_MODEL_TYPE;
        g_nDeviceCode = 0;
        g_nProtocolVersion = 0;
        g_bSkipUserChoice = 0;
    }
};

struct UsbRow {
    const char* name;
    int model;
    Bytes reply;
    ProbeResult result;
    int code, version, skip;
};

TEST(DeviceProbe, UsbIdentityAnswer) {
    // The last answer byte holds the flags, and the high bit says whether they count. 0x84 has it
    // together with 0x04 and skips the choice; 0x80 alone does not, and neither does 0x04 without
    // the high bit. Code 3 is busy under MODEL_HV9 but a normal new recorder under MODEL_R4.
    const UsbRow rows[] = {
        {"newer recorder", MODEL_R4, {'A', 0, 0x45, 3, 0x84}, PROBE_NEW, 0x45, 3, 1},
        {"flags valid, one user off", MODEL_R4, {'A', 0, 0x45, 3, 0x80}, PROBE_NEW, 0x45, 3, 0},
        {"flags not valid keep the choice", MODEL_R4, {'A', 0, 0x45, 3, 0x04}, PROBE_NEW, 0x45, 3, 0},
        {"code 0 still new", MODEL_R4, {'A', 0, 0, 1, 0}, PROBE_NEW, 0, 1, 0},
        {"code above 31 still new", MODEL_HV9, {'A', 0, 200, 2, 0}, PROBE_NEW, 200, 2, 0},
        {"busy only in an HV9 build", MODEL_HV9, {'A', 0, 3, 2, 0}, PROBE_BUSY, 3, 2, 0},
        {"code 3 elsewhere is new", MODEL_R4, {'A', 0, 3, 2, 0}, PROBE_NEW, 3, 2, 0},
        {"code 4, flags valid, HV9", MODEL_HV9, {'A', 0, 4, 2, 0x80}, PROBE_NEW, 4, 2, 0},
        {"not an identity answer", MODEL_R4, {'B', 0, 0x45, 3, 0}, PROBE_NONE, -7, -7, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Globals globals;
        g_nModelType = row.model;
        // With no COM port to fall back on, a wrong USB answer must end in PROBE_NONE.
        kvtest::ComPortsOnly noCom;
        kvtest::HidRecorder usb(row.reply);
        CDeviceProbe probe;
        EXPECT_EQ(probe.ProbeAll(), row.result);
        EXPECT_EQ(g_nDeviceCode, row.code);
        EXPECT_EQ(g_nProtocolVersion, row.version);
        EXPECT_EQ(g_bSkipUserChoice, row.skip);
        // The query went out as one report: ID 0, then the six bytes.
        const auto written = usb.Interface().Written();
        // An ASSERT, because the next check reads the first report, which must exist.
        ASSERT_FALSE(written.empty());
        // The comparison stops after seven bytes; whatever fills the rest of the report is left
        // open.
        EXPECT_EQ(Bytes(written[0].begin(), written[0].begin() + 7), (Bytes{0, 0x40, 0x8F, 0xFF, 0xFE, 0xFD, 0xFC}));
        EXPECT_EQ(usb.Interface().OpenNow(), 0) << "the probe closes the USB device";
    }
}

struct ComRow {
    const char* name;
    int model;
    std::uint8_t request;
    // An empty optional means that no rule is set at all, so the peer takes the request and says
    // nothing.
    std::optional<Bytes> answer;  // none: silence
    ProbeResult result;
    int code;
    // Zero marks a model for which the probe must not send a single byte.
    unsigned baud;
};

TEST(DeviceProbe, ComHandshakeOfTheBuildsFamily) {
    // For R4 the echo by itself is not enough: {0x14} gives PROBE_NONE, while a second byte after
    // it, or a different first byte such as 0x22, is taken as a recorder. On failure the code
    // stays at its marker, although the line was opened and asked.
    const ComRow rows[] = {
        {"R4 echo then user byte", MODEL_R4, 0x14, Bytes{0x14, 0x11}, PROBE_R4, 0x4F, 4800},
        {"R4 other answer", MODEL_R4, 0x14, Bytes{0x22}, PROBE_R4, 0x4F, 4800},
        {"R4 echo and nothing more", MODEL_R4, 0x14, Bytes{0x14}, PROBE_NONE, -7, 4800},
        {"R4 silent", MODEL_R4, 0x14, std::nullopt, PROBE_NONE, -7, 4800},
        {"R2", MODEL_R2, 0x88, Bytes{0x88, 1, 2, 3}, PROBE_R2, 0x3F, 4800},
        {"R2 wrong byte", MODEL_R2, 0x88, Bytes{0x89}, PROBE_NONE, -7, 4800},
        {"R2X", MODEL_R2X, 0x88, Bytes{'l'}, PROBE_R2X, 0x2F, 4800},
        {"TQ7", MODEL_TQ7, 'Q', Bytes{'Q'}, PROBE_TQ7, 0x1F, 4800},
        {"ZW42X", MODEL_ZW42X, 0xF5, Bytes{0xF5, 0, 0}, PROBE_ZW42X, 0x1F, 57600},
        {"HV9", MODEL_HV9, 0x00, Bytes{0x34, 0x8F, 0xFF, 0xFE, 0xFD, 0xFC}, PROBE_HV9, 0x0F, 115200},
        {"R4Y has no handshake", MODEL_R4Y, 0x14, Bytes{0x14, 0x11}, PROBE_NONE, -7, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Globals globals;
        g_nModelType = row.model;
        kvtest::NoHid noUsb;
        kv::serial::fake::PtyPeer recorder;
        if (row.answer)
            recorder.Reply(row.request, *row.answer);
        kvtest::ComPortsOnly com(recorder.ComSpec(7));
        CDeviceProbe probe;
        EXPECT_EQ(probe.ProbeAll(), row.result);
        EXPECT_EQ(g_nDeviceCode, row.code);
        // A family handshake carries no version, so success sets it to 0; without a device the
        // marker stays.
        EXPECT_EQ(g_nProtocolVersion, row.result == PROBE_NONE ? -7 : 0);
        if (row.baud) {
            // The peer may see the request a little later than the probe returns, so it is given
            // up to 500 ms before its record is read.
            ASSERT_TRUE(recorder.WaitReceived(1, 500));
            // The last byte is compared because the HV9 query is longer than one byte and ends
            // with 0x00; for the other families the request is a single byte.
            EXPECT_EQ(recorder.Received().back(), row.request);
            EXPECT_EQ(recorder.Baud(), row.baud);
        } else {
            EXPECT_TRUE(recorder.Received().empty());
        }
    }
}

TEST(DeviceProbe, WalksThePortsUntilOneAnswers) {
    Globals globals;
    g_nModelType = MODEL_R4;
    kvtest::NoHid noUsb;
    kv::serial::fake::PtyPeer silent, other, recorder;
    // This port sends the right echo but no byte after it, so the walk must not stop here.
    other.Reply(0x14, {0x14});
    recorder.Reply(0x14, {0x14, 0x11});
    kvtest::ComPortsOnly com(silent.ComSpec(1) + ";" + other.ComSpec(2) + ";" + recorder.ComSpec(4));
    CDeviceProbe probe;
    EXPECT_EQ(probe.ProbeAll(), PROBE_R4);
    // Each line got the request exactly once, so the search neither repeats a port nor skips one.
    EXPECT_EQ(silent.Received(), Bytes{0x14});
    EXPECT_EQ(other.Received(), Bytes{0x14});
    EXPECT_EQ(recorder.Received(), Bytes{0x14});
}

TEST(DeviceProbe, NothingToTryReturnsAtOnce) {
    Globals globals;
    g_nModelType = MODEL_R4;
    kvtest::NoHid noUsb;
    kvtest::ComPortsOnly none;
    // The clock starts before the probe object exists, so its construction counts towards the 200
    // ms too.
    const auto t0 = std::chrono::steady_clock::now();
    CDeviceProbe probe;
    EXPECT_EQ(probe.ProbeAll(), PROBE_NONE);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(200));
    EXPECT_EQ(g_nDeviceCode, -7);
}

struct BtRow {
    const char* name;
    int model;
    // A rule joins a trigger byte to its answer. 0xFC is the last byte of the identity query, so
    // that answer comes once the whole query has arrived.
    kvtest::BtRecorder::Rules rules;
    ProbeResult result;
    int code, version;
    // The link is expected to stay open after a success and also when nothing was found; in the
    // table it is closed just for a busy device.
    bool linkOpenAfter;
};

TEST(DeviceProbe, BluetoothIdentityAndFamilyHandshakes) {
    // Busy is judged differently from USB: code 4 is busy here even under MODEL_R4. An identity
    // answer of four bytes instead of five is not accepted, and the R4 handshake follows. ZW42X
    // sets code 0x1F and version 0 although the result is PROBE_NONE.
    const BtRow rows[] = {
        {"identity answer", MODEL_R4, {{0xFC, {'A', 0, 0x47, 2, 0}}}, PROBE_NEW, 0x47, 2, true},
        {"busy device", MODEL_R4, {{0xFC, {'A', 0, 4, 2, 0}}}, PROBE_BUSY, 4, 2, false},
        {"short identity answer, then R4", MODEL_R4, {{0xFC, {'A', 0, 0x47, 2}}, {0x14, {0x14, 0x11}}}, PROBE_R4,
         0x4F, 0, true},
        {"R4 silent", MODEL_R4, {}, PROBE_NONE, -7, -7, true},
        {"R2", MODEL_R2, {{0x88, {0x88}}}, PROBE_R2, 0x3F, 0, true},
        {"R2X", MODEL_R2X, {{0x88, {'l'}}}, PROBE_R2X, 0x2F, 0, true},
        {"TQ7", MODEL_TQ7, {{'Q', {'Q'}}}, PROBE_TQ7, 0x1F, 0, true},
        {"ZW42X sends nothing", MODEL_ZW42X, {}, PROBE_NONE, 0x1F, 0, true},
        {"R4Y", MODEL_R4Y, {}, PROBE_NONE, -7, -7, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Globals globals;
        g_nModelType = row.model;
        // Short wait rounds where the identity query is meant to go unanswered:
        // the family handshakes still get a window of over a second, and the
        // drains after them end sooner.
        const bool identityAnswers = !row.rules.empty() && row.rules.begin()->first == 0xFC;
        // A row without rules waits in rounds of 2000, one whose first rule is 0xFC in rounds of
        // 20000 so that the answer is not missed, and the rest in rounds of 5000.
        kvtest::BtRecorder recorder(row.rules, row.rules.empty() ? 2000 : identityAnswers ? 20000 : 5000);
        CDeviceProbe probe;
        ASSERT_TRUE(probe.SetBluetoothLink(&recorder.link));
        EXPECT_EQ(probe.ProbeBluetooth(), row.result);
        EXPECT_EQ(g_nDeviceCode, row.code);
        EXPECT_EQ(g_nProtocolVersion, row.version);
        EXPECT_EQ(recorder.link.HasSocket(), row.linkOpenAfter);
        const auto got = recorder.Received();
        // Rows that find nothing are left out of this check. For the others the identity query
        // must come first, with the same six bytes as over USB but without the leading report ID.
        if (row.model != MODEL_ZW42X && row.model != MODEL_R4Y && row.result != PROBE_NONE) {
            // Guards the range below, which would run past the end of a shorter record.
            ASSERT_GE(got.size(), 6u);
            EXPECT_EQ(Bytes(got.begin(), got.begin() + 6), (Bytes{0x40, 0x8F, 0xFF, 0xFE, 0xFD, 0xFC}));
        }
    }
    // A null link is refused, and a probe without a link reports PROBE_NONE instead of trying to
    // use one.
    CDeviceProbe unlinked;
    EXPECT_FALSE(unlinked.SetBluetoothLink(nullptr));
    EXPECT_EQ(unlinked.ProbeBluetooth(), PROBE_NONE);
}

}  // namespace
