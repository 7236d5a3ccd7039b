/*
 * Downloads the recordings of one recorder user or of three in a row, and writes a case file for
 * each user that has readings. Download settles the user, opens the down side and calls
 * ReadUserBlock once per block; a block is a user byte, a count byte and that many 12-byte
 * readings. ReadReading fills m_buffer, ParseReading appends it to m_readings, and SaveCase turns
 * the list and m_params into the file. Both members are reused from block to block, so a user's
 * case must be saved before the next block is read.
 */
#include "device/ProtocolR4.h"

#include <cstring>

#include "casefile/CaseFormat.h"
#include "config/ConfigManager.h"
#include "config/IniFile.h"
#include "device/DevicePort.h"
#include "device/Progress.h"
#include "device/TransferCancel.h"
#include "device/TransferUi.h"
#include "device/wire/CivilTime.h"
#include "device/wire/R4Wire.h"

namespace casekey = kv::casefmt::key;

namespace {

// Minutes from the start to a reading, both at second 0, on the calendar the
// recorder writes (no time zone, no daylight saving).
long long CivilMinutes(int year, int month, int day, int hour, int minute) {
    return kvwire::CivilMinutes({year, month, day, hour, minute, 0});
}

void CivilFromMinutes(long long minutes, int& year, int& month, int& day, int& hour, int& minute) {
    const kvwire::CivilTime t = kvwire::CivilFromMinutes(minutes);
    year = t.year;
    month = t.month;
    day = t.day;
    hour = t.hour;
    minute = t.minute;
}

// The day comes first here, while CivilMinutes takes the year first. Only the minute is padded: 5
// March 2024 at 7:05 gives "5/3/2024 7:05".
CString DateText(int day, int month, int year, int hour, int minute) {
    CString time;
    time.Format(u"%d:%02d", hour, minute);
    CString text;
    text.Format(u"%d/%d/%d %s", day, month, year, time);
    return text;
}

}  // namespace

bool CProtocolR4::ReadByte(std::uint8_t& out) { return ReadExact(&out, 1); }

bool CProtocolR4::ReadReading() {
    // The recorder sends a reading as twelve bytes; they are read one at a
    // time, as the serial time-outs are tuned for single bytes.
    return ReadExact(m_buffer, static_cast<int>(kvwire::r4::kReadingSize), Way::Down, 1);
}

// Decodes the 12 bytes in m_buffer, so it must follow a successful ReadReading. The reading
// carries its own date and time; its offset from the start is worked out later, in SaveCase.
bool CProtocolR4::ParseReading() {
    const kvwire::r4::Reading w = kvwire::r4::DecodeReading(m_buffer);
    BpReading r;
    r.included = 1;
    r.systolic = w.systolic;
    r.diastolic = w.diastolic;
    r.pulse = w.pulse;
    r.mean = w.mean;
    r.year = w.year;
    r.month = w.month;
    r.day = w.day;
    r.hour = w.hour;
    r.minute = w.minute;
    r.errorCode = w.error;
    r.comment = ErrorCodeText(r.errorCode);
    m_readings.push_back(r);
    return true;
}

