/*
 * Plays the recorder's side of a link: Serve waits for an open request or an upload byte, answers
 * it and passes control to Download or TakeUpload until they return. Download encodes the
 * recording into packets, writes them through Send and lets the PC's four-byte replies decide
 * between next packet, resend and end. Bytes arriving during a download may already start the next
 * session, so they are handed back to Serve through m_pendingUpload, m_pendingOpen and the request
 * window. These belong to the thread running Serve; m_seen may be read from another thread and is
 * guarded by m_mutex.
 */
#include "tools/recsim/Hv9Model.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

namespace recsim::hv9 {

namespace {

constexpr std::uint8_t kRequest[7] = {0x01, 0x8F, 0xFF, 0xFE, 0xFD, 0xFC, 0x00};

std::uint8_t Hi(int v) { return static_cast<std::uint8_t>((v >> 8) & 0xFF); }
std::uint8_t Lo(int v) { return static_cast<std::uint8_t>(v & 0xFF); }

void Append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

Recording Recording::Generate(int n, int year, int month, int day, int hour, int minute) {
    Recording rec;
    rec.patient.name = "Zhang San";
    rec.patient.id = "HV9-0042";
    for (int i = 0; i < n; ++i) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        // Minutes may run past 59 and timegm carries them over: with the default start, i = 4
        // gives minute 60 and comes back as 09:00. Working in UTC keeps the spacing free of
        // daylight-saving jumps.
        t.tm_min = minute + 15 * i;
        const time_t secs = timegm(&t);
        std::tm c{};
        gmtime_r(&secs, &c);
        Reading r;
        r.year = c.tm_year + 1900;
        r.month = c.tm_mon + 1;
        r.day = c.tm_mday;
        r.hour = c.tm_hour;
        r.minute = c.tm_min;
        r.systolic = 104 + (i * 7) % 60;
        r.diastolic = 60 + (i * 5) % 30;
        r.mean = r.diastolic + (r.systolic - r.diastolic) / 3;
        r.pulse = 55 + (i * 3) % 40;
        r.error = i % 17 == 16 ? 2 : 0;
        rec.readings.push_back(r);
    }
    return rec;
}

// {0x07, 0xEA}, the year 2026, becomes 0x82 0x87 0xEA: only the second byte has bit 7 set, which
// puts bit 1 in the header. A group holds at most seven bytes, as bit 7 of the header is always
// set. No byte produced here is zero, so a zero inside a group marks a damaged packet.
std::vector<std::uint8_t> EncodeGroup(const std::vector<std::uint8_t>& data) {
    std::uint8_t header = 0x80;
    std::vector<std::uint8_t> out(1);
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] & 0x80)
            header |= static_cast<std::uint8_t>(1u << i);
        out.push_back(static_cast<std::uint8_t>(data[i] | 0x80));
    }
    out[0] = header;
    return out;
}

// The groups take 7, 7 and 4 bytes, which puts marker 8 at index 8, marker 9 at 16 and the closing
// zero at 21. The faults in Download rely on these positions.
std::vector<std::uint8_t> ReadingPacket(const Reading& r) {
    std::vector<std::uint8_t> p = {7};
    Append(p, EncodeGroup({Hi(r.year), Lo(r.year), Lo(r.month), Lo(r.day), Lo(r.hour), Lo(r.minute)}));
    p.push_back(8);
    Append(p, EncodeGroup({Hi(r.systolic), Lo(r.systolic), Hi(r.mean), Lo(r.mean), Hi(r.diastolic), Lo(r.diastolic)}));
    p.push_back(9);
    Append(p, EncodeGroup({Hi(r.pulse), Lo(r.pulse), Lo(r.error)}));
    p.push_back(0);
    return p;
}

std::vector<std::uint8_t> AddressPacket(const std::array<std::uint8_t, 6>& address) {
    std::vector<std::uint8_t> p = {18};
    Append(p, EncodeGroup(std::vector<std::uint8_t>(address.begin(), address.end())));
    return p;
}

