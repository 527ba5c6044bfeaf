#include "content/scenes/SplashScene.h"

#include "game/flow/SceneLoader.h"
#include "game/flow/SplashProgress.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Skarn::Content {
namespace {

constexpr Platform::Color Sky{0.16f, 0.36f, 0.62f, 1.0f};
constexpr Platform::Color Title{1.0f, 0.97f, 0.9f, 1.0f};
constexpr Platform::Color Track{1.0f, 1.0f, 1.0f, 0.25f};
constexpr Platform::Color Fill{1.0f, 0.8f, 0.3f, 1.0f};
constexpr float BarWidth = 600.0f;

Platform::GameObject* Element(Platform::GameObject* parent, const char* name) {
    Platform::GameObject* object = Platform::GameObject::Create(name, &parent->GetTransform());
    object->AddComponent<Platform::RectTransform>();
    return object;
}

Platform::Text* Label(Platform::GameObject* parent, const char* name, float size, Platform::Vector2 position,
                      Platform::Vector2 box) {
    Platform::GameObject* object = Element(parent, name);
    object->GetComponent<Platform::RectTransform>()->Place({0.5f, 0.5f}, position, box);
    auto* text = object->AddComponent<Platform::Text>();
    text->RaycastTarget = false;
    text->SetFontSize(size);
    text->SetColor(Title);
    text->SetAlignment(Platform::Text::Horizontal::Center, Platform::Text::Vertical::Middle);
    return text;
}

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
    Platform::GameObject* background = Element(canvas, "Background");
    background->GetComponent<Platform::RectTransform>()->Stretch();
    background->AddComponent<Platform::Image>()->SetColor(Sky);

    Label(background, "Title", 200.0f, {0.0f, -160.0f}, {1000.0f, 260.0f})->SetText("Skarn");
    Platform::Text* status = Label(background, "Status", 48.0f, {0.0f, 260.0f}, {800.0f, 80.0f});
    status->SetText("Loading");

    Platform::GameObject* track = Element(background, "ProgressTrack");
    track->GetComponent<Platform::RectTransform>()->Place({0.5f, 0.5f}, {0.0f, 170.0f}, {BarWidth, 28.0f});
    track->AddComponent<Platform::Image>()->SetColor(Track);
    track->GetComponent<Platform::Image>()->SetRounded(14.0f);
    Platform::GameObject* fill = Element(track, "ProgressFill");
    auto* fillRect = fill->GetComponent<Platform::RectTransform>();
    fillRect->Place({0.0f, 0.5f}, {0.0f, 0.0f}, {0.0f, 28.0f});
    auto* fillImage = fill->AddComponent<Platform::Image>();
    fillImage->SetColor(Fill);
    fillImage->SetRounded(14.0f);

    auto* progress = canvas->AddComponent<Velk::Games::Skarn::SplashProgress>();
    progress->_loader = loader;
    progress->_fill = fillRect;
    progress->_status = status;
    progress->_fullWidth = BarWidth;
}

} // namespace Skarn::Content
