#pragma once
// Protocol of the HV9 recorder family over its COM port or Bluetooth. The
// recorder drives a download: once the port's download side is open it sends
// typed packets by itself and the PC acknowledges each one; every accepted
// reading goes to the recording's case file or to the user's monthly file.
// An upload is the 70-byte schedule packet, each byte acknowledged.
//
// The writers keep the files of a download in memory and write each one in a
// single pass: a recording's file grows with every reading, and rewriting it
// per reading would cost the square of the recording's length.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "device/ProtocolBase.h"
#include "device/wire/Hv9Wire.h"

class CProtocolHV9 : public CProtocolBase {
public:
    CProtocolHV9();
    ~CProtocolHV9() override;

    // 1 when the download ran to its end (with or without readings); 0 when
    // the user cancelled, the link broke off, the readings fell short of the
    // recorder's count, a case file could not be written, or it failed.
    int Download(int mode) override;
    // 1 when the schedule went out whole; 0 otherwise (every end shows its text).
    int Upload(int mode) override;

    // One packet into the packet buffer. False when the type byte is no
    // packet type or did not come.
    bool ReadPacket();
    // Decodes the packet in the buffer; false when it is malformed.
    bool ParsePacket();
    // Sends the acknowledgement or the refusal of the packet in the buffer.
    void SendAck(bool ok);
    // The upload packet into the packet buffer; false (after its message)
    // when it cannot be built.
    bool BuildUploadPacket();
    // Appends the end - first data bytes after the header byte *first.
    static void UnpackGroup(const std::uint8_t* first, const std::uint8_t* end, std::vector<std::uint8_t>& out);

    // Case-file writers. Within a download they collect into the files held
    // in memory (written by FlushCases); outside one each call writes through.
    // False when a reading could not be stored (date or value that the file
    // cannot hold); the readings before it stay.
    bool SaveOrAppendCase(const CString& path);
    bool SaveOrAppendCase2(const CString& folder);
    // False when the recording's file does not exist.
    bool WritePatientSchedule(const CString& path);

    // The 25-character reading line; empty when a value does not fit its field.
    static CString FormatReadingLine(const BpReading& r);
    // The folder of recordings below the patient-file folder: one path
    // component, the same in every language (that of the files stored so far).
    static CString RecordingFolderName();
    // A name in the ANSI code page cut to at most maxBytes whole characters.
    static std::string AnsiField(const CString& text, std::size_t maxBytes);

    // From HoldCases to WriteHeldCases the writers keep their files in
    // memory (a download does so); WriteHeldCases writes each file once and
    // returns to writing through. False when a file could not be written.
    void HoldCases() { BeginSession(); }
    bool WriteHeldCases();

    bool IsRecording() const { return m_bRecording; }
    bool IsExtended() const { return m_bExtended; }
    const CString& AddressText() const { return m_strAddress; }
    const std::uint8_t* PacketBuffer() const { return m_buffer; }

private:
    struct CaseImage;
    enum class ReadEnd { Packet, Silent, Broken, Unknown };
    ReadEnd ReadOnePacket();
    bool ReadByteDown(std::uint8_t& out);
    bool AppendReading(const CString& path, BpReading r, bool monthly);
    CaseImage* Image(const CString& path);
    bool Flush(CaseImage& image);
    void BeginSession();
    void EndSession();
    bool FlushCases();
    int FinishDownload(const CString& text, int state, int result);

    bool m_bRecording = false;
    bool m_bExtended = false;
    std::uint8_t m_buffer[80] = {0};
    CString m_strAddress;
    // Set by the count packet: the recorder's number of readings, -1 unknown.
    long long m_nAnnounced = -1;

    bool m_bSession = false;
    std::map<std::u16string, std::unique_ptr<CaseImage>> m_images;
    std::vector<std::u16string> m_order;  // first-touch order, for writing
    bool m_bFlushFailed = false;
};
