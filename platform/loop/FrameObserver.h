#pragma once
#include "platform/loop/FrameStage.h"

namespace Platform {

class FrameLoop;

// Watches the frame loop from outside (diagnostics: summaries, progress lines, screenshots). Observers
// run in the order added, after the stage they watch; they must not throw.
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    // After every stage of a game frame (and, with loop.IsSuspended() true, after DrawWorld, DrawUi and
    // Present of a redraw while suspended and after the UI, drawing and Present stages of a system
    // window's frame).
    virtual void AfterStage(FrameStage /*stage*/, FrameLoop& /*loop*/) {}
};

} // namespace Platform
