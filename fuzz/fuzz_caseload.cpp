// The case loader of every family on any case file (with, for the oximetry
// families, any SpO2 side file), then every statistic the view computes. The
// first byte picks the family; the rest is the case file, and after a line
// "--SPO--" the side file.
#include <cstdint>
#include <memory>

#include "controller/DeviceController.h"
#include "config/Build.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Profile.h"

namespace {

std::unique_ptr<CDeviceController> ControllerFor(int family) {
    switch (family) {
        case MODEL_HV9: return std::make_unique<CDeviceControllerHV9>();
        case MODEL_TQ7:
        case MODEL_ZW42X: return std::make_unique<CDeviceControllerTQ7>();
        case MODEL_R2X: return std::make_unique<CDeviceControllerR2X>();
        case MODEL_R2: return std::make_unique<CDeviceControllerR2>();
        default: return std::make_unique<CDeviceControllerR4>();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Reader in(data, size);
    const int family = 1 + in.Byte() % 7;
    g_nModelType = family;
    const std::string_view kvc = in.Until("\n--SPO--\n");
    const CString path = fuzz::WriteFile("case.kvc", kvc);
    fuzz::WriteFile("case.SPO", in.Rest());
    const fuzz::FreshProfileCache fresh;

    auto c = ControllerFor(family);
    c->SetCasePath(path);
    if (!c->LoadCase()) return 0;
    c->SplitReadings();
    c->ComputeSummary();
    c->ComputeLoads();
    c->ComputeDeviations();
    c->ComputeVariation();
    c->ComputeHourlyMeans();
    c->ComputeCorrelation();
    c->ComputeRegression();
    c->ComputeNightDip();
    c->ComputeCorrelationData();
    c->ComputePeriodValues(1, 120, 140, 80, 90, 60, 100);
    c->ComputeHistogram(1);
    return 0;
}
