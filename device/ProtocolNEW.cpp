/*
 * Talks to a recorder in short command frames, each answered by a lettered acknowledgement, and
 * then moves data blocks either way. Download opens the port's down side and picks a branch by
 * g_nModelType; the branch runs the readers, which decode through m_work into m_params, m_readings
 * and m_samples, and then has these saved as case files. Upload sends the schedule and alarm
 * limits from m_params and relies on m_upOpen to know whether CheckDevice left the up side open.
 * Failing exchanges leave their reason in m_failure, and m_messageShown tells Download whether the
 * user still has to be told.
 */
#include "device/ProtocolNEW.h"

#include <cstdio>
#include <filesystem>

#include "config/Build.h"
#include "config/IniFile.h"
#include "device/DeviceIdentity.h"
#include "device/DevicePort.h"
#include "device/Progress.h"
#include "device/TransferCancel.h"
#include "device/TransferUi.h"
#include "device/wire/NewWire.h"

namespace nw = kvwire::newp;

namespace {

CString Text(const char16_t* section, const char16_t* key) { return kvdev::Translate(section, key); }

// The date goes in without padding, while the padding of the time is up to timeFormat: 3 May 2024,
// 8:05 with "%02d:%02d" gives "3/5/2024 08:05". timeFormat has to take exactly two integers, the
// hour first.
CString DateText(int day, int month, int year, int hour, int minute, const char16_t* timeFormat) {
    CString time;
    time.Format(timeFormat, hour, minute);
    CString text;
    text.Format(u"%d/%d/%d %s", day, month, year, time);
    return text;
}

// The error_code form of the check reports a file system error as "not there" instead of throwing.
bool Exists(const CString& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(path.ToUtf8()), ec);
}

bool FamilyIs(int family) { return g_nModelType == family; }

}  // namespace

// Keeps the low eight bits because a frame has one byte for the code: 300 would go out as 44. The
// range tests with IsCode work on the whole g_nDeviceCode instead.
std::uint8_t CProtocolNEW::CodeByte() const { return static_cast<std::uint8_t>(g_nDeviceCode & 0xFF); }

// Returns false so that a caller can record the reason and leave in one statement. A later call
// overwrites the reason, so the text has to be fetched before the next operation resets m_failure.
bool CProtocolNEW::Fail(Failure why) {
    m_failure = why;
    return false;
}

// Failure::None ends in the default too. That happens when the exchange went well but a later step
// failed, for example when the case file could not be saved after a good read; the user then gets
// the general error text.
CString CProtocolNEW::FailureMessage() const {
    switch (m_failure) {
    case Failure::Link: return Text(u"Dialog Setting", u"IDS_NEW_LINKLOST");
    case Failure::Refused: return Text(u"Dialog Setting", u"IDS_NEW_REFUSED");
    case Failure::Damaged: return Text(u"Dialog Setting", u"IDS_NEW_DAMAGED");
    case Failure::BadDate: return Text(u"Dialog Setting", u"IDS_NEW_BADDATE");
    default: return Text(u"Global Setting", u"IDS_MSG_ERROR");
    }
}

// One command and its acknowledgement. The frame must hold kCommandSize bytes. A write, pause or
// read that does not complete counts as Link, while an answer that came whole but is not the
// acknowledgement for this letter counts as Refused.
bool CProtocolNEW::Exchange(Way way, const std::uint8_t* frame, int preAckPauseMs, std::uint8_t letter) {
    if (!WriteExact(frame, static_cast<int>(nw::kCommandSize), way))
        return Fail(Failure::Link);
    if (preAckPauseMs > 0 && !Pause(preAckPauseMs))
        return Fail(Failure::Link);
    std::uint8_t ack[nw::kAckSize];
    if (!ReadExact(ack, static_cast<int>(nw::kAckSize), way))
        return Fail(Failure::Link);
    if (!nw::IsAck(ack, letter))
        return Fail(Failure::Refused);
    return true;
}

// Uses a fixed request without the device code, so it works before anything is known to match. As
// in Exchange, silence is Link and a wrong reply is Refused.
bool CProtocolNEW::Identity(Way way) {
    std::uint8_t reply[nw::kIdentityReplySize];
    if (!WriteExact(nw::kIdentityRequest.data(), static_cast<int>(nw::kCommandSize), way) ||
        !ReadExact(reply, static_cast<int>(nw::kIdentityReplySize), way))
        return Fail(Failure::Link);
    if (!nw::IsIdentityReply(reply))
        return Fail(Failure::Refused);
    return true;
}

