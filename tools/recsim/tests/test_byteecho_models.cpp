// The R2, R2X and TQ7 models on a pseudo-terminal, spoken to byte by byte as
// the recorders' wire descriptions have it.
#include <gtest/gtest.h>

#include "tools/recsim/R2Model.h"
#include "tools/recsim/TQ7Model.h"
#include "tools/recsim/tests/PtyLine.h"

namespace {

using recsim::test::Bytes;
using recsim::test::Line;

// Joins the parts in the order given, so an expected answer can be written as echo first, then
// payload.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Copies a fixed-size array into Bytes, because gtest compares what Receive returns with Bytes and
// Cat joins only Bytes.
template <size_t N>
Bytes Of(const std::array<std::uint8_t, N>& a) {
    return Bytes(a.begin(), a.end());
}

TEST(R2Model, TheWorkedReadingAndTheHeaderLayout) {
    // The 60 stands first in the struct but goes out in bytes 6 and 7, high byte first, as 0x00
    // 0x3C. The four figures behind it, 120, 80, 72 and 90, take bytes 2 to 5 as 0x78, 0x50, 0x48
    // and 0x5A.
    r2sim::Reading r{60, 120, 80, 72, 90, 0, 1, 1};
    EXPECT_EQ(Of(r2sim::EncodeReading(r)), (Bytes{0x00, 0x00, 0x78, 0x50, 0x48, 0x5A, 0x00, 0x3C, 0x00, 0x01, 0x00, 0x01, 0x00}));
    const auto rec = r2sim::Recording::Generate(300);
    const Bytes h = r2sim::EncodeHeader(rec);
    ASSERT_EQ(h.size(), 72u);
    EXPECT_EQ(h[0], 'M');
    EXPECT_EQ(h[30], 'A');
    // The year takes two bytes, high byte first: 0x07 * 256 + 0xEA = 1792 + 234 = 2026.
    EXPECT_EQ((Bytes{h[41], h[42], h[43], h[44], h[45], h[46]}), (Bytes{0x07, 0xEA, 3, 7, 14, 5}));
    // 0x012C is 300, the count asked of Generate. A count above 255 is needed to show that both
    // bytes are used and which comes first.
    EXPECT_EQ((Bytes{h[70], h[71]}), (Bytes{0x01, 0x2C}));
}

TEST(R2Model, R2SendsItsHeaderUnaskedAndAReadingPerEchoedRequest) {
    r2sim::Options opt;
    opt.recording = r2sim::Recording::Generate(2);
    // Requests are counted from 0, so this drops the second 0xEE. The drop must not use up a
    // reading: the third request still has to bring readings[1].
    opt.faults.ignoreRequestAt = 1;
    recsim::Simulator sim(std::make_unique<r2sim::Model>(opt), {.paceToBaud = false});
    ASSERT_TRUE(sim.Start()) << sim.Error();
    Line line(sim.SlavePath(), B4800);
    line.Send(0x88);
    // 73 bytes are the echo of 0x88 and the 72 header bytes. A reading later makes 14, its echo
    // and 13 bytes.
    EXPECT_EQ(line.Receive(73, 1000), Cat({{0x88}, r2sim::EncodeHeader(opt.recording)}));
    line.Send(0xEE);
    EXPECT_EQ(line.Receive(14, 1000), Cat({{0xEE}, Of(r2sim::EncodeReading(opt.recording.readings[0]))}));
    line.Send(0xEE);  // ignored: the fault
    EXPECT_TRUE(line.Receive(1, 200).empty());
    line.Send(0xEE);
    EXPECT_EQ(line.Receive(14, 1000), Cat({{0xEE}, Of(r2sim::EncodeReading(opt.recording.readings[1]))}));
    line.Send(0xEE);  // nothing left to send
    EXPECT_TRUE(line.Receive(1, 200).empty());
}

TEST(R2Model, R2XAnswersLAndSendsTheHeaderOnT) {
    r2sim::Options opt;
    opt.variant = r2sim::Variant::R2X;
    opt.recording = r2sim::Recording::Generate(1);
    recsim::Simulator sim(std::make_unique<r2sim::Model>(opt), {.paceToBaud = false});
    ASSERT_TRUE(sim.Start()) << sim.Error();
    Line line(sim.SlavePath(), B4800);
    line.Send(0x88);
    // Two bytes are asked for though one is due, so a header sent unasked would show up here. The
    // call therefore waits its full 300 ms.
    EXPECT_EQ(line.Receive(2, 300), (Bytes{'l'}));
    line.Send('T');
    EXPECT_EQ(line.Receive(73, 1000), Cat({{'T'}, r2sim::EncodeHeader(opt.recording)}));
}

TEST(R2Model, UploadsAreAcknowledgedPerByteAndDecoded) {
    for (auto variant : {r2sim::Variant::R2, r2sim::Variant::R2X}) {
        const std::uint8_t ack = variant == r2sim::Variant::R2 ? 0xAA : 'l';
        r2sim::Options opt;
        opt.variant = variant;
        opt.faults.ackLateAt = 3;
        recsim::Simulator sim(std::make_unique<r2sim::Model>(opt), {.paceToBaud = false});
        ASSERT_TRUE(sim.Start()) << sim.Error();
        Line line(sim.SlavePath(), B4800);
        line.Send(0xAA);
        EXPECT_EQ(line.Receive(1, 300), (Bytes{ack}));
        // Zero bytes follow the 'Z', and the decoded name must end before them.
        Bytes packet(70, 0);
        packet[0] = 'Z';
        packet[41] = 0x07, packet[42] = 0xEA, packet[51] = 23, packet[69] = 3;
        for (size_t i = 0; i < packet.size(); ++i) {
            line.Send(packet[i]);
            // Byte 3 meets the ackLateAt fault: two zero bytes arrive ahead of its
            // acknowledgement. The other 69 bytes get a single byte back, and the next one is sent
            // only after that answer has been read.
            EXPECT_EQ(line.Receive(i == 3 ? 3 : 1, 300), i == 3 ? (Bytes{0, 0, ack}) : (Bytes{ack})) << i;
        }
        const auto up = sim.ModelAs<r2sim::Model>().LastUpload();
        ASSERT_TRUE(up.has_value());
        EXPECT_TRUE(up->complete);
        EXPECT_EQ(up->name, "Z");
        EXPECT_EQ(up->nowYear, 2026);
        EXPECT_EQ(up->startHour, 23);
        EXPECT_EQ(up->periodCode, 3);
    }
}

TEST(TQ7Model, HeaderReadingAndSampleBlocksAfterTheirEchoes) {
    tq7sim::Options opt;
    opt.recording = tq7sim::Recording::Monitoring(1, 2);
    recsim::Simulator sim(std::make_unique<tq7sim::Model>(opt), {.paceToBaud = false});
    ASSERT_TRUE(sim.Start()) << sim.Error();
    Line line(sim.SlavePath(), B115200);
    line.Send('R');
    EXPECT_EQ(line.Receive(1, 300), (Bytes{'R'}));
    line.Send('S');
    // Index 0 holds the echo of 'S', so header[n] is header byte n counted from 1, which is how
    // the messages below number them.
    const Bytes header = line.Receive(77, 1000);
    ASSERT_EQ(header.size(), 77u);
    EXPECT_EQ(header[0], 'S');
    EXPECT_EQ((Bytes{header[72], header[73]}), (Bytes{0, 1})) << "bytes 72-73: one reading";
    // Lowest byte first, unlike the reading count just above: two samples are 2, 0, 0.
    EXPECT_EQ((Bytes{header[74], header[75], header[76]}), (Bytes{2, 0, 0})) << "bytes 74-76: two samples, little-endian";
    line.Send(0xEE);
    EXPECT_EQ(line.Receive(13, 1000), Cat({{0xEE}, Of(tq7sim::EncodeReading(opt.recording.readings[0]))}));
    line.Send(0xDB);
    EXPECT_EQ(line.Receive(6, 1000), (Bytes{0xDB, static_cast<std::uint8_t>(opt.recording.samples[0].spo2),
                                             static_cast<std::uint8_t>(opt.recording.samples[0].pulse), 1, 0, 0}));
    line.Send(0xF5);  // ZW42X's request: not this recorder's
    EXPECT_TRUE(line.Receive(1, 200).empty());
    EXPECT_EQ(sim.ModelAs<tq7sim::Model>().LastOpenLetter(), 'R');
}

}  // namespace
