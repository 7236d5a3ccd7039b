#pragma once
// A stand-in for an HV9 recorder, written from the recorder's side of the
// conversation and apart from the program's decoder: it answers the open
// handshake, then drives the download itself (typed packets in 7-bit groups,
// each waiting for the PC's acknowledgement, a refused packet sent again,
// silence at the end, the patient packet on 'T' when it is an extended
// recorder) and takes an upload byte by byte, answering each with 'l'.
// Faults put every error path of the program within reach.
//
// The model talks through a Line, so the same recorder serves a
// pseudo-terminal (COM port) and the far end of a Bluetooth socket.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace recsim::hv9 {

// The recorder's end of a link.
class Line {
public:
    virtual ~Line() = default;
    // One byte within timeoutMs; false on time-out, when the PC closed its end
    // or when the simulator stops.
    virtual bool ReadByte(std::uint8_t& byte, int timeoutMs) = 0;
    // False when the PC closed its end or the simulator stops.
    virtual bool Write(const std::uint8_t* data, std::size_t n) = 0;
    // Waits; false when the PC closed its end or the simulator stops.
    virtual bool Wait(int ms) = 0;
    // Line speed the PC set, 0 when the link has none (Bluetooth).
    virtual int Baud() const = 0;
    // True once the PC closed its end (the session is over).
    virtual bool Gone() = 0;
    // The simulator is being stopped.
    virtual bool Stopping() = 0;
    // An open handshake was answered: a line-level cut counts from here.
    virtual void BeginSession() {}
};

struct Reading {
    int year = 2026, month = 3, day = 7, hour = 8, minute = 0;
    int systolic = 120, mean = 93, diastolic = 80, pulse = 70, error = 0;
};

struct Patient {
    std::string name;  // bytes as the recorder holds them (ANSI code page)
    std::string id;
    int awakeHour = 7, awakeMin = 0, awakeDuration = 30;
    int asleepHour = 22, asleepMin = 0, asleepDuration = 60;
};

struct Recording {
    // The user's own readings, sent before any address packet.
    std::vector<Reading> own;
    // The recorder's address; the last byte 0xFF marks the readings that
    // follow as the recording.
    std::array<std::uint8_t, 6> address = {0x00, 0x1A, 0x7D, 0xDA, 0x71, 0xFF};
    std::vector<Reading> readings;
    Patient patient;

    // n readings every 15 minutes from the start, values varying so that no
    // two neighbours are equal; every 17th one a failed measurement (code 2).
    static Recording Generate(int n, int year = 2026, int month = 3, int day = 7, int hour = 8, int minute = 0);
};

struct Faults {
    // The first sending of recording reading k carries a zero byte at body
    // position zeroAt (the resend is sound).
    int zeroInReading = -1;
    int zeroAt = 3;
    // The first sending of recording reading k has a wrong marker at body byte 7.
    int badMarkerReading = -1;
    // Every sending of recording reading k is malformed (zero byte): refused
    // for good, the recorder gives up on it after maxResends.
    int alwaysMalformedReading = -1;
    // Stops after this many bytes of the download's packets (counted from the
    // first packet byte) and falls silent until the PC closes the line.
    long cutAtByte = -1;
    // The count packet announces this many readings instead of the true number.
    long countOverride = -1;
    // The upload byte with this index is answered with 'l' only at the PC's
    // third read (two other bytes first, a second apart).
    int ackOnThirdRead = -1;
    // Never answers the upload bytes (after the open).
    bool uploadSilent = false;
};

struct Options {
    Recording recording;
    Faults faults;
    bool extended = false;  // answers the open with 0x34 and serves 'T'
    bool sendCount = true;
    int ackTimeoutMs = 1500;
    int patientWaitMs = 2500;
    int maxResends = 3;
    // COM line speeds; 0 accepts any (Bluetooth has none).
    int downloadBaud = 115200;
    int uploadBaud = 4800;
};

// What the recorder saw of the PC, for the tests.
struct Upload {
    std::array<std::uint8_t, 70> raw{};
    std::string name, id;
    int clock[6] = {0};  // year, month, day, hour, minute (second always 0 here)
    int start[5] = {0};
    int isDisplay = 0, autoMode = 0;
    int awakeHour = 0, awakeMin = 0, awakeDuration = 0, asleepHour = 0, asleepMin = 0, asleepDuration = 0;
    int specialHourStart = 0, specialMinStart = 0, specialDuration = 0, specialHourEnd = 0, specialMinEnd = 0;
    int period = 0;
};

struct Observed {
    int opens = 0;              // open handshakes answered
    int sessions = 0;           // downloads that reached the first packet
    int accepted = 0;           // acknowledgements received
    int refused = 0;            // refusals received
    int patientRequests = 0;    // 'T' received
    bool finished = false;      // a download ran to its silence
    std::vector<Upload> uploads;
    std::vector<std::uint8_t> unexpected;  // bytes that fitted nowhere
};

class Recorder {
public:
    explicit Recorder(Options options);
    // Serves the line until the simulator stops: handshakes, downloads and
    // uploads, one after the other.
    void Serve(Line& line);
    Observed Seen() const;

private:
    void Download(Line& line);
    void TakeUpload(Line& line);
    // Writes a packet, honouring the cut; false when the line went or was cut.
    bool Send(Line& line, const std::vector<std::uint8_t>& bytes);
    void FallSilent(Line& line);
    // Adds a byte from the PC to the request window; true when it completed
    // an open request.
    bool Feed(std::uint8_t b, int baud);
    bool UploadSpeed(int baud) const;

    Options m_opt;
    long m_sent = 0;
    bool m_cut = false;
    std::vector<std::uint8_t> m_window;
    bool m_pendingOpen = false;
    bool m_pendingUpload = false;
    mutable std::mutex m_mutex;
    Observed m_seen;
};

// ---- The recorder's own encoder and decoder ---------------------------------------

// A group: header byte (bit 7 set, bit i = bit 7 of data byte i), then the
// data bytes, each sent with bit 7 set.
std::vector<std::uint8_t> EncodeGroup(const std::vector<std::uint8_t>& data);
std::vector<std::uint8_t> ReadingPacket(const Reading& r);   // type byte + 21 bytes
std::vector<std::uint8_t> AddressPacket(const std::array<std::uint8_t, 6>& address);
std::vector<std::uint8_t> CountPacket(std::uint32_t count);
std::vector<std::uint8_t> PatientPacket(const Patient& p, int count);
Upload DecodeUpload(const std::array<std::uint8_t, 70>& raw);

}  // namespace recsim::hv9
