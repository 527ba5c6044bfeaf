#pragma once
#include <functional>
#include <memory>
#include <string>

namespace Platform {

// Where one service's jobs run, as the real SDK's answers do: on the desktop a thread of the service's own
// (backend/desktop/JobThread.cpp; started on first use and owned by WorkerThreads, started again by the next
// job after WorkerThreads::StopAll); in the browser, which has no threads, the caller's own
// (backend/web/JobThread.cpp). JobSchedule hands its due jobs to one.
class JobThread {
public:
    explicit JobThread(std::string name);
    ~JobThread();
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    // Runs job there and returns once it has run; what it throws is thrown again here. Main thread, one
    // job at a time. When the thread is stopped before it takes the job (the program shuts down), the job
    // does not run.
    void Run(std::function<void()>& job);

    // Whether the caller is running one of this thread's jobs.
    bool IsCurrent() const;

private:
    struct State;
    std::shared_ptr<State> _state;
};

} // namespace Platform
