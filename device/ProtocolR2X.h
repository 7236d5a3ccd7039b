#pragma once
// Protocol of the R2X recorder: R2's conversation with the differences of
// its generation (the header asked with 'T', no pause before the echo but a
// long one after a missed echo, 'l' as the upload acknowledgement, each unset
// part of the special period sent on its own).
#include "device/ProtocolR2.h"

class CProtocolR2X : public CProtocolR2 {
public:
    CProtocolR2X();

    // The request byte and its echo: no pause between write and read; a wrong
    // or missing echo waits 500 ms.
    bool SendExpectEcho(std::uint8_t byte, std::uint8_t expected);

protected:
    bool Exchange(std::uint8_t request) override { return SendExpectEcho(request, request); }
};