std::vector<std::uint8_t> CountPacket(std::uint32_t count) {
    std::vector<std::uint8_t> p = {22};
    Append(p, EncodeGroup({static_cast<std::uint8_t>(count >> 24), static_cast<std::uint8_t>(count >> 16),
                           static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count)}));
    return p;
}

// Unlike the other packets, the body is plain bytes without groups, so zeros are allowed in it.
// Name and id are cut to 30 and 11 bytes and get no terminator when they fill their fields.
// Offsets 57 to 62 match those DecodeUpload reads.
std::vector<std::uint8_t> PatientPacket(const Patient& pt, int count) {
    std::vector<std::uint8_t> p(73, 0);
    p[0] = 85;
    std::uint8_t* body = p.data() + 1;
    std::copy_n(pt.name.begin(), std::min<std::size_t>(pt.name.size(), 30), body);
    std::copy_n(pt.id.begin(), std::min<std::size_t>(pt.id.size(), 11), body + 30);
    body[57] = Lo(pt.awakeHour);
    body[58] = Lo(pt.awakeMin);
    body[59] = Lo(pt.awakeDuration);
    body[60] = Lo(pt.asleepHour);
    body[61] = Lo(pt.asleepMin);
    body[62] = Lo(pt.asleepDuration);
    body[70] = Hi(count);
    body[71] = Lo(count);
    return p;
}

Upload DecodeUpload(const std::array<std::uint8_t, 70>& raw) {
    Upload u;
    u.raw = raw;
    // A field ends at its first zero or at its full width, so a 30-byte name without a terminator
    // does not run into the id.
    auto text = [&raw](std::size_t at, std::size_t width) {
        std::size_t n = 0;
        while (n < width && raw[at + n] != 0)
            ++n;
        return std::string(reinterpret_cast<const char*>(raw.data() + at), n);
    };
    u.name = text(0, 30);
    u.id = text(30, 11);
    u.clock[0] = raw[41] << 8 | raw[42];
    for (int i = 0; i < 4; ++i)
        u.clock[1 + i] = raw[static_cast<std::size_t>(43 + i)];
    u.start[0] = raw[47] << 8 | raw[48];
    for (int i = 0; i < 4; ++i)
        u.start[1 + i] = raw[static_cast<std::size_t>(49 + i)];
    u.isDisplay = raw[55];
    u.autoMode = raw[56];
    u.awakeHour = raw[57];
    u.awakeMin = raw[58];
    u.awakeDuration = raw[59];
    u.asleepHour = raw[60];
    u.asleepMin = raw[61];
    u.asleepDuration = raw[62];
    u.specialHourStart = raw[63];
    u.specialMinStart = raw[64];
    u.specialDuration = raw[65];
    u.specialHourEnd = raw[66];
    u.specialMinEnd = raw[67];
    u.period = raw[69];
    return u;
}

Recorder::Recorder(Options options) : m_opt(std::move(options)) {}

Observed Recorder::Seen() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen;
}

bool Recorder::Send(Line& line, const std::vector<std::uint8_t>& bytes) {
    const long cut = m_opt.faults.cutAtByte;
    // With cutAtByte 30 the first 22-byte reading goes out whole and the second stops after 8
    // bytes. Resent packets count too. A cut that falls on a packet's end takes effect at the next
    // call, which then writes nothing.
    if (cut >= 0 && m_sent + static_cast<long>(bytes.size()) > cut) {
        const auto part = static_cast<std::size_t>(cut - m_sent);
        if (part > 0)
            line.Write(bytes.data(), part);
        m_sent = cut;
        m_cut = true;
        return false;
    }
    m_sent += static_cast<long>(bytes.size());
    return line.Write(bytes.data(), bytes.size());
}

// Silence is the idle state: back in Serve the recorder only answers a new
// open request or an upload.
void Recorder::FallSilent(Line&) {}

