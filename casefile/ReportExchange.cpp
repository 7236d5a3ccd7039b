/*
 * Serialises report records field by field to binary streams, saves them as numbered files under
 * one path prefix, and creates the folders those files need. Control runs from
 * ReportData::SaveFiles to Save, which opens a file and hands its record to the Write overload
 * chosen by type; the overloads go through small helpers down to Raw. Statement order in those
 * overloads is the file layout, so moving a line changes the format. The folder has to be in place
 * before the first file is opened, because opening a stream does not create it.
 */
#include "casefile/ReportExchange.h"

#include <cstring>
#include <fstream>

#include "config/TextConvert.h"
#include "platform/Files.h"

namespace ReportFileWriter {
namespace {

// The static type of the argument sets how many bytes go out, so callers cast where it matters: a
// bare size() would take 8 bytes on a 64-bit build instead of the 4 of an int32_t.
template <class T>
void Raw(std::ostream& out, T v) {
    static_assert(std::is_arithmetic_v<T>);
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));  // the machine is little-endian, as the files are
    out.write(reinterpret_cast<const char*>(b), sizeof(T));
}

// N comes from the array's declaration and no count is written, so resizing such an array in a
// record shifts everything after it in the file.
template <class T, size_t N>
void RawArray(std::ostream& out, const T (&a)[N]) {
    for (const T& v : a) Raw(out, v);
}

// Splits each code unit by hand, low byte first, and adds no terminator. A surrogate pair counts
// as two units and takes four bytes.
void WriteUtf16(std::ostream& out, const CString& s) {
    const char16_t* p = s.GetString();
    for (int i = 0; i < s.GetLength(); ++i) {
        unsigned char b[2] = {static_cast<unsigned char>(p[i] & 0xFF), static_cast<unsigned char>(p[i] >> 8)};
        out.write(reinterpret_cast<const char*>(b), 2);
    }
}

// Six int32 values, 24 bytes, with the time of day ahead of the date; WriteHead puts the date
// first in its own times.
void WriteRef(std::ostream& out, const ReportExtreme& r) {
    for (int32_t v : {r.Value, r.Hour, r.Minute, r.Day, r.Month, r.Year}) Raw(out, v);
}

void WriteGroup(std::ostream& out, const ReportStatBlock& g) {
    WriteRef(out, g.Max);
    WriteRef(out, g.Min);
    Raw(out, g.Mean);
}

// int32 byte count, then the bytes as they stand (already 8-bit text).
void WriteBytes(std::ostream& out, const std::string& s) {
    Raw(out, static_cast<int32_t>(s.size()));
    out.write(s.data(), static_cast<std::streamsize>(s.size()));
}

}  // namespace

void WriteInt(std::ostream& out, int32_t v) { Raw(out, v); }

// The prefix is in bytes: "AB" gives 4, then four bytes of text. An empty string is just the
// prefix 0.
void WriteWString(std::ostream& out, const CString& s) {
    Raw(out, static_cast<int32_t>(2 * s.GetLength()));
    WriteUtf16(out, s);
}

// Same text as WriteWString but counted in code units: "AB" gives 2, then four bytes. Swapping the
// two functions would make a reader lose its place at the next field.
void WriteCString(std::ostream& out, const CString& s) {
    Raw(out, static_cast<int32_t>(s.GetLength()));
    WriteUtf16(out, s);
}

// The length is taken after the conversion, since one character can need more than one byte in a
// multi-byte code page.
void WriteAString(std::ostream& out, const CString& s) {
    std::string ansi = CStringToStdString(s);
    Raw(out, static_cast<int32_t>(ansi.size()));
    out.write(ansi.data(), static_cast<std::streamsize>(ansi.size()));
}

// Fifteen int32 values (60 bytes), the comment, then one flag byte. The comment makes the size
// vary, so readings cannot be located by a fixed stride.
void WriteBpReading(std::ostream& out, const BpReading& r) {
    for (int32_t v : {r.index, r.systolic, r.diastolic, r.pulse, r.mean, r.errorCode, r.deviceValue, r.reserved,
                      r.marker, r.hour, r.minute, r.day, r.month, r.year, r.offsetMinutes})
        Raw(out, v);
    WriteCString(out, r.comment);
    Raw(out, static_cast<uint8_t>(r.included ? 1 : 0));
}

void WriteAnsiCriteria(std::ostream& out, const ReportSpO2Criteria& c) {
    for (int32_t v : {c.MaxTime, c.MinTime, c.Desaturation, c.MaxDrop, c.MinSpO2, c.MaxSpO2, c.SwingInd,
                      c.CriterialLevel})
        Raw(out, v);
    WriteBytes(out, c.Text);
}

