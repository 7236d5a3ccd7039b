#include "device/ProtocolBase.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "config/Build.h"
#include "config/ConfigManager.h"
#include "device/TransferCancel.h"
#include "device/TransferClock.h"
#include "device/TransferUi.h"
#include "device/DevicePort.h"
#include "device/DeviceIdentity.h"
#include "device/Progress.h"
#include "config/IniFile.h"
#include "config/Language.h"
#include "platform/CodePage.h"
#include "platform/Debug.h"
#include "platform/MessageBox.h"

CProtocolBase::CProtocolBase() {
    m_params.Reset();
}

CProtocolBase::~CProtocolBase() = default;

int CProtocolBase::Download(int) { return 1; }
int CProtocolBase::Upload(int) { return 1; }
int CProtocolBase::Reserved(int) { return 1; }

bool CProtocolBase::SetParams(DeviceParams params) {
    m_params = std::move(params);
    return true;
}

int CProtocolBase::ReadDeviceParams(int, DeviceParams&, std::vector<int32_t>&) { return 0; }
int CProtocolBase::Probe() { return 0; }

namespace {

// Writes the leftmost `width` characters of `text` into line[pos...].
void Put(char16_t* line, int pos, const char* text, int width) {
    for (int i = 0; i < width && text[i] != '\0'; ++i) line[pos + i] = static_cast<char16_t>(text[i]);
}

void PutHex(char16_t* line, int pos, uint32_t value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", width, value);
    Put(line, pos, buf, width);
}

}  // namespace

CString CProtocolBase::FormatReadingLine(BpReading r) {
    char16_t line[26];
    for (char16_t& c : line) c = u'0';

    uint32_t sys = static_cast<uint16_t>(r.systolic);
    if (sys > 270) sys = 0;
    uint32_t dia = static_cast<uint8_t>(r.diastolic);
    const uint32_t pulse = static_cast<uint8_t>(r.pulse);
    uint32_t mean = static_cast<uint8_t>(r.mean);
    if (sys <= mean || mean <= dia) sys = dia = mean = 0;

    char off[24];
    static constexpr int kOffsetPos[7] = {0, 1, 12, 13, 14, 15, 23};
    if (g_nModelType == MODEL_R4) {
        std::snprintf(off, sizeof off, "%07d", r.offsetMinutes);
        for (int i = 0; i < 7 && off[i] != '\0'; ++i) line[kOffsetPos[i]] = static_cast<char16_t>(off[i]);
    } else {
        const uint32_t magnitude = r.offsetMinutes < 0 ? 0u - static_cast<uint32_t>(r.offsetMinutes)
                                                       : static_cast<uint32_t>(r.offsetMinutes);
        std::snprintf(off, sizeof off, "%06X", magnitude);
        for (int i = 0; i < 6 && off[i] != '\0'; ++i) line[kOffsetPos[i]] = static_cast<char16_t>(off[i]);
        if (r.offsetMinutes < 0) line[24] = u'1';
    }

    PutHex(line, 2, sys, 4);
    PutHex(line, 6, dia, 2);
    PutHex(line, 8, pulse, 2);
    PutHex(line, 10, mean, 2);
    PutHex(line, 16, static_cast<uint32_t>(r.errorCode), 2);
    line[18] = r.marker == 1 ? u'1' : r.marker == 2 ? u'2' : u'0';
    const bool excluded = (r.errorCode != 0 && r.errorCode != 3) || r.included == 0;
    line[22] = excluded ? u'1' : u'0';
    return CString(line, 26);
}

CString CProtocolBase::FormatReadingLineR4(BpReading r) {
    auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    CString s;
    s.Format(u"%04X%02X%02X%02X%02X%02X%04X%04X%04X%04X%04X%04X%04X%01X", u(r.year), u(r.month), u(r.day),
             u(r.hour), u(r.minute), 0u, u(r.systolic), u(r.diastolic), u(r.mean), u(r.pulse),
             u(r.deviceValue), u(r.errorCode), u(r.marker), r.included == 0 ? 1u : 0u);
    return s;
}

