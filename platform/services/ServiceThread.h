#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/services/JobSchedule.h"
#include "platform/services/JobThread.h"

namespace Platform {

// The thread of one outside service's stand-in (an ad network, a remote settings download): a JobSchedule
// whose jobs run on the service's JobThread.
//
// Work is scheduled for a moment of the engine's real-time clock (Time::RealtimeSinceStartup, which in
// headless runs advances by the fixed frame time). At the first frame at which a job's moment has come,
// the main thread hands the job to the service's thread and waits until it has run; jobs run one at a time
// in the order of their moments (ties in scheduling order). So the job really runs on the service's thread
// (on the desktop; the browser has none and runs it on the main thread), as the real SDK's answers do, yet
// it lands on the same frame in every run with the same frame times, and what it posts to MainThreadQueue
// runs at the start of the next frame. A job that throws is logged as a fault and the next one runs.
//
// Jobs should capture at most two words (a pointer and a number): scheduling then allocates nothing once
// warm (see JobSchedule).
class ServiceThread {
public:
    explicit ServiceThread(std::string name);
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

    // Runs job on this thread once delaySeconds of real time have passed, counted from now: the current
    // frame's real time, or the moment of the running job when called from one of this service's jobs.
    // Any thread.
    void Schedule(double delaySeconds, std::function<void()> job);

    // Runs every job whose moment is at or before now, on this thread, and returns once they have run.
    // Main thread; the pump calls it with the frame's real time. Tests may call it directly.
    void RunDue(double now) { _schedule.RunDue(now); }

    bool IsServiceThread() const { return _thread.IsCurrent(); }  // whether the caller runs one of its jobs
    std::size_t PendingCount() const { return _schedule.PendingCount(); }
    // Drops every job not yet run (test isolation, engine reset). The thread keeps running.
    void Clear() { _schedule.Clear(); }

private:
    JobThread _thread;
    JobSchedule _schedule;
};

} // namespace Platform
