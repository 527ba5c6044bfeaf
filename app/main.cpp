/*
 * Turns the command line into an exit code: a bad one ends with 2, a help or version request
 * prints to stdout and ends with 0, and otherwise the game session's result is returned.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "platform/core/AllocationStats.h"
#include "platform/core/Application.h"

#if defined(SKARN_ADDRESS_SANITIZER)
// Mesa's software driver leaks a little when a GL context is made: leak reports would be about the driver.
extern "C" const char* __asan_default_options();
// The sanitizer runtime looks this function up by its unmangled name at startup, hence the C
// linkage.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

int main(int argc, char** argv) {
    Platform::AllocationStats::CountThisThread();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const Skarn::App::ParseResult parsed = Skarn::App::ParseCommandLine(arguments);
    // Checked before help and version, so a parse error wins over both.
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "skarn: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(Skarn::App::UsageText(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::printf("skarn %s\n", Platform::Application::Version().c_str());
        return 0;
    }
    return Skarn::App::RunGame(parsed.options);
}
