#include "device/ProtocolHV9.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "config/ConfigManager.h"
#include "casefile/CaseFormat.h"
#include "config/IniFile.h"
#include "device/DevicePort.h"
#include "device/Progress.h"
#include "device/TransferCancel.h"
#include "device/TransferUi.h"
#include "platform/CodePage.h"

namespace hv9 = kvwire::hv9;

namespace {

const CString kPatient = u"PATIENT DATA";
const CString kTest1 = u"TEST 1";

bool FileExists(const CString& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(path.ToUtf8()), ec);
}

CString FromAnsi(const std::string& bytes) {
    if (bytes.empty())
        return CString();
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0)
        return CString();
    std::u16string out(static_cast<size_t>(n), u'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
    return CString(std::move(out));
}

// A field the recorder never wrote arrives as 0xFF bytes: it holds no text.
std::string Unwritten(const std::string& field) {
    return std::all_of(field.begin(), field.end(), [](char c) { return static_cast<unsigned char>(c) == 0xFF; })
               ? std::string()
               : field;
}

hv9::CivilTime TimeOf(const BpReading& r) { return {r.year, r.month, r.day, r.hour, r.minute, 0}; }

// "<base>-<k>.kvc" beside "<base>.kvc".
CString Sibling(const CString& path, int k) {
    const int dot = path.ReverseFind(u'.');
    const int slash = path.ReverseFind(u'/');
    CString suffix;
    suffix.Format(u"-%d", k);
    if (dot <= slash)
        return path + suffix;
    return path.Left(dot) + suffix + path.Mid(dot);
}

}  // namespace

// One case file as this download knows it: what it held on disk when first
// touched, and the keys still to be written.
struct CProtocolHV9::CaseImage {
    CString path;
    bool onDisk = false;   // existed before this download touched it
    bool created = false;  // made (emptied) by this download or call
    bool written = false;  // a created file has been written at least once
    int count = 0;
    bool continuable = false;  // its last reading line has the 25 characters of this family
    hv9::CivilTime begin;
    int pendingReadings = 0;
    int writtenReadings = 0;
    std::vector<std::pair<std::pair<CString, CString>, CString>> pending;

    void Set(const CString& section, const CString& key, const CString& value) {
        pending.push_back({{section, key}, value});
    }
    void SetInt(const CString& section, const CString& key, int value) {
        CString v;
        v.Format(u"%d", value);
        Set(section, key, v);
    }
};

CProtocolHV9::CProtocolHV9() = default;
CProtocolHV9::~CProtocolHV9() = default;

void CProtocolHV9::UnpackGroup(const std::uint8_t* first, const std::uint8_t* end, std::vector<std::uint8_t>& out) {
    hv9::UnpackGroup(first, end, out);
}

CString CProtocolHV9::RecordingFolderName() {
    // The English text of the recordings' folder: stored recordings already
    // lie there, and a translated text could hold separators or "..".
    return u"Blood pressure recording";
}

std::string CProtocolHV9::AnsiField(const CString& text, std::size_t maxBytes) {
    // Character by character, so a double-byte character is never split.
    std::string out;
    const std::u16string& s = text.str();
    for (size_t i = 0; i < s.size();) {
        size_t units = (s[i] >= 0xD800 && s[i] <= 0xDBFF && i + 1 < s.size()) ? 2 : 1;
        char buf[16];
        const int n = WideCharToMultiByte(CP_ACP, 0, s.data() + i, static_cast<int>(units), buf, sizeof buf, nullptr,
                                          nullptr);
        if (n <= 0 || out.size() + static_cast<size_t>(n) > maxBytes)
            break;
        out.append(buf, static_cast<size_t>(n));
        i += units;
    }
    return out;
}

// ---- Packets ------------------------------------------------------------------------

bool CProtocolHV9::ReadByteDown(std::uint8_t& out) { return ReadExact(&out, 1, Way::Down); }

CProtocolHV9::ReadEnd CProtocolHV9::ReadOnePacket() {
    if (!ReadByteDown(m_buffer[0]))
        return ReadEnd::Silent;
    const std::size_t length = hv9::BodyLength(m_buffer[0]);
    if (length == 0)
        return ReadEnd::Unknown;
    for (std::size_t i = 1; i <= length; ++i) {
        if (!ReadByteDown(m_buffer[i]))
            return ReadEnd::Broken;
    }
    return ReadEnd::Packet;
}

