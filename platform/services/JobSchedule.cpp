/*
 * Keeps jobs sorted by due time and runs the due ones from pumps posted to the main-thread queue.
 * ScheduleAt inserts a job and makes sure one pump is posted; the pump calls RunDue and posts
 * itself again while jobs remain. A registry of live schedules and a serial per schedule let a
 * pump that outlived its schedule, or a Clear, do nothing.
 */
#include "platform/services/JobSchedule.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Time.h"
#include "platform/services/JobThread.h"

namespace Platform {
namespace {

// The schedules alive now. A posted pump names its schedule by pointer and serial (two words, which the
// queue keeps without allocating) and runs only while that schedule is alive and not cleared since.
struct Registry {
    std::mutex mutex;
    std::vector<const JobSchedule*> live;
    // Shared by all schedules, so a new schedule placed at a destroyed one's address still has a
    // different serial and ignores the old pumps.
    std::uint32_t nextSerial = 1;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

std::uint32_t NextSerial() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.nextSerial++;
}

bool IsLive(const JobSchedule* schedule) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return std::find(registry.live.begin(), registry.live.end(), schedule) != registry.live.end();
}

} // namespace

struct JobSchedule::State {
    struct Job {
        double due = 0.0;
        std::uint64_t order = 0;
        std::function<void()> work;
    };

    std::string name;
    JobThread* thread = nullptr;
    mutable std::mutex mutex;
    std::vector<Job> jobs;  // sorted by (due, order)
    std::uint64_t nextOrder = 0;
    std::uint32_t serial = 0;
    // True while a pump with the current serial is queued; it keeps ScheduleAt from posting one
    // per job.
    bool pumpPosted = false;
    bool running = false;
    double runningMoment = 0.0;
};

JobSchedule::JobSchedule(std::string name, JobThread* thread) : _state(std::make_unique<State>()) {
    _state->name = std::move(name);
    _state->thread = thread;
    _state->jobs.reserve(64);
    // Must come before the lock below, since NextSerial takes the same non-recursive mutex.
    _state->serial = NextSerial();
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.live.push_back(this);
}

// Pumps still queued are not withdrawn; they no longer find this schedule in the registry and
// return before touching it.
JobSchedule::~JobSchedule() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.live.erase(std::remove(registry.live.begin(), registry.live.end(), this), registry.live.end());
}

void JobSchedule::ScheduleAt(double moment, std::function<void()> job) {
    std::lock_guard lock(_state->mutex);
    State::Job entry{moment, _state->nextOrder++, std::move(job)};
    // The new entry has the highest order, so it lands behind jobs of the same moment, which
    // therefore run in the order they were scheduled.
    auto at = std::upper_bound(_state->jobs.begin(), _state->jobs.end(), entry, [](const State::Job& a, const State::Job& b) {
        return a.due < b.due || (a.due == b.due && a.order < b.order);
    });
    _state->jobs.insert(at, std::move(entry));
    PostPump();
}

// Runs due jobs one at a time with the mutex released, so a job may call ScheduleAt or Clear. The
// front is read afresh each round: a job added with a moment not after now runs in this same call.
// A job must not destroy its schedule, whose state is used again afterwards.
void JobSchedule::RunDue(double now) {
    while (true) {
        std::function<void()> work;
        {
            std::lock_guard lock(_state->mutex);
            if (_state->jobs.empty() || _state->jobs.front().due > now) return;
            work = std::move(_state->jobs.front().work);
            _state->runningMoment = _state->jobs.front().due;
            _state->jobs.erase(_state->jobs.begin());
            _state->running = true;
        }
        try {
            if (_state->thread != nullptr) {
                _state->thread->Run(work);
            } else {
                work();
            }
        } catch (...) {
            // A throwing job is logged and the loop goes on with the next.
            Log::CurrentException("A job of " + _state->name);
        }
        // Destroys what the job captured while the mutex is free, because those destructors may
        // call back into the schedule.
        work = nullptr;
        std::lock_guard lock(_state->mutex);
        _state->running = false;
    }
}

bool JobSchedule::InJob() const {
    std::lock_guard lock(_state->mutex);
    return _state->running;
}

double JobSchedule::RunningMoment() const {
    std::lock_guard lock(_state->mutex);
    return _state->runningMoment;
}

std::size_t JobSchedule::PendingCount() const {
    std::lock_guard lock(_state->mutex);
    return _state->jobs.size();
}

// A job already running is not stopped. The new serial disables the pump in the queue, and
// resetting pumpPosted lets the next ScheduleAt post a valid one.
void JobSchedule::Clear() {
    const std::uint32_t serial = NextSerial();
    std::lock_guard lock(_state->mutex);
    _state->jobs.clear();
    _state->pumpPosted = false;
    _state->serial = serial;
}

void JobSchedule::PostPump() {
    // Called with the mutex held.
    if (_state->pumpPosted) return;
    _state->pumpPosted = true;
    JobSchedule* self = this;
    const std::uint32_t serial = _state->serial;
    MainThreadQueue::Post([self, serial] { Pump(self, serial); });
}

void JobSchedule::Pump(JobSchedule* schedule, std::uint32_t serial) {
    // Pumps run on the main thread, where schedules are made and destroyed: one found alive stays so here.
    if (!IsLive(schedule)) return;
    {
        std::lock_guard lock(schedule->_state->mutex);
        if (serial != schedule->_state->serial) return;
        // Reset before the jobs run, so a job that schedules another can post the next pump; the
        // call at the end then adds no second one.
        schedule->_state->pumpPosted = false;
    }
    schedule->RunDue(Time::RealtimeSinceStartup());
    std::lock_guard lock(schedule->_state->mutex);
    if (!schedule->_state->jobs.empty()) schedule->PostPump();
}

} // namespace Platform
