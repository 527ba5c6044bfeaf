/*
 * Forwards each call to the engine log with a fixed level. For an exception only its what() text
 * is passed on, without the type or a stack trace.
 */
#include "framework/debug/VelkDebug.h"

#include "platform/core/Log.h"

namespace Velk {

void VelkDebug::Log(std::string_view message) { Platform::Log::Write(Platform::LogType::Log, message); }
void VelkDebug::LogWarning(std::string_view message) { Platform::Log::Write(Platform::LogType::Warning, message); }
void VelkDebug::LogError(std::string_view message) { Platform::Log::Write(Platform::LogType::Error, message); }
void VelkDebug::LogException(const std::exception& exception) {
    Platform::Log::Write(Platform::LogType::Exception, exception.what());
}

} // namespace Velk
