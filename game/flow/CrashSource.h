#pragma once
#include "platform/core/Event.h"
#include "platform/scene/Script.h"

namespace Velk::Games::Skarn {

// What the game manager needs of the runner: the event it raises when it hits an obstacle.
// The runner (PlayerController) derives from it; tests put a small stand-in in its place.
class CrashSource : public Platform::Script {
public:
    Platform::EventSource<>& OnCrashing() { return _onCrashing; }

protected:
    // The runner (or a stand-in) hit an obstacle.
    void RaiseCrashing() { _onCrashing.Raise(); }

private:
    Platform::Event<> _onCrashing;
};

} // namespace Velk::Games::Skarn
