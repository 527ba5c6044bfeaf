#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/WorkerThreads.h"
#include "platform/services/ServiceThread.h"
#include "support/TestWorld.h"

// One suite for both builds: the desktop runs a service's jobs on a thread of its own, the browser (which
// has no threads) on the main loop; the frames they land on are the same.
namespace {

class ServiceThreadTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        subscriptions.push_back(Platform::Log::ExceptionCaught().Connect([this](std::string_view thrower) { faults.emplace_back(thrower); }));
    }
    void TearDown() override {
        service.Clear();
        Platform::WorkerThreads::StopAll();
        TestWorld::TearDown();
    }
    Platform::ServiceThread service{"test-service"};
    std::vector<std::string> faults;
};

TEST_F(ServiceThreadTest, JobsRunAsTheServicesOwnAtTheFirstFrameTheirMomentHasCome) {
    std::vector<std::pair<int, int>> ran;  // (job, frame)
    std::vector<bool> asService;
    std::vector<bool> onMainThread;
    auto job = [&](int id) {
        return [&, id] {
            ran.push_back({id, Platform::Time::FrameCount()});
            asService.push_back(service.IsServiceThread());
            onMainThread.push_back(Platform::MainThreadQueue::IsMainThread());
        };
    };
    // Moments from real time 0: 0.1 s is frame 6 at 1/60 s; equal moments keep the scheduling order.
    service.Schedule(0.1, job(1));
    service.Schedule(0.0, job(2));
    service.Schedule(0.1, job(3));
    EXPECT_FALSE(service.IsServiceThread());
    Step(5);
    ASSERT_EQ(ran, (std::vector<std::pair<int, int>>{{2, 1}}));
    Step(1);
    EXPECT_EQ(ran, (std::vector<std::pair<int, int>>{{2, 1}, {1, 6}, {3, 6}}));
    EXPECT_EQ(asService, std::vector<bool>(3, true));
    // Where the platform has threads, the service started one of its own and the jobs ran there.
    const bool threaded = Platform::WorkerThreads::Count() > 0;
    EXPECT_EQ(onMainThread, std::vector<bool>(3, !threaded));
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

TEST_F(ServiceThreadTest, AJobClearingTheScheduleStopsTheJobsDueWithIt) {
    int ran = 0;
    service.Schedule(0.0, [&] {
        ++ran;
        service.Clear();
    });
    service.Schedule(0.0, [&] { ++ran; });
    Step(3);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(service.PendingCount(), 0u);
}

// A throwing job is a fault of the session (logged on the main thread, where a recorder keeps its replay),
// and the service goes on as if the job had returned: the next job runs, and nothing counts as still
// running one (a later request from the main thread counts from the frame's time).
TEST_F(ServiceThreadTest, AThrowingJobIsAFaultAndTheServiceGoesOn) {
    std::vector<int> frames;
    service.Schedule(0.0, [] { throw std::runtime_error("the answer broke"); });
    service.Schedule(0.0, [&] { frames.push_back(Platform::Time::FrameCount()); });
    Step();
    EXPECT_EQ(frames, (std::vector<int>{1}));
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("test-service"), std::string::npos) << faults[0];
    EXPECT_EQ(CountLogged(Platform::LogType::Exception), 1);
    EXPECT_FALSE(service.IsServiceThread());

    Step(5);  // real time 0.1 s at frame 6; a moment 0.05 s on is frame 9
    service.Schedule(0.05, [&] { frames.push_back(Platform::Time::FrameCount()); });
    Step(5);
    EXPECT_EQ(frames, (std::vector<int>{1, 9}));
}

} // namespace
