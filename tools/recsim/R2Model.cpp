/*
 * Plays the recorder's end of a request-and-answer byte protocol. Serve reads one request byte at
 * a time and either starts a session, sends the header, sends the reading at the cursor or hands
 * over to ServeUpload, which collects a packet byte by byte. The encoders and DecodeUpload hold
 * the fixed byte layouts. The cursor and the last upload are guarded by the mutex because the
 * accessors may be called from another thread while Serve runs. A download wake-up rewinds the
 * cursor, so one model can serve several downloads in a row.
 */
#include "tools/recsim/R2Model.h"

namespace r2sim {

namespace {

// Keeps the low eight bits: 300 becomes 44 and -1 becomes 255.
std::uint8_t B(int v) { return static_cast<std::uint8_t>(v & 0xFF); }

}  // namespace

// Values follow from the index alone, so a test can work out what to expect. Reading 16 has offset
// 240, systolic 105 + 112 % 50 = 117, diastolic 62 + 80 % 25 = 67, pulse 58 + 48 % 35 = 71 and
// mean 67 + 50 / 3 = 83, and is the first with an error. The first marker is on reading 4, the
// first excluded one is reading 10. A count of zero or less gives an empty recording.
Recording Recording::Generate(int n) {
    Recording rec;
    for (int i = 0; i < n; ++i) {
        Reading r;
        r.offset = 15 * i;
        r.systolic = 105 + (i * 7) % 50;
        r.diastolic = 62 + (i * 5) % 25;
        r.pulse = 58 + (i * 3) % 35;
        r.mean = r.diastolic + (r.systolic - r.diastolic) / 3;
        r.error = i % 17 == 16 ? 1 : 0;
        r.marker = i % 5 == 4 ? 1 : 0;
        r.included = i % 11 == 10 ? 0 : 1;
        rec.readings.push_back(r);
    }
    return rec;
}

// Fields are appended in order, so each width fixes the offsets of all that follow: text fills
// 0-40, the date and time 41-46, the settings 55-69 and the count 70-71. The settings sit at the
// offsets where DecodeUpload reads them.
std::vector<std::uint8_t> EncodeHeader(const Recording& r) {
    std::vector<std::uint8_t> h;
    recsim::PutText(h, r.name, 30);
    recsim::PutText(h, r.id, 11);
    recsim::PutBE16(h, r.year);
    h.insert(h.end(), {B(r.month), B(r.day), B(r.hour), B(r.minute)});
    h.insert(h.end(), 8, 0);  // 47-54
    h.insert(h.end(), {B(r.display), B(r.autoMode), B(r.awakeHour), B(r.awakeMin), B(r.awakeInterval),
                       B(r.asleepHour), B(r.asleepMin), B(r.asleepInterval), B(r.specialStartHour),
                       B(r.specialStartMin), B(r.specialInterval), B(r.specialEndHour), B(r.specialEndMin), 0,
                       B(r.periodCode)});
    // An announced count of 0 or more goes out as it is, but Serve still hands out the readings
    // really held.
    recsim::PutBE16(h, r.announced >= 0 ? r.announced : static_cast<int>(r.readings.size()));
    return h;
}

// The 24-bit offset is split: its top byte leads the packet and the lower two come at positions 6
// and 7. Offset 70000 is 0x011170, so byte 0 is 0x01, byte 6 is 0x11 and byte 7 is 0x70.
std::array<std::uint8_t, 13> EncodeReading(const Reading& r) {
    return {B(r.offset >> 16), B(r.systolic >> 8), B(r.systolic), B(r.diastolic), B(r.pulse), B(r.mean),
            B(r.offset >> 8), B(r.offset), B(r.error), B(r.marker), 0, B(r.included), 0};
}

Upload DecodeUpload(const std::vector<std::uint8_t>& bytes) {
    Upload u;
    u.bytes = bytes;
    std::vector<std::uint8_t> b = bytes;
    // Padding a copy to 70 bytes lets a partial upload be decoded without reading past the end;
    // fields not yet received come out as zero or empty.
    b.resize(70, 0);
    auto text = [&](size_t from, size_t width) {
        std::string s;
        // Text ends at the first zero byte or at the field's full width, so a name that fills all
        // 30 bytes needs no terminator.
        for (size_t i = from; i < from + width && b[i] != 0; ++i)
            s.push_back(static_cast<char>(b[i]));
        return s;
    };
    u.name = text(0, 30);
    u.id = text(30, 11);
    // High byte first: 0x07 0xEA gives 7 * 256 + 234 = 2026.
    u.nowYear = b[41] * 256 + b[42];
    u.nowMonth = b[43];
    u.nowDay = b[44];
    u.nowHour = b[45];
    u.nowMinute = b[46];
    u.startYear = b[47] * 256 + b[48];
    u.startMonth = b[49];
    u.startDay = b[50];
    u.startHour = b[51];
    u.startMinute = b[52];
    u.display = b[55];
    u.autoMode = b[56];
    u.awakeHour = b[57];
    u.awakeMin = b[58];
    u.awakeInterval = b[59];
    u.asleepHour = b[60];
    u.asleepMin = b[61];
    u.asleepInterval = b[62];
    u.specialStartHour = b[63];
    u.specialStartMin = b[64];
    u.specialInterval = b[65];
    u.specialEndHour = b[66];
    u.specialEndMin = b[67];
    u.periodCode = b[69];
    // Tested on the bytes received, since the padded copy has 70 in every case.
    u.complete = bytes.size() == 70;
    return u;
}

std::optional<Upload> Model::LastUpload() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_upload;
}

