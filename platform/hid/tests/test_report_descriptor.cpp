/*
 * Checks the two pure helpers that a HID bus relies on, without any device. One test runs a table
 * of descriptors through ParseReportDescriptor and compares the lengths; the other feeds raw
 * reports to NormaliseInputReport and looks at the bytes stored and at those that must stay
 * untouched.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/hid/HidBus.h"

using namespace kv::hid;

// One table row: the descriptor bytes and the lengths expected from them, the report-ID byte
// included. The text is printed when a check fails, to tell which row it was.
struct DescriptorCase {
    const char* what;
    std::vector<std::uint8_t> desc;
    int input, output, feature;
    bool numbered;
};

// 64 data bytes are expected as 65, because the ID byte counts even for an unnumbered device. A
// kind of report that does not occur must give 0, not 1.
TEST(ReportDescriptor, LengthsCountTheReportIdByte) {
    const DescriptorCase cases[] = {
        {"vendor page, 64 in and 64 out, unnumbered",
         {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x40, 0x09, 0x01,
          0x81, 0x02, 0x95, 0x40, 0x09, 0x01, 0x91, 0x02, 0xC0},
         65, 65, 0, false},
        {"numbered: the longest report of each kind counts",
         {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x01, 0x75, 0x08, 0x95, 0x10, 0x81, 0x02, 0x85, 0x02, 0x95,
          0x20, 0x81, 0x02, 0x85, 0x03, 0x95, 0x08, 0x91, 0x02, 0x85, 0x04, 0x95, 0x02, 0xB1, 0x02, 0xC0},
         33, 9, 3, true},
        {"bits add up within one report and round up to bytes",
         {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x75, 0x01, 0x95, 0x03, 0x81, 0x02, 0x75, 0x05, 0x95, 0x01, 0x81, 0x01,
          0x75, 0x08, 0x95, 0x02, 0x81, 0x06, 0x75, 0x04, 0x95, 0x01, 0x81, 0x06, 0xC0},
         5, 0, 0, false},
        {"push and pop restore size and count",
         {0x75, 0x08, 0x95, 0x04, 0xA4, 0x95, 0x10, 0x81, 0x02, 0xB4, 0x81, 0x02, 0x91, 0x02},
         21, 5, 0, false},
        {"a four-byte item and a long item are stepped over",
         {0xFE, 0x02, 0x10, 0xAA, 0xBB, 0x27, 0xFF, 0xFF, 0x00, 0x00, 0x75, 0x10, 0x95, 0x02, 0x81, 0x02},
         5, 0, 0, false},
        {"empty descriptor", {}, 0, 0, 0, false},
        {"cut inside an item", {0x75, 0x08, 0x95, 0x40, 0x81, 0x02, 0x96, 0x40}, 65, 0, 0, false},
    };
    for (const auto& c : cases) {
        // For the empty row data() may be null, so the parser has to accept a null pointer with
        // size 0.
        const ReportLengths r = ParseReportDescriptor(c.desc.data(), c.desc.size());
        EXPECT_EQ(r.input, c.input) << c.what;
        EXPECT_EQ(r.output, c.output) << c.what;
        EXPECT_EQ(r.feature, c.feature) << c.what;
        EXPECT_EQ(r.numbered, c.numbered) << c.what;
    }
}

// The buffer is filled with 0xEE first, so the byte after the expected end shows whether too much
// was written. Four raw bytes become 1 + 4 = 5 and are padded to 9, and out[9] must still be 0xEE.
TEST(ReportNormalisation, ByteZeroIsAlwaysTheReportId) {
    std::uint8_t out[12];
    // Unnumbered: the kernel gives no ID byte; a 0 goes in front.
    const std::uint8_t raw[] = {0xA1, 0xA2, 0xA3, 0xA4};
    std::fill(std::begin(out), std::end(out), 0xEE);
    EXPECT_EQ(NormaliseInputReport(raw, 4, false, 9, out, sizeof out), 9u);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 10),
              (std::vector<std::uint8_t>{0x00, 0xA1, 0xA2, 0xA3, 0xA4, 0, 0, 0, 0, 0xEE}));
    // Numbered: the ID is there already.
    const std::uint8_t numbered[] = {0x05, 0xB1, 0xB2};
    std::fill(std::begin(out), std::end(out), 0xEE);
    EXPECT_EQ(NormaliseInputReport(numbered, 3, true, 5, out, sizeof out), 5u);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 6), (std::vector<std::uint8_t>{0x05, 0xB1, 0xB2, 0, 0, 0xEE}));
    // A caller's buffer shorter than the report takes what fits.
    EXPECT_EQ(NormaliseInputReport(raw, 4, false, 9, out, 3), 3u);
    // With room for 3 bytes the added ID takes one, so just the first two data bytes survive.
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 3), (std::vector<std::uint8_t>{0x00, 0xA1, 0xA2}));
}
