#include "device/BluetoothLink.h"

#include <cerrno>
#include <chrono>
#include <cstdio>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "config/ConfigManager.h"
#include "config/IniFile.h"
#include "platform/Cancel.h"
#include "platform/Files.h"

namespace {

void DeleteLink(CBluetoothLink* link) { delete link; }

// A send that cannot go on for this long (the recorder stopped reading)
// fails instead of holding the transfer.
constexpr int kSendStallMs = 10000;
constexpr int kMaxRecvCalls = 11;

int PollIn(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const int r = ::poll(&p, 1, ms);
        if (r < 0 && errno == EINTR) continue;
        return r;
    }
}

}  // namespace

CBluetoothLink::CBluetoothLink() : CBluetoothLink(nullptr) {}

CBluetoothLink::CBluetoothLink(kv::bt::Stack* stack) : m_pStack(stack) {
    // The settings object frees a link left over at exit through this.
    g_pfnDeleteBluetoothLink = &DeleteLink;
    // The pairing passkey is a setting ("custom"/"BluetoothPasskey" in
    // QelConfig.ini), not a constant of the program.
    if (g_pConfig) {
        const CString path = g_pConfig->ConfigFilePath();
        if (PathFileExistsW(path)) {
            CIniFile ini(path);
            const CString passkey = ini.GetString(u"custom", u"BluetoothPasskey", kDefaultPasskey);
            if (!passkey.IsEmpty()) m_strPasskey = passkey;
        }
    }
}

CBluetoothLink::~CBluetoothLink() {
    ClearLists();
    // A socket still open here would stay open for the rest of the run.
    Close();
}

kv::bt::Stack& CBluetoothLink::StackInUse() const { return m_pStack ? *m_pStack : kv::bt::CurrentStack(); }

int CBluetoothLink::EnumRadios() {
    CloseRadios();
    // The radios are only listed: their discoverable and connectable state
    // stays as the user set it.
    for (const kv::bt::Radio& r : StackInUse().Radios()) {
        if (!r.powered) continue;
        BtRadioRecord rec;
        rec.id = r.id;
        rec.info.address = r.address;
        const CString name = CString::FromUtf8(r.name);
        for (int i = 0; i < name.GetLength() && i < BLUETOOTH_MAX_NAME_SIZE - 1; ++i) rec.info.szName[i] = name[i];
        m_radios.push_back(rec);
    }
    return static_cast<int>(m_radios.size());
}

int CBluetoothLink::InquireDevices() {
    ClearDevices();
    std::string radio;
    if (!m_radios.empty()) {
        radio = m_radios.front().id;
    } else {
        for (const kv::bt::Radio& r : StackInUse().Radios()) {
            if (r.powered) {
                radio = r.id;
                break;
            }
        }
    }
    if (radio.empty()) return -1;
    std::vector<kv::bt::FoundDevice> found;
    if (!StackInUse().Inquire(radio, found)) return -1;
    for (const kv::bt::FoundDevice& d : found) {
        if (d.name.empty()) continue;
        BtDeviceRecord rec;
        rec.nIndex = static_cast<int>(m_devices.size());
        rec.address = d.address;
        const CString name = CString::FromUtf8(d.name);
        for (int i = 0; i < name.GetLength() && i < 63; ++i) rec.szName[i] = name[i];
        m_devices.push_back(rec);
    }
    return static_cast<int>(m_devices.size());
}

int CBluetoothLink::GetDeviceInfo(int index, BLUETOOTH_DEVICE_INFO* info) {
    if (!info) return 0;
    *info = BLUETOOTH_DEVICE_INFO{};
    info->dwSize = sizeof(BLUETOOTH_DEVICE_INFO);
    if (index < 0 || index >= static_cast<int>(m_devices.size())) return 0;
    info->Address = m_devices[static_cast<size_t>(index)].address;
    if (m_radios.empty()) return 0;
    kv::bt::FoundDevice d;
    if (!StackInUse().GetDevice(m_radios.front().id, info->Address, d)) return 0;
    info->fAuthenticated = d.paired ? TRUE : FALSE;
    info->fRemembered = d.paired ? TRUE : FALSE;
    const CString name = CString::FromUtf8(d.name);
    for (int i = 0; i < name.GetLength() && i < BLUETOOTH_MAX_NAME_SIZE - 1; ++i) info->szName[i] = name[i];
    return 1;
}

