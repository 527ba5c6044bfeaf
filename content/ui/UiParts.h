#pragma once
#include <string>

#include "platform/math/Math.h"
#include "platform/render/Color.h"
#include "platform/ui/Text.h"

namespace Platform {
class GameObject;
class Image;
}
namespace Velk::UI {
class VelkButton;
class VelkPanel;
}

namespace Skarn::Content {

// The building blocks of the game's screens, in canvas units of the 1080 x 1920 portrait reference (y
// down, positions relative to the anchor point, see RectTransform::Place), and the palette they share.
class UiParts {
public:
    struct Palette {
        static constexpr Platform::Color Ink{0.11f, 0.12f, 0.22f, 1.0f};        // cards
        static constexpr Platform::Color Shade{0.04f, 0.05f, 0.12f, 0.45f};     // pills over the sky
        static constexpr Platform::Color Backdrop{0.03f, 0.04f, 0.10f, 0.62f};  // behind a card
        static constexpr Platform::Color White{1.0f, 1.0f, 1.0f, 1.0f};
        static constexpr Platform::Color Muted{0.70f, 0.74f, 0.90f, 1.0f};      // labels
        static constexpr Platform::Color Gem{0.35f, 0.90f, 1.0f, 1.0f};
        static constexpr Platform::Color Gold{1.0f, 0.80f, 0.26f, 1.0f};
        static constexpr Platform::Color Coral{1.0f, 0.46f, 0.40f, 1.0f};
        static constexpr Platform::Color Blue{0.24f, 0.55f, 1.0f, 1.0f};
        static constexpr Platform::Color Green{0.18f, 0.74f, 0.44f, 1.0f};
    };

    // A child with a RectTransform placed at an anchor point of its parent (pivot at the same point).
    static Platform::GameObject* AddRect(Platform::GameObject& parent, const std::string& name,
                                         Platform::Vector2 anchor, Platform::Vector2 position,
                                         Platform::Vector2 size);
    // A child that fills its parent.
    static Platform::GameObject* AddStretched(Platform::GameObject& parent, const std::string& name);

    // A rounded (cornerRadius > 0) or square image over the whole of object.
    static Platform::Image* AddImage(Platform::GameObject& object, const Platform::Color& color,
                                     float cornerRadius);
    // A text filling a new child; not a raycast target, so touches pass through it.
    static Platform::Text* AddText(Platform::GameObject& parent, const std::string& name, const std::string& text,
                                   float fontSize, const Platform::Color& color, Platform::Vector2 anchor,
                                   Platform::Vector2 position, Platform::Vector2 size,
                                   Platform::Text::Horizontal horizontal = Platform::Text::Horizontal::Center);
    // An icon of the icon font as a text.
    static Platform::Text* AddIcon(Platform::GameObject& parent, const std::string& name, char32_t icon,
                                   float size, const Platform::Color& color, Platform::Vector2 anchor,
                                   Platform::Vector2 position);

    // The least width and height of a button's touch target, in canvas units: 44 CSS pixels on a
    // landscape phone 390 pixels high with a home bar (a canvas unit is 369 / 1920 pixels there), and no
    // more than the main menu's row of round buttons gives each of them (240 apart).
    static constexpr float MinimumTouchTarget = 236.0f;
    // A rounded button with a UI button (colour states) and a VelkButton; its label goes on children. One
    // smaller than MinimumTouchTarget takes touches in a rectangle that large around its face, as growth
    // says: Around (evenly), Upward (from its bottom edge) or None (its face alone), where the room beside
    // a face belongs to another screen's buttons that a second tap at the same place would reach.
    enum class TouchGrowth { Around, Upward, None };
    static Velk::UI::VelkButton* AddButton(Platform::GameObject& parent, const std::string& name,
                                           const Platform::Color& color, Platform::Vector2 anchor,
                                           Platform::Vector2 position, Platform::Vector2 size,
                                           TouchGrowth growth = TouchGrowth::Around);

    // Makes object a panel root: it fills the canvas, carries a CanvasGroup and the TweenerAnimator the
    // panel base needs (added before the panel script, which the caller adds next), and fades in over
    // 0.2 s on opening and out over 0.15 s on closing.
    static void MakePanelRoot(Platform::GameObject& object);
    // A "pop in" for a card of a panel: it grows from 85 % with a small overshoot in 0.25 s on opening.
    static void AddPopIn(Platform::GameObject& card);
    // A pulse that draws the eye while object is enabled: it grows to scale and back every duration
    // seconds, over and over. The caller adds the TweenerAnimator that plays it, after its other tweeners.
    static void AddPulse(Platform::GameObject& object, float scale, float duration);
};

} // namespace Skarn::Content
