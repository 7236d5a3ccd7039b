/*
 * Carries bytes between a Recorder and the program over one of two links. Both classes pass
 * incoming bytes to Recorder::Feed and send back the replies it returns, honouring their delays.
 * HidAttachment answers inside the write callback when nothing is late and otherwise hands the
 * replies to its thread through a queue guarded by m_mutex; StreamAttachment does everything on
 * its own thread. The recorder is held by reference and must outlive the attachment.
 */
#include "tools/newsim/Attach.h"

#include <poll.h>
#include <sys/socket.h>

namespace newsim {

namespace {

// Cuts a message into 64-byte reports and fills the last with zeros: 82 bytes give two reports,
// the second with 18 bytes of data.
std::vector<kv::hid::fake::Report> ToReports(const Bytes& message) {
    std::vector<kv::hid::fake::Report> out;
    for (size_t at = 0; at < message.size(); at += HidAttachment::kPayload) {
        kv::hid::fake::Report r(HidAttachment::kPayload, 0);
        const size_t n = std::min<size_t>(HidAttachment::kPayload, message.size() - at);
        std::copy(message.begin() + static_cast<long>(at), message.begin() + static_cast<long>(at + n), r.begin());
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace

HidAttachment::HidAttachment(kv::hid::fake::FakeHidBus& bus, Recorder& recorder) : m_rec(recorder) {
    m_if = bus.Add("/dev/hidraw-newsim", 0x0483, 0x5750, u"Recorder", u"ABPM");
    m_if->lengths = {kPayload + 1, kPayload + 1, 0, false};
    m_if->responder = [this](const kv::hid::fake::Report& written) { return Respond(written); };
    m_thread = std::thread([this] { Deliver(); });
}

HidAttachment::~HidAttachment() {
    // The interface is shared and may outlive this object, which the callback points to.
    m_if->responder = nullptr;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    m_thread.join();
}

std::vector<kv::hid::fake::Report> HidAttachment::Respond(const kv::hid::fake::Report& written) {
    if (written.size() < 2)
        return {};
    // The first byte is the HID report ID, not part of the message.
    std::vector<Reply> replies = m_rec.Feed(written.data() + 1, written.size() - 1);
    std::lock_guard<std::mutex> l(m_mutex);
    // A reply still waiting in the queue makes new ones wait behind it, even without a delay of
    // their own.
    bool delayed = !m_queue.empty();
    for (const Reply& r : replies)
        delayed = delayed || r.delayMs > 0;
    if (delayed) {
        // Keep the order: everything after a late message is late too.
        for (Reply& r : replies)
            m_queue.push_back(std::move(r));
        m_cv.notify_all();
        return {};
    }
    std::vector<kv::hid::fake::Report> out;
    for (const Reply& r : replies)
        for (auto& rep : ToReports(r.bytes))
            out.push_back(std::move(rep));
    return out;
}

void HidAttachment::Deliver() {
    std::unique_lock<std::mutex> l(m_mutex);
    while (!m_stop) {
        if (m_queue.empty()) {
            m_cv.wait(l);
            continue;
        }
        const int delay = m_queue.front().delayMs;
        // The wait releases the mutex, so Respond can append meanwhile; the front stays the same
        // because this thread alone removes entries.
        if (delay > 0 && m_cv.wait_for(l, std::chrono::milliseconds(delay), [this] { return m_stop; }))
            break;
        if (m_queue.empty())
            continue;
        Reply r = std::move(m_queue.front());
        m_queue.pop_front();
        // The mutex is still held here, so Respond cannot find the queue empty and answer ahead of
        // this reply.
        for (auto& rep : ToReports(r.bytes))
            m_if->QueueInput(std::move(rep));
    }
}

StreamAttachment::StreamAttachment(int fd, Recorder& recorder) : m_rec(recorder), m_fd(fd) {
    m_thread = std::thread([this] { Run(); });
}

StreamAttachment::~StreamAttachment() {
    m_stop = true;
    m_thread.join();
}

void StreamAttachment::Run() {
    std::uint8_t buf[256];
    while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        // The timeout bounds how long the destructor waits for an idle link.
        const int ready = ::poll(&p, 1, 20);
        if (ready <= 0)
            continue;
        const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        if (n <= 0)
            return;  // the program closed the link
        for (const Reply& r : m_rec.Feed(buf, static_cast<size_t>(n))) {
            // Sleeps in 5 ms steps so that a stop request cuts a long delay short.
            for (int waited = 0; waited < r.delayMs && !m_stop; waited += 5)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (::send(m_fd, r.bytes.data(), r.bytes.size(), MSG_NOSIGNAL) < 0)
                return;
        }
    }
}

}  // namespace newsim