// Reads one block in wire order and saves it. On Failed the user has already been told, so
// Download adds no message; on Empty or Saved the port stays open for the next block.
CProtocolR4::BlockEnd CProtocolR4::ReadUserBlock(bool singleUser) {
    std::memset(m_buffer, 0, sizeof m_buffer);
    std::uint8_t userByte = 0;
    if (!ReadByte(userByte)) {
        FailTransfer(FailureText(u"Dialog Setting", u"IDS_DOWNLOAD_INCOMPLETE"));
        return BlockEnd::Failed;
    }
    const int user = kvwire::r4::UserOfBlock(userByte);
    // A result of 0 means the byte names no user; the count and readings behind it cannot be
    // relied on, so the transfer ends here.
    if (user == 0) {
        FailTransfer(kvdev::Translate(u"Dialog Setting", u"IDS_DOWLOAD_ERRORR4"));
        return BlockEnd::Failed;
    }
    // The names are made from the user number: user 2 becomes "num2" with ID "02".
    m_params.Name.Format(u"num%d", user);
    m_params.ID.Format(u"%02d", user);

    std::uint8_t count = 0;
    if (!ReadByte(count)) {
        // A block header that breaks off is a lost link, not an empty user.
        FailTransfer(FailureText(u"Dialog Setting", u"IDS_DOWNLOAD_INCOMPLETE"));
        return BlockEnd::Failed;
    }
    // The count is a single byte, so a block holds at most 255 readings.
    m_params.Count = count;
    if (count == 0) {
        // With one user asked for, no readings means there is nothing to deliver, and the download
        // fails. In a run over three users it is an ordinary result, and the next block follows.
        if (singleUser) {
            FailTransfer(kvdev::Translate(u"Dialog Setting", u"IDS_NORECIEVE_DATA"));
            return BlockEnd::Failed;
        }
        return BlockEnd::Empty;
    }

    m_readings.clear();
    for (int j = 0; j < count; ++j) {
        std::memset(m_buffer, 0, sizeof m_buffer);
        const bool ok = Pause(50) && ReadReading();
        if (!ok) {
            // Nothing of this user is written: a case with readings of zeros
            // would look like a recording.
            m_readings.clear();
            FailTransfer(FailureText(u"Dialog Setting", u"IDS_DOWNLOAD_INCOMPLETE"));
            return BlockEnd::Failed;
        }
        ParseReading();
        // The first reading's time serves as the start of the recording. SaveCase measures the
        // offsets from it, so the first offset is 0.
        if (j == 0) {
            const BpReading& first = m_readings.front();
            m_params.YearBegin = first.year;
            m_params.MonthBegin = first.month;
            m_params.DayBegin = first.day;
            m_params.HourBegin = first.hour;
            m_params.MinBegin = first.minute;
        }
        if (!Pause(15)) {
            m_readings.clear();
            FailTransfer(CString());
            return BlockEnd::Failed;
        }
        // Progress is counted per block, so it starts again with each user that has readings.
        SetProgress(j + 1, count);
    }

    CString prefix;
    // The user number goes into the file name, which keeps apart the cases of users saved within
    // the same minute.
    prefix.Format(u"%02d", user);
    const CString path = CasePathNow(prefix);
    if (!SaveCase(path)) {
        m_readings.clear();
        FailTransfer(kvdev::Translate(u"Global Setting", u"IDS_FAILEDFILE"));
        return BlockEnd::Failed;
    }
    EndSaved(path);
    return BlockEnd::Saved;
}

int CProtocolR4::Download(int mode) {
    // Modes 4 to 7 choose selector 1 to 4: mode 5 gives 5 - 3 = 2, and mode 7 gives 4, which
    // stands for three users in a row. Another mode leaves the selector as it was. The port is
    // told before it is opened; a port of another type is skipped.
    if (mode >= 4 && mode <= 7) {
        m_nUserSelector = mode - 3;
        if (auto* r4 = dynamic_cast<CDevicePortR4*>(m_pPort))
            r4->SetUser(m_nUserSelector);
    }
    // Just codes 1 and 2 count as open. Codes 0 and 3 have messages of their own, and the rest
    // share one.
    const bool opened = OpenWithRetry(
        Way::Down, [](int code) { return code == 1 || code == 2; },
        [](int code) {
            const char16_t* key = code == 0 ? u"IDS_DEVICE_BTH" : code == 3 ? u"IDS_DEVICE" : u"IDS_TRY_CANCEL";
            return kvdev::Translate(u"ZuvezOvev", key);
        });
    if (!opened)
        return 0;

    BeginProgress(kvdev::Translate(u"Global Setting", u"IDS_DOWNLOADING"));

    // This can happen only when the mode did not set the selector. The port is already open at
    // this point, so this exit has to close it.
    if (m_nUserSelector < 1 || m_nUserSelector > 4) {
        g_progressState = PROGRESS_ENDED;
        kvdev::ShowTransferMessage(kvdev::Translate(u"Dialog Setting", u"IDS_SET_ERRORR4"));
        m_pPort->CloseDown();
        return 0;
    }

    const bool all = m_nUserSelector == 4;
    const int blocks = all ? 3 : 1;
    int empty = 0;
    for (int b = 0; b < blocks; ++b) {
        const BlockEnd end = ReadUserBlock(!all);
        // One failed block ends the run, since the next block could not be found in the byte
        // stream. Cases saved for earlier users are not taken back here.
        if (end == BlockEnd::Failed) {
            m_readings.clear();
            return 0;
        }
        if (end == BlockEnd::Empty)
            ++empty;
    }

    m_pPort->CloseDown();
    m_readings.clear();
    // Only a run over three users gets here with empty blocks, as a single empty user has already
    // returned Failed. Two empty users and one saved still give 1.
    if (empty == blocks) {
        g_progressState = PROGRESS_ENDED;
        kvdev::ShowTransferMessage(kvdev::Translate(u"Dialog Setting", u"IDS_NORECIEVE_DATA"));
        return 0;
    }
    return 1;
}

