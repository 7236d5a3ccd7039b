#pragma once
// Download protocol of the R4 recorder family: up to three users' readings,
// one case file per user.
#include <cstdint>

#include "device/ProtocolBase.h"

class CProtocolR4 : public CProtocolBase {
public:
    CProtocolR4() = default;
    ~CProtocolR4() override = default;

    // Mode 4..7 selects user 1..3 or all users (mode - 3). 1 when the download
    // ended normally, 0 otherwise; every end leaves its own message and state.
    int Download(int mode) override;
    // The family only downloads.
    int Upload(int mode) override { return 0; }

    // One 12-byte reading into the receive buffer. False when not every byte
    // arrived (or the transfer was cancelled).
    bool ReadReading();
    // The receive buffer as a reading, appended to the reading list.
    bool ParseReading();
    // Writes the whole case file of the user just read. False when the file
    // could not be written.
    bool SaveCase(const CString& path);

    int GetUserSelector() const { return m_nUserSelector; }
    const std::uint8_t* ReceiveBuffer() const { return m_buffer; }

private:
    enum class BlockEnd { Saved, Empty, Failed };
    BlockEnd ReadUserBlock(bool singleUser);
    bool ReadByte(std::uint8_t& out);

    int m_nUserSelector = 0;
    std::uint8_t m_buffer[80] = {0};
};
