#pragma once
// Identity of the program and the device family a build is made for.
#include "platform/Types.h"

#ifndef KORVELD_MODEL_TYPE
#define KORVELD_MODEL_TYPE 5
#endif
#ifndef KORVELD_EDITION
#define KORVELD_EDITION 255
#endif

// Device families: one build serves one of them.
enum ModelType : int {
    MODEL_HV9 = 1,
    MODEL_TQ7 = 2,
    MODEL_R2X = 3,
    MODEL_R2 = 4,
    MODEL_R4 = 5,
    MODEL_R4Y = 6,
    MODEL_ZW42X = 7,
};

// The family and edition of this build. They are build constants; they are
// variables only so that tests can drive every family's code in one build.
inline int g_nModelType = KORVELD_MODEL_TYPE;
inline int g_nEdition = KORVELD_EDITION;

// Fixed identity texts (message-box captions, window title, about box).
inline constexpr const char16_t g_strProductName[] = u"Korveld";
inline constexpr const char16_t g_strVersion[] = u"V4.1.0";
inline constexpr const char16_t g_strVersionTag[] = u"V4.1.0" u"-0000" u"-S";
