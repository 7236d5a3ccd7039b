// The plug-in's reader of the report exchange files on any file: the first byte
// picks which of the files it is read as.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "reportfill/ReportData.h"

namespace {

template <class Record>
void Read(const CString& path) {
    Record r;
    ReadReportFile(path, r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Reader in(data, size);
    const uint8_t which = in.Byte();
    const CString path = fuzz::WriteFile("x.rp", in.Rest());
    switch (which % 11) {
        case 0: Read<ReportHeader>(path); break;
        case 1: Read<ReportPatientInfo>(path); break;
        case 2: Read<ReportPage2Data>(path); break;
        case 3: Read<ReportPage3Data>(path); break;
        case 4: Read<ReportReadings>(path); break;
        case 5: Read<ReportPage6Data>(path); break;
        case 6: Read<ReportPage7Data>(path); break;
        case 7: Read<CorrelationData>(path); break;
        case 8: Read<ReportPage9Data>(path); break;
        case 9: Read<ReportPage10Data>(path); break;
        default: Read<ReportSpO2Data>(path); break;
    }
    return 0;
}
