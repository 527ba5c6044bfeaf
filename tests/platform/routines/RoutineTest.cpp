/*
 * Checks how routines advance frame by frame, how waits follow game or real time, and how routines
 * are stopped. The host's routines append numbers to one shared list, from which a test reads the
 * order of steps across routines. The fixture has already run frame 1 when a test body begins, so
 * a routine started there records 1 as its first frame number.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Time.h"
#include "platform/scene/Script.h"
#include "support/TestWorld.h"

namespace {

class Host : public Platform::Script {
public:
    std::vector<int> steps;
    // Assigned by the test from StartRoutine's result, so it is set only after the first step has
    // run; StopsItself therefore waits a frame before using it.
    Platform::RoutineHandle self;

    // Takes count + 1 steps: one frame number each, then -1 to mark the normal end, which a
    // stopped routine never reaches.
    Platform::Routine Frames(int count) {
        for (int i = 0; i < count; ++i) {
            steps.push_back(Platform::Time::FrameCount());
            co_await Platform::NextFrame{};
        }
        steps.push_back(-1);
    }
    Platform::Routine GameWait(float seconds) {
        steps.push_back(1);
        co_await Platform::WaitForSeconds{seconds};
        steps.push_back(Platform::Time::FrameCount());
    }
    Platform::Routine RealWait(float seconds) {
        co_await Platform::WaitForSecondsRealtime{seconds};
        steps.push_back(Platform::Time::FrameCount());
    }
    Platform::Routine StopsItself() {
        steps.push_back(1);
        co_await Platform::NextFrame{};
        steps.push_back(2);
        StopRoutine(self);
        co_await Platform::NextFrame{};
        steps.push_back(3);  // never reached
    }
    Platform::Routine StopsAll() {
        co_await Platform::NextFrame{};
        steps.push_back(10);
        StopAllRoutines();
        steps.push_back(11);  // the rest of this step still runs
        co_await Platform::NextFrame{};
        steps.push_back(12);
    }
};

class RoutineTest : public Testing::TestWorld {
protected:
    Host* host = nullptr;
    void SetUp() override {
        TestWorld::SetUp();
        host = Make("host")->AddComponent<Host>();
        Step();  // frame 1
    }
};

TEST_F(RoutineTest, FirstStepRunsAtOnceThenOncePerFrame) {
    host->StartRoutine(host->Frames(3));
    EXPECT_EQ(host->steps, (std::vector<int>{1}));
    Step(3);
    EXPECT_EQ(host->steps, (std::vector<int>{1, 2, 3, -1}));
    EXPECT_EQ(Platform::Engine::Get().Routines().RunningCount(host), 0u);
}

TEST_F(RoutineTest, GameTimeWaitStallsAtTimeScaleZeroWhileRealTimeWaitGoesOn) {
    Platform::Time::SetTimeScale(0.0f);
    // 0.49 s lies between 29 and 30 frames of 1/60 s (0.483 and 0.5), so small rounding errors do
    // not shift the frame in which a wait ends.
    host->StartRoutine(host->GameWait(0.49f));
    host->StartRoutine(host->RealWait(0.49f));
    Step(59);  // up to frame 60
    EXPECT_EQ(host->steps, (std::vector<int>{1, 31})) << "the real-time wait ends after 30 frames of 1/60 s";
    Platform::Time::SetTimeScale(1.0f);
    // Goes to frame 91, one past the expected end: the 30 frames from 61 to 90 complete the wait.
    Step(31);
    EXPECT_EQ(host->steps.back(), 90) << "game time resumes counting at frame 61";
}

TEST_F(RoutineTest, StoppingFromInsideAStepAndStopAllWhileOneRuns) {
    host->self = host->StartRoutine(host->StopsItself());
    host->StartRoutine(host->StopsAll());
    host->StartRoutine(host->Frames(100));
    Step(4);
    // Start steps: StopsItself 1, Frames 1. Frame 2: StopsItself 2 and stops; StopsAll 10, 11 and stops
    // Frames before its turn in that frame.
    EXPECT_EQ(host->steps, (std::vector<int>{1, 1, 2, 10, 11}));
    EXPECT_EQ(Platform::Engine::Get().Routines().RunningCount(host), 0u);
}

TEST_F(RoutineTest, StopRoutineWithAStaleHandleIsHarmless) {
    // Frames(1) finishes in frame 2, so the handle has outlived its routine by the first stop; the
    // second stop passes a handle that already tests false.
    Platform::RoutineHandle handle = host->StartRoutine(host->Frames(1));
    Step(2);
    host->StopRoutine(handle);
    EXPECT_FALSE(handle);
    host->StopRoutine(handle);
}

} // namespace
