#pragma once
// The HV9 recorder model in the simulator's pseudo-terminal frame (what the
// program opens as a COM port), on the recorder's end of a Bluetooth socket,
// and on the simulator's command line.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "tools/recsim/Families.h"
#include "tools/recsim/Hv9Model.h"
#include "tools/recsim/RecSim.h"

namespace recsim::hv9 {

// The recorder as a model of the frame.
class FrameModel : public recsim::Model {
public:
    explicit FrameModel(Options options) : m_recorder(std::move(options)) {}
    void Serve(recsim::Line& line) override;
    Observed Seen() const { return m_recorder.Seen(); }

private:
    Recorder m_recorder;
};

class PtySimulator {
public:
    // paceToBaud: each byte takes its 10 bit times at the speed the program set.
    explicit PtySimulator(Options options, bool paceToBaud = true);
    // False, with the reason in Error(), when no pseudo-terminal can be had.
    bool Start() { return m_sim.Start(); }
    void Stop() { m_sim.Stop(); }
    const std::string& SlavePath() const { return m_sim.SlavePath(); }
    const std::string& Error() const { return m_sim.Error(); }
    Observed Seen() { return m_sim.ModelAs<FrameModel>().Seen(); }

private:
    recsim::Simulator m_sim;
};

// Serves an already connected socket (the test's end of a fake Bluetooth
// link) until Stop. The socket is not owned.
class SocketSimulator {
public:
    SocketSimulator(Options options, int fd);
    ~SocketSimulator();
    SocketSimulator(const SocketSimulator&) = delete;
    SocketSimulator& operator=(const SocketSimulator&) = delete;
    void Stop();
    Observed Seen() const { return m_recorder.Seen(); }

private:
    class SocketLine;
    Recorder m_recorder;
    std::atomic<bool> m_stop{false};
    std::unique_ptr<SocketLine> m_line;
    std::thread m_thread;
};

extern const char kUsage[];
std::unique_ptr<recsim::Model> MakeFromArgs(recsim::Args& args, recsim::LineOptions& line);

}  // namespace recsim::hv9
