// The INI engine on any file: list sections and keys, read every value and
// number, take a snapshot and the flat index (which must answer every key as
// the snapshot does), then write, delete and read again. The first input
// byte picks how the file starts (as it is, UTF-16LE with its mark, UTF-8 with
// its mark), so every decoder sees the bytes.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"

namespace {

constexpr size_t kLookedUp = 8;

std::vector<std::u16string> Names(const std::u16string& list) {
    std::vector<std::u16string> out;
    size_t start = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == u'\0') {
            if (i == start) break;
            out.push_back(list.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

// Into one buffer for the whole process (the list ends with its extra NUL):
// a fresh 4096-unit buffer per call cost more than the lookups.
std::u16string List(const char16_t* section, const CString& file, DWORD size) {
    static std::u16string buf(4096, u'\0');
    const DWORD n = GetPrivateProfileStringW(section, nullptr, u"", buf.data(), size, file);
    return buf.substr(0, std::min<size_t>(n + 2, size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Reader in(data, size);
    const uint8_t mode = in.Byte();
    std::string bytes;
    if (mode % 3 == 1) bytes = "\xFF\xFE";
    if (mode % 3 == 2) bytes = "\xEF\xBB\xBF";
    bytes.append(in.Rest());
    static const UINT pages[] = {1252, 936, 950, 932};
    kv::SetAnsiCodePage(pages[(mode / 3) % 4]);
    const fuzz::FreshProfileCache fresh;
    const CString file = fuzz::WriteFile("a.ini", bytes);

    const DWORD listSize = (mode & 0x80) ? 7 : 4096;  // small buffers exercise the cuts
    const std::vector<std::u16string> sections = Names(List(nullptr, file, listSize));
    const kv::ProfileSnapshot snapshot(file);
    const kv::ProfileIndex index(file);
    // The engine is asked for every value of the first sections (more
    // lookups only run the same code again, at the cost of the inputs the
    // fuzzer can try); the index is checked against the snapshot everywhere.
    size_t sectionsLooked = 0;
    for (const auto& s : sections) {
        std::size_t near = 0;
        const int sectionNo = index.SectionOf(s);
        const bool lookSection = ++sectionsLooked <= kLookedUp;
        size_t keysLooked = 0;
        for (const auto& k : Names(List(s.c_str(), file, listSize))) {
            if (lookSection && ++keysLooked <= kLookedUp) {
                std::u16string value(64, u'\0');
                GetPrivateProfileStringW(s.c_str(), k.c_str(), u"", value.data(), (mode & 0x40) ? 3 : 64, file);
                GetPrivateProfileIntW(s.c_str(), k.c_str(), -1, file);
            }
            std::u16string_view v, w;
            const bool inSnapshot = snapshot.Find(s.c_str(), k.c_str(), v);
            // Names cut by a small list buffer may be missing from both.
            if (index.Find(sectionNo, k, w, &near) != inSnapshot || (inSnapshot && v != w)) __builtin_trap();
        }
    }
    if (!sections.empty()) {
        WritePrivateProfileStringW(sections[0].c_str(), u"FuzzKey", u"value", file);
        WritePrivateProfileStringW(sections.back().c_str(), nullptr, nullptr, file);
        kv::ProfileBatch batch(file);
        batch.Write(sections[0].c_str(), u"K1", u"1");
        batch.Write(u"New", u"K2", u"2");
        batch.Write(sections[0].c_str(), u"FuzzKey", nullptr);
        batch.Commit();
        List(nullptr, file, 4096);
    }
    return 0;
}
