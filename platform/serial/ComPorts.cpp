/*
 * Builds the table of COM ports from sysfs and from configured lists, and resolves a port name to
 * a device path. ScanComPorts copies the shared settings under the mutex, walks the tty class
 * directory, and then lays the extra entries over the result by number. ResolvePortName runs a
 * fresh scan for each COM name, so it follows devices that come and go. The setters only store
 * text, which is parsed at the next scan.
 */
#include "platform/serial/ComPorts.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

namespace kv::serial {

namespace fs = std::filesystem;

namespace {

std::mutex g_mutex;
std::string g_sysfsRoot = "/sys";
std::string g_extraSpec;
std::string g_configuredSpec;

// Each family owns a block of kPerFamily numbers beginning at firstNumber. The blocks must not
// overlap: ttyUSB covers 33 to 64, and ttyACM starts at 65.
struct Family {
    const char* prefix;
    int firstNumber;
    bool usb;
};
constexpr Family kFamilies[] = {
    {"ttyUSB", 33, true},
    {"ttyACM", 65, true},
    {"rfcomm", 97, false},
    {"ttyS", 1, false},
};
constexpr int kPerFamily = 32;

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// Gives the first line without surrounding blanks. A missing or unreadable file looks the same as
// an empty one.
std::string ReadSmallFile(const fs::path& p) {
    std::ifstream in(p);
    if (!in) return {};
    std::string line;
    std::getline(in, line);
    return Trim(line);
}

// "COM12" (any case) -> 12; 0 when not a COM name in range.
int ComNumber(const std::string& name) {
    if (name.size() < 4) return 0;
    if (std::toupper(static_cast<unsigned char>(name[0])) != 'C' ||
        std::toupper(static_cast<unsigned char>(name[1])) != 'O' ||
        std::toupper(static_cast<unsigned char>(name[2])) != 'M')
        return 0;
    int n = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
        n = n * 10 + (name[i] - '0');
        // Checked after every digit, so a long run of digits stops here before n can overflow.
        // "COM0" passes the loop and gives 0, which callers treat as no port.
        if (n > 255) return 0;
    }
    return n;
}

// A ttyS node exists for every possible 8250 port; only those with a UART
// behind them are serial ports.
bool HasRealUart(const fs::path& ttyDir) {
    std::error_code ec;
    if (!fs::exists(ttyDir / "device", ec)) return false;
    const std::string type = ReadSmallFile(ttyDir / "type");
    // Only a type that reads exactly 0 rules the port out; when the type cannot be read the port
    // is kept.
    return type.empty() || type != "0";
}

std::string UsbProduct(const fs::path& ttyDir) {
    // ttyUSB: device is the usb-serial port below the interface; ttyACM: the
    // interface itself. The product text sits on the USB device above.
    for (const char* rel : {"device/../product", "device/../../product"}) {
        // The ".." is resolved by the kernel after it follows the device link, so it climbs from
        // the link's target and not from the tty directory. The nearer level is tried first.
        const std::string p = ReadSmallFile(ttyDir / rel);
        if (!p.empty()) return p;
    }
    return {};
}

}  // namespace

void SetSysfsRoot(const std::string& root) {
    std::lock_guard<std::mutex> l(g_mutex);
    g_sysfsRoot = root.empty() ? "/sys" : root;
}

std::string SysfsRoot() {
    std::lock_guard<std::mutex> l(g_mutex);
    return g_sysfsRoot;
}

void SetExtraComPorts(const std::string& spec) {
    std::lock_guard<std::mutex> l(g_mutex);
    g_extraSpec = spec;
}

void SetConfiguredComPorts(const std::string& spec) {
    std::lock_guard<std::mutex> l(g_mutex);
    g_configuredSpec = spec;
}

