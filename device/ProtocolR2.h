#pragma once
// Protocol of the byte-echo recorder R2: a 72-byte header, then one 13-byte
// reading for each request byte the recorder echoes; an upload sends the
// 70-byte schedule packet a byte at a time, each acknowledged. R2X, the next
// generation, is this protocol with the differences its traits row names
// (ProtocolR2X.h).
#include <cstdint>

#include "device/ProtocolBase.h"
#include "device/wire/R2Wire.h"

class CProtocolR2 : public CProtocolBase {
public:
    CProtocolR2();
    ~CProtocolR2() override = default;

    // The mode is not used. 1 when a case file was written; every end leaves
    // its own message and progress state.
    int Download(int mode) override;
    // 1 when every byte of the packet was acknowledged; 0 after a failure, a
    // cancel or an error (each with its message).
    int Upload(int mode) override;

    // One exchange for the request byte in the buffer: the header (request 0,
    // read as it comes for R2; asked with 'T' for R2X) or a reading (0xEE).
    // False when the echo or a byte of the block did not come.
    bool ReadPacket();
    // The buffer as the header (into the parameter record) or as a reading
    // (appended to the reading list); false for any other request byte.
    bool ParsePacket();
    // The upload packet of the parameter record into the buffer.
    bool BuildUploadPacket();

    const std::uint8_t* Buffer() const { return m_buffer; }

    // Where R2X differs from R2: one row each.
    struct Traits {
        kvwire::r2::Variant variant;
        int pauseBeforeOpenMs;      // before each OpenToDown
        int headerAttempts;         // header asked with 'T' this often; 0: read as it comes
        bool clearBeforeEachReading;
        bool progressCountsDone;    // (j + 1) of N, else j of N
        bool patientSectionFirst;   // the patient section before the readings (kept in the final file)
        bool closeBeforeMessage;    // close the port before the saved message
        const char16_t* downloadErrorSuffix;
        const char16_t* uploadErrorSuffix;
        const char16_t* packErrorSuffix;
    };

protected:
    explicit CProtocolR2(const Traits& traits);

    // The request byte and its echo of the family: R2 waits 5 ms between the
    // write and the read, R2X waits 500 ms after a wrong or missing echo.
    virtual bool Exchange(std::uint8_t request);

    const Traits& m_traits;
    std::uint8_t m_buffer[80] = {0};

private:
    bool ReadHeader();
    bool ReadReadings();
    // After a failed exchange: the answer of a slow recorder taken up where
    // it stopped (true: the buffer holds it), else what the recorder sent
    // dropped, so that the next request's echo is not taken from the tail of
    // an answer that came late.
    bool Resync();
};
