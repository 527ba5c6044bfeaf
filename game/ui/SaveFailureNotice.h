#pragma once
#include "platform/core/Connection.h"
#include "platform/scene/Script.h"

namespace Platform {
class GameObject;
}

namespace Velk::Games::Skarn {

// A banner over every screen while the player's record cannot be kept on this device (the save
// manager's IsRecordKept is false: a save failed, or the store cannot save at all). It only tells: it
// takes no touches. It goes as soon as a save succeeds; the save manager tries again at every save
// chance. Without a save manager in the scene it never shows.
class SaveFailureNotice : public Platform::Script {
public:
    static constexpr const char* Message = "Your progress cannot be saved on this device.\nThe game keeps trying.";

    // Authored: the banner, shown and hidden (a child, so that this script keeps running).
    Platform::GameObject* _banner = nullptr;

    bool IsShown() const;

    void Start() override;
    void OnDestroy() override;

private:
    void Refresh();

    Platform::Connection _keptConnection;
};

} // namespace Velk::Games::Skarn
