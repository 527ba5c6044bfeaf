#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>
#include <vector>

#include "framework/utils/JsonSerialization.h"
#include "game/progression/SaveData.h"
#include "platform/storage/PreferencesStore.h"
#include "support/SkarnProcess.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace {

using Testing::RunCommand;
using Testing::RunResult;
using Testing::RunSkarn;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game's own game.json with the one occurrence of from replaced by to.
std::string GameJsonWith(const std::string& from, const std::string& to) {
    std::string text = ReadFile(std::string(SKARN_SOURCE_DIR) + "/content/game.json");
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string TempDir(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / ("skarn-test-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

nlohmann::json LastSummary(const std::string& output) { return Testing::SummaryLine(output); }

TEST(HeadlessRun, SomeHundredFramesPrintTheSummaryLine) {
    const std::string dir = TempDir("summary");
    const RunResult run = RunSkarn("--headless --frames 300 --seed 1 --summary --data-dir " + dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto summary = LastSummary(run.output);
    EXPECT_EQ(summary["frames"], 300);
    EXPECT_NEAR(summary["simulatedSeconds"].get<double>(), 5.0, 1e-3);
    EXPECT_TRUE(summary.contains("wallSeconds"));
    EXPECT_TRUE(summary.contains("heapAllocationsAfterWarmup"));
    std::filesystem::remove_all(dir);
}

// --progress: a line each simulated second, and one at the frame the screen in front changes, which the
// browser tests read to know when a screen takes taps. Each change names a new screen, the changes come
// in time order, and every per-second line shows the screen of the last change before it.
TEST(HeadlessRun, ProgressPrintsEachScreenChangeAtItsFrame) {
    const std::string dir = TempDir("progress");
    const RunResult run = RunSkarn("--headless --autoplay --frames 1500 --seed 3 --progress --data-dir " + dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::istringstream lines(run.output);
    std::string line;
    std::vector<std::string> changes;
    double lastChange = -1.0;
    int seconds = 0;
    std::string shown = "none";
    while (std::getline(lines, line)) {
        double t = 0.0;
        char screen[32] = {};
        int runs = 0, best = 0, gems = 0;
        long long pieces = 0;
        if (std::sscanf(line.c_str(), "t=%lfs runs=%d best=%d gems=%d pieces=%lld screen=%31s", &t, &runs, &best, &gems,
                        &pieces, screen) == 6) {
            EXPECT_EQ(screen, shown) << line;
            ++seconds;
        } else if (std::sscanf(line.c_str(), "t=%lfs screen=%31s", &t, screen) == 2) {
            EXPECT_NE(screen, shown) << line;
            EXPECT_GE(t, lastChange) << line;
            lastChange = t;
            shown = screen;
            changes.push_back(shown);
        }
    }
    EXPECT_GE(seconds, 24);  // 1500 frames are 25 s
    ASSERT_GE(changes.size(), 3u) << run.output;
    EXPECT_EQ(changes[0], "menu");
    EXPECT_NE(std::find(changes.begin(), changes.end(), "game"), changes.end()) << run.output;
    std::filesystem::remove_all(dir);
}

// A record owning all heroes but the last, a few runs short of its price: the bot buys it through the
// shop after the warm-up. That run allocates nothing, the purchase reaches the record, and the
// all-heroes achievement reaches the game-services account.
TEST(HeadlessRun, TheRunThatBuysTheLastHeroAllocatesNothingAndUnlocksItsAchievement) {
    const std::string dir = TempDir("last-hero");
    {
        Velk::Games::Skarn::SaveData record;
        record.Gems = 700;  // Bolt costs 900
        record.BoughtHeroes = {true, true, true, false};
        Platform::PreferencesStore store;
        ASSERT_TRUE(store.Open(dir));
        Velk::Utils::JsonSerialization::SetStore(&store);
        const bool saved = Velk::Utils::JsonSerialization::SaveJSON(record);
        Velk::Utils::JsonSerialization::SetStore(nullptr);
        ASSERT_TRUE(saved);
    }
    const RunResult run = RunSkarn("--headless --autoplay --frames 20000 --seed 7 --summary --data-dir " + dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto summary = LastSummary(run.output);
    ASSERT_EQ(summary["heroesBought"], 1) << summary;
    EXPECT_GT(summary["runs"].get<int>(), 2) << "bought after some runs, not in the warm-up";
    EXPECT_EQ(summary["heapAllocationsAfterWarmup"], 0);

    const auto account = nlohmann::json::parse(ReadFile(dir + "/gameservices.json"), nullptr, false);
    ASSERT_TRUE(account.is_object());
    EXPECT_TRUE(account["achievements"].contains("all-heroes")) << account;

    Platform::PreferencesStore store;
    ASSERT_TRUE(store.Open(dir));
    Velk::Utils::JsonSerialization::SetStore(&store);
    const auto stored = Velk::Utils::JsonSerialization::LoadJSON<Velk::Games::Skarn::SaveData>();
    Velk::Utils::JsonSerialization::SetStore(nullptr);
    EXPECT_EQ(stored.BoughtHeroes, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(stored.CurrentHero, 3);
    std::filesystem::remove_all(dir);
}

// --mute silences one run and leaves the stored switch alone: the next run on the same record is heard.
TEST(HeadlessRun, MuteSilencesOneRunAndTheSummaryCountsEachSound) {
    const std::string dir = TempDir("mute");
    const std::string common = "--headless --autoplay --frames 1800 --seed 3 --bot-miss-rate 0.5 --summary --data-dir " + dir;
    const RunResult muted = RunSkarn(common + " --mute");
    ASSERT_EQ(muted.exitCode, 0) << muted.output;
    const auto silent = LastSummary(muted.output)["soundsPlayed"];
    ASSERT_EQ(silent.size(), 6u) << silent;
    for (const char* slot : {"ButtonClick", "GemObtained", "GameOver", "Error", "Tap", "LevelUp"}) {
        EXPECT_EQ(silent[slot], 0) << slot;
    }

    const RunResult heard = RunSkarn(common);
    ASSERT_EQ(heard.exitCode, 0) << heard.output;
    const auto summary = LastSummary(heard.output);
    const auto played = summary["soundsPlayed"];
    EXPECT_GE(played["Tap"].get<int>(), summary["runs"].get<int>()) << "one tap at each start, more at lane changes";
    EXPECT_GE(played["GameOver"].get<int>(), summary["runs"].get<int>() - 1) << "every run but the last has ended";
    // One gem sound per change of the balance: each star, and each daily claim, purchase and paid video.
    const int stars = summary["starsCollected"].get<int>();
    EXPECT_GE(played["GemObtained"].get<int>(), stars);
    EXPECT_LE(played["GemObtained"].get<int>(), stars + summary["dailyClaims"].get<int>() +
                                                    summary["heroesBought"].get<int>() + summary["rewardedShown"].get<int>());
    EXPECT_GE(played["ButtonClick"].get<int>(), summary["runs"].get<int>() - 1) << "the game over's menu button";
    std::filesystem::remove_all(dir);
}

// With no video to show (offline, or no ad ever filling) the bot leaves each game over by its menu button
// instead of waiting for a video's outcome that never comes.
TEST(HeadlessRun, WithoutVideosTheBotStillPlaysRunAfterRun) {
    for (const char* network : {"--offline", "--ad-fill-rate 0"}) {
        SCOPED_TRACE(network);
        const std::string dir = TempDir("no-video");
        const RunResult run = RunSkarn("--headless --autoplay --frames 7200 --seed 3 --bot-miss-rate 0.5 --summary " +
                                       std::string(network) + " --data-dir " + dir);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const auto summary = LastSummary(run.output);
        // Runs of a few seconds each in these two minutes (the bot misses often); a stall at the first
        // game over offering a video would leave it at three.
        EXPECT_GE(summary["runs"].get<int>(), 8) << summary;
        EXPECT_EQ(summary["rewardedShown"], 0);
        std::filesystem::remove_all(dir);
    }
}

// A day later the daily gems offer a video tier; with half the loads filling, the bot's tap on it can
// find no video loaded. Each video pays the one who asked for it, once: at most the 50 of a game over's
// video (the video tier on offer pays 40), never the daily tier on top of a game over's video.
TEST(HeadlessRun, EachRewardedVideoPaysOnlyItsOwnAsker) {
    const std::string dir = TempDir("daily-video");
    ASSERT_EQ(RunSkarn("--headless --autoplay --frames 300 --seed 1 --data-dir " + dir).exitCode, 0);
    const RunResult run = RunSkarn("--headless --autoplay --frames 7200 --seed 1 --clock-offset 90000 --ad-fill-rate 0.5 --summary --data-dir " + dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto summary = LastSummary(run.output);
    ASSERT_GE(summary["rewardedShown"].get<int>(), 2) << summary;
    EXPECT_LE(summary["gemsFromAds"].get<int>(), 50 * summary["rewardedShown"].get<int>()) << summary;
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRun, ExportSoundsWritesSixWaveFilesOrFailsWithOneMessage) {
    const std::string dir = TempDir("export");
    const RunResult run = RunSkarn("--export-sounds " + dir + "/sounds");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* slot : {"ButtonClick", "GemObtained", "GameOver", "Error", "Tap", "LevelUp"}) {
        std::ifstream file(dir + "/sounds/" + slot + ".wav", std::ios::binary);
        std::string head(12, '\0');
        file.read(head.data(), 12);
        EXPECT_EQ(head.substr(0, 4), "RIFF") << slot;
        EXPECT_EQ(head.substr(8, 4), "WAVE") << slot;
    }
    std::ofstream(dir + "/plain-file") << "x";
    const RunResult bad = RunSkarn("--export-sounds " + dir + "/plain-file");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.output.find("skarn: "), std::string::npos) << bad.output;
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRun, BadOptionsExitWithCode2) {
    EXPECT_EQ(RunSkarn("--frames nope").exitCode, 2);
    EXPECT_EQ(RunSkarn("--no-such-option").exitCode, 2);
    EXPECT_EQ(RunSkarn("--help").exitCode, 0);
}

TEST(HeadlessRun, BrokenContentExitsWithCode1AndOneMessage) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The line of the terms address in the authored file (where the deep nesting goes in).
    const std::string original = GameJsonWith("{", "{");
    const std::size_t termsAt = original.find("\"privacyPolicyURL\"");
    const std::string termsLine = std::to_string(1 + std::count(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(termsAt), '\n'));
    const struct {
        std::string from, to;
        std::string message;  // after "skarn: <dir>/game.json: "
    } cases[] = {
        {"\"radiusVariation\": 0.05", "\"radiusVariation\": }", "(syntax) line 4, column 24: \"}\": not valid JSON"},
        {"\"speed\": 9.0", "\"speed\": 1e309", "(syntax) line 34, column 30: \"1e309\": number out of range"},
        {"\"privacyPolicyURL\": \"https://skarn.example.org/terms\"", "\"privacyPolicyURL\": " + deep,
         "(syntax) line " + termsLine + ", column 54: \"[\": nested deeper than 32 levels"},
        {"\"price\": 150", "\"price\": 18446744073709551615",
         "charactersShopData[1].price: 18446744073709551615: number out of range"},
        {"\"duration\": 250", "\"duration\": -250", "ambients[0].duration: -250: must be a positive number of pieces"},
        {"\"gemsPerAd\": 50", "\"gemsPerAd\": -50", "ads.gemsPerAd: -50: must not be negative"},
        {"\"speed\": 9.0", "\"speed\": 1e39", "charactersShopData[0].speed: 1e+39: number out of range"},
        {"\"speed\": 9.0", "\"speed\": NaN", "(syntax) line 34, column 30: \"N\": not valid JSON"},
    };
    const std::string dir = TempDir("content");
    for (const auto& c : cases) {
        std::ofstream(dir + "/game.json", std::ios::trunc) << GameJsonWith(c.from, c.to);
        const RunResult run = RunSkarn("--headless --frames 10 --data-dir " + dir + " --content-dir " + dir);
        EXPECT_EQ(run.exitCode, 1) << c.to.substr(0, 40);
        EXPECT_EQ(run.output, "skarn: " + dir + "/game.json: " + c.message + "\n");
    }
    std::filesystem::remove_all(dir);
}

// The installed layout (bin/skarn, share/skarn/game.json) runs from any directory and reads its own
// content; SKARN_CONTENT_DIR, then --content-dir, take precedence.
TEST(InstalledGame, RunsFromAnotherDirectoryOnItsOwnContent) {
    const std::string prefix = TempDir("install");
    const RunResult install =
        RunCommand(std::string(SKARN_CMAKE_COMMAND) + " --install " + SKARN_BUILD_DIR + " --prefix " + prefix);
    ASSERT_EQ(install.exitCode, 0) << install.output;
    const std::string skarn = "cd / && env -u SKARN_CONTENT_DIR " + prefix + "/bin/skarn --headless --frames 20 --data-dir " +
                              prefix + "/data";
    const RunResult installed = RunCommand(skarn);
    EXPECT_EQ(installed.exitCode, 0) << installed.output;
    // The published remote settings are installed beside game.json and arrive: the menu is ready well
    // within the second, not after the 3 seconds of waiting for settings that never come.
    const RunResult summary = RunCommand(skarn + " --frames 90 --summary");
    ASSERT_EQ(summary.exitCode, 0) << summary.output;
    const auto startup = LastSummary(summary.output)["startupSeconds"];
    ASSERT_TRUE(startup.is_number()) << summary.output;
    EXPECT_LT(startup.get<double>(), 1.0);

    std::ofstream(prefix + "/share/skarn/game.json", std::ios::trunc) << "{";
    const RunResult broken = RunCommand(skarn);
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_EQ(broken.output, "skarn: " + prefix + "/share/skarn/game.json: (syntax) line 1, column 2: (end of file): not valid JSON\n");

    const std::string good = prefix + "/good";
    std::filesystem::create_directories(good);
    std::filesystem::copy_file(std::string(SKARN_SOURCE_DIR) + "/content/game.json", good + "/game.json");
    const RunResult fromVariable = RunCommand("cd / && SKARN_CONTENT_DIR=" + good + " " + prefix +
                                              "/bin/skarn --headless --frames 20 --data-dir " + prefix + "/data");
    EXPECT_EQ(fromVariable.exitCode, 0) << fromVariable.output;
    const RunResult fromOption = RunCommand("cd / && SKARN_CONTENT_DIR=" + good + " " + prefix + "/bin/skarn --headless " +
                                            "--frames 20 --data-dir " + prefix + "/data --content-dir " + prefix + "/share/skarn");
    EXPECT_EQ(fromOption.exitCode, 1);
    EXPECT_EQ(fromOption.output, broken.output);
    std::filesystem::remove_all(prefix);
}

TEST(HeadlessRun, ScreenshotShowsSkyAndWorld) {
    const std::string dir = TempDir("shot");
    const std::string file = dir + "/out.png";
    // Past the title screen (start-up waits for the remote settings, at most 3 seconds): the main menu
    // lies over the world.
    const RunResult run = RunSkarn("--headless --screenshot " + file + " --screenshot-frame 300 --data-dir " + dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "the screenshot is not a readable PNG";
    ASSERT_GT(width, 100);
    ASSERT_GT(height, 100);
    auto at = [&](int x, int y) {
        const unsigned char* p = pixels + (static_cast<std::size_t>(y) * width + x) * 3;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // Sky shows between the trees in the upper part of the frame: bluish, as in the first ambient.
    int skyPixels = 0;
    for (int y = 0; y < height / 3; y += 5) {
        for (int x = 0; x < width; x += 5) {
            const auto c = at(x, y);
            skyPixels += (c[2] > c[0] + 30 && c[2] > c[1]) ? 1 : 0;
        }
    }
    EXPECT_GT(skyPixels, 50);
    // The world below shows many colours (tiles, obstacles, trees, the hero), unlike an empty frame.
    std::set<int> colours;
    for (int y = height / 4; y < height; y += 7) {
        for (int x = 0; x < width; x += 7) {
            const auto c = at(x, y);
            colours.insert((c[0] / 16) << 8 | (c[1] / 16) << 4 | (c[2] / 16));
        }
    }
    EXPECT_GT(colours.size(), 40u);
    stbi_image_free(pixels);
    std::filesystem::remove_all(dir);
}

} // namespace

namespace {

TEST(WindowRun, OpensTheWindowOnAnXServerAndQuitsCleanly) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string dir = TempDir("window");
    const RunResult run = RunSkarn("--frames 60 --summary --data-dir " + dir,
                                   "xvfb-run -a -s '-screen 0 800x1000x24'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("\"frames\":60"), std::string::npos) << run.output;
    // Only the game's own lines: without a sound card the sound library's chatter stays out of the output.
    EXPECT_EQ(run.output.find("ALSA lib"), std::string::npos) << run.output;
    std::filesystem::remove_all(dir);
}

// The window with fixed frames plays the seeded run the headless one plays (the browser build's fixed
// runs are checked against the same figures).
TEST(WindowRun, FixedFramesPlayTheHeadlessRunOfTheSameSeed) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const auto figures = [](const std::string& output) {
        std::string line;
        for (const char* key : {"\"piecesRecycled\"", "\"runs\"", "\"starsCollected\"", "\"gems\"", "\"bestScore\""}) {
            const std::size_t at = output.find(key);
            line += at == std::string::npos ? std::string("missing") : output.substr(at, output.find(',', at) - at);
            line += ' ';
        }
        return line;
    };
    const std::string headlessDir = TempDir("fixed-headless");
    const std::string windowDir = TempDir("fixed-window");
    const RunResult headless = RunSkarn("--headless --autoplay --frames 1200 --seed 5 --summary --data-dir " + headlessDir);
    const RunResult window = RunSkarn("--fixed --autoplay --frames 1200 --seed 5 --summary --data-dir " + windowDir,
                                      "xvfb-run -a -s '-screen 0 800x1000x24'");
    ASSERT_EQ(headless.exitCode, 0) << headless.output;
    ASSERT_EQ(window.exitCode, 0) << window.output;
    EXPECT_EQ(figures(window.output), figures(headless.output));
    EXPECT_EQ(figures(headless.output).find("missing"), std::string::npos) << headless.output;
    std::filesystem::remove_all(headlessDir);
    std::filesystem::remove_all(windowDir);
}

} // namespace

namespace {
// --scratch-record: a session whose record is its own, fresh and thrown away. The data directory's record
// is neither read (the session starts with no gems and the daily claimable, although the record has
// claimed it) nor written (its files keep their bytes), and nothing of the session is left behind.
TEST(HeadlessRun, AScratchRecordNeitherReadsNorChangesTheDataDirectory) {
    const std::string dir = TempDir("scratch");
    const std::string common = "--headless --autoplay --frames 1800 --seed 3 --summary --data-dir " + dir;
    const RunResult first = RunSkarn(common);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const auto kept = LastSummary(first.output);
    ASSERT_GT(kept["gems"].get<int>(), 0) << "the first session earned nothing to keep";
    std::vector<std::pair<std::string, std::string>> before;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        before.emplace_back(entry.path().filename().string(), ReadFile(entry.path().string()));
    }
    std::sort(before.begin(), before.end());

    // A day later the daily is claimable again on either record; a scratch session claims it from zero.
    const RunResult scratch = RunSkarn(common + " --scratch-record --clock-offset 90000");
    ASSERT_EQ(scratch.exitCode, 0) << scratch.output;
    const auto played = LastSummary(scratch.output);
    const RunResult fresh = RunSkarn("--headless --autoplay --frames 1800 --seed 3 --summary --clock-offset 90000 --data-dir " +
                                     TempDir("scratch-fresh"));
    ASSERT_EQ(fresh.exitCode, 0) << fresh.output;
    EXPECT_EQ(played["gems"], LastSummary(fresh.output)["gems"]) << "the scratch session did not start from a fresh record";

    std::vector<std::pair<std::string, std::string>> after;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        after.emplace_back(entry.path().filename().string(), ReadFile(entry.path().string()));
    }
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before) << "the scratch session changed the data directory";
    const std::string workspace = "Records: this session plays on a fresh record that is thrown away at its end (";
    const std::size_t at = scratch.output.find(workspace);
    ASSERT_NE(at, std::string::npos) << scratch.output;
    const std::size_t start = at + workspace.size();
    const std::string path = scratch.output.substr(start, scratch.output.find(')', start) - start);
    EXPECT_FALSE(std::filesystem::exists(path)) << path << " was left behind";
    std::filesystem::remove_all(dir);
    std::filesystem::remove_all(TempDir("scratch-fresh"));
}
} // namespace
