#pragma once
#include <string>

#include "platform/loop/FrameObserver.h"

namespace Skarn::App {

// Back from a watched run, the player's session boots again on the main menu; this opens the leaderboard
// there as the player left it, the way a finger would: a press on the menu's leaderboard button (pushed
// right after the backend's poll, so the session's recording holds it and a replay of the session
// presses it too), once the services signed in, then it puts message on the board (why the run could
// not be watched to its end; empty: nothing). It tries again a few times while the board does not open.
class BoardReopener final : public Platform::FrameObserver {
public:
    explicit BoardReopener(std::string message) : _message(std::move(message)) {}

    void AfterStage(Platform::FrameStage stage, Platform::FrameLoop& loop) override;
    bool Done() const { return _done; }

    static constexpr int PointerId = 29;
    static constexpr int MaxPresses = 5;

private:
    std::string _message;
    float _wait = 0.5f;  // seconds of game time on the menu before a press
    bool _upPending = false;
    float _upX = 0.0f, _upY = 0.0f;
    int _presses = 0;
    bool _done = false;
};

} // namespace Skarn::App
