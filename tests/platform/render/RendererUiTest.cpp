#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/loop/Backend.h"
#include "platform/backend/ScreenshotWriter.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/UiDrawList.h"
#include "support/AllocationProbe.h"
#include "support/TestWorld.h"

namespace {
using Platform::Texture;
using Platform::UiVertex;

struct Rgb {
    int r, g, b;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }
int Distance(const Rgb& a, const Rgb& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

constexpr std::uint32_t Pack(int r, int g, int b, int a) {
    return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b) << 16 |
           static_cast<std::uint32_t>(a) << 24;
}

// The UI drawn offscreen over a frame with no camera, the way a splash screen is drawn.
class RendererUiTest : public Testing::TestWorld {
protected:
    static constexpr int Width = 200;
    static constexpr int Height = 300;
    const Platform::Color ClearColor{0.2f, 0.4f, 0.6f, 1.0f};

    void SetUp() override {
        TestWorld::SetUp();
        backend = Platform::MakeHeadlessBackend(true, FrameTime, Width, Height);
        ASSERT_EQ(backend->Init(), "") << "offscreen rendering needs Mesa's EGL (libegl-mesa0)";
        renderer = std::make_unique<Platform::Renderer>();
        ASSERT_EQ(renderer->Error(), "");
        Platform::RenderSettings::SetFogColor(ClearColor);
    }
    void TearDown() override {
        TestWorld::TearDown();
        renderer.reset();
        backend.reset();
    }

    // An axis-aligned rectangle in pixels from the top left, with the whole texture on it.
    void AddRect(const Texture* texture, float left, float top, float right, float bottom, std::uint32_t rgba) {
        list.AddQuad(texture, UiVertex{left, top, 0, 0, rgba}, UiVertex{right, top, 1, 0, rgba},
                     UiVertex{right, bottom, 1, 1, rgba}, UiVertex{left, bottom, 0, 1, rgba});
    }

    void Draw() {
        renderer->Render(Width, Height);
        renderer->RenderUi(list, Width, Height);
        ASSERT_TRUE(Platform::ScreenshotWriter::ReadFrame(Width, Height, frame));
    }

    // The pixel at (x, y) from the top left.
    Rgb At(int x, int y) const {
        const std::uint8_t* p = frame.data() + (static_cast<std::size_t>(y) * Width + static_cast<std::size_t>(x)) * 3;
        return {p[0], p[1], p[2]};
    }

    std::unique_ptr<Platform::Backend> backend;
    std::unique_ptr<Platform::Renderer> renderer;
    Platform::UiDrawList list;
    std::vector<std::uint8_t> frame;
};

TEST_F(RendererUiTest, DrawsTexturedAndColouredQuadsOverAClearedFrameWithoutACamera) {
    // A world object that must not be drawn: there is no camera.
    Platform::Material red("Red", Platform::ShaderKind::Unlit, Platform::Color(1.0f, 0.0f, 0.0f, 1.0f));
    Make("Box")->AddComponent<Platform::MeshRenderer>(Platform::Mesh::Box(Platform::Vector3(100.0f)), &red);
    Step(1);

    // Four texels, top row red and green, bottom row blue and white.
    Texture quadrants(2, 2);
    const std::uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    quadrants.SetPixels(texels);
    AddRect(&quadrants, 0, 0, 100, 100, Pack(255, 255, 255, 255));
    AddRect(nullptr, 100, 150, 200, 300, Pack(255, 255, 0, 255));    // solid yellow
    AddRect(nullptr, 150, 150, 200, 300, Pack(0, 0, 255, 128));      // half-transparent blue over it
    Draw();

    // Beyond the texel centres (clamped at the edges) each corner is one texel's colour; v runs down, so the
    // red texel is at the top left.
    EXPECT_LE(Distance(At(10, 10), Rgb{255, 0, 0}), 1) << At(10, 10);
    EXPECT_LE(Distance(At(90, 10), Rgb{0, 255, 0}), 1) << At(90, 10);
    EXPECT_LE(Distance(At(10, 90), Rgb{0, 0, 255}), 1) << At(10, 90);
    EXPECT_LE(Distance(At(90, 90), Rgb{255, 255, 255}), 1) << At(90, 90);
    EXPECT_LE(Distance(At(125, 200), Rgb{255, 255, 0}), 1) << At(125, 200);
    EXPECT_LE(Distance(At(175, 200), Rgb{127, 127, 128}), 2) << At(175, 200);
    // Everything else is the cleared frame: the box stayed undrawn.
    EXPECT_LE(Distance(At(150, 50), Rgb{51, 102, 153}), 1) << At(150, 50);
    EXPECT_LE(Distance(At(50, 200), Rgb{51, 102, 153}), 1) << At(50, 200);

    const auto& stats = renderer->LastFrame();
    EXPECT_EQ(stats.Instances, 0u);
    EXPECT_EQ(stats.UiDrawCalls, 2u);  // the texture's batch and the two solid quads in one
    EXPECT_EQ(stats.DrawCalls, 2u);
}

TEST_F(RendererUiTest, ChangedTexelsAreUploadedAgainAndAWarmFrameAllocatesNothing) {
    auto texture = std::make_unique<Texture>(1, 1);
    texture->SetPixel(0, 0, 255, 0, 0, 255);
    AddRect(texture.get(), 0, 0, 50, 50, Pack(255, 255, 255, 255));
    Draw();
    EXPECT_LE(Distance(At(25, 25), Rgb{255, 0, 0}), 1) << At(25, 25);

    texture->MutablePixels()[1] = 255;  // red becomes yellow
    texture->MarkChanged();
    Draw();
    EXPECT_LE(Distance(At(25, 25), Rgb{255, 255, 0}), 1) << At(25, 25);

    if (Testing::AllocationsAreCounted()) {
        EXPECT_EQ(Testing::AllocationsDuring([&] { renderer->RenderUi(list, Width, Height); }), 0u);
    }

    // A texture freed while the renderer lives gives its GPU object back; the renderer's teardown then
    // must not touch it (ASan would report it).
    texture.reset();
    list.Clear();
    AddRect(nullptr, 0, 0, 50, 50, Pack(0, 255, 0, 255));
    Draw();
    EXPECT_LE(Distance(At(25, 25), Rgb{0, 255, 0}), 1) << At(25, 25);
    renderer.reset();
}

TEST_F(RendererUiTest, MipmappedTextureDrawnSmallAveragesItsTexels) {
    // A one-texel black and white checkerboard shown eight times smaller: with mipmaps every pixel is the
    // average grey; without them a pixel would pick one or two texels and land near black or white.
    Texture checker(64, 64, true);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const std::uint8_t v = (x + y) % 2 == 0 ? 255 : 0;
            checker.SetPixel(x, y, v, v, v, 255);
        }
    }
    // Shifted by half a texel so that without mipmaps each pixel would sample one texel's centre.
    AddRect(&checker, 0.0625f, 0.0625f, 8.0625f, 8.0625f, Pack(255, 255, 255, 255));
    Draw();
    for (const auto& [x, y] : {std::pair{1, 1}, std::pair{4, 3}, std::pair{6, 6}}) {
        EXPECT_LE(Distance(At(x, y), Rgb{128, 128, 128}), 12) << x << ", " << y << ": " << At(x, y);
    }
}

} // namespace
