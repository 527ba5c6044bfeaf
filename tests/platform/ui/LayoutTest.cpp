#include <gtest/gtest.h>

#include "platform/core/Input.h"
#include "platform/replay/ReferenceCanvas.h"
#include "platform/replay/ReplayFormat.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Script.h"
#include "platform/ui/Canvas.h"
#include "support/UiTestWorld.h"

using namespace Platform;

namespace {

class LayoutTest : public Testing::UiTestWorld {};

void ExpectRect(const UiRect& actual, const UiRect& expected) {
    EXPECT_NEAR(actual.X, expected.X, 0.01f);
    EXPECT_NEAR(actual.Y, expected.Y, 0.01f);
    EXPECT_NEAR(actual.Width, expected.Width, 0.01f);
    EXPECT_NEAR(actual.Height, expected.Height, 0.01f);
}

TEST_F(LayoutTest, TheReferenceLayoutFitsPortraitAndLandscapeScreensWhole) {
    struct Case {
        int width;
        int height;
        Canvas::Scaling scaling;
        UiRect canvas;
        UiRect corner;   // 200 x 100, 40 units in from the bottom right corner
        UiRect banner;   // stretched across the top, 20 units in from the sides, 150 high
    };
    const Case cases[] = {
        {540, 960, Canvas::Scaling::FitReference, {0, 0, 540, 960}, {420, 890, 100, 50}, {10, 0, 520, 75}},
        {1080, 1920, Canvas::Scaling::ExpandToScreen, {0, 0, 1080, 1920}, {840, 1780, 200, 100}, {20, 0, 1040, 150}},
        // Landscape: scaled by the height (0.375), centred, the sides left to the world.
        {1280, 720, Canvas::Scaling::FitReference, {437.5f, 0, 405, 720}, {752.5f, 667.5f, 75, 37.5f},
         {445, 0, 390, 56.25f}},
        // Landscape, expanded: the same scale, but the canvas reaches the screen's edges.
        {1280, 720, Canvas::Scaling::ExpandToScreen, {0, 0, 1280, 720}, {1190, 667.5f, 75, 37.5f}, {7.5f, 0, 1265, 56.25f}},
        // A taller phone than the reference: scaled by the width, centred vertically.
        {1080, 2400, Canvas::Scaling::FitReference, {0, 240, 1080, 1920}, {840, 2020, 200, 100}, {20, 240, 1040, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Engine::Get().Reset();
        GameObject* canvasObject = MakeCanvas("Canvas", 0, c.scaling);
        GameObject* corner = MakeBox(canvasObject, "corner", {1, 1}, {-40, -40}, {200, 100});
        GameObject* banner = Make("banner", canvasObject);
        auto* bannerRect = banner->AddComponent<RectTransform>();
        bannerRect->SetAnchors({0, 0}, {1, 0});
        bannerRect->Pivot = {0.5f, 0};
        bannerRect->SizeDelta = {-40, 150};
        LayOut(c.width, c.height);

        ExpectRect(canvasObject->GetComponent<Canvas>()->ScreenRect(), c.canvas);
        ExpectRect(corner->GetComponent<RectTransform>()->ScreenRect(), c.corner);
        ExpectRect(bannerRect->ScreenRect(), c.banner);
        EXPECT_TRUE(bannerRect->WasLaidOut());
    }
}

// A notched phone's insets: the reference canvas fits the safe area, and on an expanded canvas a child
// marked FitsSafeArea is laid out in it while the canvas and its other children still cover the screen.
TEST_F(LayoutTest, TheSafeAreaHoldsTheReferenceCanvasAndTheChildrenThatFitIt) {
    struct Case {
        Canvas::Scaling scaling;
        UiRect canvas;
        UiRect panel;  // stretched, FitsSafeArea
        UiRect cover;  // stretched, not
    };
    // 1080 x 2400 pixels, 120 at the top under the notch and 80 at the bottom: 2200 high, scale 1 by the width.
    const Case cases[] = {
        {Canvas::Scaling::FitReference, {0, 120 + 140, 1080, 1920}, {0, 260, 1080, 1920}, {0, 260, 1080, 1920}},
        {Canvas::Scaling::ExpandToScreen, {0, 0, 1080, 2400}, {0, 120, 1080, 2200}, {0, 0, 1080, 2400}},
    };
    Input::SetSafeInsets({0, 120, 0, 80});
    for (const Case& c : cases) {
        Engine::Get().Reset();
        GameObject* canvasObject = MakeCanvas("Canvas", 0, c.scaling);
        GameObject* panel = Make("panel", canvasObject);
        auto* panelRect = panel->AddComponent<RectTransform>();
        panelRect->Stretch();
        panelRect->FitsSafeArea = true;
        GameObject* cover = Make("cover", canvasObject);
        cover->AddComponent<RectTransform>()->Stretch();
        LayOut(1080, 2400);
        ExpectRect(canvasObject->GetComponent<Canvas>()->ScreenRect(), c.canvas);
        ExpectRect(panelRect->ScreenRect(), c.panel);
        ExpectRect(cover->GetComponent<RectTransform>()->ScreenRect(), c.cover);
    }
    // Recorded taps are kept on the reference canvas where the UI put it: its centre is its centre.
    std::int32_t qx = 0, qy = 0;
    ReferenceCanvas::ToQuanta(540, 260 + 960, 1080, 2400, qx, qy);
    EXPECT_EQ(qx, static_cast<std::int32_t>(540 * ReplayFormat::PositionQuantaPerUnit));
    EXPECT_EQ(qy, static_cast<std::int32_t>(960 * ReplayFormat::PositionQuantaPerUnit));
    // Landscape with the notch at the left: the height decides the scale, the canvas centred in the rest.
    Engine::Get().Reset();
    Input::SetSafeInsets({160, 0, 0, 0});
    GameObject* canvasObject = MakeCanvas("Canvas", 0, Canvas::Scaling::FitReference);
    LayOut(1280, 720);
    ExpectRect(canvasObject->GetComponent<Canvas>()->ScreenRect(), {160 + (1120 - 405) * 0.5f, 0, 405, 720});
    Input::SetSafeInsets({});
}

TEST_F(LayoutTest, NestedStretchAndTheTransformsScaleAboutThePivot) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeBox(canvas, "panel", {0.5f, 0.5f}, {0, 0}, {800, 600});
    GameObject* fill = Make("fill", panel);
    auto* fillRect = fill->AddComponent<RectTransform>();
    fillRect->Stretch(10, 20, 30, 40);
    LayOut(540, 960);
    ExpectRect(fillRect->ScreenRect(), {(140 + 10) * 0.5f, (660 + 20) * 0.5f, 760 * 0.5f, 540 * 0.5f});
    EXPECT_NEAR(fillRect->Size().x, 760.0f, 0.01f);

    // Half scale on the panel shrinks it and its children towards the panel's pivot (its centre).
    panel->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    LayOut(540, 960);
    ExpectRect(panel->GetComponent<RectTransform>()->ScreenRect(), {170, 405, 200, 150});
    ExpectRect(fillRect->ScreenRect(), {172.5f, 410, 190, 135});
    EXPECT_NEAR(fillRect->Size().x, 760.0f, 0.01f) << "the size in canvas units is not scaled";
    EXPECT_NEAR(fillRect->ScreenCenter().x, 267.5f, 0.01f);
}

TEST_F(LayoutTest, InactiveElementsAreNotLaidOutAndLaterChangesAreSeen) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeBox(canvas, "panel", {0.5f, 0.5f}, {0, 0}, {400, 400});
    GameObject* child = MakeBox(panel, "child", {0, 0}, {0, 0}, {100, 100});
    panel->SetActive(false);
    LayOut();
    EXPECT_FALSE(child->GetComponent<RectTransform>()->WasLaidOut());

    panel->SetActive(true);
    // A child added after the first layout, and a reparenting, are picked up by the next one.
    GameObject* late = MakeBox(child, "late", {1, 1}, {0, 0}, {10, 10});
    child->GetTransform().SetParent(&canvas->GetTransform(), false);
    LayOut();
    ExpectRect(child->GetComponent<RectTransform>()->ScreenRect(), {0, 0, 100, 100});
    ExpectRect(late->GetComponent<RectTransform>()->ScreenRect(), {90, 90, 10, 10});
}

// A scene built over two frames: the first stage makes a screen whose script hides its overlay when it
// wakes, as the game's panels and overlays do; the scene's scripts wake after the last stage.
TEST_F(LayoutTest, AScreenOfASceneStillLoadingIsNeitherDrawnNorTouchedUntilItsScriptsWake) {
    struct HideOnWake final : Script {
        GameObject* overlay = nullptr;
        void Awake() override { overlay->SetActive(false); }
    };
    GameObject* overlay = nullptr;
    GameObject* content = nullptr;
    SceneManager::RegisterStaged("Loading", {[&](Scene&) {
                                                 GameObject* canvas = MakeCanvas("LoadingCanvas", 10);
                                                 content = MakeBox(canvas, "content", {0, 0}, {0, 0}, {300, 300});
                                                 overlay = MakeBox(canvas, "overlay", {0, 0}, {0, 0}, {1080, 1920});
                                                 Listen(overlay);
                                                 canvas->AddComponent<HideOnWake>()->overlay = overlay;
                                             },
                                             [](Scene&) {}});
    SceneManager::LoadSceneAdditiveAsync("Loading");
    SceneManager::RunPendingOperations();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->IsActiveSelf()) << "its script has not woken yet";
    LayOut();
    EXPECT_FALSE(overlay->GetComponent<RectTransform>()->WasLaidOut());
    EXPECT_TRUE(UiSystem::Get().DrawList().Empty());
    Tap(500, 500);
    EXPECT_TRUE(events.empty());

