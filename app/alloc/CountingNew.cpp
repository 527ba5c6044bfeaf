// Replaces the global operator new of the program it is linked into so that heap allocations can be
// counted (Platform::AllocationStats). Linked into skarn and the benchmarks only.
#include <cstdlib>
#include <new>

#include "platform/core/AllocationStats.h"

namespace {
// Records each request once, before the first attempt, so retries add nothing and a failed request
// still counts.
void* Allocate(std::size_t size) {
    Platform::AllocationStats::Record();
    // malloc(0) may return null, which the loop below would take for a lack of memory.
    if (size == 0) size = 1;
    for (;;) {
        if (void* p = std::malloc(size)) return p;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        // A new handler is expected to free some memory, install another handler or throw. The
        // handler is read again on each pass, so a replacement takes effect at once.
        handler();
    }
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    Platform::AllocationStats::Record();
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc is given a multiple of the alignment: with 16, a size of 20 becomes 35 / 16 *
    // 16 = 32, and 0 becomes 16.
    const std::size_t rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded)) return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        // Anything thrown, by the handler too, must stop here: leaving a noexcept function would
        // end the program.
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
// Every delete form can use free, since both malloc and aligned_alloc memory is released by it;
// size and alignment are not needed.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
