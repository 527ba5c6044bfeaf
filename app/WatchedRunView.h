#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/loop/FrameObserver.h"

namespace Platform {
class FrameLoop;
class ServicesOverlay;
class SessionPlayer;
} // namespace Platform

namespace Skarn::App {

class GameBoot;

// What a watcher sees of a watched run and how they leave it. The recorded session up to the run's start
// is played through as fast as the machine goes under a cover saying "Loading the run" (the loop's drawing
// held, a frame drawn now and then: Advance), then the run plays at its recorded pace under a bar naming
// it, with a leave button. The watcher's own input never reaches the replayed game (the player drops it);
// the view sees it first: the back key (Escape) or a press on the leave button ends the watch.
class WatchedRunView final : public Platform::FrameObserver {
public:
    // tapped: when the watch button was pressed (the time to the run's first frame at pace is logged).
    WatchedRunView(Platform::FrameLoop& loop, GameBoot& boot, Platform::SessionPlayer& player, std::uint64_t runStartFrame,
                   std::string caption, std::chrono::steady_clock::time_point tapped, bool progress);
    ~WatchedRunView() override;
    WatchedRunView(const WatchedRunView&) = delete;
    WatchedRunView& operator=(const WatchedRunView&) = delete;

    // One step of the watched session: a batch of frames played through while loading, else one frame.
    // False once the loop stops (a quit) or the watcher left.
    bool Advance();
    bool Left() const { return _left; }
    // The run's start was reached: the watcher saw the run at pace.
    bool RunShown() const { return _runShown; }

    void AfterStage(Platform::FrameStage stage, Platform::FrameLoop& loop) override;

private:
    bool Loading() const;
    void OnLiveInput(bool escape, bool pointerDown, float x, float y);
    void StartRun();

    Platform::FrameLoop& _loop;
    GameBoot& _boot;
    Platform::SessionPlayer& _player;
    Platform::ServicesOverlay* _overlay = nullptr;
    std::uint64_t _runStartFrame;
    std::string _caption;
    std::chrono::steady_clock::time_point _tapped;
    bool _progress;
    bool _coverDrawn = false;
    bool _runShown = false;
    bool _left = false;
};

} // namespace Skarn::App
