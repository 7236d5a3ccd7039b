#pragma once
// The HID capability record, with the members the program reads.
#include "platform/Types.h"

using USAGE = WORD;

struct HIDP_CAPS {
    USAGE Usage = 0;
    USAGE UsagePage = 0;
    WORD InputReportByteLength = 0;
    WORD OutputReportByteLength = 0;
    WORD FeatureReportByteLength = 0;
};