int Model::ReadingsSent() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cursor;
}

// False means the wait was cut short or the write failed; callers then send nothing further for
// that request.
bool Model::Echo(recsim::Line& line, std::uint8_t request, int delayMs) {
    if (delayMs > 0 && !line.Wait(delayMs))
        return false;
    return line.Write({request});
}

void Model::ServeUpload(recsim::Line& line) {
    const std::uint8_t ack = m_opt.variant == Variant::R2 ? 0xAA : 'l';
    std::vector<std::uint8_t> got;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Publishes an empty, incomplete upload first, so LastUpload does not go on showing the
        // previous one.
        m_upload = DecodeUpload(got);
    }
    line.TransferStarted();
    while (got.size() < 70) {
        std::uint8_t b = 0;
        // The program may wait up to ten times two seconds for one acknowledgement.
        if (!line.Read(b, 25000))
            return;
        const int i = static_cast<int>(got.size());
        got.push_back(b);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Stored before the acknowledgement goes out, so a program that has seen the last byte
            // acknowledged finds the upload complete. If the line fails midway, the part received
            // stays available.
            m_upload = DecodeUpload(got);
        }
        // The byte is already stored, so if the program sends it again, the repeat is taken as the
        // next byte of the packet.
        if (i == m_opt.faults.ackNeverAt)
            continue;
        // Each zero byte uses up one of the program's reads, which leaves the real acknowledgement
        // for the third.
        if (i == m_opt.faults.ackLateAt)
            line.Write({0x00, 0x00});
        if (!line.Write({ack}))
            return;
    }
    line.BlockSent();
}