CString CProtocolBase::SpO2SidePath(const CString& casePath) {
    const int dot = casePath.ReverseFind(u'.');
    if (dot < 0) return casePath + u".SPO";
    return casePath.Left(dot + 1) + u"SPO";
}

// ---- Messages and texts ------------------------------------------------------

namespace {

CString Translate(const char16_t* section, const char16_t* key) {
    return g_Language.Translate(section, key);
}

void ShowError(const CString& text) {
    AfxMessageBox(text, MB_OK);
}

// Creates every missing folder of the file path; false when that fails.
bool MakeSureFolderOf(const CString& path) {
    std::error_code ec;
    const std::filesystem::path p(path.ToUtf8());
    const std::filesystem::path folder = p.parent_path();
    if (folder.empty()) return true;
    if (std::filesystem::is_directory(folder, ec)) return true;
    std::filesystem::create_directories(folder, ec);
    return std::filesystem::is_directory(folder, ec);
}

const CString kPatient = u"PATIENT DATA";
const CString kTest1 = u"TEST 1";
const CString kSpO2 = u"SPO2 DATA";

}  // namespace

CString CProtocolBase::ErrorCodeText(int errorCode) {
    const char16_t* key = nullptr;
    switch (errorCode) {
    case 0:
    case 3: return CString();
    case 1: key = u"IDS_TEST_FAILED"; break;
    case 2: key = u"IDS_FAILED"; break;
    case 4: key = u"IDS_BATTERY_LOW"; break;
    case 5: key = u"IDS_KEY_STOP"; break;
    case 6: key = u"IDS_LOOSE_CUFF"; break;
    case 7: key = u"IDS_AIR_LEAKAGE"; break;
    case 8: key = u"IDS_AIRPRESSURE_ERROR"; break;
    case 9: key = u"IDS_WEAK_SIGNAL"; break;
    case 10: key = u"IDS_OVER_RANGE"; break;
    case 11: key = u"IDS_EXC_SPORT"; break;
    case 12: key = u"IDS_OVER_PRESSURE"; break;
    case 13: key = u"IDS_SIGNAL_SATURATION"; break;
    case 14: key = u"IDS_AIR_LEAKAGE"; break;
    case 15: key = u"IDS_SYS_ERROR"; break;
    case 19: key = u"IDS_TIME_OUT"; break;
    default: key = u"IDS_AIR_LEAKAGE"; break;
    }
    return Translate(u"Global Setting", key);
}

// ---- Case-file writers ---------------------------------------------------------

