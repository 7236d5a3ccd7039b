#pragma once
// Where the simulated recorder meets the program: behind a fake HID bus (one
// reply message per run of 64-byte input reports, as the recorder's USB side
// sends them) or on the recorder's end of a Bluetooth socket.
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/hid/fakes/FakeHidBus.h"
#include "tools/newsim/NewSim.h"

namespace newsim {

// The recorder as the USB HID interface 0483:5750 of a fake bus.
class HidAttachment {
public:
    static constexpr int kPayload = 64;
    HidAttachment(kv::hid::fake::FakeHidBus& bus, Recorder& recorder);
    ~HidAttachment();
    HidAttachment(const HidAttachment&) = delete;
    HidAttachment& operator=(const HidAttachment&) = delete;

    kv::hid::fake::FakeInterface& Interface() { return *m_if; }

private:
    std::vector<kv::hid::fake::Report> Respond(const kv::hid::fake::Report& written);
    void Deliver();

    Recorder& m_rec;
    std::shared_ptr<kv::hid::fake::FakeInterface> m_if;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Reply> m_queue;  // delayed replies, in order
    bool m_stop = false;
    std::thread m_thread;
};

// The recorder on a connected stream socket (the Bluetooth peer end); the fd
// stays the caller's.
class StreamAttachment {
public:
    StreamAttachment(int fd, Recorder& recorder);
    ~StreamAttachment();
    StreamAttachment(const StreamAttachment&) = delete;
    StreamAttachment& operator=(const StreamAttachment&) = delete;

private:
    void Run();

    Recorder& m_rec;
    int m_fd;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace newsim
