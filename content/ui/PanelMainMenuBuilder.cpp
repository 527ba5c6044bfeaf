/*
 * Assembles the main menu as a tree of UI objects under the canvas and hands the parts that change
 * or react to two scripts: PanelMainMenu on the root and DailyGemsController on the daily widget.
 * Build makes the root and its portrait column, then calls BuildDailyGems to hang the widget in
 * that column. The number texts start as placeholders such as +0. Positions are offsets from an
 * anchor with y growing downward, so parts tied to the bottom edge have negative offsets.
 */
#include "content/ui/PanelMainMenuBuilder.h"

#include "content/ui/MenuParts.h"
#include "content/ui/UiParts.h"
#include "framework/ui/VelkButton.h"
#include "framework/utils/TweenerAnimator.h"
#include "framework/utils/TweenerCanvasGroupAlfa.h"
#include "framework/utils/TweenerPositionAnchored.h"
#include "game/progression/DailyGemsController.h"
#include "game/ui/PanelMainMenu.h"
#include "platform/math/AnimationCurve.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Skarn::Content {

using Platform::GameObject;
using Palette = UiParts::Palette;
using Velk::Utils::TweenerTags;

namespace {

// Shared by the game's title and the paid gems; the alpha of 0.55 lets the background show
// through.
constexpr Platform::Color TitleShadow{0.03f, 0.04f, 0.10f, 0.55f};

// The gems just received rise and fade above the widget each time it is shown.
void AddRiseAndFade(GameObject& anim) {
    // At its start the 110 high box is centred 120 above the widget's centre, so it spans -175 to
    // -65 and covers the top 30 units of the claim button, which begins at -95. The group lets
    // taps through there.
    anim.AddComponent<Platform::CanvasGroup>()->BlocksRaycasts = false;
    auto* rise = anim.AddComponent<Velk::Utils::TweenerPositionAnchored>();
    rise->_tag = TweenerTags::PLAY_ON_ENABLE;
    // Anchored positions, not offsets from where the object stands: -120 has to match the y its
    // caller places it at, or it would jump when the tween starts. It climbs 110 units, quickly at
    // first and then slower.
    rise->_from = {0.0f, -120.0f, 0.0f};
    rise->_to = {0.0f, -230.0f, 0.0f};
    rise->_duration = 1.4f;
    rise->_animationCurve = Platform::AnimationCurve::EaseOut();
    auto* fade = anim.AddComponent<Velk::Utils::TweenerCanvasGroupAlfa>();
    fade->_tag = TweenerTags::PLAY_ON_ENABLE;
    fade->_from = 1.0f;
    fade->_to = 0.0f;
    // The delay keeps the number readable before it fades. 0.6 + 0.8 = 1.4 s, so it disappears
    // just as the rise ends; change these times together with the rise's duration.
    fade->_delay = 0.6f;
    fade->_duration = 0.8f;
    anim.AddComponent<Velk::Utils::TweenerAnimator>();
}

} // namespace

