/*
 * Simulates a recorder at the level of its byte protocol. Feed collects incoming bytes,
 * MessageLength cuts them into messages, and Handle updates the state and appends the replies,
 * passing read requests on to HandleRead, SendBp and SendSpO2. Block contents travel through Pack
 * and Unpack, which keep bit 7 set on the wire. What is sent comes from the Config, whose Faults
 * switch on deliberate misbehaviour; what the program wrote is kept for the getters. One mutex
 * guards all this, since Feed may run on another thread than the getters.
 */
#include "tools/newsim/NewSim.h"

#include <ctime>

namespace newsim {

// ---- Packing ------------------------------------------------------------------------

Bytes Pack(const Bytes& plain) {
    // Every seven plain bytes become eight wire bytes: a head that collects their top bits, then
    // the bytes with bit 7 set. 81 05 becomes 81 81 85: the head is 0x80 plus bit 0 for the first
    // byte's top bit. A shorter last group still gets its head.
    Bytes wire;
    wire.reserve(plain.size() + plain.size() / 7 + 1);
    size_t headAt = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        const size_t slot = i % 7;
        if (slot == 0) {
            // The head goes out before its data and is completed as the bytes follow, so its
            // position is remembered.
            headAt = wire.size();
            wire.push_back(0x80);
        }
        wire[headAt] = static_cast<std::uint8_t>(wire[headAt] | ((plain[i] >> 7) << slot));
        wire.push_back(static_cast<std::uint8_t>(0x80 | plain[i]));
    }
    return wire;
}

// Reverses Pack. Returns false for a head without data or a byte without bit 7; in the second case
// it still decodes to the end, so callers must check the result before using plain. Empty input
// succeeds with empty output.
bool Unpack(const std::uint8_t* wire, size_t m, Bytes& plain) {
    plain.clear();
    // One byte left over after full groups of eight would be a head with nothing behind it.
    if (m % 8 == 1)
        return false;
    bool ok = true;
    std::uint8_t head = 0;
    for (size_t i = 0; i < m; ++i) {
        const std::uint8_t b = wire[i];
        ok = ok && (b & 0x80);
        if (i % 8 == 0) {
            head = b;
            continue;
        }
        // Position 1 to 7 within the group selects head bit 0 to 6.
        const unsigned bit = (head >> (i % 8 - 1)) & 1u;
        plain.push_back(static_cast<std::uint8_t>((b & 0x7F) | (bit << 7)));
    }
    return ok;
}

// ---- Recordings ---------------------------------------------------------------------

namespace {

// Takes calendar values as people write them, month from 1. timegm reads them as UTC, so the
// results do not depend on the time zone of the machine or on summer time.
time_t Utc(int y, int mo, int d, int h, int mi, int s = 0) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    return timegm(&t);
}

// Opposite of Utc, but in tm form: callers add 1900 to the year and 1 to the month.
std::tm Split(time_t t) {
    std::tm out{};
    gmtime_r(&t, &out);
    return out;
}

// High byte first: 300 is written as 01 2C.
void Be16(Bytes& b, int v) {
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
}
// 70000 is written as 01 11 70.
void Be24(Bytes& b, int v) {
    b.push_back(static_cast<std::uint8_t>((v >> 16) & 0xFF));
    Be16(b, v & 0xFFFF);
}
// Does no range check; callers verify the block length first.
int Be16At(const Bytes& b, size_t i) { return (b[i] << 8) | b[i + 1]; }

// Writes exactly width bytes: longer text is cut, shorter text is filled with zeros, and text of
// full width has no terminator.
void Text(Bytes& b, const std::string& s, size_t width) {
    for (size_t i = 0; i < width; ++i)
        b.push_back(i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
}
// Stops at the first zero or at the full width, to match Text.
std::string TextAt(const Bytes& b, size_t at, size_t width) {
    std::string s;
    for (size_t i = 0; i < width && b[at + i] != 0; ++i)
        s.push_back(static_cast<char>(b[at + i]));
    return s;
}

// The head bytes go out as they are; the payload must already be packed.
Bytes Message(std::initializer_list<std::uint8_t> head, const Bytes& packed) {
    Bytes m(head);
    m.insert(m.end(), packed.begin(), packed.end());
    return m;
}

// The second byte repeats the letter of the message being answered, the third says whether it was
// accepted.
Bytes Ack(std::uint8_t letter, bool accepted) { return {'J', letter, static_cast<std::uint8_t>(accepted ? 1 : 0), 0}; }

}  // namespace

