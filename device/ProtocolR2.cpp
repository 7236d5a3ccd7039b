/*
 * Runs a whole download or upload with the recorder through one 80-byte buffer, in which a
 * download keeps the request in byte 0 and the answer from byte 1 on. Download takes the header
 * into m_params, then as many readings as its Count says into m_readings, and writes both to a
 * case file. ReadPacket fills the buffer and ParsePacket decodes it, so they are called in that
 * order with byte 0 left alone. Upload packs m_params into the same buffer and sends it on the up
 * side. m_traits settles the points where the recorder variants differ.
 */
#include "device/ProtocolR2.h"

#include <cstring>

#include "device/DevicePort.h"
#include "device/Progress.h"
#include "device/TransferCancel.h"
#include "device/TransferUi.h"

namespace r2 = kvwire::r2;

namespace {

// The row is static because the object keeps a reference to it, not a copy.
const CProtocolR2::Traits& R2Traits() {
    static const CProtocolR2::Traits t{
        .variant = r2::Variant::R2,
        .pauseBeforeOpenMs = 20,
        .headerAttempts = 0,
        .clearBeforeEachReading = false,
        .progressCountsDone = true,
        .patientSectionFirst = false,
        .closeBeforeMessage = false,
        .downloadErrorSuffix = u" PC_Download",
        .uploadErrorSuffix = u"PC_UpLoad",
        .packErrorSuffix = u" PC_Pack",
    };
    return t;
}

constexpr int kReadingAttempts = 10;

}  // namespace

CProtocolR2::CProtocolR2() : CProtocolR2(R2Traits()) {}

CProtocolR2::CProtocolR2(const Traits& traits) : m_traits(traits) {}

bool CProtocolR2::Exchange(std::uint8_t request) { return SendByteExpectEcho(request, request); }

// Uses the same block lengths as ReadPacket, and the two must stay in agreement: request 0 gives
// 72 bytes and 0xEE gives 13. Both are stored from byte 1, so ParsePacket reads a resumed block
// like any other.
bool CProtocolR2::Resync() {
    const std::uint8_t request = m_buffer[0];
    const std::uint8_t asked = request == 0 ? r2::kHeaderRequest : request;
    const size_t size = request == 0 ? r2::kHeaderSize : r2::kReadingSize;
    return ResumeAnswer(asked, m_buffer + 1, static_cast<int>(size));
}

bool CProtocolR2::ReadPacket() {
    const std::uint8_t request = m_buffer[0];
    // R2 sends its header unasked, right after the open's echo.
    if (request == 0 && m_traits.headerAttempts == 0)
        return ReadEchoedBlock(m_buffer + 1, static_cast<int>(r2::kHeaderSize));
    const std::uint8_t asked = request == 0 ? r2::kHeaderRequest : request;
    const size_t size = request == 0 ? r2::kHeaderSize : r2::kReadingSize;
    // The block is not read after a missing echo. A non-zero request other than 0xEE would be sent
    // and read as a reading too; ParsePacket is what turns it down.
    return Exchange(asked) && ReadEchoedBlock(m_buffer + 1, static_cast<int>(size));
}

bool CProtocolR2::ParsePacket() {
    if (m_buffer[0] == 0) {
        const r2::Header h = r2::DecodeHeader(m_buffer + 1);
        r2::HeaderToParams(h, m_params);
        m_params.Name = FromAnsiField(h.name);
        m_params.ID = FromAnsiField(h.id);
        return true;
    }
    if (m_buffer[0] != r2::kReadingRequest)
        return false;
    const r2::Reading w = r2::DecodeReading(m_buffer + 1);
    BpReading r;
    r.systolic = w.systolic;
    r.diastolic = w.diastolic;
    r.pulse = w.pulse;
    r.mean = w.mean;
    r.offsetMinutes = w.offset;
    r.errorCode = w.error;
    r.marker = w.marker;
    r.included = w.included ? 1 : 0;
    r.comment = ErrorCodeText(r.errorCode);
    // The reading is appended, so the buffer must be parsed once per complete block or a reading
    // would count twice.
    m_readings.push_back(r);
    return true;
}

bool CProtocolR2::BuildUploadPacket() {
    try {
        const DeviceParams p = m_params;
        std::memset(m_buffer, 0, sizeof m_buffer);
        const kvdev::LocalTime now = kvdev::Now();
        const auto packet = r2::BuildUploadPacket(p, ToAnsiField(p.Name, 30), ToAnsiField(p.ID, 11),
                                                  {now.year, now.month, now.day, now.hour, now.minute, now.second},
                                                  m_traits.variant);
        // Unlike a received block, the packet starts at byte 0 and overwrites the request byte;
        // its 70 bytes fit the 80-byte buffer.
        std::memcpy(m_buffer, packet.data(), packet.size());
        return true;
    } catch (...) {
        kvdev::ShowTransferMessage(kvdev::Translate(u"Global Setting", u"IDS_COMPRESS_ERROR") + m_traits.packErrorSuffix);
        return false;
    }
}

bool CProtocolR2::ReadHeader() {
    // A setting of 0 stands for a header that comes unasked and still gets one pass; a setting of
    // 5 gives up to five. Within a pass, a failed read is followed by Resync unless the user has
    // cancelled.
    const int attempts = m_traits.headerAttempts == 0 ? 1 : m_traits.headerAttempts;
    for (int a = 0; a < attempts; ++a) {
        std::memset(m_buffer, 0, sizeof m_buffer);
        if (ReadPacket() || (!kvdev::TransferCancelled() && Resync())) {
            ParsePacket();
            return true;
        }
        if (kvdev::TransferCancelled())
            return false;
    }
    return false;
}

