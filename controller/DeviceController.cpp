/*
 * Turns load, save, upload and download requests for an open recording into family-specific
 * arguments for shared routines. The family classes hand LoadCommon and SaveCommon their key sets
 * and exclusion positions, and hand RunUpload and RunDownload a mode number. Those last two work
 * through the protocol that Connect installs together with its port, and return FALSE while
 * protocol is null. A Connect that fails leaves the earlier pair in place.
 */
#include "controller/DeviceController.h"

#include "casefile/CaseFormat.h"
#include "casefile/CaseIni.h"
#include "config/Build.h"
#include "device/DevicePort.h"
#include "device/DeviceProbe.h"
#include "device/ProtocolBase.h"
#include "device/ProtocolFactory.h"
#include "device/TransferUi.h"

// ---- Construction ----------------------------------------------------------

CDeviceController::CDeviceController() { uploadParams.Reset(); }

CDeviceController::~CDeviceController() {
    delete port;
    delete protocol;
}

// These defaults report success without touching a file or a device; a family class that does not
// override one inherits that answer.
BOOL CDeviceController::LoadCase() { return TRUE; }
BOOL CDeviceController::SaveReadings() { return TRUE; }
BOOL CDeviceController::Upload() { return TRUE; }
BOOL CDeviceController::Download() { return TRUE; }

BOOL CDeviceController::ReadDeviceParams(DeviceParams& params, std::vector<int32_t>& intervals) {
    if (!protocol) return FALSE;
    return protocol->ReadDeviceParams(1, params, intervals) != 0 ? TRUE : FALSE;
}

// The caller owns the new controller. A value with no case of its own, even one outside the known
// families, yields the R4 controller.
CDeviceController* CreateDeviceController(int modelType) {
    switch (modelType) {
    case MODEL_HV9: return new CDeviceControllerHV9;
    case MODEL_TQ7:
    case MODEL_ZW42X: return new CDeviceControllerTQ7;
    case MODEL_R2X: return new CDeviceControllerR2X;
    case MODEL_R2: return new CDeviceControllerR2;
    default: return new CDeviceControllerR4;
    }
}

// ---- Connection ----------------------------------------------------------------

// The connection factory's end: probe the link way, take the port and protocol
// that fit the recorder found and the build's family (the table in
// device/ProtocolFactory.cpp), ask to retry while none answers.

int CDeviceController::Connect(int linkWay, CBluetoothLink* link) {
    // Other link ways are refused before the current connection is touched.
    if (linkWay != 0 && linkWay != 1)
        return 0;
    for (;;) {
        ProbeResult result = PROBE_NONE;
        {
            // The enclosing braces end the probe's life before MakePortAndProtocol runs.
            CDeviceProbe probe;
            if (linkWay == 1) {
                probe.SetBluetoothLink(link);
                result = probe.ProbeBluetooth();
            } else {
                result = probe.ProbeAll();
            }
        }
        // Success is judged by pair.port, not by the probe result, so a recorder with no fitting
        // port leads to the retry question just as silence does.
        const kvdev::PortAndProtocol pair = kvdev::MakePortAndProtocol(linkWay, result, link);
        if (pair.port) {
            // The old pair is given up once its replacement exists. A pair with a port is taken to
            // have a protocol too, which is then tied to that port.
            delete protocol;
            delete port;
            port = pair.port;
            protocol = pair.protocol;
            protocol->m_pPort = port;
            return 1;
        }
        if (result == PROBE_BUSY) {
            kvdev::ShowTransferMessage(kvdev::Translate(u"Global Setting", u"IDS_SYS_ERROR") + u". Error Code:102");
            return 0;
        }
        // The cancel test comes first, so a user who has already cancelled is not asked again.
        if (kvdev::TransferCancelled() || !kvdev::AskRetry(kvdev::Translate(u"ZuvezOvev", u"IDS_TRY_CANCEL")))
            return 0;
    }
}

// ---- Families ----------------------------------------------------------------

