#pragma once
#include <functional>

namespace Platform {

// Tasks posted from any thread run on the main thread at the start of a later frame, in posting order.
class MainThreadQueue {
public:
    static void Post(std::function<void()> task);
    // Engine: runs the tasks posted before this call (tasks they post wait for the next frame).
    static void RunPending();
    static void Clear();

    // Whether the caller runs on the main thread: the one that started the program (static initialisation
    // runs on it) and runs the frame loop.
    static bool IsMainThread();
};

} // namespace Platform
