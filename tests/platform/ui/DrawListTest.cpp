/*
 * Builds small canvases, lays them out and checks the resulting draw list: how quads group into
 * batches by texture, how colour and opacity reach the vertices, and when geometry is built again.
 * A layout refills one list that belongs to UiSystem, so a reference taken once still shows the
 * result of later layouts. Taps are matched against rectangles placed by an earlier layout. The
 * allocation tests warm their objects up before they measure.
 */
#include <gtest/gtest.h>

#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"
#include "support/AllocationProbe.h"
#include "support/UiTestWorld.h"

using namespace Platform;

namespace {

class DrawListTest : public Testing::UiTestWorld {};

// Counts how often its geometry is built.
class CountingGraphic : public Graphic {
public:
    int builds = 0;

protected:
    void OnPopulateMesh(UiMesh& mesh, float width, float height) override {
        ++builds;
        Graphic::OnPopulateMesh(mesh, width, height);
    }
};

TEST_F(DrawListTest, BatchesFollowRunsOfOneTexture) {
    ASSERT_TRUE(UiSystem::Get().Atlas().LoadFonts(Testing::DisplayFontFile, Testing::IconFontFile));
    GameObject* canvas = MakeCanvas();
    MakeBox(canvas, "solid", {0.5f, 0.5f}, {0, 0}, {100, 100});
    MakeBox(canvas, "rounded", {0.5f, 0.5f}, {0, 0}, {300, 200})->GetComponent<Image>()->SetRounded(40);
    MakeBox(canvas, "label", {0.5f, 0.5f}, {0, 0}, {300, 200}, false)->AddComponent<Text>()->SetText("Go");
    LayOut();
    const UiDrawList& list = UiSystem::Get().DrawList();
    ASSERT_EQ(list.Batches.size(), 1u) << "solid, rounded and text all draw from the atlas";
    EXPECT_EQ(list.Batches[0].TextureData, &UiSystem::Get().Atlas().GetTexture());
    EXPECT_EQ(list.Batches[0].IndexCount, list.Indices.size());
    // Quads at six indices apiece: 1 for the solid box, 9 for the rounded one and 2 for the glyphs
    // of "Go", so 72 indices.
    EXPECT_EQ(list.Indices.size(), (1 + 9 + 2) * 6u);

    // A picture of its own in the middle splits the run; the overlay canvas drawn later joins the last run.
    Texture picture(4, 4);
    Sprite sprite;
    sprite.TextureData = &picture;
    GameObject* photo = MakeBox(canvas, "photo", {0.5f, 0.5f}, {0, 0}, {100, 100});
    photo->GetComponent<Image>()->SetSprite(&sprite);
    MakeBox(canvas, "after", {0.5f, 0.5f}, {0, 0}, {100, 100});
    MakeBox(MakeCanvas("Overlay", 5), "top", {0.5f, 0.5f}, {0, 0}, {100, 100});
    LayOut();
    ASSERT_EQ(list.Batches.size(), 3u);
    EXPECT_EQ(list.Batches[1].TextureData, &picture);
    EXPECT_EQ(list.Batches[1].IndexCount, 6u);
    // Batches lie end to end in the index array: the photo starts at 72 and the last batch at 78.
    // Its 12 indices are two quads, "after" and the overlay's "top".
    EXPECT_EQ(list.Batches[2].FirstIndex, list.Batches[1].FirstIndex + 6u);
    EXPECT_EQ(list.Batches[2].IndexCount, 12u);
    for (const std::uint32_t index : list.Indices) ASSERT_LT(index, list.Vertices.size());
}

TEST_F(DrawListTest, ColourTintAndGroupOpacityShadeVerticesWithoutARebuild) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeBox(canvas, "panel", {0.5f, 0.5f}, {0, 0}, {400, 400}, false);
    auto* outer = panel->AddComponent<CanvasGroup>();
    GameObject* inner = MakeBox(panel, "inner", {0.5f, 0.5f}, {0, 0}, {200, 200}, false);
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    auto* graphic = inner->AddComponent<CountingGraphic>();
    LayOut(540, 960);
    ASSERT_EQ(graphic->builds, 1);
    const UiDrawList& list = UiSystem::Get().DrawList();
    ASSERT_EQ(list.Vertices.size(), 4u);
    // The screen is half the 1080 x 1920 canvas. The box spans 440 to 640 across and 860 to 1060
    // down, so its left edge lands at 220 and its bottom at 530.
    EXPECT_FLOAT_EQ(list.Vertices[0].X, 220.0f);
    EXPECT_FLOAT_EQ(list.Vertices[2].Y, 530.0f);

