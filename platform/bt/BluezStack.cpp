// The BlueZ stack: radios, discovery and pairing through bluetoothd's D-Bus
// interface; the serial-port service's RFCOMM channel through SDP; the
// connection over an AF_BLUETOOTH socket.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QEventLoop>
#include <QTimer>

#include <bluetooth/bluetooth.h>
#include <bluetooth/rfcomm.h>
#include <bluetooth/sdp.h>
#include <bluetooth/sdp_lib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "platform/Cancel.h"
#include "platform/bt/BtStack.h"

namespace kv::bt {

namespace {

const QString kService = QStringLiteral("org.bluez");
const QString kAdapterIface = QStringLiteral("org.bluez.Adapter1");
const QString kDeviceIface = QStringLiteral("org.bluez.Device1");
// The path on this process's own bus connection where the pairing agent is exported. Pair passes
// it to bluetoothd, which sends its questions there.
const QString kAgentPath = QStringLiteral("/org/korveld/pairing_agent");

// How long an inquiry listens, and how long a pairing may take (the user may
// have to confirm on the recorder).
constexpr int kInquiryMs = 10240;
constexpr int kPairTimeoutMs = 60000;

using Interfaces = std::map<QString, QVariantMap>;
using Objects = std::map<QString, Interfaces>;

// Reads one string-to-variant map and leaves the cursor just behind it, so ManagedObjects can go
// on with the next entry. Each value is taken out of its QDBusVariant wrapper, which lets callers
// use toString or toBool on it directly.
QVariantMap ReadProperties(const QDBusArgument& arg) {
    QVariantMap props;
    arg.beginMap();
    while (!arg.atEnd()) {
        QString key;
        QDBusVariant value;
        arg.beginMapEntry();
        arg >> key >> value;
        arg.endMapEntry();
        props.insert(key, value.variant());
    }
    arg.endMap();
    return props;
}

// Takes a snapshot of all that bluetoothd exports, as object path to interface name to properties.
// A missing bus, an error reply or a 10-second timeout gives an empty map, which callers cannot
// tell from a machine without radios or devices.
Objects ManagedObjects() {
    Objects out;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return out;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/"),
                                                       QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                       QStringLiteral("GetManagedObjects"));
    QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return out;
    // Must be const: QDBusArgument's const overloads of beginMapEntry and its relatives read,
    // while the non-const ones write.
    const QDBusArgument arg = reply.arguments().at(0).value<QDBusArgument>();
    arg.beginMap();
    while (!arg.atEnd()) {
        QDBusObjectPath path;
        arg.beginMapEntry();
        arg >> path;
        Interfaces ifaces;
        arg.beginMap();
        while (!arg.atEnd()) {
            QString name;
            arg.beginMapEntry();
            arg >> name;
            ifaces[name] = ReadProperties(arg);
            arg.endMapEntry();
        }
        arg.endMap();
        arg.endMapEntry();
        out[path.path()] = std::move(ifaces);
    }
    arg.endMap();
    return out;
}

QString AdapterPath(const std::string& radioId) { return QStringLiteral("/org/bluez/") + QString::fromStdString(radioId); }

// Builds the path under which BlueZ files a device: hci0 and 0x001A7DDA7113 give
// /org/bluez/hci0/dev_00_1A_7D_DA_71_13. Object paths are case-sensitive, so this relies on
// FormatAddress writing upper case.
QString DevicePath(const std::string& radioId, Address a) {
    QString s = QString::fromStdString(FormatAddress(a));
    s.replace(QLatin1Char(':'), QLatin1Char('_'));
    return AdapterPath(radioId) + QStringLiteral("/dev_") + s;
}

// Calls an adapter method that takes no arguments and waits up to 10 seconds. An error reply, a
// timeout and a lost bus all come back as false.
bool CallAdapter(const std::string& radioId, const QString& method) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, AdapterPath(radioId), kAdapterIface, method);
    QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// Answers bluetoothd's requests during a pairing with the configured PIN.
class PairingAgent : public QDBusVirtualObject {
public:
    explicit PairingAgent(std::string pin) : m_pin(std::move(pin)) {}