// Builds the claimable and the waiting state over the same area, and the received gems above them.
// The controller goes on the widget that holds all three, so switching one of them off does not
// switch off the controller.
Velk::Games::Skarn::DailyGemsController* PanelMainMenuBuilder::BuildDailyGems(GameObject& parent,
                                                                             const Velk::Games::Skarn::DailyGemsDef& daily) {
    GameObject* widget = UiParts::AddRect(parent, "DailyGems", {0.5f, 0.0f}, {0.0f, 560.0f}, {760.0f, 190.0f});

    // Claimable: one wide button with the gift and the gems on offer.
    GameObject* active = UiParts::AddStretched(*widget, "Active");
    Velk::UI::VelkButton* claim = UiParts::AddButton(*active, "ClaimButton", Palette::Green, {0.5f, 0.5f},
                                                     {0.0f, 0.0f}, {760.0f, 190.0f});
    GameObject& button = claim->GetGameObject();
    UiParts::AddIcon(button, "GiftIcon", Platform::Icons::Gift, 100.0f, Palette::White, {0.0f, 0.5f}, {40.0f, 0.0f});
    // The two lines share the button's height without overlapping: the label spans -73 to -3
    // around the centre, the gems -3 to 83. Both sit 20 to the left.
    UiParts::AddText(button, "Label", "DAILY GEMS", 54.0f, Palette::White, {0.5f, 0.5f}, {-20.0f, -38.0f},
                     {420.0f, 70.0f});
    Platform::Text* activeGems = UiParts::AddText(button, "Gems", "+0", 70.0f, Palette::White, {0.5f, 0.5f},
                                                  {-20.0f, 40.0f}, {420.0f, 86.0f});
    UiParts::AddIcon(button, "GemIcon", Platform::Icons::Gem, 96.0f, Palette::White, {1.0f, 0.5f}, {-40.0f, 0.0f});
    // A gentle breathing while claimable, so the eye finds it.
    UiParts::AddPulse(button, 1.04f, 1.2f);
    // The animator goes on the same object as the tweeners it belongs to, as in AddRiseAndFade.
    button.AddComponent<Velk::Utils::TweenerAnimator>();

    // Waiting: the countdown and the gems of the next claim, in a darker pill.
    GameObject* inactive = UiParts::AddStretched(*widget, "Inactive");
    // A corner radius of 95 is half the height of 190, which makes the ends full half circles. The
    // pill only informs, so it takes no touches.
    UiParts::AddImage(*inactive, Palette::Shade, 95.0f)->RaycastTarget = false;
    UiParts::AddIcon(*inactive, "TimerIcon", Platform::Icons::Timer, 90.0f, Palette::Muted, {0.0f, 0.5f}, {40.0f, 0.0f});
    UiParts::AddText(*inactive, "Label", "NEXT GEMS IN", 44.0f, Palette::Muted, {0.5f, 0.5f}, {-30.0f, -42.0f},
                     {440.0f, 60.0f});
    Platform::Text* time = UiParts::AddText(*inactive, "Time", "00:00:00", 72.0f, Palette::White, {0.5f, 0.5f},
                                            {-30.0f, 36.0f}, {440.0f, 90.0f});
    Platform::Text* nextGems = UiParts::AddText(*inactive, "Gems", "+0", 60.0f, Palette::Gem, {1.0f, 0.5f},
                                                {-40.0f, 0.0f}, {170.0f, 80.0f}, Platform::Text::Horizontal::Right);

    // The gems just paid.
    GameObject* anim = UiParts::AddRect(*widget, "Received", {0.5f, 0.5f}, {0.0f, -120.0f}, {400.0f, 110.0f});
    // Right-aligned, so the last digit stays next to the icon however long the number gets: the
    // text box ends at -40 + 130 = 90 and the icon begins at 140 - 45 = 95.
    Platform::Text* paid = UiParts::AddText(*anim, "Gems", "+0", 90.0f, Palette::Gold, {0.5f, 0.5f}, {-40.0f, 0.0f},
                                            {260.0f, 110.0f}, Platform::Text::Horizontal::Right);
    paid->SetShadow(TitleShadow, {0.0f, 6.0f});
    UiParts::AddIcon(*anim, "GemIcon", Platform::Icons::Gem, 90.0f, Palette::Gem, {0.5f, 0.5f}, {140.0f, 0.0f});
    AddRiseAndFade(*anim);

    // Added once every part it refers to exists. The three state objects are all left switched on
    // here and handed over as references.
    auto* controller = widget->AddComponent<Velk::Games::Skarn::DailyGemsController>();
    controller->Tiers = daily.Tiers;
    controller->_mode = daily.Mode;
    controller->_activeGameObject = active;
    controller->_inactiveGameObject = inactive;
    controller->_animGameObject = anim;
    controller->_activeButton = claim;
    controller->_gemsActiveText = activeGems;
    controller->_gemsInactiveText = nextGems;
    controller->_gemsAnimText = paid;
    controller->_timeText = time;
    return controller;
}

