#include "casefile/ReportExchange.h"

#include <cstring>
#include <fstream>

#include "config/TextConvert.h"
#include "platform/Files.h"

namespace ReportFileWriter {
namespace {

template <class T>
void Raw(std::ostream& out, T v) {
    static_assert(std::is_arithmetic_v<T>);
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));  // the machine is little-endian, as the files are
    out.write(reinterpret_cast<const char*>(b), sizeof(T));
}

template <class T, size_t N>
void RawArray(std::ostream& out, const T (&a)[N]) {
    for (const T& v : a) Raw(out, v);
}

void WriteUtf16(std::ostream& out, const CString& s) {
    const char16_t* p = s.GetString();
    for (int i = 0; i < s.GetLength(); ++i) {
        unsigned char b[2] = {static_cast<unsigned char>(p[i] & 0xFF), static_cast<unsigned char>(p[i] >> 8)};
        out.write(reinterpret_cast<const char*>(b), 2);
    }
}

void WriteRef(std::ostream& out, const ReportReadingRef& r) {
    for (int32_t v : {r.value, r.hour, r.minute, r.day, r.month, r.year}) Raw(out, v);
}

void WriteGroup(std::ostream& out, const ReportStatGroup& g) {
    WriteRef(out, g.max);
    WriteRef(out, g.min);
    Raw(out, g.mean);
}

}  // namespace

void WriteInt(std::ostream& out, int32_t v) { Raw(out, v); }

void WriteWString(std::ostream& out, const CString& s) {
    Raw(out, static_cast<int32_t>(2 * s.GetLength()));
    WriteUtf16(out, s);
}

void WriteCString(std::ostream& out, const CString& s) {
    Raw(out, static_cast<int32_t>(s.GetLength()));
    WriteUtf16(out, s);
}

void WriteAString(std::ostream& out, const CString& s) {
    std::string ansi = CStringToStdString(s);
    Raw(out, static_cast<int32_t>(ansi.size()));
    out.write(ansi.data(), static_cast<std::streamsize>(ansi.size()));
}

void WriteBpReading(std::ostream& out, const BpReading& r) {
    for (int32_t v : {r.index, r.systolic, r.diastolic, r.pulse, r.mean, r.errorCode, r.deviceValue, r.reserved,
                      r.marker, r.hour, r.minute, r.day, r.month, r.year, r.offsetMinutes})
        Raw(out, v);
    WriteCString(out, r.comment);
    Raw(out, static_cast<uint8_t>(r.included ? 1 : 0));
}

void WriteAnsiCriteria(std::ostream& out, const ReportSpO2Criteria& c) {
    for (int32_t v : {c.maxTime, c.minTime, c.desaturation, c.maxDrop, c.minValue, c.maxValue, c.swingInd,
                      c.criterialLevel})
        Raw(out, v);
    WriteAString(out, c.text);
}

void WriteAnsiCriteria(std::ostream& out, const ReportPulseCriteria& c) {
    for (int32_t v : {c.maxTime, c.minTime, c.desaturation, c.maxDrop, c.minValue, c.maxValue, c.swingInd})
        Raw(out, v);
    WriteAString(out, c.text);
}

void WriteSpO2Event(std::ostream& out, const ReportSpO2Event& e) { RawArray(out, e.values); }

void Write(std::ostream& out, const ReportPatientInfo& r) {
    WriteWString(out, r.address);
    WriteWString(out, r.phone);
    WriteWString(out, r.race);
    for (int32_t v : {r.birthYear, r.birthMonth, r.birthDay}) Raw(out, v);
    WriteWString(out, r.sex);
    for (int32_t v : {r.height, r.weight, r.age}) Raw(out, v);
    for (const CString& s : r.texts) WriteWString(out, s);
    WriteRef(out, r.sysMax);
    WriteRef(out, r.sysMin);
    Raw(out, r.sysMean);
    WriteRef(out, r.diaMax);
    WriteRef(out, r.diaMin);
    Raw(out, r.diaMean);
    RawArray(out, r.awakeMean);
    RawArray(out, r.asleepMean);
    RawArray(out, r.thresholds);
    RawArray(out, r.values);
    RawArray(out, r.limits);
    RawArray(out, r.hourlyIndex);
    Raw(out, r.oneMinusB1);
}

