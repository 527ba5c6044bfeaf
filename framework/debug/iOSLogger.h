#pragma once
#include <string>

// Output hook of the iOS build for tagged log lines; writes nothing on other platforms.
class iOSLogger {
public:
    static void Print(const std::string& message);
};
