/*
 * Steps the frame loop against a fake backend and records in one shared trace what the backend,
 * the stage work, the scripts and an observer do; the tests compare that trace with the order or
 * the counts they expect. A Step runs either a full game frame or, while the game is suspended,
 * just the polling and whatever the window needs. Time is what the test puts into the backend's
 * delta, so no test waits for a real clock. The trace and the quit request are global, so the
 * fixture clears both before each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/loop/Backend.h"
#include "platform/backend/headless/RecordingAudioDevice.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Time.h"
#include "platform/core/WorkerThreads.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/FrameObserver.h"
#include "platform/loop/SystemWindow.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Script.h"
#include "support/TestWorld.h"

namespace {
using Platform::FrameLoop;
using Platform::FrameStage;

// One list for all the recorders, since the tests check how their lines interleave. Being global
// it outlives the loop and the world, so scripts destroyed in teardown can still write to it.
std::vector<std::string> g_trace;

// A backend whose clock and window events the test sets.
class FakeBackend final : public Platform::Backend {
public:
    std::string Init() override { return {}; }
    void PollEvents() override { g_trace.push_back("backend.PollEvents"); }
    float NextFrameDelta() override { return delta; }
    void Present() override { g_trace.push_back("backend.Present"); }
    // No waiting between frames: they run as fast as the test steps them.
    void Pace(int) override {}
    bool CanRender() const override { return false; }
    int Width() const override { return 100; }
    int Height() const override { return 200; }
    bool SaveScreenshot(const std::string&) override { return false; }
    // Reading the request clears it, so setting exposed once gives one redraw and not one in each
    // later step.
    bool TakeRedrawRequest() override { return std::exchange(exposed, false); }
    // Unlike exposed, this holds until the test changes it.
    bool WantsDrawing() override { return drawing; }
    Platform::AudioDevice& Audio() override { return audio; }
    Platform::RecordingAudioDevice audio;

    // Returned unchanged for every frame until the test sets another value, such as 30 seconds for
    // a long absence.
    float delta = 1.0f / 60.0f;
    bool exposed = false;
    bool drawing = true;
};

// Writes a line for each callback. Start also launches an endless routine that waits for a frame
// before its first line, so "routine" does not show up in the frame that ran Start, but from the
// next one on.
class RecordingScript final : public Platform::Script {
public:
    void Start() override {
        g_trace.push_back("script.Start");
        StartRoutine(Step());
    }
    void Update() override { g_trace.push_back("script.Update"); }
    void LateUpdate() override { g_trace.push_back("script.LateUpdate"); }
    void OnDestroy() override { g_trace.push_back("script.OnDestroy"); }
    void OnApplicationPause(bool paused) override { g_trace.push_back(paused ? "script.Pause" : "script.Resume"); }
    void OnApplicationFocus(bool focused) override { g_trace.push_back(focused ? "script.Focus" : "script.Blur"); }

private:
    // Has no end of its own: it goes on frame by frame until its object is freed.
    Platform::Routine Step() {
        for (;;) {
            co_await Platform::NextFrame{};
            g_trace.push_back("routine");
        }
    }
};

// Adds a line once a stage is over. The "after." prefix is what WorkOnly filters by, so a new line
// of another kind must not begin with it.
class RecordingObserver final : public Platform::FrameObserver {
public:
    void AfterStage(FrameStage stage, FrameLoop&) override {
        g_trace.push_back(std::string("after.") + Platform::FrameStageName(stage));
    }
};

class FrameLoopTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        g_trace.clear();
        Platform::Application::ClearQuitRequest();
        loop = std::make_unique<FrameLoop>(backend);
        // These stages get work that leaves a line; the others show through the backend, the
        // scripts or the observer. The stage is captured by value because the work runs long after
        // the loop variable is gone.
        for (FrameStage stage : {FrameStage::UiPointerEvents, FrameStage::UiLayout, FrameStage::DrawWorld,
                                 FrameStage::DrawUi, FrameStage::Audio}) {
            loop->SetStageWork(stage, [stage] { g_trace.push_back(std::string("work.") + Platform::FrameStageName(stage)); });
        }
    }
    void TearDown() override {
        loop.reset();
        TestWorld::TearDown();
    }
    // The trace without the observer's lines.
    static std::vector<std::string> WorkOnly() {
        std::vector<std::string> out;
        for (const auto& line : g_trace) {
            // A search backwards from position 0 can match only at the start, so this tests for
            // the prefix.
            if (line.rfind("after.", 0) != 0) out.push_back(line);
        }
        return out;
    }

    // The loop works on this very object, so a field changed between two steps takes effect in the
    // next one. It is declared before loop and so destroyed after it.
    FakeBackend backend;
    std::unique_ptr<FrameLoop> loop;
};

TEST_F(FrameLoopTest, StagesRunInTheirFixedOrderAndObserversSeeEach) {
    Make("Recorder")->AddComponent<RecordingScript>();
    // Destroyed between the two frames, so the second one shows what such an object still takes
    // part in: its routine runs, its Update and LateUpdate do not, and OnDestroy comes after
    // Present.
    Platform::GameObject* doomed = Make("Doomed");
    doomed->AddComponent<RecordingScript>();
    RecordingObserver observer;
    loop->AddObserver(observer);
    ASSERT_TRUE(loop->Step());  // first frame: both scripts start
    // Leaves just the second frame to compare. Both scripts have started by then, so its Start
    // stage has no script line.
    g_trace.clear();
    Platform::MainThreadQueue::Post([] { g_trace.push_back("task"); });
    Platform::Destroy(doomed);
    ASSERT_TRUE(loop->Step());

    const std::vector<std::string> expected = {
        "backend.PollEvents", "after.PollEvents",
        "task", "after.MainThreadTasks",
        "work.UiPointerEvents", "after.UiPointerEvents",
        "after.Start",
        "script.Update", "after.Update",  // not the destroyed one's
        "routine", "routine", "after.Routines",  // a destroyed object's routines run until it is freed
        "script.LateUpdate", "after.LateUpdate",
        "work.UiLayout", "after.UiLayout",
        "work.DrawWorld", "after.DrawWorld",
        "work.DrawUi", "after.DrawUi",
        "work.Audio", "after.Audio",
        "backend.Present", "after.Present",
        "script.OnDestroy", "after.FreeDestroyed",
    };
    EXPECT_EQ(g_trace, expected);
    EXPECT_EQ(loop->GameFrames(), 2);
    // The observer is a local and dies before TearDown destroys the loop, so the loop must let go
    // of it here.
    loop->RemoveObserver(observer);
}

// Frames run faster than they are shown (fixed frames in the browser) leave out only their drawing; a
// redraw while suspended draws whatever the last game frame said.
TEST_F(FrameLoopTest, AFrameTheBackendDoesNotWantDrawnRunsAllButItsDrawStages) {
    backend.drawing = false;
    ASSERT_TRUE(loop->Step());
    EXPECT_EQ(WorkOnly(), (std::vector<std::string>{"backend.PollEvents", "work.UiPointerEvents", "work.UiLayout",
                                                    "work.Audio", "backend.Present"}));
    // A frame that is not drawn still counts as a game frame.
    EXPECT_EQ(loop->GameFrames(), 1);
    Platform::Application::ReportPause(true);
    backend.exposed = true;
    g_trace.clear();
    ASSERT_TRUE(loop->Step());
    EXPECT_EQ(WorkOnly(), (std::vector<std::string>{"backend.PollEvents", "work.DrawWorld", "work.DrawUi",
                                                    "backend.Present"}));
    // The pause belongs to the application and not to this loop; left on, it would carry over into
    // later tests.
    Platform::Application::ReportPause(false);
}

TEST_F(FrameLoopTest, StartRunsBeforeTheFirstUpdateOfItsFrame) {
    // One frame passes first, so that the object below is made between two frames of a running
    // loop.
    ASSERT_TRUE(loop->Step());
    g_trace.clear();
    Make("Late")->AddComponent<RecordingScript>();
    ASSERT_TRUE(loop->Step());
    // No "routine" line here: the routine is started in this frame and waits for the next one.
    const std::vector<std::string> expected = {
        "backend.PollEvents", "work.UiPointerEvents", "script.Start", "script.Update", "script.LateUpdate",
        "work.UiLayout", "work.DrawWorld", "work.DrawUi", "work.Audio", "backend.Present",
    };
    EXPECT_EQ(WorkOnly(), expected);
}

TEST_F(FrameLoopTest, WhileSuspendedNoGameFrameRunsAndTheFirstFrameBackIsNominal) {
    Make("Recorder")->AddComponent<RecordingScript>();
    ASSERT_TRUE(loop->Step());
    // Both values must stand still while the game is suspended, so they are compared after every
    // absence.
    int framesBefore = Platform::Time::FrameCount();
    double timeBefore = Platform::Time::GameTime();

    struct Case {
        const char* name;
        void (*leave)();
        void (*comeBack)();
        const char* leaveTrace;
        const char* backTrace;
    };
    const Case cases[] = {
        {"minimised", [] { Platform::Application::ReportPause(true); },
         [] { Platform::Application::ReportPause(false); }, "script.Pause", "script.Resume"},
        {"lost focus", [] { Platform::Application::ReportFocus(false); },
         [] { Platform::Application::ReportFocus(true); }, "script.Blur", "script.Focus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_trace.clear();
        c.leave();
        EXPECT_TRUE(loop->IsSuspended());
        // Far above MaxDeltaTime, so time that leaked from the absence into the game would be
        // plain to see.
        backend.delta = 30.0f;  // half a minute away
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(loop->Step());
        backend.exposed = true;
        ASSERT_TRUE(loop->Step());  // an exposed window is drawn again, and nothing else runs
        // Three steps without a redraw request give one poll each; the fourth polls too and then
        // draws, which makes four polls with the drawing after the last.
        const std::vector<std::string> whileAway = {
            c.leaveTrace, "backend.PollEvents", "backend.PollEvents", "backend.PollEvents", "backend.PollEvents",
            "work.DrawWorld", "work.DrawUi", "backend.Present",
        };
        EXPECT_EQ(WorkOnly(), whileAway);
        EXPECT_EQ(Platform::Time::FrameCount(), framesBefore);
        EXPECT_DOUBLE_EQ(Platform::Time::GameTime(), timeBefore);

        g_trace.clear();
        c.comeBack();
        EXPECT_FALSE(loop->IsSuspended());
        ASSERT_TRUE(loop->Step());
        EXPECT_EQ(g_trace.front(), c.backTrace);
        // The backend still reports 30 seconds. The first frame back ignores that and takes the
        // nominal time; the second uses the measured time, cut to MaxDeltaTime.
        EXPECT_FLOAT_EQ(Platform::Time::DeltaTime(), FrameLoop::NominalFrameTime);
        ASSERT_TRUE(loop->Step());
        EXPECT_FLOAT_EQ(Platform::Time::DeltaTime(), Platform::Time::MaxDeltaTime);  // measured again
        backend.delta = 1.0f / 60.0f;
        ASSERT_TRUE(loop->Step());
        // The three frames since the return are the nominal, the capped and the normal one; the
        // four steps while away added none.
        EXPECT_EQ(Platform::Time::FrameCount(), framesBefore + 3);
        // The cases share one loop and one game time, so the next case measures from here.
        framesBefore = Platform::Time::FrameCount();
        timeBefore = Platform::Time::GameTime();
    }
}

TEST_F(FrameLoopTest, ASystemWindowHoldsTheFocusAndRunsItsOwnFramesWhileTheGameStandsStill) {
    struct Window final : Platform::SystemWindow {
        bool shown = false;
        bool IsShown() const override { return shown; }
        void SystemFrame() override { g_trace.push_back("window.Frame"); }
    } window;
    Make("Recorder")->AddComponent<RecordingScript>();
    loop->SetSystemWindow(&window);
    ASSERT_TRUE(loop->Step());
    const int framesBefore = Platform::Time::FrameCount();
    const double timeBefore = Platform::Time::GameTime();

    window.shown = true;
    g_trace.clear();
    // If the game ran under the window, or counted this time afterwards, the checks of GameTime or
    // DeltaTime would fail.
    backend.delta = 30.0f;
    ASSERT_TRUE(loop->Step());
    // The app's own window losing and regaining its focus meanwhile gives the scripts no focus back.
    Platform::Application::ReportFocus(false);
    Platform::Application::ReportFocus(true);
    ASSERT_TRUE(loop->Step());
    // Under a window the pointer, layout and draw stages run in every step, with no redraw
    // request, so the window can be used and seen. Audio and the script stages are left out.
    const std::vector<std::string> windowFrame = {"work.UiPointerEvents", "window.Frame", "work.UiLayout",
                                                  "work.DrawWorld", "work.DrawUi", "backend.Present"};
    // The blur comes after the poll because the loop learns of the window inside Step; setting
    // shown tells it nothing. It comes once, although the window stays for two steps.
    std::vector<std::string> expected = {"backend.PollEvents", "script.Blur"};
    expected.insert(expected.end(), windowFrame.begin(), windowFrame.end());
    expected.push_back("backend.PollEvents");
    expected.insert(expected.end(), windowFrame.begin(), windowFrame.end());
    EXPECT_EQ(WorkOnly(), expected);
    EXPECT_TRUE(loop->IsSuspended());
    EXPECT_EQ(Platform::Time::FrameCount(), framesBefore);
    EXPECT_DOUBLE_EQ(Platform::Time::GameTime(), timeBefore);

    window.shown = false;
    g_trace.clear();
    ASSERT_TRUE(loop->Step());
    ASSERT_GE(g_trace.size(), 3u);
    // No observer is attached, so entry 0 is the backend's poll and the focus returns right behind
    // it, before the scripts' Update.
    EXPECT_EQ(g_trace[1], "script.Focus");
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "script.Update"), 1);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "window.Frame"), 0);
    EXPECT_FLOAT_EQ(Platform::Time::DeltaTime(), FrameLoop::NominalFrameTime) << "the time under the window is not game time";
    EXPECT_EQ(Platform::Time::FrameCount(), framesBefore + 1);
    // window is a local, so the loop must forget it before the test returns.
    loop->SetSystemWindow(nullptr);
}

TEST_F(FrameLoopTest, AnExceptionOutOfAScriptIsLoggedAndTheFrameGoesOn) {
    struct Thrower final : Platform::Script {
        void Update() override { throw std::out_of_range("no hero 9"); }
    };
    Make("Thrower")->AddComponent<Thrower>();
    Make("Recorder")->AddComponent<RecordingScript>();
    loop->SetStageWork(FrameStage::UiPointerEvents, [] { throw std::runtime_error("a button handler failed"); });
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(loop->Step());
    // One Update for each frame: a script that throws does not keep the other one from its turn.
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "script.Update"), 3);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "backend.Present"), 3);
    // Two exceptions in each frame, one from the script and one from the stage work, make 3 * 2 =
    // 6.
    EXPECT_EQ(CountLogged(Platform::LogType::Exception), 6);
    bool named = false;
    // One entry with the name is enough, since the exceptions of the stage work belong to no
    // object.
    for (const auto& entry : logged) named = named || entry.message.find("'Thrower'") != std::string::npos;
    EXPECT_TRUE(named) << "the message names the object";
}

TEST_F(FrameLoopTest, AQuitRequestEndsTheLoopAndShutdownTellsTheScripts) {
    struct Quitter final : Platform::Script {
        void OnApplicationQuit() override { g_trace.push_back("script.Quit"); }
    };
    Make("Quitter")->AddComponent<Quitter>();
    bool raised = false;
    const Platform::Connection quit = Platform::Application::OnQuit().Connect([&raised] { raised = true; });
    ASSERT_TRUE(loop->Step());
    Platform::Application::Quit();
    // After the request Step returns false, and Run returns too without a frame, so GameFrames
    // stays at the one made before.
    EXPECT_FALSE(loop->Step());
    loop->Run(100);
    EXPECT_EQ(loop->GameFrames(), 1);
    loop->Shutdown();
    // Shutting down twice is allowed, and the scripts hear of the quit just once.
    loop->Shutdown();
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "script.Quit"), 1);
    EXPECT_TRUE(raised);
    // SetUp clears the request for this fixture alone; tests outside it would still find it set.
    Platform::Application::ClearQuitRequest();
}

// Worker threads keep posting to the main thread while the loop runs and shuts down: shutting down
// stops and joins them before the engine is reset, and nothing they posted runs afterwards.
TEST_F(FrameLoopTest, ThreadsPostingWhileTheLoopShutsDownAreJoinedFirst) {
    std::atomic<int> posted{0};
    std::atomic<int> ran{0};
    for (int t = 0; t < 4; ++t) {
        // The threads and the tasks they post refer to the two counters of this test, so neither
        // may still run once it has returned.
        Platform::WorkerThreads::Start("poster", [&posted, &ran](std::stop_token stop) {
            while (!stop.stop_requested()) {
                Platform::MainThreadQueue::Post([&ran] { ran.fetch_add(1); });
                posted.fetch_add(1);
                std::this_thread::yield();
            }
        });
    }
    EXPECT_EQ(Platform::WorkerThreads::Count(), 4u);
    while (posted.load() < 100) std::this_thread::yield();
    // At least 100 tasks are posted by now, so these frames have something to run and ran can
    // grow.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(loop->Step());
    EXPECT_GT(ran.load(), 0);
    loop->Shutdown();
    EXPECT_EQ(Platform::WorkerThreads::Count(), 0u);
    // Read once the threads are joined, when nobody posts any more. A task left in the queue would
    // run in the extra engine frame below and raise the number.
    const int ranAtShutdown = ran.load();
    Platform::Engine::Get().Frame(1.0f / 60.0f);
    EXPECT_EQ(ran.load(), ranAtShutdown) << "tasks posted before the join were dropped with the engine";
}

} // namespace