bool CProtocolHV9::ReadPacket() { return ReadOnePacket() == ReadEnd::Packet; }

bool CProtocolHV9::ParsePacket() {
    const std::uint8_t* body = m_buffer + 1;
    switch (m_buffer[0]) {
    case hv9::kReading: {
        const hv9::ReadingPacket p = hv9::DecodeReading(body);
        // A refused reading is sent again: only an accepted one is kept, or
        // the resend would store it twice.
        if (!p.ok)
            return false;
        BpReading r;
        r.year = p.year;
        r.month = p.month;
        r.day = p.day;
        r.hour = p.hour;
        r.minute = p.minute;
        r.systolic = p.systolic;
        r.mean = p.mean;
        r.diastolic = p.diastolic;
        r.pulse = p.pulse;
        r.errorCode = p.error;
        r.comment = ErrorCodeText(r.errorCode);
        r.included = 1;
        m_readings.push_back(r);
        return true;
    }
    case hv9::kAddress: {
        const hv9::AddressPacket a = hv9::DecodeAddress(body);
        if (!a.ok)
            return false;
        m_bRecording = a.recording;
        m_strAddress = CString::FromUtf8(hv9::AddressText(a.address));
        return true;
    }
    case hv9::kCount: {
        const hv9::CountPacket c = hv9::DecodeCount(body);
        if (!c.ok)
            return false;
        m_nAnnounced = c.count;
        m_params.Count = static_cast<int32_t>(std::min<std::uint32_t>(c.count, 0x7FFFFFFF));
        return true;
    }
    case hv9::kPatient: {
        const hv9::PatientPacket p = hv9::DecodePatient(body);
        m_params.Name = FromAnsi(Unwritten(p.name));
        m_params.ID = FromAnsi(Unwritten(p.id));
        m_params.AwakeHour = p.awakeHour;
        m_params.AwakeMin = p.awakeMin;
        m_params.AwakeDuration = p.awakeDuration;
        m_params.AsleepHour = p.asleepHour;
        m_params.AsleepMin = p.asleepMin;
        m_params.AsleepDuration = p.asleepDuration;
        m_params.AwakeStart = p.AwakeStart();
        m_params.AsleepStart = p.AsleepStart();
        m_params.Count = p.count;
        return true;
    }
    default:
        return false;
    }
}

void CProtocolHV9::SendAck(bool ok) {
    const auto ack = hv9::Acknowledge(m_buffer[0], ok);
    if (!ack)
        return;
    if (!Pause(5))
        return;
    for (std::uint8_t b : *ack)
        WriteExact(&b, 1, Way::Down);
}

// ---- Case files --------------------------------------------------------------------

CString CProtocolHV9::FormatReadingLine(const BpReading& r) {
    const bool measured = r.errorCode == 0 || r.errorCode == 3 || r.errorCode == 4;
    const auto inField = [](int v, int max) { return v >= 0 && v <= max; };
    const int magnitude = r.offsetMinutes < 0 ? -r.offsetMinutes : r.offsetMinutes;
    // A value wider than its field would cut into the fields after it.
    const bool fits = inField(r.errorCode, 0xFF) && magnitude <= 0xFFFE &&
                      (!measured || (inField(r.systolic, 0xFFFF) && inField(r.diastolic, 0xFF) &&
                                     inField(r.pulse, 0xFF) && inField(r.mean, 0xFF)));
    return fits ? kv::casefmt::FormatShortLineHV9(r) : CString();
}

CProtocolHV9::CaseImage* CProtocolHV9::Image(const CString& path) {
    auto it = m_images.find(path.str());
    if (it != m_images.end())
        return it->second.get();
    auto img = std::make_unique<CaseImage>();
    img->path = path;
    img->onDisk = FileExists(path);
    if (img->onDisk) {
        CIniFile ini(path, FALSE);
        img->count = ini.GetInt(kTest1, u"Count", 0);
        if (img->count > 0) {
            CString key;
            key.Format(u"%d", img->count);
            img->continuable = ini.GetString(kTest1, key, u"").GetLength() == 25;
            img->begin = {ini.GetInt(kTest1, u"YearBegin", 2000), ini.GetInt(kTest1, u"MonthBegin", 1),
                          ini.GetInt(kTest1, u"DayBegin", 1),   ini.GetInt(kTest1, u"HourBegin", 1),
                          ini.GetInt(kTest1, u"MinBegin", 1),   0};
        }
    }
    CaseImage* raw = img.get();
    m_images.emplace(path.str(), std::move(img));
    m_order.push_back(path.str());
    return raw;
}

