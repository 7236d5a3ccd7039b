/*
 * Supplies the steps from which a recorder family's transfer is built: opening the port, exact
 * reads and writes, byte-echo requests, progress, and saving the result as a case file. ReadExact
 * and WriteExact carry the byte traffic and turn a cancel into false, so the steps above them only
 * pass that false on. A byte-echo request runs as WriteRequest, ReadEcho, ReadEchoedBlock; these
 * leave their progress in m_answer and m_answerBytes, from which ResumeAnswer continues. The
 * Save...File writers take m_params, m_readings and m_samples, which must be filled first, while
 * WriteWholeCase takes its keys from a callback.
 */
#include "device/ProtocolBase.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "casefile/CaseFormat.h"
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
#include "platform/Profile.h"

namespace casekey = kv::casefmt::key;

CProtocolBase::CProtocolBase() {
    m_params.Reset();
}

CProtocolBase::~CProtocolBase() = default;

// A derived class that does not override one of these reports success, as non-zero means success,
// without any port traffic.
int CProtocolBase::Download(int) { return 1; }
int CProtocolBase::Upload(int) { return 1; }
int CProtocolBase::Reserved(int) { return 1; }

bool CProtocolBase::SetParams(DeviceParams params) {
    m_params = std::move(params);
    return true;
}

int CProtocolBase::ReadDeviceParams(int, DeviceParams&, std::vector<int32_t>&) { return 0; }
int CProtocolBase::Probe() { return 0; }

CString CProtocolBase::FormatReadingLine(BpReading r) {
    return kv::casefmt::FormatShortLine(r, kv::casefmt::BuildOffsetCoding());
}

CString CProtocolBase::FormatReadingLineR4(BpReading r) { return kv::casefmt::FormatLongLine(r); }

CString CProtocolBase::SpO2SidePath(const CString& casePath) { return kv::casefmt::SpO2SidePath(casePath); }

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
    // A bare file name has no parent folder, so there is nothing to create.
    if (folder.empty()) return true;
    if (std::filesystem::is_directory(folder, ec)) return true;
    std::filesystem::create_directories(folder, ec);
    // Looks again instead of using the result of create_directories, which is also false when the
    // folder appeared in the meantime.
    return std::filesystem::is_directory(folder, ec);
}

const CString kPatient = kv::casefmt::kPatientSection;
const CString kTest1 = kv::casefmt::kFirstTestSection;
const CString kSpO2 = kv::casefmt::kSpO2Section;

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
    // Codes without a case of their own, such as 16 or a negative one, get the same text as 7 and
    // 14.
    default: key = u"IDS_AIR_LEAKAGE"; break;
    }
    return Translate(u"Global Setting", key);
}

// ---- Case-file writers ---------------------------------------------------------

