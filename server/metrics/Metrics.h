#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace Server {

// The server's figures in Prometheus's text format (version 0.0.4): requests by route and status,
// request latency and verification duration histograms, verdicts by outcome, and the queue's depth
// (read from the store at each scrape, so it counts every server's submissions).
class Metrics {
public:
    static constexpr std::array<double, 12> LatencyBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                              0.05,   0.1,   0.25,   0.5,   1.0,  2.5};
    static constexpr std::array<double, 10> VerifyBuckets = {0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10, 30, 60};

    // route: the route's pattern ("/v1/submissions/{id}"), never the path with its ids.
    void CountRequest(const std::string& method, const std::string& route, int status, double seconds);
    // outcome: "accepted", "rejected" or "failed" (the verifier could not run).
    void CountVerification(const std::string& outcome, double seconds);
    void SetQueueDepth(std::function<std::pair<std::int64_t, std::int64_t>()> pendingAndVerifying);

    std::string Render();

private:
    template <std::size_t N>
    struct Histogram {
        std::array<std::uint64_t, N> Counts{};
        std::uint64_t Count = 0;
        double Sum = 0;
        void Observe(const std::array<double, N>& bounds, double value);
    };

    std::mutex _mutex;
    std::map<std::tuple<std::string, std::string, int>, std::uint64_t> _requests;
    std::map<std::string, Histogram<LatencyBuckets.size()>> _latency;
    std::map<std::string, std::uint64_t> _verdicts;
    Histogram<VerifyBuckets.size()> _verifySeconds;
    std::function<std::pair<std::int64_t, std::int64_t>()> _queueDepth;
};

} // namespace Server
