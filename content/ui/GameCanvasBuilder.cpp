#include "content/ui/GameCanvasBuilder.h"

#include <cstdint>

#include "content/ui/PanelGameBuilder.h"
#include "content/ui/PanelGameOverBuilder.h"
#include "content/ui/PanelMainMenuBuilder.h"
#include "content/ui/PanelSettingsBuilder.h"
#include "content/ui/PanelShopBuilder.h"
#include "content/ui/UiParts.h"
#include "game/services/ThirdPartyAds.h"
#include "game/services/ThirdPartyManager.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/KeyboardControls.h"
#include "game/ui/PanelGameOver.h"
#include "game/ui/SaveFailureNotice.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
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

// Over the lower edge of every screen, above the panels (built after them); it takes no touches, so the
// buttons under it still work.
void AddSaveFailureNotice(Platform::GameObject& root) {
    using Palette = UiParts::Palette;
    Platform::GameObject* holder = UiParts::AddStretched(root, "SaveFailureNotice");
    holder->GetComponent<Platform::RectTransform>()->FitsSafeArea = true;  // clear of a home bar
    auto* notice = holder->AddComponent<Velk::Games::Skarn::SaveFailureNotice>();
    Platform::GameObject* banner = UiParts::AddRect(*holder, "Banner", {0.5f, 1.0f}, {0.0f, -36.0f}, {1000.0f, 150.0f});
    banner->AddComponent<Platform::CanvasGroup>()->BlocksRaycasts = false;
    UiParts::AddImage(*banner, Palette::Coral, 40.0f)->RaycastTarget = false;
    UiParts::AddText(*banner, "Text", Velk::Games::Skarn::SaveFailureNotice::Message, 44.0f, Palette::Ink,
                     {0.5f, 0.5f}, {0.0f, 0.0f}, {940.0f, 130.0f});
    banner->SetActive(false);
    notice->_banner = banner;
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
    AddSaveFailureNotice(*root);
    return canvas;
}

} // namespace Skarn::Content
