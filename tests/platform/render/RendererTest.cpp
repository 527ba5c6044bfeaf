#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/loop/Backend.h"
#include "platform/backend/ScreenshotWriter.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "support/AllocationProbe.h"
#include "support/TestWorld.h"

namespace {
using Platform::Color;
using Platform::Material;
using Platform::RenderSettings;
using Platform::ShaderKind;
using Platform::Vector3;

struct Rgb {
    int r, g, b;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

Rgb ToRgb(const Color& c) {
    auto byte = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b)};
}
int Distance(const Rgb& a, const Rgb& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// A small scene drawn offscreen by the headless backend: a level camera, a light shining the way the
// camera looks, a sky, fog, and boxes.
class RendererTest : public Testing::TestWorld {
protected:
    static constexpr int Width = 180;
    static constexpr int Height = 320;
    const Color FogColor{0.9f, 0.6f, 0.3f, 1.0f};
    const Color TopColor{0.05f, 0.1f, 0.5f, 1.0f};

    void SetUp() override {
        TestWorld::SetUp();
        RenderSettings::Reset();
        backend = Platform::MakeHeadlessBackend(true, FrameTime, Width, Height);
        const std::string error = backend->Init();
        ASSERT_EQ(error, "") << "offscreen rendering needs Mesa's EGL (libegl-mesa0)";
        ASSERT_TRUE(backend->CanRender());
        renderer = std::make_unique<Platform::Renderer>();
        ASSERT_EQ(renderer->Error(), "");

        camera = Make("Camera")->AddComponent<Platform::Camera>();
        camera->GetTransform().SetPosition(Vector3(0.0f, 0.0f, -10.0f));
        light = Make("Light")->AddComponent<Platform::Light>();
        light->SetColor(Color(1.0f));
        light->SetIntensity(0.8f);
        RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f, 1.0f));
        sky.SetColor("_TopColor", TopColor);
        RenderSettings::SetSkybox(&sky);
        RenderSettings::SetFogColor(FogColor);
        RenderSettings::SetFogStartDistance(15.0f);
        RenderSettings::SetFogEndDistance(40.0f);
    }
    void TearDown() override {
        RenderSettings::Reset();
        TestWorld::TearDown();  // the scene's renderers go first, then the GPU objects, then the context
        renderer.reset();
        backend.reset();
    }

    Platform::MeshRenderer* AddBox(const char* name, const Vector3& position, Material* material) {
        Platform::GameObject* box = Make(name);
        box->GetTransform().SetPosition(position);
        return box->AddComponent<Platform::MeshRenderer>(Platform::Mesh::Box(Vector3(1.5f)), material);
    }

    void Draw() {
        Step(1);
        renderer->Render(Width, Height);
        ASSERT_TRUE(Platform::ScreenshotWriter::ReadFrame(Width, Height, frame));
    }

    // The pixel at a viewport point (x, y from the bottom left in [0, 1]).
    Rgb At(float x, float y) const {
        const int px = std::clamp(static_cast<int>(x * Width), 0, Width - 1);
        const int py = std::clamp(static_cast<int>((1.0f - y) * Height), 0, Height - 1);
        const std::uint8_t* p = frame.data() + (static_cast<std::size_t>(py) * Width + px) * 3;
        return {p[0], p[1], p[2]};
    }
    Rgb AtWorld(const Vector3& world) const {
        const Vector3 v = camera->WorldToViewportPoint(world, float(Width) / float(Height));
        return At(v.x, v.y);
    }

    std::unique_ptr<Platform::Backend> backend;
    std::unique_ptr<Platform::Renderer> renderer;
    Platform::Camera* camera = nullptr;
    Platform::Light* light = nullptr;
    Material sky{"Sky", ShaderKind::Sky, Color(1.0f)};
    Material red{"Red", ShaderKind::Lit, Color(1.0f, 0.0f, 0.0f, 1.0f)};
    std::vector<std::uint8_t> frame;
};

