#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/core/WorkerThreads.h"
#include "platform/services/RemoteSettings.h"
#include "support/TestWorld.h"

namespace {

// A handler in the shape the game gives: a member taking (updated, changed, response).
struct Listener {
    void OnCompleted(bool updated, bool changed, int response) {
        ++calls;
        lastUpdated = updated;
        lastChanged = changed;
        lastResponse = response;
        onMainThread = std::this_thread::get_id() == mainThread;
        frame = Platform::Time::FrameCount();
    }
    std::thread::id mainThread = std::this_thread::get_id();
    int calls = 0;
    bool lastUpdated = false;
    bool lastChanged = false;
    int lastResponse = 0;
    bool onMainThread = false;
    int frame = 0;
};

class RemoteSettingsThreadTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Platform::RemoteSettings::Reset();
        char pattern[] = "/tmp/skarn-remote-XXXXXX";
        directory = mkdtemp(pattern);
    }
    void TearDown() override {
        Platform::RemoteSettings::Reset();
        Platform::WorkerThreads::StopAll();
        std::system(("rm -rf " + directory).c_str());
        TestWorld::TearDown();
    }
    std::string Write(const std::string& content) {
        const std::string path = directory + "/remote-settings.json";
        std::ofstream(path) << content;
        return path;
    }
    void Begin(const std::string& path, bool offline = false) {
        Platform::RemoteSettings::Configure({path, 0.25, offline});
        Platform::RemoteSettings::AddCompletedHandler(&listener, &Listener::OnCompleted);
    }
    std::string directory;
    Listener listener;
};

TEST_F(RemoteSettingsThreadTest, ValuesArriveAfterTheLatencyWithTheCompletionOnTheMainThread) {
    Begin(Write(R"({"interstitial-0": "unit-a", "banner-0": ""})"));
    EXPECT_EQ(Platform::RemoteSettings::GetString("interstitial-0"), "");
    // 0.25 s is reached at frame 15; the file is read then, and the completion runs at the next frame.
    Step(15);
    EXPECT_EQ(listener.calls, 0);
    Step(1);
    ASSERT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.frame, 16);
    EXPECT_TRUE(listener.onMainThread);
    EXPECT_TRUE(listener.lastUpdated);
    EXPECT_TRUE(Platform::RemoteSettings::HasCompleted());
    EXPECT_EQ(Platform::RemoteSettings::GetString("interstitial-0"), "unit-a");
    EXPECT_EQ(Platform::RemoteSettings::GetString("banner-0"), "");
    EXPECT_EQ(Platform::RemoteSettings::GetString("rewarded-0"), "") << "a missing key reads as the empty text";
    Step(60);
    EXPECT_EQ(listener.calls, 1) << "one download per run";
}

TEST_F(RemoteSettingsThreadTest, WithoutUsableSettingsTheServiceNeverCompletes) {
    struct Case {
        const char* name;
        const char* content;  // null: no file at all
        bool offline;
        int warnings;
    };
    const Case cases[] = {
        {"no file", nullptr, false, 0},
        {"not JSON", "{\"interstitial-0\": ", false, 1},
        {"not an object", "[\"unit-a\"]", false, 1},
        {"a value that is not a string", R"({"interstitial-0": "a", "banner-0": 7})", false, 1},
        {"offline", R"({"interstitial-0": "unit-a"})", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::RemoteSettings::Reset();
        logged.clear();
        listener = Listener{};
        std::remove((directory + "/remote-settings.json").c_str());
        const std::string path = c.content ? Write(c.content) : directory + "/remote-settings.json";
        Begin(path, c.offline);
        Step(120);
        EXPECT_EQ(listener.calls, 0);
        EXPECT_FALSE(Platform::RemoteSettings::HasCompleted());
        EXPECT_EQ(Platform::RemoteSettings::GetString("interstitial-0"), "");
        EXPECT_EQ(CountLogged(Platform::LogType::Warning), c.warnings);
    }
}

} // namespace
