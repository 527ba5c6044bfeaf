/*
 * Checks that jobs given to a service thread run off the main thread, yet at a predictable frame
 * of the stepped test clock. A test schedules lambdas, advances frames with Step, then compares
 * what the jobs recorded in its local variables. Those locals are read without a lock, so the
 * tests rely on the due jobs having ended when Step returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/WorkerThreads.h"
#include "platform/services/ServiceThread.h"
#include "support/TestWorld.h"

namespace {

class ServiceThreadTest : public Testing::TestWorld {
protected:
    void TearDown() override {
        // Waiting jobs hold references to locals of the test body, which are already gone here, so
        // they are dropped before the threads are stopped and the world is torn down.
        service.Clear();
        Platform::WorkerThreads::StopAll();
        TestWorld::TearDown();
    }
    Platform::ServiceThread service{"test-service"};
};

TEST_F(ServiceThreadTest, JobsRunOnTheServiceThreadAtTheFirstFrameTheirMomentHasCome) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::pair<int, int>> ran;  // (job, frame)
    std::vector<bool> onServiceThread;
    auto job = [&](int id) {
        return [&, id] {
            ran.push_back({id, Platform::Time::FrameCount()});
            onServiceThread.push_back(std::this_thread::get_id() != mainThread && service.IsServiceThread());
        };
    };
    // Moments from real time 0: 0.1 s is frame 6 at 1/60 s; equal moments keep the scheduling order.
    service.Schedule(0.1, job(1));
    // Job 2 is scheduled second but is due first, so a queue that only kept the scheduling order
    // would fail here.
    service.Schedule(0.0, job(2));
    service.Schedule(0.1, job(3));
    Step(5);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0], std::make_pair(2, 1));
    Step(1);
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_EQ(ran[1], std::make_pair(1, 6));
    EXPECT_EQ(ran[2], std::make_pair(3, 6));
    EXPECT_EQ(onServiceThread, std::vector<bool>(3, true));
    EXPECT_EQ(service.PendingCount(), 0u);
}

TEST_F(ServiceThreadTest, AJobSchedulingAnotherCountsFromItsOwnMoment) {
    std::vector<int> frames;
    service.Schedule(0.05, [&] {
        frames.push_back(Platform::Time::FrameCount());
        service.Schedule(0.05, [&] { frames.push_back(Platform::Time::FrameCount()); });
    });
    // The first moment (0.05 s) comes at frame 3 (real time 0.05); the second at 0.1 s: frame 6.
    Step(10, 1.0f / 60.0f);
    EXPECT_EQ(frames, (std::vector<int>{3, 6}));
}

TEST_F(ServiceThreadTest, ClearDropsWaitingJobsAndStoppedThreadsStartAgain) {
    int ran = 0;
    service.Schedule(0.0, [&] { ++ran; });
    service.Clear();
    Step(3);
    EXPECT_EQ(ran, 0);
    service.Schedule(0.0, [&] { ++ran; });
    Step();
    EXPECT_EQ(ran, 1);
    // Stopping the threads must not make the service unusable: the next Schedule has to bring its
    // thread back.
    Platform::WorkerThreads::StopAll();
    service.Schedule(0.0, [&] { ++ran; });
    Step();
    EXPECT_EQ(ran, 2);
}

} // namespace