TEST_F(RendererTest, DrawsSkyFogAndLitBoxes) {
    const Vector3 lit(-1.5f, -2.0f, 0.0f), tinted(1.5f, -2.0f, 0.0f), far(0.0f, 15.0f, 90.0f), hidden(0.0f, 4.0f, 0.0f);
    AddBox("Lit", lit, &red);
    AddBox("Tinted", tinted, &red)->SetColorOverride(Color(0.0f, 1.0f, 0.0f, 1.0f));
    AddBox("Far", far, &red);
    AddBox("Hidden", hidden, &red)->GetGameObject().SetActive(false);
    AddBox("Behind", Vector3(0.0f, 0.0f, -20.0f), &red);
    Draw();

    // The sky: the fog colour at the horizon (the middle row of a level camera), bluer towards the top.
    const Rgb horizon = At(0.02f, 0.5f);
    const Rgb top = At(0.5f, 0.99f);
    EXPECT_LE(Distance(horizon, ToRgb(FogColor)), 3) << horizon;
    EXPECT_GT(Distance(top, horizon), 60) << top;
    EXPECT_LT(Distance(top, ToRgb(TopColor)), Distance(horizon, ToRgb(TopColor))) << top;

    // The face towards the camera takes the full light: red * (ambient 0.2 + light 0.8).
    EXPECT_LE(Distance(AtWorld(lit), Rgb{255, 0, 0}), 3) << AtWorld(lit);
    // Same material, same batch, its own colour.
    EXPECT_LE(Distance(AtWorld(tinted), Rgb{0, 255, 0}), 3) << AtWorld(tinted);
    // Beyond the fog's end a box is the fog colour, where the sky beside it is not.
    EXPECT_LE(Distance(AtWorld(far), ToRgb(FogColor)), 3) << AtWorld(far);
    EXPECT_GT(Distance(AtWorld(far + Vector3(0.0f, 30.0f, 0.0f)), ToRgb(FogColor)), 20);
    // An inactive object is not drawn: its place shows sky.
    EXPECT_LT(AtWorld(hidden).r, 200) << AtWorld(hidden);

    const auto& stats = renderer->LastFrame();
    EXPECT_EQ(stats.Instances, 3u);
    EXPECT_EQ(stats.Culled, 1u);  // the box behind the camera
    EXPECT_EQ(stats.Batches, 1u);
    EXPECT_EQ(stats.DrawCalls, 2u);  // the sky and one instanced batch

    // Without the light only the ambient part is left.
    light->SetEnabled(false);
    Draw();
    EXPECT_LE(Distance(AtWorld(lit), Rgb{51, 0, 0}), 3) << AtWorld(lit);

    // A warm frame reuses its buffers.
    if (Testing::AllocationsAreCounted()) {
        EXPECT_EQ(Testing::AllocationsDuring([&] { renderer->Render(Width, Height); }), 0u);
    }
}