// Differs from the SpO2 overload by having no CriterialLevel: 28 bytes of numbers before the text
// instead of 32.
void WriteAnsiCriteria(std::ostream& out, const ReportPRCriteria& c) {
    for (int32_t v : {c.MaxTime, c.MinTime, c.Desaturation, c.MaxDrop, c.MinPR, c.MaxPR, c.SwingInd}) Raw(out, v);
    WriteBytes(out, c.Text);
}

void WriteSpO2Event(std::ostream& out, const ReportSpO2Event& e) {
    for (int32_t v : {e.StartValue, e.Flag, e.Start, e.End, e.Drop}) Raw(out, v);
}

// In these overloads the loop variable's type sets the width on file: 4 bytes for int32_t and
// float, 8 for double. The members in one braced list must share a type, or the range for cannot
// deduce the list; a field whose type changes has to move to a loop of its own without leaving its
// place in the order.
void Write(std::ostream& out, const ReportPatientInfo& r) {
    WriteWString(out, r.Address);
    WriteWString(out, r.Phone);
    WriteWString(out, r.Race);
    for (int32_t v : {r.BirthYear, r.BirthMonth, r.BirthDay}) Raw(out, v);
    WriteWString(out, r.SexText);
    for (int32_t v : {r.Height, r.Weight, r.Age}) Raw(out, v);
    // The list holds pointers so that the strings are not copied into it.
    for (const CString* s : {&r.Medications, &r.ReferringPhys, &r.InterprettingPhys, &r.Comments, &r.OutpatientNo,
                             &r.AdmissionNo, &r.BedNo, &r.DepartmentNo, &r.Email})
        WriteWString(out, *s);
    WriteRef(out, r.MaxSys);
    WriteRef(out, r.MinSys);
    Raw(out, r.MeanSys);
    WriteRef(out, r.MaxDia);
    WriteRef(out, r.MinDia);
    for (float v : {r.MeanDia, r.AwakeMeanSys, r.AwakeMeanDia, r.AsleepMeanSys, r.AsleepMeanDia}) Raw(out, v);
    for (int32_t v : {r.AwakeSysLimit, r.AsleepSysLimit, r.AwakeDiaLimit, r.AsleepDiaLimit}) Raw(out, v);
    for (double v : {r.AwakeSysLoad, r.AwakeDiaLoad, r.AsleepSysLoad, r.AsleepDiaLoad, r.AwakeSysCV, r.AwakeDiaCV,
                     r.AsleepSysCV, r.AsleepDiaCV, r.AllSysCV, r.AllDiaCV, r.SysNightDip, r.DiaNightDip})
        Raw(out, v);
    for (int32_t v : {r.DipLowLimit, r.DipHighLimit, r.DayLoadLimit, r.NightLoadLimit}) Raw(out, v);
    for (double v : {r.HourlyIndexSys, r.HourlyIndexDia, r.RegressionSlopeComplement}) Raw(out, v);
}

void Write(std::ostream& out, const ReportPage2Data& r) {
    Raw(out, r.ValidCount);
    Raw(out, r.TotalCount);
    Raw(out, r.ValidShare);
    Raw(out, r.AsleepCount);
    Raw(out, r.AwakeCount);
    for (int32_t v : {r.AwakeSysLimit, r.AsleepSysLimit, r.AwakeDiaLimit, r.AsleepDiaLimit}) Raw(out, v);
    // Here the whole recording comes first, then awake, then asleep; the deviation arrays further
    // down run awake, asleep, all.
    for (const auto* groups : {&r.AllStats, &r.AwakeStats, &r.AsleepStats})
        for (const auto& g : *groups) WriteGroup(out, g);
    for (double v : {r.AwakeSysLoad, r.AwakeDiaLoad, r.AsleepSysLoad, r.AsleepDiaLoad, r.AllSysLoad, r.AllDiaLoad})
        Raw(out, v);
    for (const auto* a : {&r.AwakeSD, &r.AsleepSD, &r.AllSD, &r.AwakeSE, &r.AsleepSE, &r.AllSE, &r.AwakeCV,
                          &r.AsleepCV, &r.AllCV})
        RawArray(out, *a);
}

void Write(std::ostream& out, const ReportPage3Data& r) {
    for (int32_t v : {r.TestHours, r.TestMinutes, r.ValidCount, r.AwakeSysLimit, r.AsleepSysLimit, r.AwakeDiaLimit,
                      r.AsleepDiaLimit})
        Raw(out, v);
    for (double v : {r.AwakeSysLoad, r.AwakeDiaLoad, r.AsleepSysLoad, r.AsleepDiaLoad}) Raw(out, v);
    for (float v : {r.AwakeMeanSys, r.AwakeMeanDia, r.AwakeMeanPP, r.AwakeMeanPulse, r.AsleepMeanSys,
                    r.AsleepMeanDia, r.AsleepMeanPP, r.AsleepMeanPulse})
        Raw(out, v);
    WriteWString(out, r.ClinicalInterp);
}

