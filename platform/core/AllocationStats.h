#pragma once
#include <atomic>
#include <cstdint>

namespace Platform {

// Counts calls of the global operator new. The counting replacement of operator new lives in the
// executables that measure (skarn, the benchmarks); elsewhere the count stays 0.
class AllocationStats {
public:
    static std::uint64_t Count() { return s_count.load(std::memory_order_relaxed); }
    static void Record() { s_count.fetch_add(1, std::memory_order_relaxed); }
    static bool IsCounting() { return s_counting.load(std::memory_order_relaxed); }
    static void SetCounting(bool counting) { s_counting.store(counting, std::memory_order_relaxed); }

private:
    static inline std::atomic<std::uint64_t> s_count{0};
    static inline std::atomic<bool> s_counting{false};
};

} // namespace Platform
