#pragma once
// Shared pieces of the plug-in tests: exchange files written byte by byte, a
// base folder and host folder per test, and the stand-ins reset.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/Profile.h"
#include "reportfill/ReportFiller.h"
#include "reportfill/fakes/StandinControl.h"
#include "tests/support/KvTestSupport.h"

// Readable failure messages.

namespace rftest {

namespace fs = std::filesystem;

// Little-endian fields one after the other, as the main program writes them.
class Bytes {
public:
    Bytes& i32(int32_t v) { return raw(&v, 4); }
    Bytes& u8(uint8_t v) { return raw(&v, 1); }
    Bytes& f32(float v) { return raw(&v, 4); }
    Bytes& f64(double v) { return raw(&v, 8); }
    Bytes& ints(std::initializer_list<int32_t> v) { for (int32_t x : v) i32(x); return *this; }
    Bytes& zeros(size_t n) { m_b.insert(m_b.end(), n, 0); return *this; }
    // int32 byte count + UTF-16LE.
    Bytes& wstr(const std::u16string& s) { i32(static_cast<int32_t>(2 * s.size())); return utf16(s); }
    // int32 character count + UTF-16LE.
    Bytes& cstr(const std::u16string& s) { i32(static_cast<int32_t>(s.size())); return utf16(s); }
    // int32 byte count + 8-bit text.
    Bytes& astr(const std::string& s) { i32(static_cast<int32_t>(s.size())); return raw(s.data(), s.size()); }
    Bytes& utf16(const std::u16string& s) {
        for (char16_t c : s) { u8(static_cast<uint8_t>(c & 0xFF)); u8(static_cast<uint8_t>(c >> 8)); }
        return *this;
    }
    Bytes& raw(const void* p, size_t n) {
        const auto* c = static_cast<const uint8_t*>(p);
        m_b.insert(m_b.end(), c, c + n);
        return *this;
    }
    // A reading: 15 int32, the comment, the included flag.
    Bytes& reading(std::initializer_list<int32_t> fifteen, const std::u16string& comment = u"", uint8_t included = 1) {
        ints(fifteen);
        cstr(comment);
        return u8(included);
    }
    size_t size() const { return m_b.size(); }
    std::vector<uint8_t> truncated(size_t n) const { return std::vector<uint8_t>(m_b.begin(), m_b.begin() + std::min(n, m_b.size())); }
    void save(const fs::path& p) const { save(p, m_b); }
    static void save(const fs::path& p, const std::vector<uint8_t>& b) {
        fs::create_directories(p.parent_path());
        std::ofstream o(p, std::ios::binary);
        o.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }

private:
    std::vector<uint8_t> m_b;
};

inline void WriteText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream o(p, std::ios::binary);
    o << text;
}

inline CString Cs(const fs::path& p) { return CString::FromUtf8(p.string()); }

// The header file with the given page switches.
inline Bytes Header(std::vector<int> pagesOn, int page12On = 0, int page12Kind = -1, int combined = 0,
                    int deviceType = 5, const std::u16string& name = u"Ann Lee", const std::u16string& id = u"ID-7",
                    const std::u16string& title = u"ABPM Report") {
    Bytes b;
    int32_t on[11] = {};
    for (int p : pagesOn) on[p - 1] = 1;
    for (int32_t v : on) b.i32(v);
    b.ints({page12On, page12Kind, combined});
    b.wstr(name).wstr(id).wstr(title);
    b.ints({2014, 5, 21, 9, 7, 2014, 5, 22, 8, 22, 23, 15, deviceType});
    return b;
}

// Each test: a fresh base folder for the library side, an empty host folder
// (the folder of the test program) and stand-ins without history.
class PluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = kvtest::MakeTempDir("rf");
        ASSERT_FALSE(base.empty());
        fs::create_directories(base / "KvdStart");
        host = fs::read_symlink("/proc/self/exe").parent_path();
        // Test programs run side by side; the host folder is used by one at a time.
        lockFd = ::open((host / ".host.lock").c_str(), O_CREAT | O_RDWR, 0644);
        ASSERT_GE(lockFd, 0);
        ASSERT_EQ(::flock(lockFd, LOCK_EX), 0);
        CleanHost();
        standin::ResetSheetor();
        standin::Pathwy().baseFolder = Cs(base);
        standin::Pathwy().createdFolders.clear();
        standin::Glossa().loaded.clear();
        standin::Glossa().lookups.clear();
        kv::FlushProfileCache();
    }
    void TearDown() override {
        fs::remove_all(base);
        CleanHost();
        if (lockFd >= 0) {
            ::flock(lockFd, LOCK_UN);
            ::close(lockFd);
        }
    }
    void CleanHost() {
        for (const char* n : {"Cnf.start", "RptLanguage", "Language", "case.kvc"}) fs::remove_all(host / n);
    }
    fs::path kvd() const { return base / "KvdStart"; }

    fs::path base, host;
    int lockFd = -1;
};

}  // namespace rftest
