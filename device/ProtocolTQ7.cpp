/*
 * Runs complete downloads and uploads with the recorder over m_pPort. m_buffer is the shared
 * workspace: byte 0 holds the request and the answer lands behind it, so ParseHeader can tell from
 * byte 0 what it is decoding. A download asks for the header first, because it fills m_params with
 * the counts and start time that the later blocks depend on. Readings and samples then collect in
 * m_readings and m_samples until the case file is written. An upload takes the opposite path, from
 * m_params through m_buffer to the port.
 */
#include "device/ProtocolTQ7.h"

#include <cstdio>
#include <cstring>

#include "casefile/CaseFormat.h"
#include "config/Build.h"
#include "device/DevicePort.h"
#include "device/DevicePorts.h"
#include "device/Progress.h"
#include "device/TransferCancel.h"
#include "device/TransferUi.h"
#include "device/wire/TQ7Wire.h"

namespace tq7 = kvwire::tq7;

namespace {

// Tries for one block, not for a whole transfer: RequestBlocks starts counting again with each
// block.
constexpr int kAttempts = 10;

}  // namespace

CString CProtocolTQ7::FormatReadingLine(const BpReading& r, int flag) {
    return kv::casefmt::FormatShortLineTQ7(r, flag != 0);
}

bool CProtocolTQ7::SaveABPFile(const CString& path) {
    // Copied to a local so that the lambda holds a plain int and not the object.
    const int flag = m_bBloodPressure;
    return SaveReadingLines(path, [flag](const BpReading& r) { return FormatReadingLine(r, flag); });
}

void CProtocolTQ7::ApplyMode() {
    // A null port or one of another type gives a null cast and is left alone.
    if (auto* port = dynamic_cast<CComPortTQ7*>(m_pPort))
        port->SetMode(m_bBloodPressure);
}

bool CProtocolTQ7::ReadPacket() {
    const std::uint8_t request = m_buffer[0];
    const size_t size = tq7::BlockSize(request);
    // A request with block size 0 succeeds without any traffic, and the buffer stays as it was.
    if (size == 0)
        return true;
    // The block is read only after the echo matched. It goes to m_buffer + 1, which keeps the
    // request byte in place for ParseHeader.
    return SendByteExpectEcho(request, request) && ReadEchoedBlock(m_buffer + 1, static_cast<int>(size));
}

bool CProtocolTQ7::ReadPacketOrLate() {
    if (ReadPacket())
        return true;
    // A cancel must not lead to another wait for the recorder, so it is checked before
    // ResumeAnswer is tried.
    const std::uint8_t request = m_buffer[0];
    return !kvdev::TransferCancelled() &&
           ResumeAnswer(request, m_buffer + 1, static_cast<int>(tq7::BlockSize(request)));
}

bool CProtocolTQ7::ParseHeader() {
    const bool bp = m_bBloodPressure != 0;
    switch (m_buffer[0]) {
    case tq7::kHeaderBloodPressure:
    case tq7::kHeaderMonitoring: {
        const tq7::Header h = tq7::DecodeHeader(m_buffer + 1);
        // The lambda turns the check result into a refusal text; an empty text means that the
        // header is accepted.
        const CString text = [&]() -> CString {
            switch (tq7::CheckHeader(h, bp)) {
            case tq7::HeaderCheck::Ok: return CString();
            case tq7::HeaderCheck::NoData: return kvdev::Translate(u"Dialog Setting", u"IDS_NORECIEVE_DATA");
            case tq7::HeaderCheck::BadTime: return kvdev::Translate(u"Global Setting", u"IDS_DOWNLOAD_TIMEERROR");
            case tq7::HeaderCheck::NoId: return CString(u"Patient ID can't be null! ");
            case tq7::HeaderCheck::TooManySamples: {
                CString t;
                t.Format(u"%s (%d)", kvdev::Translate(u"Dialog Setting", u"IDS_SPO2_COUNT_ERROR"), h.sampleCount);
                return t;
            }
            }
            return CString();
        }();
        if (!text.IsEmpty()) {
            // After a cancel the header may be refused as well, but the user then gets no
            // complaint about its contents.
            FailTransfer(kvdev::TransferCancelled() ? CString() : text);
            return false;
        }
        // Has to happen before the first reading is decoded, since the offsets below are computed
        // with m_params.SecBegin.
        tq7::HeaderToParams(h, bp, m_params);
        m_params.Name = FromAnsiField(h.name);
        m_params.ID = FromAnsiField(h.id);
        return true;
    }
    case tq7::kReadingRequest: {
        const kvwire::r2::Reading w = kvwire::r2::DecodeReading(m_buffer + 1);
        BpReading r;
        r.systolic = w.systolic;
        r.diastolic = w.diastolic;
        r.pulse = w.pulse;
        r.mean = w.mean;
        r.offsetMinutes = tq7::OffsetMinutes(w.offset, bp, m_params.SecBegin);
        // For this model the error code, marker and comment keep their defaults and the reading
        // always counts as included.
        if (g_nModelType == MODEL_ZW42X) {
            r.included = 1;
        } else {
            r.errorCode = w.error;
            r.marker = w.marker;
            r.included = w.included ? 1 : 0;
            r.comment = ErrorCodeText(r.errorCode);
        }
        m_readings.push_back(r);
        return true;
    }
    case tq7::kSampleRequestTq7:
    case tq7::kSampleRequestZw42x: {
        const tq7::Sample s = tq7::DecodeSample(m_buffer + 1);
        m_samples.push_back({s.spo2, s.pulse, s.number});
        return true;
    }
    default:
        return false;
    }
}

