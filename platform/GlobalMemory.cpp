#include "platform/GlobalMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// The block's header; the bytes follow it, aligned for any record.
struct alignas(std::max_align_t) Block {
    std::uint32_t magic;
    int locks;
    size_t size;
};
constexpr std::uint32_t kMagic = 0x474D454Du;

Block* BlockOf(HGLOBAL h) {
    auto* b = static_cast<Block*>(h);
    return b && b->magic == kMagic ? b : nullptr;
}
}  // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
    void* raw = (flags & GMEM_ZEROINIT) ? std::calloc(1, sizeof(Block) + bytes) : std::malloc(sizeof(Block) + bytes);
    if (!raw) return nullptr;
    auto* b = new (raw) Block{kMagic, 0, bytes};
    return b;
}

void* GlobalLock(HGLOBAL h) {
    Block* b = BlockOf(h);
    if (!b) return nullptr;
    ++b->locks;
    return b + 1;
}

BOOL GlobalUnlock(HGLOBAL h) {
    Block* b = BlockOf(h);
    if (b && b->locks > 0) --b->locks;
    return b && b->locks > 0;
}

size_t GlobalSize(HGLOBAL h) {
    const Block* b = BlockOf(h);
    return b ? b->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL h) {
    Block* b = BlockOf(h);
    if (!b) return h;
    b->magic = 0;
    std::free(b);
    return nullptr;
}
