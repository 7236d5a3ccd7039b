#pragma once
// The running program's own file name.
#include "platform/Types.h"

using HMODULE = void*;

// module must be null (the program itself). Copies the full path of the program
// file (from /proc/self/exe) and returns its length; when it does not fit, the
// path is cut to size - 1 units, NUL-terminated, and size is returned. 0 on failure.
DWORD GetModuleFileNameW(HMODULE module, char16_t* fileName, DWORD size);
