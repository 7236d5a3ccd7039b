#pragma once
// What every test binary of the tree shares: readable CString values in
// failure messages, scratch folders below TMPDIR, application folders that
// link the built Language/ and res/, and guards that put a global back as
// they found it. Linked into each test binary by kv_test; the program never
// links it.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>

#include "config/Build.h"
#include "platform/CString.h"

// GoogleTest prints a CString as its UTF-8 text in double quotes.
void PrintTo(const CString& s, std::ostream* os);

namespace kvtest {

// The folder for scratch files: $TMPDIR when set, else /tmp.
std::filesystem::path TempRoot();

// A new empty folder below TempRoot() named tag-XXXXXX (unique across
// processes running at the same time). Fails the test when it cannot be made.
std::filesystem::path MakeTempDir(const std::string& tag);

// Links each named entry of the built application folder (Language, res,
// data...) into `dir`, as the program expects them beside its files.
void LinkAppFolder(const std::filesystem::path& dir, std::initializer_list<const char*> entries);
inline void LinkAppFolder(const std::filesystem::path& dir, const char* entry) { LinkAppFolder(dir, {entry}); }

// Links every shared library of the built application folder into `dir`, for
// a program copied there that loads its libraries from its own folder.
void LinkAppLibraries(const std::filesystem::path& dir);

// A scratch folder for one test, removed with everything in it at the end.
class TempDir {
public:
    explicit TempDir(const std::string& tag = "kv");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_dir; }
    std::string Native(const std::string& name) const { return (m_dir / name).string(); }
    CString File(const std::string& name) const { return CString::FromUtf8(Native(name)); }

private:
    std::filesystem::path m_dir;
};

// Sets a global for a scope and puts back the value it had.
template <class T>
class ScopedValue {
public:
    ScopedValue(T& global, T value) : m_global(global), m_saved(std::move(global)) { m_global = std::move(value); }
    ~ScopedValue() { m_global = std::move(m_saved); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;
    const T& Saved() const { return m_saved; }

private:
    T& m_global;
    T m_saved;
};

// The build's device family for a scope.
class ModelScope : public ScopedValue<int> {
public:
    explicit ModelScope(int model) : ScopedValue<int>(g_nModelType, model) {}
};

// Whole-file bytes.
std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace kvtest
