// The HV9 recorder model from the PC's side of a pseudo-terminal: bytes as the
// packet tables give them, acknowledgements, refusal and resend, the cut, the
// patient packet, and an upload with its late acknowledgement.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "tools/recsim/Hv9Sim.h"

namespace {

using namespace recsim::hv9;
using Bytes = std::vector<std::uint8_t>;

// The PC's end of the line: opens the slave side in raw mode at the given speed, owns the
// descriptor and closes it on destruction.
class PcEnd {
public:
    PcEnd(const std::string& path, speed_t speed) {
        // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
        // O_NONBLOCK makes read return at once when nothing is there, so Read can keep its own
        // deadline.
        m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios t{};
        tcgetattr(m_fd, &t);
        // Without raw mode the terminal driver would echo the recorder's bytes back to it, hold
        // input until a line end and act on control bytes such as 0x11 and 0x13, which this
        // protocol uses as data.
        cfmakeraw(&t);
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
        tcsetattr(m_fd, TCSANOW, &t);
    }
    ~PcEnd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool ok() const { return m_fd >= 0; }
    // A failed ASSERT leaves only Send, not the test that called it. The failure is recorded and
    // the test runs on.
    void Send(const Bytes& b) { ASSERT_EQ(::write(m_fd, b.data(), b.size()), static_cast<ssize_t>(b.size())); }
    // Up to n bytes within ms.
    Bytes Read(size_t n, int ms = 1000) {
        // Collects single bytes until n have come or the time is up. A short result is the only
        // sign of a time-out, so callers compare the size or the whole content.
        Bytes out;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (out.size() < n && std::chrono::steady_clock::now() < until) {
            std::uint8_t b;
            if (::read(m_fd, &b, 1) == 1) {
                out.push_back(b);
                continue;
            }
            // Sleeps until input comes, for 5 ms at most, and then the loop looks at the deadline
            // again.
            pollfd p{m_fd, POLLIN, 0};
            ::poll(&p, 1, 5);
        }
        return out;
    }

private:
    int m_fd = -1;
};

const Bytes kRequest = {0x01, 0x8F, 0xFF, 0xFE, 0xFD, 0xFC, 0x00};
const Bytes kAckReading = {0x10, 0x83, 0xFF, 0xFF};
const Bytes kRefuseReading = {0x11, 0x83, 0xFF, 0xFF};

// The readings used in these tests, with the values that kWorkedPacket holds in packet form.
Reading Worked() {
    Reading r;
    r.year = 2026;
    r.month = 3;
    r.day = 7;
    r.hour = 14;
    r.minute = 5;
    r.systolic = 123;
    r.mean = 93;
    r.diastolic = 80;
    r.pulse = 72;
    r.error = 0;
    return r;
}

// The worked example of the reading packet, by hand from the table.
const Bytes kWorkedPacket = {7,    0x82, 0x87, 0xEA, 0x83, 0x87, 0x8E, 0x85, 0x08, 0x80, 0x80, 0xFB,
                             0x80, 0xDD, 0x80, 0xD0, 0x09, 0x80, 0x80, 0xC8, 0x80, 0x00};

Options OneReading() {
    Options o;
    o.recording.readings = {Worked()};
    return o;
}

TEST(Hv9Model, EncodesThePacketsAsTheTablesSay) {
    // The figures travel with 0x80 added: 123 goes out as 0xFB, 93 as 0xDD, 80 as 0xD0 and 72 as
    // 0xC8. The year 0x07EA goes out as 0x87 0xEA.
    EXPECT_EQ(ReadingPacket(Worked()), kWorkedPacket);
    // The second byte keeps the top bits that the 0x80 marking hides: in 0xA8 bits 3 and 5 are set
    // below the mark, for address bytes 3 (0xDA) and 5 (0xFF).
    EXPECT_EQ(AddressPacket({0x00, 0x1A, 0x7D, 0xDA, 0x71, 0xFF}), (Bytes{18, 0xA8, 0x80, 0x9A, 0xFD, 0xDA, 0xF1, 0xFF}));
    // 288 is 0x00000120. Its four bytes, high byte first and marked with 0x80, are 0x80, 0x80,
    // 0x81, 0xA0.
    EXPECT_EQ(CountPacket(288), (Bytes{22, 0x80, 0x80, 0x80, 0x81, 0xA0}));
    Patient p;
    p.name = "Li";
    p.id = "7";
    const Bytes patient = PatientPacket(p, 0x0102);
    ASSERT_EQ(patient.size(), 73u);
    EXPECT_EQ(patient[1], 'L');
    EXPECT_EQ(patient[31], '7');
    EXPECT_EQ(patient[58], 7);   // awake hour, body byte 57
    EXPECT_EQ(patient[61], 22);  // asleep hour
    EXPECT_EQ(patient[71], 0x01);
    EXPECT_EQ(patient[72], 0x02);
}

TEST(Hv9Model, DrivesADownloadAndResendsARefusedPacket) {
    Options o = OneReading();
    o.recording.readings.push_back(Worked());
    // Counted from 0, so the second reading goes out with a zeroed byte. Only its first sending is
    // spoilt; the resend after the refusal must be whole.
    o.faults.zeroInReading = 1;
    PtySimulator sim(o);
    ASSERT_TRUE(sim.Start()) << sim.Error();
    PcEnd pc(sim.SlavePath(), B115200);
    ASSERT_TRUE(pc.ok());
    pc.Send(kRequest);
    // The reply carries request bytes 1 to 5 behind a new first byte and drops the closing zero,
    // which makes 6 bytes.
    EXPECT_EQ(pc.Read(6), (Bytes{0x02, 0x8F, 0xFF, 0xFE, 0xFD, 0xFC}));
    EXPECT_EQ(pc.Read(8), AddressPacket(o.recording.address));
    pc.Send({0x13, 0x83, 0xFF, 0xFF});
    EXPECT_EQ(pc.Read(6), CountPacket(2));
    pc.Send({0x17, 0x83, 0xFF, 0xFF});
    EXPECT_EQ(pc.Read(22), kWorkedPacket);
    pc.Send(kAckReading);
    Bytes faulty = kWorkedPacket;
    faulty[4] = 0;  // body byte 3
    EXPECT_EQ(pc.Read(22), faulty);
    pc.Send(kRefuseReading);
    EXPECT_EQ(pc.Read(22), kWorkedPacket);
    pc.Send(kAckReading);
    // Then silence: a plain recorder does not offer the patient packet.
    EXPECT_TRUE(pc.Read(1, 300).empty());
    const Observed seen = sim.Seen();
    // Four acceptances: address, count, first reading and the resent second one. The refusal is
    // counted apart.
    EXPECT_EQ(seen.accepted, 4);
    EXPECT_EQ(seen.refused, 1);
    EXPECT_TRUE(seen.finished);
}

TEST(Hv9Model, ExtendedRecorderSendsThePatientPacketOnRequest) {
    Options o = OneReading();
    o.extended = true;
    // With no count packet, the answer to the address packet brings the first reading directly.
    o.sendCount = false;
    o.recording.patient.name = "Zhou";
    PtySimulator sim(o);
    ASSERT_TRUE(sim.Start()) << sim.Error();
    PcEnd pc(sim.SlavePath(), B115200);
    pc.Send(kRequest);
    // An extended recorder opens its reply with 0x34 where the plain one sends 0x02. Using at()
    // makes an empty answer throw instead of reading past the end.
    EXPECT_EQ(pc.Read(6).at(0), 0x34);
    EXPECT_EQ(pc.Read(8).size(), 8u);
    pc.Send({0x13, 0x83, 0xFF, 0xFF});
    EXPECT_EQ(pc.Read(22), kWorkedPacket);
    pc.Send(kAckReading);
    pc.Send({'T'});
    const Bytes patient = pc.Read(73);
    ASSERT_EQ(patient.size(), 73u);
    EXPECT_EQ(patient[0], 85);
    EXPECT_EQ(patient[1], 'Z');
    EXPECT_EQ(sim.Seen().patientRequests, 1);
}

TEST(Hv9Model, CutStopsAtTheByteAndAnswersNothingMore) {
    // The cut is counted from behind the 6-byte reply. The address takes 8 bytes, the count 6 and
    // the reading 22, so 0 stops before the address, 5 inside it, 8 right after it, and 17 and 25
    // fall 3 and 11 bytes into the reading.
    for (long cut : {0L, 5L, 8L, 17L, 25L}) {
        SCOPED_TRACE(cut);
        Options o = OneReading();
        o.faults.cutAtByte = cut;
        PtySimulator sim(o);
        ASSERT_TRUE(sim.Start()) << sim.Error();
        PcEnd pc(sim.SlavePath(), B115200);
        pc.Send(kRequest);
        ASSERT_EQ(pc.Read(6).size(), 6u);
        Bytes got = pc.Read(8, 300);
        // A packet is acknowledged only when it came whole. After a cut the later reads just run
        // out and add nothing to the total.
        if (got.size() == 8)
            pc.Send({0x13, 0x83, 0xFF, 0xFF});
        Bytes more = pc.Read(6, 300);
        if (more.size() == 6)
            pc.Send({0x17, 0x83, 0xFF, 0xFF});
        got.insert(got.end(), more.begin(), more.end());
        more = pc.Read(22, 300);
        got.insert(got.end(), more.begin(), more.end());
        EXPECT_EQ(static_cast<long>(got.size()), cut);
        EXPECT_FALSE(sim.Seen().finished);
    }
}

TEST(Hv9Model, TakesAnUploadAndAnswersAByteLateWhenAsked) {
    Options o;
    // Upload byte 4, counted from 0, is to be answered 'n', 'n' and only then 'l', which must take
    // about three seconds in all.
    o.faults.ackOnThirdRead = 4;
    PtySimulator sim(o, false);
    ASSERT_TRUE(sim.Start()) << sim.Error();
    PcEnd pc(sim.SlavePath(), B4800);
    pc.Send({0xAA});
    EXPECT_EQ(pc.Read(1), Bytes{'l'});
    Bytes packet(70, 0);
    packet[0] = 'W';
    packet[41] = 0x07;
    packet[42] = 0xEA;
    packet[43] = 12;
    packet[47] = 0x07;
    packet[48] = 0xEB;
    packet[69] = 2;
    for (int i = 0; i < 70; ++i) {
        pc.Send({packet[static_cast<size_t>(i)]});
        if (i == 4) {
            const auto t0 = std::chrono::steady_clock::now();
            EXPECT_EQ(pc.Read(3, 5000), (Bytes{'n', 'n', 'l'}));
            EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(2900));
        } else {
            ASSERT_EQ(pc.Read(1), Bytes{'l'}) << i;
        }
    }
    // Gives the simulator time to record the upload after its last acknowledgement has gone out.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const Observed seen = sim.Seen();
    ASSERT_EQ(seen.uploads.size(), 1u);
    EXPECT_EQ(seen.uploads[0].name, "W");
    // Packet bytes 41 and 42 are 0x07EA, 2026, and bytes 47 and 48 are 0x07EB, 2027. The two
    // different years show that clock and start are not mixed up.
    EXPECT_EQ(seen.uploads[0].clock[0], 2026);
    EXPECT_EQ(seen.uploads[0].clock[1], 12);
    EXPECT_EQ(seen.uploads[0].start[0], 2027);
    EXPECT_EQ(seen.uploads[0].period, 2);
}

}  // namespace