bool CProtocolHV9::AppendReading(const CString& path, BpReading r, bool monthly) {
    if (!hv9::IsValidTime(TimeOf(r)))
        return false;
    // The first file of the name that this reading can continue, or that it
    // may create; a file that cannot take it is left as it is.
    for (int k = 1; k < 100; ++k) {
        const CString target = k == 1 ? path : Sibling(path, k);
        CaseImage* img = Image(target);
        const bool hasReadings = img->count > 0;
        if (hasReadings) {
            // A recording never goes into a file this download did not make:
            // two recorders read in the same second must not share one.
            if (m_bSession && !monthly && !img->created)
                continue;
            if (!img->continuable || !hv9::IsValidTime(img->begin))
                continue;
            const long long offset = hv9::CivilMinutes(TimeOf(r)) - hv9::CivilMinutes(img->begin);
            if (offset > 0xFFFE || offset < -0xFFFE)
                continue;
            r.offsetMinutes = static_cast<int>(offset);
            const CString line = FormatReadingLine(r);
            if (line.IsEmpty())
                return false;
            const int n = img->count + 1;
            CString key, commentKey;
            key.Format(u"%d", n);
            commentKey.Format(u"C%d", n);
            img->SetInt(kTest1, u"Count", n);
            img->Set(kTest1, key, line);
            img->Set(kTest1, commentKey, ErrorCodeText(r.errorCode));
            img->count = n;
            ++img->pendingReadings;
        } else {
            r.offsetMinutes = 0;
            const CString line = FormatReadingLine(r);
            if (line.IsEmpty())
                return false;
            // A file without readings (new, or holding none) starts afresh.
            img->created = true;
            img->written = false;
            img->pending.clear();
            img->pendingReadings = 0;
            img->writtenReadings = 0;
            CString address = m_strAddress;
            address.MakeUpper();
            img->Set(kPatient, u"BTH_ADDR", address);
            img->SetInt(kPatient, u"Test Count", 1);
            img->Set(kPatient, u"Type", u"HV9");
            CString date;
            date.Format(monthly ? u"%d/%d/%d %02d:%02d" : u"%d/%d/%d %d:%02d", r.day, r.month, r.year, r.hour,
                        r.minute);
            img->Set(kTest1, u"TestBeginDate", date);
            img->SetInt(kTest1, u"YearBegin", r.year);
            img->SetInt(kTest1, u"MonthBegin", r.month);
            img->SetInt(kTest1, u"DayBegin", r.day);
            img->SetInt(kTest1, u"HourBegin", r.hour);
            img->SetInt(kTest1, u"MinBegin", r.minute);
            img->Set(kTest1, u"StartCount", u"0");
            img->SetInt(kTest1, u"Count", 1);
            img->Set(kTest1, u"1", line);
            img->Set(kTest1, u"C1", ErrorCodeText(r.errorCode));
            img->count = 1;
            img->continuable = true;
            img->begin = TimeOf(r);
            img->pendingReadings = 1;
        }
        // Within a download a file is written again only once it has grown
        // by half: the total stays linear in the number of readings.
        if (m_bSession && img->pendingReadings >= std::max(64, img->writtenReadings))
            Flush(*img);
        return true;
    }
    return false;
}

bool CProtocolHV9::Flush(CaseImage& img) {
    if (img.pending.empty())
        return true;
    bool ok = kvdev::MakeFoldersFor(img.path);
    if (ok) {
        // A file this download made is emptied the first time: whatever lay
        // there before is not part of it.
        CIniFile ini(img.path, img.created && !img.written);
        CIniFile::Batch batch(ini);
        for (const auto& [where, value] : img.pending)
            ok = batch.WriteString(where.first, where.second, value) && ok;
        ok = batch.Commit() && ok;
    }
    if (!ok) {
        m_bFlushFailed = true;
        return false;
    }
    img.pending.clear();
    img.written = true;
    img.onDisk = true;
    img.writtenReadings += img.pendingReadings;
    img.pendingReadings = 0;
    return true;
}

