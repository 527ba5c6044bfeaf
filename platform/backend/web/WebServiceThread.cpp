// The browser build's service "thread": no threads there (they would need cross-origin isolation), so a
// due job runs on the main thread, inside RunDue, at the frame its moment has come, which is the frame the
// desktop's thread runs it at (the main thread waits for it there). What a job posts to MainThreadQueue
// runs at the start of the next frame on both. The header's contract holds, with "this thread" read as
// "while a job runs".
#include <algorithm>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/Time.h"
#include "platform/services/ServiceThread.h"

namespace Platform {

struct ServiceThread::State {
    struct Job {
        double due = 0.0;
        std::uint64_t order = 0;
        std::function<void()> work;
    };

    std::string name;
    std::vector<Job> scheduled;  // sorted by (due, order)
    bool inJob = false;
    bool pumpPosted = false;
    // A pump posted before the last Clear does nothing. 32 bits: with the pointer it fills 8 bytes, which
    // the 32-bit standard library's std::function keeps inline (12 bytes there), so a pump allocates nothing.
    std::uint32_t pumpGeneration = 0;
    double runningJobMoment = 0.0;
    std::uint64_t nextOrder = 0;
};

ServiceThread::ServiceThread(std::string name) : _state(std::make_shared<State>()) {
    _state->name = std::move(name);
    _state->scheduled.reserve(64);
}

ServiceThread::~ServiceThread() = default;

void ServiceThread::EnsureThread() {}

void ServiceThread::PostPump() {
    // As on the desktop: the task reaches this object through a plain pointer, so it stays small enough
    // for the queue to keep without allocating; the object outlives the tasks posted before it goes.
    if (_state->pumpPosted) return;
    _state->pumpPosted = true;
    ServiceThread* self = this;
    const std::uint32_t generation = _state->pumpGeneration;
    MainThreadQueue::Post([self, generation] {
        if (generation != self->_state->pumpGeneration) return;
        self->_state->pumpPosted = false;
        self->RunDue(Time::RealtimeSinceStartup());
        if (!self->_state->scheduled.empty()) self->PostPump();
    });
}

void ServiceThread::Schedule(double delaySeconds, std::function<void()> job) {
    const double from = _state->inJob ? _state->runningJobMoment : Time::RealtimeSinceStartup();
    State::Job entry{from + std::max(0.0, delaySeconds), _state->nextOrder++, std::move(job)};
    auto at = std::upper_bound(_state->scheduled.begin(), _state->scheduled.end(), entry,
                               [](const State::Job& a, const State::Job& b) {
                                   return a.due < b.due || (a.due == b.due && a.order < b.order);
                               });
    _state->scheduled.insert(at, std::move(entry));
    PostPump();
}

void ServiceThread::RunDue(double now) {
    // The state is held by a local reference too: a job may Clear the schedule.
    std::shared_ptr<State> state = _state;
    while (!state->scheduled.empty() && state->scheduled.front().due <= now) {
        State::Job job = std::move(state->scheduled.front());
        state->scheduled.erase(state->scheduled.begin());
        state->runningJobMoment = job.due;
        state->inJob = true;
        job.work();
        state->inJob = false;
    }
}

bool ServiceThread::IsServiceThread() const { return _state->inJob; }

std::size_t ServiceThread::PendingCount() const { return _state->scheduled.size(); }

void ServiceThread::Clear() {
    _state->scheduled.clear();
    _state->pumpPosted = false;
    ++_state->pumpGeneration;
}

} // namespace Platform
