#pragma once
// Rigs for the port and probe tests: a COM port list made only of the given
// pseudo-terminals, a USB HID recorder answering the identity query on a fake
// bus, and a Bluetooth recorder on the far end of a fake stack's socket.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/BluetoothLink.h"
#include "platform/bt/fakes/FakeBtStack.h"
#include "platform/hid/fakes/FakeHidBus.h"
#include "platform/serial/ComPorts.h"
#include "platform/serial/fakes/PtyPeer.h"
#include "tests/support/KvTestSupport.h"

namespace kvtest {

// While it lives, the COM list holds exactly the mapped ports.
class ComPortsOnly {
public:
    explicit ComPortsOnly(const std::string& spec = "") {
        m_root = kvtest::MakeTempDir("kv-sysfs");
        std::filesystem::create_directories(m_root / "class" / "tty");
        kv::serial::SetSysfsRoot(m_root.string());
        kv::serial::SetExtraComPorts(spec);
    }
    ~ComPortsOnly() {
        kv::serial::SetExtraComPorts("");
        kv::serial::SetSysfsRoot("");
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

private:
    std::filesystem::path m_root;
};

// A COM port that opens and never answers, to be listed before the recorder's
// (the HV9 download side skips the first listed port; an upload must look on).
struct DeadPty {
    DeadPty() {
        fd = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(fd);
        unlockpt(fd);
        char name[128] = {0};
        ptsname_r(fd, name, sizeof name);
        path = name;
    }
    ~DeadPty() { ::close(fd); }
    DeadPty(const DeadPty&) = delete;
    DeadPty& operator=(const DeadPty&) = delete;
    int fd = -1;
    std::string path;
};

// A USB HID recorder (vendor 0x0483, product 0x5750) that answers the
// identity query with the given five bytes.
class HidRecorder {
public:
    explicit HidRecorder(std::vector<std::uint8_t> reply) : m_scope(m_bus) {
        m_if = m_bus.Add("/dev/hidraw-fake0", 0x0483, 0x5750);
        m_if->lengths = {65, 65, 0, false};
        m_if->responder = [reply](const kv::hid::fake::Report& written) {
            std::vector<kv::hid::fake::Report> out;
            if (written.size() > 1 && written[1] == 0x40) {
                kv::hid::fake::Report r(64, 0);
                std::copy(reply.begin(), reply.end(), r.begin());
                out.push_back(r);
            }
            return out;
        };
    }
    kv::hid::fake::FakeInterface& Interface() { return *m_if; }

private:
    kv::hid::fake::FakeHidBus m_bus;
    kv::hid::fake::ScopedHidBus m_scope;
    std::shared_ptr<kv::hid::fake::FakeInterface> m_if;
};

// No USB HID device at all.
class NoHid {
public:
    NoHid() : m_scope(m_bus) {}

private:
    kv::hid::fake::FakeHidBus m_bus;
    kv::hid::fake::ScopedHidBus m_scope;
};

// A recorder behind a connected Bluetooth link: a thread on the test's end of
// the socket answers each received byte by the rules (first match wins:
// a rule for a byte value), recording what it got.
class BtRecorder {
public:
    using Rules = std::map<std::uint8_t, std::vector<std::uint8_t>>;

    // roundUs: the link's wait round. Short rounds keep a silent recorder's
    // waits short; a recorder that answers needs rounds long enough for its
    // thread to be scheduled on a loaded machine.
    explicit BtRecorder(Rules rules, int roundUs = 20000) : m_scope(m_stack), m_rules(std::move(rules)) {
        link.m_nSelectTimeoutUs = roundUs;
        link.Connect(0x001A7DDA7113ULL);
        m_fd = m_stack.TakePeer();
        m_thread = std::thread([this] { Run(); });
    }
    ~BtRecorder() {
        m_stop = true;
        if (m_fd >= 0)
            ::shutdown(m_fd, SHUT_RDWR);
        m_thread.join();
        link.Close();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    std::vector<std::uint8_t> Received() const {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_received;
    }

private:
    void Run() {
        std::uint8_t b = 0;
        while (!m_stop) {
            const ssize_t n = ::recv(m_fd, &b, 1, 0);
            if (n <= 0)
                break;
            {
                std::lock_guard<std::mutex> l(m_mutex);
                m_received.push_back(b);
            }
            auto it = m_rules.find(b);
            if (it != m_rules.end() && !it->second.empty())
                ::send(m_fd, it->second.data(), it->second.size(), MSG_NOSIGNAL);
        }
    }

    kv::bt::fake::FakeBtStack m_stack;
    kv::bt::fake::ScopedBtStack m_scope;

public:
    CBluetoothLink link{&m_stack};

private:
    Rules m_rules;
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<std::uint8_t> m_received;
    std::thread m_thread;
};

}  // namespace kvtest
