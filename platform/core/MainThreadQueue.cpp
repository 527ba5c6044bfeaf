#include "platform/core/MainThreadQueue.h"

#include "platform/core/Log.h"

#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Platform {
namespace {
// Room for a busy frame's tasks from the start: a post on the main thread (the online client's pump,
// posted again every frame while it waits) then never grows the queue during play, where a growth would
// be an allocation of the frame path. The two lists swap each frame, so both have it.
constexpr std::size_t TaskRoom = 64;
std::vector<std::function<void()>> WithRoom() {
    std::vector<std::function<void()>> tasks;
    tasks.reserve(TaskRoom);
    return tasks;
}
std::mutex s_mutex;
std::vector<std::function<void()>> s_posted = WithRoom();
std::vector<std::function<void()>> s_running = WithRoom();
const std::thread::id s_mainThread = std::this_thread::get_id();
} // namespace

void MainThreadQueue::Post(std::function<void()> task) {
    std::lock_guard lock(s_mutex);
    s_posted.push_back(std::move(task));
}

void MainThreadQueue::RunPending() {
    {
        std::lock_guard lock(s_mutex);
        if (s_posted.empty()) return;
        // The batch is taken out so tasks run without the lock; a task that posts would otherwise
        // block on the mutex its own thread holds.
        s_running.swap(s_posted);
    }
    for (auto& task : s_running) {
        // A failing task is logged; the tasks after it still run.
        try {
            task();
        } catch (...) {
            Log::CurrentException("A main-thread task");
        }
    }
    s_running.clear();
}

bool MainThreadQueue::IsMainThread() { return std::this_thread::get_id() == s_mainThread; }

void MainThreadQueue::Clear() {
    std::lock_guard lock(s_mutex);
    // Drops waiting tasks only; a batch already running continues.
    s_posted.clear();
}

} // namespace Platform
