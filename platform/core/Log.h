#pragma once
#include <string>
#include <string_view>

#include "platform/core/Event.h"

namespace Platform {

enum class LogType { Error, Assert, Warning, Log, Exception };

// The name by which a level is written: "Error", "Assert", "Warning", "Log", "Exception".
const char* LogTypeName(LogType type);

// The engine log, usable from any thread. Every message is echoed to stderr at once (unless muted), one
// whole line per message. MessageReceived is raised on the main thread only: at once for a message logged
// there, and for a message logged on another thread at the start of a later frame, through the
// MainThreadQueue, in the order the messages were logged. A reset of the engine drops messages still
// queued (they were echoed already).
class Log {
public:
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});
    static void Info(std::string_view message) { Write(LogType::Log, message); }
    static void Warning(std::string_view message) { Write(LogType::Warning, message); }
    static void Error(std::string_view message) { Write(LogType::Error, message); }
    static void Exception(std::string_view message) { Write(LogType::Exception, message); }
    // Inside a catch block: logs the exception being handled as "<thrower> threw: <what()>", or as
    // "<thrower> threw an exception that is not a std::exception".
    static void CurrentException(std::string_view thrower);

    // After CurrentException logged an exception that reached a boundary of the main thread's work (a
    // script callback, a main-thread task, a frame stage, a routine), with the thrower's name: a session
    // recorder keeps its replay then. Raised on the main thread only; handlers must not throw.
    static EventSource<std::string_view>& ExceptionCaught();

    // (condition, stackTrace, type) for every message logged. Main thread only.
    static EventSource<const std::string&, const std::string&, LogType>& MessageReceived();

    // Messages below this level are not echoed to stderr (they are still raised). Default: Log (all).
    static void SetEchoLevel(LogType lowestEchoed);
    static void SetEchoEnabled(bool enabled);
};

} // namespace Platform
