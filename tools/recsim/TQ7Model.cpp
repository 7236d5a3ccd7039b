/*
 * Plays the recorder's side of a download or an upload and builds the recordings it serves. Serve
 * reads one request byte at a time, echoes it and sends the matching block from the Encode
 * functions, while two indexes remember the next reading and the next sample. An upload wake-up
 * passes control to ServeUpload, which takes over the line until the packet is complete or the
 * line fails. Faults are chosen by request number or by upload byte index. Make turns command-line
 * arguments into the Options that both variants share.
 */
#include "tools/recsim/TQ7Model.h"

#include <stdexcept>

namespace tq7sim {

namespace {

std::uint8_t B(int v) { return static_cast<std::uint8_t>(v & 0xFF); }

// Values depend only on i, so a test can predict each one. Reading 0 is 108/64 with pulse 60 and
// mean 64 + 44 / 3 = 78. The first error code comes at i = 12, the first marker at i = 6 and the
// first excluded reading at i = 8. Systolic stays within 108-152 and diastolic within 64-85, so
// their difference is always positive.
Reading MakeReading(int i, int offset) {
    Reading r;
    r.offset = offset;
    r.systolic = 108 + (i * 7) % 45;
    r.diastolic = 64 + (i * 5) % 22;
    r.pulse = 60 + (i * 3) % 30;
    r.mean = r.diastolic + (r.systolic - r.diastolic) / 3;
    r.error = i % 13 == 12 ? 6 : 0;
    r.marker = i % 7 == 6 ? 2 : 0;
    r.included = i % 9 == 8 ? 0 : 1;
    return r;
}

}  // namespace

Recording Recording::BloodPressure(int n) {
    Recording rec;
    for (int i = 0; i < n; ++i)
        rec.readings.push_back(MakeReading(i, 15 * i));
    return rec;
}

Recording Recording::Monitoring(int n, int seconds) {
    Recording rec;
    // Offsets are in seconds here: 17, 1817, 3617 and so on. From reading 37 (66617) they no
    // longer fit in 16 bits and use the third offset byte.
    for (int i = 0; i < n; ++i)
        rec.readings.push_back(MakeReading(i, 1800 * i + 17));
    rec.samples.reserve(static_cast<size_t>(seconds));
    // Sample numbers start at 1, not 0: s = 11 gives SpO2 97, pulse 58 and number 12.
    for (int s = 0; s < seconds; ++s)
        rec.samples.push_back({90 + (s * 7 / 11) % 10, 55 + (s / 3) % 40, s + 1});
    return rec;
}

// Byte order differs by field: the year and the reading count go high byte first, the sample count
// low byte first. Year 2026 becomes 07 EA, and 3600 samples become 10 0E 00.
std::vector<std::uint8_t> EncodeHeader(const Recording& r) {
    std::vector<std::uint8_t> h;
    recsim::PutText(h, r.name, 30);                                    // bytes 1-30
    recsim::PutText(h, r.id, 11);                                      // 31-41
    recsim::PutBE16(h, r.year);                                        // 42-43
    h.insert(h.end(), {B(r.month), B(r.day), B(r.hour), B(r.minute), B(r.second)});  // 44-48
    h.insert(h.end(), 7, 0);                                           // 49-55
    h.insert(h.end(), {B(r.display), B(r.autoMode), B(r.awakeHour), B(r.awakeMin), B(r.awakeInterval),
                       B(r.asleepHour), B(r.asleepMin), B(r.asleepInterval), B(r.specialStartHour),
                       B(r.specialStartMin), B(r.specialInterval), B(r.specialEndHour), B(r.specialEndMin)});  // 56-68
    h.push_back(0);                                                    // 69
    h.push_back(B(r.periodCode));                                      // 70
    h.push_back(0);                                                    // 71
    // An announced count changes only the header; Serve still sends as many blocks as the lists
    // hold, so the two can be made to disagree.
    recsim::PutBE16(h, r.announcedReadings >= 0 ? r.announcedReadings : static_cast<int>(r.readings.size()));  // 72-73
    const int m = r.announcedSamples >= 0 ? r.announcedSamples : static_cast<int>(r.samples.size());
    h.insert(h.end(), {B(m), B(m >> 8), B(m >> 16)});                  // 74-76
    return h;
}

// The offset is split: its top byte comes first and the lower two sit at bytes 6 and 7. Offset
// 66617 (0x010439) puts 01 in byte 0, 04 in byte 6 and 39 in byte 7.
std::array<std::uint8_t, 12> EncodeReading(const Reading& r) {
    return {B(r.offset >> 16), B(r.systolic >> 8), B(r.systolic), B(r.diastolic), B(r.pulse), B(r.mean),
            B(r.offset >> 8), B(r.offset), B(r.error), B(r.marker), 0, B(r.included)};
}

std::array<std::uint8_t, 5> EncodeSample(const Sample& s) {
    return {B(s.spo2), B(s.pulse), B(s.number), B(s.number >> 8), B(s.number >> 16)};
}

// Accepts a packet of any length so far, because ServeUpload decodes after each byte. The shared
// fields come from the R2 decoder; complete is then set by this packet's own length of 71, and
// modeLetter stays 0 until the last byte is in.
Upload DecodeUpload(const std::vector<std::uint8_t>& bytes) {
    Upload u;
    static_cast<r2sim::Upload&>(u) = r2sim::DecodeUpload(bytes);
    u.modeLetter = bytes.size() > 70 ? bytes[70] : 0;
    u.complete = bytes.size() == 71;
    return u;
}

std::optional<Upload> Model::LastUpload() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_upload;
}

