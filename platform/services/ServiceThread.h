#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Platform {

// The thread of one outside service's stand-in (an ad network, a remote settings download).
//
// Work is scheduled for a moment of the engine's real-time clock (Time::RealtimeSinceStartup, which in
// headless runs advances by the fixed frame time). At the first frame at which a job's moment has come,
// the main thread hands the job to this thread and waits until it has run; jobs run one at a time in the
// order of their moments (ties in scheduling order). So the job really runs on the service's thread, as
// the real SDK's answers do, yet it lands on the same frame in every run with the same frame times, and
// what it posts to MainThreadQueue runs at the start of the next frame.
//
// The main thread pumps through MainThreadQueue: a pump task is posted while jobs are waiting, so an idle
// service costs nothing per frame. The thread is started on first use and owned by WorkerThreads; after
// WorkerThreads::StopAll it is started again by the next job.
//
// Jobs should capture at most two words (a pointer and a number): std::function keeps such callables
// inline, and the schedule's storage is reserved, so scheduling allocates nothing once warm.
class ServiceThread {
public:
    explicit ServiceThread(std::string name);
    ~ServiceThread();
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

    // Runs job on this thread once delaySeconds of real time have passed, counted from now: the current
    // frame's real time on the main thread, or the moment of the running job when called from a job.
    // Any thread.
    void Schedule(double delaySeconds, std::function<void()> job);

    // Runs every job whose moment is at or before now, on this thread, and returns once they have run.
    // Main thread; the pump calls it with the frame's real time. Tests may call it directly.
    void RunDue(double now);

    bool IsServiceThread() const;  // whether the caller is this service's thread
    std::size_t PendingCount() const;
    // Drops every job not yet run (test isolation, engine reset). The thread keeps running.
    void Clear();

private:
    struct State;
    void EnsureThread();
    void PostPump();
    std::shared_ptr<State> _state;
};

} // namespace Platform
