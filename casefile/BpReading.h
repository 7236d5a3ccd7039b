#pragma once
// One blood-pressure reading and one SpO2 sample as the downloads produce them
// and the case files store them, and one event of the SpO2 detectors. Plain
// value types.
#include <cstdint>

#include "platform/CString.h"

struct BpReading {
    int32_t index = 0;        // position in the case file: key number - 1
    int32_t systolic = 0;
    int32_t diastolic = 0;
    int32_t pulse = 0;
    int32_t mean = 0;
    int32_t errorCode = 0;    // device's measurement error code, 0 when none
    int32_t deviceValue = 0;  // further device value of the long line kind
    int32_t reserved = 0;
    int32_t marker = 0;       // 0 none, 1 or 2 marks
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t day = 0;
    int32_t month = 0;
    int32_t year = 0;
    int32_t offsetMinutes = 0;  // minutes after the test start, signed
    CString comment;
    uint8_t included = 1;     // 1 counts in the statistics, 0 excluded
};

struct SpO2Sample {
    int32_t spo2 = 0;     // percent
    int32_t pulse = 0;    // beats per minute
    int32_t seconds = 0;  // seconds after the SpO2 start (the device's running number)
};

// One SpO2 or pulse-rate event of the detectors (start value, flag, start and
// end in milliseconds, drop).
struct SpO2Event {
    int32_t startValue = 0;
    int32_t flag = 0;
    int32_t startMs = 0;
    int32_t endMs = 0;
    int32_t drop = 0;
};
