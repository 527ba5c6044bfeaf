/*
 * Drives the SDL backend through its event queue: a test pushes hand-built SDL events, calls
 * PollEvents once for a frame, and reads the outcome from Input, from Application or from the
 * vectors the fixture's handlers fill. The queue, Input, Application and RenderSettings are shared
 * by the tests of one process, so the fixture and some tests clear what others may have left. The
 * last test also draws a frame and reads its pixels back.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <vector>

#include "platform/loop/Backend.h"
#include "platform/backend/ScreenshotWriter.h"
#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/core/TouchSlots.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"

namespace {
using Platform::Application;
using Platform::Input;
using Platform::Key;

// The real window backend on SDL's offscreen video driver (no display needed), fed with made-up events.
class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The driver has to be named before Init, since SDL picks it when its video part starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        backend = Platform::MakeSdlBackend();
        const std::string error = backend->Init();
        ASSERT_EQ(error, "");
        // Window events an earlier test's window left behind (a fullscreen toggle answers late) are not
        // this test's.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Application::ClearQuitRequest();
        // These handlers capture the fixture, so TearDown must disconnect them before it goes.
        // They are connected after the flush, so leftover events cannot put entries in the
        // vectors.
        pauseConnection = Application::OnPause().Connect([this](bool paused) { pauses.push_back(paused); });
        focusConnection = Application::OnFocus().Connect([this](bool focused) { focuses.push_back(focused); });
    }
    void TearDown() override {
        pauseConnection.Disconnect();
        focusConnection.Disconnect();
        // A quit request is static and would outlive this test: the one that closes the window
        // leaves it set.
        Application::ClearQuitRequest();
        backend.reset();
    }

    // SDL_PushEvent copies the event into its queue, so a local one will do here and in the
    // helpers below. Nothing reaches Input until PollEvents runs.
    static void PushKey(SDL_Keycode key, bool repeat = false) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        event.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&event);
    }
    static void PushWindowEvent(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        SDL_PushEvent(&event);
    }
    // The which field tells a real mouse (0 here) from the mouse events SDL makes out of touches,
    // which carry SDL_TOUCH_MOUSEID.
    static void PushMouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.which = which;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, unlike the mouse's whole
    // window coordinates. The finger id is what ties a motion or an up to its down.
    static void PushFinger(Uint32 type, float x, float y, SDL_FingerID finger = 0) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        SDL_PushEvent(&event);
    }

    std::unique_ptr<Platform::Backend> backend;
    std::vector<bool> pauses;
    std::vector<bool> focuses;
    Platform::Connection pauseConnection;
    Platform::Connection focusConnection;
};

TEST_F(SdlBackendTest, KeysMapAndRepeatsAreIgnored) {
    PushKey(SDLK_ESCAPE);
    PushKey(SDLK_AC_BACK);
    PushKey(SDLK_a);
    // Left arrives only as a repeat, with no first press before it, so a backend that let repeats
    // through would show it as down.
    PushKey(SDLK_LEFT, true);
    backend->PollEvents();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::GetKeyDown(Key::Back));
    EXPECT_TRUE(Input::GetKeyDown(Key::A));
    EXPECT_FALSE(Input::GetKeyDown(Key::Left));

    backend->PollEvents();  // a new frame forgets the last one's keys
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
}

TEST_F(SdlBackendTest, MouseAndTouchArePointersInDrawablePixels) {
    const float width = static_cast<float>(backend->Width());
    const float height = static_cast<float>(backend->Height());
    ASSERT_GT(width, 0.0f);
    // On a drawable 400 wide, 0.25 would land at x = 100. The expected values are built from the
    // backend's own size, so the test does not depend on the window's default.
    PushFinger(SDL_FINGERDOWN, 0.25f, 0.5f);
    PushMouse(SDL_MOUSEBUTTONDOWN, 5, 6, SDL_TOUCH_MOUSEID);  // SDL's copy of the touch: counted once
    // This up has no down before it, as the mouse down above was SDL's touch copy. It is still
    // reported as one up.
    PushMouse(SDL_MOUSEBUTTONUP, 7, 8);
    backend->PollEvents();
    ASSERT_EQ(Input::PointerDownCount(), 1u);
    EXPECT_FLOAT_EQ(Input::PointerDown(0).x, 0.25f * width);
    EXPECT_FLOAT_EQ(Input::PointerDown(0).y, 0.5f * height);
    ASSERT_EQ(Input::PointerUpCount(), 1u);
    EXPECT_EQ(Input::ScreenWidth(), width);
    EXPECT_EQ(Input::ScreenHeight(), height);
}

TEST_F(SdlBackendTest, AResizeEarlierInThePollScalesTheFingersAfterItAndTheScreenSize) {
    // The test needs the SDL window itself to resize it, and gets it from the GL context that Init
    // left current.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    const int width = backend->Width() + 100;
    const int height = backend->Height() + 60;
    SDL_SetWindowSize(window, width, height);  // queues the window's size-changed event
    // Pushed after the resize, so it must be scaled by the new size. Were the window 400 wide, it
    // would now be 500, and 0.5 must give 250; a size read once before the poll would give 200.
    PushFinger(SDL_FINGERDOWN, 0.5f, 0.5f);
    backend->PollEvents();
    ASSERT_EQ(backend->Width(), width);
    ASSERT_EQ(Input::PointerDownCount(), 1u);
    EXPECT_FLOAT_EQ(Input::PointerDown(0).x, 0.5f * static_cast<float>(width));
    EXPECT_FLOAT_EQ(Input::PointerDown(0).y, 0.5f * static_cast<float>(height));
    EXPECT_EQ(Input::ScreenWidth(), static_cast<float>(width));
    EXPECT_EQ(Input::ScreenHeight(), static_cast<float>(height));
}

// Two fingers down at once get their own ids; each up pairs with its own down; a held mouse follows its
// moves; F11 toggles fullscreen instead of reaching the game as a key.
TEST_F(SdlBackendTest, PointersKeepTheirIdsFromDownToUp) {
    // 501 and 502 are SDL's finger ids. The test only asks that the ids Input hands out differ
    // from each other and from the mouse's, and keeps them to compare in the next frame.
    PushFinger(SDL_FINGERDOWN, 0.1f, 0.1f, 501);
    PushFinger(SDL_FINGERDOWN, 0.9f, 0.9f, 502);
    backend->PollEvents();
    ASSERT_EQ(Input::PointerDownCount(), 2u);
    const int first = Input::PointerDown(0).id;
    const int second = Input::PointerDown(1).id;
    EXPECT_NE(first, second);
    EXPECT_NE(first, Input::MouseId);
    EXPECT_EQ(Input::HeldPointerCount(), 2u);

    PushFinger(SDL_FINGERMOTION, 0.5f, 0.5f, 502);
    // The motion names 502 and the up names 501, so mixing up the fingers would move or release
    // the wrong pointer. With the first gone, the second is the only one held and is found at
    // index 0.
    PushFinger(SDL_FINGERUP, 0.1f, 0.1f, 501);
    backend->PollEvents();
    ASSERT_EQ(Input::PointerUpCount(), 1u);
    EXPECT_EQ(Input::PointerUp(0).id, first);
    EXPECT_FALSE(Input::IsPointerHeld(first));
    ASSERT_TRUE(Input::IsPointerHeld(second));
    EXPECT_FLOAT_EQ(Input::HeldPointer(0).x, 0.5f * static_cast<float>(backend->Width()));

    // Lifts the last finger, so that the mouse alone is held after this poll.
    PushFinger(SDL_FINGERUP, 0.5f, 0.5f, 502);
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // The mouse goes down at x = 10 and moves to 40 in the same poll. The down record keeps where
    // the press began while the held pointer moves on, hence the greater x below.
    motion.motion.x = 40;
    motion.motion.y = 30;
    SDL_PushEvent(&motion);
    PushKey(SDLK_F11);
    backend->PollEvents();
    EXPECT_EQ(Input::HeldPointerCount(), 1u);
    ASSERT_TRUE(Input::IsPointerHeld(Input::MouseId));
    EXPECT_GT(Input::HeldPointer(0).x, Input::PointerDown(0).x);
    EXPECT_FALSE(Input::GetKeyDown(Key::Other));
    PushKey(SDLK_F11);  // and back
    backend->PollEvents();
}

// Fingers held while the focus goes send no ups: their ids are free again, or every finger lost so would
// keep one until new touches all shared the overflow id.
TEST_F(SdlBackendTest, FingersHeldWhenTheFocusGoesGiveTheirIdsBack) {
    // Held pointers are static state; any left over would upset the exact counts below.
    Input::ReleaseAllPointers();  // what earlier tests left held
    // Takes all the touch slots, with finger ids from 601 upwards. With one slot left free, the
    // new finger could get an id even if the lost ones were never given back.
    for (SDL_FingerID finger = 1; finger <= Platform::TouchSlots::Count; ++finger) {
        PushFinger(SDL_FINGERDOWN, 0.5f, 0.5f, 600 + finger);
    }
    backend->PollEvents();
    ASSERT_EQ(Input::HeldPointerCount(), static_cast<std::size_t>(Platform::TouchSlots::Count));
    // Loss, return and new touch come in one poll, so the slots must be freed while the events are
    // handled in order, not at the next frame.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushFinger(SDL_FINGERDOWN, 0.5f, 0.5f, 700);
    backend->PollEvents();
    ASSERT_EQ(Input::PointerDownCount(), 1u);
    // Id 1 shows that numbering starts again from the first free slot. The held count of 1 shows
    // that the old fingers were dropped from Input too, not only from the slots.
    EXPECT_EQ(Input::PointerDown(0).id, 1);
    EXPECT_EQ(Input::HeldPointerCount(), 1u);
}

// Focus and pause are separate notices: losing the focus adds nothing to pauses, and minimizing
// adds nothing to focuses. Five events therefore give two entries in each vector.
TEST_F(SdlBackendTest, WindowEventsBecomeApplicationEvents) {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);  // already paused: no second notice
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    backend->PollEvents();
    EXPECT_EQ(focuses, (std::vector<bool>{false, true}));
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_FALSE(Application::IsQuitRequested());

    // Closing the window only sets the request; the backend stays usable and the test ends it in
    // TearDown as usual.
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    backend->PollEvents();
    EXPECT_TRUE(Application::IsQuitRequested());
}

TEST_F(SdlBackendTest, WindowFrameRendersAndSavesAScreenshot) {
    ASSERT_TRUE(backend->CanRender());
    {
        // The block ends the renderer while the backend, and with it the GL context, is still
        // there.
        Platform::Renderer renderer;
        ASSERT_EQ(renderer.Error(), "");
        Platform::RenderSettings::SetFogColor(Platform::Color(0.2f, 0.6f, 0.4f, 1.0f));
        renderer.Render(backend->Width(), backend->Height());  // no camera: the frame is the fog colour
        std::vector<std::uint8_t> rgb;
        ASSERT_TRUE(Platform::ScreenshotWriter::ReadFrame(backend->Width(), backend->Height(), rgb));
        // The first pixel as bytes: 0.2 * 255 = 51, 0.6 * 255 = 153 and 0.4 * 255 = 102, with 2
        // either way for rounding.
        EXPECT_NEAR(rgb[0], 51, 2);
        EXPECT_NEAR(rgb[1], 153, 2);
        EXPECT_NEAR(rgb[2], 102, 2);
        EXPECT_TRUE(backend->SaveScreenshot(::testing::TempDir() + "skarn_window_test.png"));
        // The fog colour is static and would otherwise carry over to later tests.
        Platform::RenderSettings::Reset();
    }
    backend->Present();
}

} // namespace
