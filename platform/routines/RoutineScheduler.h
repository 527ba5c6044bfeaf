#pragma once
#include <cstdint>
#include <vector>

#include "platform/routines/Routine.h"

namespace Platform {

class Script;

// Runs every started routine once per frame, after Update, when what it waits for has come.
// A routine stopped while it runs (by itself or its owner) is freed as soon as its step suspends.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first step at once; returns an empty handle when the routine finished in that step.
    RoutineHandle Start(Script* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Script* owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t RunningCount(const Script* owner) const;

    void ResumeDue();  // once per frame
    void Clear();      // frees every routine

private:
    struct Entry {
        Routine::Handle handle{};
        Script* owner = nullptr;
        std::uint64_t id = 0;
        bool stopped = false;
        bool running = false;
    };
    bool IsDue(const Entry& entry) const;
    void RunStep(std::size_t index);
    void Compact();

    std::vector<Entry> _entries;
    std::uint64_t _nextId = 1;
    int _resumeDepth = 0;
};

} // namespace Platform