bool CProtocolHV9::FlushCases() {
    bool ok = true;
    for (const auto& key : m_order)
        ok = Flush(*m_images[key]) && ok;
    return ok && !m_bFlushFailed;
}

void CProtocolHV9::BeginSession() {
    m_images.clear();
    m_order.clear();
    m_bFlushFailed = false;
    m_bSession = true;
}

bool CProtocolHV9::WriteHeldCases() {
    const bool ok = FlushCases();
    EndSession();
    return ok;
}

void CProtocolHV9::EndSession() {
    m_bSession = false;
    m_images.clear();
    m_order.clear();
}

bool CProtocolHV9::SaveOrAppendCase(const CString& path) {
    bool ok = true;
    for (const BpReading& r : m_readings) {
        if (!AppendReading(path, r, false)) {
            ok = false;
            break;
        }
    }
    if (!m_bSession) {
        ok = FlushCases() && ok;
        EndSession();
    }
    return ok;
}

bool CProtocolHV9::SaveOrAppendCase2(const CString& folder) {
    bool ok = true;
    for (const BpReading& r : m_readings) {
        CString path;
        path.Format(u"%s/%d/%d.kvc", folder, r.year, r.month);
        if (!AppendReading(path, r, true)) {
            ok = false;
            break;
        }
    }
    if (!m_bSession) {
        ok = FlushCases() && ok;
        EndSession();
    }
    return ok;
}

bool CProtocolHV9::WritePatientSchedule(const CString& path) {
    const auto known = m_images.find(path.str());
    if (known == m_images.end() && !FileExists(path))
        return false;
    CaseImage* img = Image(path);
    DeviceParams& p = m_params;
    // An hour of 24 is no time of day either.
    if (p.AwakeHour >= 24)
        p.AwakeHour = 7;
    if (p.AwakeMin > 59)
        p.AwakeMin = 0;
    if (p.AwakeDuration > 120)
        p.AwakeDuration = 15;
    if (p.AsleepHour >= 24)
        p.AsleepHour = 22;
    if (p.AsleepMin > 59)
        p.AsleepMin = 0;
    if (p.AsleepDuration > 240)
        p.AsleepDuration = 30;
    img->Set(kPatient, u"Name", p.Name);
    img->Set(kPatient, u"ID", p.ID);
    img->Set(kPatient, u"Type", u"HV9");
    img->SetInt(kPatient, u"Test Count", 1);
    img->SetInt(kTest1, u"AwakeHour", p.AwakeHour);
    img->SetInt(kTest1, u"AwakeMin", p.AwakeMin);
    img->SetInt(kTest1, u"AwakeDuration", p.AwakeDuration);
    img->SetInt(kTest1, u"AsleepHour", p.AsleepHour);
    img->SetInt(kTest1, u"AsleepMin", p.AsleepMin);
    img->SetInt(kTest1, u"AsleepDuration", p.AsleepDuration);
    img->SetInt(kTest1, u"Awake Time", p.AwakeStart / 30);
    img->SetInt(kTest1, u"Asleep Time", p.AsleepStart / 30);
    if (!m_bSession) {
        const bool ok = FlushCases();
        EndSession();
        return ok;
    }
    return true;
}

// ---- Download ------------------------------------------------------------------------

int CProtocolHV9::FinishDownload(const CString& text, int state, int result) {
    if (!text.IsEmpty())
        kvdev::ShowTransferMessage(text);
    g_progressState = state;
    return result;
}

