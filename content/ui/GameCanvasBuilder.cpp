#include "content/ui/GameCanvasBuilder.h"

#include <cstdint>

#include "content/ui/PanelGameBuilder.h"
#include "content/ui/PanelGameOverBuilder.h"
#include "content/ui/PanelMainMenuBuilder.h"
#include "content/ui/PanelSettingsBuilder.h"
#include "content/ui/PanelShopBuilder.h"
#include "game/services/ThirdPartyAds.h"
#include "game/services/ThirdPartyManager.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/KeyboardControls.h"
#include "game/ui/PanelGameOver.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Skarn::Content {
namespace {
using Velk::Games::Skarn::PanelGameOver;
using Velk::Games::Skarn::ThirdPartyManager;

// The game-over panel reaches the ads through its seams; in the game they are the real services (absent
// ones do nothing: never offered, nothing shown).
bool ShouldShowRewardButton() {
    const ThirdPartyManager* services = ThirdPartyManager::Instance();
    return services != nullptr && services->Ads() != nullptr && services->Ads()->ShouldShowRewardButton();
}
std::uint32_t ShowRewarded() {
    if (const ThirdPartyManager* services = ThirdPartyManager::Instance(); services != nullptr && services->Ads() != nullptr) {
        return services->Ads()->ShowRewarded();
    }
    return 0;
}

} // namespace

void GameCanvasBuilder::ConnectServices() {
    PanelGameOver::ShouldShowRewardButton = &ShouldShowRewardButton;
    PanelGameOver::ShowRewarded = &ShowRewarded;
    PanelGameOver::RewardedOutcomes = &Velk::Games::Skarn::ThirdPartyAds::OnRewardedFinished();
}

Velk::Games::Skarn::GameCanvas* GameCanvasBuilder::Build(const Velk::Games::Skarn::DailyGemsDef& daily) {
    Platform::GameObject* root = Platform::GameObject::Create("GameCanvas");
    root->AddComponent<Platform::RectTransform>();
    // Covers the whole window, so the tap areas are the real halves of the screen in a landscape window
    // too; the panels keep their phone layout in the middle.
    root->AddComponent<Platform::Canvas>()->ScaleMode = Platform::Canvas::Scaling::ExpandToScreen;
    auto* canvas = root->AddComponent<Velk::Games::Skarn::GameCanvas>();
    root->AddComponent<Velk::Games::Skarn::KeyboardControls>();
    canvas->_panelGame = PanelGameBuilder::Build(*root);
    canvas->_panelGameOver = PanelGameOverBuilder::Build(*root);
    // The main menu, and the shop and settings that open from it (the settings last: over the menu).
    canvas->_panelMainMenu = PanelMainMenuBuilder::Build(*root, daily);
    canvas->_panelShop = PanelShopBuilder::Build(*root);
    canvas->_panelSettings = PanelSettingsBuilder::Build(*root);
    return canvas;
}

} // namespace Skarn::Content