bool CProtocolR4::SaveCase(const CString& path) {
    // One rewrite of the file for the whole case (a key at a time would
    // rewrite it once per reading), and it replaces an earlier case of the same
    // name only once complete: one user downloaded twice in a minute gets the
    // same name.
    std::vector<std::pair<CString, CString>> lines;
    const bool ok = WriteWholeCase(path, [&](CIniFile::Batch& batch) {
        const auto& p = m_params;
        bool queued = batch.WriteString(kv::casefmt::kPatientSection, casekey::Name, p.Name);
        // The call stands before "&& queued" so that each write is made even after an earlier one
        // failed, while a single failure still makes the result false.
        queued = batch.WriteString(kv::casefmt::kPatientSection, casekey::ID, p.ID) && queued;
        queued = batch.WriteInt(kv::casefmt::kPatientSection, casekey::Count, p.Count) && queued;
        queued = batch.WriteInt(kv::casefmt::kPatientSection, casekey::TestCount, 1) && queued;
        queued = batch.WriteString(kv::casefmt::kPatientSection, casekey::Type, u"R4") && queued;

        const CString test = kv::casefmt::kFirstTestSection;
        queued = batch.WriteString(test, casekey::TestBeginDate,
                                   DateText(p.DayBegin, p.MonthBegin, p.YearBegin, p.HourBegin, p.MinBegin)) &&
                 queued;
        queued = batch.WriteInt(test, casekey::YearBegin, p.YearBegin) && queued;
        queued = batch.WriteInt(test, casekey::MonthBegin, p.MonthBegin) && queued;
        queued = batch.WriteInt(test, casekey::DayBegin, p.DayBegin) && queued;
        queued = batch.WriteInt(test, casekey::HourBegin, p.HourBegin) && queued;
        queued = batch.WriteInt(test, casekey::MinBegin, p.MinBegin) && queued;
        queued = batch.WriteInt(test, casekey::Count, p.Count) && queued;

        const long long start = CivilMinutes(p.YearBegin, p.MonthBegin, p.DayBegin, p.HourBegin, p.MinBegin);
        lines.reserve(m_readings.size());
        int n = 0;
        for (BpReading& r : m_readings) {
            ++n;
            // Working on calendar minutes carries the offset over midnight and month ends: a start
            // on 31 January at 23:50 and a reading on 1 February at 0:10 give 20. The offset is
            // stored in the list itself, because the end date below needs it.
            r.offsetMinutes = static_cast<int>(CivilMinutes(r.year, r.month, r.day, r.hour, r.minute) - start);
            const CString key = kv::casefmt::ReadingKey(n);
            lines.emplace_back(key, FormatReadingLineR4(r));
            queued = batch.WriteString(test, key, lines.back().second) && queued;
        }

        // The end is the time of the last reading in the list; with an empty list it equals the
        // start.
        const int lastOffset = m_readings.empty() ? 0 : m_readings.back().offsetMinutes;
        int y = 0, mo = 0, d = 0, h = 0, mi = 0;
        CivilFromMinutes(start + lastOffset, y, mo, d, h, mi);
        return batch.WriteString(test, casekey::TestEndDate, DateText(d, mo, y, h, mi)) && queued;
    });
    if (!ok)
        return false;

    // What the file holds now, line by line, for the debugger.
    CIniFile ini(path);
    // This reads the lines back for debug output only; a difference does not change the result.
    for (const auto& [key, line] : lines)
        kvdev::DebugOut(line + u" " + ini.GetString(kv::casefmt::kFirstTestSection, key, u""));
    return true;
}
