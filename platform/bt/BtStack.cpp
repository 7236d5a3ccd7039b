/*
 * Converts device addresses between text, a 64-bit number and the kernel's byte order, and picks
 * the stack that serves Bluetooth calls. The number keeps the first byte of the text in bits 40 to
 * 47. SetStack and CurrentStack share one pointer under a mutex; the lock covers only the pointer,
 * so an installed stack must outlive its use by callers.
 */
#include "platform/bt/BtStack.h"

#include <cctype>
#include <cstdio>
#include <mutex>

namespace kv::bt {

namespace {
std::mutex g_mutex;
Stack* g_stack = nullptr;
}  // namespace

Stack& CurrentStack() {
    std::lock_guard<std::mutex> l(g_mutex);
    return g_stack ? *g_stack : BluezStack();
}

void SetStack(Stack* stack) {
    std::lock_guard<std::mutex> l(g_mutex);
    g_stack = stack;
}

bool ParseAddress(const std::string& text, Address& out) {
    if (text.size() != 17) return false;
    Address a = 0;
    for (int i = 0; i < 6; ++i) {
        const char hi = text[static_cast<size_t>(i * 3)];
        const char lo = text[static_cast<size_t>(i * 3 + 1)];
        if (!std::isxdigit(static_cast<unsigned char>(hi)) || !std::isxdigit(static_cast<unsigned char>(lo))) return false;
        // Separators are checked only behind the first five pairs; the sixth ends the text.
        if (i < 5 && text[static_cast<size_t>(i * 3 + 2)] != ':') return false;
        auto nib = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(static_cast<unsigned char>(c)) - 'a' + 10); };
        a = (a << 8) | static_cast<Address>(nib(hi) * 16 + nib(lo));
    }
    // Written only once the whole text has passed, so a refused text leaves the caller's value
    // alone.
    out = a;
    return true;
}

std::string FormatAddress(Address a) {
    char buf[18];
    std::snprintf(buf, sizeof buf, "%02X:%02X:%02X:%02X:%02X:%02X", static_cast<unsigned>((a >> 40) & 0xFF),
                  static_cast<unsigned>((a >> 32) & 0xFF), static_cast<unsigned>((a >> 24) & 0xFF),
                  static_cast<unsigned>((a >> 16) & 0xFF), static_cast<unsigned>((a >> 8) & 0xFF),
                  static_cast<unsigned>(a & 0xFF));
    return buf;
}

void ToBdaddrBytes(Address a, std::uint8_t out[6]) {
    for (int i = 0; i < 6; ++i) out[i] = static_cast<std::uint8_t>((a >> (8 * i)) & 0xFF);
}

Address FromBdaddrBytes(const std::uint8_t in[6]) {
    Address a = 0;
    for (int i = 5; i >= 0; --i) a = (a << 8) | in[i];
    return a;
}

}  // namespace kv::bt
