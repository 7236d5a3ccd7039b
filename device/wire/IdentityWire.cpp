/*
 * Reads the fields of an identity reply; the user choice is skipped for flags 0x84 but not for
 * 0x04, whose bit 7 is clear.
 */
#include "device/wire/IdentityWire.h"

namespace kvwire::identity {

std::optional<Reply> DecodeReply(const std::uint8_t* reply, std::size_t got) {
    if (!reply || got < kReplySize || reply[0] != kAnswer)
        return std::nullopt;
    Reply r;
    r.deviceCode = reply[2];
    r.protocolVersion = reply[3];
    r.flagsValid = (reply[4] & 0x80) != 0;
    r.skipUserChoice = r.flagsValid && (reply[4] & 0x04) != 0;
    return r;
}

}  // namespace kvwire::identity