    SceneManager::RunPendingOperations();  // the last stage: the scene loads and its scripts wake
    LayOut();
    EXPECT_FALSE(overlay->IsActiveSelf());
    EXPECT_TRUE(content->GetComponent<RectTransform>()->WasLaidOut());
    EXPECT_FALSE(UiSystem::Get().DrawList().Empty());
}

TEST_F(LayoutTest, SmallTouchTargetsAreFound) {
    GameObject* canvas = MakeCanvas();
    GameObject* big = MakeBox(canvas, "big", {0.5f, 0.5f}, {0, 0}, {300, 160});
    GameObject* thin = MakeBox(canvas, "thin", {0.5f, 0.2f}, {0, 0}, {300, 90});
    GameObject* hidden = MakeBox(canvas, "hidden", {0.5f, 0.8f}, {0, 0}, {50, 50});
    MakeBox(canvas, "decoration", {0.5f, 0.9f}, {0, 0}, {20, 20});  // no handler: not a target
    for (GameObject* o : {big, thin, hidden}) Listen(o);
    hidden->SetActive(false);
    LayOut();
    std::vector<GameObject*> small;
    UiSystem::Get().FindSmallTouchTargets(small);
    EXPECT_EQ(small, std::vector<GameObject*>{thin});
}

} // namespace
