#pragma once
// The recording as the main program handed it over: the report exchange files
// (Report.txt and the page files) read into memory. The files are outside
// input: every count is bounded by the bytes actually present, and a short
// file leaves the fields after the end of its data as they were.
#include "casefile/ReportData.h"

// The loaders of the single files; each true when the file opened.
bool ReadReportFile(const CString& path, ReportHeader& r);
bool ReadReportFile(const CString& path, ReportPatientInfo& r);
bool ReadReportFile(const CString& path, ReportPage2Data& r);
bool ReadReportFile(const CString& path, ReportPage3Data& r);
bool ReadReportFile(const CString& path, ReportReadings& r);
bool ReadReportFile(const CString& path, ReportPage6Data& r);
bool ReadReportFile(const CString& path, ReportPage7Data& r);
bool ReadReportFile(const CString& path, CorrelationData& r);
bool ReadReportFile(const CString& path, ReportPage9Data& r);
bool ReadReportFile(const CString& path, ReportPage10Data& r);
bool ReadReportFile(const CString& path, ReportSpO2Data& r);