namespace {
constexpr int kShortExclusion = kv::casefmt::ExclusionPos(kv::casefmt::LineKind::Short);
constexpr int kLongExclusion = kv::casefmt::ExclusionPos(kv::casefmt::LineKind::Long);
}  // namespace

BOOL CDeviceControllerR2::LoadCase() {
    int unused = 0;
    return LoadCommon(Family::R2Like, KEYS_SPECIAL | KEYS_AUTO | KEYS_DISPLAY | KEYS_ALARMS, unused);
}
BOOL CDeviceControllerR2::SaveReadings() { return SaveCommon(true, kShortExclusion); }
BOOL CDeviceControllerR2::Upload() { return RunUpload(1); }
BOOL CDeviceControllerR2::Download() { return RunDownload(1); }

BOOL CDeviceControllerR2X::LoadCase() {
    int unused = 0;
    return LoadCommon(Family::R2Like, KEYS_SPECIAL | KEYS_AUTO | KEYS_DISPLAY, unused);
}
BOOL CDeviceControllerR2X::SaveReadings() { return SaveCommon(true, kShortExclusion); }
BOOL CDeviceControllerR2X::Upload() { return RunUpload(0); }
BOOL CDeviceControllerR2X::Download() { return RunDownload(0); }

BOOL CDeviceControllerR4::LoadCase() {
    int kind = lineKind;
    // kind goes in with the previous value and is stored back even when loading fails.
    const BOOL ok = LoadCommon(Family::R4, 0, kind);
    lineKind = kind;
    return ok;
}
// Depends on the lineKind left by LoadCase: 2 selects the long position, and anything else,
// including the initial -1, the short one.
BOOL CDeviceControllerR4::SaveReadings() { return SaveCommon(false, lineKind == 2 ? kLongExclusion : kShortExclusion); }
// The default userSelector of 1 gives mode 4.
BOOL CDeviceControllerR4::Download() { return RunDownload(userSelector + 3); }

BOOL CDeviceControllerHV9::LoadCase() {
    int unused = 0;
    return LoadCommon(Family::HV9, 0, unused);
}
BOOL CDeviceControllerHV9::SaveReadings() { return SaveCommon(false, kShortExclusion); }
BOOL CDeviceControllerHV9::Upload() { return RunUpload(1); }
BOOL CDeviceControllerHV9::Download() { return RunDownload(0); }
BOOL CDeviceControllerHV9::Probe() { return protocol && protocol->Probe() != 0 ? TRUE : FALSE; }

BOOL CDeviceControllerTQ7::LoadCase() {
    int unused = 0;
    // Cleared before anything can fail, so samples of an earlier case do not survive a failed
    // load.
    spo2Samples.clear();
    const CCaseIni ini(casePath);  // one read of the file for both parts
    if (!LoadCommon(ini, Family::R2Like, KEYS_SPECIAL | KEYS_AUTO, unused)) {
        allReadings.clear();
        return FALSE;
    }
    return LoadSpO2(ini) ? TRUE : FALSE;
}
BOOL CDeviceControllerTQ7::SaveReadings() { return SaveCommon(true, kShortExclusion); }

BOOL CDeviceControllerTQ7::Upload(int mode) {
    // The kind is noted before the transfer runs and so is kept even if that fails. Other modes
    // leave it unchanged.
    if (mode == 1) uploadKind = 1;
    else if (mode == 2) uploadKind = 0;
    return RunUpload(mode);
}

// The argument is ignored; the last noted kind decides. After Upload(2) uploadKind is 0 and the
// download runs in mode 2.
BOOL CDeviceControllerTQ7::Download(int) { return RunDownload(uploadKind ? 1 : 2); }

BOOL CDeviceController::RunUpload(int mode) {
    if (!protocol) return FALSE;
    // The parameters must reach the protocol before Upload starts, since the call itself passes
    // just the mode.
    protocol->SetParams(uploadParams);
    return protocol->Upload(mode) != 0 ? TRUE : FALSE;
}

BOOL CDeviceController::RunDownload(int mode) {
    if (!protocol) return FALSE;
    return protocol->Download(mode) != 0 ? TRUE : FALSE;
}
