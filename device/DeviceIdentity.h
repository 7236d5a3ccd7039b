#pragma once
// What the connected recorder told the probe about itself. The probe sets them;
// the transfer commands check the type code against the family's range and the
// case writers store both in the case file.
inline int g_nDeviceCode = 0;       // device type code
inline int g_nProtocolVersion = 0;  // protocol version of the identity reply
inline int g_bSkipUserChoice = 0;   // R4: take user slot 1 without asking