// Makes readings 15 minutes apart whose values depend on the index alone, so tests can work out
// what to expect. For i = 6: systolic 105 + 42 = 147, diastolic 60, pulse 73, mean 60 + 87 / 3 =
// 89, error 1.
std::vector<Reading> Recording::Generate(int n, int year, int month, int day, int hour, int minute) {
    std::vector<Reading> out;
    out.reserve(static_cast<size_t>(n));
    const time_t start = Utc(year, month, day, hour, minute);
    for (int i = 0; i < n; ++i) {
        Reading r;
        r.systolic = 105 + (i * 7) % 60;
        r.diastolic = 60 + (i * 5) % 30;
        r.pulse = 55 + (i * 3) % 50;
        r.mean = r.diastolic + (r.systolic - r.diastolic) / 3;
        // The first rule wins where both apply: i = 62 leaves 6 modulo 7 and 8 modulo 9, and gets
        // error 1.
        r.error = i % 7 == 6 ? 1 : i % 9 == 8 ? 3 : 0;
        r.marker = i % 11 == 10 ? 1 : 0;
        // Stays within 0 to 15, because SendBp stores it in four bits.
        r.extra = i % 16;
        // Adding seconds and splitting again carries over midnight, month ends and leap days.
        const std::tm t = Split(start + static_cast<time_t>(i) * 15 * 60);
        r.year = t.tm_year + 1900;
        r.month = t.tm_mon + 1;
        r.day = t.tm_mday;
        r.hour = t.tm_hour;
        r.minute = t.tm_min;
        out.push_back(r);
    }
    return out;
}

// Oxygen values run through 88 to 99 and pulses through 50 to 119; numbers start at 1.
std::vector<Sample> Recording::GenerateSamples(int n) {
    std::vector<Sample> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out.push_back({88 + (i * 7) % 12, 50 + (i * 3) % 70, i + 1});
    return out;
}

// ---- The recorder -------------------------------------------------------------------

Recorder::Recorder(Config config) : m_cfg(std::move(config)) {}

std::vector<Bytes> Recorder::Commands() const {
    // Returns a copy made under the mutex, so the caller can look at it while Feed goes on.
    std::lock_guard<std::mutex> l(m_mutex);
    return m_commands;
}

UploadSeen Recorder::Upload() const {
    std::lock_guard<std::mutex> l(m_mutex);
    return m_upload;
}

Config Recorder::GetConfig() const {
    std::lock_guard<std::mutex> l(m_mutex);
    return m_cfg;
}

// Tells how long the message starting with this byte is, or 0 if the byte is to be skipped. The
// expected state comes first: while parameters are due, command letters have no meaning.
size_t Recorder::MessageLength(std::uint8_t first) const {
    switch (m_expect) {
    case Expect::ParamsFirst: return first == 'D' ? 64 : 0;
    // Any first byte will do, since this is the rest of a packed block. 64 + 18 = 82 bytes: two
    // head bytes and 80 packed ones, which hold 70 plain bytes.
    case Expect::ParamsSecond: return 18;
    default: break;
    }
    switch (first) {
    case 0x40:
    case 'B':
    case 'C':
    case 'K': return 6;
    case 'M': {
        const int code = m_cfg.deviceCode;
        const bool shortLayout = code >= 49 && code <= 63 && m_cfg.protocolVersion == 2;
        // Two head bytes plus the packed block: 14 plain bytes take 16 on the wire, 28 take 32.
        return shortLayout ? 18 : 34;
    }
    default: return 0;  // not the start of anything: HID padding or noise
    }
}

std::vector<Reply> Recorder::Feed(const std::uint8_t* data, size_t n) {
    std::lock_guard<std::mutex> l(m_mutex);
    std::vector<Reply> out;
    // Bytes are kept between calls, as a message may arrive in pieces or several may arrive at
    // once.
    m_pending.insert(m_pending.end(), data, data + n);
    size_t at = 0;
    while (at < m_pending.size()) {
        // Asked anew after each message, because Handle may have changed the expected state.
        const size_t need = MessageLength(m_pending[at]);
        if (need == 0) {
            ++at;
            continue;
        }
        // The unfinished message stays in m_pending until more bytes come.
        if (m_pending.size() - at < need)
            break;
        const Bytes msg(m_pending.begin() + static_cast<long>(at), m_pending.begin() + static_cast<long>(at + need));
        at += need;
        Handle(msg, out);
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<long>(at));
    // The messages were still handled, so commands and uploads are recorded although nothing is
    // answered.
    if (m_cfg.faults.silent)
        out.clear();
    return out;
}

