#pragma once
// Helpers of the case-file tests: a scratch folder per test, fixture copies,
// whole-file reads and a family switch that is undone at the end of a test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <unistd.h>

#include "config/Build.h"
#include "platform/CString.h"
#include "platform/Profile.h"

inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }

namespace casetest {

inline std::filesystem::path FixtureDir() {
    return std::filesystem::path(KORVELD_SOURCE_DIR) / "casefile" / "tests" / "data";
}

class ScratchDir {
public:
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::temp_directory_path() /
                ("kv_case_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                 std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    const std::filesystem::path& path() const { return m_dir; }
    // Copies a fixture (and its side file when asked) into the folder; returns the copy's path.
    CString Copy(const std::string& name, const std::string& as = std::string()) const {
        const std::filesystem::path to = m_dir / (as.empty() ? name : as);
        std::filesystem::copy_file(FixtureDir() / name, to, std::filesystem::copy_options::overwrite_existing);
        return CString::FromUtf8(to.string());
    }
    CString File(const std::string& name) const { return CString::FromUtf8((m_dir / name).string()); }

private:
    std::filesystem::path m_dir;
};

inline std::string ReadBytes(const CString& path) {
    std::ifstream f(path.ToUtf8(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const CString& path, const std::string& bytes) {
    std::ofstream f(path.ToUtf8(), std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct ModelScope {
    int saved = g_nModelType;
    explicit ModelScope(int m) { g_nModelType = m; }
    ~ModelScope() { g_nModelType = saved; }
};

}  // namespace casetest
