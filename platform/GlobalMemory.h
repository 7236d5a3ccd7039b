#pragma once
// Movable global memory blocks: the handles in which printer settings travel
// between the print dialog, the application and its views. A handle names a
// block that knows its size; lock gives its bytes.
#include <cstddef>

#include "platform/Types.h"

using HGLOBAL = void*;

constexpr UINT GMEM_FIXED = 0x0000, GMEM_MOVEABLE = 0x0002, GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// A new block of `bytes` (zero-filled with GMEM_ZEROINIT); null when it can't be had.
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
// The block's bytes (null for a null handle); each lock wants an unlock.
void* GlobalLock(HGLOBAL h);
BOOL GlobalUnlock(HGLOBAL h);
size_t GlobalSize(HGLOBAL h);
// Frees the block; null when done (the original's success answer).
HGLOBAL GlobalFree(HGLOBAL h);
