/*
 * Tests the static services a frame relies on: the clock, the random numbers, the opening of web
 * addresses and the queue of tasks for the main thread. Most cases set a service up, move the
 * world on with Step and read the result. The queue is the one service used here from other
 * threads, and its tasks wait there until a frame runs them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "support/AllocationProbe.h"
#include "support/TestWorld.h"

namespace {

class CoreServicesTest : public Testing::TestWorld {};

TEST_F(CoreServicesTest, FrameTimeIsClampedAndScaledRealTimeIsNot) {
    // A frame of 2 seconds counts as 1/3 for the game, while the unscaled delta keeps the full 2.
    Step(1, 2.0f);
    EXPECT_FLOAT_EQ(Platform::Time::DeltaTime(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Platform::Time::UnscaledDeltaTime(), 2.0f);
    Platform::Time::SetTimeScale(0.5f);
    Step(1, 0.1f);
    EXPECT_FLOAT_EQ(Platform::Time::DeltaTime(), 0.05f);
    EXPECT_EQ(Platform::Time::FrameCount(), 2);
    // Real time adds the raw frames, 2.0 + 0.1 = 2.1. Game time adds the clamped and scaled ones,
    // 1/3 + 0.05.
    EXPECT_NEAR(Platform::Time::RealtimeSinceStartup(), 2.1, 1e-6);
    EXPECT_NEAR(Platform::Time::GameTime(), 1.0 / 3.0 + 0.05, 1e-6);
}

TEST_F(CoreServicesTest, RandomRangesHonourTheirBoundsAndTheSeed) {
    Platform::Random::InitState(99);
    bool sawLow = false;
    for (int i = 0; i < 10000; ++i) {
        const int v = Platform::Random::Range(0, 3);
        ASSERT_GE(v, 0);
        // The upper bound is left out for whole numbers but allowed for floats. An empty
        // whole-number range such as 5 to 5 gives its lower bound.
        ASSERT_LT(v, 3);
        sawLow |= v == 0;
        const float f = Platform::Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(Platform::Random::Range(5, 5), 5);
    Platform::Random::InitState(7);
    const int first = Platform::Random::Range(0, 1000000);
    Platform::Random::InitState(7);
    EXPECT_EQ(Platform::Random::Range(0, 1000000), first);
}

TEST_F(CoreServicesTest, OpenUrlHandsOnlyWebAddressesOn) {
    std::vector<std::string> opened;
    // The opener takes the place of the real one, so the list shows exactly which addresses got
    // past the check.
    Platform::Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(Platform::Application::OpenURL("https://example.org/terms"));
    EXPECT_TRUE(Platform::Application::OpenURL("HTTP://example.org"));
    // Seven addresses are refused, each with one warning, which makes the 7 counted below. The
    // scheme's case does not matter, but an empty host, a space or a line break does.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://", "ftp://x", "-x https://a",
                            "https://a b", "https://a\nb"}) {
        EXPECT_FALSE(Platform::Application::OpenURL(bad)) << bad;
    }
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(CountLogged(Platform::LogType::Warning), 7);
}

TEST_F(CoreServicesTest, PostedTasksRunOnTheMainThreadAtTheStartOfALaterFrame) {
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&ran] {
            for (int i = 0; i < 100; ++i) Platform::MainThreadQueue::Post([&ran] { ++ran; });
        });
    }
    // Once joined, all 400 tasks are posted; the count of 0 shows that posting runs nothing by
    // itself.
    for (auto& t : threads) t.join();
    EXPECT_EQ(ran.load(), 0);
    int reposted = 0;
    Platform::MainThreadQueue::Post([&reposted] { Platform::MainThreadQueue::Post([&reposted] { ++reposted; }); });
    Step();
    EXPECT_EQ(ran.load(), 400);
    EXPECT_EQ(reposted, 0) << "a task posted by a task waits for the next frame";
    Step();
    EXPECT_EQ(reposted, 1);
}

// A client that waits posts one small task each frame from the main thread (the online client's pump);
// frames like that allocate nothing, from the first one on.
TEST_F(CoreServicesTest, AFewTasksPostedEachFrameOnTheMainThreadAllocateNothing) {
    if (!Testing::AllocationsAreCounted()) GTEST_SKIP() << "this build does not count allocations";
    int ran = 0;
    // No warm-up round comes first, so the queue must already have room for 8 tasks. 3 frames of 8
    // make the 24 runs.
    const std::uint64_t allocated = Testing::AllocationsDuring([&ran] {
        for (int frame = 0; frame < 3; ++frame) {
            for (int i = 0; i < 8; ++i) Platform::MainThreadQueue::Post([&ran] { ++ran; });
            Platform::MainThreadQueue::RunPending();
        }
    });
    EXPECT_EQ(allocated, 0u);
    EXPECT_EQ(ran, 24);
}

} // namespace
