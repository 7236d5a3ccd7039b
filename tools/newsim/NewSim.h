#pragma once
// A stand-in for the newer recorders (the command/acknowledge protocol over
// USB HID and Bluetooth). The recorder itself (Recorder) is transport-free:
// it takes what the program wrote and answers with messages, each to be sent
// after an optional delay; HidAttachment plays it behind a fake HID bus and
// StreamAttachment on the recorder's end of a Bluetooth socket.
//
// Written from the recorders' wire description on its own, with its own
// packing and unpacking, so that it checks the program's decoders instead of
// mirroring them. An upload is decoded here as the recorder would see it.
#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace newsim {

using Bytes = std::vector<std::uint8_t>;

// The 7-in-8 packing as the recorder does it.
Bytes Pack(const Bytes& plain);
// False when a byte had bit 7 clear or the length does not fit the packing.
bool Unpack(const std::uint8_t* wire, size_t m, Bytes& plain);

struct Reading {
    int systolic = 120, diastolic = 80, pulse = 70, mean = 93;
    int year = 2026, month = 3, day = 7, hour = 8, minute = 0;
    int error = 0;
    int marker = 0;
    int extra = 0;  // absolute records only, 0..15
};

struct Sample {
    int spo2 = 97, pulse = 70, number = 0;
};

// The patient and schedule block the recorder holds.
struct Patient {
    std::string name = "Ada";  // 8-bit bytes
    std::string id = "0042";
    int year = 2026, month = 3, day = 7, hour = 8, minute = 0, second = 0;
    int awakeHour = 7, awakeMin = 0, awakeDuration = 15;
    int asleepHour = 22, asleepMin = 0, asleepDuration = 30;
    int specialHourStart = 0xFF, specialMinStart = 0xFF, specialDuration = 0;
    int specialHourEnd = 0xFF, specialMinEnd = 0xFF;
    int byte59 = 0, autoMode = 1, byte61 = 0xFF;
    int maxPressure = 0, measureMode = 0;
};

struct Alarms {
    int awakeWarnOnOff = 1, awakeSysMax = 140, awakeSysMin = 90, awakeDiaMax = 90, awakeDiaMin = 50;
    int awakeAvgMax = 105, awakeAvgMin = 60;
    int asleepWarnOnOff = 0, asleepSysMax = 125, asleepSysMin = 80, asleepDiaMax = 80, asleepDiaMin = 45;
    int asleepAvgMax = 95, asleepAvgMin = 55;
};

struct Recording {
    Patient patient;
    // 'C' kind 2: the readings per mode. Mode 1 and 2: `readings`; mode 3 (the
    // HV9 user's own readings): `userReadings`; modes 4..6 one R4 user, 7 all three.
    bool relative = true;  // record format of the BP blocks
    std::vector<Reading> readings;
    std::vector<Reading> userReadings;
    std::array<std::vector<Reading>, 3> users;
    // 'C' kind 3.
    int spo2Format = 1;
    int spo2Year = 2026, spo2Month = 3, spo2Day = 7, spo2Hour = 8, spo2Minute = 0, spo2Second = 5;
    std::vector<Sample> samples;
    // 'C' kind 6 and 7.
    Alarms alarms;
    std::vector<int> intervals = {5, 10, 15, 20, 30, 60};

    // n readings 15 minutes apart from the patient block's start, values that
    // vary from one to the next; every seventh has error code 1, every ninth 3.
    static std::vector<Reading> Generate(int n, int year = 2026, int month = 3, int day = 7, int hour = 8,
                                         int minute = 0);
    static std::vector<Sample> GenerateSamples(int n);
};

struct Faults {
    int badAckKind = -1;        // the 'C' of this kind is answered {'J','C',0}
    bool badAckClose = false;   // 'K' is answered {'J','K',0}
    bool wrongLetter = false;   // BP and SpO2 headers carry the next letter
    bool wrongCode = false;     // ... or the device code plus one
    int bit7ClearRecord = -1;   // this reading record has a byte with bit 7 clear
    int truncatedRecord = -1;   // this reading record is sent one byte short
    int silentAfterRecords = -1;  // after k reading records (or samples) nothing more is sent
    int lateRecord = -1;        // this reading record is sent lateMs late
    int lateMs = 0;
    bool spo2Format3 = false;   // the SpO2 header announces format 3
    int listCount = -1;         // count byte of the interval list (0..255), -1: the real count
    bool refuseAlarmBlock = false;  // the 'M' block is answered {'J','M',0}
    bool refuseParamsPart = false;  // the first part of the 'D' block is answered {'J','D',0}
    bool silent = false;        // answer nothing at all
    bool noIdentity = false;    // answer the 'B' identity with something else than 'H'
};

struct Config {
    int deviceCode = 0x51;
    int protocolVersion = 3;
    int usbFlags = 0;  // byte 4 of the answer to the probe's identity query
    Recording recording;
    Faults faults;
};

// One message the recorder sends, after a pause.
struct Reply {
    Bytes bytes;
    int delayMs = 0;
};

// What an upload left in the recorder, decoded by the recorder's own rules.
struct UploadSeen {
    bool paramsWritten = false;  // the whole 'D' block arrived and was accepted
    Patient params;
    bool alarmsWritten = false;
    bool alarmShort = false;
    Alarms alarms;
    bool alarmCommand = false;  // the 'C' write of kind 6 came before the 'M' block
    int closes = 0;             // 'K' commands
};

class Recorder {
public:
    explicit Recorder(Config config);

    // The program wrote these bytes (one write; HID reports with their padding).
    std::vector<Reply> Feed(const std::uint8_t* data, size_t n);

    // Every command frame the program sent (6 bytes each), in order.
    std::vector<Bytes> Commands() const;
    UploadSeen Upload() const;
    Config GetConfig() const;

private:
    size_t MessageLength(std::uint8_t first) const;
    void Handle(const Bytes& msg, std::vector<Reply>& out);
    void HandleRead(int mode, int kind, std::vector<Reply>& out);
    void SendBp(const std::vector<Reading>& list, std::vector<Reply>& out, int& recordsSent);
    void SendSpO2(std::vector<Reply>& out);

    mutable std::mutex m_mutex;
    Config m_cfg;
    Bytes m_pending;
    enum class Expect { Command, ParamsFirst, ParamsSecond, AlarmBlock } m_expect = Expect::Command;
    Bytes m_params;
    bool m_alarmCommand = false;
    bool m_silenced = false;  // the recorder fell silent (a fault)
    std::vector<Bytes> m_commands;
    UploadSeen m_upload;
};

}  // namespace newsim