// Sends the close command and expects a 'K' back. Nothing is thrown to the caller: an exception
// gives 0 just as a missing answer does.
int CProtocolNEW::Probe() {
    m_failure = Failure::None;
    try {
        // The command is a temporary, which lives until the end of the full expression; its data
        // pointer is therefore valid for the whole of Exchange but must not be kept beyond it.
        return Exchange(Way::Down, nw::MakeClose(CodeByte()).data(), 0, 'K') ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

// ---- Readers ------------------------------------------------------------------------

bool CProtocolNEW::ReadPatientInfo(int mode) {
    // Each reader starts from a clean reason, so FailureMessage speaks of the latest operation and
    // not of an earlier one that was passed over.
    m_failure = Failure::None;
    g_progressText = Text(u"Global Setting", u"IDS_DOWNLOADING") + Text(u"Message Setting", u"IDS_PATIENT_INFOR");
    g_progressPercent = 20;
    const nw::Command cmd = nw::MakeCommand(CodeByte(), nw::SUB_READ, mode, nw::KIND_PATIENT);
    if (!WriteExact(cmd.data(), static_cast<int>(cmd.size())))
        return Fail(Failure::Link);
    std::uint8_t ack[nw::kAckSize];
    if (!Pause(50) || !ReadExact(ack, static_cast<int>(nw::kAckSize)) || !Pause(5))
        return Fail(Failure::Link);
    // From here the outcome is collected in ok instead of returned at once, so that m_work is
    // emptied and the closing pause is made on the failing paths as well.
    bool ok = true;
    if (!nw::IsAck(ack, 'C')) {
        ok = Fail(Failure::Refused);
    } else {
        m_work.assign(nw::kParamWireSize, 0);
        nw::ParamBlock b;
        if (!Pause(5) || !ReadExact(m_work.data(), static_cast<int>(m_work.size()))) {
            ok = Fail(Failure::Link);
        } else {
            g_progressPercent = 40;
            if (nw::DecodeParamWire(m_work.data(), b) != nw::Status::Ok) {
                ok = Fail(Failure::Damaged);
            } else {
                g_progressPercent = 60;
                DeviceParams& p = m_params;
                p.Name = FromAnsiField(b.name);
                p.ID = FromAnsiField(b.id);
                p.YearBegin = b.year;
                p.MonthBegin = b.month;
                p.DayBegin = b.day;
                p.HourBegin = b.hour;
                p.MinBegin = b.minute;
                p.SecBegin = b.second;
                p.AwakeHour = b.awakeHour;
                p.AwakeMin = b.awakeMin;
                // Kept a second time as minutes after midnight: 7:30 gives 7 * 60 + 30 = 450.
                p.AwakeStart = b.awakeHour * 60 + b.awakeMin;
                p.AwakeDuration = b.awakeDuration;
                p.AsleepHour = b.asleepHour;
                p.AsleepMin = b.asleepMin;
                p.AsleepStart = b.asleepHour * 60 + b.asleepMin;
                p.AsleepDuration = b.asleepDuration;
                p.SpecialHourStart = b.specialHourStart;
                p.SpecialMinStart = b.specialMinStart;
                p.SpecialDuration = b.specialDuration;
                p.SpecialHourEnd = b.specialHourEnd;
                p.SpecialMinEnd = b.specialMinEnd;
                // Zero is turned into 255 because BuildParamBlock sends every AutoMode up to 1 as
                // 1. A recorder value of 0 becomes 255 here and goes back as 0; left at 0 it would
                // go back as 1.
                p.AutoMode = b.autoMode == 0 ? 255 : b.autoMode;
                p.MaxCuffPressure = b.maxPressure;
                p.MeasureMode = b.measureMode;
                g_progressPercent = 80;
            }
        }
        m_work.clear();
    }
    // A pause that fails turns only a success into a Link failure; a reason recorded earlier is
    // kept.
    if (!Pause(5) && ok)
        ok = Fail(Failure::Link);
    g_progressPercent = 99;
    return ok;
}

// Reads one header and then as many records as it announces, after the read command was
// acknowledged. Old readings are dropped first. When it fails part way, m_readings still holds the
// records decoded before, so a caller that goes on after a failure has to clear them.
bool CProtocolNEW::ReadReadingBlock() {
    g_progressPercent = 1;
    m_readings.clear();
    m_work.assign(nw::kBpHeaderWireSize, 0);
    if (!ReadExact(m_work.data(), static_cast<int>(m_work.size())))
        return Fail(Failure::Link);
    nw::BpHeader h;
    const nw::Status st = nw::DecodeBpHeader(m_work.data(), CodeByte(), h);
    if (st != nw::Status::Ok)
        return Fail(st == nw::Status::BadDate ? Failure::BadDate : Failure::Damaged);
    // This is the announced number, set before any record has arrived; after a broken read it can
    // be larger than m_readings.
    m_params.Count = h.count;
    long long start = 0;
    // In the relative form the header gives the start and the records only count minutes from it.
    // In the other form each record has its own date, and the start is taken from the first
    // record; with no records the start fields stay as they were.
    if (h.relative) {
        m_params.YearBegin = h.year;
        m_params.MonthBegin = h.month;
        m_params.DayBegin = h.day;
        m_params.HourBegin = h.hour;
        m_params.MinBegin = h.minute;
        start = nw::CivilMinutes(h.year, h.month, h.day, h.hour, h.minute);
    }
    m_readings.reserve(ReserveFor(h.count));
    // The record length depends on the form, so the buffer is sized once here and reused for every
    // record.
    m_work.assign(nw::BpRecordWireSize(h.relative), 0);
    for (int i = 0; i < h.count; ++i) {
        if (!ReadExact(m_work.data(), static_cast<int>(m_work.size())))
            return Fail(Failure::Link);
        nw::BpRecord rec;
        // A record that does not decode means the stream is out of step: the
        // records after it would be read from the wrong bytes.
        const nw::Status rs = nw::DecodeBpRecord(m_work.data(), h.relative, rec);
        if (rs != nw::Status::Ok)
            return Fail(rs == nw::Status::BadDate ? Failure::BadDate : Failure::Damaged);
        BpReading r;
        r.systolic = rec.systolic;
        r.diastolic = rec.diastolic;
        r.pulse = rec.pulse;
        r.mean = rec.mean;
        r.errorCode = rec.errorCode;
        r.marker = rec.marker;
        if (h.relative) {
            // With a start of 1 March, 23:30 and an offset of 90 the reading falls on 2 March,
            // 01:00; going through whole minutes carries the day, month and year along.
            const nw::Civil t = nw::CivilFromMinutes(start + rec.offset);
            r.year = t.year;
            r.month = t.month;
            r.day = t.day;
            r.hour = t.hour;
            r.minute = t.minute;
            r.offsetMinutes = rec.offset;
        } else {
            r.deviceValue = rec.extra;
            r.year = rec.year;
            r.month = rec.month;
            r.day = rec.day;
            r.hour = rec.hour;
            r.minute = rec.minute;
            const long long at = nw::CivilMinutes(rec.year, rec.month, rec.day, rec.hour, rec.minute);
            // The first dated record becomes the start of the recording, which gives it the offset
            // 0.
            if (i == 0) {
                m_params.YearBegin = rec.year;
                m_params.MonthBegin = rec.month;
                m_params.DayBegin = rec.day;
                m_params.HourBegin = rec.hour;
                m_params.MinBegin = rec.minute;
                start = at;
            }
            // Minutes since the first record: 08:00 followed by 08:30 gives 30. A record dated
            // before the first one gets a negative offset.
            r.offsetMinutes = static_cast<int32_t>(at - start);
        }
        // Error code 3 counts as an included reading like 0; every other code keeps the reading in
        // the list but marks it as not included.
        r.included = (r.errorCode == 0 || r.errorCode == 3) ? 1 : 0;
        m_readings.push_back(r);
        SetProgress(i + 1, h.count);
    }
    g_progressPercent = 100;
    m_work.clear();
    return true;
}

// Sends the read command and hands over to the block reader. For the R4 family the users' blocks
// follow the one acknowledgement, and ReadR4Users both reads and saves them; for other families
// saving is left to the caller.
bool CProtocolNEW::ReadBpData(int mode) {
    m_failure = Failure::None;
    CString text = Text(u"Global Setting", u"IDS_DOWNLOADING");
    if (mode == 1)
        text += Text(u"Global Setting", u"IDS_TRE_PRESSURE");
    else if (mode == 2)
        text += Text(u"Global Setting", u"IDS_WARDMODEL");
    else if (mode == 3)
        text += Text(u"Global Setting", u"IDS_USERALONE");
    g_progressText = text;
    if (!Exchange(Way::Down, nw::MakeCommand(CodeByte(), nw::SUB_READ, mode, nw::KIND_BP).data(), 0, 'C'))
        return false;
    if (!FamilyIs(MODEL_R4))
        return ReadReadingBlock();
    return ReadR4Users(mode);
}

// Works like the pressure reader: acknowledgement, header, then the announced number of samples,
// stopping at the first that fails. Samples read before a failure stay in m_samples.
bool CProtocolNEW::ReadSpO2Data(int mode) {
    m_failure = Failure::None;
    g_progressText = Text(u"Global Setting", u"IDS_DOWNLOADING") + Text(u"Global Setting", u"IDS_SPO2DATA");
    g_progressPercent = 1;
    if (!Exchange(Way::Down, nw::MakeCommand(CodeByte(), nw::SUB_READ, mode, nw::KIND_SPO2).data(), 0, 'C'))
        return false;
    // Cleared only once the command was accepted, so a refused request leaves the samples of an
    // earlier read in place.
    m_samples.clear();
    m_work.assign(nw::kSpO2HeaderWireSize, 0);
    if (!ReadExact(m_work.data(), static_cast<int>(m_work.size())))
        return Fail(Failure::Link);
    nw::SpO2Header h;
    const nw::Status st = nw::DecodeSpO2Header(m_work.data(), CodeByte(), h);
    if (st != nw::Status::Ok)
        return Fail(st == nw::Status::BadDate ? Failure::BadDate : Failure::Damaged);
    DeviceParams& p = m_params;
    // BranchTQ7 takes a count above zero as the sign that there are samples to save. It is set
    // before they arrive and so says nothing unless the function returned true.
    p.SpO2DataCount = h.count;
    auto setStart = [&p](int y, int mo, int d, int hh, int mi, int s) {
        p.SpO2HourBegin = hh;
        p.SpO2MinBegin = mi;
        p.SpO2DayBegin = d;
        p.SpO2MonthBegin = mo;
        p.SpO2YearBegin = y;
        p.SpO2SecBegin = s;
    };
    // Format 1 has the start in its header, and format 2 takes it from its first sample below. Any
    // other format that decodes leaves the start fields untouched.
    if (h.format == 1)
        setStart(h.year, h.month, h.day, h.hour, h.minute, h.second);
    m_samples.reserve(ReserveFor(h.count));
    m_work.assign(nw::SpO2SampleWireSize(h.format), 0);
    long long firstSecond = 0;
    for (int i = 0; i < h.count; ++i) {
        // One failed sample means the link is lost or out of step: stop, as
        // every further sample would cost a time-out or be read shifted.
        if (!ReadExact(m_work.data(), static_cast<int>(m_work.size())))
            return Fail(Failure::Link);
        nw::SpO2Record s;
        const nw::Status ss = nw::DecodeSpO2Record(m_work.data(), h.format, h.format == 2, s);
        if (ss != nw::Status::Ok)
            return Fail(ss == nw::Status::BadDate ? Failure::BadDate : Failure::Damaged);
        SpO2Sample sample;
        sample.spo2 = s.spo2;
        sample.pulse = s.pulse;
        sample.seconds = s.number;
        if (h.format == 2) {
            // The running number of these samples is their time stamp, in
            // seconds after the first one.
            const long long second = nw::CivilMinutes(s.year, s.month, s.day, s.hour, s.minute) * 60 + s.second;
            if (i == 0) {
                setStart(s.year, s.month, s.day, s.hour, s.minute, s.second);
                firstSecond = second;
            }
            // Replaces the running number set above: a first sample at 10:00:58 and one at
            // 10:01:02 give 0 and 4. Since whole dates are compared, a recording across midnight
            // keeps counting upwards.
            sample.seconds = static_cast<int32_t>(second - firstSecond);
        }
        m_samples.push_back(sample);
        SetProgress(i + 1, h.count);
    }
    m_work.clear();
    return true;
}

// Fetches the alarm limits. It needs ReadPatientInfo to have run before, because the limits of the
// long layout are clamped by the MeasureMode which that call stores.
bool CProtocolNEW::ReadExtendedParams(int mode, DeviceParams* params) {
    m_failure = Failure::None;
    try {
        if (!Exchange(Way::Down, nw::MakeCommand(CodeByte(), nw::SUB_READ, mode, nw::KIND_ALARM).data(), 50, 'C'))
            return false;
        if (!Pause(5))
            return Fail(Failure::Link);
        const bool shortLayout = g_nProtocolVersion == 2;
        m_work.assign(nw::AlarmWireSize(shortLayout), 0);
        if (!Pause(5) || !ReadExact(m_work.data(), static_cast<int>(m_work.size())))
            return Fail(Failure::Link);
        nw::AlarmBlock a;
        if (nw::DecodeAlarmWire(m_work.data(), shortLayout, a) != nw::Status::Ok)
            return Fail(Failure::Damaged);
        m_work.clear();
        // The short layout has no mean limits and no clamping here, and it is stored in m_params
        // whatever params points to. BranchR2 and ReadDeviceParams both pass &m_params, so for
        // them the two layouts end up in the same place.
        if (shortLayout) {
            DeviceParams& p = m_params;
            p.AwakeAlarm = a.awakeWarnOnOff;
            p.AwakeSysMax = a.awakeSysMax;
            p.AwakeSysMin = a.awakeSysMin;
            p.AwakeDiaMax = a.awakeDiaMax;
            p.AwakeDiaMin = a.awakeDiaMin;
            p.AsleepAlarm = a.asleepWarnOnOff;
            p.AsleepSysMax = a.asleepSysMax;
            p.AsleepSysMin = a.asleepSysMin;
            p.AsleepDiaMax = a.asleepDiaMax;
            p.AsleepDiaMin = a.asleepDiaMin;
            return true;
        }
        DeviceParams& p = *params;
        // Clamping comes before the copy, so that only values adjusted to the measuring mode reach
        // the parameters.
        nw::ClampAlarms(a, p.MeasureMode);
        p.AwakeAlarm = a.awakeWarnOnOff;
        p.AsleepAlarm = a.asleepWarnOnOff;
        p.AwakeSysMax = a.awakeSysMax;
        p.AwakeSysMin = a.awakeSysMin;
        p.AwakeDiaMax = a.awakeDiaMax;
        p.AwakeDiaMin = a.awakeDiaMin;
        p.AwakeMeanMax = a.awakeAvgMax;
        p.AwakeMeanMin = a.awakeAvgMin;
        p.AsleepSysMax = a.asleepSysMax;
        p.AsleepSysMin = a.asleepSysMin;
        p.AsleepDiaMax = a.asleepDiaMax;
        p.AsleepDiaMin = a.asleepDiaMin;
        p.AsleepMeanMax = a.asleepAvgMax;
        p.AsleepMeanMin = a.asleepAvgMin;
        return true;
    } catch (...) {
        return Fail(Failure::Link);
    }
}

// The caller's list is replaced only after the whole block was read and decoded; on every failure
// it keeps its old content. Exceptions are reported as a lost link.
bool CProtocolNEW::ReadList(int mode, std::vector<int32_t>* intervals) {
    m_failure = Failure::None;
    try {
        if (!Exchange(Way::Down, nw::MakeCommand(CodeByte(), nw::SUB_READ, mode, nw::KIND_LIST).data(), 0, 'C'))
            return false;
        m_work.assign(nw::kListWireSize, 0);
        if (!ReadExact(m_work.data(), static_cast<int>(m_work.size())))
            return Fail(Failure::Link);
        std::vector<int> entries;
        // A count above what the block holds is cut to the entries it has.
        if (nw::DecodeListWire(m_work.data(), entries) != nw::Status::Ok)
            return Fail(Failure::Damaged);
        m_work.clear();
        intervals->assign(entries.begin(), entries.end());
        return true;
    } catch (...) {
        return Fail(Failure::Link);
    }
}

// ---- Upload ---------------------------------------------------------------------------

int CProtocolNEW::CheckDevice() {
    // Results: 2 when there is no port or it does not open, 1 when the recorder answered, 0 when
    // it did not or something was thrown. Only with 1 does the up side stay open, and m_upOpen
    // records exactly that for a later Upload.
    m_upOpen = false;
    try {
        if (!m_pPort || !m_pPort->OpenToUp())
            return 2;
        if (Identity(Way::Up)) {
            m_upOpen = true;
            return 1;
        }
    } catch (...) {
    }
    if (m_pPort)
        m_pPort->CloseUp();
    return 0;
}

// Fills the schedule block and packs it into packed, which must have room for the packed length of
// kParamBlockSize bytes. Fields that a family does not use get a fixed 0 or 0xFF, so the choice by
// family below decides what goes on the wire.
bool CProtocolNEW::BuildParamBlock(const DeviceParams& params, std::uint8_t* packed, int* packedLength, int mode) {
    try {
        const int family = g_nModelType;
        const bool tq7 = family == MODEL_TQ7 || family == MODEL_ZW42X;
        const bool r2 = family == MODEL_R2;
        const kvdev::LocalTime now = kvdev::Now();
        // A duration of zero or less goes out as 0xFF; 90 stays 90.
        auto ff = [](int v) { return v > 0 ? v : 0xFF; };
        nw::ParamBlock b;
        b.name = ToAnsiField(params.Name, 30);
        b.id = ToAnsiField(params.ID, 11);
        // The date and time sent are the PC's at this moment, not the start fields in params,
        // which may still describe an earlier recording.
        b.year = now.year;
        b.month = now.month;
        b.day = now.day;
        b.hour = now.hour;
        b.minute = now.minute;
        b.second = now.second;
        b.awakeHour = params.AwakeHour;
        b.awakeMin = params.AwakeMin;
        b.awakeDuration = ff(params.AwakeDuration);
        b.asleepHour = params.AsleepHour;
        b.asleepMin = params.AsleepMin;
        b.asleepDuration = ff(params.AsleepDuration);
        // A negative SpecialStart marks the special period as unset, so both its hour and minute
        // become 0xFF. SpecialEnd is tested on its own in the same way.
        b.specialHourStart = params.SpecialStart < 0 ? 0xFF : params.SpecialHourStart;
        b.specialMinStart = params.SpecialStart < 0 ? 0xFF : params.SpecialMinStart;
        b.specialDuration = ff(params.SpecialDuration);
        b.specialHourEnd = params.SpecialEnd < 0 ? 0xFF : params.SpecialHourEnd;
        b.specialMinEnd = params.SpecialEnd < 0 ? 0xFF : params.SpecialMinEnd;
        // TQ7 and ZW42X carry the mode in this byte, 'Q' for 1 and 'R' for 2. Mode has no
        // influence on the block of any other family.
        b.byte59 = tq7 ? (mode == 1 ? 'Q' : mode == 2 ? 'R' : 0xFF) : r2 ? 0xFF : 0;
        // Counterpart of the mapping in ReadPatientInfo: 1 goes out as 1 and 255 as 0.
        b.autoMode = params.AutoMode <= 1 ? 1 : 0;
        b.byte61 = r2 ? (params.IsDisplay <= 1 ? 1 : 0) : tq7 ? 0 : 0xFF;
        // Only MODEL_R2 itself gets the pressure limit and the measuring mode; R2X is a separate
        // family value and gets 0 like the rest.
        b.maxPressure = r2 ? params.MaxCuffPressure : 0;
        b.measureMode = r2 ? params.MeasureMode : 0;
        std::uint8_t raw[nw::kParamBlockSize];
        nw::EncodeParamBytes(b, raw);
        const int result = nw::PackData(raw, static_cast<unsigned>(nw::kParamBlockSize), packed);
        *packedLength = static_cast<int>(nw::GetPackedLength(static_cast<unsigned>(nw::kParamBlockSize)));
        return result == nw::kPackOk;
    } catch (...) {
        return false;
    }
}

// Announces the schedule and sends it in two parts of 64 and 18 bytes, 82 in all, each
// acknowledged with 'D'. The first two bytes are the letter and the device code, and the packed
// block starts at offset 2.
bool CProtocolNEW::SendParams(int mode) {
    m_failure = Failure::None;
    if (!Exchange(Way::Up, nw::MakeCommand(CodeByte(), nw::SUB_WRITE, mode, nw::KIND_PATIENT).data(), 10, 'C'))
        return false;
    m_work.assign(nw::kParamWireSize, 0);
    m_work[0] = 'D';
    m_work[1] = CodeByte();
    int packedLength = 0;
    BuildParamBlock(m_params, m_work.data() + 2, &packedLength, mode);
    bool firstAccepted = false;
    std::uint8_t ack[nw::kAckSize];
    // The conditions run from left to right and stop at the first that fails, so the
    // acknowledgement is examined only after all of its four bytes were read.
    if (WriteExact(m_work.data(), 64, Way::Up) && Pause(10) && ReadExact(ack, 4, Way::Up) && nw::IsAck(ack, 'D')) {
        firstAccepted = true;
        // The share of the block sent so far: 64 of 82 bytes is 78 per cent in whole numbers. With
        // the 10 added below the display shows 88 before the second part.
        g_progressPercent = 6400 / 82;
    }
    g_progressPercent = g_progressPercent + 10;
    bool ok = false;
    // The half second is waited even when the first part was not accepted; the second part goes
    // out only after an accepted first one.
    if (Pause(500) && firstAccepted) {
        ok = WriteExact(m_work.data() + 64, 18, Way::Up) && Pause(10) && ReadExact(ack, 4, Way::Up) &&
             nw::IsAck(ack, 'D');
        g_progressPercent = 99;
    }
    m_work.clear();
    // Both parts end in this one result, so a lost link during them is recorded as Refused as
    // well; only the opening command tells the two apart.
    return ok ? true : Fail(Failure::Refused);
}

// Sends the alarm limits to recorders that have them and reports success at once for the others,
// so Upload can call it for every model.
bool CProtocolNEW::SendExtraParams(int mode, DeviceParams params) {
    m_failure = Failure::None;
    const int code = g_nDeviceCode;
    const int version = g_nProtocolVersion;
    if (!nw::HasAlarmBlock(code, version))
        return true;
    try {
        // Codes 81 to 95 want a write command before the block; the other codes with alarm limits
        // get the block straight away.
        if (nw::IsCode(code, 81, 95) &&
            !Exchange(Way::Down, nw::MakeCommand(CodeByte(), nw::SUB_WRITE, mode, nw::KIND_ALARM).data(), 0, 'C'))
            return false;
        const bool shortLayout = nw::ShortAlarmLayout(code, version);
        // The short layout always takes its limits from m_params, the long one from the copy
        // passed in. Upload passes m_params itself, so there both hold the same values.
        const DeviceParams& src = shortLayout ? m_params : params;
        nw::AlarmBlock a;
        a.awakeWarnOnOff = src.AwakeAlarm;
        a.awakeSysMax = src.AwakeSysMax;
        a.awakeSysMin = src.AwakeSysMin;
        a.awakeDiaMax = src.AwakeDiaMax;
        a.awakeDiaMin = src.AwakeDiaMin;
        a.awakeAvgMax = src.AwakeMeanMax;
        a.awakeAvgMin = src.AwakeMeanMin;
        a.asleepWarnOnOff = src.AsleepAlarm;
        a.asleepSysMax = src.AsleepSysMax;
        a.asleepSysMin = src.AsleepSysMin;
        a.asleepDiaMax = src.AsleepDiaMax;
        a.asleepDiaMin = src.AsleepDiaMin;
        a.asleepAvgMax = src.AsleepMeanMax;
        a.asleepAvgMin = src.AsleepMeanMin;
        const std::vector<std::uint8_t> block =
            nw::EncodeAlarmDataBlock(a, shortLayout, nw::IsCode(code, 49, 63), CodeByte());
        // The answer must be read on the side the block was written to, which is why one variable
        // serves both calls.
        const Way way = shortLayout ? Way::Up : Way::Down;
        if (!WriteExact(block.data(), static_cast<int>(block.size()), way))
            return Fail(Failure::Link);
        // The recorder's answer decides: a refused alarm block is a failed
        // upload, not one to report as finished.
        std::uint8_t answer[nw::kAckSize];
        if (!ReadExact(answer, static_cast<int>(nw::kAckSize), way))
            return Fail(Failure::Link);
        if (!nw::IsAck(answer, 'M'))
            return Fail(Failure::Refused);
        return true;
    } catch (...) {
        return Fail(Failure::Link);
    }
}

// Returns 1 only when the schedule, the alarm block and the closing wait all went through. Both
// successful and failed ends set the progress state to ended, so a waiting progress display is
// released.
int CProtocolNEW::Upload(int mode) {
    m_failure = Failure::None;
    const int code = g_nDeviceCode;
    bool check = true;
    // Codes 1 to 31 are checked only with protocol version 2 or 6, and codes 81 to 95 are not
    // checked here; codes outside both ranges keep the check.
    if (nw::IsCode(code, 1, 31))
        check = g_nProtocolVersion == 2 || g_nProtocolVersion == 6;
    else if (nw::IsCode(code, 81, 95))
        check = false;
    // Going without the check relies on the up side that reading the
    // recorder's settings left open; when nothing opened it, check (and so
    // open) all the same, or the upload could only fail.
    if (!m_upOpen)
        check = true;
    if (check && CheckDevice() != 1) {
        // CheckDevice has closed what it opened.
        g_progressState = PROGRESS_ENDED;
        return 0;
    }
    g_progressState = PROGRESS_RUNNING;
    g_progressText = Text(u"Global Setting", u"IDS_UPLOADING");
    g_progressPercent = 20;
    // Clearing it also makes the next Upload run CheckDevice again instead of relying on a side
    // that this call has closed.
    m_upOpen = false;  // every end from here closes it
    // The schedule has to be accepted before the alarm limits are sent, and a failed step skips
    // the rest. An interrupted two-second wait counts as a failed upload as well.
    if (!SendParams(mode) || !SendExtraParams(mode, m_params) || !Pause(2000)) {
        FailTransfer(CString(), Way::Up);
        return 0;
    }
    g_progressPercent = 99;
    // The probe sends the close command; its result is not used, so a missing answer does not undo
    // an upload that was already acknowledged.
    if (nw::IsCode(code, 1, 31))
        Probe();
    m_pPort->CloseUp();
    Pause(5);
    g_progressPercent = 100;
    kvdev::ShowTransferMessage(Text(u"Global Setting", u"IDS_UPLOAD_FINISH"));
    g_progressState = PROGRESS_ENDED;
    return 1;
}

// Reads the settings into m_params and hands them over through params and intervals. The up side
// opened by CheckDevice is deliberately still open afterwards, as Upload may continue on it.
int CProtocolNEW::ReadDeviceParams(int mode, DeviceParams& params, std::vector<int32_t>& intervals) {
    try {
        if (CheckDevice() != 1)
            return 0;
        m_params.Reset();
        if (!ReadPatientInfo(mode) || !ReadList(mode, &intervals))
            return 0;
        if (nw::IsCode(g_nDeviceCode, 81, 95) && !ReadExtendedParams(mode, &m_params))
            return 0;
        // params is assigned only when every part was read. The list is filled earlier, so after a
        // failed alarm read intervals can be new while params is still the old one. m_params is
        // then reset, so Upload needs it filled again.
        params = m_params;
        m_params.Reset();
    } catch (...) {
    }
    return 0;
}

// ---- Download -------------------------------------------------------------------------

bool CProtocolNEW::SaveCaseAtomically(const CString& path, bool withReadings, bool withSpO2, bool withAlarms) {
    // Written under a hidden name and put in place only when whole: a failed
    // or cancelled download never leaves an emptied or half-written case.
    return SaveCaseWhole(path, [&](const CString& file) {
        // The patient part is written first and the other writers add to the same file, so this
        // order matters. The first one that fails makes the whole save fail.
        if (!SaveABPPatInfoFile(file))
            return false;
        if (withAlarms && SaveABPPatInfoFile_ZWR2X(file) != 1)
            return false;
        if (withReadings && !SaveABPFile(file))
            return false;
        if (withSpO2 && !SaveSpO2File(file))
            return false;
        // Asked last, after all the writing, so that a cancel during the writing still keeps the
        // file from being put in place.
        return !kvdev::TransferCancelled();
    });
}

// Returns 1 when the branch ran to its end, even if the recorder had no data, and 0 otherwise. A
// branch may simply return 0: closing the port and telling the user are done here.
int CProtocolNEW::Download(int mode) {
    m_failure = Failure::None;
    // Makes a later Upload check the recorder again rather than count on an up side opened before
    // this download.
    m_upOpen = false;
    if (!m_pPort || !m_pPort->OpenToDown()) {
        FailTransfer(FailureText(u"ZuvezOvev", u"IDS_DEVICE"));
        return 0;
    }
    int result = 0;
    // Branches set this once they have shown a text of their own; it prevents a second message at
    // the end.
    m_messageShown = false;
    try {
        BeginProgress(Text(u"Global Setting", u"IDS_DOWNLOADING"));
        if (!Identity(Way::Down)) {
            // Closed on every end, also when the exchange itself failed.
            FailTransfer(FailureText(u"Global Setting", u"IDS_MSG_ERROR"));
            return 0;
        }
        switch (g_nModelType) {
        case MODEL_HV9: result = BranchHV9(); break;
        case MODEL_TQ7:
        case MODEL_ZW42X: result = BranchTQ7(mode); break;
        case MODEL_R2X:
        case MODEL_R2: result = BranchR2(mode); break;
        case MODEL_R4:
            // Has no branch of its own, because ReadBpData saves the R4 files through ReadR4Users
            // while it reads.
            result = ReadBpData(mode) ? 1 : 0;
            break;
        default:
            // No family branch reads this recorder: say so instead of ending
            // as if a recording had been read.
            m_pPort->CloseDown();
            g_progressState = PROGRESS_ENDED;
            kvdev::ShowTransferMessage(FailureText(u"Dialog Setting", u"IDS_NEW_NODOWNLOAD"));
            return 0;
        }
    } catch (...) {
        FailTransfer(FailureText(u"Global Setting", u"IDS_DOWNLOADERROR"));
        return 0;
    }
    m_pPort->CloseDown();
    Pause(5);
    // A cancelled transfer passes an empty text instead of a failure reason, since the interrupted
    // step would otherwise be reported as a lost link.
    if (result == 0) {
        g_progressState = PROGRESS_ENDED;
        if (!m_messageShown)
            kvdev::ShowTransferMessage(kvdev::TransferCancelled() ? CString() : FailureMessage());
    }
    return result;
}

// Reads two sources one after the other: the recording with mode 1, saved as a case of its own,
// and the user's readings with mode 3, added to monthly files. A recording already saved is still
// reported when the user part fails.
int CProtocolNEW::BranchHV9() {
    bool recordingSaved = false;
    CString recordingPath;
    const bool patient = ReadPatientInfo(1);
    // A failed step ends the branch unless Resumable() allows going on; in that case the recording
    // is skipped and the user's readings are still fetched.
    if (!patient && !Resumable())
        return 0;
    if (patient) {
        recordingPath = CasePathNow(u"ABPM/", u"%y%m%d%H%M%S");
        const bool bp = ReadBpData(1);
        if (!bp && !Resumable())
        return 0;
        if (bp && !m_readings.empty()) {
            recordingSaved = SaveCaseAtomically(recordingPath, true, false, false);
            if (!recordingSaved)
                return 0;
        }
    }

    const CString userFolder = CaseFolder() + u"/User1";
    bool userSaved = false;
    CString userPart;
    if (!ReadBpData(3)) {
        if (!recordingSaved) {
            g_progressState = PROGRESS_ENDED;
            return 0;
        }
        // The recording is saved already: report it, and the user part as failed.
        userPart = FailureMessage();
    } else if (!m_readings.empty()) {
        if (!AppendUserCase(userFolder)) {
            g_progressState = PROGRESS_ENDED;
            m_messageShown = true;  // AppendUserCase told the user
            return 0;
        }
        userSaved = true;
    }

    // userPart holds text here only if the user's readings failed, and then the close command is
    // left out. Its answer is read to take it off the line but does not change the result.
    if (userPart.IsEmpty()) {
        const nw::Command close = nw::MakeClose(CodeByte());
        std::uint8_t answer[nw::kAckSize];
        if (WriteExact(close.data(), static_cast<int>(close.size())))
            ReadExact(answer, static_cast<int>(nw::kAckSize));
    }

    const CString none = Text(u"Dialog Setting", u"IDS_NORECIEVE_DATA");
    m_messageShown = true;
    if (!recordingSaved && !userSaved) {
        kvdev::ShowTransferMessage(none);
        g_progressState = PROGRESS_ENDED;
        return 1;
    }
    if (userPart.IsEmpty())
        userPart = userSaved ? userFolder : none;
    kvdev::ShowTransferMessage(Text(u"Global Setting", u"IDS_MSG_FINISH") + u"\r\n" +
                               Text(u"Global Setting", u"IDS_USERFILESAVE") + userPart + u"\r\n" +
                               Text(u"Global Setting", u"IDS_ABPMFILESAVE") + (recordingSaved ? recordingPath : none));
    g_progressState = PROGRESS_SAVED;
    return 1;
}

// Mode 1 is pressure alone and mode 2 pressure with SpO2; any other mode ends at once as a success
// with nothing read. The data of both kinds go into a single case file.
int CProtocolNEW::BranchTQ7(int mode) {
    if (mode != 1 && mode != 2)
        return 1;
    if (!ReadPatientInfo(mode)) {
        g_progressState = PROGRESS_ENDED;
        return 0;
    }
    // Taken before ReadBpData, which can overwrite the start fields that ReadPatientInfo stored;
    // building the path later could give a different file name.
    const CString path = CasePathFromStart(CString());
    const bool bp = ReadBpData(mode);
    // With mode 1 the pressure readings are all there is, so their failure is final. With mode 2
    // the SpO2 data may still be fetched if Resumable() allows it.
    if (mode == 1 && !bp)
        return 0;
    if (!bp && !Resumable())
        return 0;
    // Drops the readings of a block that broke off, which would otherwise be saved as if the
    // recording were complete.
    if (!bp)
        m_readings.clear();
    bool spo2 = false;
    if (mode == 2) {
        if (!ReadSpO2Data(2))
            return 0;
        spo2 = m_params.SpO2DataCount > 0;
    } else {
        // Without an SpO2 read the count must not keep a value from an earlier download, as the
        // saving code works from m_params.
        m_params.SpO2DataCount = 0;
    }
    if (m_readings.empty() && !spo2) {
        m_messageShown = true;
        g_progressState = PROGRESS_ENDED;
        kvdev::ShowTransferMessage(Text(u"Dialog Setting", u"IDS_NORECIEVE_DATA"));
        return 1;
    }
    if (!SaveCaseAtomically(path, !m_readings.empty(), spo2, false))
        return 0;
    m_messageShown = true;
    EndSaved(path);
    return 1;
}

int CProtocolNEW::BranchR2(int mode) {
    // The R2X controller asks with mode 0, which on this protocol reads
    // nothing: it means the recording all the same.
    if (FamilyIs(MODEL_R2X) && mode == 0)
        mode = 1;
    if (mode != 1)
        return 1;
    if (!ReadPatientInfo(1))
        return 0;
    const CString path = CasePathFromStart(CString());
    if (!ReadBpData(1)) {
        g_progressState = PROGRESS_ENDED;
        return 0;
    }
    // Only codes 49 to 63 with a protocol version other than 1 are asked for alarm limits; the
    // others are saved without alarm keys.
    bool alarms = nw::IsCode(g_nDeviceCode, 49, 63) && g_nProtocolVersion != 1;
    if (alarms) {
        const bool read = ReadExtendedParams(1, &m_params);
        if (!read && !Resumable())
        return 0;
        // Alarm keys are written only with values the recorder gave.
        alarms = read;
    }
    if (m_readings.empty()) {
        m_messageShown = true;
        g_progressState = PROGRESS_ENDED;
        kvdev::ShowTransferMessage(Text(u"Dialog Setting", u"IDS_NORECIEVE_DATA"));
        return 1;
    }
    if (!SaveCaseAtomically(path, true, false, alarms))
        return 0;
    m_messageShown = true;
    EndSaved(path);
    return 1;
}

// Reads the users' blocks and saves each as a separate case. Modes 4 to 6 take one user, mode 7
// takes all three, and any other mode returns true without reading.
bool CProtocolNEW::ReadR4Users(int mode) {
    // Taken once, so all files of one download carry the same time and differ only in the user
    // number: user 2 on 3 May 2024 at 14:07 gives 022405031407.kvc.
    const kvdev::LocalTime now = kvdev::Now();
    auto pathFor = [&now](int user) {
        CString id;
        id.Format(u"%02d", user);
        return CaseFolder() + u"/" + id + now.Format(u"%y%m%d%H%M") + u".kvc";
    };
    // Has to run before ReadReadingBlock, which stores the count and start in m_params. The reset
    // keeps one user's values out of the next user's file, and the name and ID are made up from
    // the number: "num2" and "02" for user 2.
    auto prepare = [this](int user) {
        m_params.Reset();
        m_params.Name.Format(u"num%d", user);
        m_params.ID.Format(u"%02d", user);
    };
    const CString none = Text(u"Dialog Setting", u"IDS_NORECIEVE_DATA");

    if (mode >= 4 && mode <= 6) {
        // Mode 4 is user 1, mode 5 user 2 and mode 6 user 3.
        const int user = mode - 3;
        prepare(user);
        const CString path = pathFor(user);
        if (!ReadReadingBlock()) {
            g_progressState = PROGRESS_ENDED;
            return false;
        }
        m_messageShown = true;
        if (m_readings.empty()) {
            g_progressState = PROGRESS_ENDED;
            kvdev::ShowTransferMessage(none);
            return true;
        }
        if (!SaveCaseAtomically(path, true, false, false)) {
            // Taken back because nothing has been shown yet; Download then gives the failure
            // message.
            m_messageShown = false;
            g_progressState = PROGRESS_ENDED;
            return false;
        }
        EndSaved(path);
        return true;
    }
    if (mode != 7)
        return true;

    // All three users, sent one after the other. Each user's outcome is told;
    // a user whose block broke off ends the reading, as the next block would
    // be read from the middle of this one.
    std::vector<CString> saved;
    CString outcomes;
    bool failed = false;
    for (int user = 1; user <= 3; ++user) {
        CString line;
        if (failed) {
            line.Format(Text(u"Dialog Setting", u"IDS_NEW_USER_NOTREAD"), user);
            outcomes += line + u"\r\n";
            continue;
        }
        prepare(user);
        if (!ReadReadingBlock()) {
            failed = true;
            line.Format(Text(u"Dialog Setting", u"IDS_NEW_USER_FAILED"), user);
            outcomes += line + u" " + FailureMessage() + u"\r\n";
            continue;
        }
        if (m_readings.empty()) {
            line.Format(Text(u"Dialog Setting", u"IDS_NEW_USER_EMPTY"), user);
            outcomes += line + u"\r\n";
            continue;
        }
        const CString path = pathFor(user);
        // A file that cannot be saved does not stop the loop: the block was read whole, so the
        // stream stands at the start of the next user's block.
        if (!SaveCaseAtomically(path, true, false, false)) {
            line.Format(Text(u"Dialog Setting", u"IDS_NEW_USER_FAILED"), user);
            outcomes += line + u"\r\n";
            continue;
        }
        saved.push_back(path);
    }
    m_messageShown = true;
    // One saved file is enough for success. Users that failed, were empty or were not reached are
    // listed below the paths in the same message.
    if (!saved.empty()) {
        CString text = Text(u"Case Setting", u"IDS_FILESAVE") + u"\r\n";
        for (const CString& p : saved)
            text += p + u"\r\n";
        kvdev::ShowTransferMessage(text + outcomes);
        g_progressState = PROGRESS_SAVED;
        return true;
    }
    g_progressState = PROGRESS_ENDED;
    kvdev::ShowTransferMessage(failed ? outcomes : none);
    return !failed;
}

// Sorts the readings into one file per month, folder/year/month.kvc, such as User1/2024/5.kvc, and
// numbers them on from what the file holds. It shows its own message when it fails; readings
// stored before that stay in their files.
bool CProtocolNEW::AppendUserCase(const CString& folder) {
    const CString address = FamilyIs(MODEL_HV9)
                                ? CString((g_nDeviceCode == 3 || g_nDeviceCode == 4) ? u"000000000201" : u"000000000101")
                                : CString();
    const CString test = u"TEST 1";
    // The file is looked up anew for every reading, since neighbours may belong to different
    // months and the count must include the reading written just before.
    for (BpReading& r : m_readings) {
        CString path;
        path.Format(u"%s/%d/%d.kvc", folder, r.year, r.month);
        int n = 0;
        if (Exists(path)) {
            CIniFile ini(path, FALSE);
            n = ini.GetInt(test, u"Count", 0);
            if (n > 0) {
                const long long begin = nw::CivilMinutes(ini.GetInt(test, u"YearBegin", 2000),
                                                         ini.GetInt(test, u"MonthBegin", 1),
                                                         ini.GetInt(test, u"DayBegin", 1),
                                                         ini.GetInt(test, u"HourBegin", 1),
                                                         ini.GetInt(test, u"MinBegin", 1));
                // The offset from the recorder is replaced by one from the start of the monthly
                // file: a file begun on 3 May at 08:00 gives a reading of 4 May, 09:15 the offset
                // 1440 + 75 = 1515.
                r.offsetMinutes =
                    static_cast<int32_t>(nw::CivilMinutes(r.year, r.month, r.day, r.hour, r.minute) - begin);
            }
        }
        int k = n + 1;
        // Also taken when the file exists but its count is missing or zero. This reading then
        // defines the start of the month's file, hence the offset 0 and the number 1.
        if (n <= 0) {
            if (!kvdev::MakeFoldersFor(path)) {
                kvdev::ShowTransferMessage(Text(u"Global Setting", u"IDS_FAILEDFILE"));
                return false;
            }
            CIniFile ini(path, TRUE);
            CIniFile::Batch b(ini);
            b.WriteString(u"PATIENT DATA", u"BTH_ADDR", address);
            b.WriteString(u"PATIENT DATA", u"Test Count", u"1");
            b.WriteString(test, u"TestBeginDate", DateText(r.day, r.month, r.year, r.hour, r.minute, u"%02d:%02d"));
            b.WriteInt(test, u"YearBegin", r.year);
            b.WriteInt(test, u"MonthBegin", r.month);
            b.WriteInt(test, u"DayBegin", r.day);
            b.WriteInt(test, u"HourBegin", r.hour);
            b.WriteInt(test, u"MinBegin", r.minute);
            b.WriteString(test, u"StartCount", u"0");
            b.Commit();
            r.offsetMinutes = 0;
            k = 1;
        }
        CIniFile ini(path, FALSE);
        CIniFile::Batch b(ini);
        CString key, commentKey;
        key.Format(u"%d", k);
        commentKey.Format(u"C%d", k);
        // The count goes into the same batch as the reading and its comment. With 7 readings
        // stored, the new one gets the keys "8" and "C8", and the count becomes 8.
        b.WriteInt(test, u"Count", k);
        b.WriteString(test, key, FormatReadingLine(r));
        b.WriteString(test, commentKey, ErrorCodeText(r.errorCode));
        if (!b.Commit()) {
            kvdev::ShowTransferMessage(Text(u"Global Setting", u"IDS_FAILEDFILE"));
            return false;
        }
    }
    return true;
}

// Adds the alarm limits to the "TEST 1" section of a case file. They come from m_params, so
// ReadExtendedParams must have succeeded before.
int CProtocolNEW::SaveABPPatInfoFile_ZWR2X(const CString& path) {
    try {
        if (!kvdev::MakeFoldersFor(path))
            return 1;
        CIniFile ini(path, FALSE);
        CIniFile::Batch b(ini);
        const DeviceParams& p = m_params;
        const CString test = u"TEST 1";
        bool ok = true;
        const struct {
            const char16_t* key;
            int value;
        } first[] = {{u"AwakeWarnOnOff", p.AwakeAlarm},     {u"AwakeSysMaxValue", p.AwakeSysMax},
                     {u"AwakeSysMinValue", p.AwakeSysMin},  {u"AwakeDiaMaxValue", p.AwakeDiaMax},
                     {u"AwakeDiaMinValue", p.AwakeDiaMin},  {u"AsleepWarnOnOff", p.AsleepAlarm},
                     {u"AsleepSysMaxValue", p.AsleepSysMax}, {u"AsleepSysMinValue", p.AsleepSysMin},
                     {u"AsleepDiaMaxValue", p.AsleepDiaMax}, {u"AsleepDiaMinValue", p.AsleepDiaMin}};
        // The write stands before "&& ok" so that it is carried out even after an earlier one
        // failed; the other way round, the first failure would skip all later keys.
        for (const auto& k : first)
            ok = b.WriteInt(test, k.key, k.value) && ok;
        // Protocol version 2 uses the short alarm layout, for which ReadExtendedParams stores no
        // mean limits; those keys and the measuring mode are therefore left out.
        if (g_nProtocolVersion != 2) {
            ok = b.WriteInt(test, u"AsleepAvgMaxValue", p.AsleepMeanMax) && ok;
            ok = b.WriteInt(test, u"AsleepAvgMinValue", p.AsleepMeanMin) && ok;
            ok = b.WriteInt(test, u"AwakeAvgMaxValue", p.AwakeMeanMax) && ok;
            ok = b.WriteInt(test, u"AwakeAvgMinValue", p.AwakeMeanMin) && ok;
            ok = b.WriteInt(test, u"MeasureMode", p.MeasureMode) && ok;
        }
        ok = b.WriteInt(test, u"MaxPressureValue", p.MaxCuffPressure) && ok;
        ok = b.Commit() && ok;
        // Sends a failed write to the same handler as a real exception, so both show the message
        // and return 0, which makes SaveCaseAtomically give up the file.
        if (!ok)
            throw 0;
        return 1;
    } catch (...) {
        kvdev::ShowTransferMessage(u"CProtocolNEW::SaveABPPatInfoFile_ZWR2X()Error!");
        return 0;
    }
}