// True means that Count readings were added; with Count 0 nothing is requested. A reading that
// fails ten tries ends the run, and a cancel ends it without further tries. On false the readings
// taken so far stay in the list, and Download drops them.
bool CProtocolR2::ReadReadings() {
    const int n = m_params.Count;
    std::memset(m_buffer, 0, sizeof m_buffer);
    // Setting this once is enough when the buffer is not cleared per reading, because answers are
    // stored from byte 1 and leave the request in place.
    m_buffer[0] = r2::kReadingRequest;
    for (int j = 0; j < n; ++j) {
        bool got = false;
        for (int a = 0; a < kReadingAttempts && !got; ++a) {
            if (m_traits.clearBeforeEachReading) {
                std::memset(m_buffer, 0, sizeof m_buffer);
                m_buffer[0] = r2::kReadingRequest;
            }
            got = ReadPacket() || (!kvdev::TransferCancelled() && Resync());
            if (!got && kvdev::TransferCancelled())
                return false;
        }
        if (!got)
            return false;
        ParsePacket();
        // With 50 readings, counting the done ones reports 1 to 50 of 50; otherwise the reports
        // run from 0 to 49 of 50.
        SetProgress(m_traits.progressCountsDone ? j + 1 : j, n);
    }
    return true;
}

int CProtocolR2::Download(int) {
    try {
        // The port is not open yet, so this exit has nothing to close.
        if (m_traits.pauseBeforeOpenMs > 0 && !Pause(m_traits.pauseBeforeOpenMs)) {
            g_progressState = PROGRESS_ENDED;
            return 0;
        }
        if (!OpenWithRetry(Way::Down, [](int code) { return code != 0; },
                           [](int) { return kvdev::Translate(u"ZuvezOvev", u"IDS_TRY_CANCEL"); }))
            return 0;
        BeginProgress(kvdev::Translate(u"Global Setting", u"IDS_DOWNLOADING"));
        // ParsePacket appends, so readings left from an earlier transfer would end up in the new
        // case.
        m_readings.clear();

        if (!ReadHeader()) {
            // Without the whole header nothing is known of the recording:
            // no case is written, and the user learns the line broke off.
            FailTransfer(m_traits.headerAttempts ? FailureText(u"Global Setting", u"IDS_MSG_ERROR")
                                                 : FailureText(u"Dialog Setting", u"IDS_HEADER_INCOMPLETE"));
            return 0;
        }
        // An empty recording is not a failed transfer, yet the result is 0, as no case file was
        // written.
        if (m_params.Count == 0) {
            m_pPort->CloseDown();
            g_progressPercent = 100;
            g_progressState = PROGRESS_ENDED;
            kvdev::ShowTransferMessage(kvdev::Translate(u"ZuvezOvev", u"IDS_BP_RECEIVED"));
            return 0;
        }

        if (!Pause(15) || !ReadReadings()) {
            m_readings.clear();
            FailTransfer(FailureText(u"Global Setting", u"IDS_MSG_ERROR"));
            return 0;
        }

        const CString path = FreeCasePath(CasePathFromStart(CString()));
        // The sections go to the path handed to the callback, which need not be the final one. If
        // the first section fails, the second is not tried and the save counts as failed.
        const bool saved = SaveCaseWhole(path, [this](const CString& file) {
            if (m_traits.patientSectionFirst)
                return SaveABPPatInfoFile(file) && SaveABPFile(file);
            return SaveABPFile(file) && SaveABPPatInfoFile(file);
        });
        m_readings.clear();
        if (!saved) {
            FailTransfer(FailureText(u"Global Setting", u"IDS_FAILEDFILE"));
            return 0;
        }
        // Just one of the two closes runs, before or after EndSaved, as the traits row says.
        if (m_traits.closeBeforeMessage)
            m_pPort->CloseDown();
        EndSaved(path);
        if (!m_traits.closeBeforeMessage)
            m_pPort->CloseDown();
        return 1;
    } catch (...) {
        m_readings.clear();
        FailTransfer(kvdev::Translate(u"Global Setting", u"IDS_DOWN_ERROR") + m_traits.downloadErrorSuffix);
        return 0;
    }
}

int CProtocolR2::Upload(int) {
    try {
        if (!OpenWithRetry(Way::Up, [](int code) { return code != 0; },
                           [](int) { return kvdev::Translate(u"ZuvezOvev", u"IDS_TRY_CANCEL"); }))
            return 0;
        BeginProgress(kvdev::Translate(u"Global Setting", u"IDS_UPLOADING"));
        std::memset(m_buffer, 0, sizeof m_buffer);
        if (!BuildUploadPacket()) {
            // Nothing was sent: the recorder keeps its old schedule.
            FailTransfer(FailureText(u"ZuvezOvev", u"IDS_COM_CLOSED"), Way::Up);
            return 0;
        }
        // The expected acknowledgement depends on the variant, so it must be the same variant the
        // packet was built for.
        if (!SendAcknowledged(m_buffer, static_cast<int>(r2::kPacketSize), r2::UploadAck(m_traits.variant))) {
            FailTransfer(FailureText(u"ZuvezOvev", u"IDS_COM_CLOSED"), Way::Up);
            return 0;
        }
        g_progressState = PROGRESS_ENDED;
        kvdev::ShowTransferMessage(kvdev::Translate(u"Global Setting", u"IDS_UPLOAD_FINISH"));
        m_pPort->CloseUp();
        return 1;
    } catch (...) {
        FailTransfer(kvdev::Translate(u"Dialog Setting", u"IDS_UPLOAD_ERROR") + m_traits.uploadErrorSuffix, Way::Up);
        return 0;
    }
}
