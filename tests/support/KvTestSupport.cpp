/*
 * Helpers for tests that work on real files: scratch folders, links into the built application
 * folder, and whole-file reads and writes. Folder and link errors are reported with ADD_FAILURE,
 * so the test is marked failed but keeps running. TempDir takes the folder MakeTempDir created and
 * deletes it in its destructor.
 */
#include "tests/support/KvTestSupport.h"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }

namespace kvtest {

std::filesystem::path TempRoot() {
    const char* tmp = std::getenv("TMPDIR");
    return (tmp && *tmp) ? std::filesystem::path(tmp) : std::filesystem::path("/tmp");
}

std::filesystem::path MakeTempDir(const std::string& tag) {
    // mkdtemp replaces the X characters inside this string, so it must be writable, and afterwards
    // it holds the real path.
    std::string tmpl = (TempRoot() / (tag + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) {
        ADD_FAILURE() << "cannot make a scratch folder below " << TempRoot();
        // TempDir recognises the empty path and skips the removal.
        return {};
    }
    return tmpl;
}

void LinkAppFolder(const std::filesystem::path& dir, std::initializer_list<const char*> entries) {
    for (const char* entry : entries) {
        std::error_code ec;
        std::filesystem::create_directory_symlink(std::filesystem::path(KORVELD_TEST_APP_DIR) / entry, dir / entry, ec);
        if (ec)
            ADD_FAILURE() << "cannot link " << entry << " into " << dir << ": " << ec.message();
    }
}

void LinkAppLibraries(const std::filesystem::path& dir) {
    std::error_code ec;
    // If listing fails, ec is set and the loop ends, so the error is reported after it.
    for (const auto& e : std::filesystem::directory_iterator(KORVELD_TEST_APP_DIR, ec)) {
        if (e.path().extension() != ".so") continue;
        std::error_code linkError;
        std::filesystem::create_symlink(e.path(), dir / e.path().filename(), linkError);
        if (linkError)
            ADD_FAILURE() << "cannot link " << e.path() << " into " << dir << ": " << linkError.message();
    }
    if (ec) ADD_FAILURE() << "cannot list " << KORVELD_TEST_APP_DIR << ": " << ec.message();
}

TempDir::TempDir(const std::string& tag) : m_dir(MakeTempDir(tag)) {}

TempDir::~TempDir() {
    if (m_dir.empty())
        return;
    std::error_code ec;
    // remove_all deletes symbolic links without following them, so linked application folders keep
    // their contents.
    std::filesystem::remove_all(m_dir, ec);
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream f(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kvtest
