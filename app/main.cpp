#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "platform/core/Application.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const Skarn::App::ParseResult parsed = Skarn::App::ParseCommandLine(arguments);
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
