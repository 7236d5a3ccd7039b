#pragma once
// Base of the per-family protocol classes. A protocol object is created by the
// connection factory together with a port, owned by the document's device
// controller and run on the transfer worker thread. The base keeps what every
// family needs (the parameter record, the downloaded readings and SpO2 samples,
// the port) and writes a downloaded recording as a case file.
#include <cstdint>
#include <vector>

#include "casefile/BpReading.h"
#include "casefile/DeviceParams.h"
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

    // The side file that belongs to a case path: the text up to and including
    // its last "." followed by "SPO".
    static CString SpO2SidePath(const CString& casePath);

    DeviceParams m_params;
    std::vector<BpReading> m_readings;
    std::vector<SpO2Sample> m_samples;
    CDevicePort* m_pPort = nullptr;  // not owned
};
