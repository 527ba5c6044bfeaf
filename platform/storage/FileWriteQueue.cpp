/*
 * Carries out whole-file writes and removals, logging failures since the caller has moved on. With
 * threads, Ask appends an Operation to a queue under its mutex and starts the worker if none is
 * running; Run takes operations from the front and performs them one at a time. WaitForAll and
 * SetHeld act on the same state. Under Emscripten the same three functions exist without a queue,
 * and Ask performs the operation itself.
 */
#include "platform/storage/FileWriteQueue.h"

#include <cerrno>
#include <utility>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"

#if !defined(__EMSCRIPTEN__)
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stop_token>

#include "platform/core/WorkerThreads.h"
#endif

namespace Platform {
namespace {

// One request. For a removal, directory and content stay empty. files is a plain pointer that is
// used only when the operation is performed, perhaps long after the call that asked for it.
struct Operation {
    FileSystem* files = nullptr;
    bool remove = false;
    std::string directory;
    std::string path;
    std::string content;
};

void Perform(const Operation& operation) {
    if (operation.remove) {
        const int error = operation.files->Remove(operation.path);
        if (error != 0 && error != ENOENT) {
            Log::Warning("Files: could not remove " + operation.path + " (" + FileSystem::Describe(error) + ")");
        }
        return;
    }
    const AtomicFile::Result result = AtomicFile::Write(*operation.files, operation.directory, operation.path,
                                                        operation.path + std::string(AtomicFile::TemporarySuffix), operation.content);
    if (!result.replaced) {
        Log::Warning("Files: could not write " + operation.path + " (" + result.step + ": " + FileSystem::Describe(result.error) + ")");
    }
}

#if defined(__EMSCRIPTEN__)
void Ask(Operation operation) { Perform(operation); }
void WaitForAll() {}
void SetHeld(bool) {}
#else
// The mutex guards waiting and the three flags. One condition variable serves both the worker and
// the callers in WaitForAll, so changes are announced with notify_all.
struct QueueState {
    std::mutex mutex;
    std::condition_variable_any changed;
    std::deque<Operation> waiting;
    bool threadRunning = false;
    bool performing = false;
    bool held = false;
};
QueueState& Queue() {
    static QueueState state;
    return state;
}

void Run(std::stop_token stop) {
    QueueState& queue = Queue();
    std::unique_lock lock(queue.mutex);
    // A stop still lets everything waiting be done: the wait returns at once while anything waits.
    while (queue.changed.wait(lock, stop, [&queue] { return !queue.waiting.empty() && !queue.held; })) {
        Operation operation = std::move(queue.waiting.front());
        queue.waiting.pop_front();
        // The operation has left waiting but is not done; without this flag WaitForAll could
        // return while it is still being written.
        queue.performing = true;
        // Ask needs the mutex, so keeping it during Perform would make the asking thread wait for
        // the disk.
        lock.unlock();
        Perform(operation);
        lock.lock();
        queue.performing = false;
        queue.changed.notify_all();
    }
    // Set under the same lock as the loop's last look at the queue, so an Ask that comes later
    // sees it and starts a new thread instead of relying on this one.
    queue.threadRunning = false;
    queue.changed.notify_all();
}

void Ask(Operation operation) {
    QueueState& queue = Queue();
    std::lock_guard lock(queue.mutex);
    queue.waiting.push_back(std::move(operation));
    if (!queue.threadRunning) {
        queue.threadRunning = true;
        WorkerThreads::Start("files", &Run);
    }
    queue.changed.notify_all();
}

void WaitForAll() {
    QueueState& queue = Queue();
    std::unique_lock lock(queue.mutex);
    queue.changed.wait(lock, [&queue] { return queue.waiting.empty() && !queue.performing; });
}

void SetHeld(bool held) {
    QueueState& queue = Queue();
    std::lock_guard lock(queue.mutex);
    queue.held = held;
    queue.changed.notify_all();
}
#endif

} // namespace

void FileWriteQueue::Write(FileSystem& files, std::string directory, std::string path, std::string content) {
    Ask(Operation{&files, false, std::move(directory), std::move(path), std::move(content)});
}

void FileWriteQueue::Remove(FileSystem& files, std::string path) { Ask(Operation{&files, true, {}, std::move(path), {}}); }

void FileWriteQueue::Flush() { WaitForAll(); }

void FileWriteQueue::Hold(bool held) { SetHeld(held); }

} // namespace Platform
