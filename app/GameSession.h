#pragma once
#include <chrono>
#include <memory>
#include <optional>

#include "app/CommandLine.h"

namespace Skarn::App {

// One run of the game as the command line asks for it, in three steps so that any main loop can drive
// it (the desktop's own loop, or the browser's animation frames: Platform::MainLoop):
//   Start  boots the engine, the content and the main scene and hangs the run's observers on the loop;
//   Step   runs one pass of the frame loop, false once the window closed, the game quit or the frame
//          budget is spent;
//   Finish prints the summary, shuts the game down and gives the exit code.
class GameSession {
public:
    explicit GameSession(AppOptions options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Nothing when the frames are to be stepped; else the exit code of a run that ended at its start (a
    // failed boot, an export of the sounds), its messages already printed.
    std::optional<int> Start();
    bool Step();
    int Finish();

private:
    struct Parts;
    AppOptions _options;
    std::chrono::steady_clock::time_point _wallStart;
    std::unique_ptr<Parts> _parts;
};

// Runs a GameSession on this platform's main loop. Returns the process exit code (in the browser, 0 as
// soon as the loop is set up; the program exits with the run's code when it ends).
int RunGame(const AppOptions& options);

} // namespace Skarn::App