int CProtocolHV9::Download(int) {
    if (!m_pPort) {
        g_progressState = PROGRESS_ENDED;
        return 0;
    }
    bool portOpen = false;
    try {
        int opened = 0;
        if (!OpenWithRetry(
                Way::Down, [](int code) { return code == 1 || code == 2; },
                [](int code) {
                    return kvdev::Translate(u"ZuvezOvev", code == -1 ? u"IDS_DEVICE_BTH" : u"IDS_DEVICE");
                },
                1000, &opened))
            return 0;  // the user cancelled the connection prompt
        m_bExtended = opened == 2;
        portOpen = true;
        BeginProgress(kvdev::Translate(u"Global Setting", u"IDS_DOWNLOADING"));

        const CString folder = CaseFolder();
        // A name already taken (another recorder read in the same second)
        // gets a number: one recording, one file.
        const CString first = CasePathNow(RecordingFolderName() + u"/", u"%Y%m%d%H%M%S");
        CString path = first;
        for (int k = 2; FileExists(path) && k < 1000; ++k)
            path = Sibling(first, k);

        g_progressPercent = 20;
        BeginSession();
        m_nAnnounced = -1;
        bool downloaded = false;
        bool recordingUsed = false;
        bool recordingAnnounced = false;
        CString recordingAddress;
        long long recordingReadings = 0;
        ReadEnd end = ReadEnd::Silent;
        for (;;) {
            m_readings.clear();
            std::memset(m_buffer, 0, sizeof m_buffer);
            if (!Pause(50))
                break;
            end = ReadOnePacket();
            if (end != ReadEnd::Packet)
                break;
            const bool ok = ParsePacket();
            SendAck(ok);
            if (m_buffer[0] == hv9::kAddress && ok && m_bRecording) {
                // Another recorder's address: its readings are another recording.
                if (recordingUsed && m_strAddress != recordingAddress) {
                    const CString base = path;
                    for (int k = 2; (FileExists(path) || m_images.count(path.str())) && k < 1000; ++k)
                        path = Sibling(base, k);
                    recordingUsed = false;
                    recordingReadings = 0;
                }
                recordingAnnounced = true;
            }
            if (!m_readings.empty()) {
                downloaded = true;
                if (m_bRecording) {
                    SaveOrAppendCase(path);
                    if (!recordingUsed)
                        recordingAddress = m_strAddress;
                    recordingUsed = true;
                    recordingReadings += static_cast<long long>(m_readings.size());
                } else {
                    SaveOrAppendCase2(folder);
                }
            }
            if (g_progressPercent < 80)
                g_progressPercent += 5;
            if (!Pause(15))
                break;
        }
        m_readings.clear();
        const bool cancelled = kvdev::TransferCancelled();

        g_progressPercent = 80;
        if (m_bExtended && recordingUsed && !cancelled && end != ReadEnd::Broken) {
            const std::uint8_t request = hv9::kPatientRequest;
            WriteExact(&request, 1, Way::Down);
            std::memset(m_buffer, 0, sizeof m_buffer);
            const ReadEnd patient = ReadOnePacket();
            if (patient == ReadEnd::Broken)
                end = ReadEnd::Broken;
            if (patient == ReadEnd::Packet && m_buffer[0] == hv9::kPatient) {
                ParsePacket();
                WritePatientSchedule(path);
                g_progressPercent = 90;
            }
        }
        m_pPort->CloseDown();
        portOpen = false;
        // What was accepted is kept, whatever ended the download.
        const bool saved = FlushCases();
        EndSession();
        g_progressPercent = 100;

        if (cancelled)
            return FinishDownload(CString(), PROGRESS_ENDED, 0);
        if (!saved)
            return FinishDownload(kvdev::Translate(u"Global Setting", u"IDS_FAILEDFILE"), PROGRESS_ENDED, 0);
        // A link that breaks off in a packet, fewer readings than the
        // recorder announced, or a recording announced and nothing of it: the
        // download did not end as the recorder meant it to.
        const bool shortOfCount = m_nAnnounced >= 0 && recordingReadings < m_nAnnounced;
        const bool announcedOnly = recordingAnnounced && m_nAnnounced < 0 && recordingReadings == 0;
        if (end == ReadEnd::Broken || shortOfCount || announcedOnly) {
            CString text = kvdev::Translate(u"Dialog Setting", u"IDS_HV9_INCOMPLETE");
            if (downloaded)
                text += u"\r\n" + folder;
            return FinishDownload(text, PROGRESS_ENDED, 0);
        }
        if (downloaded) {
            CString text;
            text.Format(u"%s\r\n%s", kvdev::Translate(u"Global Setting", u"IDS_MSG_FINISH"), folder);
            return FinishDownload(text, PROGRESS_SAVED, 1);
        }
        return FinishDownload(kvdev::Translate(u"Dialog Setting", u"IDS_NORECIEVE_DATA"), PROGRESS_ENDED, 1);
    } catch (...) {
        // Whatever was accepted before the failure is kept.
        if (portOpen)
            m_pPort->CloseDown();
        if (m_bSession) {
            FlushCases();
            EndSession();
        }
        m_readings.clear();
        return FinishDownload(kvdev::Translate(u"Dialog Setting", u"IDS_HV9_FAILED"), PROGRESS_ENDED, 0);
    }
}

