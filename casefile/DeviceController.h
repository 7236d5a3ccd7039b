#pragma once
// The document's controller of the open recording, one subclass per device
// family: holds the case in memory (patient data, the case header, the
// readings, the statistics records), reads a case file and writes the user's
// edits back, owns the protocol and port of the current connection and starts
// uploads and downloads through the protocol.
#include <cstdint>
#include <vector>

#include "casefile/Statistics.h"
#include "device/BpReading.h"
#include "device/DeviceParams.h"
#include "platform/CString.h"
#include "platform/DateTime.h"

class CProtocolBase;
class CDevicePort;
class CBluetoothLink;
struct SpO2Criteria;
struct PRCriteria;

// One SpO2 or pulse-rate event of the detectors (start value, flag, start and
// end in milliseconds, drop).
struct SpO2Event {
    int32_t startValue = 0;
    int32_t flag = 0;
    int32_t startMs = 0;
    int32_t endMs = 0;
    int32_t drop = 0;
};

class CDeviceController {
public:
    CDeviceController();
    virtual ~CDeviceController();

    CDeviceController(const CDeviceController&) = delete;
    CDeviceController& operator=(const CDeviceController&) = delete;

    // Reads the case file at casePath; TRUE when the case was read whole.
    virtual BOOL LoadCase();
    // Writes exclusions, comments (and, for families with sleep times, the
    // awake and asleep starts) back; FALSE when a write failed.
    virtual BOOL SaveReadings();
    virtual BOOL Upload();
    virtual BOOL Download();

    CProtocolBase* GetProtocol() const { return protocol; }
    void SetCasePath(const CString& path) { casePath = path; }

    // Connection factory: probes the recorder on the link way and keeps a
    // fitting port and protocol; 1 on success, 0 when cancelled or busy.
    int Connect(int linkWay, CBluetoothLink* link);
    BOOL ReadDeviceParams(DeviceParams& params, std::vector<int32_t>& intervals);

    // Decodes one reading line of kind 1 (26/25/24 characters) or kind 2 (43).
    static BpReading ParseReadingLine(const CString& line, const CString& comment, int index, int kind);

    // ---- Statistics -------------------------------------------------------
    BOOL IsAsleep(int minuteOfDay) const;
    BOOL SplitReadings();
    BOOL ComputeSummary();
    BOOL ComputeLoads();
    BOOL ComputeDeviations();
    BOOL ComputeVariation();
    BOOL ComputeHourlyMeans();
    BOOL ComputeCorrelation();
    BOOL ComputeRegression();
    BOOL ComputeNightDip();
    BOOL ComputeCorrelationData();
    BOOL ComputePeriodValues(int period, int sysLow, int sysHigh, int diaLow, int diaHigh, int pulseLow, int pulseHigh);
    BOOL ComputeHistogram(int period);
    static BOOL CheckReadingOrder(const std::vector<BpReading>& readings);
    static void ClearExtremeReading(ExtremeReading& e);

    // ---- State ------------------------------------------------------------
    CProtocolBase* protocol = nullptr;  // owned
    CDevicePort* port = nullptr;        // owned
    DeviceParams uploadParams;
    uint8_t noSplit = 0;
    CString address, phone, race;
    int32_t gender = 0;
    COleDateTime birthday;
    int32_t height = 0, weight = 0, age = 0;
    CString medications, clinicalInterp, referringPhys, interpretingPhys, comments;
    CString outpatientNo, admissionNo, bedNo, departmentNo, email;
    DeviceParams header;
    std::vector<BpReading> allReadings;
    std::vector<BpReading> validReadings;
    std::vector<BpReading> includedReadings;
    std::vector<BpReading> awakeReadings;
    std::vector<BpReading> asleepReadings;
    StatisticsSummary summary{};
    StatisticsValues values{};
    CorrelationData correlation;
    PeriodValues periodValues{};
    HistogramTables histogram{};
    CString casePath;

protected:
    // Reading rules of the families, selected by the subclasses.
    enum class Family { R2Like, HV9, R4 };
    // Schedule keys a family reads beyond the common ones.
    enum : unsigned { KEYS_SPECIAL = 1, KEYS_AUTO = 2, KEYS_DISPLAY = 4, KEYS_ALARMS = 8 };
    BOOL LoadCommon(Family family, unsigned extraKeys, int& lineKind);
    BOOL SaveCommon(bool withSleepTimes, int flagPosition);
    BOOL RunUpload(int mode);
    BOOL RunDownload(int mode);
};

class CDeviceControllerR2 : public CDeviceController {
public:
    BOOL LoadCase() override;
    BOOL SaveReadings() override;
    BOOL Upload() override;
    BOOL Download() override;
};

class CDeviceControllerR2X : public CDeviceController {
public:
    BOOL LoadCase() override;
    BOOL SaveReadings() override;
    BOOL Upload() override;
    BOOL Download() override;
};

class CDeviceControllerR4 : public CDeviceController {
public:
    BOOL LoadCase() override;
    BOOL SaveReadings() override;
    BOOL Download() override;

    int32_t lineKind = -1;     // 1 short lines, 2 long lines; decided on every load
    int32_t userSelector = 1;
};

class CDeviceControllerHV9 : public CDeviceController {
public:
    BOOL LoadCase() override;
    BOOL SaveReadings() override;
    BOOL Upload() override;
    BOOL Download() override;
    virtual BOOL Probe();
};

class CDeviceControllerTQ7 : public CDeviceController {
public:
    BOOL LoadCase() override;
    BOOL SaveReadings() override;
    virtual BOOL Upload(int mode);
    virtual BOOL Download(int unused);
    using CDeviceController::Download;
    using CDeviceController::Upload;

    int32_t uploadKind = 1;
    bool LoadSpO2();
    std::vector<SpO2Sample> spo2Samples;
    const SpO2Criteria* spo2Criteria = nullptr;
    std::vector<SpO2Event> spo2Events;
    const PRCriteria* pulseCriteria = nullptr;
    std::vector<SpO2Event> pulseEvents;
};

// Plausible values (1..399, systolic > mean > diastolic) at a calendar date-time.
bool IsValidReading(const BpReading& reading);

// The controller class of a device family (1..7); never null.
CDeviceController* CreateDeviceController(int modelType);
