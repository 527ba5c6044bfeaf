/*
 * Refills each key's bucket from the time passed since its last use, so no timer is needed. Take
 * holds the mutex for the whole update and calls Prune under it when the table is full.
 */
#include "server/abuse/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace Server {

int RateLimiter::Take(std::string_view key, Clock::time_point now) {
    if (_perMinute <= 0) return 0;
    const double capacity = _perMinute;
    const double perSecond = capacity / 60.0;
    std::lock_guard lock(_mutex);
    auto found = _buckets.find(std::string(key));
    if (found == _buckets.end()) {
        if (_buckets.size() >= MaxKeys) Prune(now);
        // A new key starts with a full bucket, so its first burst may use the whole minute's
        // allowance.
        found = _buckets.emplace(std::string(key), Bucket{capacity, now}).first;
    }
    Bucket& bucket = found->second;
    const double elapsed = std::chrono::duration<double>(now - bucket.Updated).count();
    bucket.Tokens = std::min(capacity, bucket.Tokens + std::max(0.0, elapsed) * perSecond);
    bucket.Updated = now;
    if (bucket.Tokens >= 1.0) {
        bucket.Tokens -= 1.0;
        return 0;
    }
    // Rounds up the wait for one whole token: at 30 a minute (0.5 a second) with 0.25 left, 0.75 /
    // 0.5 = 1.5 gives 2.
    return std::max(1, static_cast<int>(std::ceil((1.0 - bucket.Tokens) / perSecond)));
}

void RateLimiter::Prune(Clock::time_point now) {
    const double perSecond = _perMinute / 60.0;
    for (auto it = _buckets.begin(); it != _buckets.end();) {
        const double elapsed = std::chrono::duration<double>(now - it->second.Updated).count();
        if (it->second.Tokens + elapsed * perSecond >= _perMinute) {
            it = _buckets.erase(it);
        } else {
            ++it;
        }
    }
    // Everyone is busy: forget the oldest half rather than grow.
    if (_buckets.size() >= MaxKeys) {
        std::size_t drop = _buckets.size() / 2;
        for (auto it = _buckets.begin(); it != _buckets.end() && drop > 0; --drop) it = _buckets.erase(it);
    }
}

} // namespace Server
