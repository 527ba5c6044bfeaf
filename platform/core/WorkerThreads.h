#pragma once
#include <cstddef>
#include <functional>
#include <string>
#if !defined(__EMSCRIPTEN__)
#include <stop_token>
#endif

namespace Platform {

// The owner of every thread the engine's services start (an ad network's answers, remote settings
// downloads). A body runs until it returns or its stop token is signalled; it reaches game code only
// through MainThreadQueue::Post. The frame loop calls StopAll when it shuts down, before the engine is
// reset, so no thread posts into a queue that is being torn down; after StopAll, Start works again.
//
// Bodies that wait must wake on the token: std::condition_variable_any::wait(lock, token, predicate) or
// std::stop_callback.
class WorkerThreads {
public:
#if !defined(__EMSCRIPTEN__)
    static void Start(std::string name, std::function<void(std::stop_token)> body);
#endif
    // (The browser build has no threads: nothing starts one there, and StopAll has nothing to stop.)
    // Signals every thread's stop token, then joins them all. Main thread only.
    static void StopAll();
    static std::size_t Count();
};

} // namespace Platform