    // This text only describes the agent to a peer that introspects it. handleMessage does the
    // answering, so the two have to list the same methods.
    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.bluez.Agent1\">"
            "<method name=\"Release\"/>"
            "<method name=\"RequestPinCode\"><arg type=\"o\" direction=\"in\"/><arg type=\"s\" direction=\"out\"/></method>"
            "<method name=\"DisplayPinCode\"><arg type=\"o\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/></method>"
            "<method name=\"RequestPasskey\"><arg type=\"o\" direction=\"in\"/><arg type=\"u\" direction=\"out\"/></method>"
            "<method name=\"DisplayPasskey\"><arg type=\"o\" direction=\"in\"/><arg type=\"u\" direction=\"in\"/><arg type=\"q\" direction=\"in\"/></method>"
            "<method name=\"RequestConfirmation\"><arg type=\"o\" direction=\"in\"/><arg type=\"u\" direction=\"in\"/></method>"
            "<method name=\"RequestAuthorization\"><arg type=\"o\" direction=\"in\"/></method>"
            "<method name=\"AuthorizeService\"><arg type=\"o\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/></method>"
            "<method name=\"Cancel\"/>"
            "</interface>");
    }

    // Returning false tells QtDBus that the call was not handled, and it then answers the sender
    // with an error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QStringLiteral("org.bluez.Agent1")) return false;
        const QString m = message.member();
        QDBusMessage reply;
        if (m == QStringLiteral("RequestPinCode")) {
            reply = message.createReply(QVariant(QString::fromStdString(m_pin)));
        } else if (m == QStringLiteral("RequestPasskey")) {
            // A passkey travels as an unsigned 32-bit number, not as text: PIN "0042" is sent as
            // 42, and an empty PIN as 0.
            reply = message.createReply(QVariant::fromValue(static_cast<quint32>(std::stoul(m_pin.empty() ? "0" : m_pin))));
        } else if (m == QStringLiteral("RequestConfirmation") || m == QStringLiteral("RequestAuthorization") ||
                   m == QStringLiteral("AuthorizeService") || m == QStringLiteral("DisplayPinCode") ||
                   m == QStringLiteral("DisplayPasskey") || m == QStringLiteral("Release") ||
                   m == QStringLiteral("Cancel")) {
            // An empty reply means yes to a confirmation or authorization request and merely
            // acknowledges the others. The agent thus accepts without comparing the passkey shown
            // or asking anyone.
            reply = message.createReply();
        } else {
            return false;
        }
        connection.send(reply);
        return true;
    }

private:
    std::string m_pin;
};

// Turns 32 hex digits into 16 bytes in the order they are written, the order sdp_uuid128_create
// takes. Dashes are skipped wherever they stand. On failure out may already hold the leading
// bytes, so it is of use only after true.
bool ParseUuid(const std::string& text, std::uint8_t out[16]) {
    int k = 0;
    int nib = -1;
    for (char c : text) {
        if (c == '-') continue;
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else return false;
        // Refuses a 33rd digit before anything could be written behind out[15].
        if (k >= 16) return false;
        if (nib < 0) nib = v;
        else {
            // The first digit of a pair waits in nib until the second arrives: for "1F", nib is 1
            // and v is 15, which gives 1 * 16 + 15 = 31.
            out[k++] = static_cast<std::uint8_t>(nib * 16 + v);
            nib = -1;
        }
    }
    // Text that is too short fails here: 30 digits leave k at 15, and 31 leave k at 15 with a
    // digit still waiting in nib.
    return k == 16 && nib < 0;
}