// The root covers the whole window, but the visible parts go into the column, so those anchored to
// an edge, such as the gems pill, stay within the portrait layout in a landscape window.
Velk::Games::Skarn::PanelMainMenu* PanelMainMenuBuilder::Build(GameObject& canvas,
                                                               const Velk::Games::Skarn::DailyGemsDef& daily) {
    GameObject* root = GameObject::Create("PanelMainMenu", &canvas.GetTransform());
    UiParts::MakePanelRoot(*root);
    auto* panel = root->AddComponent<Velk::Games::Skarn::PanelMainMenu>();
    GameObject* column = MenuParts::AddColumn(*root);

    GameObject* title = UiParts::AddRect(*column, "Title", {0.5f, 0.0f}, {0.0f, 250.0f}, {1000.0f, 240.0f});
    Platform::Text* name = UiParts::AddText(*title, "Name", "SKARN", 210.0f, Palette::White, {0.5f, 0.5f},
                                            {0.0f, 0.0f}, {1000.0f, 240.0f});
    name->SetShadow(TitleShadow, {0.0f, 10.0f});
    // The title starts 160 higher, with its top at 90 instead of 250, and slides down into place.
    MenuParts::AddSlideIn(*title, {0.0f, -160.0f});

    panel->_gemsText = MenuParts::AddGemsPill(*column, {1.0f, 0.0f}, {-40.0f, 85.0f});

    // The returned controller is not kept: the widget belongs to the column, and the panel gets no
    // reference to it.
    BuildDailyGems(*column, daily);

    // Clear of the game-over panel's menu button (from 1340 down), its touch target too (it grows upward
    // only), so a double tap there does not start a run; it and the row below stay still while the menu fades in, for the same reason.
    panel->_startGameButton = UiParts::AddButton(*column, "StartButton", Palette::Blue, {0.5f, 1.0f},
                                                 {0.0f, -610.0f}, {620.0f, 210.0f}, UiParts::TouchGrowth::Upward);
    GameObject& start = panel->_startGameButton->GetGameObject();
    UiParts::AddIcon(start, "PlayIcon", Platform::Icons::Play, 130.0f, Palette::White, {0.0f, 0.5f}, {50.0f, 0.0f});
    UiParts::AddText(start, "Label", "PLAY", 110.0f, Palette::White, {0.5f, 0.5f}, {45.0f, 0.0f}, {400.0f, 150.0f});

    // Settings, shop, leaderboard, achievements in a row near the bottom.
    GameObject* row = UiParts::AddRect(*column, "Buttons", {0.5f, 1.0f}, {0.0f, -220.0f}, {960.0f, 200.0f});
    constexpr float Size = 180.0f;
    // Distance between button centres, which lie at -360, -120, 120 and 360. Faces of 180 leave
    // gaps of 60, and the outer edges at 450 either side fit the row's half width of 480.
    constexpr float Step = 240.0f;
    panel->_settingsButton = MenuParts::AddIconButton(*row, "SettingsButton", Platform::Icons::Gear, {0.5f, 0.5f},
                                                      {-1.5f * Step, 0.0f}, Size);
    panel->_shopButton = MenuParts::AddIconButton(*row, "ShopButton", Platform::Icons::Shop, {0.5f, 0.5f},
                                                  {-0.5f * Step, 0.0f}, Size);
    panel->_leaderboardButton = MenuParts::AddIconButton(*row, "LeaderboardButton", Platform::Icons::Leaderboard,
                                                         {0.5f, 0.5f}, {0.5f * Step, 0.0f}, Size);
    panel->_achievementButton = MenuParts::AddIconButton(*row, "AchievementsButton", Platform::Icons::Medal,
                                                         {0.5f, 0.5f}, {1.5f * Step, 0.0f}, Size);

    // The marker: a coral badge at the shop button's top right corner that pulses.
    GameObject* marker = UiParts::AddRect(panel->_shopButton->GetGameObject(), "CanBuyCallToAction", {1.0f, 0.0f},
                                          {20.0f, -20.0f}, {76.0f, 76.0f});
    // Radius 38 is half of 76, which makes a circle. It lies over the shop button's corner, so it
    // lets touches through to the button.
    UiParts::AddImage(*marker, Palette::Coral, 38.0f)->RaycastTarget = false;
    UiParts::AddText(*marker, "Mark", "!", 56.0f, Palette::White, {0.5f, 0.5f}, {0.0f, 0.0f}, {76.0f, 76.0f});
    UiParts::AddPulse(*marker, 1.2f, 0.9f);
    marker->AddComponent<Velk::Utils::TweenerAnimator>();
    // Hidden from the start; the panel receives the reference through which it can be shown.
    marker->SetActive(false);
    panel->CanBuyCallToAction = marker;
    return panel;
}

} // namespace Skarn::Content
