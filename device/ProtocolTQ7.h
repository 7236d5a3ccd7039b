#pragma once
// Protocol of the TQ7 monitor (also ZW42X's): blood pressure readings and, in
// monitoring mode, SpO2 samples, each block asked with one request byte that
// the recorder echoes (the byte-echo step of the base); an upload sends the
// 71-byte packet a byte at a time, each acknowledged with 'U'.
#include <cstdint>

#include "device/ProtocolBase.h"

class CProtocolTQ7 : public CProtocolBase {
public:
    CProtocolTQ7() = default;
    ~CProtocolTQ7() override = default;

    // Mode 1 blood-pressure mode, any other monitoring. 1 when a case was
    // written; every end leaves its own message and state.
    int Download(int mode) override;
    // Mode 1 blood-pressure schedule, 2 monitoring, others keep the last. 1
    // when every byte was acknowledged; 0 after a failure, a cancel or an error.
    int Upload(int mode) override;

    // One exchange for the request byte in the buffer. False when the echo or
    // a byte of the block did not come.
    bool ReadPacket();
    // Decodes the block the request byte names: the header (checked, with its
    // message when refused), a reading or an SpO2 sample (appended).
    bool ParseHeader();
    bool BuildUploadPacket();

    // The family's 25-character reading line; flag = blood-pressure mode.
    static CString FormatReadingLine(const BpReading& reading, int flag);
    // The base writer with this family's reading line.
    bool SaveABPFile(const CString& path);

    int GetBloodPressureFlag() const { return m_bBloodPressure; }
    const std::uint8_t* Buffer() const { return m_buffer; }

private:
    // ReadPacket, and after a failure the answer of a slow recorder taken up
    // where it stopped (else what came dropped); false when neither got it.
    bool ReadPacketOrLate();
    bool RequestBlocks(std::uint8_t request, int count, int& done);
    void ApplyMode();

    int m_bBloodPressure = 0;
    std::uint8_t m_buffer[80] = {0};
};
