#pragma once
// The writer of the report exchange files (records: casefile/ReportData.h):
// binary, little-endian, no header and no padding; every field directly
// follows the previous one. The report plug-in reads them back byte for byte.
#include <iosfwd>

#include "casefile/ReportData.h"
#include "platform/Types.h"

namespace ReportFileWriter {

void WriteInt(std::ostream& out, int32_t v);
// int32 byte count, then UTF-16LE text.
void WriteWString(std::ostream& out, const CString& s);
// int32 character count, then UTF-16LE text (reading comments).
void WriteCString(std::ostream& out, const CString& s);
// int32 byte count, then the text in the ANSI code page.
void WriteAString(std::ostream& out, const CString& s);

void WriteBpReading(std::ostream& out, const BpReading& r);
void WriteAnsiCriteria(std::ostream& out, const ReportSpO2Criteria& c);
void WriteAnsiCriteria(std::ostream& out, const ReportPRCriteria& c);
void WriteSpO2Event(std::ostream& out, const ReportSpO2Event& e);

void Write(std::ostream& out, const ReportPatientInfo& r);
void Write(std::ostream& out, const ReportPage2Data& r);
void Write(std::ostream& out, const ReportPage3Data& r);
void Write(std::ostream& out, const ReportReadings& r);
void Write(std::ostream& out, const ReportPage6Data& r);
void Write(std::ostream& out, const ReportPage7Data& r);
void Write(std::ostream& out, const CorrelationData& r);
void Write(std::ostream& out, const ReportPage9Data& r);
void Write(std::ostream& out, const ReportPage10Data& r);
void Write(std::ostream& out, const ReportSpO2Data& r);

// Creates or truncates the file and writes the record; false when it did not open.
template <class Record>
bool Save(const CString& path, const Record& r);

}  // namespace ReportFileWriter

// TRUE when path names an existing folder (one trailing "/" allowed).
BOOL FolderExists(const CString& path);
// Creates the folder and any missing parents; TRUE when it exists afterwards
// by this call or already did.
BOOL CreateFolderPath(const CString& path);