    graphic->SetColor({1.0f, 0.5f, 0.0f, 1.0f});
    graphic->SetTint({0.5f, 1.0f, 1.0f, 1.0f});
    outer->Alpha = 0.5f;
    innerGroup->Alpha = 0.5f;
    LayOut(540, 960);
    // Red sits in the lowest byte, alpha in the highest. The nested groups multiply to 0.5 x 0.5 =
    // 0.25, which rounds to 40 in hex; 0.5 rounds to 80.
    EXPECT_EQ(list.Vertices[0].Rgba, 0x40008080u) << "r 0.5, g 0.5, b 0, a 0.25";
    EXPECT_EQ(graphic->builds, 1);

    outer->Alpha = 0.0f;
    LayOut(540, 960);
    EXPECT_TRUE(list.Empty()) << "nothing drawn when invisible";

    outer->Alpha = 1.0f;
    // Nothing marks the graphic dirty here: the layout has to notice the changed size itself.
    // SetVerticesDirty below forces a rebuild at an unchanged size.
    inner->GetComponent<RectTransform>()->SizeDelta = {300, 200};
    LayOut(540, 960);
    EXPECT_EQ(graphic->builds, 2) << "a new size rebuilds";
    graphic->SetVerticesDirty();
    LayOut(540, 960);
    EXPECT_EQ(graphic->builds, 3);
}

TEST_F(DrawListTest, AButtonFadesBetweenItsStateColours) {
    GameObject* canvas = MakeCanvas();
    GameObject* object = MakeBox(canvas, "button", {0.5f, 0.5f}, {0, 0}, {400, 200});
    auto* button = object->AddComponent<Button>();
    Button::Colors colours;
    colours.Pressed = {0.0f, 0.0f, 0.0f, 1.0f};
    colours.FadeDuration = 0.1f;
    button->SetColors(colours);
    Step();  // a 1/60 s frame for the transition's clock
    LayOut();
    const Image& image = *object->GetComponent<Image>();
    EXPECT_EQ(image.GetTint(), colours.Normal);

    Press(540, 960);
    LayOut();
    const float afterOneFrame = image.GetTint().r;
    EXPECT_GT(afterOneFrame, 0.0f);
    EXPECT_LT(afterOneFrame, 1.0f);
    // Ten more frames of 1/60 s add about 0.17 s, past the 0.1 s fade, so the tint must have
    // arrived.
    for (int i = 0; i < 10; ++i) LayOut();
    EXPECT_EQ(image.GetTint(), colours.Pressed);
}

