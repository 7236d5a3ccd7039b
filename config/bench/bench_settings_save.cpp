// Saving the settings at exit with many users (configurations) and report
// layouts: the configuration file's name list and the layout list are each
// written in one rewrite, so the save grows with the files, not their square.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "config/Build.h"
#include "config/ConfigManager.h"

namespace {

void BM_SaveSettings(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::string tmpl = (std::filesystem::temp_directory_path() / "kvsaveXXXXXX").string();
    const std::string dir = mkdtemp(tmpl.data());
    SetAppDirectoryOverride(CString::FromUtf8(dir));
    g_strConfigPath.Empty();
    const int savedModel = g_nModelType;
    g_nModelType = MODEL_TQ7;
    CConfigManager* config = CreateConfigManager(MODEL_TQ7);
    config->LoadConfig();
    for (int i = 0; i < n; ++i) {
        config->m_vecConfigNames.push_back(CString::FromUtf8("user" + std::to_string(i)));
        config->m_vecReportNames.push_back(CString::FromUtf8("layout" + std::to_string(i)));
    }
    config->m_strCurrentConfig = u"user0";
    int round = 0;
    for (auto _ : state) {
        // A value changes every round, so each save really rewrites both files.
        config->m_nAwakeSysThresh = 100 + round % 50;
        config->m_strCurrentReport = config->m_vecReportNames[static_cast<size_t>(round % n)];
        ++round;
        if (!config->SaveConfig() || !config->SaveReportSettings()) state.SkipWithError("save failed");
    }
    delete config;
    g_nModelType = savedModel;
    SetAppDirectoryOverride(CString());
    std::filesystem::remove_all(dir);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SaveSettings)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