// Fetches count blocks of one kind, with up to kAttempts tries for each. done rises only when a
// block has arrived: if the second of three needs four tries, it still goes 0, 1, 2, 3. A count of
// zero or less succeeds at once with done at 0. On false, the blocks already decoded stay in the
// lists and the caller has to drop them.
bool CProtocolTQ7::RequestBlocks(std::uint8_t request, int count, int& done) {
    for (done = 0; done < count;) {
        bool got = false;
        for (int a = 0; a < kAttempts && !got; ++a) {
            // Each try starts from a zeroed buffer, so bytes of a broken answer cannot mix with
            // the next one. This wipes the request byte too, which is why it is set again.
            std::memset(m_buffer, 0, sizeof m_buffer);
            m_buffer[0] = request;
            got = ReadPacketOrLate();
            // A cancel ends the loop at once instead of using up the remaining tries.
            if (!got && kvdev::TransferCancelled())
                return false;
        }
        if (!got)
            return false;
        ParseHeader();
        ++done;
        SetProgress(done, count);
    }
    return true;
}

int CProtocolTQ7::Download(int mode) {
    m_bBloodPressure = mode == 1 ? 1 : 0;
    // The port must know the mode before OpenWithRetry opens it.
    ApplyMode();
    const bool bp = m_bBloodPressure != 0;
    try {
        if (!OpenWithRetry(Way::Down, [](int code) { return code != 0; },
                           [](int) { return kvdev::Translate(u"ZuvezOvev", u"IDS_DEVICE"); }))
            return 0;
        BeginProgress(kvdev::Translate(u"Global Setting", u"IDS_DOWNLOADING"));
        // ParseHeader only appends, so both lists have to be empty before the first block.
        m_readings.clear();
        m_samples.clear();

        std::memset(m_buffer, 0, sizeof m_buffer);
        m_buffer[0] = bp ? tq7::kHeaderBloodPressure : tq7::kHeaderMonitoring;
        if (!ReadPacketOrLate()) {
            FailTransfer(FailureText(u"Global Setting", u"IDS_MSG_ERROR"));
            return 0;
        }
        // The refusal was already reported through FailTransfer inside ParseHeader, so nothing
        // more is shown here.
        if (!ParseHeader())
            return 0;

        const int n = m_params.Count;
        // Blood-pressure mode forces zero samples whatever the header holds, which skips both the
        // sample requests and SaveSpO2File below.
        const int m = bp ? 0 : m_params.SpO2DataCount;
        int done = 0;
        // The comma expression reports the failure with an empty text and then returns 0.
        if (!Pause(15))
            return FailTransfer(CString()), 0;
        g_progressText = kvdev::Translate(u"Global Setting", u"IDS_DOWNLOADING") +
                         kvdev::Translate(u"Global Setting", u"IDS_TRE_PRESSURE");
        m_readings.reserve(ReserveFor(n));
        if (!RequestBlocks(tq7::kReadingRequest, n, done)) {
            // Readings received before the failure are dropped; a partial download writes no case.
            m_readings.clear();
            FailTransfer(FailureText(u"Global Setting", u"IDS_MSG_ERROR"));
            return 0;
        }
        if (m > 0) {
            g_progressText = kvdev::Translate(u"Global Setting", u"IDS_DOWNLOADING") +
                             kvdev::Translate(u"Global Setting", u"IDS_SPO2DATA");
            if (!Pause(15))
                return FailTransfer(CString()), 0;
            m_samples.reserve(ReserveFor(m));
            // Only the request byte differs between the models; ParseHeader decodes both answers
            // the same way.
            const std::uint8_t request = g_nModelType == MODEL_ZW42X ? tq7::kSampleRequestZw42x : tq7::kSampleRequestTq7;
            if (!RequestBlocks(request, m, done)) {
                m_readings.clear();
                m_samples.clear();
                FailTransfer(FailureText(u"Global Setting", u"IDS_MSG_ERROR"));
                return 0;
            }
        }

        // The case appears whole or not at all: patient and schedule keys,
        // readings and samples go into the file together.
        const CString path = FreeCasePath(CasePathFromStart(CString()));
        // The steps write to the name handed in as file, not to path, and the first one that fails
        // stops the rest. With no readings and no samples the case holds just the patient
        // information.
        const bool saved = SaveCaseWhole(path, [&](const CString& file) {
            bool ok = SaveABPPatInfoFile(file);
            if (ok && n > 0)
                ok = SaveABPFile(file);
            if (ok && m > 0)
                ok = SaveSpO2File(file);
            return ok;
        });
        // The lists are emptied whether or not saving worked, so a failed save needs a new
        // download.
        m_readings.clear();
        m_samples.clear();
        if (!saved) {
            FailTransfer(FailureText(u"Global Setting", u"IDS_FAILEDFILE"));
            return 0;
        }
        EndSaved(path);
        m_pPort->CloseDown();
        Pause(1000);
        return 1;
    } catch (...) {
        // No exception leaves this method: it becomes a message and the result 0, with the lists
        // emptied as on the other failures.
        m_readings.clear();
        m_samples.clear();
        FailTransfer(kvdev::Translate(u"Global Setting", u"IDS_ERROR") + u" PC_Download");
        Pause(1000);
        kvdev::ShowTransferMessage(kvdev::Translate(u"Global Setting", u"IDS_MSG_ERROR"));
        return 0;
    }
}

