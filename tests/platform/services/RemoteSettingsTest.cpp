/*
 * Checks how remote settings get from a JSON file to the game: configured with a path and a
 * latency, read once the latency has passed, then announced by a completion handler on the main
 * thread. The service is static state shared by all tests, so it is reset around each test and
 * before each table case. Tests write a file, call Begin, step frames, and compare the handler's
 * records, the values and the one warning with what they expect.
 */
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
        // Compares against the thread that built this listener, so a listener must be constructed
        // on the main thread.
        onMainThread = std::this_thread::get_id() == mainThread;
        // The frame number lets a test pin down exactly when the completion ran.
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
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/skarn-remote-XXXXXX";
        directory = mkdtemp(pattern);
    }
    // The service is reset and the workers are stopped before the directory goes, so no job is
    // still reading from it.
    void TearDown() override {
        Platform::RemoteSettings::Reset();
        Platform::WorkerThreads::StopAll();
        std::system(("rm -rf " + directory).c_str());
        TestWorld::TearDown();
    }
    // Returns the full path for Begin. The stream closes within its statement, so the content is
    // complete before the settings are read.
    std::string Write(const std::string& content, const std::string& name = "remote-settings.json") {
        const std::string path = directory + "/" + name;
        std::ofstream(path) << content;
        return path;
    }
    // Connecting after Configure misses nothing, since a completion runs only in a later frame.
    // The table tests call this once per case and expect one call at most, so they rely on Reset
    // dropping earlier handlers.
    void Begin(const std::string& path, bool offline = false, const std::string& fallback = {}) {
        Platform::RemoteSettings::Configure({path, 0.25, offline, fallback});
        subscriptions.push_back(Platform::RemoteSettings::ConnectCompletedHandler(&listener, &Listener::OnCompleted));
    }
    // The one warning logged, or the empty text when there is none.
    std::string OnlyWarning() const {
        std::string found;
        for (const auto& entry : logged) {
            if (entry.type != Platform::LogType::Warning) continue;
            // A second warning gives a text that matches no expected one, so the comparison fails
            // instead of hiding it.
            if (!found.empty()) return "more than one warning";
            found = entry.message;
        }
        return found;
    }
    std::string directory;
    Listener listener;
};

TEST_F(RemoteSettingsThreadTest, ValuesArriveAfterTheLatencyWithTheCompletionOnTheMainThread) {
    Begin(Write(R"({"interstitial-0": "unit-a", "banner-0": ""})"));
    // Before the download is in, a key reads as the empty text, just as a missing key does.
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
    // Another second, four times the latency, brings no second completion.
    Step(60);
    EXPECT_EQ(listener.calls, 1) << "one download per run";
}