// Zero on either side matches, so over Bluetooth the setting has no effect.
bool Recorder::UploadSpeed(int baud) const {
    return m_opt.uploadBaud == 0 || baud == 0 || baud == m_opt.uploadBaud;
}

bool Recorder::Feed(std::uint8_t b, int baud) {
    m_window.push_back(b);
    // A COM port sends the request with its closing zero, Bluetooth without.
    const std::size_t want = baud == 0 ? 6 : 7;
    // The window slides and keeps only the latest bytes, so stray bytes ahead of a request do not
    // spoil it.
    if (m_window.size() > want)
        m_window.erase(m_window.begin());
    const bool speedOk = m_opt.downloadBaud == 0 || baud == 0 || baud == m_opt.downloadBaud;
    if (m_window.size() == want && std::equal(m_window.begin(), m_window.end(), kRequest) && speedOk) {
        m_window.clear();
        return true;
    }
    return false;
}

void Recorder::Download(Line& line) {
    m_sent = 0;
    m_cut = false;
    const Faults& f = m_opt.faults;
    const Recording& rec = m_opt.recording;

    struct Item {
        std::vector<std::uint8_t> bytes;
        int reading = -1;  // index in the recording
    };
    // Only entries of rec.readings get an index; the rest keep -1, so the per-reading faults pass
    // them by.
    std::vector<Item> plan;
    for (const Reading& r : rec.own)
        plan.push_back({ReadingPacket(r), -1});
    plan.push_back({AddressPacket(rec.address), -1});
    if (m_opt.sendCount) {
        const long count = f.countOverride >= 0 ? f.countOverride : static_cast<long>(rec.readings.size());
        plan.push_back({CountPacket(static_cast<std::uint32_t>(count)), -1});
    }
    for (std::size_t i = 0; i < rec.readings.size(); ++i)
        plan.push_back({ReadingPacket(rec.readings[i]), static_cast<int>(i)});

    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_seen.sessions;
    }
    for (const Item& item : plan) {
        const std::uint8_t type = item.bytes[0];
        // The accept code is 0x10 for a reading, 0x13 for the address and 0x17 for the count; the
        // refusal is one higher, for example 0x11.
        const std::uint8_t okCode = type == 7 ? 0x10 : type == 18 ? 0x13 : 0x17;
        for (int attempt = 0;; ++attempt) {
            // The faults spoil this copy, so a resend starts from the sound bytes again.
            std::vector<std::uint8_t> bytes = item.bytes;
            if (item.reading >= 0) {
                // The added 1 skips the type byte: zeroAt 3 clears index 4, the month.
                if ((attempt == 0 && item.reading == f.zeroInReading) || item.reading == f.alwaysMalformedReading)
                    bytes[1 + static_cast<std::size_t>(f.zeroAt)] = 0;
                if (attempt == 0 && item.reading == f.badMarkerReading)
                    bytes[1 + 7] = 7;
            }
            if (!Send(line, bytes)) {
                FallSilent(line);
                return;
            }
            std::uint8_t ack[4] = {0};
            for (std::uint8_t& a : ack) {
                if (!line.ReadByte(a, m_opt.ackTimeoutMs)) {
                    // The PC has stopped answering: the recorder gives up.
                    FallSilent(line);
                    return;
                }
                // Only the first of the four bytes can be the upload byte. It is consumed here, so
                // the flag tells Serve to answer it without reading it again.
                if (&a == ack && a == 0xAA && UploadSpeed(line.Baud())) {
                    // The PC closed and opened again, now to program it.
                    m_pendingUpload = true;
                    return;
                }
            }
            const bool tail = ack[1] == 0x83 && ack[2] == 0xFF && ack[3] == 0xFF;
            if (tail && ack[0] == okCode) {
                std::lock_guard<std::mutex> lock(m_mutex);
                ++m_seen.accepted;
                break;
            }
            if (tail && ack[0] == okCode + 1) {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    ++m_seen.refused;
                }
                // attempt starts at 0, so maxResends 3 allows four sendings; after the fourth
                // refusal the packet is dropped and the plan goes on with the next.
                if (attempt >= m_opt.maxResends)
                    break;
                continue;
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_seen.unexpected.insert(m_seen.unexpected.end(), ack, ack + 4);
            }
            // No acknowledgement: perhaps the PC opens anew (over Bluetooth
            // the link stays up between the probe and the download).
            for (std::uint8_t a : ack)
                m_pendingOpen = Feed(a, line.Baud()) || m_pendingOpen;
            // The window keeps a partly received request, and Serve feeds it the remaining bytes.
            // Feed stands left of the || above so that it runs for each byte, even once a request
            // has completed.
            return;
        }
    }

    if (m_opt.extended) {
        std::uint8_t b = 0;
        if (line.ReadByte(b, m_opt.patientWaitMs) && b == 'T') {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                ++m_seen.patientRequests;
            }
            if (!Send(line, PatientPacket(rec.patient, static_cast<int>(rec.readings.size())))) {
                FallSilent(line);
                return;
            }
        } else if (b != 0) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_seen.unexpected.push_back(b);
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Reached only after the whole plan has been gone through and the wait for 'T' is over;
        // the earlier returns leave the flag as it was.
        m_seen.finished = true;
    }
    FallSilent(line);
}

