/*
 * Turns each message into an echo on stderr and an event for listeners. The echo happens at once
 * on the calling thread, filtered by two atomics that can be changed from any thread; the event is
 * raised directly on the main thread or posted to MainThreadQueue from others. CurrentException
 * goes through the same path before it raises its own event.
 */
#include "platform/core/Log.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "platform/core/MainThreadQueue.h"

namespace Platform {
namespace {
std::atomic<bool> s_echo{true};
std::atomic<int> s_echoRank{0};

// Needed because the enum is not in order of severity: Error, Assert and Exception share the top
// rank, so an echo level of Warning (1) mutes only Log (0).
int Rank(LogType type) {
    switch (type) {
        case LogType::Log: return 0;
        case LogType::Warning: return 1;
        default: return 2;
    }
}
} // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

namespace {
// Built on first use, so code that logs or connects during static initialisation finds a
// constructed event.
Event<const std::string&, const std::string&, LogType>& MessageEvent() {
    static Event<const std::string&, const std::string&, LogType> event;
    return event;
}
Event<std::string_view>& ExceptionEvent() {
    static Event<std::string_view> event;
    return event;
}
} // namespace

EventSource<const std::string&, const std::string&, LogType>& Log::MessageReceived() { return MessageEvent(); }
EventSource<std::string_view>& Log::ExceptionCaught() { return ExceptionEvent(); }

void Log::CurrentException(std::string_view thrower) {
    try {
        // Rethrows the exception being handled to learn its type; with none active, this would end
        // the program through std::terminate.
        throw;
    } catch (const std::exception& error) {
        Exception(std::string(thrower) + " threw: " + error.what());
    } catch (...) {
        Exception(std::string(thrower) + " threw an exception that is not a std::exception");
    }
    if (MainThreadQueue::IsMainThread()) ExceptionEvent().Raise(thrower);
}

void Log::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    if (s_echo.load() && Rank(type) >= s_echoRank.load()) {
        // One stdio call per line: POSIX makes each call atomic on its stream, so lines logged by several
        // threads at once never mix.
        std::fprintf(stderr, "[%s] %.*s\n", LogTypeName(type), static_cast<int>(message.size()), message.data());
    }
    // Owned copies: the handlers take std::string, and a posted task outlives the caller's views.
    std::string condition(message);
    std::string trace(stackTrace);
    if (MainThreadQueue::IsMainThread()) {
        MessageEvent().Raise(condition, trace, type);
        return;
    }
    // The listeners are main-thread code (events are not locked): they hear of this message next frame.
    MainThreadQueue::Post([type, condition = std::move(condition), trace = std::move(trace)] {
        MessageEvent().Raise(condition, trace, type);
    });
}

void Log::SetEchoLevel(LogType lowestEchoed) { s_echoRank.store(Rank(lowestEchoed)); }
void Log::SetEchoEnabled(bool enabled) { s_echo.store(enabled); }

} // namespace Platform
