/*
 * Checks the text LogManager prints for each log level and which output stream the current
 * platform sends it to. The fixture subscribes LogManager before every test and shuts it down
 * afterwards, so a test only raises messages and compares the captured stream exactly, tabs and
 * newlines included.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "framework/debug/LogManager.h"
#include "framework/debug/VelkDebug.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace {
using Platform::RuntimePlatform;

// LogManager subscribed to the engine log, with the engine's own echo muted so that the captured output
// holds only what LogManager printed.
class LogManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Log::SetEchoEnabled(false);
        LogManager::Init();
    }
    void TearDown() override {
        LogManager::Shutdown();
        Platform::Log::SetEchoEnabled(true);
        // The platform test ends with Android set, where nothing is printed, so a test running
        // after it would capture an empty stream without this.
        Platform::Application::SetPlatform(RuntimePlatform::LinuxPlayer);
    }
};

TEST_F(LogManagerTest, EveryEngineMessageBecomesATaggedBlockOfItsLevel) {
    testing::internal::CaptureStderr();
    Velk::VelkDebug::Log("one");
    Velk::VelkDebug::LogWarning("two");
    Velk::VelkDebug::LogError("three");
    Velk::VelkDebug::LogException(std::runtime_error("four"));
    // The only message here with a second text, which takes the place of the empty line: the block
    // ends "five\nat frame 3\n" where the others end like "four\n\n".
    Platform::Log::Write(Platform::LogType::Assert, "five", "at frame 3");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "VELKLOG\t\nLog\tone\n\n"
              "VELKLOG\t\nWarning\ttwo\n\n"
              "VELKLOG\t\nError\tthree\n\n"
              "VELKLOG\t\nException\tfour\n\n"
              "VELKLOG\t\nAssert\tfive\nat frame 3\n");
}

TEST_F(LogManagerTest, ThePlatformChoosesTheOutput) {
    const std::string block = "VELKLOG\t\nWarning\tlow fuel\n\n";
    const struct {
        RuntimePlatform platform;
        std::string toStdout;
        std::string toStderr;
    } cases[] = {
        {RuntimePlatform::LinuxPlayer, "", block},   // the desktop prints to stderr
        {RuntimePlatform::IPhonePlayer, block, ""},  // the iOS hook
        {RuntimePlatform::Android, "", ""},          // the Android build discards the lines
    };
    for (const auto& c : cases) {
        Platform::Application::SetPlatform(c.platform);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Velk::VelkDebug::LogWarning("low fuel");
        // Both captures end before the expectations run, so a failure report from the test
        // framework cannot land in the captured text.
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, c.toStdout) << static_cast<int>(c.platform);
        EXPECT_EQ(err, c.toStderr) << static_cast<int>(c.platform);
    }
}

} // namespace
