#pragma once
// Protocol of the newer recorders, the ones that answer the identity query
// over USB HID or Bluetooth: the PC sends 6-byte commands, the recorder
// acknowledges them and answers read requests with packed data blocks. One
// class serves every device family; the build's family picks the download
// branch (which blocks are read and which case files are written). The wire
// facts live in device/wire/NewWire.h; this class does the exchanges.
#include <cstdint>
#include <vector>

#include "device/ProtocolBase.h"

class CProtocolNEW : public CProtocolBase {
public:
    CProtocolNEW() = default;
    ~CProtocolNEW() override = default;

    // 1 when the family's branch ran to its end (also with no data), 0 on
    // failure; every end leaves its message and progress state.
    int Download(int mode) override;
    // 1 when the recorder accepted the held parameters, else 0 (state 3; the
    // worker reports the failure).
    int Upload(int mode) override;
    // Fills params and intervals with what the recorder holds; the result is
    // always 0 (callers look at the record). Leaves the up side open.
    int ReadDeviceParams(int mode, DeviceParams& params, std::vector<int32_t>& intervals) override;
    // The closing command; 1 when acknowledged.
    int Probe() override;

    // Identity exchange on the up side: 1 answered (left open), 0 not (closed),
    // 2 the up side cannot be opened.
    int CheckDevice();

    // Readers of the download. They show no message; LastFailure() says why
    // the last one failed.
    bool ReadPatientInfo(int mode);
    bool ReadBpData(int mode);
    bool ReadReadingBlock();
    bool ReadSpO2Data(int mode);
    bool ReadExtendedParams(int mode, DeviceParams* params);
    bool ReadList(int mode, std::vector<int32_t>* intervals);

    // Writers of the upload.
    bool SendParams(int mode);
    // The 70-byte parameter block of `params`, packed into `packed` (80 bytes).
    bool BuildParamBlock(const DeviceParams& params, std::uint8_t* packed, int* packedLength, int mode);
    bool SendExtraParams(int mode, DeviceParams params);

    // Appends the reading list to the monthly user case files below folder.
    bool AppendUserCase(const CString& folder);
    // Writes the alarm settings into the case file; 1, or 0 after an error.
    int SaveABPPatInfoFile_ZWR2X(const CString& path);

    enum class Failure {
        None,
        Link,     // a read or write did not complete: the link is lost or silent
        Refused,  // the recorder answered but did not accept (bad acknowledge)
        Damaged,  // a block that is not what the frame allows (lost, late or foreign bytes)
        BadDate,  // a reading with an impossible date
    };
    Failure LastFailure() const { return m_failure; }

private:
    bool Exchange(Way way, const std::uint8_t* frame, int preAckPauseMs, std::uint8_t letter);
    bool Identity(Way way);
    bool Fail(Failure why);
    // A reader that failed on a clean refusal leaves the link in step, so a
    // branch may go on with its next part; after any other failure (a lost
    // link, a damaged or shifted block) what follows would be read from the
    // wrong bytes, and the branch ends.
    bool Resumable() const { return m_failure == Failure::Refused; }
    CString FailureMessage() const;
    int BranchHV9();
    int BranchTQ7(int mode);
    int BranchR2(int mode);
    // The R4 family's part of ReadBpData: one case file per recorder user.
    bool ReadR4Users(int mode);
    // Writes the recording under a temporary name and puts it in place only
    // when every part was written; false (nothing left behind) otherwise.
    bool SaveCaseAtomically(const CString& path, bool withReadings, bool withSpO2, bool withAlarms);
    std::uint8_t CodeByte() const;

    Failure m_failure = Failure::None;
    bool m_upOpen = false;        // CheckDevice left the up side open
    bool m_messageShown = false;  // the branch has told the user how it ended
    std::vector<std::uint8_t> m_work;  // the block of the exchange under way
};
