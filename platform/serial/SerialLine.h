#pragma once
// One open serial line on termios with the COM port semantics the device code
// relies on: exclusive (TIOCEXCL and an flock on the device, so that a second
// opener is refused even when running as root), raw 8-bit, no flow control,
// poll-based read time-outs and bounded writes. Close() may be called from
// another thread to end a read or write that is waiting: that is how a
// transfer is cancelled.
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "platform/serial/Comm.h"

namespace kv::serial {

enum class OpenError {
    None,
    NoSuchDevice,   // the name maps to nothing, or the path does not exist
    Busy,           // another opener holds the line
    Denied,         // no permission
    NotATerminal,   // the path is not a serial line
    Settings,       // the line refused the speed or framing
};

class SerialLine {
public:
    SerialLine();
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // Opens a device path (not a COM name) and applies the settings. On any
    // failure nothing stays open or locked.
    OpenError Open(const std::string& path, const DCB& settings);
    // Changes speed and framing of the open line.
    bool Apply(const DCB& settings);
    void SetTimeouts(const COMMTIMEOUTS& t);
    COMMTIMEOUTS Timeouts() const;

    bool IsOpen() const;
    // The descriptor, -1 when closed. Only for identification.
    int Fd() const;

    // Reads up to n bytes under the time-outs; returns the count (0 when the
    // time-outs ran out, or when the line was closed meanwhile), -1 on error.
    int Read(void* buffer, std::size_t n);
    // Writes all n bytes within WriteTotalTimeoutMultiplier * n +
    // WriteTotalTimeoutConstant (a generous floor applies when both are 0);
    // returns true when every byte went out.
    bool Write(const void* data, std::size_t n);
    // Discards what is queued in both directions.
    void Purge();
    // Closes the line; safe from another thread while a read or write waits.
    void Close();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Speed code for termios, 0 for a speed the line does not offer.
unsigned SpeedCode(DWORD baud);

}  // namespace kv::serial
