#pragma once
#include "app/CommandLine.h"

namespace Skarn::App {

// Boots the engine, the content and the main scene, runs the frame loop until the window closes, the
// frame budget is spent or the game quits, and prints the summary. Returns the process exit code.
int RunGame(const AppOptions& options);

} // namespace Skarn::App