void Write(std::ostream& out, const ReportReadings& r) {
    // The count lets a reader find Tail after a varying number of readings; with no readings the
    // file is a 0 followed by Tail.
    Raw(out, static_cast<int32_t>(r.Readings.size()));
    for (const auto& b : r.Readings) WriteBpReading(out, b);
    RawArray(out, r.Tail);
}

void Write(std::ostream& out, const ReportPage6Data& r) {
    WriteWString(out, r.PeriodName);
    RawArray(out, r.SysClassShare);
    RawArray(out, r.DiaClassShare);
    RawArray(out, r.PulseClassShare);
}

void Write(std::ostream& out, const ReportPage7Data& r) {
    WriteWString(out, r.PeriodName);
    // No count precedes the blocks, so a reader has to know their number.
    for (const auto& g : r.Blocks) {
        WriteRef(out, g.Max);
        WriteRef(out, g.Min);
        Raw(out, g.Mean);
        Raw(out, g.BandLow);
        Raw(out, g.BandHigh);
        for (double v : {g.Below, g.Within, g.Above}) Raw(out, v);
    }
}

void Write(std::ostream& out, const CorrelationData& r) {
    for (double v : {r.slopeDiaOnSys, r.interceptDiaOnSys, r.slopeSysOnDia, r.interceptSysOnDia}) Raw(out, v);
    Raw(out, r.centreSys);
    Raw(out, r.centreDia);
    Raw(out, r.r);
    // Each point list carries its own count, awake first, so an empty one still takes four bytes.
    for (const auto* points : {&r.awakePoints, &r.asleepPoints}) {
        Raw(out, static_cast<int32_t>(points->size()));
        for (const auto& p : *points) {
            Raw(out, p.systolic);
            Raw(out, p.diastolic);
        }
    }
}

void Write(std::ostream& out, const ReportPage9Data& r) {
    RawArray(out, r.AwakeCount);
    RawArray(out, r.AsleepCount);
    for (int32_t v : {r.AwakeSysLimit, r.AsleepSysLimit, r.AwakeDiaLimit, r.AsleepDiaLimit}) Raw(out, v);
    RawArray(out, r.OverShare);
    RawArray(out, r.AwakeSysShare);
    RawArray(out, r.AwakeDiaShare);
    RawArray(out, r.AsleepSysShare);
    RawArray(out, r.AsleepDiaShare);
}

void Write(std::ostream& out, const ReportPage10Data& r) {
    for (int32_t v : {r.PulseCount, r.MeanCount, r.PpCount}) Raw(out, v);
    RawArray(out, r.PulseShare);
    RawArray(out, r.MeanShare);
    RawArray(out, r.PpShare);
}

void Write(std::ostream& out, const ReportSpO2Data& r) {
    Raw(out, static_cast<int32_t>(r.Samples.size()));
    for (const auto& s : r.Samples)
        for (int32_t v : {s.SpO2, s.Pulse, s.Time}) Raw(out, v);
    WriteAnsiCriteria(out, r.SpO2Criteria);
    Raw(out, static_cast<int32_t>(r.SpO2Events.size()));
    for (const auto& e : r.SpO2Events) WriteSpO2Event(out, e);
    Raw(out, r.BeginSecond);
    RawArray(out, r.EndTime);
    RawArray(out, r.Window);
    WriteAnsiCriteria(out, r.PRCriteria);
    Raw(out, static_cast<int32_t>(r.PulseEvents.size()));
    for (const auto& e : r.PulseEvents) WriteSpO2Event(out, e);
    // StatIsInt decides by slot number which member is written. The choice itself is not stored,
    // so a reader has to apply the same rule to the same 20 slots.
    for (int k = 0; k < 20; ++k) {
        if (ReportSpO2Data::StatIsInt(k))
            Raw(out, r.SpO2Stats[k].i);
        else
            Raw(out, r.SpO2Stats[k].f);
    }
    RawArray(out, r.NadirClassCount);
    RawArray(out, r.LevelShare);
    RawArray(out, r.CumulativeShare);
}

