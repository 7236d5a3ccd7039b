// What a case list costs: the newest-first choice over a folder and the header
// of each listed case, for 100, 1,000 and 10,000 cases, and for 100 cases one
// of which holds 200,000 readings (a list reads headers, not readings).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "casefile/CaseIni.h"
#include "casefile/CaseList.h"
#include "platform/Profile.h"

namespace {

// A temporary directory of generated case files that lives as long as the object. Case 0 is the
// one that gets longReadings readings, while the others hold 3.
struct Folder {
    std::string dir;
    Folder(int cases, int longReadings) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kvlistXXXXXX").string();
        // mkdtemp writes the final name over the six X in the buffer it is given, so the template
        // has to be a writable string.
        dir = mkdtemp(tmpl.data());
        for (int i = 0; i < cases; ++i) {
            std::ofstream f(dir + "/case" + std::to_string(i) + ".kvc", std::ios::binary);
            // With "Test Count=1" the date lookup in List goes to the section "TEST 1", which is
            // the one written here.
            f << "[PATIENT DATA]\r\nName=Patient " << i << "\r\nID=" << i << "\r\nTest Count=1\r\n[TEST 1]\r\n"
              << "TestBeginDate=7/3/2026 21:30\r\nCount=" << (i == 0 ? longReadings : 3) << "\r\n";
            const int readings = i == 0 ? longReadings : 3;
            for (int r = 1; r <= readings; ++r) f << r << "=07EA0307151E0000780050005D00480000000000000\r\nC" << r << "=\r\n";
        }
    }
    ~Folder() { std::filesystem::remove_all(dir); }
};

void List(const std::string& dir, benchmark::State& state) {
    size_t total = 0;
    int rows = 0;
    // At most 2,000 paths come back, so the run over 10,000 cases chooses among all of them but
    // opens no more than 2,000 headers.
    for (const CString& path : ListCaseFiles(CString::FromUtf8(dir + "/*.kvc"), 2000, &total)) {
        const CCaseIni ini(path, CCaseIni::HeaderFirst{});
        const CString name = ini.Get(u"PATIENT DATA", u"Name", u"");
        const CString id = ini.Get(u"PATIENT DATA", u"ID", u"");
        const CString date = ini.Get(u"TEST " + ini.Get(u"PATIENT DATA", u"Test Count", u""), u"TestBeginDate", u"");
        // Counting the filled fields gives DoNotOptimize a result that depends on all three
        // lookups.
        rows += !name.IsEmpty() + !id.IsEmpty() + !date.IsEmpty();
    }
    benchmark::DoNotOptimize(rows);
}

void BM_CaseList(benchmark::State& state) {
    // Built before the timed loop, so creating the files is not measured.
    Folder folder(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        kv::FlushProfileCache();
        List(folder.dir, state);
    }
}
BENCHMARK(BM_CaseList)
    ->Args({100, 3})
    ->Args({100, 200000})
    ->Args({1000, 3})
    ->Args({10000, 3})
    ->ArgNames({"cases", "readingsOfTheFirst"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
