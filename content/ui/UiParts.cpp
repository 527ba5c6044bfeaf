/*
 * Assembles the pieces of a screen as game objects with their components already set up. AddRect
 * is the base for placed children: AddText and AddButton start from it, and AddIcon is a text
 * whose string is one encoded code point. MakePanelRoot, AddPopIn and AddPulse instead add motion
 * to an object the caller already has, through tweeners whose tag says which occasion they belong
 * to. No state is kept between calls, so everything built here lives in the scene and in the
 * returned pointers.
 */
#include "content/ui/UiParts.h"

#include <algorithm>

#include "framework/ui/VelkButton.h"
#include "framework/utils/TweenerAnimator.h"
#include "framework/utils/TweenerCanvasGroupAlfa.h"
#include "framework/utils/TweenerScale.h"
#include "platform/math/AnimationCurve.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Utf8.h"

namespace Skarn::Content {

using Platform::GameObject;
using Platform::Vector2;
using Velk::Utils::TweenerTags;

GameObject* UiParts::AddRect(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                             Vector2 size) {
    GameObject* object = GameObject::Create(name, &parent.GetTransform());
    object->AddComponent<Platform::RectTransform>()->Place(anchor, position, size);
    return object;
}

GameObject* UiParts::AddStretched(GameObject& parent, const std::string& name) {
    GameObject* object = GameObject::Create(name, &parent.GetTransform());
    object->AddComponent<Platform::RectTransform>()->Stretch();
    return object;
}

// A cornerRadius of zero or less leaves the new image's shape as it is by default, so SetRounded
// is called only for positive values.
Platform::Image* UiParts::AddImage(GameObject& object, const Platform::Color& color, float cornerRadius) {
    auto* image = object.AddComponent<Platform::Image>();
    image->SetColor(color);
    if (cornerRadius > 0.0f) image->SetRounded(cornerRadius);
    return image;
}

Platform::Text* UiParts::AddText(GameObject& parent, const std::string& name, const std::string& text,
                                 float fontSize, const Platform::Color& color, Vector2 anchor, Vector2 position,
                                 Vector2 size, Platform::Text::Horizontal horizontal) {
    GameObject* object = AddRect(parent, name, anchor, position, size);
    auto* label = object->AddComponent<Platform::Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetColor(color);
    label->SetAlignment(horizontal, Platform::Text::Vertical::Middle);
    label->RaycastTarget = false;
    return label;
}

Platform::Text* UiParts::AddIcon(GameObject& parent, const std::string& name, char32_t icon, float size,
                                 const Platform::Color& color, Vector2 anchor, Vector2 position) {
    // The box is a fifth larger than the font size, which leaves some room around the glyph: size
    // 50 gives 60 x 60. The alignment is AddText's default, so the icon is centred in it.
    return AddText(parent, name, Platform::Utf8::FromCodePoint(icon), size, color, anchor, position,
                   {size * 1.2f, size * 1.2f});
}

Velk::UI::VelkButton* UiParts::AddButton(GameObject& parent, const std::string& name, const Platform::Color& color,
                                         Vector2 anchor, Vector2 position, Vector2 size, TouchGrowth growth) {
    GameObject* object = AddRect(parent, name, anchor, position, size);
    // Half the height as radius turns the short sides into half circles: a face 400 x 120 gets a
    // radius of 60, and one as wide as it is high becomes a circle.
    AddImage(*object, color, size.y * 0.5f);
    if (growth != TouchGrowth::None && (size.x < MinimumTouchTarget || size.y < MinimumTouchTarget)) {
        // Not drawn, but hit: a touch there goes to the button as one on its face does.
        const Vector2 pinned = growth == TouchGrowth::Upward ? Vector2{0.5f, 1.0f} : Vector2{0.5f, 0.5f};
        // Each dimension is raised on its own, so a face of 400 x 120 gets a target of 400 x 236.
        // Pinned at the centre it reaches 58 units past the face above and below; pinned at the
        // bottom edge (y = 1, as y runs down) it reaches 116 above and nothing below. A face that
        // is too narrow is widened evenly to both sides in either case.
        GameObject* target = AddRect(*object, "TouchTarget", pinned, {0.0f, 0.0f},
                                     {std::max(size.x, MinimumTouchTarget), std::max(size.y, MinimumTouchTarget)});
        AddImage(*target, Platform::Color{0.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
    }
    object->AddComponent<Platform::Button>();
    return object->AddComponent<Velk::UI::VelkButton>();
}

// Adds the RectTransform itself, so object should come without one, unlike the objects AddRect and
// AddStretched return.
void UiParts::MakePanelRoot(GameObject& object) {
    // A panel keeps out of a notch's and a home bar's way; its canvas still covers the whole screen.
    auto* rect = object.AddComponent<Platform::RectTransform>();
    rect->Stretch();
    rect->FitsSafeArea = true;
    object.AddComponent<Platform::CanvasGroup>();
    // Both fades are tweeners of the same type on the same object and run in opposite directions,
    // so the tag is what tells them apart.
    auto* fadeIn = object.AddComponent<Velk::Utils::TweenerCanvasGroupAlfa>();
    fadeIn->_tag = TweenerTags::PANEL_OPEN;
    fadeIn->_from = 0.0f;
    fadeIn->_to = 1.0f;
    fadeIn->_duration = 0.2f;
    fadeIn->_animationCurve = Platform::AnimationCurve::EaseOut();
    auto* fadeOut = object.AddComponent<Velk::Utils::TweenerCanvasGroupAlfa>();
    fadeOut->_tag = TweenerTags::PANEL_CLOSE;
    fadeOut->_from = 1.0f;
    fadeOut->_to = 0.0f;
    fadeOut->_duration = 0.15f;
    fadeOut->_animationCurve = Platform::AnimationCurve::EaseIn();
    // Comes after both tweeners, the same order that AddPulse asks of its callers.
    object.AddComponent<Velk::Utils::TweenerAnimator>();
}

void UiParts::AddPopIn(GameObject& card) {
    auto* pop = card.AddComponent<Velk::Utils::TweenerScale>();
    // Shares its tag with the root's fade in, so both belong to the opening; the pop runs 0.05 s
    // longer than the fade. There is no counterpart for closing, where only the root's fade out is
    // set up.
    pop->_tag = TweenerTags::PANEL_OPEN;
    pop->_from = {0.85f, 0.85f, 1.0f};
    pop->_to = {1.0f, 1.0f, 1.0f};
    pop->_duration = 0.25f;
    // Past the full size at two thirds of the way, then settling.
    pop->_animationCurve = Platform::AnimationCurve({Platform::Keyframe{0.0f, 0.0f, 0.0f, 3.0f},
                                                     Platform::Keyframe{0.65f, 1.08f, 0.0f, 0.0f},
                                                     Platform::Keyframe{1.0f, 1.0f, 0.0f, 0.0f}});
}

// The object grows from its normal size to scale in x and y, while z stays at 1. The tag ties the
// motion to enabling and not to a panel's opening or closing.
void UiParts::AddPulse(GameObject& object, float scale, float duration) {
    auto* pulse = object.AddComponent<Velk::Utils::TweenerScale>();
    pulse->_tag = TweenerTags::PLAY_ON_ENABLE;
    pulse->_from = {1.0f, 1.0f, 1.0f};
    pulse->_to = {scale, scale, 1.0f};
    pulse->_duration = duration;
    pulse->_loop = true;
    // The curve ends at the value it starts from, so the loop restarts without a jump. With scale
    // 1.1 and duration 2 the object is at 1.1 after one second and back at 1.0 after two.
    pulse->_animationCurve = Platform::AnimationCurve({Platform::Keyframe{0.0f, 0.0f, 0.0f, 0.0f},
                                                       Platform::Keyframe{0.5f, 1.0f, 0.0f, 0.0f},
                                                       Platform::Keyframe{1.0f, 0.0f, 0.0f, 0.0f}});
}

} // namespace Skarn::Content
