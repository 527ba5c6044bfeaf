#include "framework/debug/iOSLogger.h"

#include <cstdio>

#include "platform/core/Application.h"

void iOSLogger::Print(const std::string& message) {
    // The iOS build hands the line to the system log; on this desktop build the iOS platform only exists
    // in tests, where the line goes to stdout so that it can be seen.
    if (Platform::Application::Platform() != Platform::RuntimePlatform::IPhonePlayer) return;
    std::fprintf(stdout, "%s\n", message.c_str());
}