bool CProtocolBase::SaveABPPatInfoFile(const CString& path) {
    // An exception from any step below becomes the same message and false as a failed write, so
    // none leaves this method from here.
    try {
        // A folder that cannot be made means nothing can be written: say so
        // rather than let the download report a saved case.
        if (!MakeSureFolderOf(path)) return false;
        CIniFile ini(path, FALSE);
        CIniFile::Batch b(ini);
        const DeviceParams& p = m_params;
        // These three stop at the first failure, unlike the writes below, which go on after one.
        bool ok = b.WriteString(kPatient, casekey::Name, p.Name) && b.WriteString(kPatient, casekey::ID, p.ID) &&
                  b.WriteInt(kPatient, casekey::TestCount, 1);
        const struct {
            const char16_t* name;
            int value;
        } ints[] = {
            {casekey::DeviceType, g_nDeviceCode},
            {casekey::ProtocolVersion, g_nProtocolVersion},
            {casekey::IsDisplay, p.IsDisplay},
            {casekey::AutoMode, p.AutoMode},
            {casekey::AwakeHour, p.AwakeHour},
            {casekey::AwakeMin, p.AwakeMin},
            {casekey::AwakeDuration, p.AwakeDuration},
            {casekey::AsleepHour, p.AsleepHour},
            {casekey::AsleepMin, p.AsleepMin},
            {casekey::AsleepDuration, p.AsleepDuration},
            {casekey::SpecialHourStart, p.SpecialHourStart},
            {casekey::SpecialMinStart, p.SpecialMinStart},
            {casekey::SpecialDuration, p.SpecialDuration},
            {casekey::SpecialHourEnd, p.SpecialHourEnd},
            {casekey::SpecialMinEnd, p.SpecialMinEnd},
            {casekey::TimePeriod, p.TimePeriod},
        };
        // The write stands left of "&& ok" so that it runs even after an earlier key failed. With
        // the operands swapped, the first failure would skip all later keys.
        for (const auto& k : ints) ok = b.WriteInt(kTest1, k.name, k.value) && ok;
        CString time, date;
        time.Format(u"%d:%02d", p.HourBegin, p.MinBegin);
        // Day first, with only the minute padded: day 7, month 3, year 2024 at 8:05 gives
        // "7/3/2024 8:05".
        date.Format(u"%d/%d/%d %s", p.DayBegin, p.MonthBegin, p.YearBegin, time);
        ok = b.WriteString(kTest1, casekey::TestBeginDate, date) && ok;
        ok = b.WriteInt(kTest1, casekey::YearBegin, p.YearBegin) && ok;
        ok = b.WriteInt(kTest1, casekey::MonthBegin, p.MonthBegin) && ok;
        ok = b.WriteInt(kTest1, casekey::DayBegin, p.DayBegin) && ok;
        ok = b.WriteInt(kTest1, casekey::HourBegin, p.HourBegin) && ok;
        ok = b.WriteInt(kTest1, casekey::MinBegin, p.MinBegin) && ok;
        // Stored in whole steps of 30, the remainder dropped: 420 and 449 both give 14.
        ok = b.WriteInt(kTest1, casekey::AwakeTime, p.AwakeStart / 30) && ok;
        ok = b.WriteInt(kTest1, casekey::AsleepTime, p.AsleepStart / 30) && ok;
        if (g_nModelType == MODEL_HV9)
            ok = b.WriteString(kPatient, casekey::BthAddr,
                               (g_nDeviceCode == 3 || g_nDeviceCode == 4) ? u"000000000201" : u"000000000101") &&
                 ok;
        // Commit also runs after a failed write, so the keys that were accepted still go out while
        // the result stays false.
        ok = b.Commit() && ok;
        if (!ok) ShowError(u"CProtocolBase::SaveABPPatInfoFile()Error!");
        return ok;
    } catch (...) {
        ShowError(u"CProtocolBase::SaveABPPatInfoFile()Error!");
        return false;
    }
}

