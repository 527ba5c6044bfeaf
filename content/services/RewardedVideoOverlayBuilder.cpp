/*
 * Builds the object tree of the rewarded video overlay in code and returns its component. Build
 * lays a full-screen backdrop first, then the clip, the covering bars, the title, the countdown
 * and the close button, and that order matters because later siblings are drawn over earlier ones.
 * Along the way it hands the overlay the objects it works with: the screen, the clip's moving
 * items, the countdown text and the button. ContentSky reads a colour from the game definitions
 * that suits Build's sky parameter.
 */
#include "content/services/RewardedVideoOverlayBuilder.h"

#include <string>

#include "content/ContentRegistration.h"
#include "content/ui/UiParts.h"
#include "game/config/GameDefinitions.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/services/RewardedVideoOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"

namespace Skarn::Content {
namespace {
using Platform::Vector2;

constexpr float ClipWidth = 900.0f;
constexpr float ClipHeight = 1200.0f;
constexpr float LaneWidth = ClipWidth / 3.0f;
// Must divide ClipHeight without a remainder: the row count is truncated, so a leftover would show
// as a strip without tiles at one end of the clip.
constexpr float TileHeight = 200.0f;

const Platform::Color Backdrop{0.03f, 0.04f, 0.08f, 1.0f};  // a video ad covers the game whole
const Platform::Color TileLight{0.93f, 0.88f, 0.76f, 1.0f};
const Platform::Color TileDark{0.84f, 0.78f, 0.66f, 1.0f};
const Platform::Color ObstacleColor{0.86f, 0.34f, 0.30f, 1.0f};
const Platform::Color StarColor{1.0f, 0.82f, 0.20f, 1.0f};
const Platform::Color White{1.0f, 1.0f, 1.0f, 1.0f};

// The text goes on object itself and, unlike UiParts::AddText, stays a raycast target.
Platform::Text* Label(Platform::GameObject* object, const std::string& text, float size) {
    // Returned so that the caller can recolour it, as the stars do, or keep it, as the countdown
    // is kept.
    auto* label = object->AddComponent<Platform::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(White);
    label->SetAlignment(Platform::Text::Horizontal::Center, Platform::Text::Vertical::Middle);
    return label;
}
} // namespace

Platform::Color RewardedVideoOverlayBuilder::ContentSky() {
    const auto& ambients = Definitions().ambients;
    // With no ambients defined a pale blue stands in, because front() must not be called on an
    // empty list.
    const Platform::Vector4 fog = ambients.empty() ? Platform::Vector4{0.72f, 0.86f, 0.96f, 1.0f} : ambients.front().FogColor;
    // Alpha is forced to 1, so the clip's sky is opaque whatever the fog colour holds there.
    return {fog.r, fog.g, fog.b, 1.0f};
}

// The scope is a local variable, so it lasts until Build returns, after CloseButton, the last
// field, has been set. Keep new field assignments inside this function for the same reason.
Platform::RewardedVideoOverlay* RewardedVideoOverlayBuilder::Build(const Platform::Color& sky) {
    // The overlay wakes once its fields are set.
    Platform::Engine::BuildScope scope;
    const Vector2 centre{0.5f, 0.5f};
    Platform::GameObject* root = Platform::GameObject::Create(ObjectName);
    root->AddComponent<Platform::RectTransform>();
    auto* canvas = root->AddComponent<Platform::Canvas>();
    canvas->ScaleMode = Platform::Canvas::Scaling::ExpandToScreen;
    canvas->SetSortOrder(SortOrder);
    auto* overlay = root->AddComponent<Platform::RewardedVideoOverlay>();

    // Everything visible hangs under this child and not directly under the root, so the overlay
    // component has one handle for the whole picture.
    Platform::GameObject* screen = UiParts::AddStretched(*root, "Screen");
    UiParts::AddImage(*screen, Backdrop, 0.0f);  // takes every tap while the video plays
    overlay->Screen = screen;

    // The clip: the path seen from the runner.
    Platform::GameObject* clip =
        UiParts::AddRect(*screen, "Clip", centre, {0.0f, 40.0f}, {ClipWidth, ClipHeight});  // the clip's centre
    UiParts::AddImage(*clip, sky, 0.0f);
    // The same height that the rows of tiles fill, so items that wrap by it land back on the tile
    // grid.
    overlay->ClipHeight = ClipHeight;
    overlay->ClipSpeed = 420.0f;
    const int rows = static_cast<int>(ClipHeight / TileHeight);
    for (int row = 0; row < rows; ++row) {
        for (int lane = 0; lane < 3; ++lane) {
            const float x = (static_cast<float>(lane) - 1.0f) * LaneWidth;
            // Positions are offsets of an item's centre from the clip's centre. The lanes lie at
            // -300, 0 and 300; row 0 is at -600 + 100 = -500 and row 5 at -600 + 1100 = 500.
            const float y = -ClipHeight * 0.5f + TileHeight * (static_cast<float>(row) + 0.5f);
            Platform::GameObject* tile =
                UiParts::AddRect(*clip, "Tile", centre, {x, y}, {LaneWidth - 12.0f, TileHeight - 12.0f});
            UiParts::AddImage(*tile, (row + lane) % 2 == 0 ? TileLight : TileDark, 18.0f);
            // Stars and obstacles are siblings of their tile, not children, so each has to be
            // listed here as well or it would stay behind when the tiles roll.
            overlay->ClipItems.push_back(tile->GetComponent<Platform::RectTransform>());
            // One lane of every row stays free, as on the path; the others carry an obstacle or a star.
            const int freeLane = (row * 2 + 1) % 3;
            if (lane == freeLane) continue;
            // The star test comes first, so an odd multiple of three gives a star. Row 3 has a
            // star in lane 0 (sum 3), lane 1 free and an obstacle in lane 2 (sum 5). A sum that
            // passes neither test leaves the tile bare, as in row 0, lane 2.
            if ((row + lane) % 3 == 0) {
                Platform::GameObject* star = UiParts::AddRect(*clip, "Star", centre, {x, y}, {110.0f, 110.0f});
                Label(star, Platform::Utf8::FromCodePoint(Platform::Icons::Star), 110.0f)->SetColor(StarColor);
                overlay->ClipItems.push_back(star->GetComponent<Platform::RectTransform>());
            } else if ((row + lane) % 2 == 1) {
                Platform::GameObject* obstacle =
                    UiParts::AddRect(*clip, "Obstacle", centre, {x, y}, {150.0f, 150.0f});
                UiParts::AddImage(*obstacle, ObstacleColor, 24.0f);
                overlay->ClipItems.push_back(obstacle->GetComponent<Platform::RectTransform>());
            }
        }
    }

    // Items wrapping round the clip's edges reach half a tile beyond them: bars of the backdrop's colour,
    // drawn over the clip, hide that.
    const Vector2 clipCentre{0.0f, 40.0f};
    for (float side : {-1.0f, 1.0f}) {
        // The bars' centres are 700 above and below the clip's centre, at -660 and 740. Being 200
        // high, they begin exactly at the clip's edges, -560 and 640, and cover none of it.
        const Vector2 at{clipCentre.x, clipCentre.y + side * (ClipHeight + TileHeight) * 0.5f};
        UiParts::AddImage(*UiParts::AddRect(*screen, "Edge", centre, at, {ClipWidth + 40.0f, TileHeight}), Backdrop, 0.0f);
    }
    Label(UiParts::AddRect(*screen, "Title", {0.5f, 0.0f}, {0.0f, 260.0f}, {900.0f, 90.0f}),
          "Watch to the end for your reward", 54.0f);
    Platform::GameObject* countdown =
        UiParts::AddRect(*screen, "Countdown", {0.5f, 1.0f}, {0.0f, -150.0f}, {300.0f, 140.0f});
    // The 5 is only the starting text; the overlay keeps the label to show the seconds left.
    overlay->Countdown = Label(countdown, "5", 120.0f);

    Platform::GameObject* close = UiParts::AddRect(*screen, "Close", {1.0f, 0.0f}, {-110.0f, 110.0f}, {130.0f, 130.0f});
    // The radius is half the 130 side, which makes the button round.
    Platform::Image* closeBackground = UiParts::AddImage(*close, {1.0f, 1.0f, 1.0f, 0.22f}, 65.0f);
    auto* button = close->AddComponent<Platform::Button>();
    button->SetTargetGraphic(closeBackground);
    Label(UiParts::AddRect(*close, "Icon", centre, {0.0f, 0.0f}, {100.0f, 100.0f}),
          Platform::Utf8::FromCodePoint(Platform::Icons::Close), 90.0f);
    overlay->CloseButton = button;
    return overlay;
}

} // namespace Skarn::Content
