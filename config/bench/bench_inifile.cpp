// Reading every key of a case-sized file one GetString at a time, and writing a
// case through the batch path. Each read pass starts without a parsed copy, so
// it includes one parse of the file.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "config/IniFile.h"
#include "platform/Profile.h"

namespace {

struct TempFile {
    std::string dir;
    CString path;
    TempFile() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kvbenchXXXXXX").string();
        dir = mkdtemp(tmpl.data());
        path = CString::FromUtf8(dir + "/case.kvc");
    }
    ~TempFile() { std::filesystem::remove_all(dir); }
};

// The number is padded to five digits, so 7 becomes Reading00007 and names keep the same length up
// to 99999.
CString KeyName(int i) {
    CString k;
    k.Format(u"Reading%05d", i);
    return k;
}

void WriteCase(const CString& path, int keys) {
    CIniFile ini(path, TRUE);
    CIniFile::Batch batch(ini);
    batch.WriteString(u"PATIENT DATA", u"Name", u"Li Lei");
    for (int i = 0; i < keys; ++i) batch.WriteString(u"TEST 1", KeyName(i), u"1,0,128,82,71,97,0,0,0,1,14,5,7,3,2026,125");
    batch.Commit();
}

void BM_ReadEveryKey(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    TempFile file;
    WriteCase(file.path, keys);
    std::vector<CString> names;
    // The names are built outside the timed loop, so formatting them does not count as reading.
    for (int i = 0; i < keys; ++i) names.push_back(KeyName(i));
    for (auto _ : state) {
        kv::FlushProfileCache();
        CIniFile ini(file.path, FALSE);
        size_t total = 0;
        // Adding up the lengths makes the result depend on each read. A key that is not found
        // returns the empty default and adds nothing.
        for (const auto& k : names) total += static_cast<size_t>(ini.GetString(u"TEST 1", k, u"").GetLength());
        benchmark::DoNotOptimize(total);
        // A total of zero means not one key gave a value, so the timing would describe a file
        // without usable data.
        if (total == 0) state.SkipWithError("nothing read");
    }
    // Counting keys instead of passes gives a rate per key, which makes the 2000 and 20000 runs
    // comparable.
    state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_ReadEveryKey)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_BatchWrite(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    TempFile file;
    // The path stays the same, so passes after the first write to a file that already exists.
    for (auto _ : state) WriteCase(file.path, keys);
    state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_BatchWrite)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