bool CProtocolBase::SaveABPFile(const CString& path) {
    // Looked up once, so all lines of one file have the same form even if the global changes
    // during the save.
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
            // Raised before use, so keys start at 1 and n ends as the count. Three readings use 1,
            // 2 and 3 and store a count of 3; an empty list stores 0.
            ++n;
            const CString key = kv::casefmt::ReadingKey(n);
            const CString commentKey = kv::casefmt::CommentKey(n);
            ok = b.WriteString(kTest1, key, line(r)) && ok;
            // Error codes 0 and 3 give an empty text, and the comment key is still written for
            // them.
            const CString text = ErrorCodeText(r.errorCode);
            ok = b.WriteString(kTest1, commentKey, text) && ok;
            OutputDebugStringW(commentKey + u" " + kTest1 + u" " + text);
        }
        ok = b.WriteInt(kTest1, casekey::Count, n) && ok;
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
        // No announced SpO2 data is a success that writes no SpO2 key, even if m_samples holds
        // something. The test also keeps zero out of the division below.
        if (announced <= 0) return true;

        g_progressText = Translate(u"Global Setting", u"IDS_CHANGESPO2DATA");
        g_progressPercent = 0;
        g_progressState = PROGRESS_RUNNING;

        // Each field is cut to its width so one odd value cannot shift every
        // later sample out of the 12-character grid.
        std::u16string text;
        text.reserve(m_samples.size() * kv::casefmt::kSpO2GroupLength);
        size_t done = 0;
        for (const SpO2Sample& s : m_samples) {
            text += kv::casefmt::FormatSpO2Group(s);
            ++done;
            // Measured against the announced count, which may differ from the number received: 450
            // samples of 600 announced end at 75, and a surplus is held at 100. The stored
            // DataCount is the number received.
            g_progressPercent = std::min(100, static_cast<int>(done * 100.0 / announced));
        }

        CIniFile::Batch b(ini);
        const DeviceParams& p = m_params;
        bool ok = b.WriteInt(kSpO2, casekey::DataCount, static_cast<int>(m_samples.size()));
        ok = b.WriteInt(kSpO2, casekey::YearBegin, p.YearBegin) && ok;
        ok = b.WriteInt(kSpO2, casekey::MonthBegin, p.MonthBegin) && ok;
        ok = b.WriteInt(kSpO2, casekey::DayBegin, p.DayBegin) && ok;
        ok = b.WriteInt(kSpO2, casekey::HourBegin, p.HourBegin) && ok;
        ok = b.WriteInt(kSpO2, casekey::MinBegin, p.MinBegin) && ok;
        ok = b.WriteInt(kSpO2, casekey::SecBegin, p.SecBegin) && ok;
        b.DeleteKey(kSpO2, casekey::DataPack);

        // Replaced, never emptied first: a side file that cannot be written
        // leaves the earlier one whole and the samples go into the case file.
        const bool sideWritten = kv::ReplaceFileDurably(SpO2SidePath(path), SideFileBytes(text));
        // The case file holds either the marker for the side file or the samples themselves. The
        // text is moved only in the second case, after SideFileBytes has read it.
        const CString pack = sideWritten ? CString(kv::casefmt::kSpO2InSideFile) : CString(std::move(text));
        ok = b.WriteString(kSpO2, casekey::DataPack, pack) && ok;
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
    // Left only by a return. Success does not touch the progress state, so the caller sets it to
    // running beforehand, for instance with BeginProgress.
    for (;;) {
        if (kvdev::TransferCancelled()) {
            g_progressState = PROGRESS_ENDED;
            return false;
        }
        const int result = way == Way::Up ? m_pPort->OpenToUp() : m_pPort->OpenToDown();
        if (code)
            *code = result;
        // What a result code means is up to the caller: `opened` judges it, and `code` is filled
        // before that so the caller can also see a refused one.
        if (opened(result))
            return true;
        g_progressState = PROGRESS_ASKING;
        if (!kvdev::AskRetry(retryText(result))) {
            g_progressState = PROGRESS_ENDED;
            return false;
        }
        g_progressPercent = 0;
        g_progressState = PROGRESS_RUNNING;
        // A cancel during the pause ends the loop here, before the port is opened again.
        if (!kvdev::TransferSleep(pauseMs)) {
            g_progressState = PROGRESS_ENDED;
            return false;
        }
    }
}

void CProtocolBase::FailTransfer(const CString& text, Way way) {
    // Set before the port is closed and the message shown, so the polling dialog learns of the end
    // without waiting for either.
    g_progressState = PROGRESS_ENDED;
    if (m_pPort) {
        if (way == Way::Up)
            m_pPort->CloseUp();
        else
            m_pPort->CloseDown();
    }
    // Tested here as well as in FailureText, because the user may cancel after the text was built.
    if (!text.IsEmpty() && !kvdev::TransferCancelled())
        kvdev::ShowTransferMessage(text);
}

CString CProtocolBase::FailureText(const char16_t* section, const char16_t* key) {
    return kvdev::TransferCancelled() ? CString() : kvdev::Translate(section, key);
}

