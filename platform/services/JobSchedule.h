#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Platform {

class JobThread;

// The one schedule of every service's due work (the ad network's and the remote settings' answers through
// their ServiceThread, the game-services stand-in's answers): jobs due at moments of the engine's real-time
// clock (Time::RealtimeSinceStartup, which in headless runs advances by the fixed frame time), run from the
// main thread at the first frame whose time has reached them, in order of their moments and, for equal
// moments, in the order they were scheduled. So a run with the same frame times puts every answer on the
// same frame.
//
// While jobs wait, one pump task is kept posted to MainThreadQueue: the due jobs run at the start of a
// frame, and an idle schedule costs nothing per frame. A job runs on the schedule's JobThread when it has
// one (the main thread waits until it has run there), else on the main thread.
//
// A job that throws is a fault like any other at a boundary of the main thread's work: it is logged on the
// main thread (Log::CurrentException, which lets a session recorder keep its replay), and the jobs after it
// run as if it had returned.
//
// Jobs may be scheduled from any thread and from inside a job (one due by now runs in the same RunDue).
// They should capture at most two words (a pointer and a number): std::function keeps such callables
// inline, and the schedule's room is reserved, so scheduling allocates nothing once warm.
class JobSchedule {
public:
    // name: how the log calls the schedule's jobs when one throws. thread: where its jobs run (null: on the
    // main thread); not owned, and it outlives the schedule.
    explicit JobSchedule(std::string name, JobThread* thread = nullptr);
    ~JobSchedule();
    JobSchedule(const JobSchedule&) = delete;
    JobSchedule& operator=(const JobSchedule&) = delete;

    // Runs job once the real time reaches moment.
    void ScheduleAt(double moment, std::function<void()> job);

    // Runs, one at a time, every job whose moment is at or before now, and returns once they have run.
    // Main thread; the pump calls it with the frame's real time. Tests may call it directly.
    void RunDue(double now);

    // Whether one of this schedule's jobs is running now (on whichever thread), and its moment then.
    bool InJob() const;
    double RunningMoment() const;

    std::size_t PendingCount() const;
    // Drops every job not yet run (test isolation, engine reset); a pump posted before it does nothing.
    void Clear();

private:
    struct State;
    void PostPump();
    static void Pump(JobSchedule* schedule, std::uint32_t serial);
    std::unique_ptr<State> _state;
};

} // namespace Platform
