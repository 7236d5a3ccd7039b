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
#include "tests/support/KvTestSupport.h"

namespace casetest {

inline std::filesystem::path FixtureDir() {
    return std::filesystem::path(KORVELD_SOURCE_DIR) / "casefile" / "tests" / "data";
}

class ScratchDir {
public:
    ScratchDir() {
        m_dir = kvtest::MakeTempDir("kv-case");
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

inline std::string ReadBytes(const CString& path) { return kvtest::ReadBytes(path.ToUtf8()); }
inline void WriteBytes(const CString& path, const std::string& bytes) { kvtest::WriteBytes(path.ToUtf8(), bytes); }

using kvtest::ModelScope;

}  // namespace casetest
