/*
 * Renders a small UI over a sky offscreen, reads the frame back and checks single pixels and
 * counts of bright pixels. Boot builds the backend, the renderer and the scene, Draw lays out and
 * renders one frame into a byte buffer, and the test then samples that buffer at places taken from
 * the laid-out rectangles. Draw needs a finished Boot, and the sampling needs a finished Draw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/loop/Backend.h"
#include "platform/backend/ScreenshotWriter.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"
#include "support/UiTestWorld.h"

using namespace Platform;

namespace {

struct Rgb {
    int r, g, b;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }
// The largest difference in one channel, not a sum: (255, 140, 26) and (250, 141, 30) are 5 apart.
int Distance(const Rgb& a, const Rgb& b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

// A small UI drawn by the real renderer over a world seen through a camera (the sky), offscreen.
class UiScreenshotTest : public Testing::UiTestWorld {
protected:
    const Color ButtonColour{1.0f, 0.55f, 0.1f, 1.0f};
    const Color PanelColour{0.08f, 0.1f, 0.25f, 0.85f};

    void TearDown() override {
        // Boot hands RenderSettings the address of the fixture's own sky material, so the settings
        // are reset while that member still exists.
        RenderSettings::Reset();
        UiTestWorld::TearDown();  // the scene goes first, then the GPU objects, then the context
        renderer.reset();
        backend.reset();
    }

    // Returns void because the ASSERT_ macros leave the function with a plain return. The fonts
    // are loaded before any text is made, and the score and button pointers are replaced on each
    // call.
    void Boot(int width, int height) {
        backend = MakeHeadlessBackend(true, FrameTime, width, height);
        ASSERT_EQ(backend->Init(), "") << "offscreen rendering needs Mesa's EGL (libegl-mesa0)";
        renderer = std::make_unique<Renderer>();
        ASSERT_EQ(renderer->Error(), "");
        ASSERT_TRUE(UiSystem::Get().Atlas().LoadFonts(Testing::DisplayFontFile, Testing::IconFontFile));
        Make("Camera")->AddComponent<Camera>()->GetTransform().SetPosition({0, 0, -10});
        sky.SetColor("_TopColor", Color(0.2f, 0.5f, 0.9f, 1.0f));
        RenderSettings::SetSkybox(&sky);
        RenderSettings::SetFogColor(Color(0.75f, 0.9f, 1.0f, 1.0f));

        GameObject* canvas = MakeCanvas();
        GameObject* bar = MakeBox(canvas, "Bar", {0.5f, 0.0f}, {0, 40}, {1000, 180});
        bar->GetComponent<Image>()->SetRounded(60);
        bar->GetComponent<Image>()->SetColor(PanelColour);
        score = MakeBox(bar, "Score", {0.0f, 0.5f}, {50, 0}, {500, 160}, false)->AddComponent<Text>();
        score->SetFontSize(120);
        score->SetAlignment(Text::Horizontal::Left, Text::Vertical::Middle);
        score->SetShadow({0, 0, 0, 0.6f}, {4, 6});
        score->SetNumber(1234);
        auto* gems = MakeBox(bar, "Gems", {1.0f, 0.5f}, {-50, 0}, {400, 160}, false)->AddComponent<Text>();
        gems->SetFontSize(100);
        gems->SetAlignment(Text::Horizontal::Right, Text::Vertical::Middle);
        gems->SetText(Utf8::FromCodePoint(Icons::Gem) + " 35");
        gems->SetColor({0.55f, 0.95f, 1.0f, 1.0f});

        button = MakeBox(canvas, "Play", {0.5f, 0.5f}, {0, 200}, {640, 240});
        button->GetComponent<Image>()->SetRounded(120);
        button->GetComponent<Image>()->SetColor(ButtonColour);
        auto* label = MakeBox(button, "Label", {0.5f, 0.5f}, {0, 0}, {600, 200}, false)->AddComponent<Text>();
        label->SetFontSize(110);
        label->SetAlignment(Text::Horizontal::Center, Text::Vertical::Middle);
        label->SetText(Utf8::FromCodePoint(Icons::Play) + " PLAY");
    }

    // The UI is drawn after the world so that it lies on top, and the frame is read back last. The
    // layout gets the same size as the render, which lets ScreenRect coordinates be used directly
    // as pixel positions.
    void Draw(int width, int height) {
        Step(1);
        UiSystem::Get().Layout(width, height);
        renderer->Render(width, height);
        renderer->RenderUi(UiSystem::Get().DrawList(), width, height);
        ASSERT_TRUE(ScreenshotWriter::ReadFrame(width, height, frame));
        frameWidth = width;
    }

    // Pixels are three bytes each, row after row, and fractions are cut off. In a frame 540 wide,
    // (2.7, 1.2) becomes column 2 of row 1, at byte (540 + 2) * 3 = 1626. There is no range check:
    // the point has to lie inside the frame.
    Rgb At(float x, float y) const {
        const std::uint8_t* p = frame.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(frameWidth) +
                                                static_cast<std::size_t>(x)) * 3;
        return {p[0], p[1], p[2]};
    }
    // Counts a pixel when its darkest channel is above 225, which means near white. The button's
    // orange has a blue of about 26 and is left out, so what counts on the button is its label.
    int BrightPixelsIn(const UiRect& r) const {
        int bright = 0;
        for (int y = static_cast<int>(r.Y); y < static_cast<int>(r.Y + r.Height); ++y) {
            for (int x = static_cast<int>(r.X); x < static_cast<int>(r.X + r.Width); ++x) {
                const Rgb c = At(static_cast<float>(x), static_cast<float>(y));
                bright += std::min({c.r, c.g, c.b}) > 225 ? 1 : 0;
            }
        }
        return bright;
    }

    std::unique_ptr<Backend> backend;
    std::unique_ptr<Renderer> renderer;
    Material sky{"Sky", ShaderKind::Sky, Color(1.0f)};
    Text* score = nullptr;
    GameObject* button = nullptr;
    std::vector<std::uint8_t> frame;
    // The row length At uses to find a pixel, set by Draw together with the frame.
    int frameWidth = 0;
};

TEST_F(UiScreenshotTest, RoundedShapesAndTextOverTheWorldInPortraitAndLandscape) {
    struct Case {
        int width;
        int height;
    };
    for (const Case c : {Case{540, 960}, Case{1280, 720}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // The second case starts over within one test, so it repeats the order of TearDown: the
        // engine's objects, then the renderer, then the backend whose context it uses.
        Engine::Get().Reset();
        renderer.reset();
        backend.reset();
        Boot(c.width, c.height);
        Draw(c.width, c.height);
        // Rounded shapes, digits and icons all have to fit in a single draw call.
        EXPECT_EQ(renderer->LastFrame().UiDrawCalls, 1u);

        const UiRect play = button->GetComponent<RectTransform>()->ScreenRect();
        // ButtonColour in bytes: 1.0 * 255 = 255, 0.55 * 255 = 140.25 and 0.1 * 255 = 25.5,
        // rounded to 140 and 26.
        const Rgb orange{255, 140, 26};
        // At 8% of the width and half the height the point is inside the rounded left end and
        // beside the centred label, so it shows the plain colour, give or take 6.
        EXPECT_LE(Distance(At(play.X + play.Width * 0.08f, play.CenterY()), orange), 6);
        // Just inside the rectangle's corner the rounded shape has already curved away: the sky shows.
        const Rgb corner = At(play.X + 2, play.Y + 2);
        EXPECT_GT(Distance(corner, orange), 60) << corner;
        EXPECT_GT(BrightPixelsIn(play), 50) << "the white label";

        const UiRect digits = score->GetRectTransform()->ScreenRect();
        EXPECT_GT(BrightPixelsIn(digits), 100) << "the score's glyphs";

        // The phone layout stays whole and centred: beside it, in landscape, only the world.
        const UiRect canvas = UiSystem::Get().Canvases().front()->ScreenRect();
        // The half pixel at the right edge allows for rounding in the scaled layout.
        EXPECT_GE(canvas.X, 0.0f);
        EXPECT_LE(canvas.X + canvas.Width, static_cast<float>(c.width) + 0.5f);
        EXPECT_NEAR(play.CenterX(), static_cast<float>(c.width) * 0.5f, 1.0f);
    }
}

} // namespace