template <class Record>
bool Save(const CString& path, const Record& r) {
    // Binary mode matters: in text mode on Windows a data byte 0x0A would be written as 0x0D 0x0A
    // and shift all that follows.
    std::ofstream out(kv::ResolvePathCase(path).ToUtf8(), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    Write(out, r);
    return true;
}

// The template body is visible in this source file alone, so other callers link against these
// instantiations. A new record type needs a Write overload and a line here.
template bool Save(const CString&, const ReportPatientInfo&);
template bool Save(const CString&, const ReportPage2Data&);
template bool Save(const CString&, const ReportPage3Data&);
template bool Save(const CString&, const ReportReadings&);
template bool Save(const CString&, const ReportPage6Data&);
template bool Save(const CString&, const ReportPage7Data&);
template bool Save(const CString&, const CorrelationData&);
template bool Save(const CString&, const ReportPage9Data&);
template bool Save(const CString&, const ReportPage10Data&);
template bool Save(const CString&, const ReportSpO2Data&);

}  // namespace ReportFileWriter

// Page flags go first, then the three page 12 and 4/5 settings, texts, times and duration. The
// flags have no count in front, so the length of PageOn is part of the layout.
void ReportData::WriteHead(std::ostream& out) const {
    using namespace ReportFileWriter;
    const ReportHeader& h = Header;
    for (int32_t v : h.PageOn) WriteInt(out, v);
    WriteInt(out, h.Page12On);
    WriteInt(out, h.Page12Kind);
    WriteInt(out, h.Pages45Combined);
    WriteWString(out, h.PatientName);
    WriteWString(out, h.PatientID);
    WriteWString(out, h.ReportTitle);
    for (const ReportTime* t : {&h.TestBegin, &h.TestEnd})
        for (int32_t v : {t->Year, t->Month, t->Day, t->Hour, t->Minute}) WriteInt(out, v);
    WriteInt(out, h.DurationHours);
    WriteInt(out, h.DurationMinutes);
    WriteInt(out, h.DeviceType);
}

bool ReportData::SaveFiles(const CString& prefix) const {
    using ReportFileWriter::Save;
    const int32_t* on = Header.PageOn;
    // File names are appended to prefix as it stands, so it has to end in "/": "/r/out/" gives
    // "/r/out/1.rp", while "/r/out" would give "/r/out1.rp".
    CreateFolderPath(prefix);
    {
        // The enclosing braces close and flush this stream before the page files are written.
        std::ofstream head(kv::ResolvePathCase(prefix + u"Report.txt").ToUtf8(), std::ios::binary | std::ios::trunc);
        if (head) WriteHead(head);
    }
    // Page 1 alone decides the result: if it is switched on and its file cannot be opened, no
    // later page is written. Flags are zero-based, so on[0] stands for page 1.
    if (on[0] && !Save(prefix + u"1.rp", Page1)) return false;
    if (on[1]) Save(prefix + u"2.rp", Page2);
    if (on[2]) Save(prefix + u"3.rp", Page3);
    // Pages 4 and 5 share one record and one file, written if either is on.
    if (on[3] || on[4]) Save(prefix + u"45.rp", Page45);
    if (on[5]) Save(prefix + u"6.rp", Page6);
    if (on[6]) Save(prefix + u"7.rp", Page7);
    if (on[7]) Save(prefix + u"8.rp", Page8);
    if (on[8]) Save(prefix + u"9.rp", Page9);
    if (on[9]) Save(prefix + u"10.rp", Page10);
    if (on[10]) Save(prefix + u"11.rp", Page11);
    if (Header.Page12On) Save(prefix + u"12.rp", Page12);
    return true;
}

BOOL FolderExists(const CString& path) {
    if (path.IsEmpty()) return FALSE;
    CString p = path;
    // The length test keeps the root "/" from being stripped to an empty string.
    if (p.GetLength() > 1 && p[p.GetLength() - 1] == u'/') p = p.Left(p.GetLength() - 1);
    DWORD attr = GetFileAttributesW(p);
    // The invalid value must be ruled out first: it has all bits set, so the directory bit alone
    // would make a missing path look like a folder.
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY) ? TRUE : FALSE;
}

// Works upwards until a folder exists, then creates on the way back. For "/a/b/c/" with only "/a"
// present, the call for "/a/b/" creates b, then this one creates c.
BOOL CreateFolderPath(const CString& path) {
    if (path.IsEmpty()) return FALSE;
    if (FolderExists(path)) return TRUE;
    CString d = path;
    if (d[d.GetLength() - 1] == u'/') d = d.Left(d.GetLength() - 1);
    int slash = d.ReverseFind(u'/');
    // A name without a slash has no parent to build on and is refused unless the folder already
    // exists.
    if (slash < 0) return FALSE;
    // Keeping the slash makes the parent of "/a" the root "/", whose length of 1 ends the
    // recursion.
    CString parent = d.Left(slash + 1);
    if (parent.GetLength() > 1 && !FolderExists(parent) && !CreateFolderPath(parent)) return FALSE;
    return CreateDirectoryW(d);
}
