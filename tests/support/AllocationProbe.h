#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/core/AllocationStats.h"

namespace Testing {

// Whether this test program counts heap allocations (the sanitizer builds keep their own allocator).
inline bool AllocationsAreCounted() {
    const std::uint64_t before = Platform::AllocationStats::Count();
    auto probe = std::make_unique<int>(1);
    return Platform::AllocationStats::Count() != before && *probe == 1;
}

// Heap allocations made while running f.
template <class F>
std::uint64_t AllocationsDuring(F&& f) {
    const std::uint64_t before = Platform::AllocationStats::Count();
    f();
    return Platform::AllocationStats::Count() - before;
}

} // namespace Testing
