/*
 * Runs the worker threads that take submissions from the store, have them judged and write the
 * verdicts back, plus one thread that renews leases. Work claims a submission and hands it to
 * Handle, which replays it, stores the verdict and only then tells the ranks and the metrics. Work
 * lists the submission in _held around that call, which is where KeepLeases finds what to renew.
 * _mutex guards _held and _notifications, and _wake ends the waits of both kinds of thread.
 */
#include "server/verify/VerifierPool.h"

#include <chrono>
#include <cstdio>

#include "server/metrics/Metrics.h"

namespace Server {

namespace {

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

VerifierPool::VerifierPool(Store& store, Ranks& ranks, Metrics& metrics, Verifier verifier, Settings settings)
    : _store(store), _ranks(ranks), _metrics(metrics), _verifier(std::move(verifier)), _settings(std::move(settings)) {}

VerifierPool::~VerifierPool() { Stop(); }

void VerifierPool::Start() {
    for (int i = 0; i < _settings.Workers; ++i) _threads.emplace_back([this, i] { Work(i); });
    _threads.emplace_back([this] { KeepLeases(); });
}

void VerifierPool::Stop() {
    {
        // Set under the lock so that no thread can find _stopping false and then miss the
        // notify_all before it sleeps. A second call, such as the destructor's after an explicit
        // Stop, returns at once.
        std::lock_guard lock(_mutex);
        if (_stopping.exchange(true)) return;
    }
    _wake.notify_all();
    for (auto& thread : _threads) thread.join();
    _threads.clear();
}

void VerifierPool::Notify() {
    {
        std::lock_guard lock(_mutex);
        // A counter, not a flag: each worker compares it with the value it last saw, so one call
        // wakes all idle workers, and a call made during a replay still ends that worker's next
        // wait at once.
        ++_notifications;
    }
    _wake.notify_all();
}

void VerifierPool::Work(int index) {
    const std::string owner = _settings.ServerId + "/" + std::to_string(index);
    std::uint64_t seen = 0;
    while (!_stopping) {
        std::optional<ClaimedSubmission> claimed;
        // A failed read leaves claimed empty, so the worker falls through to the wait and retries
        // after PollMs at the latest.
        try {
            claimed = _store.ClaimPending(owner, NowMs(), _settings.LeaseMs);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "skarn-server: the verification queue cannot be read: %s\n", error.what());
        }
        if (claimed) {
            {
                std::lock_guard lock(_mutex);
                _held[claimed->Submission.Id] = owner;
            }
            Handle(*claimed, owner);
            std::lock_guard lock(_mutex);
            _held.erase(claimed->Submission.Id);
            continue;
        }
        std::unique_lock lock(_mutex);
        _wake.wait_for(lock, std::chrono::milliseconds(_settings.PollMs),
                       [&] { return _stopping.load() || _notifications != seen; });
        seen = _notifications;
    }
}

void VerifierPool::Handle(const ClaimedSubmission& claimed, const std::string& owner) {
    const SubmissionRecord& submission = claimed.Submission;
    Verifier::Outcome outcome;
    // Attempts 1 to 10 are replayed; an 11th claim is rejected without a replay, which gets the
    // submission out of the queue.
    if (claimed.Attempts > MaxAttempts) {
        outcome.Decided = Verdict{false, 0, "the server could not verify it after " + std::to_string(MaxAttempts) + " attempts"};
    } else {
        outcome = _verifier.Verify(submission.Id, submission.PlayerId, claimed.Recording);
    }
    if (!outcome.Decided) {
        _metrics.CountVerification("failed", outcome.Seconds);
        std::fprintf(stderr, "skarn-server: submission %lld not verified (attempt %d): %s\n",
                     static_cast<long long>(submission.Id), claimed.Attempts, outcome.Problem.c_str());
        // Left claimed: its lease runs out and a verifier (perhaps another server's) tries again.
        std::unique_lock lock(_mutex);
        // Holds this worker back for one lease before it claims again; Stop ends the pause early,
        // Notify does not.
        _wake.wait_for(lock, std::chrono::milliseconds(_settings.LeaseMs), [&] { return _stopping.load(); });
        return;
    }
    try {
        FinishOutcome finished = _store.FinishSubmission(submission.Id, owner, *outcome.Decided, NowMs());
        if (!finished.Applied) {
            std::fprintf(stderr, "skarn-server: submission %lld was taken over by another verifier; its verdict is theirs\n",
                         static_cast<long long>(submission.Id));
            return;
        }
        if (finished.NewBest) _ranks.OnNewBest(*finished.NewBest);
        _metrics.CountVerification(outcome.Decided->Accepted ? "accepted" : "rejected", outcome.Seconds);
        if (outcome.Decided->Accepted) {
            std::fprintf(stderr, "skarn-server: submission %lld accepted with score %lld (replayed in %.2f s)\n",
                         static_cast<long long>(submission.Id), static_cast<long long>(outcome.Decided->Score),
                         outcome.Seconds);
        } else {
            std::fprintf(stderr, "skarn-server: submission %lld rejected: %s\n", static_cast<long long>(submission.Id),
                         outcome.Decided->Reason.c_str());
        }
    } catch (const std::exception& error) {
        // The verdict is lost with this attempt, not the submission: its lease runs out and it is replayed again.
        std::fprintf(stderr, "skarn-server: the verdict of submission %lld could not be stored: %s\n",
                     static_cast<long long>(submission.Id), error.what());
    }
}

void VerifierPool::KeepLeases() {
    // A 15000 ms lease is renewed every 5000 ms, so one failed renewal leaves time for another
    // try; the 100 ms floor keeps a tiny lease from making the loop spin.
    const auto every = std::chrono::milliseconds(std::max<std::int64_t>(100, _settings.LeaseMs / 3));
    std::unique_lock lock(_mutex);
    while (!_stopping) {
        _wake.wait_for(lock, every, [&] { return _stopping.load(); });
        if (_stopping) break;
        // The copy lets the store calls run unlocked, so they hold up neither the workers nor
        // Notify.
        auto held = _held;
        lock.unlock();
        for (const auto& [id, owner] : held) {
            try {
                _store.RenewLease(id, owner, NowMs() + _settings.LeaseMs);
            } catch (const std::exception& error) {
                std::fprintf(stderr, "skarn-server: the lease of submission %lld could not be renewed: %s\n",
                             static_cast<long long>(id), error.what());
            }
        }
        lock.lock();
    }
}

} // namespace Server
