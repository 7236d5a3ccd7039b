#pragma once
// The R4 recorder's model for the recorder simulator: it answers the wake-up
// byte and streams the stored readings of up to three users the way the
// recorder does, with optional faults so that every error path of a download
// can be exercised without hardware.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/recsim/Families.h"
#include "tools/recsim/RecSim.h"

namespace r4sim {

struct Reading {
    int systolic = 0;
    int diastolic = 0;
    int pulse = 0;
    int mean = 0;
    int year = 2026;  // four digits; sent as year - 2000
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int error = 0;
};

// The twelve bytes of one reading as the recorder sends them.
std::array<std::uint8_t, 12> EncodeReading(const Reading& r);

// Readings of the three user slots. The text form, one reading a line:
//   user systolic diastolic pulse mean YYYY-MM-DD HH:MM error
// Blank lines and lines starting with '#' are skipped.
struct Recording {
    std::array<std::vector<Reading>, 3> users;

    // Throws std::runtime_error naming the line on a malformed file.
    static Recording FromText(const std::string& text);
    static Recording FromFile(const std::string& path);
    // perUser readings in every slot, 15 minutes apart from the given start,
    // values varying so that no two neighbours are equal.
    static Recording Generate(int perUser, int year = 2026, int month = 3, int day = 7, int hour = 8, int minute = 0);
};

struct Faults {
    bool silent = false;            // never answer anything
    int echoDelayMs = 2;            // time from the wake-up byte to its echo
    int wrongUserByte = -1;         // 0..255: sent instead of the user byte of every block
    int emptyUser = 0;              // 1..3: that slot reports zero readings
    // Stop in the middle of a reading: after `stopAfterReadings` whole readings
    // of the first block that has that many, send `stopAfterBytes` bytes of the
    // next one, then fall silent until the port is closed. -1 disables.
    int stopAfterReadings = -1;
    int stopAfterBytes = 5;
};

struct Options {
    Recording recording;
    Faults faults;
    // The speed at which the recorder transmits recordings. At any other
    // speed (the probe's) it answers a wake-up byte with the echo and its
    // first user byte only.
    int transferBaud = 9600;
    // Emulate the time a byte takes on the wire at the line speed the program
    // set (10 bit times per byte, 8N1). Off: write as fast as the pty takes it.
    bool paceToBaud = true;
};

using Received = recsim::Received;

class Model : public recsim::Model {
public:
    explicit Model(Options options) : m_opt(std::move(options)) {}
    void Serve(recsim::Line& line) override;

private:
    void ServeWakeUp(recsim::Line& line, std::uint8_t byte);
    Options m_opt;
};

// The R4 recorder on a pseudo-terminal.
class Simulator : public recsim::Simulator {
public:
    explicit Simulator(Options options)
        : recsim::Simulator(std::make_unique<Model>(options), {options.paceToBaud, options.faults.silent}) {}
};

// The command line of the r4 family (see Families.h).
extern const char kUsage[];
std::unique_ptr<recsim::Model> MakeFromArgs(recsim::Args& args, recsim::LineOptions& line);

}  // namespace r4sim
