/*
 * Plays a recorder that answers a single wake-up byte with a stream of stored readings. Serve
 * waits for a byte from 0x11 to 0x14 and passes it to ServeWakeUp, which echoes it and, at the
 * transfer speed, sends one block per user: a user byte, a count and that many encoded readings.
 * The recording behind it is parsed from text or generated, and both ways cap a user at 255
 * readings because the count is one byte. MakeFromArgs joins the recording and the faults into the
 * model's options, which serving only reads.
 */
#include "tools/recsim/R4Model.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace r4sim {

std::array<std::uint8_t, 12> EncodeReading(const Reading& r) {
    std::array<std::uint8_t, 12> b{};
    // Systolic is the one value sent in two bytes, high byte first: 300 goes out as 0x01 0x2C. The
    // others keep only their low eight bits.
    b[0] = static_cast<std::uint8_t>((r.systolic >> 8) & 0xFF);
    b[1] = static_cast<std::uint8_t>(r.systolic & 0xFF);
    b[2] = static_cast<std::uint8_t>(r.diastolic);
    b[3] = static_cast<std::uint8_t>(r.pulse);
    b[4] = static_cast<std::uint8_t>(r.mean);
    // One byte holds the years 2000 to 2255, the range FromText accepts.
    b[5] = static_cast<std::uint8_t>(r.year - 2000);
    b[6] = static_cast<std::uint8_t>(r.month);
    b[7] = static_cast<std::uint8_t>(r.day);
    b[8] = static_cast<std::uint8_t>(r.hour);
    b[9] = static_cast<std::uint8_t>(r.minute);
    b[10] = static_cast<std::uint8_t>(r.error);
    b[11] = 0;
    return b;
}

Recording Recording::FromText(const std::string& text) {
    Recording rec;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Counting '\r' as blank lets empty lines of a file with CRLF endings be skipped as well.
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        Reading r;
        int user = 0;
        char date[32] = {0};
        char time[16] = {0};
        // The widths 31 and 15 leave room for the terminating zero in the two buffers.
        const int got = std::sscanf(line.c_str(), "%d %d %d %d %d %31s %15s %d", &user, &r.systolic, &r.diastolic,
                                    &r.pulse, &r.mean, date, time, &r.error);
        // Date and time are parsed only once all eight fields were found, as the buffers may be
        // empty otherwise. Text after the eighth field is ignored.
        const bool dateOk = got == 8 && std::sscanf(date, "%d-%d-%d", &r.year, &r.month, &r.day) == 3 &&
                            std::sscanf(time, "%d:%d", &r.hour, &r.minute) == 2;
        // The user number is checked before it serves as an index: users 1 to 3 map to slots 0 to
        // 2.
        if (!dateOk || user < 1 || user > 3 || r.year < 2000 || r.year > 2255)
            throw std::runtime_error("readings line " + std::to_string(lineNo) + " is malformed: " + line);
        if (rec.users[static_cast<size_t>(user - 1)].size() >= 255)
            throw std::runtime_error("readings line " + std::to_string(lineNo) + ": a user holds at most 255 readings");
        rec.users[static_cast<size_t>(user - 1)].push_back(r);
    }
    return rec;
}

Recording Recording::FromFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream ss;
    ss << f.rdbuf();
    return FromText(ss.str());
}

// Varies the values by user as well as by index. For the second user (u = 1), reading 2 has
// systolic 105 + 25 = 130, diastolic 62 + 13 = 75, pulse 58 + 7 = 65 and mean 75 + 55 / 3 = 93.
// More than 255 readings per user are cut off without an error.
Recording Recording::Generate(int perUser, int year, int month, int day, int hour, int minute) {
    Recording rec;
    for (int u = 0; u < 3; ++u) {
        for (int i = 0; i < perUser && i < 255; ++i) {
            std::tm t{};
            t.tm_year = year - 1900;
            t.tm_mon = month - 1;
            t.tm_mday = day;
            t.tm_hour = hour;
            // The minutes may run far past 59, because timegm carries them into hours, days and
            // months. From 08:00, reading 64 adds 960 minutes and lands on 00:00 the next day.
            // Working in UTC keeps daylight saving time from breaking the 15-minute spacing.
            t.tm_min = minute + 15 * i;
            const time_t secs = timegm(&t);
            std::tm n{};
            gmtime_r(&secs, &n);
            Reading r;
            r.systolic = 105 + (i * 7 + u * 11) % 50;
            r.diastolic = 62 + (i * 5 + u * 3) % 25;
            r.pulse = 58 + (i * 3 + u) % 35;
            r.mean = r.diastolic + (r.systolic - r.diastolic) / 3;
            r.year = n.tm_year + 1900;
            r.month = n.tm_mon + 1;
            r.day = n.tm_mday;
            r.hour = n.tm_hour;
            r.minute = n.tm_min;
            r.error = (i % 17 == 16) ? 1 : 0;
            rec.users[static_cast<size_t>(u)].push_back(r);
        }
    }
    return rec;
}

