/*
 * Keeps started threads in one list behind a mutex until StopAll takes the whole list, asks its
 * threads to stop and joins them.
 */
#include "platform/core/WorkerThreads.h"

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Platform {
namespace {
struct Worker {
    std::string Name;
    std::jthread Thread;
};
std::mutex s_mutex;
std::vector<Worker> s_workers;
} // namespace

void WorkerThreads::Start(std::string name, std::function<void(std::stop_token)> body) {
    std::lock_guard lock(s_mutex);
    s_workers.push_back({std::move(name), std::jthread(std::move(body))});
}

void WorkerThreads::StopAll() {
    std::vector<Worker> stopping;
    {
        std::lock_guard lock(s_mutex);
        // Taken out under the lock but joined without it, so a body that calls Start or Count
        // while stopping cannot deadlock.
        stopping.swap(s_workers);
    }
    for (Worker& worker : stopping) worker.Thread.request_stop();
    for (Worker& worker : stopping) {
        if (worker.Thread.joinable()) worker.Thread.join();
    }
}

std::size_t WorkerThreads::Count() {
    std::lock_guard lock(s_mutex);
    return s_workers.size();
}

} // namespace Platform
