#pragma once
// Base of the per-family protocol classes. A protocol object is created by the
// connection factory together with a port, owned by the document's device
// controller and run on the transfer worker thread. The base keeps what every
// family needs (the parameter record, the downloaded readings and SpO2 samples,
// the port) and writes a downloaded recording as a case file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "casefile/BpReading.h"
#include "casefile/DeviceParams.h"
#include "config/IniFile.h"
#include "platform/CString.h"

class CDevicePort;

class CProtocolBase {
public:
    CProtocolBase();
    virtual ~CProtocolBase();

    CProtocolBase(const CProtocolBase&) = delete;
    CProtocolBase& operator=(const CProtocolBase&) = delete;

    // Reads the recording and writes it as a new case file; non-zero on success.
    virtual int Download(int mode);
    // Programs the recorder with the record last given to SetParams; non-zero on success.
    virtual int Upload(int mode);
    virtual int Reserved(int value);
    // Copies the whole record (name, ID, 68 integers) for the next upload.
    virtual bool SetParams(DeviceParams params);
    // Operations only the newest family's protocol serves; the base answers 0
    // so a controller can ask any protocol without knowing its class.
    // Fills `params` and `intervals` (minutes) from the recorder.
    virtual int ReadDeviceParams(int mode, DeviceParams& params, std::vector<int32_t>& intervals);
    // Identity command and acknowledge; non-zero when the recorder answered.
    virtual int Probe();

    // Reading lines: the 26-character kind and the 43-character kind.
    static CString FormatReadingLine(BpReading reading);
    static CString FormatReadingLineR4(BpReading reading);
    // Translated text of a measurement error code (empty for 0 and 3).
    static CString ErrorCodeText(int errorCode);

    // Case-file writers. They create the missing folders of the path first and
    // report false when that fails or a write fails.
    bool SaveABPPatInfoFile(const CString& path);
    bool SaveABPFile(const CString& path);
    bool SaveSpO2File(const CString& path);

    // The byte-echo families' request: the byte written, 5 ms, one byte read;
    // true when it came and is `expected`.
    bool SendByteExpectEcho(std::uint8_t byte, std::uint8_t expected);

    // The side file that belongs to a case path: the text up to and including
    // its last "." followed by "SPO".
    static CString SpO2SidePath(const CString& casePath);

    DeviceParams m_params;
    std::vector<BpReading> m_readings;
    std::vector<SpO2Sample> m_samples;
    CDevicePort* m_pPort = nullptr;  // not owned

protected:
    // What a count announced by the recorder reserves ahead at most: a damaged
    // header must not commit memory for a recording that never comes.
    static size_t ReserveFor(long long announced) {
        return static_cast<size_t>(std::clamp<long long>(announced, 0, 4096));
    }

    // ---- Steps every family's transfer shares --------------------------------
    // They run on the transfer worker, wait on the transfer clock and give up
    // as soon as the transfer is cancelled.

    // Which half of the port a step uses.
    enum class Way { Up, Down };

    // Opens the port (OpenToUp / OpenToDown) until `opened` accepts the
    // result code. Any other code asks Retry/Cancel with retryText(code)
    // (progress state "asking" while the question is open); Retry resets the
    // bar, pauses pauseMs and tries again. False, with the state "ended", on
    // Cancel, on a cancelled transfer, or without a port. `code` gets the last
    // result.
    bool OpenWithRetry(Way way, const std::function<bool(int)>& opened,
                       const std::function<CString(int)>& retryText, int pauseMs = 1000, int* code = nullptr);

    // The end of a failed transfer: state "ended", the port closed, and the
    // text shown unless it is empty or the user cancelled.
    void FailTransfer(const CString& text, Way way = Way::Down);
    // The translated text, or empty once the transfer is cancelled (a cancel
    // ends without a message).
    static CString FailureText(const char16_t* section, const char16_t* key);

    // Reads exactly `count` bytes (in pieces of `piece` bytes; 0 all at once).
    // False when a piece did not arrive whole or the transfer was cancelled;
    // what did not arrive is zero.
    bool ReadExact(void* buffer, int count, Way way = Way::Down, int piece = 0);
    // Writes `count` bytes; false when the port refused or the transfer was cancelled.
    bool WriteExact(const void* data, int count, Way way = Way::Down);
    // A pause on the transfer clock; false when cancelled.
    static bool Pause(int ms);
    // Polls `ready` every pollMs until it holds (true) or timeoutMs have
    // passed on the transfer clock or the transfer is cancelled (false).
    static bool WaitUntil(const std::function<bool()>& ready, int timeoutMs, int pollMs);

