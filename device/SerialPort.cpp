/*
 * Drives one serial line through CSerialPort and builds the list of COM ports to choose from. Open
 * resolves the port name with the configured mapping, opens the line and ties it to the thread's
 * cancel token; Close undoes both. m_hPort records whether the object counts as open, while m_line
 * holds the real line, which a cancel can close on its own. The list functions start from fixed
 * names and add what a scan of the present ports reveals.
 */
#include "device/SerialPort.h"

#include <chrono>

#include "config/ConfigManager.h"
#include "config/IniFile.h"
#include "platform/Files.h"
#include "platform/serial/ComPorts.h"

CSerialPort::CSerialPort() = default;

CSerialPort::~CSerialPort() { Close(); }

void CSerialPort::SetPortName(CString name) { m_strDeviceName = name; }

int CSerialPort::Open(const DCB& settings) {
    // Also removes the cancel hook of an earlier Open, so one object never has two hooks.
    Close();
    kv::CancelTokenPtr token = kv::ThreadCancelToken();
    if (token && token->IsCancelled()) return -1;
    // Read again on each open and before the name is resolved, so a changed mapping applies
    // without a restart.
    LoadSerialPortSettings();
    const auto path = kv::serial::ResolvePortName(m_strDeviceName.ToUtf8());
    if (!path) return -1;
    // The 1024/512 queue sizes need nothing here: the tty layer's own buffers
    // are larger.
    COMMTIMEOUTS t{};
    // With these values a 12-byte read waits at most 50 * 12 + 100 = 700 ms, and a single byte 150
    // ms.
    t.ReadIntervalTimeout = 50;
    t.ReadTotalTimeoutMultiplier = 50;
    t.ReadTotalTimeoutConstant = 100;
    t.WriteTotalTimeoutMultiplier = 50;
    t.WriteTotalTimeoutConstant = 100;
    m_line.SetTimeouts(t);
    if (m_line.Open(*path, settings) != kv::serial::OpenError::None) return -1;
    m_timeouts = t;
    m_hPort = m_line.Fd();
    if (token) {
        // Close needs the token again to remove the hook. The hook closes only m_line and leaves
        // m_hPort set, so IsOpen stays true after a cancel until Close is called.
        m_cancel = token;
        // Runs on the cancelling thread; the line's Close is safe there.
        m_nCancelHook = token->OnCancel([this] { m_line.Close(); });
    }
    return m_hPort.load();
}

void CSerialPort::Close() {
    // The hook captures this, so it has to be gone before the object is.
    if (m_cancel) {
        m_cancel->RemoveOnCancel(m_nCancelHook);
        m_cancel.reset();
        m_nCancelHook = 0;
    }
    // The exchange lets only the first call reach m_line.Close; a repeated call, such as the
    // destructor's, ends here.
    if (m_hPort.exchange(kClosed) == kClosed) return;
    m_line.Close();
}

int CSerialPort::Read(void* buffer, int count) {
    // m_line is asked as well, because a cancel closes it without touching m_hPort.
    if (m_hPort.load() == kClosed || !buffer || count <= 0 || !m_line.IsOpen()) return 0;
    const int n = m_line.Read(buffer, static_cast<size_t>(count));
    return n > 0 ? n : 0;
}

int CSerialPort::Write(int count, const void* buffer) {
    if (m_hPort.load() == kClosed || !buffer || count < 0) return 0;
    return m_line.Write(buffer, static_cast<size_t>(count)) ? 1 : 0;
}

int CSerialPort::Drain(int maxBytes, int maxMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    int n = 0;
    unsigned char b = 0;
    while (n < maxBytes && std::chrono::steady_clock::now() < end) {
        // On a quiet line this ends after one read, about 150 ms with the time-outs of Open. The
        // two limits matter when the other side keeps sending.
        if (Read(&b, 1) != 1) break;
        ++n;
    }
    return n;
}

CString DescriptionFromFriendlyName(const CString& friendly) {
    const int open = friendly.Find(u" (");
    // The first closing parenthesis must be the last character. In "USB Serial Port (COM5)" the
    // bracket starts at 15 and closes at 21 of 22 characters, so the left 15 remain; "A (B)
    // (COM5)" stays whole.
    if (open > 0 && friendly.GetLength() > 0 && friendly.Find(u')') == friendly.GetLength() - 1) return friendly.Left(open);
    return friendly;
}

namespace {
// "COM17" -> 17 (the names are made by EnumSerialPortsByName).
int PortNumber(const SerialPortInfo& info) {
    int n = 0;
    for (int i = 3; i < info.strPortName.GetLength(); ++i) n = n * 10 + (info.strPortName[i] - u'0');
    return n;
}
}  // namespace

// Appends without clearing; EnumSerialPorts empties the array first.
void EnumSerialPortsByName(SerialPortInfoArray& ports) {
    auto add = [&ports](int n) {
        SerialPortInfo info;
        info.strPortName.Format(u"COM%d", n);
        info.strDevPath = CString(u"\\\\.\\") + info.strPortName;
        ports.Add(info);
    };
    add(1);
    add(2);
    for (int n = 4; n <= 255; ++n) add(n);
    add(3);
}

void LoadSerialPortSettings() {
    // Without a configuration or its file the mapping set earlier stays in force.
    if (!g_pConfig) return;
    const CString path = g_pConfig->ConfigFilePath();
    // Reading through CIniFile would create a missing file.
    if (!PathFileExistsW(path)) return;
    CIniFile ini(path);
    kv::serial::SetConfiguredComPorts(ini.GetString(u"custom", u"ExtraComPorts", u"").ToUtf8());
}

void EnumSerialPorts(SerialPortInfoArray& ports, int dropPorts) {
    ports.RemoveAll();
    LoadSerialPortSettings();
    EnumSerialPortsByName(ports);

    // What is known of the present ports gives the friendly names.
    const std::vector<kv::serial::ComPort> present = kv::serial::ScanComPorts();
    auto find = [&present](int n) -> const kv::serial::ComPort* {
        for (const auto& p : present)
            if (p.number == n) return &p;
        return nullptr;
    };

    if (dropPorts) {
        // The index moves only past a port that is kept, since RemoveAt shifts the next one into
        // its place.
        for (int i = 0; i < ports.GetSize();) {
            const int n = PortNumber(ports[i]);
            bool opens = false;
            // A port the scan did not find is dropped without an attempt to open it.
            if (const kv::serial::ComPort* p = find(n)) {
                kv::serial::SerialLine probe;
                DCB keep;  // any settings do: the line is closed at once
                opens = probe.Open(p->device, keep) == kv::serial::OpenError::None;
                probe.Close();
            }
            if (opens) ++i;
            else ports.RemoveAt(i);
        }
    }

    for (SerialPortInfo& info : ports) {
        const int n = PortNumber(info);
        if (info.strFriendlyName.IsEmpty()) {
            const kv::serial::ComPort* p = find(n);
            // A product "USB Serial" on COM5 gives "USB Serial (COM5)". The description below
            // strips the bracket again, so this name must be set first.
            if (p && !p->product.empty()) info.strFriendlyName = CString::FromUtf8(p->product) + u" (" + info.strPortName + u")";
            else info.strFriendlyName = info.strPortName;
            if (p) info.bUsbDevice = p->usb ? 1 : 0;
        }
        if (info.strPortDesc.IsEmpty()) info.strPortDesc = DescriptionFromFriendlyName(info.strFriendlyName);
    }
}