// Handles one complete message; Feed holds the mutex. A parameter upload passes through three
// states: the 'C' command leads to ParamsFirst, the first part to ParamsSecond, and the second
// part back to Command.
void Recorder::Handle(const Bytes& msg, std::vector<Reply>& out) {
    const Faults& f = m_cfg.faults;
    const auto code = static_cast<std::uint8_t>(m_cfg.deviceCode & 0xFF);
    // Set when a transfer was broken off on purpose; from then on messages are dropped without
    // being recorded.
    if (m_silenced)
        return;

    if (m_expect == Expect::ParamsFirst) {
        m_params = msg;
        if (f.refuseParamsPart) {
            // After the refusal the second part is no longer expected, and incoming bytes are read
            // as commands again.
            m_expect = Expect::Command;
            out.push_back({Ack('D', false)});
            return;
        }
        m_expect = Expect::ParamsSecond;
        out.push_back({Ack('D', true)});
        return;
    }
    if (m_expect == Expect::ParamsSecond) {
        // Reset before the block is checked, so a bad block also ends the upload.
        m_expect = Expect::Command;
        m_params.insert(m_params.end(), msg.begin(), msg.end());
        Bytes plain;
        // The joined parts must carry this recorder's code and unpack to exactly 70 bytes; the
        // fixed offsets below rely on that.
        const bool good = m_params[1] == code && Unpack(m_params.data() + 2, 80, plain) && plain.size() == 70;
        if (good) {
            Patient& p = m_upload.params;
            p.name = TextAt(plain, 0, 30);
            p.id = TextAt(plain, 30, 11);
            p.year = Be16At(plain, 41);
            // Listed in wire order: 19 single bytes at offsets 43 to 61, so byte59 is entry 16 and
            // byte61 entry 18. HandleRead writes the same order for kind 1; change both together.
            int* fields[] = {&p.month,          &p.day,           &p.hour,           &p.minute,
                             &p.second,         &p.awakeHour,     &p.awakeMin,       &p.awakeDuration,
                             &p.asleepHour,     &p.asleepMin,     &p.asleepDuration, &p.specialHourStart,
                             &p.specialMinStart, &p.specialDuration, &p.specialHourEnd, &p.specialMinEnd,
                             &p.byte59,         &p.autoMode,      &p.byte61};
            for (size_t i = 0; i < std::size(fields); ++i)
                *fields[i] = plain[43 + i];
            // Follows directly on the 19 fields. Bytes 64 and 65 are not read.
            p.maxPressure = Be16At(plain, 62);
            p.measureMode = plain[66];
            m_upload.paramsWritten = true;
        }
        out.push_back({Ack('D', good)});
        return;
    }

    switch (msg[0]) {
    case 0x40:
        out.push_back({{'A', 0, code, static_cast<std::uint8_t>(m_cfg.protocolVersion),
                        static_cast<std::uint8_t>(m_cfg.usbFlags)}});
        return;
    case 'B':
        if (f.noIdentity)
            out.push_back({{'N', 0, 0, 0, 0, 0, 0}});
        else
            out.push_back({{'H', code, static_cast<std::uint8_t>(m_cfg.protocolVersion), 0, 0, 0, 0}});
        return;
    case 'K':
        m_commands.push_back(msg);
        // Counted even when the acknowledgement is made to report failure.
        ++m_upload.closes;
        out.push_back({Ack('K', !f.badAckClose)});
        return;
    case 'M': {
        // MessageLength chose the size from the device code and protocol version, so the size is
        // enough to tell the layouts apart.
        const bool shortLayout = msg.size() == 18;
        Bytes plain;
        const bool good = msg[1] == code && Unpack(msg.data() + 2, msg.size() - 2, plain) &&
                          plain.size() == (shortLayout ? 14u : 28u);
        if (good) {
            Alarms& a = m_upload.alarms;
            // This layout carries no average limits, so those fields keep their earlier values.
            if (shortLayout) {
                a.awakeWarnOnOff = plain[0];
                a.awakeSysMax = Be16At(plain, 1);
                a.awakeSysMin = Be16At(plain, 3);
                a.awakeDiaMax = plain[5];
                a.awakeDiaMin = plain[6];
                a.asleepWarnOnOff = plain[7];
                a.asleepSysMax = Be16At(plain, 8);
                a.asleepSysMin = Be16At(plain, 10);
                a.asleepDiaMax = plain[12];
                a.asleepDiaMin = plain[13];
            } else {
                a.awakeWarnOnOff = plain[0];
                a.asleepWarnOnOff = plain[1];
                a.awakeSysMax = Be16At(plain, 2);
                a.awakeSysMin = Be16At(plain, 4);
                a.awakeDiaMax = plain[6];
                a.awakeDiaMin = plain[7];
                a.awakeAvgMax = Be16At(plain, 8);
                a.awakeAvgMin = Be16At(plain, 10);
                a.asleepSysMax = Be16At(plain, 12);
                a.asleepSysMin = Be16At(plain, 14);
                a.asleepDiaMax = plain[16];
                a.asleepDiaMin = plain[17];
                a.asleepAvgMax = Be16At(plain, 18);
                a.asleepAvgMin = Be16At(plain, 20);
            }
            // With the refusal fault on, the values above are stored all the same, but the flag
            // says that they were not accepted.
            m_upload.alarmsWritten = !f.refuseAlarmBlock;
            m_upload.alarmShort = shortLayout;
            m_upload.alarmCommand = m_alarmCommand;
        }
        // The announcement counts for one block; the next needs its own 'C' command.
        m_alarmCommand = false;
        out.push_back({Ack('M', good && !f.refuseAlarmBlock)});
        return;
    }
    case 'C': break;
    default: return;
    }

    // Recorded before the code is checked, so commands for another recorder show up in Commands()
    // too.
    m_commands.push_back(msg);
    if (msg[1] != code)
        return;  // not addressed to this recorder: it stays silent
    const int sub = msg[2], mode = msg[3], kind = msg[4];
    if (kind == f.badAckKind) {
        out.push_back({Ack('C', false)});
        return;
    }
    // Value 2 announces data from the program: kind 1 for parameters, kind 6 for alarms. Other
    // values are treated as read requests.
    if (sub == 2) {
        if (kind == 1) {
            m_expect = Expect::ParamsFirst;
            out.push_back({Ack('C', true)});
        } else if (kind == 6) {
            m_alarmCommand = true;
            out.push_back({Ack('C', true)});
        } else {
            out.push_back({Ack('C', false)});
        }
        return;
    }
    HandleRead(mode, kind, out);
}

