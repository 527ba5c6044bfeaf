/*
 * Saves the picture of one chosen game frame at the DrawUi stage, then does nothing more, whether
 * or not the write worked.
 */
#include "app/ScreenshotTaker.h"

#include "platform/loop/Backend.h"
#include "platform/core/Application.h"
#include "platform/loop/FrameLoop.h"

namespace Skarn::App {

void ScreenshotTaker::AfterStage(Platform::FrameStage stage, Platform::FrameLoop& loop) {
    if (stage != Platform::FrameStage::DrawUi || loop.IsSuspended() || _taken || _failed) return;
    // With _frame 1 this matches while GameFrames() is still 0.
    if (loop.GameFrames() + 1 != _frame) return;
    if (loop.GetBackend().SaveScreenshot(_file)) {
        _taken = true;
        if (_quitAfter) Platform::Application::Quit();
    } else {
        _failed = true;
        Platform::Application::Quit();
    }
}

} // namespace Skarn::App
