#include "platform/services/ServiceThread.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/Time.h"
#include "platform/core/WorkerThreads.h"

namespace Platform {

struct ServiceThread::State {
    struct Job {
        double due = 0.0;
        std::uint64_t order = 0;
        std::function<void()> work;
    };

    std::string name;
    mutable std::mutex mutex;
    std::condition_variable_any wake;  // the thread: a job was handed over, or stop
    std::condition_variable_any done;  // the main thread: the handed job has run, or the thread ended
    std::vector<Job> scheduled;        // sorted by (due, order)
    Job handed;
    bool hasHanded = false;
    bool threadRunning = false;
    bool pumpPosted = false;
    std::uint64_t pumpGeneration = 0;  // a pump posted before the last Clear does nothing
    double runningJobMoment = 0.0;
    std::thread::id threadId;
    std::uint64_t nextOrder = 0;
};

ServiceThread::ServiceThread(std::string name) : _state(std::make_shared<State>()) {
    _state->name = std::move(name);
    _state->scheduled.reserve(64);
}

ServiceThread::~ServiceThread() = default;

void ServiceThread::EnsureThread() {
    // Called with the mutex held.
    if (_state->threadRunning) return;
    _state->threadRunning = true;
    std::shared_ptr<State> state = _state;
    WorkerThreads::Start(state->name, [state](std::stop_token stop) {
        std::unique_lock lock(state->mutex);
        state->threadId = std::this_thread::get_id();
        while (true) {
            state->wake.wait(lock, stop, [&] { return state->hasHanded; });
            if (stop.stop_requested()) break;
            std::function<void()> work = std::move(state->handed.work);
            state->handed.work = nullptr;
            lock.unlock();
            work();
            work = nullptr;
            lock.lock();
            state->hasHanded = false;
            state->done.notify_all();
        }
        state->threadRunning = false;
        state->hasHanded = false;
        state->threadId = {};
        state->done.notify_all();
    });
}

void ServiceThread::PostPump() {
    // Called with the mutex held. The task reaches this object through a plain pointer, so that it stays
    // small enough for the queue to keep without allocating: the object must outlive the main-thread
    // tasks posted before it goes (the services' threads are process-wide, and an engine reset clears the
    // queue before fixtures end).
    if (_state->pumpPosted) return;
    _state->pumpPosted = true;
    ServiceThread* self = this;
    const std::uint64_t generation = _state->pumpGeneration;
    MainThreadQueue::Post([self, generation] {
        {
            std::lock_guard lock(self->_state->mutex);
            if (generation != self->_state->pumpGeneration) return;
            self->_state->pumpPosted = false;
        }
        self->RunDue(Time::RealtimeSinceStartup());
        std::lock_guard lock(self->_state->mutex);
        if (!self->_state->scheduled.empty()) self->PostPump();
    });
}

void ServiceThread::Schedule(double delaySeconds, std::function<void()> job) {
    const bool fromJob = IsServiceThread();
    std::lock_guard lock(_state->mutex);
    const double from = fromJob ? _state->runningJobMoment : Time::RealtimeSinceStartup();
    State::Job entry{from + std::max(0.0, delaySeconds), _state->nextOrder++, std::move(job)};
    auto at = std::upper_bound(_state->scheduled.begin(), _state->scheduled.end(), entry,
                               [](const State::Job& a, const State::Job& b) {
                                   return a.due < b.due || (a.due == b.due && a.order < b.order);
                               });
    _state->scheduled.insert(at, std::move(entry));
    PostPump();
}

void ServiceThread::RunDue(double now) {
    std::unique_lock lock(_state->mutex);
    while (!_state->scheduled.empty() && _state->scheduled.front().due <= now) {
        EnsureThread();
        _state->handed = std::move(_state->scheduled.front());
        _state->scheduled.erase(_state->scheduled.begin());
        _state->runningJobMoment = _state->handed.due;
        _state->hasHanded = true;
        _state->wake.notify_all();
        _state->done.wait(lock, [&] { return !_state->hasHanded || !_state->threadRunning; });
        if (_state->hasHanded) {
            // The thread was stopped before it took the job: the service is shutting down.
            _state->hasHanded = false;
            _state->handed.work = nullptr;
        }
    }
}

bool ServiceThread::IsServiceThread() const {
    std::lock_guard lock(_state->mutex);
    return _state->threadRunning && _state->threadId == std::this_thread::get_id();
}

std::size_t ServiceThread::PendingCount() const {
    std::lock_guard lock(_state->mutex);
    return _state->scheduled.size();
}

void ServiceThread::Clear() {
    std::lock_guard lock(_state->mutex);
    _state->scheduled.clear();
    _state->pumpPosted = false;
    ++_state->pumpGeneration;
}

} // namespace Platform
