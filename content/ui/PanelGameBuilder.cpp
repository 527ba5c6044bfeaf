/*
 * Builds the in-game panel from back to front: two invisible touch halves, then the bar with the
 * counters, then the controls hint. The touch halves come first and everything above them lets
 * touches through, so steering works over the whole screen. The panel component receives the
 * buttons, texts, pop animator and hint that it changes during a run, while the helpers in the
 * unnamed namespace each build one of these pieces.
 */
#include "content/ui/PanelGameBuilder.h"

#include "content/ui/MenuParts.h"
#include "content/ui/UiParts.h"
#include "framework/ui/NonDrawingGraphic.h"
#include "framework/ui/VelkButton.h"
#include "framework/utils/TweenerAnimator.h"
#include "framework/utils/TweenerCanvasGroupAlfa.h"
#include "framework/utils/TweenerScale.h"
#include "game/ui/PanelGame.h"
#include "platform/math/AnimationCurve.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Utf8.h"

namespace Skarn::Content {

using Platform::GameObject;
using Platform::Vector2;
using Palette = UiParts::Palette;
using Velk::Utils::TweenerTags;

namespace {

// An invisible half of the screen that takes touches.
Velk::UI::VelkButton* AddTapArea(GameObject& panel, const char* name, float anchorMinX, float anchorMaxX) {
    // The rectangle comes from the anchors alone: with a zero SizeDelta it fills exactly the given
    // share of the panel's width and its full height, at any window size.
    GameObject* area = GameObject::Create(name, &panel.GetTransform());
    auto* rect = area->AddComponent<Platform::RectTransform>();
    rect->SetAnchors({anchorMinX, 0.0f}, {anchorMaxX, 1.0f});
    rect->SizeDelta = {0.0f, 0.0f};
    // Gives the button a graphic to be touched on without drawing anything.
    area->AddComponent<Velk::UI::NonDrawingGraphic>();
    return area->AddComponent<Velk::UI::VelkButton>();
}

// A short pop: up to 135 % and back in 0.2 s.
void AddPop(GameObject& counter) {
    auto* pop = counter.AddComponent<Velk::Utils::TweenerScale>();
    // A tag of its own lets the pop be played by itself each time it is wanted.
    pop->_tag = TweenerTags::CUSTOM_1;
    pop->_from = {1.0f, 1.0f, 1.0f};
    pop->_to = {1.35f, 1.35f, 1.0f};
    pop->_duration = 0.2f;
    // The curve rises to 1 at 30 % of the time and is back at 0 at the end, so the scale peaks
    // after 0.06 s and finishes on _from. The counter therefore returns to its normal size without
    // a second tween. The zero tangents make the turns soft.
    pop->_animationCurve = Platform::AnimationCurve({Platform::Keyframe{0.0f, 0.0f, 0.0f, 0.0f},
                                                     Platform::Keyframe{0.3f, 1.0f, 0.0f, 0.0f},
                                                     Platform::Keyframe{1.0f, 0.0f, 0.0f, 0.0f}});
}

GameObject* AddControlsHint(GameObject& panel) {
    GameObject* hint = UiParts::AddRect(panel, "ControlsHint", {0.5f, 1.0f}, {0.0f, -300.0f}, {940.0f, 190.0f});
    UiParts::AddImage(*hint, Palette::Shade, 95.0f)->RaycastTarget = false;
    // The group covers the icons and the label as well, so touches on any part of the hint reach
    // the tap areas. The fade below also works through this group's alpha.
    hint->AddComponent<Platform::CanvasGroup>()->BlocksRaycasts = false;
    UiParts::AddIcon(*hint, "Left", Platform::Icons::ArrowLeft, 110.0f, Palette::White, {0.0f, 0.5f}, {30.0f, 0.0f});
    UiParts::AddIcon(*hint, "Right", Platform::Icons::ArrowRight, 110.0f, Palette::White, {1.0f, 0.5f},
                     {-30.0f, 0.0f});
    UiParts::AddText(*hint, "Label", "Tap left or right\nto change lanes", 50.0f, Palette::White, {0.5f, 0.5f},
                     {0.0f, 0.0f}, {640.0f, 170.0f});
    // Fades out once the player has changed lanes.
    auto* fade = hint->AddComponent<Velk::Utils::TweenerCanvasGroupAlfa>();
    // A different tag from the opening tweens, so opening the panel does not fade the hint.
    fade->_tag = TweenerTags::CUSTOM_EXIT;
    fade->_from = 1.0f;
    fade->_to = 0.0f;
    fade->_duration = 0.4f;
    // A gentle breathing while it shows, so the eye finds it.
    UiParts::AddPulse(*hint, 1.05f, 1.2f);
    hint->AddComponent<Velk::Utils::TweenerAnimator>();
    return hint;
}

} // namespace

Velk::Games::Skarn::PanelGame* PanelGameBuilder::Build(GameObject& canvas) {
    GameObject* root = GameObject::Create("PanelGame", &canvas.GetTransform());
    UiParts::MakePanelRoot(*root);
    auto* panel = root->AddComponent<Velk::Games::Skarn::PanelGame>();

    // The halves meet at 0.5 with neither a gap nor an overlap, so a touch belongs to one side.
    panel->_tapScreenLeftButton = AddTapArea(*root, "TapScreenLeft", 0.0f, 0.5f);
    panel->_tapScreenRightButton = AddTapArea(*root, "TapScreenRight", 0.5f, 1.0f);

    // Drawn over the tap areas but not touchable: touches on the bar still steer. The phone layout's
    // width, centred: in a landscape window the counters stay by the path.
    GameObject* bar = UiParts::AddRect(*root, "TopBar", {0.5f, 0.0f}, {0.0f, 0.0f},
                                       {Platform::Canvas::ReferenceWidth, 260.0f});
    // One switch for the whole bar: the pills below keep their images' default raycast setting and
    // rely on this group.
    bar->AddComponent<Platform::CanvasGroup>()->BlocksRaycasts = false;
    // It slides down into place as the panel fades in.
    MenuParts::AddSlideIn(*bar, {0.0f, -180.0f});

    GameObject* scorePill = UiParts::AddRect(*bar, "Score", {0.5f, 0.0f}, {0.0f, 70.0f}, {380.0f, 170.0f});
    UiParts::AddImage(*scorePill, Palette::Shade, 85.0f);
    panel->_currentScoreText = UiParts::AddText(*scorePill, "CurrentScore", "0", 120.0f, Palette::White,
                                                {0.5f, 0.5f}, {0.0f, 0.0f}, {360.0f, 160.0f});

    GameObject* gemsPill = UiParts::AddRect(*bar, "Gems", {1.0f, 0.0f}, {-30.0f, 90.0f}, {280.0f, 130.0f});
    UiParts::AddImage(*gemsPill, Palette::Shade, 65.0f);
    // The pop scales this inner object, so the icon and the number jump while the pill behind them
    // stays still.
    GameObject* counter = UiParts::AddStretched(*gemsPill, "Counter");
    UiParts::AddIcon(*counter, "GemIcon", Platform::Icons::Gem, 80.0f, Palette::Gem, {0.0f, 0.5f}, {20.0f, 0.0f});
    panel->_currentGemsText = UiParts::AddText(*counter, "CurrentGems", "0", 80.0f, Palette::White, {1.0f, 0.5f},
                                               {-30.0f, 0.0f}, {160.0f, 110.0f}, Platform::Text::Horizontal::Right);
    AddPop(*counter);
    // Kept by the panel, which needs it to start the pop.
    panel->_gemsPopAnimator = counter->AddComponent<Velk::Utils::TweenerAnimator>();

    // A child of the root and not of the bar, so it does not slide in with the counters.
    panel->_controlsHint = AddControlsHint(*root);
    return panel;
}

} // namespace Skarn::Content
