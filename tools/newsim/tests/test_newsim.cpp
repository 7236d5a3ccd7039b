// The simulated recorder on its own: its packing against the worked example,
// the messages it answers a read with, the faults, and an upload it decodes.
#include <gtest/gtest.h>

#include "tools/newsim/NewSim.h"

using namespace newsim;

namespace {

// Takes its bytes by value so a test can pass a braced list, and hands them over as one write, so
// a frame arrives whole.
std::vector<Reply> Send(Recorder& r, Bytes b) { return r.Feed(b.data(), b.size()); }

}  // namespace

TEST(NewSimPacking, WorkedExampleAndRoundTrip) {
    // The lead byte carries bit 7 plus the top bits of the bytes that follow, the first in bit 0.
    // Only 0xC2, the second, has its top bit set, so the lead is 0x80 | 0x02 = 0x82. The data
    // bytes go out with bit 7 forced on: 0x41 becomes 0xC1.
    EXPECT_EQ(Pack({0x41, 0xC2, 0x03}), (Bytes{0x82, 0xC1, 0xC2, 0x83}));
    Bytes src;
    for (int i = 0; i < 70; ++i) src.push_back(static_cast<std::uint8_t>(i * 37));
    const Bytes wire = Pack(src);
    // 70 bytes make ten full groups of seven, each eight bytes on the wire.
    EXPECT_EQ(wire.size(), 80u);
    Bytes back;
    ASSERT_TRUE(Unpack(wire.data(), wire.size(), back));
    EXPECT_EQ(back, src);
}

TEST(NewSimRecorder, AnswersIdentitiesAndAReadingBlock) {
    Config cfg;
    cfg.deviceCode = 0x21;
    cfg.protocolVersion = 4;
    cfg.recording.readings = Recording::Generate(3);
    Recorder rec(cfg);
    auto probe = Send(rec, {0x40, 0x8F, 0xFF, 0xFE, 0xFD, 0xFC});
    ASSERT_EQ(probe.size(), 1u);
    EXPECT_EQ(probe[0].bytes, (Bytes{'A', 0, 0x21, 4, 0}));
    auto id = Send(rec, {'B', 0x8F, 0xFF, 0xFE, 0xFD, 0xFC});
    ASSERT_EQ(id.size(), 1u);
    EXPECT_EQ(id[0].bytes.size(), 7u);
    EXPECT_EQ(id[0].bytes[0], 'H');

    // HID padding after the frame is ignored.
    Bytes frame{'C', 0x21, 1, 1, 2, 0};
    frame.resize(64, 0);
    auto bp = Send(rec, frame);
    ASSERT_EQ(bp.size(), 5u) << "ack, header, three records";
    EXPECT_EQ(bp[0].bytes, (Bytes{'J', 'C', 1, 0}));
    EXPECT_EQ(bp[1].bytes.size(), 14u);
    EXPECT_EQ(bp[1].bytes[0], 'F');
    Bytes head;
    // Two plain bytes precede the packed part. Its 12 wire bytes are groups of 8 and 4, which
    // unpack to 7 + 3 = 10 bytes.
    ASSERT_TRUE(Unpack(bp[1].bytes.data() + 2, 12, head));
    EXPECT_EQ(head[1], 3);
    EXPECT_EQ(head[2], 1) << "relative format";
    for (size_t i = 2; i < 5; ++i) EXPECT_EQ(bp[i].bytes.size(), 12u);
    Bytes rec1;
    // Index 3 is the second record, since the ack and the header take 0 and 1.
    ASSERT_TRUE(Unpack(bp[3].bytes.data(), 12, rec1));
    EXPECT_EQ(rec1[7], 15) << "the second reading is 15 minutes after the start";
}

