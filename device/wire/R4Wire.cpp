/*
 * Unpacks a fixed 12-byte reading by position, with no range check on the values; byte 11 stays
 * unread.
 */
#include "device/wire/R4Wire.h"

namespace kvwire::r4 {

Reading DecodeReading(const std::uint8_t* b) {
    Reading r;
    r.systolic = b[0] * 256 + b[1];
    r.diastolic = b[2];
    r.pulse = b[3];
    r.mean = b[4];
    r.year = b[5] + 2000;
    r.month = b[6];
    r.day = b[7];
    r.hour = b[8];
    r.minute = b[9];
    r.error = b[10];
    return r;
}

}  // namespace kvwire::r4