void Write(std::ostream& out, const ReportStatistics& r) {
    Raw(out, r.includedCount);
    Raw(out, r.readingCount);
    Raw(out, r.includedRatio);
    Raw(out, r.asleepCount);
    Raw(out, r.awakeCount);
    RawArray(out, r.thresholds);
    for (const auto& g : r.groups) WriteGroup(out, g);
    RawArray(out, r.values);
}

void Write(std::ostream& out, const ReportSummary& r) {
    for (int32_t v : {r.durationHours, r.durationMinutes, r.includedCount}) Raw(out, v);
    RawArray(out, r.thresholds);
    RawArray(out, r.loads);
    RawArray(out, r.means);
    WriteWString(out, r.interpretation);
}

void Write(std::ostream& out, const ReportReadings& r) {
    Raw(out, static_cast<int32_t>(r.readings.size()));
    for (const auto& b : r.readings) WriteBpReading(out, b);
    RawArray(out, r.tail);
}

void Write(std::ostream& out, const ReportHistogram& r) {
    WriteWString(out, r.periodName);
    RawArray(out, r.systolic);
    RawArray(out, r.diastolic);
    RawArray(out, r.pulse);
}

void Write(std::ostream& out, const ReportPie& r) {
    WriteWString(out, r.periodName);
    for (const auto& g : r.groups) {
        WriteRef(out, g.max);
        WriteRef(out, g.min);
        Raw(out, g.mean);
        RawArray(out, g.bandLimits);
        RawArray(out, g.shares);
    }
}

void Write(std::ostream& out, const CorrelationData& r) {
    for (double v : {r.slopeDiaOnSys, r.interceptDiaOnSys, r.slopeSysOnDia, r.interceptSysOnDia}) Raw(out, v);
    Raw(out, r.centreSys);
    Raw(out, r.centreDia);
    Raw(out, r.r);
    for (const auto* points : {&r.awakePoints, &r.asleepPoints}) {
        Raw(out, static_cast<int32_t>(points->size()));
        for (const auto& p : *points) {
            Raw(out, p.systolic);
            Raw(out, p.diastolic);
        }
    }
}

void Write(std::ostream& out, const ReportFrequency& r) {
    RawArray(out, r.awakeCount);
    RawArray(out, r.asleepCount);
    RawArray(out, r.thresholds);
    RawArray(out, r.loads);
    RawArray(out, r.awakeSys);
    RawArray(out, r.awakeDia);
    RawArray(out, r.asleepSys);
    RawArray(out, r.asleepDia);
}

void Write(std::ostream& out, const ReportPrMapPp& r) {
    RawArray(out, r.counts);
    RawArray(out, r.pulse);
    RawArray(out, r.mean);
    RawArray(out, r.pp);
}

void Write(std::ostream& out, const ReportSpO2Data& r) {
    Raw(out, static_cast<int32_t>(r.samples.size()));
    for (const auto& s : r.samples)
        for (int32_t v : {s.spo2, s.pulse, s.seconds}) Raw(out, v);
    WriteAnsiCriteria(out, r.spo2Criteria);
    Raw(out, static_cast<int32_t>(r.spo2Events.size()));
    for (const auto& e : r.spo2Events) WriteSpO2Event(out, e);
    Raw(out, r.startSecond);
    RawArray(out, r.end);
    RawArray(out, r.trendWindow);
    WriteAnsiCriteria(out, r.pulseCriteria);
    Raw(out, static_cast<int32_t>(r.pulseEvents.size()));
    for (const auto& e : r.pulseEvents) WriteSpO2Event(out, e);
    for (const auto* s : {&r.spo2Stats, &r.pulseStats}) {
        Raw(out, s->count);
        RawArray(out, s->values);
    }
    Raw(out, r.baseline);
    Raw(out, r.lowInEvents);
    Raw(out, r.deepEvents);
    Raw(out, r.lowest);
    Raw(out, r.meanEventLow);
    Raw(out, r.meanDeepLow);
    Raw(out, r.meanPulse);
    Raw(out, r.lowestPulse);
    RawArray(out, r.depthTable);
    RawArray(out, r.levelTable);
    RawArray(out, r.cumulative);
}

