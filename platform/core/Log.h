#pragma once
#include <string>
#include <string_view>

#include "platform/core/Event.h"

namespace Platform {

enum class LogType { Error, Assert, Warning, Log, Exception };

// The name by which a level is written: "Error", "Assert", "Warning", "Log", "Exception".
const char* LogTypeName(LogType type);

// The engine log. Every message is echoed to stderr (unless muted) and raised on MessageReceived,
// on the thread that logged it; the game only logs on the main thread.
class Log {
public:
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});
    static void Info(std::string_view message) { Write(LogType::Log, message); }
    static void Warning(std::string_view message) { Write(LogType::Warning, message); }
    static void Error(std::string_view message) { Write(LogType::Error, message); }
    static void Exception(std::string_view message) { Write(LogType::Exception, message); }

    // (condition, stackTrace, type) for every message logged.
    static Event<const std::string&, const std::string&, LogType>& MessageReceived();

    // Messages below this level are not echoed to stderr (they are still raised). Default: Log (all).
    static void SetEchoLevel(LogType lowestEchoed);
    static void SetEchoEnabled(bool enabled);
};

} // namespace Platform