// Asks the device's own SDP server which channel the service listens on, since the number can
// differ between devices. Gives -1 for a bad UUID, an unreachable device or a service without an
// RFCOMM channel. Blocks while it talks to the device.
int RfcommChannel(Address address, const std::string& serviceUuid) {
    std::uint8_t u[16];
    if (!ParseUuid(serviceUuid, u)) return -1;
    bdaddr_t any{};
    bdaddr_t target{};
    ToBdaddrBytes(address, target.b);
    sdp_session_t* session = sdp_connect(&any, &target, SDP_RETRY_IF_BUSY);
    if (!session) return -1;
    uuid_t uuid;
    sdp_uuid128_create(&uuid, u);
    // The SDP lists store pointers, not copies: uuid and range have to live until the request is
    // done, and the lists are later freed without freeing their elements.
    sdp_list_t* search = sdp_list_append(nullptr, &uuid);
    // An attribute range packs the first id into the upper 16 bits and the last into the lower 16,
    // so this asks for ids 0x0000 to 0xFFFF.
    std::uint32_t range = 0x0000FFFF;
    sdp_list_t* attrs = sdp_list_append(nullptr, &range);
    sdp_list_t* records = nullptr;
    int channel = -1;
    if (sdp_service_search_attr_req(session, search, SDP_ATTR_REQ_RANGE, attrs, &records) == 0) {
        // The first record that names an RFCOMM channel wins; the loop ends once channel is no
        // longer -1.
        for (sdp_list_t* r = records; r && channel < 0; r = r->next) {
            auto* rec = static_cast<sdp_record_t*>(r->data);
            sdp_list_t* protos = nullptr;
            if (sdp_get_access_protos(rec, &protos) == 0) {
                const int ch = sdp_get_proto_port(protos, RFCOMM_UUID);
                // RFCOMM channels count from 1; a result of 0 means that the record has no RFCOMM
                // entry, and the search moves on.
                if (ch > 0) channel = ch;
                // protos is a list of lists. The inner lists go first, because the outer one holds
                // the only pointers to them; the protocol data they point at belongs to the record
                // and is released with it.
                for (sdp_list_t* p = protos; p; p = p->next) sdp_list_free(static_cast<sdp_list_t*>(p->data), nullptr);
                sdp_list_free(protos, nullptr);
            }
        }
        for (sdp_list_t* r = records; r; r = r->next) sdp_record_free(static_cast<sdp_record_t*>(r->data));
        sdp_list_free(records, nullptr);
    }
    sdp_list_free(search, nullptr);
    sdp_list_free(attrs, nullptr);
    sdp_close(session);
    return channel;
}

// Holds no copy of radio or device state: each query takes a fresh snapshot from bluetoothd, so
// results follow changes made by other programs. Its one member serves to run pairings one at a
// time.
class Bluez : public Stack {
public:
    std::vector<Radio> Radios() override {
        std::vector<Radio> out;
        for (const auto& [path, ifaces] : ManagedObjects()) {
            auto it = ifaces.find(kAdapterIface);
            if (it == ifaces.end()) continue;
            const QVariantMap& p = it->second;
            Radio r;
            // The path's last part becomes the id, "/org/bluez/hci0" giving "hci0". AdapterPath
            // and DevicePath rebuild the full path from it in later calls.
            r.id = path.section(QLatin1Char('/'), -1).toStdString();
            // The result is not checked: a radio with an unreadable address is still listed, with
            // address 0.
            ParseAddress(p.value(QStringLiteral("Address")).toString().toStdString(), r.address);
            r.name = p.value(QStringLiteral("Alias"), p.value(QStringLiteral("Name"))).toString().toStdString();
            r.powered = p.value(QStringLiteral("Powered")).toBool();
            r.discoverable = p.value(QStringLiteral("Discoverable")).toBool();
            r.pairable = p.value(QStringLiteral("Pairable")).toBool();
            out.push_back(r);
        }
        return out;
    }

    // Blocks the calling thread for the whole listening time unless cancelled. False means that
    // discovery did not start; an empty list with true means that nothing was heard.
    bool Inquire(const std::string& radioId, std::vector<FoundDevice>& out) override {
        out.clear();
        if (!CallAdapter(radioId, QStringLiteral("StartDiscovery"))) return false;
        // The thread's cancel token (the scan dialog's Cancel) cuts the
        // listening short; what was heard so far is still listed.
        kv::Sleep(kInquiryMs, nullptr);
        // The closing slash keeps radios apart: without it, the prefix for hci1 would also match
        // devices under hci10.
        const QString prefix = AdapterPath(radioId) + QLatin1Char('/');
        // The snapshot is taken while discovery still runs, because the RSSI that marks a device
        // as heard goes away once it stops.
        for (const auto& [path, ifaces] : ManagedObjects()) {
            if (!path.startsWith(prefix)) continue;
            auto it = ifaces.find(kDeviceIface);
            if (it == ifaces.end()) continue;
            const QVariantMap& p = it->second;
            // Seen in this inquiry: BlueZ keeps an RSSI only while it hears the device.
            if (!p.contains(QStringLiteral("RSSI")) && !p.value(QStringLiteral("Connected")).toBool()) continue;
            FoundDevice d;
            // Unlike a radio, a device without a readable address is dropped, as later calls could
            // not name it.
            if (!ParseAddress(p.value(QStringLiteral("Address")).toString().toStdString(), d.address)) continue;
            d.name = p.value(QStringLiteral("Name")).toString().toStdString();
            d.paired = p.value(QStringLiteral("Paired")).toBool();
            out.push_back(d);
        }
        // The list is complete by now, so a failed stop does not change the result.
        CallAdapter(radioId, QStringLiteral("StopDiscovery"));
        return true;
    }