bool CProtocolBase::SaveABPPatInfoFile(const CString& path) {
    try {
        // A folder that cannot be made means nothing can be written: say so
        // rather than let the download report a saved case.
        if (!MakeSureFolderOf(path)) return false;
        CIniFile ini(path, FALSE);
        CIniFile::Batch b(ini);
        const DeviceParams& p = m_params;
        bool ok = b.WriteString(kPatient, u"Name", p.Name) && b.WriteString(kPatient, u"ID", p.ID) &&
                  b.WriteInt(kPatient, u"Test Count", 1);
        const struct {
            const char16_t* key;
            int value;
        } ints[] = {
            {u"DeviceType", g_nDeviceCode}, {u"ProtocolVersion", g_nProtocolVersion},
            {u"IsDisplay", p.IsDisplay}, {u"AutoMode", p.AutoMode}, {u"AwakeHour", p.AwakeHour},
            {u"AwakeMin", p.AwakeMin}, {u"AwakeDuration", p.AwakeDuration}, {u"AsleepHour", p.AsleepHour},
            {u"AsleepMin", p.AsleepMin}, {u"AsleepDuration", p.AsleepDuration},
            {u"SpecialHourStart", p.SpecialHourStart}, {u"SpecialMinStart", p.SpecialMinStart},
            {u"SpecialDuration", p.SpecialDuration}, {u"SpecialHourEnd", p.SpecialHourEnd},
            {u"SpecialMinEnd", p.SpecialMinEnd}, {u"TimePeriod", p.TimePeriod},
        };
        for (const auto& k : ints) ok = b.WriteInt(kTest1, k.key, k.value) && ok;
        CString time, date;
        time.Format(u"%d:%02d", p.HourBegin, p.MinBegin);
        date.Format(u"%d/%d/%d %s", p.DayBegin, p.MonthBegin, p.YearBegin, time);
        ok = b.WriteString(kTest1, u"TestBeginDate", date) && ok;
        ok = b.WriteInt(kTest1, u"YearBegin", p.YearBegin) && ok;
        ok = b.WriteInt(kTest1, u"MonthBegin", p.MonthBegin) && ok;
        ok = b.WriteInt(kTest1, u"DayBegin", p.DayBegin) && ok;
        ok = b.WriteInt(kTest1, u"HourBegin", p.HourBegin) && ok;
        ok = b.WriteInt(kTest1, u"MinBegin", p.MinBegin) && ok;
        ok = b.WriteInt(kTest1, u"Awake Time", p.AwakeStart / 30) && ok;
        ok = b.WriteInt(kTest1, u"Asleep Time", p.AsleepStart / 30) && ok;
        if (g_nModelType == MODEL_HV9)
            ok = b.WriteString(kPatient, u"BTH_ADDR",
                               (g_nDeviceCode == 3 || g_nDeviceCode == 4) ? u"000000000201" : u"000000000101") &&
                 ok;
        ok = b.Commit() && ok;
        if (!ok) ShowError(u"CProtocolBase::SaveABPPatInfoFile()Error!");
        return ok;
    } catch (...) {
        ShowError(u"CProtocolBase::SaveABPPatInfoFile()Error!");
        return false;
    }
}

bool CProtocolBase::SaveABPFile(const CString& path) {
    const bool r4 = g_nModelType == MODEL_R4;
    return SaveReadingLines(path, [r4](const BpReading& r) { return r4 ? FormatReadingLineR4(r) : FormatReadingLine(r); });
}

bool CProtocolBase::SaveReadingLines(const CString& path, const std::function<CString(const BpReading&)>& line) {
    try {
        if (!MakeSureFolderOf(path)) {
            ShowError(Translate(u"Global Setting", u"IDS_FAILEDFILE"));
            return false;
        }
        CIniFile ini(path, FALSE);
        CIniFile::Batch b(ini);
        bool ok = true;
        int n = 0;
        for (const BpReading& r : m_readings) {
            ++n;
            CString key, commentKey;
            key.Format(u"%d", n);
            commentKey.Format(u"C%d", n);
            ok = b.WriteString(kTest1, key, line(r)) && ok;
            const CString text = ErrorCodeText(r.errorCode);
            ok = b.WriteString(kTest1, commentKey, text) && ok;
            OutputDebugStringW(commentKey + u" " + kTest1 + u" " + text);
        }
        ok = b.WriteInt(kTest1, u"Count", n) && ok;
        ok = b.Commit() && ok;
        if (!ok) ShowError(u"CProtocolBase::SaveABPFile()Error!");
        return ok;
    } catch (...) {
        ShowError(u"CProtocolBase::SaveABPFile()Error!");
        return false;
    }
}

