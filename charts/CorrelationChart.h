#pragma once
// Chart kind 4: every included reading as a point (systolic across, diastolic
// up), the two regression lines with their equations, the cloud's centre and
// the correlation coefficient, all as the case computed them.
#include "casefile/Statistics.h"
#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/Types.h"

class CDC;
class CWnd;

namespace correlation {

RECT Plot(const RECT& client);
int XOf(const RECT& plot, double systolic);   // 0..250 mmHg across
int YOf(const RECT& plot, double diastolic);  // 0..200 mmHg up

struct Segment {
    int x1, y1, x2, y2;
};
Segment DiaOnSysLine(const RECT& plot, const CorrelationData& d);
Segment SysOnDiaLine(const RECT& plot, const CorrelationData& d);

CString DiaOnSysEquation(const CorrelationData& d);
CString SysOnDiaEquation(const CorrelationData& d);
CString CentreText(const CorrelationData& d);
CString CoefficientText(const CorrelationData& d);

}  // namespace correlation

class CCorrelationChart {
public:
    explicit CCorrelationChart(CWnd* view);
    bool SetData(CorrelationData* data);
    bool Repaint(CDC* dc);
    bool RepaintIn(CDC* dc, const RECT& client);

    CorrelationData* Data() const { return m_pData; }

private:
    CWnd* m_pView = nullptr;
    CorrelationData* m_pData = nullptr;
};
