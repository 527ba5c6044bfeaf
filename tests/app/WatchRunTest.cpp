// Watching a run from the leaderboard, in one process as the program does it: the player's session hands
// over to the watched run and boots again after it, back on the board. These use this device's own best
// runs (no server); the server's runs are watched in OnlineGameTest.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/SessionSequence.h"
#include "platform/replay/Recording.h"
#include "platform/scene/GameObject.h"
#include "platform/services/LocalGameServices.h"
#include "platform/services/OnlineGameServices.h"
#include "platform/services/ServicesOverlay.h"
#include "platform/storage/DataDirectoryLock.h"

namespace {
namespace fs = std::filesystem;
using Platform::ServicesOverlay;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Every file of the data directory, by name.
std::map<std::string, std::string> Files(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadAll(entry.path());
    }
    return files;
}

// What was seen of the sequence while it ran.
struct Watched {
    bool coverShown = false;      // "Loading the run" over the game
    bool runShownAtPace = false;  // the bar over the run, the cover gone
    std::string lastStatus;       // the board's watch status, last seen
    std::string figureAtEnd;      // the board's figure at the last frame
    bool boardOpenAtEnd = false;
    int runsWatched = -1;
    // Whether another writer was kept off the record while the watched run played (one try).
    std::optional<bool> recordHeldWhileWatching;
};

class WatchRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("skarn-watch-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    Skarn::App::AppOptions Options(long long frames, int watchRank) const {
        Skarn::App::AppOptions options;
        options.headless = true;
        options.autoplay = true;
        options.seed = 7;
        options.frames = frames;
        options.dataDir = dir.string();
        options.watchRank = watchRank;
        return options;
    }

    // Runs the program's sequence of sessions to its end, looking at the overlay after every step.
    Watched Run(const Skarn::App::AppOptions& options) {
        Watched seen;
        Skarn::App::SessionSequence sequence(options);
        EXPECT_FALSE(sequence.Start().has_value());
        for (int steps = 0; steps < 200000 && sequence.Step(); ++steps) {
            Platform::GameObject* object = Platform::GameObject::Find(ServicesOverlay::ObjectName);
            const auto* overlay = object != nullptr ? object->GetComponent<ServicesOverlay>() : nullptr;
            if (overlay == nullptr) continue;
            seen.coverShown = seen.coverShown || overlay->IsWatchCoverShown();
            if (overlay->IsWatchingShown() && !overlay->IsWatchCoverShown()) seen.runShownAtPace = true;
            if (overlay->IsWatchingShown() && !seen.recordHeldWhileWatching) {
                Platform::DataDirectoryLock other;
                seen.recordHeldWhileWatching = other.Acquire(dir.string()) == Platform::DataDirectoryLock::Outcome::HeldElsewhere;
            }
            if (!overlay->WatchStatus().empty()) seen.lastStatus = overlay->WatchStatus();
            seen.boardOpenAtEnd = overlay->IsScreenShown() && !overlay->IsWatchingShown();
            seen.figureAtEnd = overlay->ScreenProgress();
        }
        seen.runsWatched = Platform::OnlineGameServices::Shared().CurrentStats().RunsWatched;
        EXPECT_EQ(sequence.Finish(), 0);
        return seen;
    }

    // A best run of the bot's, kept by the device once the board opened (the first watch keeps it).
    void MakeBestRun() {
        Skarn::App::SessionSequence play(Options(3000, 0));
        ASSERT_FALSE(play.Start().has_value());
        while (play.Step()) {
        }
        ASSERT_EQ(play.Finish(), 0);
        ASSERT_TRUE(fs::exists(dir / "best-run.skr"));
    }

    fs::path dir;
};

TEST_F(WatchRunTest, TheDevicesBestRunIsWatchedToItsEndAndTheBoardComesBackWithEveryFileAsItWas) {
    MakeBestRun();
    const Watched first = Run(Options(20000, 1));
    EXPECT_TRUE(first.coverShown);
    EXPECT_EQ(first.recordHeldWhileWatching, true) << "a second game could take the record meanwhile";
    EXPECT_TRUE(first.runShownAtPace);
    EXPECT_EQ(first.runsWatched, 1);
    EXPECT_TRUE(first.boardOpenAtEnd) << "back on the leaderboard";
    EXPECT_EQ(first.figureAtEnd, "1 run kept on this device");
    ASSERT_TRUE(fs::exists(dir / "device-run-1.skr")) << "the board keeps the best run as it opens";

    // A second watch: the record, the account, the kept runs, byte for byte.
    const auto before = Files(dir);
    const Watched second = Run(Options(20000, 1));
    EXPECT_TRUE(second.runShownAtPace);
    EXPECT_EQ(second.runsWatched, 1);
    EXPECT_TRUE(second.boardOpenAtEnd);
    const auto after = Files(dir);
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [name, bytes] : before) EXPECT_TRUE(after.at(name) == bytes) << name << " changed";
}

TEST_F(WatchRunTest, ARecordingThatCannotPlayHereIsSaidOnTheBoardAndNothingIsWatchedOrChanged) {
    MakeBestRun();
    ASSERT_EQ(Run(Options(20000, 1)).runsWatched, 1);
    const std::string good = ReadAll(dir / "device-run-1.skr");
    Platform::Recording foreign;
    ASSERT_EQ(Platform::Recording::Parse(good, foreign), "");
    foreign.ContentHash ^= 1;
    const struct {
        const char* what;
        std::string bytes;
        const char* said;
    } cases[] = {
        {"cut in half", good.substr(0, good.size() / 2), "The run cannot be watched: its recording is damaged"},
        {"made with other content", foreign.Serialize(), "The run cannot be watched: it was played with other game content"},
        {"gone", "", "The run cannot be watched: its recording is not kept on this device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bytes.empty()) {
            fs::remove(dir / "device-run-1.skr");
        } else {
            WriteAll(dir / "device-run-1.skr", c.bytes);
        }
        const auto before = Files(dir);
        const Watched seen = Run(Options(20000, 1));
        EXPECT_EQ(seen.lastStatus.rfind(c.said, 0), 0u) << seen.lastStatus;
        EXPECT_FALSE(seen.coverShown);
        EXPECT_EQ(seen.runsWatched, 0);
        EXPECT_TRUE(seen.boardOpenAtEnd) << "the board stays";
        EXPECT_TRUE(Files(dir) == before);
    }
}

} // namespace
