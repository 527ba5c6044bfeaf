// The browser's hand-off: no threads there (they would need cross-origin isolation), so a job runs on the
// caller's thread, the main thread, inside JobSchedule::RunDue at the frame its moment has come, which is
// the frame the desktop's thread runs it at (the main thread waits for it there). What a job posts to
// MainThreadQueue runs at the start of the next frame on both.
#include "platform/services/JobThread.h"

namespace Platform {

struct JobThread::State {
    int depth = 0;  // jobs of this thread running now (a job may run a schedule of its own)
};

JobThread::JobThread(std::string /*name*/) : _state(std::make_shared<State>()) {}

JobThread::~JobThread() = default;

void JobThread::Run(std::function<void()>& job) {
    // Counted down however the job ends: one that throws leaves no job running behind it.
    struct Running {
        State& state;
        explicit Running(State& s) : state(s) { ++state.depth; }
        ~Running() { --state.depth; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    } running(*_state);
    job();
}

bool JobThread::IsCurrent() const { return _state->depth > 0; }

} // namespace Platform
