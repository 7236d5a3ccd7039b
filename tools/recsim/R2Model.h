#pragma once
// The R2 and R2X recorders' model for the recorder simulator: the download
// wake-up 0x88 (R2 echoes it and sends its 72-byte header unasked; R2X answers
// 'l' and sends the header when asked with 'T'), one 13-byte reading for each
// echoed 0xEE, and the upload wake-up 0xAA after which the 70-byte packet
// comes one byte at a time, each acknowledged (0xAA on R2, 'l' on R2X). The
// uploaded packet is decoded here, on the recorder's side, for the tests.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tools/recsim/Families.h"
#include "tools/recsim/RecSim.h"

namespace r2sim {

enum class Variant { R2, R2X };

struct Reading {
    int offset = 0;  // minutes from the start (24 bits)
    int systolic = 0, diastolic = 0, pulse = 0, mean = 0;
    int error = 0;
    int marker = 0;
    int included = 1;  // the byte as sent: 1 included
};

struct Recording {
    std::string name = "Mia Lee";  // 8-bit bytes
    std::string id = "A-17";
    int year = 2026, month = 3, day = 7, hour = 14, minute = 5;
    int display = 1, autoMode = 1;
    int awakeHour = 7, awakeMin = 0, awakeInterval = 15;
    int asleepHour = 22, asleepMin = 0, asleepInterval = 30;
    int specialStartHour = 255, specialStartMin = 255, specialInterval = 0;
    int specialEndHour = 255, specialEndMin = 255;
    int periodCode = 1;
    std::vector<Reading> readings;
    // The count in the header; -1: the number of readings.
    int announced = -1;

    // n readings, 15 minutes apart, no two neighbours equal; every 17th failed.
    static Recording Generate(int n);
};

// The 72-byte header and the 13-byte reading as the recorder sends them.
std::vector<std::uint8_t> EncodeHeader(const Recording& r);
std::array<std::uint8_t, 13> EncodeReading(const Reading& r);

struct Faults {
    int echoDelayMs = 0;      // every echo of a request after this long
    int lateEchoAt = -1;      // the reading request with this number (from 0)...
    int lateEchoMs = 400;     // ...is echoed this late, its reading after it
    int ignoreRequestAt = -1; // the reading request with this number gets no answer at all
    int ignoreHeaderRequests = 0;  // R2X: that many 'T' requests get no answer
    // Upload: the acknowledgement of byte ackLateAt comes on the third read
    // (two wrong bytes first); byte ackNeverAt is never acknowledged.
    int ackLateAt = -1;
    int ackNeverAt = -1;
};

// What the recorder made of an upload.
struct Upload {
    std::vector<std::uint8_t> bytes;  // as received, 70 when complete
    std::string name, id;             // NUL-trimmed
    int nowYear = 0, nowMonth = 0, nowDay = 0, nowHour = 0, nowMinute = 0;
    int startYear = 0, startMonth = 0, startDay = 0, startHour = 0, startMinute = 0;
    int display = 0, autoMode = 0;
    int awakeHour = 0, awakeMin = 0, awakeInterval = 0;
    int asleepHour = 0, asleepMin = 0, asleepInterval = 0;
    int specialStartHour = 0, specialStartMin = 0, specialInterval = 0;
    int specialEndHour = 0, specialEndMin = 0;
    int periodCode = 0;
    bool complete = false;
};

struct Options {
    Variant variant = Variant::R2;
    Recording recording = Recording::Generate(12);
    Faults faults;
};

class Model : public recsim::Model {
public:
    explicit Model(Options options) : m_opt(std::move(options)) {}
    void Serve(recsim::Line& line) override;

    // The last upload the recorder received (empty before any).
    std::optional<Upload> LastUpload() const;
    // Reading requests answered in full since the last wake-up.
    int ReadingsSent() const;

private:
    bool Echo(recsim::Line& line, std::uint8_t request, int delayMs);
    void ServeUpload(recsim::Line& line);

    Options m_opt;
    mutable std::mutex m_mutex;
    std::optional<Upload> m_upload;
    int m_cursor = 0;
    int m_requests = 0;
    int m_headerRequests = 0;
};

Upload DecodeUpload(const std::vector<std::uint8_t>& bytes);

extern const char kUsage[];
std::unique_ptr<recsim::Model> MakeR2FromArgs(recsim::Args& args, recsim::LineOptions& line);
std::unique_ptr<recsim::Model> MakeR2XFromArgs(recsim::Args& args, recsim::LineOptions& line);

}  // namespace r2sim