// Answers a read request: first the acknowledgement, then the data as separate replies. An unknown
// kind is refused and no data follows.
void Recorder::HandleRead(int mode, int kind, std::vector<Reply>& out) {
    const auto code = static_cast<std::uint8_t>(m_cfg.deviceCode & 0xFF);
    const Recording& rec = m_cfg.recording;
    switch (kind) {
    case 1: {
        const Patient& p = rec.patient;
        Bytes b;
        Text(b, p.name, 30);
        Text(b, p.id, 11);
        Be16(b, p.year);
        for (int v : {p.month, p.day, p.hour, p.minute, p.second, p.awakeHour, p.awakeMin, p.awakeDuration,
                      p.asleepHour, p.asleepMin, p.asleepDuration, p.specialHourStart, p.specialMinStart,
                      p.specialDuration, p.specialHourEnd, p.specialMinEnd, p.byte59, p.autoMode, p.byte61})
            b.push_back(static_cast<std::uint8_t>(v & 0xFF));
        Be16(b, p.maxPressure);
        b.push_back(0);
        b.push_back(0);
        b.push_back(static_cast<std::uint8_t>(p.measureMode));
        // The fields above fill 67 bytes; zeros bring the block to 70, which packs to 80.
        b.resize(70, 0);
        out.push_back({Ack('C', true)});
        out.push_back({Message({'P', code}, Pack(b))});
        return;
    }
    case 2: {
        out.push_back({Ack('C', true)});
        // Shared by all lists of one request, so the fault positions count across users: with five
        // readings each, record 6 is the second reading of the second user.
        int sent = 0;
        if (mode == 7) {
            for (const auto& user : rec.users)
                SendBp(user, out, sent);
        } else if (mode >= 4 && mode <= 6) {
            // Modes 4 to 6 pick users 0 to 2, so the recording must hold that many.
            SendBp(rec.users[static_cast<size_t>(mode - 4)], out, sent);
        } else {
            SendBp(mode == 3 ? rec.userReadings : rec.readings, out, sent);
        }
        return;
    }
    case 3:
        out.push_back({Ack('C', true)});
        SendSpO2(out);
        return;
    case 6: {
        const int c = m_cfg.deviceCode;
        // Must agree with MessageLength, so that alarms are read and written in the same layout.
        const bool shortLayout = c >= 49 && c <= 63 && m_cfg.protocolVersion == 2;
        const Alarms& a = rec.alarms;
        Bytes b;
        if (shortLayout) {
            b.push_back(static_cast<std::uint8_t>(a.awakeWarnOnOff));
            Be16(b, a.awakeSysMax);
            Be16(b, a.awakeSysMin);
            b.push_back(static_cast<std::uint8_t>(a.awakeDiaMax));
            b.push_back(static_cast<std::uint8_t>(a.awakeDiaMin));
            b.push_back(static_cast<std::uint8_t>(a.asleepWarnOnOff));
            Be16(b, a.asleepSysMax);
            Be16(b, a.asleepSysMin);
            b.push_back(static_cast<std::uint8_t>(a.asleepDiaMax));
            b.push_back(static_cast<std::uint8_t>(a.asleepDiaMin));
        } else {
            b.push_back(static_cast<std::uint8_t>(a.awakeWarnOnOff));
            b.push_back(static_cast<std::uint8_t>(a.asleepWarnOnOff));
            Be16(b, a.awakeSysMax);
            Be16(b, a.awakeSysMin);
            b.push_back(static_cast<std::uint8_t>(a.awakeDiaMax));
            b.push_back(static_cast<std::uint8_t>(a.awakeDiaMin));
            Be16(b, a.awakeAvgMax);
            Be16(b, a.awakeAvgMin);
            Be16(b, a.asleepSysMax);
            Be16(b, a.asleepSysMin);
            b.push_back(static_cast<std::uint8_t>(a.asleepDiaMax));
            b.push_back(static_cast<std::uint8_t>(a.asleepDiaMin));
            Be16(b, a.asleepAvgMax);
            Be16(b, a.asleepAvgMin);
            // The long layout uses 22 bytes and is filled to 28. The short one comes to 14 without
            // filling.
            b.resize(28, 0);
        }
        out.push_back({Ack('C', true)});
        out.push_back({Message({'A', code}, Pack(b))});
        return;
    }
    case 7: {
        Bytes b;
        // A listCount of 0 or more replaces the true count in the message but leaves the list
        // itself unchanged.
        const int n = m_cfg.faults.listCount >= 0 ? m_cfg.faults.listCount : static_cast<int>(rec.intervals.size());
        b.push_back(static_cast<std::uint8_t>(n));
        for (int v : rec.intervals)
            b.push_back(static_cast<std::uint8_t>(v));
        // Fixed at 20 bytes: the count and at most 19 intervals; a longer list is cut.
        b.resize(20, 0);
        // A count beyond the list still finds bytes: the recorder's spare ones.
        for (size_t i = 1 + rec.intervals.size(); i < 20; ++i)
            b[i] = static_cast<std::uint8_t>(100 + i);
        out.push_back({Ack('C', true)});
        out.push_back({Message({'L', code}, Pack(b))});
        return;
    }
    default:
        out.push_back({Ack('C', false)});
        return;
    }
}

