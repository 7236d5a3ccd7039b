#pragma once
// A Bluetooth stack for tests: radios, the devices an inquiry finds, the
// result of a pairing, and a connect that hands back one end of a socket pair
// whose other end the test keeps (PeerFd) to play the recorder.
#include <mutex>
#include <string>
#include <vector>

#include "platform/bt/BtStack.h"

namespace kv::bt::fake {

class FakeBtStack : public Stack {
public:
    FakeBtStack() = default;
    ~FakeBtStack() override;

    // Set up before use.
    std::vector<Radio> radios;
    std::vector<FoundDevice> devices;   // what an inquiry finds, in order
    bool inquiryStarts = true;
    bool pairingSucceeds = true;
    bool connectSucceeds = true;

    std::vector<Radio> Radios() override;
    bool Inquire(const std::string& radioId, std::vector<FoundDevice>& out) override;
    bool GetDevice(const std::string& radioId, Address address, FoundDevice& out) override;
    bool Pair(const PairRequest& req) override;
    int ConnectRfcomm(Address address, const std::string& serviceUuid) override;

    // What the link asked for.
    std::vector<PairRequest> pairRequests;
    std::vector<Address> connectRequests;
    std::vector<std::string> connectServices;
    // The test's end of the last connection; -1 before. Closed by the stack's
    // destructor unless the test took it (TakePeer).
    int PeerFd() const { return m_peer; }
    int TakePeer();
    void ClosePeer();

private:
    int m_peer = -1;
};

class ScopedBtStack {
public:
    explicit ScopedBtStack(Stack& s) { SetStack(&s); }
    ~ScopedBtStack() { SetStack(nullptr); }
};

}  // namespace kv::bt::fake