// Keeps the order of the entries and any duplicate numbers; ScanComPorts lets the last one win.
// The separators cannot be part of a path, but a further '=' can, since only the first one splits
// the entry.
std::vector<ComPort> ParseExtraComPorts(const std::string& spec) {
    std::vector<ComPort> out;
    size_t pos = 0;
    while (pos <= spec.size()) {
        size_t end = spec.find_first_of(";,", pos);
        if (end == std::string::npos) end = spec.size();
        const std::string item = Trim(spec.substr(pos, end - pos));
        // When no separator is left, end is the size of the text, so pos moves past it and the
        // loop ends. An empty spec makes one pass with an empty item, which is skipped.
        pos = end + 1;
        const size_t eq = item.find('=');
        if (eq == std::string::npos) continue;
        const int n = ComNumber(Trim(item.substr(0, eq)));
        const std::string path = Trim(item.substr(eq + 1));
        if (n < 1 || path.empty()) continue;
        ComPort p;
        p.number = n;
        p.device = path;
        out.push_back(p);
    }
    return out;
}

int ComNumberForKernelName(const std::string& name) {
    for (const Family& f : kFamilies) {
        const std::string prefix = f.prefix;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        int k = 0;
        for (size_t i = prefix.size(); i < name.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
            k = k * 10 + (name[i] - '0');
            // ttyUSB31 gives 33 + 31 = 64. An index of 32 would run into the ttyACM block, so it
            // gets no number.
            if (k >= kPerFamily) return 0;
        }
        return f.firstNumber + k;
    }
    return 0;
}

std::vector<ComPort> ScanComPorts() {
    std::string root, extra, configured;
    {
        // The settings are copied so that the slow file access below runs without the lock.
        std::lock_guard<std::mutex> l(g_mutex);
        root = g_sysfsRoot;
        extra = g_extraSpec;
        configured = g_configuredSpec;
    }
    std::map<int, ComPort> byNumber;
    std::error_code ec;
    const fs::path ttyClass = fs::path(root) / "class" / "tty";
    // A missing or unreadable directory just ends the loop, and the extra entries still make it
    // into the result.
    for (fs::directory_iterator it(ttyClass, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const int n = ComNumberForKernelName(name);
        if (n == 0) continue;
        const bool isS = name.rfind("ttyS", 0) == 0;
        if (isS && !HasRealUart(it->path())) continue;
        ComPort p;
        p.number = n;
        p.kernelName = name;
        p.device = "/dev/" + name;
        p.usb = name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0;
        if (p.usb) p.product = UsbProduct(it->path());
        byNumber[n] = p;
    }
    // The settings file, the program, then the environment: a later entry wins.
    std::vector<ComPort> extras = ParseExtraComPorts(configured);
    for (ComPort& p : ParseExtraComPorts(extra)) extras.push_back(p);
    if (const char* env = std::getenv("KORVELD_EXTRA_COM_PORTS")) {
        for (ComPort& p : ParseExtraComPorts(env)) extras.push_back(p);
    }
    // The whole entry is replaced, so an overridden number also loses its kernel name, USB flag
    // and product text. The map keeps the result sorted by number.
    for (ComPort& p : extras) byNumber[p.number] = p;
    std::vector<ComPort> out;
    for (auto& [n, p] : byNumber) out.push_back(p);
    return out;
}

std::optional<std::string> ResolvePortName(const std::string& name) {
    // "//./COM5" begins with a slash too but is a port name, so it has to be kept out of the path
    // case. A real path is returned without checking that it exists.
    if (!name.empty() && name[0] == '/' && name.rfind("//./", 0) != 0) return name;
    std::string bare = name;
    if (bare.rfind("\\\\.\\", 0) == 0 || bare.rfind("//./", 0) == 0) bare = bare.substr(4);
    const int n = ComNumber(bare);
    if (n == 0) return std::nullopt;
    for (const ComPort& p : ScanComPorts()) {
        if (p.number == n) return p.device;
    }
    return std::nullopt;
}

}  // namespace kv::serial