// Sends a header with the record count, then one reply per reading. recordsSent is the caller's
// counter, which the fault settings are compared with.
void Recorder::SendBp(const std::vector<Reading>& list, std::vector<Reply>& out, int& recordsSent) {
    const Faults& f = m_cfg.faults;
    const Recording& rec = m_cfg.recording;
    const Patient& p = rec.patient;
    std::uint8_t code = static_cast<std::uint8_t>(m_cfg.deviceCode & 0xFF);
    // Relative records count from the block's start: the first reading's
    // time (the patient block's start for an empty block).
    Reading first;
    first.year = p.year, first.month = p.month, first.day = p.day, first.hour = p.hour, first.minute = p.minute;
    if (!list.empty())
        first = list.front();
    Bytes head;
    // The header takes 10 bytes. With absolute times the start fields are zero, as each record
    // then carries its own date.
    Be16(head, static_cast<int>(list.size()));
    head.push_back(rec.relative ? 1 : 0);
    Be16(head, rec.relative ? first.year : 0);
    for (int v : {first.month, first.day, first.hour, first.minute})
        head.push_back(static_cast<std::uint8_t>(rec.relative ? v : 0));
    head.push_back(0);
    const std::uint8_t letter = f.wrongLetter ? 'G' : 'F';
    if (f.wrongCode)
        ++code;
    out.push_back({Message({letter, code}, Pack(head))});

    const time_t start = Utc(first.year, first.month, first.day, first.hour, first.minute);
    for (const Reading& r : list) {
        // With a limit of 0 the header still goes out but no record does. The flag keeps later
        // messages unanswered too.
        if (f.silentAfterRecords >= 0 && recordsSent >= f.silentAfterRecords) {
            m_silenced = true;
            return;
        }
        Bytes b;
        Be16(b, r.systolic);
        b.push_back(static_cast<std::uint8_t>(r.diastolic));
        b.push_back(static_cast<std::uint8_t>(r.pulse));
        b.push_back(static_cast<std::uint8_t>(r.mean));
        if (rec.relative) {
            // Minutes since the start: with readings 15 minutes apart the third one gets 30.
            const long long offset = (Utc(r.year, r.month, r.day, r.hour, r.minute) - start) / 60;
            Be24(b, static_cast<int>(offset));
            b.push_back(static_cast<std::uint8_t>(r.error));
            b.push_back(static_cast<std::uint8_t>(r.marker));
        } else {
            // The year is stored as one byte counted from 2000.
            for (int v : {r.year - 2000, r.month, r.day, r.hour, r.minute, r.error})
                b.push_back(static_cast<std::uint8_t>(v));
            // Two values share one byte: extra 10 and marker 1 give 0xA1.
            b.push_back(static_cast<std::uint8_t>(((r.extra & 0x0F) << 4) | (r.marker & 0x0F)));
        }
        Reply reply{Pack(b)};
        // Wire byte 3 holds the diastolic value, after the head and the two systolic bytes.
        // Without bit 7 Unpack would refuse the record.
        if (recordsSent == f.bit7ClearRecord)
            reply.bytes[3] &= 0x7F;
        if (recordsSent == f.truncatedRecord)
            reply.bytes.pop_back();
        // Just this record gets the delay; the attachments hold back whatever follows it.
        if (recordsSent == f.lateRecord)
            reply.delayMs = f.lateMs;
        out.push_back(std::move(reply));
        ++recordsSent;
    }
}

