/*
 * Plays the real game without a window and checks what the Escape key does: during a run it opens
 * the exit question and freezes the game, and over a services screen it only closes that screen.
 * The fixture boots the game with a fixed seed, a bot as player and a counter script. Tests drive
 * it by setting input.pending and calling Step, which delivers the input, and compare Snapshots
 * from Take before, during and after the question.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/AutoplayBot.h"
#include "app/GameBoot.h"
#include "game/path/PathGenerator.h"
#include "game/path/SimpleRotation.h"
#include "game/player/PlayerController.h"
#include "game/progression/ScoreManager.h"
#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/FrameObserver.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Script.h"
#include "platform/services/LocalGameServices.h"
#include "platform/services/NativeDialog.h"
#include "platform/services/ServicesOverlay.h"
#include "platform/ui/RectTransform.h"

namespace {
using Platform::NativeDialog;
using Velk::Games::Skarn::ScoreManager;

// Puts into the input of the next pass, as the window would: Escape, or a pointer down or up at a point.
class InputPusher final : public Platform::FrameObserver {
public:
    enum class Action { None, Escape, Down, Up };
    Action pending = Action::None;
    Platform::Vector2 at{0.0f, 0.0f};
    void AfterStage(Platform::FrameStage stage, Platform::FrameLoop&) override {
        // The observer is called after other stages too; acting after PollEvents alone puts the
        // event in at the point where a window's own events would have arrived.
        if (stage != Platform::FrameStage::PollEvents) return;
        if (pending == Action::Escape) Platform::Input::PushKeyDown(Platform::Key::Escape);
        if (pending == Action::Down) Platform::Input::PushPointerDown(at.x, at.y);
        if (pending == Action::Up) Platform::Input::PushPointerUp(at.x, at.y);
        // Cleared so that one request gives one event, not one in each later pass.
        pending = Action::None;
    }
};

// Counts its updates and the steps of a routine that waits a frame between steps.
class FrameCounter final : public Platform::Script {
public:
    int updates = 0;
    int routineSteps = 0;
    void Start() override { StartRoutine(Count()); }
    void Update() override { ++updates; }

private:
    Platform::Routine Count() {
        for (;;) {
            // Without this wait the endless loop would never give control back to the engine.
            co_await Platform::NextFrame{};
            ++routineSteps;
        }
    }
};

// Everything the question must hold still.
struct Snapshot {
    int score = 0;
    double gameTime = 0.0;
    int frameCount = 0;
    float starYaw = 0.0f;
    Platform::Quaternion ring{1.0f, 0.0f, 0.0f, 0.0f};  // the path's ring, turning under the runner
    long long piecesRecycled = 0;
    int lane = 0;
    // Update calls and routine steps are counted apart, since a script can be driven by either and
    // both must stop.
    int updates = 0;
    int routineSteps = 0;
};

// The whole game headless, the bot playing without misses, in a scratch data directory.
class ExitQuestionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's data.
        dataDir = (std::filesystem::temp_directory_path() / ("skarn-exit-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dataDir);
        Skarn::App::BootOptions options;
        options.Seed = 7;
        options.DataDir = dataDir;
        // When this fails, the test body is skipped but TearDown still runs.
        ASSERT_EQ(boot.Start(options), "");
        boot.Loop().AddObserver(input);
        // The runner comes with the main scene, after the splash; the bot finds it then.
        bot = Platform::GameObject::Create("AutoplayBot")->AddComponent<Skarn::App::AutoplayBot>(7u, 0.0, nullptr, boot.Loop());
        Platform::GameObject* counterObject = Platform::GameObject::Create("FrameCounter");
        Platform::DontDestroyOnLoad(counterObject);  // the splash scene it is made in goes
        counter = counterObject->AddComponent<FrameCounter>();
    }
    void TearDown() override {
        // The game goes down first, as it was started with this folder as its data directory.
        boot.Shutdown();
        std::filesystem::remove_all(dataDir);
    }
    Snapshot Take() const {
        // A missing star gives a yaw of -1, but the runner, the path and the score manager are
        // used unchecked, so call this only once the main scene is up.
        const auto* star = Platform::FindObjectOfType<SimpleRotation>();
        const auto* runner = Platform::FindObjectOfType<Velk::Games::Skarn::PlayerController>();
        const auto* path = Velk::Games::Skarn::PathGenerator::Active();
        // The values fill Snapshot by position. Keep both in the same order: swapped fields of one
        // type, such as frameCount and updates, would still compile.
        return {ScoreManager::Instance()->CurrentScore(),
                Platform::Time::GameTime(),
                Platform::Time::FrameCount(),
                star != nullptr ? star->Yaw() : -1.0f,
                path->GetTransform().GetLocalRotation(),
                path->PiecesRecycled(),
                runner->CurrentLane(),
                counter->updates,
                counter->routineSteps};
    }

    std::string dataDir;
    Skarn::App::GameBoot boot;
    InputPusher input;
    Skarn::App::AutoplayBot* bot = nullptr;
    FrameCounter* counter = nullptr;
};

TEST_F(ExitQuestionTest, TheRunStandsStillUnderTheQuestionAndNoGoesOnWhereItWas) {
    Platform::FrameLoop& loop = boot.Loop();
    // Goes on until a run has started and reached 30 points, so that there is movement to freeze;
    // the limit of 3600 frames keeps a stuck game from hanging the test.
    for (int frame = 0; frame < 60 * 60 && (bot->Runs() == 0 || ScoreManager::Instance()->CurrentScore() < 30); ++frame) {
        ASSERT_TRUE(loop.Step());
    }
    // Exactly one run, not yet ended: a restart would reset the score and spoil the comparisons
    // below.
    ASSERT_EQ(bot->Runs(), 1);
    ASSERT_EQ(bot->RunsEnded(), 0);
    ASSERT_NE(Platform::FindObjectOfType<SimpleRotation>(), nullptr) << "a spinning star is on the path";

    input.pending = InputPusher::Action::Escape;
    ASSERT_TRUE(loop.Step());  // the frame of the key asks the question
    ASSERT_EQ(NativeDialog::OpenDialogs().size(), 1u);
    EXPECT_EQ(NativeDialog::OpenDialogs().front().Message, "Are you sure you want to exit the game?");
    // Taken after the frame that handled the key, so that frame is part of the baseline and no
    // later one may add to it.
    const Snapshot asked = Take();
    const long long gameFrames = loop.GameFrames();

    // Half a minute of passes with the question on screen.
    for (int pass = 0; pass < 30 * 60; ++pass) ASSERT_TRUE(loop.Step());
    EXPECT_TRUE(loop.IsSuspended());
    // Step still succeeded 1800 times, yet none of those passes counted as a game frame.
    EXPECT_EQ(loop.GameFrames(), gameFrames);
    const auto* overlay = Platform::FindObjectOfType<Platform::ServicesOverlay>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->ShownDialogId(), NativeDialog::OpenDialogs().front().Id);
    const Snapshot held = Take();
    EXPECT_EQ(held.score, asked.score);
    EXPECT_DOUBLE_EQ(held.gameTime, asked.gameTime);
    EXPECT_EQ(held.frameCount, asked.frameCount);
    EXPECT_FLOAT_EQ(held.starYaw, asked.starYaw);
    EXPECT_EQ(held.ring, asked.ring);
    EXPECT_EQ(held.piecesRecycled, asked.piecesRecycled);
    EXPECT_EQ(held.lane, asked.lane);
    EXPECT_EQ(held.updates, asked.updates);
    EXPECT_EQ(held.routineSteps, asked.routineSteps);
    EXPECT_EQ(bot->RunsEnded(), 0);

    // A finger on NO! answers; the answer arrives in the first game frame back, one nominal frame long.
    const Platform::GameObject* no = Platform::GameObject::Find("Cancel");
    ASSERT_NE(no, nullptr);
    // The button is found by its object name, and the touch goes to its laid-out centre, so the
    // answer takes the same way as a real finger's.
    input.at = no->GetComponent<Platform::RectTransform>()->ScreenCenter();
    input.pending = InputPusher::Action::Down;
    ASSERT_TRUE(loop.Step());
    // Pressing alone must not answer; the question closes on the release.
    EXPECT_EQ(NativeDialog::OpenDialogs().size(), 1u);
    input.pending = InputPusher::Action::Up;
    ASSERT_TRUE(loop.Step());
    EXPECT_TRUE(NativeDialog::OpenDialogs().empty());
    // The release closed the question in the previous pass; this pass is the first to run the game
    // again.
    ASSERT_TRUE(loop.Step());
    EXPECT_FALSE(loop.IsSuspended());
    EXPECT_EQ(overlay->ShownDialogId(), 0);
    const Snapshot back = Take();
    // Three passes were made since the question was last checked, but only the last is a game
    // frame. Hence one more frame, update and routine step than in asked, and not three.
    EXPECT_EQ(back.frameCount, asked.frameCount + 1);
    // The time spent waiting must not arrive as one big step, which would throw the runner
    // forward.
    EXPECT_DOUBLE_EQ(back.gameTime, asked.gameTime + Platform::FrameLoop::NominalFrameTime);
    EXPECT_EQ(back.updates, asked.updates + 1);
    EXPECT_EQ(back.routineSteps, asked.routineSteps + 1);
    EXPECT_NE(back.ring, asked.ring) << "the ring turns on";
    EXPECT_FALSE(Platform::Application::IsQuitRequested());

    // Shows that the run can still be played: the bot survives 120 more frames and goes on
    // scoring.
    for (int frame = 0; frame < 120; ++frame) ASSERT_TRUE(loop.Step());
    EXPECT_EQ(bot->RunsEnded(), 0) << "the run goes on";
    EXPECT_GT(ScoreManager::Instance()->CurrentScore(), asked.score);
}

TEST_F(ExitQuestionTest, TheBackKeyClosesAnOpenServicesScreenInsteadOfAskingToExit) {
    Platform::FrameLoop& loop = boot.Loop();
    Platform::LocalGameServices& services = Platform::LocalGameServices::Shared();
    // Signing in takes some frames after the start, so it is awaited, for at most 600 frames,
    // before a screen is opened.
    for (int frame = 0; frame < 10 * 60 && !services.IsSignedIn(); ++frame) ASSERT_TRUE(loop.Step());
    ASSERT_TRUE(services.IsSignedIn());
    const auto* overlay = Platform::FindObjectOfType<Platform::ServicesOverlay>();
    ASSERT_NE(overlay, nullptr);

    // Both screens go through the same steps; the flag is printed with a failure to tell which one
    // it was.
    for (const bool leaderboard : {true, false}) {
        if (leaderboard) services.ShowLeaderboard("");
        else services.ShowAchievements();
        ASSERT_TRUE(loop.Step());
        ASSERT_TRUE(overlay->IsScreenShown()) << leaderboard;
        input.pending = InputPusher::Action::Escape;
        ASSERT_TRUE(loop.Step());
        // The question would open in the very pass of the key, as the other test shows, so after
        // this second pass its absence is certain.
        ASSERT_TRUE(loop.Step());
        EXPECT_EQ(services.OpenScreen(), Platform::LocalGameServices::Screen::None) << leaderboard;
        EXPECT_FALSE(overlay->IsScreenShown()) << leaderboard;
        EXPECT_TRUE(NativeDialog::OpenDialogs().empty()) << "no exit question over a screen";
    }
    // With no screen open the key asks again.
    input.pending = InputPusher::Action::Escape;
    // Guards against a key that stays swallowed after a screen has closed.
    ASSERT_TRUE(loop.Step());
    ASSERT_EQ(NativeDialog::OpenDialogs().size(), 1u);
    EXPECT_FALSE(Platform::Application::IsQuitRequested());
}

} // namespace
