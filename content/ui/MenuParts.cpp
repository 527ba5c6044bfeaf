/*
 * Composes small menu pieces from the UiParts helpers, so that the panels share the same sizes and
 * colours. Each function attaches its piece to the object passed in, and those that create
 * something return the part the caller goes on to use, such as the button or the number's text.
 */
#include "content/ui/MenuParts.h"

#include "content/ui/UiParts.h"
#include "framework/ui/VelkButton.h"
#include "framework/utils/TweenerPositionAnchored.h"
#include "platform/math/AnimationCurve.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Skarn::Content {

using Platform::GameObject;
using Palette = UiParts::Palette;

GameObject* MenuParts::AddColumn(GameObject& root) {
    return UiParts::AddRect(root, "Column", {0.5f, 0.5f}, {0.0f, 0.0f}, {1080.0f, 1920.0f});
}

Velk::UI::VelkButton* MenuParts::AddIconButton(GameObject& parent, const char* name, char32_t icon,
                                               Platform::Vector2 anchor, Platform::Vector2 position, float size) {
    // The button is square and its glyph takes 52 % of the side: a size of 180 gives an icon of
    // 93.6.
    Velk::UI::VelkButton* button = UiParts::AddButton(parent, name, Palette::Ink, anchor, position, {size, size});
    UiParts::AddIcon(button->GetGameObject(), "Icon", icon, size * 0.52f, Palette::White, {0.5f, 0.5f}, {0.0f, 0.0f});
    return button;
}

Platform::Text* MenuParts::AddGemsPill(GameObject& parent, Platform::Vector2 anchor, Platform::Vector2 position) {
    GameObject* pill = UiParts::AddRect(parent, "Gems", anchor, position, {330.0f, 130.0f});
    // The pill is display only, so touches pass through its background.
    UiParts::AddImage(*pill, Palette::Shade, 65.0f)->RaycastTarget = false;
    UiParts::AddIcon(*pill, "GemIcon", Platform::Icons::Gem, 80.0f, Palette::Gem, {0.0f, 0.5f}, {24.0f, 0.0f});
    return UiParts::AddText(*pill, "Value", "0", 80.0f, Palette::White, {1.0f, 0.5f}, {-34.0f, 0.0f},
                            {200.0f, 110.0f}, Platform::Text::Horizontal::Right);
}

void MenuParts::AddSlideIn(GameObject& object, Platform::Vector2 from) {
    // The resting place is read here, once, so the object needs its RectTransform and final
    // position before this call. A title at (0, 250) with an offset of (0, -160) starts at (0, 90)
    // and ends at (0, 250).
    const Platform::Vector2 at = object.GetComponent<Platform::RectTransform>()->AnchoredPosition;
    auto* slide = object.AddComponent<Velk::Utils::TweenerPositionAnchored>();
    slide->_tag = Velk::Utils::TweenerTags::PANEL_OPEN;
    slide->_from = {at.x + from.x, at.y + from.y, 0.0f};
    slide->_to = {at.x, at.y, 0.0f};
    slide->_duration = 0.25f;
    slide->_animationCurve = Platform::AnimationCurve::EaseOut();
}

} // namespace Skarn::Content
