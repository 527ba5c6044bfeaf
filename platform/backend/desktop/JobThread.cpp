#include "platform/services/JobThread.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>

#include "platform/core/WorkerThreads.h"

namespace Platform {

// The desktop's hand-off: the main thread hands one job to the service's thread and waits until it has run
// there. What the job throws is caught on the thread and thrown again on the main thread: an exception
// leaving a thread's body would end the program.
struct JobThread::State {
    std::string name;
    std::mutex mutex;
    std::condition_variable_any wake;  // the thread: a job was handed over, or stop
    std::condition_variable_any done;  // the main thread: the handed job has run, or the thread ended
    std::function<void()>* handed = nullptr;
    std::exception_ptr thrown;
    bool running = false;
    std::thread::id threadId;
};

JobThread::JobThread(std::string name) : _state(std::make_shared<State>()) { _state->name = std::move(name); }

JobThread::~JobThread() = default;

void JobThread::Run(std::function<void()>& job) {
    std::shared_ptr<State> state = _state;
    std::unique_lock lock(state->mutex);
    if (!state->running) {
        state->running = true;
        WorkerThreads::Start(state->name, [state](std::stop_token stop) {
            std::unique_lock inner(state->mutex);
            state->threadId = std::this_thread::get_id();
            while (true) {
                state->wake.wait(inner, stop, [&] { return state->handed != nullptr; });
                if (stop.stop_requested()) break;
                std::function<void()>& work = *state->handed;
                inner.unlock();
                std::exception_ptr thrown;
                try {
                    work();
                } catch (...) {
                    thrown = std::current_exception();
                }
                inner.lock();
                state->thrown = std::move(thrown);
                state->handed = nullptr;
                state->done.notify_all();
            }
            state->running = false;
            state->handed = nullptr;
            state->threadId = {};
            state->done.notify_all();
        });
    }
    state->handed = &job;
    state->thrown = nullptr;
    state->wake.notify_all();
    state->done.wait(lock, [&] { return state->handed == nullptr || !state->running; });
    // A job the thread did not take before it was stopped (the service is shutting down) does not run.
    state->handed = nullptr;
    if (std::exception_ptr thrown = std::exchange(state->thrown, nullptr)) {
        lock.unlock();
        std::rethrow_exception(thrown);
    }
}

bool JobThread::IsCurrent() const {
    std::lock_guard lock(_state->mutex);
    return _state->running && _state->threadId == std::this_thread::get_id();
}

} // namespace Platform
