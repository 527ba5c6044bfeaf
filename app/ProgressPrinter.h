#pragma once
#include "platform/loop/FrameObserver.h"

namespace Skarn::App {

class AutoplayBot;

// --progress: one line per simulated second with the runs, the best score, the gems and the pieces, and
// one whenever the screen in front changes ("t=  3.55s screen=menu").
class ProgressPrinter final : public Platform::FrameObserver {
public:
    explicit ProgressPrinter(const AutoplayBot* bot) : _bot(bot) {}
    void AfterStage(Platform::FrameStage stage, Platform::FrameLoop& loop) override;

private:
    const AutoplayBot* _bot;
    double _next = 1.0;
    long long _piecesAtStart = -1;
    const char* _screen = "none";  // the name of the screen in front at the last line
};

} // namespace Skarn::App