TEST_F(DrawListTest, AWarmHudWithAChangingScoreAllocatesNothing) {
    if (!Testing::AllocationsAreCounted()) GTEST_SKIP() << "allocations are not counted in this build";
    ASSERT_TRUE(UiSystem::Get().Atlas().LoadFonts(Testing::DisplayFontFile, Testing::IconFontFile));
    GameObject* canvas = MakeCanvas();
    GameObject* bar = MakeBox(canvas, "bar", {0.5f, 0.0f}, {0, 40}, {1000, 180});
    bar->GetComponent<Image>()->SetRounded(60);
    auto* score = MakeBox(bar, "score", {0.0f, 0.5f}, {40, 0}, {500, 160}, false)->AddComponent<Text>();
    auto* gems = MakeBox(bar, "gems", {1.0f, 0.5f}, {-40, 0}, {400, 160}, false)->AddComponent<Text>();
    gems->SetText(Utf8::FromCodePoint(Icons::Gem) + " 35");
    gems->SetAlignment(Text::Horizontal::Right, Text::Vertical::Middle);
    GameObject* tap = MakeBox(canvas, "tap", {0.0f, 0.5f}, {0, 0}, {540, 1920});
    tap->GetComponent<Image>()->SetColor({0, 0, 0, 0});
    Listen(tap);
    // Recording events must not allocate inside the measured frames. Room for 64 covers the 36
    // expected there, and clear() keeps the capacity.
    events.reserve(64);

    // One game frame. Dispatch comes before Layout, so taps are matched against the previous
    // frame's rectangles.
    auto frame = [&](long long value) {
        score->SetNumber(value);
        Input::BeginFrame();
        if (value % 50 == 0) Input::PushPointerDown(100, 900);
        if (value % 50 == 1) Input::PushPointerUp(100, 900);
        UiSystem::Get().DispatchPointerEvents();
        UiSystem::Get().Layout(540, 960);
    };
    for (long long v = 0; v < 60; ++v) frame(v);
    events.clear();
    // 7919 leaves 19 when divided by 50, so a press comes where v is a multiple of 50 and its
    // release 29 frames later, since 19 x 29 = 551. The 600 frames hold 12 full taps, each a down,
    // an up and a click.
    const std::uint64_t allocations = Testing::AllocationsDuring([&] {
        for (long long v = 1000; v < 1600; ++v) frame(v * 7919);  // up to seven digits, changing every frame
    });
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(events.size(), 12u * 3u) << "the taps went through";
    EXPECT_EQ(UiSystem::Get().DrawList().Batches.size(), 1u);
}

TEST_F(DrawListTest, ALayoutWithoutTheDrawListStillPlacesAndHitsButEmitsNothing) {
    GameObject* canvas = MakeCanvas();
    GameObject* tap = MakeBox(canvas, "tap", {0.5f, 0.5f}, {0, 0}, {400, 400});
    Listen(tap);
    UiSystem::Get().Layout(540, 960);
    EXPECT_FALSE(UiSystem::Get().DrawList().Indices.empty());

    // The layout before filled the list, so this call must also empty it, not merely skip adding
    // to it.
    UiSystem::Get().Layout(540, 960, false);
    EXPECT_TRUE(UiSystem::Get().DrawList().Indices.empty());
    EXPECT_TRUE(UiSystem::Get().DrawList().Batches.empty());
    Input::BeginFrame();
    Input::PushPointerDown(270, 480);
    Input::PushPointerUp(270, 480);
    UiSystem::Get().DispatchPointerEvents();
    EXPECT_FALSE(events.empty()) << "the element was laid out and took the press";
}

TEST_F(DrawListTest, ATextLaidOutAgainWithMoreLinesAllocatesNothing) {
    if (!Testing::AllocationsAreCounted()) GTEST_SKIP() << "allocations are not counted in this build";
    ASSERT_TRUE(UiSystem::Get().Atlas().LoadFonts(Testing::DisplayFontFile, Testing::IconFontFile));
    GameObject* canvas = MakeCanvas();
    auto* label = MakeBox(canvas, "label", {0.5f, 0.5f}, {0, 0}, {900, 900}, false)->AddComponent<Text>();
    label->SetText("BEST");
    // Gets the one-off allocations of the short text out of the way, so that the step from 4
    // letters to 20 on several lines is what gets measured. SetText counts too.
    for (int i = 0; i < 3; ++i) UiSystem::Get().Layout(540, 960);
    // A panel's label set to its text of several lines (and wrapped) the first time the panel shows.
    EXPECT_EQ(Testing::AllocationsDuring([&] {
                  label->SetText("NEW\nBEST\nSCORE\nof the day");
                  UiSystem::Get().Layout(540, 960);
              }),
              0u);
}

} // namespace
