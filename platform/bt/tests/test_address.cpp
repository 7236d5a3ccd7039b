/*
 * Checks the address conversions against fixed texts, numbers and kernel bytes. Valid addresses go
 * both ways, and lower-case text is accepted too. Malformed text must be refused without touching
 * the output.
 */
#include <gtest/gtest.h>

#include "platform/bt/BtStack.h"

using namespace kv::bt;

TEST(BtAddress, TextAndNumberConvertBothWays) {
    const struct {
        const char* text;
        Address number;
    } cases[] = {
        {"00:1A:7D:DA:71:13", 0x001A7DDA7113ull},
        {"FF:FF:FF:FF:FF:FF", 0xFFFFFFFFFFFFull},
        {"00:00:00:00:00:01", 0x000000000001ull},
        {"A0:00:00:00:00:00", 0xA00000000000ull},
    };
    for (const auto& c : cases) {
        Address a = 0;
        ASSERT_TRUE(ParseAddress(c.text, a)) << c.text;
        EXPECT_EQ(a, c.number) << c.text;
        EXPECT_EQ(FormatAddress(c.number), c.text);
    }
    Address a = 0;
    EXPECT_TRUE(ParseAddress("00:1a:7d:da:71:13", a));
    EXPECT_EQ(a, 0x001A7DDA7113ull);
}

TEST(BtAddress, MalformedTextIsRefused) {
    // The dashed text and the one with a G have the right 17 characters, so they reach the
    // separator and digit checks; the others fail on length.
    for (const char* bad : {"", "00:1A:7D:DA:71", "00:1A:7D:DA:71:13:00", "00-1A-7D-DA-71-13", "0G:1A:7D:DA:71:13",
                            "001A7DDA7113", "00:1A:7D:DA:71:1"}) {
        Address a = 42;
        EXPECT_FALSE(ParseAddress(bad, a)) << bad;
        EXPECT_EQ(a, 42u) << bad;
    }
}

TEST(BtAddress, KernelByteOrderIsLeastSignificantFirst) {
    std::uint8_t b[6];
    // The six bytes all differ, so a swapped or reversed order cannot pass.
    ToBdaddrBytes(0x001A7DDA7113ull, b);
    EXPECT_EQ(std::vector<std::uint8_t>(b, b + 6), (std::vector<std::uint8_t>{0x13, 0x71, 0xDA, 0x7D, 0x1A, 0x00}));
    EXPECT_EQ(FromBdaddrBytes(b), 0x001A7DDA7113ull);
}