bool CProtocolBase::SaveSpO2File(const CString& path) {
    try {
        if (!MakeSureFolderOf(path)) return false;
        CIniFile ini(path, FALSE);
        const int announced = m_params.SpO2DataCount;
        if (announced <= 0) return true;

        g_progressText = Translate(u"Global Setting", u"IDS_CHANGESPO2DATA");
        g_progressPercent = 0;
        g_progressState = PROGRESS_RUNNING;

        // Each field is cut to its width so one odd value cannot shift every
        // later sample out of the 12-character grid.
        std::u16string text;
        text.reserve(m_samples.size() * 12);
        char group[16];
        size_t done = 0;
        for (const SpO2Sample& s : m_samples) {
            std::snprintf(group, sizeof group, "%02X%02X%08X", static_cast<unsigned>(s.spo2) & 0xFFu,
                          static_cast<unsigned>(s.pulse) & 0xFFu, static_cast<uint32_t>(s.seconds));
            for (int i = 0; i < 12; ++i) text.push_back(static_cast<char16_t>(group[i]));
            ++done;
            g_progressPercent = std::min(100, static_cast<int>(done * 100.0 / announced));
        }

        CIniFile::Batch b(ini);
        const DeviceParams& p = m_params;
        bool ok = b.WriteInt(kSpO2, u"DataCount", static_cast<int>(m_samples.size()));
        ok = b.WriteInt(kSpO2, u"YearBegin", p.YearBegin) && ok;
        ok = b.WriteInt(kSpO2, u"MonthBegin", p.MonthBegin) && ok;
        ok = b.WriteInt(kSpO2, u"DayBegin", p.DayBegin) && ok;
        ok = b.WriteInt(kSpO2, u"HourBegin", p.HourBegin) && ok;
        ok = b.WriteInt(kSpO2, u"MinBegin", p.MinBegin) && ok;
        ok = b.WriteInt(kSpO2, u"SecBegin", p.SecBegin) && ok;
        b.DeleteKey(kSpO2, u"DATA PACK");

        bool sideWritten = false;
        {
            const std::string sidePath = SpO2SidePath(path).ToUtf8();
            std::ofstream f(sidePath, std::ios::binary | std::ios::trunc);
            if (f) {
                std::string bytes(text.size() * 2, '\0');
                for (size_t i = 0; i < text.size(); ++i) {
                    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
                    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
                }
                f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                f.close();
                sideWritten = !f.fail();
                if (!sideWritten) std::remove(sidePath.c_str());
            }
        }
        ok = b.WriteString(kSpO2, u"DATA PACK", sideWritten ? CString(u"SPO") : CString(std::move(text))) && ok;
        ok = b.Commit() && ok;
        if (!ok) ShowError(u"CProtocolBase::SaveSpO2File()Error!");
        return ok;
    } catch (...) {
        ShowError(u"CProtocolBase::SaveSpO2File()Error!");
        return false;
    }
}

// ---- Shared transfer steps -------------------------------------------------------

bool CProtocolBase::OpenWithRetry(Way way, const std::function<bool(int)>& opened,
                                  const std::function<CString(int)>& retryText, int pauseMs, int* code) {
    if (!m_pPort) {
        g_progressState = PROGRESS_ENDED;
        return false;
    }
    for (;;) {
        if (kvdev::TransferCancelled()) {
            g_progressState = PROGRESS_ENDED;
            return false;
        }
        const int result = way == Way::Up ? m_pPort->OpenToUp() : m_pPort->OpenToDown();
        if (code)
            *code = result;
        if (opened(result))
            return true;
        g_progressState = PROGRESS_ASKING;
        if (!kvdev::AskRetry(retryText(result))) {
            g_progressState = PROGRESS_ENDED;
            return false;
        }
        g_progressPercent = 0;
        g_progressState = PROGRESS_RUNNING;
        if (!kvdev::TransferSleep(pauseMs)) {
            g_progressState = PROGRESS_ENDED;
            return false;
        }
    }
}

void CProtocolBase::FailTransfer(const CString& text, Way way) {
    g_progressState = PROGRESS_ENDED;
    if (m_pPort) {
        if (way == Way::Up)
            m_pPort->CloseUp();
        else
            m_pPort->CloseDown();
    }
    if (!text.IsEmpty() && !kvdev::TransferCancelled())
        kvdev::ShowTransferMessage(text);
}

