/*
 * Shows or hides the banner by asking the save manager for its current state, once at start and
 * again at each change event.
 */
#include "game/ui/SaveFailureNotice.h"

#include "game/progression/SaveDataManager.h"
#include "platform/scene/GameObject.h"

namespace Velk::Games::Skarn {

bool SaveFailureNotice::IsShown() const { return _banner != nullptr && _banner->IsActiveSelf(); }

void SaveFailureNotice::Start() {
    _keptConnection = SaveDataManager::OnRecordKeptChange().Connect(this, &SaveFailureNotice::Refresh);
    // The event tells only of changes, so a state already set before Start is read here.
    Refresh();
}

void SaveFailureNotice::OnDestroy() { _keptConnection.Disconnect(); }

void SaveFailureNotice::Refresh() {
    if (_banner == nullptr) return;
    const SaveDataManager* save = SaveDataManager::Instance();
    _banner->SetActive(save != nullptr && !save->IsRecordKept());
}

} // namespace Velk::Games::Skarn
