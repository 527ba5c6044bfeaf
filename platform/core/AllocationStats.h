#pragma once
#include <atomic>
#include <cstdint>

namespace Platform {

// Counts calls of the global operator new made on the threads that asked to be counted (the main thread:
// the frame path), so worker threads, audio and driver threads do not blur the figure. The counting
// replacement of operator new lives in the executables that measure (skarn, the tests, the benchmarks);
// elsewhere the count stays 0.
class AllocationStats {
public:
    static std::uint64_t Count() { return s_count.load(std::memory_order_relaxed); }
    static void Record() {
        if (t_counted) s_count.fetch_add(1, std::memory_order_relaxed);
    }
    // Called once by main() on the main thread.
    static void CountThisThread() { t_counted = true; }

private:
    static inline std::atomic<std::uint64_t> s_count{0};
    static inline thread_local bool t_counted = false;
};

} // namespace Platform
