#pragma once
// The working object behind the report object: reads the exchange files,
// opens the template that suits the paper size, applies the report-language
// texts and fills every switched-on page through the element editor.
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/DateTime.h"
#include "reportfill/ReportData.h"
#include "reportfill/RptInterfaces.h"

class CRptChartfeedObject;

// 8-bit printf-style text of at most 1023 characters.
class CStrFormatter {
public:
    std::string Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

struct TrendPeriod {
    COleDateTime First, Last;
    COleDateTimeSpan AsleepStart, AwakeStart;
};

struct TrendPeriodMark {
    COleDateTimeSpan Offset;
    int Kind = 0;  // 1 the awake period starts, 2 the asleep period starts
};

// The process-wide objects the plug-in creates at load (the report library,
// the conversion object, the folder object).
IRptObject* RptLibraryObject();
IRptObject* RptVarnoObject();
IRptObject* RptFolderObject();

// The folder of the host program's executable.
CString GetModuleDirectory();

// Label step (seconds) and first label of a time axis with at most maxLabels labels.
void ComputeTimeLabelStep(COleDateTime start, COleDateTime end, int maxLabels, int* step, COleDateTime* firstLabel);

class CReportFiller {
public:
    explicit CReportFiller(CRptChartfeedObject* owner = nullptr);
    ~CReportFiller();
    CReportFiller(const CReportFiller&) = delete;
    CReportFiller& operator=(const CReportFiller&) = delete;

    BOOL LoadTemplate(IRptElementEditor* editor, IRptDocument* document, double scaleX, double scaleY);
    BOOL FillPages();
    BOOL LoadReportLanguage(const CString& path);

    // Element setters; all return 1.
    int SetElementText(int page, int element, int sub, const CString& text, int para1 = 0, int para2 = 1, int points = 10);
    int SetElementTextA(int page, int element, int sub, const std::string& text, int para1 = 0, int para2 = 1, int points = 10);
    int SetElementInt(int page, int element, int sub, int value, const CString& suffix, int para1 = 0, int para2 = 1, int points = 10);
    int SetElementFloat(int page, int element, int sub, float value, const CString& suffix, int para1 = 0, int para2 = 1, int points = 10);
    int SetElementDouble(int page, int element, int sub, double value, const CString& suffix, int para1 = 0, int para2 = 1, int points = 10);
    int SetElementTitleA(int page, int element, int sub, const std::string& text, int para1 = 0, int para2 = 1, int points = 10);
    CString GetElementText(RptElementKey key);
    CString GetHeartRateLabel();

    // Value formatters.
    CString FormatFloatPair(float first, float second, CString unit);
    CString FormatIntPair(int first, int second, CString unit);
    CString FormatInt(int value);
    CString FormatFloat(float value);
    CString FormatIntUnit(int value, CString unit);
    CString FormatDoubleUnit(double value, CString unit);

    // Page builders.
    BOOL FillPage1();
    BOOL FillPage2();
    BOOL FillPage3();
    BOOL FillPage4();
    BOOL FillPage5();
    BOOL FillPage6();
    BOOL FillPage7();
    BOOL FillPage8();
    BOOL FillPage9();
    BOOL FillPage10();
    BOOL FillPage11();
    BOOL FillPage12();
    BOOL FillPage13();
    BOOL FillPage14();
    BOOL FillPage15() { return TRUE; }  // template page 15 carries no data

    // Trend charts.
    int SetTrendAxes(RptElementKey chart);
    int AddThresholdPoints(int x, int minuteOfDay, int* asleep);
    int ComputePeriodMarks(TrendPeriod* period, std::vector<TrendPeriodMark*>& marks);
    BOOL SetThresholdSeries(RptElementKey chart);

    ReportData& Data() { return m_data; }
    const CString& LanguageFile() const { return m_strLanguageFile; }
    int DeviceType() const { return m_nDeviceType; }

    // State the builders keep (read by tests and by the trend operations).
    int m_nDeviceType = 0;
    CString m_strLanguageFile;
    RptElementKey m_key;
    RptTextContent m_content;
    IRptElementEditor* m_pEditor = nullptr;
    // The document and the page list it was given; the list grows by the
    // continuation pages of the readings table. Not released by the filler.
    IRptDocument* m_pDocument = nullptr;
    RptPageList m_pageList;
    double m_dScaleX = 0, m_dScaleY = 0;
    ReportData m_data;

    RptPointList m_sysPoints, m_diaPoints, m_pulsePoints, m_sysLimitLine, m_diaLimitLine;
    std::vector<RptPointList*> m_asleepBands;
    std::vector<RptPointList*> m_readingBars;
    int m_nTrendTop = 200;
    int m_nTrendBottom = 0;

    RptPointList m_awakePoints, m_asleepPoints, m_lineDiaOnSys, m_lineSysOnDia;

    int m_nSpO2AxisMin = 70, m_nSpO2AxisMax = 100, m_nPulseAxisMin = 50, m_nPulseAxisMax = 120;
    std::vector<RptPointList*> m_spo2Stretches, m_pulseStretches, m_spo2Marks, m_pulseMarks;
    RptPointList m_spo2LevelCurve;

private:
    void FillContent(const CString& text, int para1, int para2, int points);
    void SetKey(int page, int element, int sub);
    void WriteHeader(int page, const CString& hourText, const CString& minuteText);
    void WriteStatTable(int element, const ReportStatBlock* stats, const double* sd, const double* se, const double* cv);
    void WritePeriodTitle(int page, int element, int sub, const CString& period);
    BOOL FillSpO2Page(int page);
    static void FreeSeries(std::vector<RptPointList*>& lists);

    CRptChartfeedObject* m_pOwner;
};
