#pragma once
#include <exception>
#include <string_view>

namespace Velk {

// Static facade over the engine log for callers that want one.
class VelkDebug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogException(const std::exception& exception);
};

} // namespace Velk
