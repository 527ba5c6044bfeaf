#include "framework/debug/LogManager.h"

#include <cstdio>

#include "framework/debug/iOSLogger.h"
#include "platform/core/Application.h"

namespace {
// The process's one subscription: LogManager has no instance whose lifetime could hold it.
Platform::Connection& LogConnection() {
    static Platform::Connection connection;
    return connection;
}
} // namespace

// Once per process however often it is called: a second boot must not print every message twice (the
// new connection replaces the old one).
void LogManager::Init() { LogConnection() = Platform::Log::MessageReceived().Connect(&LogManager::Log); }

void LogManager::Shutdown() { LogConnection().Disconnect(); }

std::string LogManager::Format(const std::string& condition, const std::string& stackTrace, Platform::LogType type) {
    std::string text;
    text.reserve(condition.size() + stackTrace.size() + 32);
    text += Tag;
    text += '\t';
    text += LineBreak;
    text += Platform::LogTypeName(type);
    text += '\t';
    text += condition;
    text += LineBreak;
    text += stackTrace;
    return text;
}

void LogManager::Log(const std::string& condition, const std::string& stackTrace, Platform::LogType type) {
    Print(Format(condition, stackTrace, type));
}

void LogManager::Print(const std::string& message) {
    switch (Platform::Application::Platform()) {
        case Platform::RuntimePlatform::Android: return;
        case Platform::RuntimePlatform::IPhonePlayer: iOSLogger::Print(message); return;
        default:
            // Straight to stderr: going through the engine log would raise this handler again.
            std::fprintf(stderr, "%s\n", message.c_str());
            return;
    }
}
