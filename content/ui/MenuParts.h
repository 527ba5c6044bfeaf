#pragma once
#include "platform/math/Math.h"

namespace Platform {
class GameObject;
class Text;
}
namespace Velk::UI {
class VelkButton;
}

namespace Skarn::Content {

// Pieces shared by the main menu, the settings, the shop and the game panel, on top of UiParts.
class MenuParts {
public:
    // The phone layout: a 1080 x 1920 rectangle in the middle of a panel root that covers the window, so
    // anchors at its edges stay in the portrait column of a landscape window.
    static Platform::GameObject* AddColumn(Platform::GameObject& root);
    // A round button (diameter size) with one icon glyph in the middle.
    static Velk::UI::VelkButton* AddIconButton(Platform::GameObject& parent, const char* name, char32_t icon,
                                               Platform::Vector2 anchor, Platform::Vector2 position, float size);
    // The gem balance in a pill with its icon; returns the number's text.
    static Platform::Text* AddGemsPill(Platform::GameObject& parent, Platform::Vector2 anchor,
                                             Platform::Vector2 position);
    // A slide of the given offset into place on opening (0.25 s, easing out).
    static void AddSlideIn(Platform::GameObject& object, Platform::Vector2 from);
};

} // namespace Skarn::Content