void Model::ServeUpload(recsim::Line& line) {
    std::vector<std::uint8_t> got;
    {
        // Publishing an empty upload first keeps LastUpload from returning the previous packet
        // during this one.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_upload = DecodeUpload(got);
    }
    line.TransferStarted();
    while (got.size() < 71) {
        std::uint8_t b = 0;
        // After 25 seconds without a byte the upload is abandoned; what came so far stays readable
        // with complete false.
        if (!line.Read(b, 25000))
            return;
        const int i = static_cast<int>(got.size());
        got.push_back(b);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Stored before the acknowledgement goes out, so a program that has seen the 'U' for a
            // byte can count on LastUpload including it.
            m_upload = DecodeUpload(got);
        }
        // The byte is kept although unanswered, so if the program repeats it, the repeat is stored
        // as byte i + 1. This test comes first and wins when both faults name the same byte.
        if (i == m_opt.faults.ackNeverAt)
            continue;
        // Two zero bytes go ahead of the 'U', which makes it the third byte the program reads.
        if (i == m_opt.faults.ackLateAt)
            line.Write({0x00, 0x00});
        if (!line.Write({'U'}))
            return;
    }
    line.BlockSent();
}

void Model::Serve(recsim::Line& line) {
    const Faults& f = m_opt.faults;
    const Recording& rec = m_opt.recording;
    const std::uint8_t sampleRequest = m_opt.variant == Variant::TQ7 ? 0xDB : 0xF5;
    size_t nextReading = 0, nextSample = 0;
    while (!line.Stopping()) {
        std::uint8_t b = 0;
        if (!line.Read(b, 20))
            continue;
        // Sends back the request byte just read, after an optional delay. False means the port
        // closed, the simulator is stopping or the line was cut, and then no block may follow.
        auto echo = [&](int delayMs) { return (delayMs <= 0 || line.Wait(delayMs)) && line.Write({b}); };
        if (b == 'Q' || b == 'R') {
            line.BeginSession();
            m_openLetter = b;
            // Each wake-up starts the recording over and restarts the request numbers, so a fault
            // strikes again in the next download.
            nextReading = nextSample = 0;
            m_readingsSent = 0;
            m_samplesSent = 0;
            m_requests = 0;
            echo(f.echoDelayMs);
            continue;
        }
        if (b == 'U') {
            line.BeginSession();
            if (echo(f.echoDelayMs))
                ServeUpload(line);
            continue;
        }
        if (b == sampleRequest && m_opt.variant == Variant::ZW42X && nextSample >= rec.samples.size()) {
            // ZW42X's probe asks with the sample request: the echo answers it.
            echo(f.echoDelayMs);
            continue;
        }
        const bool header = b == 'T' || b == 'S';
        // A request past the end of its list gets no echo and takes no request number.
        const bool reading = b == 0xEE && nextReading < rec.readings.size();
        const bool sample = b == sampleRequest && nextSample < rec.samples.size();
        if (!header && !reading && !sample)
            continue;
        // Number 0 is normally the header, so lateEchoAt = 1 hits the first reading. An ignored
        // request still uses up its number but moves no index: the repeat gets the same block
        // under the next number.
        const int k = m_requests++;
        if (k == f.ignoreRequestAt)
            continue;
        if (!echo(k == f.lateEchoAt ? f.lateEchoMs : f.echoDelayMs))
            continue;
        if (header) {
            line.TransferStarted();
            line.Write(EncodeHeader(rec));
        } else if (reading) {
            const auto bytes = EncodeReading(rec.readings[nextReading]);
            // The index moves on only after the whole block went out, so a block broken off midway
            // is sent again from its start when asked for.
            if (line.Write(bytes.data(), bytes.size())) {
                ++nextReading;
                ++m_readingsSent;
            }
        } else {
            const auto bytes = EncodeSample(rec.samples[nextSample]);
            if (line.Write(bytes.data(), bytes.size())) {
                ++nextSample;
                ++m_samplesSent;
                // Counted once, with the last sample, not for each sample.
                if (nextSample == rec.samples.size())
                    line.BlockSent();
            }
        }
    }
}

