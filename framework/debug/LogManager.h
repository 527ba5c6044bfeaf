#pragma once
#include <string>

#include "platform/core/Log.h"

// Formats every engine log message as one tagged block for a platform output:
// "VELKLOG" TAB LINEBREAK level TAB condition LINEBREAK stackTrace.
class LogManager {
public:
    // Subscribes Log to every message the engine logs (nothing in the game calls it by default).
    static void Init();
    // Ends that subscription.
    static void Shutdown();
    static void Log(const std::string& condition, const std::string& stackTrace, Platform::LogType type);
    static std::string Format(const std::string& condition, const std::string& stackTrace, Platform::LogType type);
    // The platform output: nothing on Android, the iOS hook on iOS, stderr on the desktop.
    static void Print(const std::string& message);
    static constexpr const char* Tag = "VELKLOG";
    static constexpr const char* LineBreak = "\n";
};
