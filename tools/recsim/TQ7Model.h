#pragma once
// The TQ7 monitor's model for the recorder simulator (ZW42X speaks the same):
// the download wake-up 'Q' (blood-pressure mode) or 'R' (monitoring) echoed;
// every request echoed and answered with its block: 'T' or 'S' the 76-byte
// header, 0xEE a 12-byte reading, 0xDB (ZW42X: 0xF5) a 5-byte SpO2 sample; the
// upload wake-up 'U' after which the 71-byte packet comes one byte at a time,
// each acknowledged with 'U'. The uploaded packet is decoded here for the tests.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tools/recsim/Families.h"
#include "tools/recsim/R2Model.h"
#include "tools/recsim/RecSim.h"

namespace tq7sim {

enum class Variant { TQ7, ZW42X };

struct Reading {
    int offset = 0;  // minutes (blood-pressure recording) or seconds (monitoring), 24 bits
    int systolic = 0, diastolic = 0, pulse = 0, mean = 0;
    int error = 0, marker = 0;
    int included = 1;
};

struct Sample {
    int spo2 = 0, pulse = 0, number = 0;  // number: 24 bits, little-endian on the wire
};

struct Recording {
    std::string name = "Mia Lee";
    std::string id = "A-17";
    int year = 2026, month = 3, day = 7, hour = 21, minute = 30, second = 30;
    int display = 1, autoMode = 1;
    int awakeHour = 7, awakeMin = 0, awakeInterval = 15;
    int asleepHour = 22, asleepMin = 0, asleepInterval = 30;
    int specialStartHour = 255, specialStartMin = 255, specialInterval = 0;
    int specialEndHour = 255, specialEndMin = 255;
    int periodCode = 1;
    std::vector<Reading> readings;
    std::vector<Sample> samples;
    // Counts in the header; -1: the sizes of the lists.
    int announcedReadings = -1;
    int announcedSamples = -1;

    // A blood-pressure recording of n readings 15 minutes apart.
    static Recording BloodPressure(int n);
    // A monitoring recording: n readings 30 minutes apart (offsets in
    // seconds) and `seconds` SpO2 samples at one a second.
    static Recording Monitoring(int n, int seconds);
};

std::vector<std::uint8_t> EncodeHeader(const Recording& r);
std::array<std::uint8_t, 12> EncodeReading(const Reading& r);
std::array<std::uint8_t, 5> EncodeSample(const Sample& s);

struct Faults {
    int echoDelayMs = 0;
    int lateEchoAt = -1;       // the block request with this number (from 0, header included)...
    int lateEchoMs = 400;      // ...is echoed this late, its block after it
    int ignoreRequestAt = -1;  // the block request with this number gets no answer
    int ackLateAt = -1;        // upload byte acknowledged on the program's third read
    int ackNeverAt = -1;       // upload byte never acknowledged
};

// Bytes 0-69 as R2 lays them out (the display switch, byte 55, is always 0
// from TQ7), and the mode letter in byte 70.
struct Upload : r2sim::Upload {
    int modeLetter = 0;  // 'Q' blood pressure, 'R' monitoring
};
Upload DecodeUpload(const std::vector<std::uint8_t>& bytes);

struct Options {
    Variant variant = Variant::TQ7;
    Recording recording = Recording::BloodPressure(12);
    Faults faults;
};

class Model : public recsim::Model {
public:
    explicit Model(Options options) : m_opt(std::move(options)) {}
    void Serve(recsim::Line& line) override;

    std::optional<Upload> LastUpload() const;
    // The wake-up letter of the last download ('Q' or 'R'), 0 before any.
    int LastOpenLetter() const { return m_openLetter.load(); }
    int ReadingsSent() const { return m_readingsSent.load(); }
    int SamplesSent() const { return m_samplesSent.load(); }

private:
    void ServeUpload(recsim::Line& line);

    Options m_opt;
    mutable std::mutex m_mutex;
    std::optional<Upload> m_upload;
    std::atomic<int> m_openLetter{0};
    std::atomic<int> m_readingsSent{0};
    std::atomic<int> m_samplesSent{0};
    int m_requests = 0;
};

extern const char kUsage[];
std::unique_ptr<recsim::Model> MakeTQ7FromArgs(recsim::Args& args, recsim::LineOptions& line);
std::unique_ptr<recsim::Model> MakeZW42XFromArgs(recsim::Args& args, recsim::LineOptions& line);

}  // namespace tq7sim
