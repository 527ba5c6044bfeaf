// The UI's frame: pointer dispatch plus layout and draw-list building for a run's HUD whose score
// changes every frame, and for a busier menu screen. Counters: draw calls (batches of the draw list),
// vertices, and heap allocations per frame once warm.
#include <benchmark/benchmark.h>

#include <string>

#include "content/ui/UiFonts.h"
#include "platform/core/AllocationStats.h"
#include "platform/core/Input.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventTrigger.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Utf8.h"

namespace {

using namespace Platform;

// The parent's transform is passed at creation, so the box is already in the tree when it is
// placed. The object is returned for callers to add an Image, Button or Text to it.
GameObject* Box(GameObject* parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* object = GameObject::Create(name, &parent->GetTransform());
    object->AddComponent<RectTransform>()->Place(anchor, position, size);
    return object;
}

// The offset is zero, so the anchor alone decides where the label sits in its parent. The Text is
// returned because Frame needs the one it rewrites.
Text* Label(GameObject* parent, const char* name, Vector2 anchor, Vector2 size, const std::string& content, float fontSize) {
    auto* text = Box(parent, name, anchor, {0, 0}, size)->AddComponent<Text>();
    text->SetFontSize(fontSize);
    text->SetText(content);
    text->SetAlignment(Text::Horizontal::Center, Text::Vertical::Middle);
    return text;
}

GameObject* MakeCanvas() {
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    return root;
}

// Shared measuring loop: both screens run the same frame, with one text changed and an occasional
// press, and report the same counters. The caller builds the tree first and resets the engine
// afterwards.
void Frame(benchmark::State& state, Text* changing, GameObject* tapArea) {
    std::uint64_t allocations = 0;
    std::size_t batches = 0;
    std::size_t vertices = 0;
    long long value = 0;
    auto frame = [&] {
        changing->SetNumber(value++);
        Input::BeginFrame();
        // value has already been incremented here: the frame that shows 29 has value 30 and sends
        // the press, and the next one, with value 31, sends the release. Both are pushed ahead of
        // the dispatch, so this frame's dispatch comes after them.
        if (value % 30 == 0) Input::PushPointerDown(100, 500);
        if (value % 30 == 1) Input::PushPointerUp(100, 500);
        UiSystem::Get().DispatchPointerEvents();
        UiSystem::Get().Layout(540, 960);
    };
    // The warm-up ends with value at 120, so its last frame sends a press and the first measured
    // frame, at 121, sends the release. The counter runs on instead of restarting, which keeps the
    // numbers at three digits or more while measuring.
    for (int i = 0; i < 120; ++i) frame();
    for (auto _ : state) {
        // The count is read around the frame alone, so allocations made by the benchmark loop
        // itself are left out.
        const std::uint64_t before = AllocationStats::Count();
        frame();
        allocations += AllocationStats::Count() - before;
        // These two are overwritten each time, so they report the last frame's draw list and not a
        // mean.
        batches = UiSystem::Get().DrawList().Batches.size();
        vertices = UiSystem::Get().DrawList().Vertices.size();
    }
    benchmark::DoNotOptimize(tapArea);
    state.counters["drawCalls"] = static_cast<double>(batches);
    state.counters["vertices"] = static_cast<double>(vertices);
    // kAvgIterations divides by the iteration count, so the plain sum is passed; dividing here as
    // well would scale it down twice.
    state.counters["allocsPerFrame"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// The engine is reset before building and again at the end, so objects of one benchmark do not add
// to the next one's layout and vertices. The fonts are loaded after the first reset and before any
// label is made.
void BM_UiHudFrame(benchmark::State& state) {
    Engine::Get().Reset();
    Skarn::Content::UiFonts::Load();
    GameObject* canvas = MakeCanvas();
    // Two boxes anchored at the left and right edges, halfway down. Their images have alpha 0, so
    // they take part in the frame without showing.
    for (const float x : {0.0f, 1.0f}) {
        GameObject* tap = Box(canvas, "Tap", {x, 0.5f}, {0, 0}, {540, 1920});
        tap->AddComponent<Image>()->SetColor({0, 0, 0, 0});
        tap->AddComponent<PointerEventTrigger>();
    }
    GameObject* bar = Box(canvas, "Bar", {0.5f, 0.0f}, {0, 40}, {1000, 180});
    bar->AddComponent<Image>()->SetRounded(60);
    bar->GetComponent<Image>()->SetColor({0.1f, 0.12f, 0.2f, 0.6f});
    Text* score = Label(bar, "Score", {0.0f, 0.5f}, {500, 160}, "0", 110);
    Label(bar, "Gems", {1.0f, 0.5f}, {400, 160}, Utf8::FromCodePoint(Icons::Gem) + " 35", 90);
    // The closed game-over panel: skipped while inactive.
    GameObject* over = Box(canvas, "GameOver", {0.5f, 0.5f}, {0, 0}, {900, 1200});
    over->AddComponent<Image>()->SetRounded(80);
    for (int i = 0; i < 12; ++i) Label(over, "Line", {0.5f, 0.1f * static_cast<float>(i)}, {800, 90}, "Best 1234", 70);
    over->SetActive(false);
    Frame(state, score, canvas);
    Engine::Get().Reset();
}
BENCHMARK(BM_UiHudFrame);

// The panel holds 8 rows of 3 buttons with two labels each: 24 buttons and, with the countdown, 49
// texts. Only the countdown changes from frame to frame.
void BM_UiMenuFrame(benchmark::State& state) {
    Engine::Get().Reset();
    Skarn::Content::UiFonts::Load();
    GameObject* canvas = MakeCanvas();
    GameObject* panel = Box(canvas, "Panel", {0.5f, 0.5f}, {0, 0}, {1000, 1700});
    panel->AddComponent<Image>()->SetRounded(80);
    Text* changing = Label(panel, "Countdown", {0.5f, 0.05f}, {800, 120}, "23:59:59", 80);
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 3; ++column) {
            // The anchors spread the grid over the panel: columns at 0.2, 0.5 and 0.8, rows from
            // 0.15 down to 0.85 in steps of 0.1.
            GameObject* button = Box(panel, "Button", {0.2f + 0.3f * static_cast<float>(column), 0.15f + 0.1f * static_cast<float>(row)},
                                     {0, 0}, {260, 150});
            button->AddComponent<Image>()->SetRounded(40);
            button->AddComponent<Button>();
            Label(button, "Icon", {0.5f, 0.3f}, {120, 80}, Utf8::FromCodePoint(Icons::Shop), 70);
            Label(button, "Price", {0.5f, 0.8f}, {240, 60}, "1500", 50);
        }
    }
    // Frame replaces the countdown's opening text with a plain rising number, so "23:59:59" is
    // gone after the first warm-up frame.
    Frame(state, changing, canvas);
    Engine::Get().Reset();
}
BENCHMARK(BM_UiMenuFrame);

} // namespace
