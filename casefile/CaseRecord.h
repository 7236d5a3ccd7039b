#pragma once
// The open recording in memory: patient data, the case header, the readings,
// the SpO2 samples and events and the statistics records; read from a case
// file (LoadCommon and LoadSpO2, by the rules of the device families) and the
// user's edits written back (SaveCommon). The device controller of each family
// (controller/DeviceController.h) is this record together with the protocol
// and port of a transfer; the charts, the case dialogs and the report writer
// need only the record.
#include <cstdint>
#include <vector>

#include "casefile/BpReading.h"
#include "casefile/DeviceParams.h"
#include "casefile/Statistics.h"
#include "platform/CString.h"
#include "platform/DateTime.h"

class CCaseIni;
struct SpO2Criteria;
struct PRCriteria;

class CCaseRecord {
public:
    CCaseRecord();
    virtual ~CCaseRecord();

    CCaseRecord(const CCaseRecord&) = delete;
    CCaseRecord& operator=(const CCaseRecord&) = delete;

    void SetCasePath(const CString& path) { casePath = path; }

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

    // The SpO2 recording of the oximetry families (empty for the others) and
    // the events the view's detectors find in it with the criteria below.
    std::vector<SpO2Sample> spo2Samples;
    const SpO2Criteria* spo2Criteria = nullptr;
    std::vector<SpO2Event> spo2Events;
    const PRCriteria* pulseCriteria = nullptr;
    std::vector<SpO2Event> pulseEvents;

protected:
    // Reading rules of the families, selected by the controllers.
    enum class Family { R2Like, HV9, R4 };
    // Schedule keys a family reads beyond the common ones.
    enum : unsigned { KEYS_SPECIAL = 1, KEYS_AUTO = 2, KEYS_DISPLAY = 4, KEYS_ALARMS = 8 };
    BOOL LoadCommon(Family family, unsigned extraKeys, int& lineKind);
    // The same from a file already open, for a loader that reads more of it.
    BOOL LoadCommon(const CCaseIni& ini, Family family, unsigned extraKeys, int& lineKind);
    BOOL SaveCommon(bool withSleepTimes, int flagPosition);
    // The "SPO2 DATA" section (and side file) into spo2Samples and the header.
    bool LoadSpO2();
    bool LoadSpO2(const CCaseIni& ini);
};

// Plausible values (1..399, systolic > mean > diastolic) at a calendar date-time.
bool IsValidReading(const BpReading& reading);
