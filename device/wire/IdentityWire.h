#pragma once
// Wire facts of the identity query the probe sends first, over USB HID or the
// Bluetooth link: the newer recorders answer it, the byte-echo families stay
// silent. Pure: no I/O.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace kvwire::identity {

constexpr std::array<std::uint8_t, 6> kQuery = {0x40, 0x8F, 0xFF, 0xFE, 0xFD, 0xFC};
constexpr std::size_t kReplySize = 5;
constexpr std::uint8_t kAnswer = 'A';

struct Reply {
    int deviceCode = 0;
    int protocolVersion = 0;
    // The flags byte (USB only) counts when its bit 7 is set; its bit 2 then
    // says the recorder serves one user and the user choice is skipped.
    bool flagsValid = false;
    bool skipUserChoice = false;
};

// The reply of `got` bytes: 'A', one unused byte, device code, protocol
// version, flags. None when fewer than kReplySize bytes came or the first is
// not 'A'.
std::optional<Reply> DecodeReply(const std::uint8_t* reply, std::size_t got);

// Device codes 3 and 4 answer while the recorder is busy.
constexpr bool IsBusyCode(int deviceCode) { return deviceCode == 3 || deviceCode == 4; }

}  // namespace kvwire::identity