// Serve has already answered the opening 0xAA. Unless a fault is set, each of the 70 bytes is
// acknowledged before the next is read. An upload that breaks off is not recorded, as DecodeUpload
// runs only after the last byte.
void Recorder::TakeUpload(Line& line) {
    const Faults& f = m_opt.faults;
    std::array<std::uint8_t, 70> raw{};
    const std::uint8_t yes = 'l', no = 'n';
    for (int i = 0; i < 70; ++i) {
        if (!line.ReadByte(raw[static_cast<std::size_t>(i)], 30000))
            return;
        if (f.uploadSilent)
            continue;
        if (i == f.ackOnThirdRead) {
            // The PC reads, waits two seconds, reads again: 'l' comes third.
            if (!line.Write(&no, 1) || !line.Wait(1000) || !line.Write(&no, 1) || !line.Wait(2000))
                return;
        }
        if (!line.Write(&yes, 1))
            return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seen.uploads.push_back(DecodeUpload(raw));
}

void Recorder::Serve(Line& line) {
    m_window.clear();
    m_pendingOpen = false;
    while (!line.Stopping()) {
        // A half-received request must not join up with bytes of the next session.
        if (line.Gone()) {
            m_window.clear();
            m_pendingOpen = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (m_pendingUpload) {
            m_pendingUpload = false;
            const std::uint8_t l = 'l';
            m_window.clear();
            if (line.Write(&l, 1))
                TakeUpload(line);
            continue;
        }
        if (!m_pendingOpen) {
            std::uint8_t b = 0;
            if (!line.ReadByte(b, 20))
                continue;
            const int baud = line.Baud();
            // 0xAA does not occur in kRequest, so testing for it first cannot break up an open
            // request.
            if (b == 0xAA && UploadSpeed(baud)) {
                const std::uint8_t l = 'l';
                m_window.clear();
                if (line.Write(&l, 1))
                    TakeUpload(line);
                continue;
            }
            if (!Feed(b, baud))
                continue;
        }
        // Cleared before Download runs, as Download may set it again for a request that arrived
        // during the transfer.
        m_pendingOpen = false;
        const std::uint8_t answer[6] = {static_cast<std::uint8_t>(m_opt.extended ? 0x34 : 0x02), 0x8F, 0xFF, 0xFE,
                                        0xFD, 0xFC};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_seen.opens;
        }
        line.BeginSession();
        // cutAtByte leaves these six bytes out, as they do not go through Send.
        if (line.Write(answer, 6))
            Download(line);
    }
}

}  // namespace recsim::hv9
