// Wire facts of the R4 recorders and of the identity query: worked examples.
#include <gtest/gtest.h>

#include <vector>

#include "device/wire/IdentityWire.h"
#include "device/wire/R4Wire.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace r4 = kvwire::r4;
namespace identity = kvwire::identity;

TEST(R4Wire, ReadingsDecode) {
    // The systolic value has two bytes, high first: 0x01, 0x2C is 300. The year byte counts from
    // 2000, so 0x1A is 2026 and 0xFF gives 2255. The last row shows that values are passed on
    // without a range check, month 255 included.
    const struct {
        const char* name;
        Bytes bytes;
        r4::Reading want;
    } rows[] = {
        {"worked example", {0x00, 0x7B, 0x50, 0x48, 0x5D, 0x1A, 0x03, 0x07, 0x0E, 0x05, 0x00, 0x00},
         {123, 80, 72, 93, 2026, 3, 7, 14, 5, 0}},
        {"systolic above 255, error, last byte ignored",
         {0x01, 0x2C, 0xA0, 0x5A, 0xC8, 0x1B, 0x0C, 0x1F, 0x17, 0x3B, 0x06, 0xEE},
         {300, 160, 90, 200, 2027, 12, 31, 23, 59, 6}},
        {"every byte at its top", Bytes(12, 0xFF), {65535, 255, 255, 255, 2255, 255, 255, 255, 255, 255}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const r4::Reading r = r4::DecodeReading(row.bytes.data());
        EXPECT_EQ(r.systolic, row.want.systolic);
        EXPECT_EQ(r.diastolic, row.want.diastolic);
        EXPECT_EQ(r.pulse, row.want.pulse);
        EXPECT_EQ(r.mean, row.want.mean);
        EXPECT_EQ(r.year, row.want.year);
        EXPECT_EQ(r.month, row.want.month);
        EXPECT_EQ(r.day, row.want.day);
        EXPECT_EQ(r.hour, row.want.hour);
        EXPECT_EQ(r.minute, row.want.minute);
        EXPECT_EQ(r.error, row.want.error);
    }
}

TEST(R4Wire, ProbeAnswerUserRequestAndBlockHeader) {
    // -1 stands for a byte that did not arrive. A first byte of 0x14 proves nothing alone, because
    // it may be the echo of the request; any second byte, even 0x00, then counts as an answer.
    const struct {
        int first, second;
        bool answer;
    } probe[] = {
        {0x22, -1, true},   // any other byte is an R4 answering
        {0x00, -1, true},
        {0x14, 0x11, true},  // the echo and the first user byte
        {0x14, 0x00, true},
        {0x14, -1, false},   // the echo and then nothing
        {-1, -1, false},
    };
    for (const auto& p : probe)
        EXPECT_EQ(r4::IsProbeAnswer(p.first, p.second), p.answer) << p.first << " " << p.second;

    // Users 1 to 3 get 0x10 plus their number; 4 gives the probe request itself.
    EXPECT_EQ(r4::UserRequest(1), 0x11);
    EXPECT_EQ(r4::UserRequest(3), 0x13);
    EXPECT_EQ(r4::UserRequest(4), r4::kProbeRequest);

    // Only 0x11 to 0x13 name a user. Their neighbours 0x10 and 0x14 must give 0, which means no
    // user.
    const struct {
        std::uint8_t byte;
        int user;
    } users[] = {{0x10, 0}, {0x11, 1}, {0x12, 2}, {0x13, 3}, {0x14, 0}, {0x15, 0}, {0x00, 0}, {0xFF, 0}};
    for (const auto& u : users)
        EXPECT_EQ(r4::UserOfBlock(u.byte), u.user) << int(u.byte);
}

TEST(IdentityWire, Replies) {
    const Bytes query(identity::kQuery.begin(), identity::kQuery.end());
    EXPECT_EQ(query, (Bytes{0x40, 0x8F, 0xFF, 0xFE, 0xFD, 0xFC}));
    // Byte 2 is the device code, byte 3 the version and byte 4 the flags. Bit 7 makes the flags
    // valid and bit 2 skips the user choice, so 0x84 sets both, while 0x04 alone sets neither.
    const struct {
        const char* name;
        Bytes reply;
        bool decoded;
        int code, version;
        bool flagsValid, skip;
    } rows[] = {
        {"plain answer", {'A', 0, 0x51, 2, 0x00}, true, 0x51, 2, false, false},
        {"flags valid, one user", {'A', 9, 0x51, 3, 0x84}, true, 0x51, 3, true, true},
        {"flags valid, users to choose", {'A', 0, 0x51, 3, 0x80}, true, 0x51, 3, true, false},
        {"bit 2 without bit 7 does not count", {'A', 0, 0x51, 3, 0x04}, true, 0x51, 3, false, false},
        {"not an answer", {'B', 0, 0x51, 3, 0x84}, false, 0, 0, false, false},
        {"too short", {'A', 0, 0x51, 3}, false, 0, 0, false, false},
        {"nothing", {}, false, 0, 0, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto r = identity::DecodeReply(row.reply.data(), row.reply.size());
        // A wrong presence ends the test here; rows that rightly decode to nothing are then
        // skipped, so an empty result is never dereferenced.
        ASSERT_EQ(r.has_value(), row.decoded);
        if (!r)
            continue;
        EXPECT_EQ(r->deviceCode, row.code);
        EXPECT_EQ(r->protocolVersion, row.version);
        EXPECT_EQ(r->flagsValid, row.flagsValid);
        EXPECT_EQ(r->skipUserChoice, row.skip);
    }
    // 3 and 4 are tested together with their neighbours 2 and 5, which fixes both ends of the busy
    // range.
    for (int code : {3, 4})
        EXPECT_TRUE(identity::IsBusyCode(code));
    for (int code : {0, 2, 5, 0x51})
        EXPECT_FALSE(identity::IsBusyCode(code));
}

}  // namespace