bool CProtocolBase::ReadExact(void* buffer, int count, Way way, int piece) {
    auto* out = static_cast<uint8_t*>(buffer);
    // Cleared before the port is checked, so a caller without a port gets zeros too, not old
    // buffer contents. A negative count leaves the buffer alone and fails below.
    if (count > 0)
        std::fill(out, out + count, uint8_t{0});
    if (!m_pPort || count < 0)
        return false;
    // With count 10 and piece 4 the port is asked for 4, 4 and 2 bytes. A count of 0 skips the
    // loop and succeeds unless the transfer is cancelled.
    const int step = piece > 0 ? piece : count;
    for (int done = 0; done < count;) {
        const int n = std::min(step, count - done);
        if (kvdev::TransferCancelled())
            return false;
        const bool whole = way == Way::Up ? m_pPort->ReadUp(out + done, n) : m_pPort->ReadDown(out + done, n);
        // A cancel during the read fails the step even if the piece came whole, so callers need to
        // test only the result. Pieces read earlier stay in the buffer.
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
    // False does not prove that nothing was sent: a cancel during the call turns a successful
    // write into false.
    return ok && !kvdev::TransferCancelled();
}

bool CProtocolBase::Pause(int ms) { return kvdev::TransferSleep(ms); }

bool CProtocolBase::WaitUntil(const std::function<bool()>& ready, int timeoutMs, int pollMs) {
    // A negative timeout counts as 0, which still gives `ready` one test, because the clock is
    // looked at only after it.
    const long long end = kvdev::TransferNowMs() + std::max(0, timeoutMs);
    for (;;) {
        if (kvdev::TransferCancelled())
            return false;
        if (ready())
            return true;
        // The last test follows the last sleep, so the wait can overrun by almost one poll. With a
        // timeout of 100 and polls of 40, tests fall at about 0, 40, 80 and 120.
        if (kvdev::TransferNowMs() >= end)
            return false;
        // At least 1 ms, so a poll time of 0 or less does not become a busy loop.
        if (!kvdev::TransferSleep(std::max(1, pollMs)))
            return false;
    }
}

void CProtocolBase::BeginProgress(const CString& caption) {
    // The bar goes to 0 before the state says running, so a dialog that sees the new state does
    // not pair it with the previous transfer's percentage. The three values are set separately,
    // and a poll may fall between them.
    g_progressPercent = 0;
    g_progressState = PROGRESS_RUNNING;
    g_progressText = caption;
}

void CProtocolBase::SetProgress(long long done, long long total) {
    if (total <= 0)
        return;
    // Worked out as double so that done * 100 cannot overflow. 1 of 3 gives 33; 5 of 4 gives 125,
    // which the clamp makes 100. A total of 0 or less leaves the bar where it is.
    const long long percent = static_cast<long long>(static_cast<double>(done) * 100.0 / static_cast<double>(total));
    g_progressPercent = static_cast<int>(std::clamp<long long>(percent, 0, 100));
}

void CProtocolBase::EndSaved(const CString& path) {
    kvdev::ShowTransferMessage(kvdev::Translate(u"Case Setting", u"IDS_FILESAVE") + u"\n\"" + path + u"\"");
    // Set only after the message call has returned, unlike FailTransfer, which sets its state
    // first.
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
    // Prefix "R" and a start in year 2024, month 3, day 7 at 8:05 give "R2403070805.kvc".
    stamp.Format(u"%s%02d%02d%02d%02d", year.Right(2), p.MonthBegin, p.DayBegin, p.HourBegin, p.MinBegin);
    return CaseFolder() + u"/" + prefix + stamp + u".kvc";
}

// ---- Whole-case save ---------------------------------------------------------------

std::string CProtocolBase::SideFileBytes(const std::u16string& text) {
    std::string bytes(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        // Low byte first whatever the byte order of the PC, and no byte-order mark: 0x20AC becomes
        // AC 20.
        bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return bytes;
}

bool CProtocolBase::WriteWholeCase(const CString& path, const std::function<bool(CIniFile::Batch&)>& fill,
                                   const std::u16string* sideText) {
    if (path.IsEmpty() || !kvdev::MakeFoldersFor(path))
        return false;
    const int slash = path.ReverseFind(u'/');
    // Runs before this save creates temporaries of its own. "/data/a.kvc" cleans "/data", "/a.kvc"
    // cleans "/", and a bare "a.kvc" cleans the current folder.
    kv::RemoveStaleTemporaries(slash > 0 ? path.Left(slash) : slash == 0 ? CString(u"/") : CString(u"."));
    // The side file goes first, so a new case file never appears before the samples it refers to.
    if (sideText && !kv::ReplaceFileDurably(SpO2SidePath(path), SideFileBytes(*sideText)))
        return false;
    CIniFile::Batch batch(path, CIniFile::Batch::WholeFile::Replace);
    if (!fill(batch)) {
        batch.Discard();
        return false;
    }
    return batch.Commit() != FALSE;
}

// ---- Steps of the byte-echo families -------------------------------------------

bool CProtocolBase::SendByteExpectEcho(std::uint8_t byte, std::uint8_t expected) {
    if (!WriteRequest(byte) || !Pause(5))
        return false;
    return ReadEcho(expected);
}

bool CProtocolBase::WriteRequest(std::uint8_t byte) {
    // Reset before the write, so that after a refused write ResumeAnswer cannot take up the answer
    // to an earlier request.
    m_answer = Answer::NotAsked;
    m_answerBytes = 0;
    return WriteExact(&byte, 1, Way::Down);
}

bool CProtocolBase::ReadEcho(std::uint8_t expected) {
    std::uint8_t echo = 0;
    m_answerBytes = 0;
    // A cancel also ends up as NoEcho; ResumeAnswer therefore tests for the cancel before it looks
    // at the answer.
    if (!ReadExact(&echo, 1, Way::Down)) {
        m_answer = Answer::NoEcho;
        return false;
    }
    m_answer = echo == expected ? Answer::Echoed : Answer::WrongEcho;
    return m_answer == Answer::Echoed;
}

bool CProtocolBase::ReadEchoedBlock(std::uint8_t* block, int size) {
    // Takes the echo as received without checking, so call it only after ReadEcho or
    // SendByteExpectEcho returned true.
    m_answer = Answer::Echoed;
    m_answerBytes = 0;
    if (size > 0)
        std::fill(block, block + size, std::uint8_t{0});
    while (m_answerBytes < size) {
        // Single bytes keep m_answerBytes exact: if 7 of 12 arrive, it stays at 7. One read of 12
        // would only tell that something was missing.
        if (!ReadExact(block + m_answerBytes, 1, Way::Down))
            return false;
        ++m_answerBytes;
    }
    return true;
}

bool CProtocolBase::ResumeAnswer(std::uint8_t expected, std::uint8_t* block, int size) {
    if (kvdev::TransferCancelled())
        return false;
    const Answer answer = m_answer;
    // Used up here, so each request can be resumed once; a second call finds NotAsked, drops the
    // input and fails.
    m_answer = Answer::NotAsked;
    if (answer != Answer::NoEcho && answer != Answer::Echoed) {
        DiscardInput(Way::Down);
        return false;
    }
    // The one read the drop would have spent anyway: nothing in it, and the
    // recorder has not answered at all.
    std::uint8_t next = 0;
    if (!ReadExact(&next, 1, Way::Down))
        return false;
    int have = m_answerBytes;
    // Without an echo so far, the byte just read must be the echo, and the block starts at 0.
    // After a good echo it is the next block byte: with 7 of 12 received it goes to block[7], and
    // the loop reads 8 to 11.
    if (answer == Answer::NoEcho) {
        if (next != expected) {
            DiscardInput(Way::Down);
            return false;
        }
        have = 0;
    } else if (have < size) {
        block[have++] = next;
    }
    for (; have < size; ++have) {
        // After a failure the block may be partly filled, so its contents count only when the
        // method returns true.
        if (!ReadExact(block + have, 1, Way::Down)) {
            DiscardInput(Way::Down);
            return false;
        }
    }
    return !kvdev::TransferCancelled();
}

void CProtocolBase::DiscardInput(Way way, int maxBytes) {
    std::uint8_t b = 0;
    // Stops at the first byte that does not come, at a cancel, or at maxBytes, which keeps a
    // recorder that never stops sending from holding the loop.
    for (int i = 0; i < maxBytes && ReadExact(&b, 1, way); ++i) {
    }
}

bool CProtocolBase::SendAcknowledged(const std::uint8_t* data, int count, std::uint8_t ack, int ackWaitMs) {
    for (int i = 0; i < count; ++i) {
        if (!WriteExact(data + i, 1, Way::Up))
            return false;
        bool acknowledged = false;
        // The byte is written once and only the answer is read again; a wrong answer is dropped.
        // The pause follows the tenth miss too, so with the default wait a missing acknowledge
        // costs 20 seconds plus the read times.
        for (int r = 0; r < 10 && !acknowledged; ++r) {
            std::uint8_t answer = 0;
            acknowledged = ReadExact(&answer, 1, Way::Up) && answer == ack;
            if (!acknowledged && !Pause(ackWaitMs))
                return false;
        }
        if (!acknowledged)
            return false;
        // i starts at 0, so four bytes move the bar to 0, 25, 50 and 75.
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
        // Ends at the first character that does not fit or convert, without trying shorter ones
        // after it. With maxBytes 5, three double-byte characters give 4 bytes; the result is not
        // padded.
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
    // The first call only measures, the second fills the buffer. A failed measurement gives an
    // empty text.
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
        // The error code overload does not throw; a path that cannot be examined counts as free.
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::path(p.ToUtf8()), ec);
    };
    if (!exists(path))
        return path;
    const int dot = path.ReverseFind(u'.');
    const int slash = path.ReverseFind(u'/');
    // Only a dot after the last slash starts an extension: "/a.b/case" becomes "/a.b/case-2", and
    // "/a/case.kvc" becomes "/a/case-2.kvc".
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
    // "/data/a.kvc" has the stem "a", giving the temporaries "/data/.a.part" and "/data/.a.SPO".
    // They lie in the target folder, so the renames below stay within one file system.
    const CString stem = path.Mid(slash + 1, (dot > slash ? dot : path.GetLength()) - slash - 1);
    kv::RemoveStaleTemporaries(slash > 0 ? path.Left(slash) : slash == 0 ? CString(u"/") : CString(u"."));
    // A dot file: no case list shows it while it is written.
    const CString temp = folder + u"." + stem + u".part";
    const fs::path tempFile(temp.ToUtf8()), tempSide(SpO2SidePath(temp).ToUtf8());
    const fs::path caseFile(path.ToUtf8()), sideFile(SpO2SidePath(path).ToUtf8());
    std::error_code ec;
    auto discard = [&] {
        fs::remove(tempFile, ec);
        fs::remove(tempSide, ec);
    };
    // A side file left by an earlier attempt would otherwise pass the exists test below and be
    // moved into place as part of this recording.
    discard();
    bool ok = false;
    try {
        // `write` must use the path it is given, not the final one, since only the temporary and
        // its side file are synced and moved.
        ok = write(temp);
    } catch (...) {
        ok = false;
    }
    // On the disk before the renames, so a power loss cannot leave a renamed
    // but empty case; the folder after them.
    const bool hasSide = ok && fs::exists(tempSide, ec);
    if (ok)
        ok = kv::SyncFileToDisk(temp) && (!hasSide || kv::SyncFileToDisk(SpO2SidePath(temp)));
    // The side file moves before the case file, so a case that becomes visible already has its
    // samples beside it.
    if (ok && hasSide) {
        fs::rename(tempSide, sideFile, ec);
        ok = !ec;
    }
    if (ok) {
        // Replaces a case that already has this name; a caller that wants to keep it picks the
        // path with FreeCasePath first.
        fs::rename(tempFile, caseFile, ec);
        ok = !ec;
    }
    // The result is not counted, because the case is already in place under its final name.
    if (ok)
        kv::SyncFolderOfFile(path);
    if (!ok)
        discard();
    return ok;
}
