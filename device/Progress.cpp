/*
 * Defines the three shared progress values, which start at not started.
 */
#include "device/Progress.h"

CProgressText g_progressText;
std::atomic<int> g_progressPercent{0};
std::atomic<int> g_progressState{PROGRESS_NOT_STARTED};