TEST(NewSimRecorder, FaultsChangeWhatIsSent) {
    Config cfg;
    cfg.deviceCode = 9;
    cfg.recording.readings = Recording::Generate(4);
    // Fault numbers count records from 0, while replies are offset by two: record 1 is bp[3],
    // record 2 is bp[4]. Three of the four readings go out before the silence.
    cfg.faults.truncatedRecord = 1;
    cfg.faults.bit7ClearRecord = 2;
    cfg.faults.silentAfterRecords = 3;
    Recorder rec(cfg);
    auto bp = Send(rec, {'C', 9, 1, 1, 2, 0});
    ASSERT_EQ(bp.size(), 5u) << "ack, header, records 0..2, then silence";
    EXPECT_EQ(bp[3].bytes.size(), 11u);
    Bytes plain;
    EXPECT_FALSE(Unpack(bp[4].bytes.data(), 12, plain));
    EXPECT_TRUE(Send(rec, {'K', 9, 1, 0, 0, 0}).empty()) << "silent from then on";

    Config bad;
    bad.deviceCode = 9;
    bad.faults.badAckKind = 1;
    Recorder refusing(bad);
    auto ack = Send(refusing, {'C', 9, 1, 1, 1, 0});
    // A refused command gets the ack alone, with no header or records after it.
    ASSERT_EQ(ack.size(), 1u);
    EXPECT_EQ(ack[0].bytes, (Bytes{'J', 'C', 0, 0}));
}

TEST(NewSimRecorder, DecodesAnUploadOfParametersAndAlarms) {
    Config cfg;
    cfg.deviceCode = 85;
    Recorder rec(cfg);
    ASSERT_EQ(Send(rec, {'C', 85, 2, 1, 1, 0}).at(0).bytes, (Bytes{'J', 'C', 1, 0}));
    Bytes plain(70, 0);
    plain[0] = 'Z'; plain[1] = 'o';
    plain[30] = '7';
    // Numbers above 255 are high byte first: 0x07EA is 2026.
    plain[41] = 0x07; plain[42] = 0xEA; plain[43] = 12; plain[47] = 59;
    plain[50] = 0xFF; plain[60] = 1; plain[66] = 2;
    Bytes block{'D', 85};
    const Bytes packed = Pack(plain);
    block.insert(block.end(), packed.begin(), packed.end());
    ASSERT_EQ(block.size(), 82u);
    // The 82-byte block arrives as writes of 64 and 18, and each part gets its own ack.
    EXPECT_EQ(rec.Feed(block.data(), 64).at(0).bytes, (Bytes{'J', 'D', 1, 0}));
    EXPECT_EQ(rec.Feed(block.data() + 64, 18).at(0).bytes, (Bytes{'J', 'D', 1, 0}));
    const UploadSeen up = rec.Upload();
    ASSERT_TRUE(up.paramsWritten);
    EXPECT_EQ(up.params.name, "Zo");
    EXPECT_EQ(up.params.id, "7");
    EXPECT_EQ(up.params.year, 2026);
    EXPECT_EQ(up.params.month, 12);
    EXPECT_EQ(up.params.second, 59);
    EXPECT_EQ(up.params.awakeDuration, 0xFF);
    EXPECT_EQ(up.params.measureMode, 2);

    // Byte 4 is the kind. Sending kind 6 ahead of the 'M' block is what sets alarmCommand below.
    Send(rec, {'C', 85, 2, 1, 6, 0});
    Bytes alarms(28, 0);
    // Bytes 2 and 3 form one limit, 0x0100 = 256, a value that a decoder reading a single byte
    // would miss.
    alarms[0] = 1; alarms[2] = 0x01; alarms[3] = 0x00; alarms[9] = 99;
    Bytes m{'M', 85};
    const Bytes pa = Pack(alarms);
    m.insert(m.end(), pa.begin(), pa.end());
    EXPECT_EQ(Send(rec, m).at(0).bytes, (Bytes{'J', 'M', 1, 0}));
    const UploadSeen up2 = rec.Upload();
    EXPECT_TRUE(up2.alarmsWritten);
    EXPECT_TRUE(up2.alarmCommand);
    EXPECT_FALSE(up2.alarmShort);
    EXPECT_EQ(up2.alarms.awakeSysMax, 256);
    EXPECT_EQ(up2.alarms.awakeAvgMax, 99);
}