    // Looks only at what bluetoothd already knows and sends nothing to the device. out is written
    // only on success.
    bool GetDevice(const std::string& radioId, Address address, FoundDevice& out) override {
        const Objects objects = ManagedObjects();
        auto it = objects.find(DevicePath(radioId, address));
        if (it == objects.end()) return false;
        auto dev = it->second.find(kDeviceIface);
        if (dev == it->second.end()) return false;
        out.address = address;
        out.name = dev->second.value(QStringLiteral("Name")).toString().toStdString();
        out.paired = dev->second.value(QStringLiteral("Paired")).toBool();
        return true;
    }

    // Exports the agent, registers it with bluetoothd, runs the pairing, then undoes both steps in
    // reverse order. It blocks until the device answers or time runs out, while a local event loop
    // keeps this thread's events running.
    bool Pair(const PairRequest& req) override {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected()) return false;
        // There is a single agent path, so a second pairing at the same time could not export its
        // agent; it waits here instead.
        std::lock_guard<std::mutex> one(m_pairMutex);
        // The bus keeps a bare pointer to this local object, so each way out after a successful
        // registration has to pass unregisterObject.
        PairingAgent agent(req.pin);
        if (!bus.registerVirtualObject(kAgentPath, &agent, QDBusConnection::SingleNode)) return false;
        QDBusMessage reg = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/bluez"),
                                                          QStringLiteral("org.bluez.AgentManager1"),
                                                          QStringLiteral("RegisterAgent"));
        // The capability tells bluetoothd that this side can both show and enter a code, which
        // influences which of the agent's methods it calls.
        reg << QVariant::fromValue(QDBusObjectPath(kAgentPath)) << QStringLiteral("KeyboardDisplay");
        bool ok = bus.call(reg, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage;
        if (ok) {
            QDBusMessage pair = QDBusMessage::createMethodCall(kService, DevicePath(req.radioId, req.address),
                                                               kDeviceIface, QStringLiteral("Pair"));
            // The agent's requests arrive while Pair waits: keep events running.
            QDBusPendingCall pending = bus.asyncCall(pair, kPairTimeoutMs);
            QEventLoop loop;
            QDBusPendingCallWatcher watcher(pending);
            QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
            // A backstop one second behind the D-Bus timeout, at 61000 ms against 60000, so that
            // the bus's own timeout error normally ends the loop first.
            QTimer::singleShot(kPairTimeoutMs + 1000, &loop, &QEventLoop::quit);
            // A reply that is already here needs no waiting, so the loop is skipped.
            if (!pending.isFinished()) loop.exec();
            const QDBusMessage reply = pending.reply();
            // The backstop timer may have ended the loop instead of a reply, hence the second look
            // at isFinished.
            ok = pending.isFinished() && reply.type() == QDBusMessage::ReplyMessage;
            // BlueZ reports a device that is already paired as an error; for the caller the goal
            // is reached.
            if (!ok && reply.errorName() == QStringLiteral("org.bluez.Error.AlreadyExists")) ok = true;
            QDBusMessage unreg = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/bluez"),
                                                                QStringLiteral("org.bluez.AgentManager1"),
                                                                QStringLiteral("UnregisterAgent"));
            unreg << QVariant::fromValue(QDBusObjectPath(kAgentPath));
            bus.call(unreg, QDBus::Block, 10000);
        }
        // Also reached when RegisterAgent failed, since the object was exported before that call.
        bus.unregisterObject(kAgentPath);
        return ok;
    }

    // Looks the channel up anew for each connection, then connects with a blocking call. Each
    // failure gives -1 and leaves no descriptor open.
    int ConnectRfcomm(Address address, const std::string& serviceUuid) override {
        const int channel = RfcommChannel(address, serviceUuid);
        if (channel <= 0) return -1;
        // SOCK_CLOEXEC keeps the connection from leaking into programs this process starts.
        const int fd = ::socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_CLOEXEC, BTPROTO_RFCOMM);
        if (fd < 0) return -1;
        sockaddr_rc addr{};
        addr.rc_family = AF_BLUETOOTH;
        ToBdaddrBytes(address, addr.rc_bdaddr.b);
        addr.rc_channel = static_cast<std::uint8_t>(channel);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

private:
    std::mutex m_pairMutex;
};

}  // namespace

// The static is built on the first call, which C++ makes thread-safe, and lives until the process
// exits.
Stack& BluezStack() {
    static Bluez stack;
    return stack;
}

}  // namespace kv::bt