template <class Record>
bool Save(const CString& path, const Record& r) {
    std::ofstream out(kv::ResolvePathCase(path).ToUtf8(), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    Write(out, r);
    return true;
}

template bool Save(const CString&, const ReportPatientInfo&);
template bool Save(const CString&, const ReportStatistics&);
template bool Save(const CString&, const ReportSummary&);
template bool Save(const CString&, const ReportReadings&);
template bool Save(const CString&, const ReportHistogram&);
template bool Save(const CString&, const ReportPie&);
template bool Save(const CString&, const CorrelationData&);
template bool Save(const CString&, const ReportFrequency&);
template bool Save(const CString&, const ReportPrMapPp&);
template bool Save(const CString&, const ReportSpO2Data&);

}  // namespace ReportFileWriter

void ReportData::WriteHead(std::ostream& out) const {
    using namespace ReportFileWriter;
    for (int32_t v : pageOn) WriteInt(out, v);
    WriteInt(out, spo2PageOn);
    WriteInt(out, spo2Kind);
    WriteInt(out, noSplit);
    WriteWString(out, patientName);
    WriteWString(out, patientID);
    WriteWString(out, title);
    for (int32_t v : begin) WriteInt(out, v);
    for (int32_t v : end) WriteInt(out, v);
    WriteInt(out, durationHours);
    WriteInt(out, durationMinutes);
    WriteInt(out, deviceFamily);
}

bool ReportData::SaveFiles(const CString& prefix) const {
    using ReportFileWriter::Save;
    CreateFolderPath(prefix);
    {
        std::ofstream head(kv::ResolvePathCase(prefix + u"Report.txt").ToUtf8(), std::ios::binary | std::ios::trunc);
        if (head) WriteHead(head);
    }
    if (pageOn[0] && !Save(prefix + u"1.rp", page1)) return false;
    if (pageOn[1]) Save(prefix + u"2.rp", page2);
    if (pageOn[2]) Save(prefix + u"3.rp", page3);
    if (pageOn[3] || pageOn[4]) Save(prefix + u"45.rp", page45);
    if (pageOn[5]) Save(prefix + u"6.rp", page6);
    if (pageOn[6]) Save(prefix + u"7.rp", page7);
    if (pageOn[7]) Save(prefix + u"8.rp", page8);
    if (pageOn[8]) Save(prefix + u"9.rp", page9);
    if (pageOn[9]) Save(prefix + u"10.rp", page10);
    if (pageOn[10]) Save(prefix + u"11.rp", page11);
    if (spo2PageOn) Save(prefix + u"12.rp", page12);
    return true;
}

BOOL FolderExists(const CString& path) {
    if (path.IsEmpty()) return FALSE;
    CString p = path;
    if (p.GetLength() > 1 && p[p.GetLength() - 1] == u'/') p = p.Left(p.GetLength() - 1);
    DWORD attr = GetFileAttributesW(p);
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY) ? TRUE : FALSE;
}

BOOL CreateFolderPath(const CString& path) {
    if (path.IsEmpty()) return FALSE;
    if (FolderExists(path)) return TRUE;
    CString d = path;
    if (d[d.GetLength() - 1] == u'/') d = d.Left(d.GetLength() - 1);
    int slash = d.ReverseFind(u'/');
    if (slash < 0) return FALSE;
    CString parent = d.Left(slash + 1);
    if (parent.GetLength() > 1 && !FolderExists(parent) && !CreateFolderPath(parent)) return FALSE;
    return CreateDirectoryW(d);
}