CString CProtocolBase::FailureText(const char16_t* section, const char16_t* key) {
    return kvdev::TransferCancelled() ? CString() : kvdev::Translate(section, key);
}

bool CProtocolBase::ReadExact(void* buffer, int count, Way way, int piece) {
    auto* out = static_cast<uint8_t*>(buffer);
    if (count > 0)
        std::fill(out, out + count, uint8_t{0});
    if (!m_pPort || count < 0)
        return false;
    const int step = piece > 0 ? piece : count;
    for (int done = 0; done < count;) {
        const int n = std::min(step, count - done);
        if (kvdev::TransferCancelled())
            return false;
        const bool whole = way == Way::Up ? m_pPort->ReadUp(out + done, n) : m_pPort->ReadDown(out + done, n);
        if (!whole || kvdev::TransferCancelled())
            return false;
        done += n;
    }
    return !kvdev::TransferCancelled();
}

bool CProtocolBase::WriteExact(const void* data, int count, Way way) {
    if (!m_pPort || count < 0 || kvdev::TransferCancelled())
        return false;
    const bool ok = way == Way::Up ? m_pPort->WriteUp(data, count) : m_pPort->WriteDown(data, count);
    return ok && !kvdev::TransferCancelled();
}

bool CProtocolBase::Pause(int ms) { return kvdev::TransferSleep(ms); }

bool CProtocolBase::WaitUntil(const std::function<bool()>& ready, int timeoutMs, int pollMs) {
    const long long end = kvdev::TransferNowMs() + std::max(0, timeoutMs);
    for (;;) {
        if (kvdev::TransferCancelled())
            return false;
        if (ready())
            return true;
        if (kvdev::TransferNowMs() >= end)
            return false;
        if (!kvdev::TransferSleep(std::max(1, pollMs)))
            return false;
    }
}

void CProtocolBase::BeginProgress(const CString& caption) {
    g_progressPercent = 0;
    g_progressState = PROGRESS_RUNNING;
    g_progressText = caption;
}

void CProtocolBase::SetProgress(long long done, long long total) {
    if (total <= 0)
        return;
    const long long percent = static_cast<long long>(static_cast<double>(done) * 100.0 / static_cast<double>(total));
    g_progressPercent = static_cast<int>(std::clamp<long long>(percent, 0, 100));
}

void CProtocolBase::EndSaved(const CString& path) {
    kvdev::ShowTransferMessage(kvdev::Translate(u"Case Setting", u"IDS_FILESAVE") + u"\n\"" + path + u"\"");
    g_progressState = PROGRESS_SAVED;
}

CString CProtocolBase::CaseFolder() { return g_pConfig ? g_pConfig->m_strPatientFilePath : CString(); }

CString CProtocolBase::CasePathNow(const CString& prefix, const char16_t* timeFormat) {
    return CaseFolder() + u"/" + prefix + kvdev::Now().Format(timeFormat) + u".kvc";
}

CString CProtocolBase::CasePathFromStart(const CString& prefix) const {
    const DeviceParams& p = m_params;
    CString year;
    year.Format(u"%d", p.YearBegin);
    CString stamp;
    stamp.Format(u"%s%02d%02d%02d%02d", year.Right(2), p.MonthBegin, p.DayBegin, p.HourBegin, p.MinBegin);
    return CaseFolder() + u"/" + prefix + stamp + u".kvc";
}

// ---- Steps of the byte-echo families -------------------------------------------

bool CProtocolBase::SendByteExpectEcho(std::uint8_t byte, std::uint8_t expected) {
    if (!WriteExact(&byte, 1, Way::Down) || !Pause(5))
        return false;
    std::uint8_t echo = 0;
    return ReadExact(&echo, 1, Way::Down) && echo == expected;
}

void CProtocolBase::DiscardInput(Way way, int maxBytes) {
    std::uint8_t b = 0;
    for (int i = 0; i < maxBytes && ReadExact(&b, 1, way); ++i) {
    }
}