int CBluetoothLink::PairDevice(int index, void*) {
    BLUETOOTH_DEVICE_INFO info;
    if (!GetDeviceInfo(index, &info)) return 0;
    if (info.fAuthenticated) return 1;
    kv::bt::PairRequest req;
    req.address = info.Address;
    req.radioId = m_radios.front().id;
    req.pin = m_strPasskey.ToUtf8();
    return StackInUse().Pair(req) ? 1 : 0;
}

int CBluetoothLink::Connect(BTH_ADDR address) {
    if (m_socket != -1) return 0;
    GUID service;
    if (!ParseGuid(m_strService, &service)) return -1;
    const int fd = StackInUse().ConnectRfcomm(address, m_strService.ToUtf8());
    if (fd < 0) {
        m_socket = -1;
        return -1;
    }
    m_socket = fd;
    m_nConnectedDevice = -1;
    for (const BtDeviceRecord& d : m_devices) {
        if (d.address == address) {
            m_nConnectedDevice = d.nIndex;
            break;
        }
    }
    return 0;
}

int CBluetoothLink::SendAll(const char* data, int length) {
    if (!data || length <= 0 || m_socket == -1) return 0;
    int sent = 0;
    while (sent < length) {
        // MSG_NOSIGNAL: a recorder that has gone must fail the send, not end
        // the program with SIGPIPE.
        const ssize_t k = ::send(m_socket, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (k > 0) {
            sent += static_cast<int>(k);
            continue;
        }
        if (k < 0 && errno == EINTR) continue;
        if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{m_socket, POLLOUT, 0};
            const int r = ::poll(&p, 1, kSendStallMs);
            if (r > 0 && !(p.revents & (POLLERR | POLLHUP | POLLNVAL))) continue;
            if (r < 0 && errno == EINTR) continue;
        }
        return 0;
    }
    return 1;
}

int CBluetoothLink::Receive(char* buffer, int* count, unsigned rounds) {
    if (!buffer || !count || *count <= 0 || m_socket == -1) return 0;
    const int wanted = *count;
    *count = 0;
    const int roundMs = m_nSelectTimeoutUs / 1000;
    const kv::CancelTokenPtr cancel = kv::ThreadCancelToken();
    auto waitReadable = [&]() -> int {
        for (unsigned r = 0; r < rounds; ++r) {
            if (cancel && cancel->IsCancelled()) return 0;
            const int k = PollIn(m_socket, roundMs);
            if (k != 0) return k;  // readable (1) or an error (-1)
        }
        return 0;
    };
    if (waitReadable() <= 0) return 0;
    int got = 0;
    for (int call = 0; call < kMaxRecvCalls && got < wanted; ++call) {
        // After the first bytes, the rest gets as long as the first did.
        if (call > 0 && waitReadable() <= 0) break;
        const ssize_t k = ::recv(m_socket, buffer + got, static_cast<size_t>(wanted - got), MSG_DONTWAIT);
        if (k < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return 0;
        }
        if (k == 0) break;  // the peer closed the connection
        got += static_cast<int>(k);
    }
    *count = got;
    return got > 0 ? 1 : 0;
}

int CBluetoothLink::Close() {
    if (m_socket != -1) {
        const int one = 1;
        ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        m_socket = -1;
    }
    m_nConnectedDevice = -1;
    return 1;
}

int CBluetoothLink::ParseGuid(const char16_t* text, GUID* guid) {
    if (!text || !guid) return 0;
    std::string narrow;
    for (const char16_t* p = text; *p; ++p) {
        if (*p > 0x7F) return 0;
        narrow.push_back(static_cast<char>(*p));
    }
    unsigned int d1 = 0, d2 = 0, d3 = 0, b[8] = {};
    const int fields = std::sscanf(narrow.c_str(), "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x\r\n", &d1, &d2, &d3,
                                   &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7]);
    if (fields != 11) return 0;
    guid->Data1 = d1;
    guid->Data2 = static_cast<WORD>(d2);
    guid->Data3 = static_cast<WORD>(d3);
    for (int i = 0; i < 8; ++i) guid->Data4[i] = static_cast<BYTE>(b[i]);
    return 1;
}

void CBluetoothLink::ClearDevices() {
    for (BtDeviceRecord& d : m_devices) {
        if (d.hAuthRegistration) CloseHandle(d.hAuthRegistration);
        d.hAuthRegistration = nullptr;
        d.pBuffer.reset();
    }
    m_devices.clear();
}

void CBluetoothLink::CloseRadios() { m_radios.clear(); }

void CBluetoothLink::ClearLists() {
    ClearDevices();
    CloseRadios();
}
