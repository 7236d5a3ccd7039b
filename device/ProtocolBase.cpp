#include "device/ProtocolBase.h"

#include <cstdio>

#include "config/Build.h"
#include "device/DevicePort.h"
#include "device/DeviceIdentity.h"

CProtocolBase::CProtocolBase() {
    m_params.Reset();
}

CProtocolBase::~CProtocolBase() = default;

int CProtocolBase::Download(int) { return 1; }
int CProtocolBase::Upload(int) { return 1; }
int CProtocolBase::Reserved(int) { return 1; }

bool CProtocolBase::SetParams(DeviceParams params) {
    m_params = std::move(params);
    return true;
}

int CProtocolBase::ReadDeviceParams(int, DeviceParams&, std::vector<int32_t>&) { return 0; }
int CProtocolBase::Probe() { return 0; }

namespace {

// Writes the leftmost `width` characters of `text` into line[pos...].
void Put(char16_t* line, int pos, const char* text, int width) {
    for (int i = 0; i < width && text[i] != '\0'; ++i) line[pos + i] = static_cast<char16_t>(text[i]);
}

void PutHex(char16_t* line, int pos, uint32_t value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", width, value);
    Put(line, pos, buf, width);
}

}  // namespace

CString CProtocolBase::FormatReadingLine(BpReading r) {
    char16_t line[26];
    for (char16_t& c : line) c = u'0';

    uint32_t sys = static_cast<uint16_t>(r.systolic);
    if (sys > 270) sys = 0;
    uint32_t dia = static_cast<uint8_t>(r.diastolic);
    const uint32_t pulse = static_cast<uint8_t>(r.pulse);
    uint32_t mean = static_cast<uint8_t>(r.mean);
    if (sys <= mean || mean <= dia) sys = dia = mean = 0;

    char off[24];
    static constexpr int kOffsetPos[7] = {0, 1, 12, 13, 14, 15, 23};
    if (g_nModelType == MODEL_R4) {
        std::snprintf(off, sizeof off, "%07d", r.offsetMinutes);
        for (int i = 0; i < 7 && off[i] != '\0'; ++i) line[kOffsetPos[i]] = static_cast<char16_t>(off[i]);
    } else {
        const uint32_t magnitude = r.offsetMinutes < 0 ? 0u - static_cast<uint32_t>(r.offsetMinutes)
                                                       : static_cast<uint32_t>(r.offsetMinutes);
        std::snprintf(off, sizeof off, "%06X", magnitude);
        for (int i = 0; i < 6 && off[i] != '\0'; ++i) line[kOffsetPos[i]] = static_cast<char16_t>(off[i]);
        if (r.offsetMinutes < 0) line[24] = u'1';
    }

    PutHex(line, 2, sys, 4);
    PutHex(line, 6, dia, 2);
    PutHex(line, 8, pulse, 2);
    PutHex(line, 10, mean, 2);
    PutHex(line, 16, static_cast<uint32_t>(r.errorCode), 2);
    line[18] = r.marker == 1 ? u'1' : r.marker == 2 ? u'2' : u'0';
    const bool excluded = (r.errorCode != 0 && r.errorCode != 3) || r.included == 0;
    line[22] = excluded ? u'1' : u'0';
    return CString(line, 26);
}

CString CProtocolBase::FormatReadingLineR4(BpReading r) {
    auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    CString s;
    s.Format(u"%04X%02X%02X%02X%02X%02X%04X%04X%04X%04X%04X%04X%04X%01X", u(r.year), u(r.month), u(r.day),
             u(r.hour), u(r.minute), 0u, u(r.systolic), u(r.diastolic), u(r.mean), u(r.pulse),
             u(r.deviceValue), u(r.errorCode), u(r.marker), r.included == 0 ? 1u : 0u);
    return s;
}

CString CProtocolBase::SpO2SidePath(const CString& casePath) {
    const int dot = casePath.ReverseFind(u'.');
    if (dot < 0) return casePath + u".SPO";
    return casePath.Left(dot + 1) + u"SPO";
}

CString CProtocolBase::ErrorCodeText(int errorCode) {
    return CString();
}

bool CProtocolBase::SaveABPPatInfoFile(const CString& path) { return false; }
bool CProtocolBase::SaveABPFile(const CString& path) { return false; }
bool CProtocolBase::SaveSpO2File(const CString& path) { return false; }
