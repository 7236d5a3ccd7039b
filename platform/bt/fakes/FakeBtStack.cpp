/*
 * Answers the stack calls from lists and flags that a test sets, and records pairing and
 * connection requests before deciding their outcome, so refused ones show up too. A successful
 * pairing marks the device in the list, and later lookups see it as paired. A connection is a
 * local socket pair: the caller owns one end, and this object holds the other.
 */
#include "platform/bt/fakes/FakeBtStack.h"

#include <sys/socket.h>
#include <unistd.h>

namespace kv::bt::fake {

FakeBtStack::~FakeBtStack() { ClosePeer(); }

std::vector<Radio> FakeBtStack::Radios() { return radios; }

bool FakeBtStack::Inquire(const std::string& radioId, std::vector<FoundDevice>& out) {
    out.clear();
    if (!inquiryStarts) return false;
    bool known = false;
    for (const Radio& r : radios) known = known || r.id == radioId;
    if (!known) return false;
    out = devices;
    return true;
}

bool FakeBtStack::GetDevice(const std::string& radioId, Address address, FoundDevice& out) {
    for (const FoundDevice& d : devices) {
        if (d.address == address) {
            out = d;
            return true;
        }
    }
    return false;
}

bool FakeBtStack::Pair(const PairRequest& req) {
    pairRequests.push_back(req);
    if (!pairingSucceeds) return false;
    for (FoundDevice& d : devices) {
        if (d.address == req.address) d.paired = true;
    }
    return true;
}

int FakeBtStack::ConnectRfcomm(Address address, const std::string& serviceUuid) {
    connectRequests.push_back(address);
    connectServices.push_back(serviceUuid);
    if (!connectSucceeds) return -1;
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return -1;
    // Only the newest connection's peer is kept, so the former one is closed before m_peer is
    // overwritten.
    ClosePeer();
    m_peer = sv[1];
    return sv[0];
}

int FakeBtStack::TakePeer() {
    const int fd = m_peer;
    m_peer = -1;
    return fd;
}

void FakeBtStack::ClosePeer() {
    if (m_peer >= 0) ::close(m_peer);
    m_peer = -1;
}

}  // namespace kv::bt::fake
