#pragma once
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Server {

// A token bucket per key (an address, a player): perMinute requests a minute, in bursts of up to
// perMinute. Its memory is bounded: past MaxKeys keys, the buckets that are full again are dropped.
// Each server limits on its own (a limit over several servers is theirs times N).
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t MaxKeys = 100000;

    explicit RateLimiter(int perMinute) : _perMinute(perMinute) {}

    // 0 when the request may go ahead (it is counted); else the whole seconds until it may.
    int Take(std::string_view key, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double Tokens = 0;
        Clock::time_point Updated;
    };
    void Prune(Clock::time_point now);

    int _perMinute;
    std::mutex _mutex;
    std::unordered_map<std::string, Bucket> _buckets;
};

} // namespace Server