TEST_F(RendererTest, BackFacesOfClosedMeshesAreCulledMirroredOrNotAndOpenMeshesShowBothSides) {
    Material unlitRed("UnlitRed", ShaderKind::Unlit, Color(1.0f, 0.0f, 0.0f, 1.0f));
    const Vector3 plain(-2.0f, 0.0f, 0.0f), mirrored(2.0f, 0.0f, 0.0f), plane(0.0f, -3.0f, 0.0f);
    AddBox("Plain", plain, &red);
    AddBox("Mirrored", mirrored, &red)->GetTransform().SetLocalScale(Vector3(-1.0f, 1.0f, 1.0f));
    // A plane facing down, seen from above: its back, which an open mesh still shows.
    Platform::GameObject* floor = Make("Floor");
    floor->GetTransform().SetPosition(plane);
    floor->GetTransform().SetEulerAngles(Vector3(180.0f, 0.0f, 0.0f));
    floor->AddComponent<Platform::MeshRenderer>(Platform::Mesh::Plane(2.0f, 2.0f), &unlitRed);
    camera->GetTransform().SetPosition(Vector3(0.0f, 2.0f, -10.0f));
    camera->GetTransform().SetEulerAngles(Vector3(15.0f, 0.0f, 0.0f));
    light->GetTransform().SetEulerAngles(Vector3(15.0f, 0.0f, 0.0f));
    Draw();
    // Both boxes show their lit front face, red * (0.2 + 0.8 cos 15 degrees); culling the wrong side
    // would show the far faces, which only the ambient light reaches.
    const Rgb front{248, 0, 0};
    EXPECT_LE(Distance(AtWorld(plain + Vector3(0.0f, 0.0f, -0.75f)), front), 3) << AtWorld(plain);
    EXPECT_LE(Distance(AtWorld(mirrored + Vector3(0.0f, 0.0f, -0.75f)), front), 3) << AtWorld(mirrored);
    EXPECT_LE(Distance(AtWorld(plane), Rgb{255, 0, 0}), 3) << AtWorld(plane);
}

TEST_F(RendererTest, RimLightBrightensFacesTurnedFromTheEyeOnly) {
    RenderSettings::SetFogEnabled(false);
    Material rimmed("Rimmed", ShaderKind::Unlit, Color(0.0f, 0.0f, 0.0f, 1.0f));
    rimmed.SetColor("_RimColor", Color(1.0f, 1.0f, 1.0f, 1.0f));
    const Vector3 box(0.0f, -2.0f, 0.0f);
    AddBox("Box", box, &rimmed);
    camera->GetTransform().SetPosition(Vector3(0.0f, 2.0f, -10.0f));
    camera->GetTransform().SetEulerAngles(Vector3(20.0f, 0.0f, 0.0f));
    Draw();
    const Rgb front = AtWorld(box + Vector3(0.0f, 0.0f, -0.75f));  // nearly facing the eye
    const Rgb top = AtWorld(box + Vector3(0.0f, 0.75f, 0.0f));     // seen at a grazing angle
    EXPECT_LE(front.r, 12) << front;
    EXPECT_GE(top.r, 100) << top;
}

TEST_F(RendererTest, TransparentRenderersBlendFarthestFirstWhateverTheirOrder) {
    RenderSettings::SetFogEnabled(false);
    RenderSettings::SetSkybox(nullptr);
    camera->SetBackgroundColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
    Material glassRed("GlassRed", ShaderKind::Unlit, Color(1.0f, 0.0f, 0.0f, 0.5f));
    Material glassBlue("GlassBlue", ShaderKind::Unlit, Color(0.0f, 0.0f, 1.0f, 0.5f));
    glassRed.SetTransparent(true);
    glassBlue.SetTransparent(true);
    auto quad = [&](const char* name, float z, Material* material) {
        Platform::GameObject* object = Make(name);
        object->GetTransform().SetPosition(Vector3(0.0f, 0.0f, z));
        return object->AddComponent<Platform::MeshRenderer>(Platform::Mesh::Quad(3.0f, 3.0f), material);
    };
    // Made near first, so neither the order of creation nor of materials gives the answer.
    quad("Near", 0.0f, &glassBlue);
    quad("Far", 2.0f, &glassRed);
    Draw();
    // Red over black, then blue over that: blue 0.5, red 0.25 (the other order gives red 0.5, blue 0.25).
    EXPECT_LE(Distance(At(0.5f, 0.5f), Rgb{64, 0, 128}), 3) << At(0.5f, 0.5f);
}

