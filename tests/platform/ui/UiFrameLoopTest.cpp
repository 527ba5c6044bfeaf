/*
 * Drives a UI button through the frame loop on a headless backend, with a press and a release
 * injected by a frame observer. The UI's pointer dispatch and layout are hooked into their stages,
 * and the test then steps one frame at a time. A press finds the button through the layout an
 * earlier step made, so one step has to pass before the first press.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/loop/Backend.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/FrameObserver.h"
#include "platform/ui/Button.h"
#include "support/UiTestWorld.h"

using namespace Platform;

namespace {

// Presses the pointer as a player (or the autoplay bot) would: pushed after the backend polled its
// events, so the UI's pointer stage of the same frame sees them.
class PointerScript final : public FrameObserver {
public:
    void AfterStage(FrameStage stage, FrameLoop& loop) override {
        if (stage != FrameStage::PollEvents) return;
        const long long frame = loop.GameFrames();
        if (frame == downFrame) Input::PushPointerDown(x, y);
        if (frame == upFrame) Input::PushPointerUp(x, y);
    }
    long long downFrame = -1;
    long long upFrame = -1;
    float x = 0.0f;
    float y = 0.0f;
};

class UiFrameLoopTest : public Testing::UiTestWorld {};

TEST_F(UiFrameLoopTest, AClickThroughTheFrameLoopsStagesReachesTheButtonAndItsEffectShowsNextLayout) {
    std::unique_ptr<Backend> backend = MakeHeadlessBackend(false, FrameTime, 540, 960);
    ASSERT_EQ(backend->Init(), "");
    FrameLoop loop(*backend);
    loop.SetStageWork(FrameStage::UiPointerEvents, [] { UiSystem::Get().DispatchPointerEvents(); });
    loop.SetStageWork(FrameStage::UiLayout, [&] { UiSystem::Get().Layout(backend->Width(), backend->Height()); });
    PointerScript pointer;
    loop.AddObserver(pointer);

    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeBox(canvas, "Panel", {0.5f, 0.5f}, {0, 0}, {800, 800});
    GameObject* object = MakeBox(panel, "Close", {0.5f, 0.5f}, {0, 0}, {300, 150});
    auto* button = object->AddComponent<Button>();
    int clicks = 0;
    // Hiding the panel hides the button inside it, so the release in frame 2 both counts the click
    // and takes the button out of that step's layout.
    const Platform::Connection listening = button->OnClick().Connect([&] {
        ++clicks;
        panel->SetActive(false);
    });
    // Half of 540 and half of 960: the screen's centre, where the button lies.
    pointer.x = 270;
    pointer.y = 480;
    pointer.downFrame = 1;  // frames count from 0: the first frame has laid out nothing yet
    pointer.upFrame = 2;
    loop.Step();
    EXPECT_TRUE(object->GetComponent<RectTransform>()->WasLaidOut());
    loop.Step();
    EXPECT_EQ(button->CurrentState(), Button::State::Pressed);
    loop.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(object->GetComponent<RectTransform>()->WasLaidOut()) << "hidden by the click, left out of the layout";

    // The same press and release at the same point, now in frames 3 and 4, must find no button, so
    // the count stays at 1.
    pointer.downFrame = 3;
    pointer.upFrame = 4;
    loop.Step();
    loop.Step();
    EXPECT_EQ(clicks, 1);
    loop.RemoveObserver(pointer);
    loop.Shutdown();
}

} // namespace