bool CProtocolBase::SendAcknowledged(const std::uint8_t* data, int count, std::uint8_t ack, int ackWaitMs) {
    for (int i = 0; i < count; ++i) {
        if (!WriteExact(data + i, 1, Way::Up))
            return false;
        bool acknowledged = false;
        for (int r = 0; r < 10 && !acknowledged; ++r) {
            std::uint8_t answer = 0;
            acknowledged = ReadExact(&answer, 1, Way::Up) && answer == ack;
            if (!acknowledged && !Pause(ackWaitMs))
                return false;
        }
        if (!acknowledged)
            return false;
        SetProgress(i, count);
    }
    return true;
}

std::string CProtocolBase::ToAnsiField(const CString& text, size_t maxBytes) {
    std::string out;
    const std::u16string& s = text.str();
    for (size_t i = 0; i < s.size();) {
        // One character: a surrogate pair stays together.
        const size_t units = (s[i] >= 0xD800 && s[i] < 0xDC00 && i + 1 < s.size()) ? 2 : 1;
        char bytes[8];
        const int n = WideCharToMultiByte(CP_ACP, 0, s.data() + i, static_cast<int>(units), bytes, sizeof bytes,
                                          nullptr, nullptr);
        if (n <= 0 || out.size() + static_cast<size_t>(n) > maxBytes)
            break;
        out.append(bytes, static_cast<size_t>(n));
        i += units;
    }
    return out;
}

CString CProtocolBase::FromAnsiField(const std::string& bytes) {
    if (bytes.empty())
        return CString();
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string w(static_cast<size_t>(std::max(n, 0)), u'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), w.data(), n);
    if (!w.empty() && w.front() == u'\xFEFF')
        w.erase(0, 1);
    return CString(std::move(w));
}

CString CProtocolBase::FreeCasePath(const CString& path) {
    auto exists = [](const CString& p) {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::path(p.ToUtf8()), ec);
    };
    if (!exists(path))
        return path;
    const int dot = path.ReverseFind(u'.');
    const int slash = path.ReverseFind(u'/');
    const CString stem = dot > slash ? path.Left(dot) : path;
    const CString ext = dot > slash ? path.Mid(dot) : CString();
    for (int n = 2; n < 1000; ++n) {
        CString candidate;
        candidate.Format(u"%s-%d%s", stem, n, ext);
        if (!exists(candidate))
            return candidate;
    }
    return path;
}

bool CProtocolBase::SaveCaseWhole(const CString& path, const std::function<bool(const CString& file)>& write) {
    namespace fs = std::filesystem;
    if (!kvdev::MakeFoldersFor(path))
        return false;
    const int slash = path.ReverseFind(u'/');
    const int dot = path.ReverseFind(u'.');
    const CString folder = slash >= 0 ? path.Left(slash + 1) : CString();
    const CString stem = path.Mid(slash + 1, (dot > slash ? dot : path.GetLength()) - slash - 1);
    // A dot file: no case list shows it while it is written.
    const CString temp = folder + u"." + stem + u".part";
    const fs::path tempFile(temp.ToUtf8()), tempSide(SpO2SidePath(temp).ToUtf8());
    const fs::path caseFile(path.ToUtf8()), sideFile(SpO2SidePath(path).ToUtf8());
    std::error_code ec;
    auto discard = [&] {
        fs::remove(tempFile, ec);
        fs::remove(tempSide, ec);
    };
    discard();
    bool ok = false;
    try {
        ok = write(temp);
    } catch (...) {
        ok = false;
    }
    if (ok && fs::exists(tempSide, ec)) {
        fs::rename(tempSide, sideFile, ec);
        ok = !ec;
    }
    if (ok) {
        fs::rename(tempFile, caseFile, ec);
        ok = !ec;
    }
    if (!ok)
        discard();
    return ok;
}