TEST_F(RendererTest, HorizonFollowsTheFogColourWhileTheSkyBlends) {
    Material dawn("Dawn", ShaderKind::Sky, Color(1.0f));
    dawn.SetColor("_TopColor", Color(0.9f, 0.2f, 0.4f, 1.0f));
    struct Case {
        Color fog;
        float blend;
    };
    for (const Case c : {Case{Color(0.2f, 0.3f, 0.4f, 1.0f), 0.0f}, Case{Color(0.7f, 0.7f, 0.2f, 1.0f), 0.5f}}) {
        RenderSettings::SetFogColor(c.fog);
        Material blended(sky);
        blended.Lerp(sky, dawn, c.blend);
        RenderSettings::SetSkybox(&blended);
        Draw();
        EXPECT_LE(Distance(At(0.5f, 0.5f), ToRgb(c.fog)), 3) << At(0.5f, 0.5f);
        const Rgb top = At(0.5f, 0.99f);
        // The top row looks about 30 degrees up (an elevation sine of 0.5): 1 - 0.5^3 of the way from the
        // horizon colour to the zenith colour.
        const Rgb expectedTop = ToRgb(Platform::Math::Lerp(c.fog, blended.GetColor("_TopColor"), 0.875f));
        EXPECT_LE(Distance(top, expectedTop), 12) << top << " vs " << expectedTop;
    }
}

TEST_F(RendererTest, ParticlesAreDrawnFacingTheCamera) {
    Platform::GameObject* effect = Make("Sparks");
    effect->GetTransform().SetPosition(Vector3(0.0f, 2.0f, 0.0f));
    auto* particles = effect->AddComponent<Platform::ParticleSystem>(32);
    particles->StartSpeed = {0.0f, 0.0f};
    particles->StartSize = {1.5f, 1.5f};
    particles->StartLifetime = {5.0f, 5.0f};
    particles->StartColor = particles->EndColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    particles->Emit(4);
    // Seen edge-on a flat quad would vanish; a camera-facing one shows from any side.
    camera->GetTransform().SetPosition(Vector3(-10.0f, 2.0f, 0.0f));
    camera->GetTransform().SetEulerAngles(Vector3(0.0f, 90.0f, 0.0f));
    Draw();
    EXPECT_LE(Distance(AtWorld(Vector3(0.0f, 2.0f, 0.0f)), Rgb{255, 255, 255}), 3);
    EXPECT_EQ(renderer->LastFrame().Particles, 4u);
}

TEST_F(RendererTest, MeshFreedAfterItsUploadGivesBackItsGpuObjects) {
    Platform::MeshBuilder builder;
    builder.AddMesh(*Platform::Mesh::Sphere(), Platform::Matrix4(1.0f));
    Platform::MeshRenderer* ball = AddBox("Ball", Vector3(0.0f), &red);
    ball->SetMesh(builder.Build("Ball"));  // the renderer holds the only reference
    Draw();
    ASSERT_EQ(renderer->LastFrame().Instances, 1u);
    Platform::Destroy(&ball->GetGameObject());
    Draw();  // frees the object, and with it the mesh
    EXPECT_EQ(renderer->LastFrame().Instances, 0u);
    // The renderer's own teardown must not touch the freed mesh (ASan would report it).
    renderer.reset();
}

TEST_F(RendererTest, ScreenshotIsAPngOfTheFrame) {
    AddBox("Box", Vector3(0.0f, -1.0f, 0.0f), &red);
    Step(1);
    renderer->Render(Width, Height);
    const std::string path = ::testing::TempDir() + "skarn_renderer_test.png";
    ASSERT_TRUE(backend->SaveScreenshot(path));

    std::ifstream file(path, std::ios::binary);
    std::array<unsigned char, 24> head{};
    file.read(reinterpret_cast<char*>(head.data()), head.size());
    ASSERT_TRUE(file.good());
    const std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), head.begin()));
    auto bigEndian = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
    EXPECT_EQ(std::string(head.begin() + 12, head.begin() + 16), "IHDR");
    EXPECT_EQ(bigEndian(16), Width);
    EXPECT_EQ(bigEndian(20), Height);
}

} // namespace
