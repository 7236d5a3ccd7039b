/*
 * Test files are reached by bare name inside the test's folder, as a std::string path for the
 * standard library or a CString for the platform code.
 */
#pragma once
// A fresh folder per test, and raw file access for checking what is on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/CString.h"
#include "tests/support/KvTestSupport.h"

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = kvtest::MakeTempDir("kvprofile").string();
        ASSERT_FALSE(m_dir.empty());
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form keeps a failed deletion from throwing out of TearDown.
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string Native(const std::string& name) const { return m_dir + "/" + name; }
    CString Path(const std::string& name) const { return CString::FromUtf8(Native(name)); }
    void WriteRaw(const std::string& name, const std::string& bytes) const {
        // Replaces any old content; the temporary stream closes at the end of the statement, so
        // the bytes are written out on return.
        std::ofstream(Native(name), std::ios::binary) << bytes;
    }
    std::string ReadRaw(const std::string& name) const {
        std::ifstream in(Native(name), std::ios::binary);
        // A missing file reads as an empty string, just like an empty one.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    size_t EntryCount() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(m_dir), {}));
    }
    std::string m_dir;
};
