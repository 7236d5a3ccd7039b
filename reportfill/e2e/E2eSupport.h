#pragma once
// What the end-to-end report tests and the report benchmark share: an
// application folder laid out as an installation, Korveld's side run as a
// program of its own, and the page count of a PDF file.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace rpte2e {

// The folder `dir` as an installed application folder: the built language
// texts, images, report templates and report-language files linked in, a
// configuration of defaults, Cnf.start for A4 paper in English, no cases.
inline bool PrepareAppFolder(const std::filesystem::path& dir, const std::filesystem::path& built) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir / "data", ec);
    for (const char* entry : {"Language", "res", "RptTemplate", "language"})
        if (fs::exists(built / entry)) fs::create_directory_symlink(built / entry, dir / entry, ec);
    std::ofstream(dir / "QelConfig.ini") << "[Previous Config]\nLanguage=English\n";
    std::ofstream(dir / "Cnf.start") << "[START]\nLanguage=English\nPaperSize=9\n";
    return fs::exists(dir / "data");
}

// Runs a program to its end; its exit code, or -1 when it could not start or
// did not end normally. Its error output comes back in `err`.
inline int RunProgram(const std::vector<std::string>& args, std::string* err = nullptr) {
    std::vector<std::string> store = args;
    std::vector<char*> argv;
    for (auto& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::filesystem::path log =
        std::filesystem::temp_directory_path() / ("rpt-e2e-" + std::to_string(::getpid()) + ".log");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (err) {
        std::ifstream in(log);
        std::stringstream s;
        s << in.rdbuf();
        *err = s.str();
    }
    std::error_code ec;
    std::filesystem::remove(log, ec);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Pages of a PDF file: its page objects ("/Type /Page", not "/Pages").
inline int PdfPages(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int pages = 0;
    for (size_t at = b.find("/Type"); at != std::string::npos; at = b.find("/Type", at + 5)) {
        size_t i = at + 5;
        while (i < b.size() && (b[i] == ' ' || b[i] == '\n' || b[i] == '\r')) ++i;
        if (b.compare(i, 5, "/Page") == 0 && (i + 5 >= b.size() || b[i + 5] != 's')) ++pages;
    }
    return pages;
}

}  // namespace rpte2e
