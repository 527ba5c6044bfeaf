/*
 * Builds the splash scene: the scene loader, and a canvas with a title, a status text and a
 * progress bar. The parts are made first and then handed to the progress script on the canvas,
 * which links the loader to what the screen shows.
 */
#include "content/scenes/SplashScene.h"

#include "content/ui/UiParts.h"
#include "game/flow/SceneLoader.h"
#include "game/flow/SplashProgress.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Skarn::Content {
namespace {

constexpr Platform::Color Sky{0.16f, 0.36f, 0.62f, 1.0f};
constexpr Platform::Color Title{1.0f, 0.97f, 0.9f, 1.0f};
constexpr Platform::Color Track{1.0f, 1.0f, 1.0f, 0.25f};
constexpr Platform::Color Fill{1.0f, 0.8f, 0.3f, 1.0f};
// Used for both the track and the script's full width, so a full bar ends exactly at the track's
// end.
constexpr float BarWidth = 600.0f;

} // namespace

void SplashScene::Build(Platform::Scene& scene) {
    (void)scene;
    auto* loader = Platform::GameObject::Create("SceneLoader")->AddComponent<Velk::Games::Skarn::SceneLoader>();

    // The title screen covers the main scene while it loads behind it (above the game's canvases, below
    // the service overlays).
    Platform::GameObject* canvas = Platform::GameObject::Create("SplashCanvas");
    canvas->AddComponent<Platform::RectTransform>();
    auto* screen = canvas->AddComponent<Platform::Canvas>();
    screen->ScaleMode = Platform::Canvas::Scaling::ExpandToScreen;
    screen->SetSortOrder(500);
    Platform::GameObject* background = UiParts::AddStretched(*canvas, "Background");
    UiParts::AddImage(*background, Sky, 0.0f);

    // Offsets are from the centre of the background: title at -160, track at 170, status at 260.
    UiParts::AddText(*background, "Title", "Skarn", 200.0f, Title, {0.5f, 0.5f}, {0.0f, -160.0f}, {1000.0f, 260.0f});
    Platform::Text* status =
        UiParts::AddText(*background, "Status", "Loading", 48.0f, Title, {0.5f, 0.5f}, {0.0f, 260.0f}, {800.0f, 80.0f});

    Platform::GameObject* track =
        UiParts::AddRect(*background, "ProgressTrack", {0.5f, 0.5f}, {0.0f, 170.0f}, {BarWidth, 28.0f});
    UiParts::AddImage(*track, Track, 14.0f);
    // Starts with no width at the track's left edge, so the bar is empty until the script widens
    // it.
    Platform::GameObject* fill = UiParts::AddRect(*track, "ProgressFill", {0.0f, 0.5f}, {0.0f, 0.0f}, {0.0f, 28.0f});
    auto* fillRect = fill->GetComponent<Platform::RectTransform>();
    UiParts::AddImage(*fill, Fill, 14.0f);

    // Needs the loader, fill and status made above, so it comes last.
    auto* progress = canvas->AddComponent<Velk::Games::Skarn::SplashProgress>();
    progress->_loader = loader;
    progress->_fill = fillRect;
    progress->_status = status;
    progress->_fullWidth = BarWidth;
}

} // namespace Skarn::Content