    // Progress: a new caption with the bar at 0 and the state "running"; the
    // bar at done of total (cut toward zero, 0..100).
    static void BeginProgress(const CString& caption);
    static void SetProgress(long long done, long long total);
    // The end of a saved download: the saved-case message with the path, and
    // the state "saved".
    static void EndSaved(const CString& path);

    // Case naming. The case folder of the settings; a path below it made of
    // the prefix, the PC's local time in `timeFormat` (%y %Y %m %d %H %M %S)
    // and ".kvc"; or of the prefix and the recording start of the parameter
    // record as two-digit year, month, day, hour and minute.
    static CString CaseFolder();
    static CString CasePathNow(const CString& prefix, const char16_t* timeFormat = u"%y%m%d%H%M");
    CString CasePathFromStart(const CString& prefix) const;

    // Writes a whole case file so that no save ever destroys a case: `fill`
    // queues every key of the new file, and the file at `path` is replaced by
    // exactly those keys with one durable rename once all of them are written
    // (an earlier case of the same name stays whole until then; a failed save
    // leaves it, or no file at all, never an empty or partial one). With
    // `sideText` the SpO2 side file beside it is written first, the same way,
    // as UTF-16LE. The folders are made first, and temporaries that a killed
    // earlier run left in the folder are removed. False when `fill` reports a
    // key it could not queue (then nothing is written) or a write fails.
    bool WriteWholeCase(const CString& path, const std::function<bool(CIniFile::Batch&)>& fill,
                        const std::u16string* sideText = nullptr);
    // The UTF-16LE bytes of a side file's text.
    static std::string SideFileBytes(const std::u16string& text);

    // ---- Steps of the byte-echo families ----------------------------------------

    // Reads and drops what the recorder still sends (at most maxBytes), so the
    // next request's echo is not taken from an answer that came late.
    void DiscardInput(Way way, int maxBytes = 256);
    // A request byte written (false when the port refused it), and the echo
    // read after it: one byte, true when it is `expected`. What came is kept
    // for ResumeAnswer.
    bool WriteRequest(std::uint8_t byte);
    bool ReadEcho(std::uint8_t expected);
    // The block after a good echo, `size` single bytes into `block` (what did
    // not come is zero); how many came is kept for ResumeAnswer.
    bool ReadEchoedBlock(std::uint8_t* block, int size);
    // After a request whose answer stopped short (no echo in its read time, or
    // the block broke off): a recorder that is only slow is still answering,
    // and asking again would make it answer with its next block, losing this
    // one. So the answer is taken up where it stopped: one more read time for
    // the next byte; when it comes (and is the echo, where the echo was
    // missing) the rest of the block follows into `block` and is kept (true).
    // A line that stays quiet needs nothing dropped; anything else (a wrong
    // echo, an answer that stalls again) is dropped with DiscardInput before
    // the request may be sent again (false).
    bool ResumeAnswer(std::uint8_t expected, std::uint8_t* block, int size);
    // Sends `count` bytes one at a time, each acknowledged by the byte `ack`
    // within ten reads with a pause of ackWaitMs after each wrong or missing
    // one; the bar follows the bytes sent. False when a byte was not
    // acknowledged or the transfer was cancelled.
    bool SendAcknowledged(const std::uint8_t* data, int count, std::uint8_t ack, int ackWaitMs = 2000);

    // Text for a recorder's fixed field: the ANSI code page, cut to maxBytes
    // at a character boundary (a double-byte character is never split).
    static std::string ToAnsiField(const CString& text, size_t maxBytes);
    // A recorder's 8-bit text (a leading byte-order mark dropped).
    static CString FromAnsiField(const std::string& bytes);

    // SaveABPFile with a family's own reading line.
    bool SaveReadingLines(const CString& path, const std::function<CString(const BpReading&)>& line);

    // A case path that no file holds yet: `path` itself, else its name with
    // "-2", "-3"... before the extension. Two recordings that started in the
    // same minute never share a file.
    static CString FreeCasePath(const CString& path);
    // Writes a case through `write` into a hidden file beside `path` and puts
    // it (and its SpO2 side file) in place only when every writer succeeded:
    // a download that fails leaves no partial case. False when the folder
    // cannot be made, a writer fails or the file cannot be moved.
    static bool SaveCaseWhole(const CString& path, const std::function<bool(const CString& file)>& write);

private:
    // How far the answer to the last byte-echo request came.
    enum class Answer { NotAsked, NoEcho, WrongEcho, Echoed };
    Answer m_answer = Answer::NotAsked;
    int m_answerBytes = 0;  // bytes of the block after the echo
};

