/*
 * Puts a WindowDriver in a small world with a game manager, an input manager and a crash source,
 * and checks which game events its key and pointer presses raise. Handlers on the start, reset,
 * left and right events append a word to one shared list, so the test sees both how often and in
 * what order they fired.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/WindowDriver.h"
#include "game/flow/CrashSource.h"
#include "game/flow/GameManager.h"
#include "game/player/InputManager.h"
#include "platform/core/Input.h"
#include "support/TestWorld.h"

namespace {
using Platform::Input;
using Platform::Key;
using Velk::Games::Skarn::GameManager;
using Velk::Games::Skarn::InputManager;

// Adds nothing to the crash source, so a test can raise OnCrashing by hand without a real player.
class Crasher : public Velk::Games::Skarn::CrashSource {};

// The driver over a game manager and an input manager; what it calls is written down in order.
class WindowDriverTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        ResetStatics();
        {
            Platform::Engine::BuildScope scope;
            manager = Make("GameManager")->AddComponent<GameManager>();
            Make("InputManager")->AddComponent<InputManager>();
            runner = Make("Runner")->AddComponent<Crasher>();
            manager->_playerController = runner;
            Make("WindowDriver")->AddComponent<Skarn::App::WindowDriver>();
        }
        GameManager::OnStartGame.Add(this, 0, [this] { calls.push_back("start"); });
        GameManager::OnResetGame.Add(this, 1, [this] { calls.push_back("reset"); });
        InputManager::OnInputLeft.Add(this, 2, [this] { calls.push_back("left"); });
        InputManager::OnInputRight.Add(this, 3, [this] { calls.push_back("right"); });
        Frame({});
        // A width of 720 puts the middle at 360, so the test's tap at 359 is just left of it.
        Input::SetScreenSize(720.0f, 1280.0f);
    }
    // The world goes first and the statics last, so whatever the objects leave in them while being
    // destroyed is cleared too.
    void TearDown() override {
        TestWorld::TearDown();
        ResetStatics();
    }
    // The events are static and outlive the fixture, while its handlers capture this. Without the
    // reset, a later test could call into a destroyed fixture.
    static void ResetStatics() {
        GameManager::OnStartGame.Reset();
        GameManager::OnEndGame.Reset();
        GameManager::OnContinueGame.Reset();
        GameManager::OnResetGame.Reset();
        InputManager::OnInputLeft.Reset();
        InputManager::OnInputRight.Reset();
        GameManager::ResetForTests();
        InputManager::ResetForTests();
    }
    // One frame with these presses: keys, and pointers by their x in window pixels.
    void Frame(std::vector<Key> keys, std::vector<float> pointers = {}, float frameTime = FrameTime) {
        // The presses go in between BeginFrame and the engine's frame, so the components meet them
        // in that same frame.
        Input::BeginFrame();
        for (Key key : keys) Input::PushKeyDown(key);
        for (float x : pointers) Input::PushPointerDown(x, 600.0f);
        Platform::Engine::Get().Frame(frameTime);
    }

    GameManager* manager = nullptr;
    Crasher* runner = nullptr;
    std::vector<std::string> calls;
};

TEST_F(WindowDriverTest, AKeyOrClickStartsTapsSteerAndAfterTheCrashAPressResets) {
    Frame({Key::Left});  // in the menu: starts, does not steer
    EXPECT_EQ(calls, (std::vector<std::string>{"start"}));
    calls.clear();
    // Each press steers once, even with five in a frame: Left, 100 and 359 give three lefts, D and
    // 700 two rights. A and Right in the next frame add the last two entries.
    Frame({Key::Left, Key::D}, {100.0f, 700.0f, 359.0f});
    Frame({Key::A, Key::Right});
    EXPECT_EQ(calls, (std::vector<std::string>{"left", "right", "left", "left", "right", "left", "right"}));
    calls.clear();
    Frame({});  // nothing pressed, nothing held over
    EXPECT_TRUE(calls.empty());

    runner->OnCrashing.Raise();
    Frame({Key::Space}, {100.0f});  // too soon after the crash: ignored
    EXPECT_TRUE(calls.empty());
    // A single frame as long as the guard lets it run out without stepping through it.
    Frame({}, {}, Skarn::App::WindowDriver::ResetGuardSeconds);
    // 500 lies in the right half, yet after a crash the press resets and does not steer.
    Frame({}, {500.0f});
    EXPECT_EQ(calls, (std::vector<std::string>{"reset"}));
    // The list was not cleared after the reset, so this also shows that the reset came once and
    // that the next press starts a new run.
    Frame({Key::Enter});
    EXPECT_EQ(calls, (std::vector<std::string>{"reset", "start"}));
}

} // namespace
