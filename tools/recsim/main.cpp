// recsim: plays a recorder of one family on a pseudo-terminal so that a
// download or an upload can be tried without hardware. It prints the slave
// path; with --link it also makes a symbolic link to it under a stable name.
// Built also as r4sim, whose family is R4 unless --family says otherwise.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

#include "tools/recsim/Families.h"

namespace {

// A signal handler may portably write only a volatile sig_atomic_t or a lock-free atomic, so it
// just sets this flag and the main loop does the cleanup.
volatile std::sig_atomic_t g_quit = 0;
void OnSignal(int) { g_quit = 1; }

void Usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s [--family NAME] [options]\n"
                 "  --family NAME           the recorder to play (default r4)\n"
                 "  --link PATH             also create a symbolic link PATH to the slave side\n"
                 "  --silent                never answer\n"
                 "  --cut-after N           the line breaks after N bytes of a conversation\n"
                 "  --no-pacing             do not emulate the time bytes take at the line speed\n",
                 program);
    for (const recsim::Family& f : recsim::Families())
        std::fprintf(stderr, "\n--family %s: %s\n%s", f.name, f.summary, f.usage);
}

}  // namespace

int main(int argc, char** argv) {
    const char* program = argc > 0 ? argv[0] : "recsim";
    recsim::Args args(std::vector<std::string>(argv + 1, argv + argc));
    std::string familyName = "r4";
    std::string link;
    recsim::LineOptions line;
    std::unique_ptr<recsim::Model> model;
    try {
        // Tested before anything else, so help is shown even next to an unknown family or option.
        if (args.Flag("-h") || args.Flag("--help")) {
            Usage(program);
            return 0;
        }
        args.Value("--family", familyName);
        args.Value("--link", link);
        line.silent = args.Flag("--silent");
        line.paceToBaud = !args.Flag("--no-pacing");
        // IntValue fills an int while cutAfterBytes is a long long, hence the detour; without the
        // option the default of -1, no cut, stands.
        int cut = -1;
        if (args.IntValue("--cut-after", cut))
            line.cutAfterBytes = cut;
        const recsim::Family* family = recsim::FindFamily(familyName);
        if (!family) {
            std::fprintf(stderr, "%s: no family %s\n", program, familyName.c_str());
            Usage(program);
            return 2;
        }
        // The family takes its own options out of args, so leftovers can be judged unknown only
        // afterwards. It gets line by reference and may adjust it, which is why the general flags
        // are set first.
        model = family->make(args, line);
        if (!args.Left().empty()) {
            std::fprintf(stderr, "%s: unknown option %s\n", program, args.Left().front().c_str());
            Usage(program);
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        return 1;
    }

    // The options are copied here, so changing line later has no effect.
    recsim::Simulator sim(std::move(model), line);
    if (!sim.Start()) {
        std::fprintf(stderr, "%s: %s\n", program, sim.Error().c_str());
        return 1;
    }
    // symlink fails when the name already exists, so a link left by an earlier run is removed
    // first. On failure the return destroys sim, which stops the device thread.
    if (!link.empty()) {
        ::unlink(link.c_str());
        if (::symlink(sim.SlavePath().c_str(), link.c_str()) != 0) {
            std::fprintf(stderr, "%s: cannot link %s: %s\n", program, link.c_str(), std::strerror(errno));
            return 1;
        }
    }
    // Printed once the link exists, so a script waiting for this line can use either path. The
    // flush matters when stdout is a pipe: it is then fully buffered, and the path would stay
    // there while the loop below runs.
    std::printf("%s\n", sim.SlavePath().c_str());
    std::fflush(stdout);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_quit)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The link is removed only after the device thread has ended and the terminal is closed.
    sim.Stop();
    if (!link.empty())
        ::unlink(link.c_str());
    return 0;
}
