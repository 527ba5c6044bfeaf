#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/WorkerThreads.h"
#include "platform/services/ServiceThread.h"
#include "support/TestWorld.h"

namespace {

// Without threads the service's jobs run on the main thread, inside the frame whose real time has reached
// their moment: the frames a seed's run sees them at are the desktop's (whose main thread waits for them).
class WebServiceThreadTest : public Testing::TestWorld {
protected:
    void TearDown() override {
        service.Clear();
        TestWorld::TearDown();
    }
    Platform::ServiceThread service{"test-service"};
};

TEST_F(WebServiceThreadTest, JobsRunOnTheMainLoopAtTheFirstFrameTheirMomentHasComeAsTheServicesOwn) {
    std::vector<std::pair<int, int>> ran;  // (job, frame)
    std::vector<bool> asService;
    auto job = [&](int id) {
        return [&, id] {
            ran.push_back({id, Platform::Time::FrameCount()});
            asService.push_back(service.IsServiceThread() && Platform::MainThreadQueue::IsMainThread());
        };
    };
    service.Schedule(0.1, job(1));
    service.Schedule(0.0, job(2));
    service.Schedule(0.1, job(3));
    EXPECT_FALSE(service.IsServiceThread());
    Step(5);
    ASSERT_EQ(ran, (std::vector<std::pair<int, int>>{{2, 1}}));
    Step(1);
    EXPECT_EQ(ran, (std::vector<std::pair<int, int>>{{2, 1}, {1, 6}, {3, 6}}));
    EXPECT_EQ(asService, std::vector<bool>(3, true));
    EXPECT_EQ(service.PendingCount(), 0u);
    EXPECT_EQ(Platform::WorkerThreads::Count(), 0u) << "no thread was started";
}

TEST_F(WebServiceThreadTest, AJobClearingTheScheduleStopsTheJobsDueWithIt) {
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

} // namespace