// The byte must be 0x11 to 0x14, as Serve ensures: the user numbers derived from it index the
// recording directly.
void Model::ServeWakeUp(recsim::Line& line, std::uint8_t byte) {
    const Faults& f = m_opt.faults;
    line.BeginSession();
    if (!line.Wait(f.echoDelayMs))
        return;
    if (!line.Write(&byte, 1))
        return;

    auto userByte = [&](int user) {
        return static_cast<std::uint8_t>(f.wrongUserByte >= 0 ? f.wrongUserByte : 0x10 + user);
    };
    // 0x11 to 0x13 ask for one user, so 0x12 gives user 2; 0x14 asks for users 1 to 3 in turn.
    const int firstUser = byte == 0x14 ? 1 : byte - 0x10;
    // The speed is looked at only after the echo, so the program gets its echo at any speed.
    if (line.Baud() != m_opt.transferBaud) {
        const std::uint8_t u = userByte(firstUser);
        line.Write(&u, 1);
        return;
    }
    line.TransferStarted();

    const int lastUser = byte == 0x14 ? 3 : firstUser;
    bool stopArmed = f.stopAfterReadings >= 0;
    for (int user = firstUser; user <= lastUser; ++user) {
        const auto& readings = m_opt.recording.users[static_cast<size_t>(user - 1)];
        // A slot reported as empty still sends its user byte and a count of 0, so the program sees
        // a block for each user it asked for.
        const int count = f.emptyUser == user ? 0 : static_cast<int>(std::min<size_t>(readings.size(), 255));
        const std::uint8_t head[2] = {userByte(user), static_cast<std::uint8_t>(count)};
        if (!line.Write(head, 2))
            return;
        for (int j = 0; j < count; ++j) {
            const auto bytes = EncodeReading(readings[static_cast<size_t>(j)]);
            // Reached only in a block with more readings than the limit. With a limit of 5 and
            // users holding 3, 5 and 8 readings, the first two blocks go out whole and the stop
            // comes at the third user's sixth reading.
            if (stopArmed && j == f.stopAfterReadings) {
                // At most 11 of the 12 bytes, so the last reading is cut short whatever was asked
                // for.
                const size_t part = static_cast<size_t>(std::clamp(f.stopAfterBytes, 0, 11));
                line.Write(bytes.data(), part);
                // Fall silent until the program gives up and closes the port.
                line.HoldUntilClosed();
                return;
            }
            if (!line.Write(bytes.data(), bytes.size()))
                return;
        }
        line.BlockSent();
    }
}

void Model::Serve(recsim::Line& line) {
    while (!line.Stopping()) {
        std::uint8_t b = 0;
        // Reading with a 20 ms timeout keeps the loop checking for a stop while no byte comes.
        if (!line.Read(b, 20))
            continue;
        if (b >= 0x11 && b <= 0x14) {
            ServeWakeUp(line, b);
            // Whatever the program sent while the recorder was talking (a
            // drain sends nothing) is not a new request.
            line.DiscardBuffered();
        }
    }
}

const char kUsage[] =
    "  --data FILE             readings, one a line: user sys dia pulse mean YYYY-MM-DD HH:MM error\n"
    "  --generate N            N generated readings in each of the three users (1..255; default 12)\n"
    "  --stop-mid-reading K[:B] send K whole readings, then B bytes (default 5) of the next, then fall silent\n"
    "  --wrong-user-byte X     send X (e.g. 0x15) instead of every user byte\n"
    "  --empty-user U          user U (1..3) holds no readings\n"
    "  --echo-delay MS         answer the wake-up byte after MS milliseconds (default 2)\n";

std::unique_ptr<recsim::Model> MakeFromArgs(recsim::Args& args, recsim::LineOptions& line) {
    Options opt;
    opt.paceToBaud = line.paceToBaud;
    opt.faults.silent = line.silent;
    std::string v;
    int n = 0;
    // The options start with an empty recording, so the default is filled in here. If both --data
    // and --generate are given, the file is read first and the generated readings then replace it.
    opt.recording = Recording::Generate(12);
    if (args.Value("--data", v))
        opt.recording = Recording::FromFile(v);
    if (args.IntValue("--generate", n))
        opt.recording = Recording::Generate(n);
    if (args.Value("--stop-mid-reading", v)) {
        const auto colon = v.find(':');
        // "4:7" sends 4 whole readings and 7 bytes of the next; a plain "4" keeps the default of 5
        // bytes.
        opt.faults.stopAfterReadings = recsim::Args::ToInt(v.substr(0, colon));
        if (colon != std::string::npos)
            opt.faults.stopAfterBytes = recsim::Args::ToInt(v.substr(colon + 1));
    }
    if (args.IntValue("--wrong-user-byte", n))
        opt.faults.wrongUserByte = n & 0xFF;
    args.IntValue("--empty-user", opt.faults.emptyUser);
    args.IntValue("--echo-delay", opt.faults.echoDelayMs);
    return std::make_unique<Model>(std::move(opt));
}

}  // namespace r4sim
