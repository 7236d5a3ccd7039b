#pragma once
// The 24-hour dial of the schedule dialogs, painted through the painting
// layer so that a window, an image and a test draw the same pixels: the awake
// part white, the asleep part black and the special period blue, time running
// clockwise from midnight at the top.
#include "casefile/DeviceParams.h"

class CDC;

// Paints the sectors of DialSectors(awake, asleep, special start, special end)
// on a disc of `g`. Pass 0, 0 for the special indexes where a dialog has no
// special period.
void PaintScheduleDial(CDC& dc, const DialGeometry& g, int awakeSlot, int asleepSlot, int specialStartIndex,
                       int specialEndIndex);