// Sends a 12-byte header, then the samples. In format 1 the header holds the start time and the
// samples a running number; otherwise each sample carries its own time.
void Recorder::SendSpO2(std::vector<Reply>& out) {
    const Faults& f = m_cfg.faults;
    const Recording& rec = m_cfg.recording;
    std::uint8_t code = static_cast<std::uint8_t>(m_cfg.deviceCode & 0xFF);
    const int format = rec.spo2Format;
    Bytes head;
    Be24(head, static_cast<int>(rec.samples.size()));
    head.push_back(static_cast<std::uint8_t>(f.spo2Format3 ? 3 : format));
    if (format == 1) {
        Be16(head, rec.spo2Year);
        for (int v : {rec.spo2Month, rec.spo2Day, rec.spo2Hour, rec.spo2Minute, rec.spo2Second})
            head.push_back(static_cast<std::uint8_t>(v));
    }
    head.resize(12, 0);
    const std::uint8_t letter = f.wrongLetter ? 'H' : 'G';
    if (f.wrongCode)
        ++code;
    out.push_back({Message({letter, code}, Pack(head))});
    // The header stands alone in this case; no samples follow.
    if (f.spo2Format3)
        return;

    const time_t start = Utc(rec.spo2Year, rec.spo2Month, rec.spo2Day, rec.spo2Hour, rec.spo2Minute, rec.spo2Second);
    int sent = 0;
    for (const Sample& s : rec.samples) {
        if (f.silentAfterRecords >= 0 && sent >= f.silentAfterRecords) {
            m_silenced = true;
            return;
        }
        Bytes b{static_cast<std::uint8_t>(s.spo2), static_cast<std::uint8_t>(s.pulse)};
        if (format == 1) {
            Be24(b, s.number);
            // Two values and a 24-bit number make 5 bytes, filled to 7, which is one full packing
            // group.
            b.resize(7, 0);
        } else {
            // Samples lie one second apart, so the index is added to the start as seconds.
            const std::tm t = Split(start + sent);
            for (int v : {t.tm_year + 1900 - 2000, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 0})
                b.push_back(static_cast<std::uint8_t>(v));
        }
        out.push_back({Pack(b)});
        ++sent;
    }
}

}  // namespace newsim