// Fills m_buffer from m_params, the mode and the PC's current time. An exception is shown as a
// message and returned as false, so Upload can end the transfer in its usual way.
bool CProtocolTQ7::BuildUploadPacket() {
    try {
        std::memset(m_buffer, 0, sizeof m_buffer);
        const kvdev::LocalTime now = kvdev::Now();
        const auto packet = tq7::BuildUploadPacket(m_params, ToAnsiField(m_params.Name, 30), ToAnsiField(m_params.ID, 11),
                                                   {now.year, now.month, now.day, now.hour, now.minute, now.second},
                                                   m_bBloodPressure != 0);
        // The 71-byte packet fits the 80-byte buffer; the 9 bytes behind it stay zero.
        std::memcpy(m_buffer, packet.data(), packet.size());
        return true;
    } catch (...) {
        kvdev::ShowTransferMessage(kvdev::Translate(u"Global Setting", u"IDS_COMPRESS_ERROR") + u"PC_Pack");
        return false;
    }
}

int CProtocolTQ7::Upload(int mode) {
    try {
        BeginProgress(kvdev::Translate(u"Global Setting", u"IDS_UPLOADING"));
        if (mode == 1)
            m_bBloodPressure = 1;
        else if (mode == 2)
            m_bBloodPressure = 0;
        ApplyMode();
        if (!OpenWithRetry(Way::Up, [](int code) { return code != 0; },
                           [](int) { return kvdev::Translate(u"ZuvezOvev", u"IDS_TRY_CANCEL"); }))
            return 0;
        // Built only once the link is open, so the time in the packet does not lag by the time
        // spent on connection retries.
        if (!BuildUploadPacket()) {
            FailTransfer(FailureText(u"ZuvezOvev", u"IDS_COM_CLOSED"), Way::Up);
            return 0;
        }
        if (!SendAcknowledged(m_buffer, static_cast<int>(tq7::kPacketSize), tq7::kOpenUp)) {
            FailTransfer(FailureText(u"ZuvezOvev", u"IDS_COM_CLOSED"), Way::Up);
            return 0;
        }
        g_progressState = PROGRESS_ENDED;
        kvdev::ShowTransferMessage(kvdev::Translate(u"Global Setting", u"IDS_UPLOAD_FINISH"));
        m_pPort->CloseUp();
        return 1;
    } catch (...) {
        FailTransfer(kvdev::Translate(u"Global Setting", u"IDS_UPPROCESS_ERROR") + u"PC_Upload", Way::Up);
        return 0;
    }
}
