#pragma once
#include <string>

#include "platform/loop/FrameObserver.h"

namespace Skarn::App {

class AutoplayBot;

// --progress: one line per simulated second with the runs, the best score, the gems and the pieces, and
// one whenever the screen in front changes ("t=  3.55s screen=menu"). While the leaderboard shows, its
// rows each time its figure changes: rank, name, score, the player's own, and where the row's watch
// button is on screen in drawable pixels ("t=  4.20s board rank=2 name="Ada" score=310 you=0 watch=412,833").
class ProgressPrinter final : public Platform::FrameObserver {
public:
    explicit ProgressPrinter(const AutoplayBot* bot) : _bot(bot) {}
    void AfterStage(Platform::FrameStage stage, Platform::FrameLoop& loop) override;

private:
    const AutoplayBot* _bot;
    double _next = 1.0;
    long long _piecesAtStart = -1;
    const char* _screen = "none";  // the name of the screen in front at the last line
    std::string _boardShown;       // the leaderboard's figure at its last rows printed
};

} // namespace Skarn::App
