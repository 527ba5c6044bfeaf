/*
 * Keeps counters and histograms in memory and writes them out as text when scraped. The counting
 * methods may be called from many threads; one mutex guards all the figures, and they hold it only
 * for a few map and array updates. Render takes it twice, with the queue callback run in between.
 * Series appear when first counted and are not removed.
 */
#include "server/metrics/Metrics.h"

#include <sstream>
#include <tuple>

namespace Server {

namespace {

// Escapes what would end or break a quoted label value: backslash, double quote and newline.
std::string Label(const std::string& value) {
    std::string out;
    for (char c : value) {
        if (c == '\\' || c == '"') out.push_back('\\');
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out.push_back(c);
    }
    return out;
}

// Observe counts a value in one bucket, while the format wants each bucket to include the smaller
// ones, so the sum is built here. Verifications of 0.03, 0.07, 0.07 and 90 s are held as 1, 2, 0
// and so on, and written as 1 for 0.05, 3 for 0.1 and each later bound, and 4 for +Inf.
template <std::size_t N, typename H>
void WriteHistogram(std::ostringstream& out, const std::string& name, const std::string& labels,
                    const std::array<double, N>& bounds, const H& histogram) {
    std::uint64_t cumulative = 0;
    // labels comes without braces, and the comma is needed only when le follows another label.
    const std::string sep = labels.empty() ? "" : ",";
    for (std::size_t i = 0; i < N; ++i) {
        cumulative += histogram.Counts[i];
        out << name << "_bucket{" << labels << sep << "le=\"" << bounds[i] << "\"} " << cumulative << "\n";
    }
    out << name << "_bucket{" << labels << sep << "le=\"+Inf\"} " << histogram.Count << "\n";
    const std::string braces = labels.empty() ? "" : "{" + labels + "}";
    out << name << "_sum" << braces << " " << histogram.Sum << "\n";
    out << name << "_count" << braces << " " << histogram.Count << "\n";
}

} // namespace

template <std::size_t N>
void Metrics::Histogram<N>::Observe(const std::array<double, N>& bounds, double value) {
    for (std::size_t i = 0; i < N; ++i) {
        // A bound belongs to its bucket: exactly 0.1 counts under 0.1. A value above the last
        // bound lands in no bucket and shows only in Count, which is written as +Inf.
        if (value <= bounds[i]) {
            ++Counts[i];
            break;
        }
    }
    ++Count;
    Sum += value;
}

void Metrics::CountRequest(const std::string& method, const std::string& route, int status, double seconds) {
    std::lock_guard lock(_mutex);
    // A missing entry starts at zero.
    ++_requests[std::make_tuple(method, route, status)];
    _latency[route].Observe(LatencyBuckets, seconds);
}

void Metrics::CountVerification(const std::string& outcome, double seconds) {
    std::lock_guard lock(_mutex);
    ++_verdicts[outcome];
    _verifySeconds.Observe(VerifyBuckets, seconds);
}

// The callback runs on whichever thread calls Render, so what it refers to must live as long as
// Render may be called.
void Metrics::SetQueueDepth(std::function<std::pair<std::int64_t, std::int64_t>()> pendingAndVerifying) {
    std::lock_guard lock(_mutex);
    _queueDepth = std::move(pendingAndVerifying);
}

std::string Metrics::Render() {
    std::function<std::pair<std::int64_t, std::int64_t>()> depth;
    {
        std::lock_guard lock(_mutex);
        depth = _queueDepth;
    }
    // The store is asked outside the lock: a slow store must not hold up the requests being counted.
    std::pair<std::int64_t, std::int64_t> queue{-1, -1};
    if (depth) {
        try {
            queue = depth();
        } catch (...) {
        }
    }
    std::ostringstream out;
    // The first lock ended with its block; a std::mutex must not be locked twice by one thread.
    std::lock_guard lock(_mutex);
    out << "# HELP skarn_http_requests_total Requests answered, by method, route and status.\n"
        << "# TYPE skarn_http_requests_total counter\n";
    for (const auto& [key, count] : _requests) {
        out << "skarn_http_requests_total{method=\"" << Label(std::get<0>(key)) << "\",route=\""
            << Label(std::get<1>(key)) << "\",status=\"" << std::get<2>(key) << "\"} " << count << "\n";
    }
    out << "# HELP skarn_http_request_duration_seconds Time from a request's arrival to its answer, by route.\n"
        << "# TYPE skarn_http_request_duration_seconds histogram\n";
    for (const auto& [route, histogram] : _latency) {
        WriteHistogram(out, "skarn_http_request_duration_seconds", "route=\"" + Label(route) + "\"", LatencyBuckets,
                       histogram);
    }
    out << "# HELP skarn_verifications_total Recordings replayed, by outcome.\n"
        << "# TYPE skarn_verifications_total counter\n";
    for (const auto& [outcome, count] : _verdicts) {
        out << "skarn_verifications_total{outcome=\"" << Label(outcome) << "\"} " << count << "\n";
    }
    out << "# HELP skarn_verification_duration_seconds Time one replay took, child process included.\n"
        << "# TYPE skarn_verification_duration_seconds histogram\n";
    WriteHistogram(out, "skarn_verification_duration_seconds", "", VerifyBuckets, _verifySeconds);
    if (queue.first >= 0) {
        out << "# HELP skarn_verification_queue_pending Submissions waiting for a verifier (all servers).\n"
            << "# TYPE skarn_verification_queue_pending gauge\n"
            << "skarn_verification_queue_pending " << queue.first << "\n"
            << "# HELP skarn_verification_queue_verifying Submissions being replayed now (all servers).\n"
            << "# TYPE skarn_verification_queue_verifying gauge\n"
            << "skarn_verification_queue_verifying " << queue.second << "\n";
    }
    return out.str();
}

} // namespace Server