// ---- Upload --------------------------------------------------------------------------

bool CProtocolHV9::BuildUploadPacket() {
    try {
        const DeviceParams& p = m_params;
        hv9::Schedule s;
        s.name = AnsiField(p.Name, 30);
        s.id = AnsiField(p.ID, 11);
        s.isDisplay = p.IsDisplay;
        s.autoMode = p.AutoMode;
        s.awakeHour = p.AwakeHour;
        s.awakeMin = p.AwakeMin;
        s.awakeDuration = p.AwakeDuration;
        s.asleepHour = p.AsleepHour;
        s.asleepMin = p.AsleepMin;
        s.asleepDuration = p.AsleepDuration;
        s.specialHourStart = p.SpecialHourStart;
        s.specialMinStart = p.SpecialMinStart;
        s.specialDuration = p.SpecialDuration;
        s.specialHourEnd = p.SpecialHourEnd;
        s.specialMinEnd = p.SpecialMinEnd;
        s.specialStart = p.SpecialStart;
        s.specialEnd = p.SpecialEnd;
        s.awakeStart = p.AwakeStart;
        s.asleepStart = p.AsleepStart;
        const kvdev::LocalTime now = kvdev::Now();
        const auto packet = hv9::BuildUploadPacket(s, {now.year, now.month, now.day, now.hour, now.minute, now.second});
        std::memcpy(m_buffer, packet.data(), packet.size());
        return true;
    } catch (...) {
        kvdev::ShowTransferMessage(kvdev::Translate(u"Global Setting", u"IDS_COMPRESS_ERROR") + u"PC_Pack");
        return false;
    }
}

int CProtocolHV9::Upload(int) {
    if (!m_pPort) {
        g_progressState = PROGRESS_ENDED;
        return 0;
    }
    bool portOpen = false;
    try {
        // A cancel of the connection prompt programmed nothing: no success.
        if (!OpenWithRetry(
                Way::Up, [](int code) { return code != 0; },
                [](int) { return kvdev::Translate(u"ZuvezOvev", u"IDS_TRY_CANCEL"); }))
            return 0;
        portOpen = true;
        BeginProgress(kvdev::Translate(u"Global Setting", u"IDS_UPLOADING"));
        std::memset(m_buffer, 0, sizeof m_buffer);

        if (!BuildUploadPacket()) {
            // Nothing was sent, so nothing is reported as finished.
            FailTransfer(CString(), Way::Up);
            return 0;
        }
        for (std::size_t i = 0; i < hv9::kUploadLength; ++i) {
            bool accepted = false;
            const bool sent = WriteExact(&m_buffer[i], 1, Way::Up);
            for (int read = 0; sent && read < 10 && !accepted; ++read) {
                std::uint8_t answer = 0;
                if (ReadExact(&answer, 1, Way::Up) && answer == hv9::kUploadAck)
                    accepted = true;
                else if (!Pause(2000))
                    break;
            }
            if (!accepted) {
                FailTransfer(FailureText(u"ZuvezOvev", u"IDS_COM_CLOSED"), Way::Up);
                return 0;
            }
            SetProgress(static_cast<long long>(i), static_cast<long long>(hv9::kUploadLength));
        }
        g_progressPercent = 100;
        g_progressState = PROGRESS_ENDED;
        kvdev::ShowTransferMessage(kvdev::Translate(u"Global Setting", u"IDS_UPLOAD_FINISH"));
        m_pPort->CloseUp();
        return 1;
    } catch (...) {
        g_progressState = PROGRESS_ENDED;
        kvdev::ShowTransferMessage(kvdev::Translate(u"Dialog Setting", u"IDS_UPLOAD_ERROR") + u" PC_UpLoad");
        if (portOpen)
            m_pPort->CloseUp();
        return 0;
    }
}