// A file that cannot be used is never delivered, and its one warning says what is wrong with it.
TEST_F(RemoteSettingsThreadTest, WithoutUsableSettingsTheServiceNeverCompletesAndSaysWhy) {
    struct Case {
        const char* name;
        const char* content;  // null: no file at all
        bool offline;
        const char* warning;  // after the path; empty: no warning
    };
    // '{' is the first level, the 64th '[' the 65th.
    const std::string deep = "{\"a\": " + std::string(70, '[') + std::string(70, ']') + "}";
    // Columns count from 1. The cut-short text has 19 characters, so its end is column 20. In the
    // deep one, six characters precede the brackets, so the 64th bracket is at column 70. The
    // stray byte is shown as the replacement character, which keeps the warning valid UTF-8.
    const Case cases[] = {
        {"no file", nullptr, false, ""},
        {"cut short", "{\"interstitial-0\": ", false, ": line 1, column 20: (end of file): not valid JSON"},
        {"a syntax error on a later line", "{\"interstitial-0\": \"a\",\n \"banner-0\": }", false,
         ": line 2, column 14: \"}\": not valid JSON"},
        {"empty", "", false, ": line 1, column 1: (end of file): not valid JSON"},
        {"a byte that is not UTF-8", "{\"a\": \xff}", false, ": line 1, column 7: \"\xef\xbf\xbd\": not valid JSON"},
        {"nested too deep", deep.c_str(), false, ": line 1, column 70: \"[\": nested deeper than 64 levels"},
        {"an array", "[\"unit-a\"]", false, " holds an array, not a JSON object of strings"},
        {"a string", "\"unit-a\"", false, " holds a string, not a JSON object of strings"},
        {"null", "null", false, " holds null, not a JSON object of strings"},
        {"a number under a key", R"({"interstitial-0": "a", "banner-0": 7})", false,
         "the value under \"banner-0\" in PATH is a number, not a string"},
        {"an object under a key", R"({"rewarded-0": {"id": "a"}})", false,
         "the value under \"rewarded-0\" in PATH is an object, not a string"},
        {"offline", R"({"interstitial-0": "unit-a"})", true, ""},
    };
    const std::string path = directory + "/remote-settings.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::RemoteSettings::Reset();
        logged.clear();
        listener = Listener{};
        // Removes the previous case's file, so the case without content really finds none.
        std::remove(path.c_str());
        if (c.content) Write(c.content);
        Begin(path, c.offline);
        // Two seconds, eight times the latency, so a completion that was merely late would be
        // caught.
        Step(120);
        EXPECT_EQ(listener.calls, 0);
        EXPECT_FALSE(Platform::RemoteSettings::HasCompleted());
        EXPECT_EQ(Platform::RemoteSettings::GetString("interstitial-0"), "");
        std::string expected = c.warning;
        // The path is known only at run time. Warnings about a single value name it mid-sentence,
        // where PATH stands; the others begin with it.
        if (const std::size_t at = expected.find("PATH"); at != std::string::npos) {
            expected = "RemoteSettings: " + expected.replace(at, 4, path);
        } else if (!expected.empty()) {
            expected = "RemoteSettings: " + path + expected;
        }
        if (!expected.empty()) expected += "; the settings will not arrive";
        // An empty expected text is a check too: a missing file and offline mode must log nothing.
        EXPECT_EQ(OnlyWarning(), expected);
    }
}

// The settings file is read when it exists, the fallback (the published settings) only when it does
// not; a file that exists but cannot be used is not passed over.
TEST_F(RemoteSettingsThreadTest, TheFallbackIsReadOnlyWhenTheFileDoesNotExist) {
    struct Case {
        const char* name;
        const char* file;  // null: no file; "": no path at all
        const char* fallback;  // null: no fallback path; "missing": a path where nothing is
        const char* delivered;  // the value of "interstitial-0", null: never completes
    };
    const Case cases[] = {
        {"the file wins", R"({"interstitial-0": "own"})", R"({"interstitial-0": "published"})", "own"},
        {"no file: the fallback", nullptr, R"({"interstitial-0": "published"})", "published"},
        {"no path: the fallback", "", R"({"interstitial-0": "published"})", "published"},
        {"a broken file is not passed over", "{", R"({"interstitial-0": "published"})", nullptr},
        {"no file and no fallback", nullptr, nullptr, nullptr},
        {"no file and a missing fallback", nullptr, "missing", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::RemoteSettings::Reset();
        listener = Listener{};
        // Both files go before each case; an own.json left from an earlier one would win over the
        // fallback.
        std::remove((directory + "/own.json").c_str());
        std::remove((directory + "/published.json").c_str());
        std::string file = directory + "/own.json";
        // An empty text configures no path at all, while null keeps a path at which no file
        // exists. Both must lead to the fallback.
        if (c.file != nullptr && *c.file == '\0') {
            file.clear();
        } else if (c.file != nullptr) {
            Write(c.file, "own.json");
        }
        std::string fallback;
        if (c.fallback != nullptr) {
            fallback = directory + "/published.json";
            // For "missing" the path is configured but nothing is written there, so neither source
            // can be read.
            if (std::string(c.fallback) != "missing") Write(c.fallback, "published.json");
        }
        Begin(file, false, fallback);
        Step(120);
        // The broken file expects 0 calls although a good fallback is there: existing decides
        // which file is read, not being valid.
        EXPECT_EQ(listener.calls, c.delivered ? 1 : 0);
        EXPECT_EQ(Platform::RemoteSettings::GetString("interstitial-0"), c.delivered ? c.delivered : "");
    }
    // Offline, nothing is read at all.
    Platform::RemoteSettings::Reset();
    listener = Listener{};
    Begin(directory + "/own.json", true, directory + "/published.json");
    Step(120);
    EXPECT_EQ(listener.calls, 0);
}

} // namespace
