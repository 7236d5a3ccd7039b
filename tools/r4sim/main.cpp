// r4sim: plays an R4 recorder on a pseudo-terminal so that a download can be
// tried without hardware. It prints the slave path; with --link it also makes
// a symbolic link to it under a stable name.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

#include "tools/r4sim/R4Sim.h"

namespace {

// The handler does nothing but set this flag, as volatile sig_atomic_t is what a signal handler
// may portably write. Stopping the simulator and removing the link are left to main, which polls
// the flag.
volatile std::sig_atomic_t g_quit = 0;
void OnSignal(int) { g_quit = 1; }

void Usage() {
    std::fprintf(stderr,
                 "usage: r4sim [--data FILE | --generate N] [options]\n"
                 "  --data FILE             readings, one a line: user sys dia pulse mean YYYY-MM-DD HH:MM error\n"
                 "  --generate N            N generated readings in each of the three users (1..255)\n"
                 "  --link PATH             also create a symbolic link PATH to the slave side\n"
                 "  --silent                never answer\n"
                 "  --stop-mid-reading K[:B] send K whole readings, then B bytes (default 5) of the next, then fall silent\n"
                 "  --wrong-user-byte X     send X (e.g. 0x15) instead of every user byte\n"
                 "  --empty-user U          user U (1..3) holds no readings\n"
                 "  --echo-delay MS         answer the wake-up byte after MS milliseconds (default 2)\n"
                 "  --no-pacing             do not emulate the time bytes take at the line speed\n");
}

// Base 0 lets strtol read C notation: 21, 0x15 and 025 give the same number. Trailing text such as
// "12x" ends the program with status 2 right here instead of throwing.
int ParseInt(const char* s) {
    char* end = nullptr;
    const long v = std::strtol(s, &end, 0);
    if (!end || *end != '\0') {
        std::fprintf(stderr, "r4sim: not a number: %s\n", s);
        std::exit(2);
    }
    return static_cast<int>(v);
}

}  // namespace

int main(int argc, char** argv) {
    r4sim::Options opt;
    std::string link;
    bool haveData = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Captures i by reference, so taking a value also steps the loop past it: for "--link P"
        // at i = 1 it returns argv[2] and the loop goes on at 3.
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        // Exceptions raised here, such as FromFile's for a malformed file, end with status 1; a
        // wrong command line ends with 2.
        try {
            if (a == "--data") {
                opt.recording = r4sim::Recording::FromFile(next());
                haveData = true;
            } else if (a == "--generate") {
                opt.recording = r4sim::Recording::Generate(ParseInt(next()));
                haveData = true;
            } else if (a == "--link") {
                link = next();
            } else if (a == "--silent") {
                opt.faults.silent = true;
            } else if (a == "--stop-mid-reading") {
                const std::string v = next();
                // With "3:7" the colon is at 1, giving 3 readings and 7 bytes. Without a colon,
                // find returns npos, substr takes the whole word and stopAfterBytes keeps its
                // default.
                const auto colon = v.find(':');
                opt.faults.stopAfterReadings = ParseInt(v.substr(0, colon).c_str());
                if (colon != std::string::npos)
                    opt.faults.stopAfterBytes = ParseInt(v.substr(colon + 1).c_str());
            } else if (a == "--wrong-user-byte") {
                // The mask keeps the value within 0..255, so no input can yield -1, which leaves
                // the fault off.
                opt.faults.wrongUserByte = ParseInt(next()) & 0xFF;
            } else if (a == "--empty-user") {
                opt.faults.emptyUser = ParseInt(next());
            } else if (a == "--echo-delay") {
                opt.faults.echoDelayMs = ParseInt(next());
            } else if (a == "--no-pacing") {
                opt.paceToBaud = false;
            } else if (a == "-h" || a == "--help") {
                Usage();
                return 0;
            } else {
                std::fprintf(stderr, "r4sim: unknown option %s\n", a.c_str());
                Usage();
                return 2;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "r4sim: %s\n", e.what());
            return 1;
        }
    }
    if (!haveData)
        opt.recording = r4sim::Recording::Generate(12);

    r4sim::Simulator sim(opt);
    if (!sim.Start()) {
        std::fprintf(stderr, "r4sim: %s\n", sim.Error().c_str());
        return 1;
    }
    // symlink fails when the name exists, so a link left by an earlier run has to go first. A
    // missing name is the normal case, hence the ignored result.
    if (!link.empty()) {
        ::unlink(link.c_str());
        if (::symlink(sim.SlavePath().c_str(), link.c_str()) != 0) {
            std::fprintf(stderr, "r4sim: cannot link %s: %s\n", link.c_str(), std::strerror(errno));
            return 1;
        }
    }
    // The flush matters when stdout is a pipe: it is then fully buffered, and a script waiting for
    // the path would get nothing while the loop below runs.
    std::printf("%s\n", sim.SlavePath().c_str());
    std::fflush(stdout);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_quit)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sim.Stop();
    if (!link.empty())
        ::unlink(link.c_str());
    return 0;
}