const char kUsage[] =
    "  --generate N            a blood-pressure recording of N readings (default 12)\n"
    "  --monitoring N:SECONDS  a monitoring recording: N readings and SECONDS SpO2 samples at 1 Hz\n"
    "  --name TEXT, --id TEXT  patient name and ID in the header (an empty ID is refused by the program)\n"
    "  --announce-samples N    the header announces N SpO2 samples, whatever it holds\n"
    "  --echo-delay MS         echo every request after MS milliseconds\n"
    "  --late-echo K[:MS]      echo block request K (from 0, the header is 0) MS (default 400) ms late\n"
    "  --ignore-request K      block request K gets no answer\n"
    "  --ack-late I            upload byte I is acknowledged on the program's third read\n"
    "  --ack-never I           upload byte I is never acknowledged\n";

namespace {

std::unique_ptr<recsim::Model> Make(Variant v, recsim::Args& args) {
    Options opt;
    opt.variant = v;
    int n = 0;
    std::string s;
    // Both generators replace the whole recording, so they run before the name, ID and announced
    // count are applied. If both options are given, --monitoring wins.
    if (args.IntValue("--generate", n))
        opt.recording = Recording::BloodPressure(n);
    if (args.Value("--monitoring", s)) {
        const auto colon = s.find(':');
        if (colon == std::string::npos)
            throw std::runtime_error("--monitoring needs N:SECONDS");
        opt.recording = Recording::Monitoring(recsim::Args::ToInt(s.substr(0, colon)),
                                              recsim::Args::ToInt(s.substr(colon + 1)));
    }
    if (args.Value("--name", s))
        opt.recording.name = s;
    if (args.Value("--id", s))
        opt.recording.id = s;
    args.IntValue("--announce-samples", opt.recording.announcedSamples);
    args.IntValue("--echo-delay", opt.faults.echoDelayMs);
    if (args.Value("--late-echo", s)) {
        const auto colon = s.find(':');
        // Without a colon, substr takes the whole text as the request number and lateEchoMs keeps
        // its 400.
        opt.faults.lateEchoAt = recsim::Args::ToInt(s.substr(0, colon));
        if (colon != std::string::npos)
            opt.faults.lateEchoMs = recsim::Args::ToInt(s.substr(colon + 1));
    }
    args.IntValue("--ignore-request", opt.faults.ignoreRequestAt);
    args.IntValue("--ack-late", opt.faults.ackLateAt);
    args.IntValue("--ack-never", opt.faults.ackNeverAt);
    return std::make_unique<Model>(std::move(opt));
}

}  // namespace

std::unique_ptr<recsim::Model> MakeTQ7FromArgs(recsim::Args& args, recsim::LineOptions&) {
    return Make(Variant::TQ7, args);
}

std::unique_ptr<recsim::Model> MakeZW42XFromArgs(recsim::Args& args, recsim::LineOptions&) {
    return Make(Variant::ZW42X, args);
}

}  // namespace tq7sim
