#include "content/ui/PanelGameOverBuilder.h"

#include "content/ui/UiParts.h"
#include "framework/ui/VelkButton.h"
#include "game/ui/PanelGameOver.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CollapsingColumn.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"

namespace Skarn::Content {

using Platform::GameObject;
using Palette = UiParts::Palette;

Velk::Games::Skarn::PanelGameOver* PanelGameOverBuilder::Build(GameObject& canvas) {
    GameObject* root = GameObject::Create("PanelGameOver", &canvas.GetTransform());
    UiParts::MakePanelRoot(*root);
    auto* panel = root->AddComponent<Velk::Games::Skarn::PanelGameOver>();

    // Takes every touch that misses the card, so nothing underneath reacts.
    UiParts::AddImage(*UiParts::AddStretched(*root, "Backdrop"), Palette::Backdrop, 0.0f);

    GameObject* card = UiParts::AddRect(*root, "Card", {0.5f, 0.5f}, {0.0f, 0.0f}, {860.0f, 1240.0f});
    UiParts::AddImage(*card, Palette::Ink, 64.0f);
    UiParts::AddPopIn(*card);

    UiParts::AddText(*card, "Title", "GAME OVER", 96.0f, Palette::Coral, {0.5f, 0.0f}, {0.0f, 60.0f},
                     {800.0f, 130.0f});
    UiParts::AddText(*card, "ScoreLabel", "SCORE", 46.0f, Palette::Muted, {0.5f, 0.0f}, {0.0f, 225.0f},
                     {800.0f, 60.0f});
    panel->_scoreText = UiParts::AddText(*card, "Score", "0", 170.0f, Palette::White, {0.5f, 0.0f},
                                         {0.0f, 285.0f}, {800.0f, 190.0f});

    // Best score and gems side by side, each with its icon.
    GameObject* best = UiParts::AddRect(*card, "Best", {0.5f, 0.0f}, {-200.0f, 510.0f}, {360.0f, 200.0f});
    UiParts::AddText(*best, "BestLabel", "BEST", 46.0f, Palette::Muted, {0.5f, 0.0f}, {0.0f, 0.0f}, {360.0f, 60.0f});
    UiParts::AddIcon(*best, "TrophyIcon", Platform::Icons::Trophy, 72.0f, Palette::Gold, {0.0f, 1.0f}, {30.0f, -20.0f});
    panel->_bestScoreText = UiParts::AddText(*best, "BestScore", "0", 84.0f, Palette::Gold, {0.0f, 1.0f},
                                             {130.0f, -20.0f}, {230.0f, 110.0f}, Platform::Text::Horizontal::Left);

    GameObject* gems = UiParts::AddRect(*card, "Gems", {0.5f, 0.0f}, {200.0f, 510.0f}, {360.0f, 200.0f});
    UiParts::AddText(*gems, "GemsLabel", "GEMS", 46.0f, Palette::Muted, {0.5f, 0.0f}, {0.0f, 0.0f}, {360.0f, 60.0f});
    UiParts::AddIcon(*gems, "GemIcon", Platform::Icons::Gem, 72.0f, Palette::Gem, {0.0f, 1.0f}, {30.0f, -20.0f});
    panel->_gemsText = UiParts::AddText(*gems, "GemsValue", "0", 84.0f, Palette::White, {0.0f, 1.0f},
                                        {130.0f, -20.0f}, {230.0f, 110.0f}, Platform::Text::Horizontal::Left);

    // The offer: a video for gems.
    panel->_rewardButton = UiParts::AddButton(*card, "RewardButton", Palette::Green, {0.5f, 0.0f},
                                              {0.0f, 790.0f}, {640.0f, 160.0f});
    GameObject& reward = panel->_rewardButton->GetGameObject();
    UiParts::AddIcon(reward, "VideoIcon", Platform::Icons::Video, 84.0f, Palette::White, {0.0f, 0.5f}, {50.0f, 0.0f});
    panel->_rewardGemText = UiParts::AddText(reward, "RewardGems", "+0", 84.0f, Palette::White, {0.5f, 0.5f},
                                             {10.0f, 0.0f}, {300.0f, 120.0f});
    UiParts::AddIcon(reward, "GemIcon", Platform::Icons::Gem, 84.0f, Palette::White, {1.0f, 0.5f}, {-50.0f, 0.0f});

    // Its touch target is its face: the band between the main menu's PLAY and its round buttons, which
    // open under a second tap at the same place, is no taller.
    panel->_goToMainMenuButton = UiParts::AddButton(*card, "MenuButton", Palette::Blue, {0.5f, 0.0f},
                                                    {0.0f, 1000.0f}, {640.0f, 160.0f}, UiParts::TouchGrowth::None);
    GameObject& menu = panel->_goToMainMenuButton->GetGameObject();
    UiParts::AddIcon(menu, "HomeIcon", Platform::Icons::Home, 84.0f, Palette::White, {0.0f, 0.5f}, {50.0f, 0.0f});
    UiParts::AddText(menu, "Label", "MENU", 72.0f, Palette::White, {0.5f, 0.5f}, {20.0f, 0.0f}, {400.0f, 120.0f});

    // Without the offer the menu button moves up into its place and the card ends below it.
    card->AddComponent<Platform::CollapsingColumn>();
    return panel;
}

} // namespace Skarn::Content
