#pragma once
// The record that carries one recording to the outside report program: page
// switches, title and test period, and one sub-record per report page. The
// report exchange files (ReportExchange.h) write these fields in declaration
// order; keep that order when adding nothing.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "casefile/Statistics.h"
#include "casefile/BpReading.h"
#include "platform/CString.h"

// A reading quoted by value and time (the layout of ExtremeReading).
struct ReportReadingRef {
    int32_t value = 0, hour = 0, minute = 0, day = 0, month = 0, year = 0;
};

struct ReportPatientInfo {  // page 1
    CString address, phone, race;
    int32_t birthYear = 1899, birthMonth = -1, birthDay = -1;
    CString sex;
    int32_t height = 0, weight = 0, age = 0;
    // medications, referring physician, interpreting physician, comments,
    // outpatient number, admission number, bed number, department number, e-mail
    CString texts[9];
    ReportReadingRef sysMax, sysMin;
    float sysMean = 0;
    ReportReadingRef diaMax, diaMin;
    float diaMean = 0;
    float awakeMean[2] = {};   // systolic, diastolic
    float asleepMean[2] = {};
    int32_t thresholds[4] = {};  // awake sys, asleep sys, awake dia, asleep dia
    // loads awake sys/dia, asleep sys/dia; CV awake sys/dia, asleep sys/dia,
    // all sys/dia; night dip sys/dia
    double values[12] = {};
    int32_t limits[4] = {};  // low CR, high CR, day BP load, night BP load
    double hourlyIndex[2] = {};
    double oneMinusB1 = 0;
};

struct ReportStatGroup {
    ReportReadingRef max, min;
    float mean = 0;
};

struct ReportStatistics {  // page 2
    int32_t includedCount = 0, readingCount = 0;
    float includedRatio = 0;
    int32_t asleepCount = 0, awakeCount = 0;
    int32_t thresholds[4] = {};
    ReportStatGroup groups[15];  // all, awake, asleep x sys, dia, pulse, mean, pp
    double values[42] = {};      // the first 42 doubles of StatisticsValues
};

struct ReportSummary {  // page 3
    int32_t durationHours = 0, durationMinutes = 0, includedCount = 0;
    int32_t thresholds[4] = {};
    double loads[4] = {};
    float means[8] = {};  // awake sys, dia, pp, pulse; asleep the same
    CString interpretation;
};

// Pages 4 and 5: four thresholds, awake start, asleep start. Page 11: awake
// start, asleep start, four thresholds.
struct ReportReadings {
    std::vector<BpReading> readings;
    int32_t tail[6] = {};
};

struct ReportHistogram {  // page 6
    CString periodName;
    double systolic[13] = {};
    double diastolic[14] = {};
    double pulse[14] = {};
};

struct ReportPieGroup {
    ReportReadingRef max, min;
    float mean = 0;
    int32_t bandLimits[2] = {};
    double shares[3] = {};
};

struct ReportPie {  // page 7
    CString periodName;
    ReportPieGroup groups[3];  // systolic, diastolic, pulse rate
};

struct ReportFrequency {  // page 9
    int32_t awakeCount[2] = {}, asleepCount[2] = {};
    int32_t thresholds[4] = {};
    double loads[4] = {};
    double awakeSys[36] = {}, awakeDia[36] = {}, asleepSys[36] = {}, asleepDia[36] = {};
};

struct ReportPrMapPp {  // page 10
    int32_t counts[3] = {};
    double pulse[36] = {}, mean[36] = {}, pp[36] = {};
};

struct ReportSpO2Sample {
    int32_t spo2 = 0, pulse = 0, seconds = 0;
};

struct ReportSpO2Event {
    int32_t values[5] = {};
};

struct ReportSpO2Criteria {
    int32_t maxTime = 255, minTime = 2, desaturation = 2, maxDrop = 8, minValue = 20, maxValue = 100, swingInd = 0,
            criterialLevel = 88;
    CString text;
};

struct ReportPulseCriteria {
    int32_t maxTime = 255, minTime = 10, desaturation = 10, maxDrop = 8, minValue = 20, maxValue = 220, swingInd = 0;
    CString text;
};

struct ReportEventStats {
    int32_t count = 0;
    // minutes, mean seconds, per hour, share of samples with value 0, per valid hour
    float values[5] = {};
};

struct ReportSpO2Data {  // page 12
    std::vector<ReportSpO2Sample> samples;
    ReportSpO2Criteria spo2Criteria;
    std::vector<ReportSpO2Event> spo2Events;
    int32_t startSecond = 0;
    int32_t end[6] = {};  // year, month, day, hour, minute, second
    int32_t trendWindow[4] = {0, 0, 0, 600};  // first index, last index, start, length
    ReportPulseCriteria pulseCriteria;
    std::vector<ReportSpO2Event> pulseEvents;
    ReportEventStats spo2Stats, pulseStats;
    float baseline = 0, lowInEvents = 0;
    int32_t deepEvents = 0, lowest = 0;
    float meanEventLow = 0, meanDeepLow = 0, meanPulse = 0;
    int32_t lowestPulse = 0;
    int32_t depthTable[14] = {};
    float levelTable[14] = {};
    float cumulative[101] = {};
};

class ReportData {
public:
    int32_t pageOn[11] = {};  // pages 1..11
    int32_t spo2PageOn = 0;
    int32_t spo2Kind = -1;
    int32_t noSplit = 0;
    CString patientName, patientID, title;
    int32_t begin[5] = {};  // year, month, day, hour, minute
    int32_t end[5] = {};
    int32_t durationHours = 0, durationMinutes = 0;
    int32_t deviceFamily = 2;

    ReportPatientInfo page1;
    ReportStatistics page2;
    ReportSummary page3;
    ReportReadings page45;
    ReportHistogram page6;
    ReportPie page7;
    CorrelationData page8;
    ReportFrequency page9;
    ReportPrMapPp page10;
    ReportReadings page11;
    ReportSpO2Data page12;

    // Writes the exchange files into the folder prefix (ending with "/").
    // False only when page 1 is on and its file could not be written.
    bool SaveFiles(const CString& prefix) const;
    // The head ("Report.txt") to an open binary stream.
    void WriteHead(std::ostream& out) const;
};
