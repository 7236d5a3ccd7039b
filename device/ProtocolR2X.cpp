/*
 * Supplies the traits row and the echo exchange that turn the R2 conversation into that of the
 * R2X.
 */
#include "device/ProtocolR2X.h"

#include "device/DevicePort.h"

namespace {

const CProtocolR2::Traits& R2XTraits() {
    static const CProtocolR2::Traits t{
        .variant = kvwire::r2::Variant::R2X,
        .pauseBeforeOpenMs = 0,
        .headerAttempts = 5,
        .clearBeforeEachReading = true,
        .progressCountsDone = false,
        .patientSectionFirst = true,
        .closeBeforeMessage = true,
        .downloadErrorSuffix = u"PC_Download",
        .uploadErrorSuffix = u" PC_UpLoad",
        .packErrorSuffix = u"PC_Pack",
    };
    return t;
}

}  // namespace

CProtocolR2X::CProtocolR2X() : CProtocolR2(R2XTraits()) {}

bool CProtocolR2X::SendExpectEcho(std::uint8_t byte, std::uint8_t expected) {
    const bool ok = WriteRequest(byte) && ReadEcho(expected);
    // The pause follows a failed write as well as a wrong echo. Its result is dropped; the
    // callers' loops check for a cancel themselves.
    if (!ok)
        Pause(500);
    return ok;
}