void Model::Serve(recsim::Line& line) {
    const Faults& f = m_opt.faults;
    const Recording& rec = m_opt.recording;
    const bool r2 = m_opt.variant == Variant::R2;
    while (!line.Stopping()) {
        std::uint8_t b = 0;
        // The short timeout brings the loop back to the stop check every 20 ms on a quiet line.
        if (!line.Read(b, 20))
            continue;
        if (b == 0x88) {
            line.BeginSession();
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_cursor = 0;
            }
            // These two counters need no lock, as only Serve touches them.
            m_requests = 0;
            m_headerRequests = 0;
            if (r2) {
                if (Echo(line, 0x88, f.echoDelayMs))
                    line.Write(EncodeHeader(rec));
            } else {
                Echo(line, 'l', f.echoDelayMs);
            }
        } else if (b == 0xAA) {
            line.BeginSession();
            if (Echo(line, r2 ? 0xAA : 'l', f.echoDelayMs))
                ServeUpload(line);
        } else if (b == 'T' && !r2) {
            // Counts before comparing: with a setting of 2, requests 0 and 1 stay unanswered and
            // the third gets the header.
            if (m_headerRequests++ < f.ignoreHeaderRequests)
                continue;
            line.TransferStarted();
            if (Echo(line, 'T', f.echoDelayMs))
                line.Write(EncodeHeader(rec));
        } else if (b == 0xEE) {
            // The request number grows with each 0xEE, the cursor only after a reading is written
            // in full. With ignoreRequestAt 3, requests 0 to 2 deliver readings 0 to 2, request 3
            // gets silence and request 4 delivers reading 3.
            const int k = m_requests++;
            int cursor = 0;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                cursor = m_cursor;
            }
            // A request past the last reading gets no answer, not even an echo.
            if (k == f.ignoreRequestAt || cursor >= static_cast<int>(rec.readings.size()))
                continue;
            // The late time replaces the usual echo delay for this request and is not added to it.
            if (!Echo(line, 0xEE, k == f.lateEchoAt ? f.lateEchoMs : f.echoDelayMs))
                continue;
            const auto bytes = EncodeReading(rec.readings[static_cast<size_t>(cursor)]);
            if (!line.Write(bytes.data(), bytes.size()))
                continue;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                ++m_cursor;
            }
            if (cursor + 1 == static_cast<int>(rec.readings.size()))
                line.BlockSent();
        }
    }
}

const char kUsage[] =
    "  --generate N            N generated readings (default 12)\n"
    "  --name TEXT, --id TEXT  patient name and ID in the header\n"
    "  --announce N            the header announces N readings, whatever it holds\n"
    "  --echo-delay MS         echo every request after MS milliseconds\n"
    "  --late-echo K[:MS]      echo reading request K (from 0) MS (default 400) ms late\n"
    "  --ignore-request K      reading request K gets no answer\n"
    "  --ignore-header N       (r2x) the first N header requests get no answer\n"
    "  --ack-late I            upload byte I is acknowledged on the program's third read\n"
    "  --ack-never I           upload byte I is never acknowledged\n";

namespace {

std::unique_ptr<recsim::Model> Make(Variant v, recsim::Args& args) {
    Options opt;
    opt.variant = v;
    int n = 0;
    std::string s;
    // Replaces the whole recording, so it must come before the name, ID and announced count are
    // set.
    if (args.IntValue("--generate", n))
        opt.recording = Recording::Generate(n);
    if (args.Value("--name", s))
        opt.recording.name = s;
    if (args.Value("--id", s))
        opt.recording.id = s;
    args.IntValue("--announce", opt.recording.announced);
    args.IntValue("--echo-delay", opt.faults.echoDelayMs);
    if (args.Value("--late-echo", s)) {
        const auto colon = s.find(':');
        // "3:250" delays request 3 by 250 ms. Without a colon, substr takes the whole text and the
        // default delay stays.
        opt.faults.lateEchoAt = recsim::Args::ToInt(s.substr(0, colon));
        if (colon != std::string::npos)
            opt.faults.lateEchoMs = recsim::Args::ToInt(s.substr(colon + 1));
    }
    args.IntValue("--ignore-request", opt.faults.ignoreRequestAt);
    args.IntValue("--ignore-header", opt.faults.ignoreHeaderRequests);
    args.IntValue("--ack-late", opt.faults.ackLateAt);
    args.IntValue("--ack-never", opt.faults.ackNeverAt);
    return std::make_unique<Model>(std::move(opt));
}

}  // namespace

std::unique_ptr<recsim::Model> MakeR2FromArgs(recsim::Args& args, recsim::LineOptions&) {
    return Make(Variant::R2, args);
}

std::unique_ptr<recsim::Model> MakeR2XFromArgs(recsim::Args& args, recsim::LineOptions&) {
    return Make(Variant::R2X, args);
}

}  // namespace r2sim
