#pragma once
// Criteria of the SpO2-desaturation and pulse-rate event detectors, kept and
// stored by the oximetry family's configuration.
#include "platform/CString.h"

struct SpO2Criteria {
    int nMaxTime = 255;
    int nMinTime = 2;
    int nDesaturation = 2;
    int nMaxDrop = 8;
    int nMinValue = 20;
    int nMaxValue = 100;
    int nSwingInd = 0;
    int nCriterialLevel = 88;
    CString strText;
};

struct PRCriteria {
    int nMaxTime = 255;
    int nMinTime = 10;
    int nDesaturation = 10;
    int nMaxDrop = 8;
    int nMinValue = 20;
    int nMaxValue = 220;
    int nSwingInd = 0;
    CString strText;
};
