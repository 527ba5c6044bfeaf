/*
 * Keeps started routines in a list and steps those that are due, judged by the wait their last
 * co_await left in the promise. Start takes the coroutine over and runs its first step at once;
 * ResumeDue, called once per frame, runs the later ones. A step may start or stop routines, so the
 * list can grow during a resume, and stopped entries stay in it until Compact so that indices
 * remain valid.
 */
#include "platform/routines/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace Platform {

RoutineScheduler::RoutineScheduler() { _entries.reserve(256); }

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Script* owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    const std::uint64_t id = _nextId++;
    _entries.push_back({handle, owner, id, false, false});
    RunStep(_entries.size() - 1);
    // RunStep may have appended entries (routines started from inside the step) or freed this one.
    for (const Entry& e : _entries) {
        if (e.id == id) return e.handle ? RoutineHandle{id} : RoutineHandle{};
    }
    return {};
}

void RoutineScheduler::RunStep(std::size_t index) {
    _entries[index].running = true;
    Routine::Handle handle = _entries[index].handle;  // not const: older libraries resume only non-const handles
    // Handle and id are copied, since a push_back during the step can move the entries.
    const std::uint64_t id = _entries[index].id;
    ++_resumeDepth;
    handle.resume();
    --_resumeDepth;
    // Find the entry again: the step may have started routines and grown the list.
    if (index >= _entries.size() || _entries[index].id != id) {
        for (index = 0; index < _entries.size() && _entries[index].id != id; ++index) {
        }
    }
    Entry& entry = _entries[index];
    entry.running = false;
    // final_suspend leaves an ended coroutine suspended, so its frame has to be destroyed here;
    // the same goes for one stopped during its step.
    if (entry.stopped || handle.done()) {
        handle.destroy();
        entry.handle = {};
        entry.stopped = true;
    }
}

bool RoutineScheduler::IsDue(const Entry& entry) const {
    const RoutineWait& wait = entry.handle.promise().wait;
    // Keeps a routine from resuming in the frame it suspended in: a wait of 0 seconds begun in
    // frame 10 ends in frame 11 at the earliest.
    if (Time::FrameCount() <= wait.suspendedFrame) return false;
    switch (wait.kind) {
        case RoutineWait::Kind::NextFrame: return true;
        case RoutineWait::Kind::GameSeconds: return Time::GameTime() >= wait.until;
        case RoutineWait::Kind::RealSeconds: return Time::RealtimeSinceStartup() >= wait.until;
    }
    return true;
}

void RoutineScheduler::ResumeDue() {
    const std::size_t count = _entries.size();  // routines started during this pass wait for the next frame
    for (std::size_t i = 0; i < count; ++i) {
        if (_entries[i].stopped || !_entries[i].handle) continue;
        if (!IsDue(_entries[i])) continue;
        RunStep(i);
    }
    Compact();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    for (Entry& entry : _entries) {
        if (entry.id != handle.id || entry.stopped) continue;
        entry.stopped = true;
        // A running coroutine may not be destroyed, so it is only marked and RunStep frees it once
        // it suspends.
        if (!entry.running && entry.handle) {
            entry.handle.destroy();
            entry.handle = {};
        }
        return;
    }
}

void RoutineScheduler::StopAll(const Script* owner) {
    for (Entry& entry : _entries) {
        if (entry.owner != owner || entry.stopped) continue;
        entry.stopped = true;
        if (!entry.running && entry.handle) {
            entry.handle.destroy();
            entry.handle = {};
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (const Entry& entry : _entries) {
        // Finished routines are marked stopped too, so they give false both before and after
        // Compact removes them.
        if (entry.id == handle.id) return !entry.stopped;
    }
    return false;
}

std::size_t RoutineScheduler::RunningCount(const Script* owner) const {
    return static_cast<std::size_t>(std::count_if(_entries.begin(), _entries.end(), [owner](const Entry& e) {
        return e.owner == owner && !e.stopped;
    }));
}

void RoutineScheduler::Compact() {
    // An outer RunStep or ResumeDue still holds an index into the list.
    if (_resumeDepth > 0) return;
    std::erase_if(_entries, [](const Entry& e) { return e.stopped && !e.running && !e.handle; });
}

void RoutineScheduler::Clear() {
    for (Entry& entry : _entries) {
        if (entry.handle && !entry.running) entry.handle.destroy();
        entry.handle = {};
    }
    _entries.clear();
}

} // namespace Platform
