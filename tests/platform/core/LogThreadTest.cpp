/*
 * Logs from several worker threads at once and checks both ways out of the log: the listeners,
 * which must be called on the main thread, and the echo on stderr, whose lines must not mix. Each
 * worker numbers its messages from 0, so a counter per worker on the receiving side finds a
 * message that is lost, doubled or out of order, while the order between workers stays free.
 * Worker messages reach listeners as frames run, so the listener test steps the world; the echo
 * needs no frame.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/WorkerThreads.h"
#include "support/TestWorld.h"

namespace {

constexpr int Workers = 4;
constexpr int PerWorker = 200;

class LogThreadTest : public Testing::TestWorld {
protected:
    // StopAll comes first, so that no worker still logs while the echo settings are put back and
    // the world is torn down.
    void TearDown() override {
        Platform::WorkerThreads::StopAll();
        Platform::Log::SetEchoEnabled(true);
        Platform::Log::SetEchoLevel(Platform::LogType::Error);
        TestWorld::TearDown();
    }

    // Starts the workers; each logs PerWorker messages made by message(worker, n), then counts itself done.
    template <class MakeMessage>
    void StartLoggers(std::atomic<int>& finished, MakeMessage message) {
        for (int w = 0; w < Workers; ++w) {
            // finished is captured by reference and must outlive the workers. The stop token is
            // ignored: a worker asked to stop still writes all its messages, which the exact
            // counts rely on.
            Platform::WorkerThreads::Start("logger", [w, &finished, message](std::stop_token) {
                for (int n = 0; n < PerWorker; ++n) Platform::Log::Write(Platform::LogType::Warning, message(w, n), "trace");
                ++finished;
            });
        }
    }

    struct Heard {
        std::thread::id thread;
        std::string message;
        std::string trace;
        Platform::LogType type;
    };
};

TEST_F(LogThreadTest, MessagesFromWorkerThreadsReachListenersOnTheMainThreadInOrder) {
    Platform::Log::SetEchoEnabled(false);
    std::vector<Heard> heard;  // unlocked: a listener raised off the main thread is a data race here
    const Platform::Connection listening = Platform::Log::MessageReceived().Connect(
        [&heard](const std::string& message, const std::string& trace, Platform::LogType type) {
            heard.push_back({std::this_thread::get_id(), message, trace, type});
        });

    std::atomic<int> finished{0};
    StartLoggers(finished, [](int w, int n) { return std::to_string(w) + " " + std::to_string(n); });
    // Worker messages may already be waiting by now; the size of 1 shows that none was delivered
    // along with this one.
    Platform::Log::Info("main");
    ASSERT_EQ(heard.size(), 1u) << "a message of the main thread is heard at once, those of workers wait for a frame";
    EXPECT_EQ(heard[0].message, "main");
    while (finished.load() < Workers) Step();  // frames run while the workers log
    // The last messages may have come in after the final Step of the loop had emptied the queue,
    // so one more frame follows the join.
    Platform::WorkerThreads::StopAll();
    Step();

    ASSERT_EQ(heard.size(), 1u + Workers * PerWorker);
    // next[w] is the number expected next from worker w. The loop starts at 1 because heard[0] is
    // the main thread's message.
    std::vector<int> next(Workers, 0);
    for (std::size_t i = 1; i < heard.size(); ++i) {
        const Heard& h = heard[i];
        EXPECT_EQ(h.thread, std::this_thread::get_id());
        EXPECT_EQ(h.type, Platform::LogType::Warning);
        EXPECT_EQ(h.trace, "trace");
        std::istringstream in(h.message);
        int w = -1;
        int n = -1;
        in >> w >> n;
        ASSERT_TRUE(w >= 0 && w < Workers) << h.message;
        EXPECT_EQ(n, next[static_cast<std::size_t>(w)]++) << "worker " << w << " heard out of order";
    }
}

TEST_F(LogThreadTest, EchoLinesOfManyThreadsStayWhole) {
    Platform::Log::SetEchoLevel(Platform::LogType::Log);
    // The fifth line of worker 2 is 120 times 'c' and then "4"; a long run of one letter shows
    // where another thread cut in.
    const auto line = [](int w, int n) { return std::string(120, static_cast<char>('a' + w)) + std::to_string(n); };
    testing::internal::CaptureStderr();
    std::atomic<int> finished{0};
    StartLoggers(finished, line);
    // The workers must be done before the capture ends, or their later lines would be missing from
    // echoed.
    Platform::WorkerThreads::StopAll();
    const std::string echoed = testing::internal::GetCapturedStderr();

    std::istringstream lines(echoed);
    std::vector<int> next(Workers, 0);
    int count = 0;
    for (std::string text; std::getline(lines, text); ++count) {
        // The prefix has 10 characters and the letters take 120, so a longer text has at least one
        // digit, and text[10] exists.
        ASSERT_GT(text.size(), 10u + 120u) << text;
        const int w = text[10] - 'a';  // after "[Warning] "
        ASSERT_TRUE(w >= 0 && w < Workers) << text;
        const int n = next[static_cast<std::size_t>(w)]++;
        EXPECT_EQ(text, "[Warning] " + line(w, n));
    }
    EXPECT_EQ(count, Workers * PerWorker);
}

} // namespace
