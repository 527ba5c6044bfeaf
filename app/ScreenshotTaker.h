#pragma once
#include <string>

#include "platform/loop/FrameObserver.h"

namespace Skarn::App {

// --screenshot: writes the picture of one game frame once the world and the UI are drawn, before it is
// shown. With no frame budget the app quits after it; a failed write quits too and is reported.
class ScreenshotTaker final : public Platform::FrameObserver {
public:
    ScreenshotTaker(std::string file, long long frame, bool quitAfter)
        : _file(std::move(file)), _frame(frame), _quitAfter(quitAfter) {}
    void AfterStage(Platform::FrameStage stage, Platform::FrameLoop& loop) override;

    bool Taken() const { return _taken; }
    bool Failed() const { return _failed; }

private:
    std::string _file;
    long long _frame;
    bool _quitAfter;
    bool _taken = false;
    bool _failed = false;
};

} // namespace Skarn::App
