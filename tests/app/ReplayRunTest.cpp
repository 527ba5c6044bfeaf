#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameBoot.h"
#include "app/SessionFiles.h"
#include "app/SessionKeeper.h"
#include "app/StateHash.h"
#include "framework/ui/VelkButton.h"
#include "game/flow/GameManager.h"
#include "game/progression/ScoreManager.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/PanelMainMenu.h"
#include "platform/core/Input.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Time.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/FrameObserver.h"
#include "platform/loop/FrameSource.h"
#include "platform/replay/FrameDecoder.h"
#include "platform/replay/FrameEncoder.h"
#include "platform/replay/Recording.h"
#include "platform/replay/ReplayBuffer.h"
#include "platform/replay/ReplayFormat.h"
#include "platform/replay/ReplayFrame.h"
#include "platform/replay/SessionRecorder.h"
#include "platform/services/ServiceThread.h"
#include "platform/storage/DataDirectoryLock.h"
#include "platform/ui/RectTransform.h"
#include "support/EventRaiser.h"
#include "support/FailingWritesFileSystem.h"
#include "support/SkarnProcess.h"

namespace {

using Testing::RunCommand;
using Testing::RunResult;
using Testing::RunSkarn;

nlohmann::json LastSummary(const std::string& output) { return Testing::SummaryLine(output); }

// Reads in binary so that recordings come back byte for byte. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and a child
// process started next sees it whole. An existing file is replaced.
void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class ReplayRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = (std::filesystem::temp_directory_path() / ("skarn-replay-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Replays file headless; the summary's stateHash is the recording's when it played the same.
    void ExpectReplaysToItsState(const std::string& file, const std::string& recordedHash, const std::string& more = {}) {
        const RunResult replay = RunSkarn("--headless --summary --replay " + file + " " + more);
        ASSERT_EQ(replay.exitCode, 0) << replay.output;
        EXPECT_EQ(LastSummary(replay.output)["stateHash"], recordedHash) << replay.output;
    }

    std::string dir;
};

// Sessions recorded by the program itself, each replayed headless to its recorded state.
TEST_F(ReplayRunTest, RecordedSessionsReplayToTheirState) {
    struct Case {
        const char* name;
        std::string arguments;
        std::function<void(const nlohmann::json&)> check;
    };
    const std::vector<Case> cases = {
        {"a seeded headless session", "--frames 600 --seed 3", [](const nlohmann::json&) {}},
        {"a daily claim and a rewarded video", "--autoplay --frames 3600 --seed 7",
         [](const nlohmann::json& s) {
             EXPECT_GE(s["dailyClaims"].get<int>(), 1);
             EXPECT_GE(s["rewardedShown"].get<int>(), 1);
         }},
        {"a purchase", "--autoplay --frames 36000 --seed 1",
         [](const nlohmann::json& s) { EXPECT_GE(s["heroesBought"].get<int>(), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = dir + "/" + std::to_string(&c - cases.data());
        const std::string file = data + ".skr";
        const RunResult recorded = RunSkarn("--headless --summary " + c.arguments + " --data-dir " + data + " --record " + file);
        ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
        const nlohmann::json summary = LastSummary(recorded.output);
        c.check(summary);
        // Recording on a fresh data directory, its file written at the end: nothing of it once warm (a
        // run of a few hundred frames is still starting at its warm-up frame).
        if (summary["frames"].get<int>() >= 3600) {
            EXPECT_EQ(summary["heapAllocationsAfterWarmup"], 0) << recorded.output;
        }
        ExpectReplaysToItsState(file, summary["stateHash"]);
    }
}

// A session recorded on a landscape screen plays the same on a portrait one and the other way round: the
// bot's lane taps at the centres of the screen's halves lie in the margins beside the portrait layout
// of a landscape screen.
TEST_F(ReplayRunTest, ARecordingPlaysTheSameAtAnyScreenSize) {
    struct Case {
        const char* recordedAt;
        const char* replayedAt;
    };
    for (const Case c : {Case{"1280x720", "540x960"}, Case{"540x960", "1280x720"}, Case{"1280x720", "2000x400"}}) {
        SCOPED_TRACE(std::string(c.recordedAt) + " replayed at " + c.replayedAt);
        const std::string data = dir + "/" + c.recordedAt + "-" + c.replayedAt;
        const std::string file = data + ".skr";
        const RunResult recorded = RunSkarn("--headless --autoplay --summary --frames 3600 --seed 7 --size " +
                                            std::string(c.recordedAt) + " --data-dir " + data + " --record " + file);
        ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
        const nlohmann::json summary = LastSummary(recorded.output);
        ASSERT_GE(summary["runs"].get<int>(), 2) << recorded.output;
        ExpectReplaysToItsState(file, summary["stateHash"], std::string("--size ") + c.replayedAt);
    }
}

// The frame stream of recording with a key pressed in one of its game frames, re-encoded.
std::string WithKeyAt(const Platform::Recording& recording, std::uint64_t frame, Platform::Key key) {
    Platform::FrameDecoder decoder;
    decoder.Reset(recording.Frames, recording.FirstDelta, recording.HasStateChecks);
    Platform::FrameEncoder encoder;
    encoder.Reset(recording.FirstDelta);
    Platform::ReplayBuffer out(recording.Frames.size() + 64);
    Platform::ReplayFrame entry;
    std::uint64_t games = 0;
    while (decoder.Next(entry)) {
        if (!entry.System && ++games == frame) {
            Platform::ReplayInput& input = entry.Inputs[entry.InputCount++];
            input = Platform::ReplayInput{};
            input.KeyCode = static_cast<std::uint8_t>(key);
        }
        encoder.Put(entry, out);
    }
    encoder.Flush(out);
    std::string stream;
    out.AppendTo(stream);
    return stream;
}

// Recordings that cannot be played through end with their reason and exit 1, never hang: one whose
// session played on where the replay asks the exit question (an Escape slipped in), and one without the
// final state to check the replay against.
TEST_F(ReplayRunTest, ARecordingThatCannotBePlayedThroughOrCheckedEndsWithItsReason) {
    const std::string file = dir + "/run.skr";
    ASSERT_EQ(RunSkarn("--headless --autoplay --frames 900 --seed 3 --data-dir " + dir + "/data --record " + file).exitCode, 0);
    Platform::Recording recording;
    ASSERT_EQ(Skarn::App::SessionFiles::Read(file, recording), "");

    Platform::Recording escaped = recording;
    escaped.Frames = WithKeyAt(recording, 300, Platform::Key::Escape);
    Platform::Recording unchecked = recording;
    unchecked.HasStateHash = false;
    struct Case {
        const char* name;
        const Platform::Recording& recording;
        const char* says;
    };
    for (const Case& c : {Case{"an Escape the session never saw", escaped,
                               "the replay left the recording where after frame 300 a system window shows, the "
                               "recorded session played on"},
                          Case{"no final state", unchecked, "the recording holds no final state, so the replay cannot be checked"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Skarn::App::SessionFiles::Write(c.recording, dir + "/crafted.skr"), "");
        // Bounded: a replay that hangs is stopped (exit 124) and fails the test.
        const RunResult replay = RunCommand("timeout 120 " + std::string(SKARN_BINARY) + " --headless --replay " + dir + "/crafted.skr");
        EXPECT_EQ(replay.exitCode, 1) << replay.output;
        EXPECT_NE(replay.output.find(c.says), std::string::npos) << replay.output;
    }
}

// Only a regular file of at most the format's bound is read: nothing that blocks, nothing endless.
TEST_F(ReplayRunTest, OnlyARegularFileOfABoundedSizeIsReadAsARecording) {
    ASSERT_EQ(::mkfifo((dir + "/fifo.skr").c_str(), 0600), 0);
    std::filesystem::create_directories(dir + "/folder.skr");
    { std::ofstream(dir + "/huge.skr").close(); }
    std::filesystem::resize_file(dir + "/huge.skr", Platform::ReplayFormat::MaxFileBytes + 1);
    struct Case {
        std::string path;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"/dev/zero", "it is not a regular file"},
        {dir + "/fifo.skr", "it is not a regular file"},
        {dir + "/folder.skr", "Is a directory"},
        {dir + "/huge.skr", "it is larger than 64 MiB, more than a recording holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const RunResult run = RunCommand("timeout 60 " + std::string(SKARN_BINARY) + " --headless --replay " + c.path);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("skarn: cannot read the recording " + c.path + ": " + c.says), std::string::npos)
            << run.output;
    }
}

// Steps the recorder at chosen frame times instead of the headless backend's fixed one.
class VaryingSteps final : public Platform::FrameSource {
public:
    explicit VaryingSteps(Platform::SessionRecorder& recorder) : _recorder(recorder) {}
    float BeginGameFrame(float, Platform::FrameLoop& loop) override {
        const long long frame = loop.GameFrames();
        // Steps cycle through seven values from 0.0140 to 0.0194 s, and frame 300 adds one long
        // hitch: 300 % 7 is 6, so its step is 0.0194 + 0.25 = 0.2694 s. They depend on the frame
        // number alone, so two recordings get the same steps.
        const float step = 0.0140f + 0.0009f * static_cast<float>(frame % 7) + (frame == 300 ? 0.25f : 0.0f);
        // The step goes through the recorder, and what the recorder returns is what the loop gets;
        // the step passed in by the loop is ignored.
        return _recorder.BeginGameFrame(step, loop);
    }

private:
    Platform::SessionRecorder& _recorder;
};

// Presses with a finger at chosen frames, right after the poll as a person's taps arrive: the main
// menu's start button (where it is laid out then), then the two halves of the screen.
class ChosenTaps final : public Platform::FrameObserver {
public:
    std::vector<long long> frames;  // a down at each, its up at the next frame
    // Where the taps after the first press, by turns.
    Platform::Vector2 firstSide{100.0f, 500.0f};
    Platform::Vector2 otherSide{450.0f, 520.0f};
    // The screen's safe-area insets from a frame on, given in that frame's poll as a phone's page does.
    std::vector<std::pair<long long, Platform::Input::Insets>> insets;
    void AfterStage(Platform::FrameStage stage, Platform::FrameLoop& loop) override {
        if (stage != Platform::FrameStage::PollEvents || loop.IsSuspended()) return;
        const long long frame = loop.GameFrames() + 1;
        for (const auto& [from, sides] : insets) {
            if (frame == from) Platform::Input::SetSafeInsets(sides);
        }
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (frame == frames[i]) {
                Platform::Vector2 at = i % 2 == 0 ? firstSide : otherSide;
                if (i == 0) at = StartButton();
                Platform::Input::PushPointerDown(at.x, at.y, 1);
                _up = at;
            } else if (frame == frames[i] + 1) {
                Platform::Input::PushPointerUp(_up.x, _up.y, 1);
            }
        }
    }

private:
    static Platform::Vector2 StartButton() {
        const auto* canvas = Velk::Games::Skarn::GameCanvas::Instance();
        const auto* button = canvas != nullptr ? canvas->PanelMainMenu()->_startGameButton : nullptr;
        const auto* rect = button != nullptr ? button->GetGameObject().GetComponent<Platform::RectTransform>() : nullptr;
        // If the canvas, the button or its rectangle is not there, a fixed point is used, so the
        // press and its release still take place.
        return rect != nullptr ? rect->ScreenCenter() : Platform::Vector2{270.0f, 700.0f};
    }
    Platform::Vector2 _up{0.0f, 0.0f};
};

// A session played in this process with taps at the chosen frames and varying frame times; returns its
// recording with the state it reached.
Platform::Recording RecordTaps(const std::string& dataDir, ChosenTaps tapper, long long frames) {
    Skarn::App::AppOptions app;
    app.dataDir = dataDir;
    Platform::SessionRecorder recorder;
    Skarn::App::SessionFiles::FillHeader(app, 11, recorder.Header());
    recorder.AttachClock();
    Skarn::App::GameBoot boot;
    Skarn::App::BootOptions options;
    options.Seed = 11;
    options.DataDir = dataDir;
    EXPECT_EQ(boot.Start(options), "");
    Platform::FrameLoop& loop = boot.Loop();
    recorder.Attach(loop);
    VaryingSteps steps(recorder);
    loop.SetSource(&steps);
    loop.AddObserver(tapper);
    loop.Run(frames);
    Platform::Recording recording = recorder.Snapshot();
    recording.HasStateHash = true;
    recording.StateHash = Skarn::App::StateHash::Compute();
    loop.RemoveObserver(tapper);
    loop.SetSource(nullptr);
    recorder.Detach();
    boot.Shutdown();
    Platform::Input::SetSafeInsets({});
    return recording;
}

Platform::Recording RecordTaps(const std::string& dataDir, const std::vector<long long>& taps, long long frames) {
    ChosenTaps tapper;
    tapper.frames = taps;
    return RecordTaps(dataDir, tapper, frames);
}

TEST_F(ReplayRunTest, TapsAtChosenFramesAndVaryingFrameTimesReplayToTheirStateAndOneTapLessDoesNot) {
    const std::vector<long long> taps = {420, 470, 520, 580, 640, 700, 760};
    const Platform::Recording recording = RecordTaps(dir + "/taps", taps, 900);
    const std::string file = dir + "/taps.skr";
    ASSERT_EQ(Skarn::App::SessionFiles::Write(recording, file), "");
    ExpectReplaysToItsState(file, Skarn::App::StateHash::Text(recording.StateHash));

    // The same session without its first tap (the game never starts) but with the first one's final
    // state: the replay says it ended elsewhere, and exits with 1.
    std::filesystem::remove_all(dir + "/taps");
    // The data directory was removed so that this session also starts on a fresh record. Dropping
    // 420 moves the other taps down by one index: 470 is now index 0 and aims at the start button,
    // and 520 goes to x 450 instead of 100.
    Platform::Recording changed = RecordTaps(dir + "/taps", {taps.begin() + 1, taps.end()}, 900);
    // With its own hash this recording would replay successfully; the first session's hash is what
    // makes the mismatch.
    changed.StateHash = recording.StateHash;
    ASSERT_EQ(Skarn::App::SessionFiles::Write(changed, dir + "/changed.skr"), "");
    const RunResult replay = RunSkarn("--headless --replay " + dir + "/changed.skr");
    EXPECT_EQ(replay.exitCode, 1) << replay.output;
    EXPECT_NE(replay.output.find("the replay ended in another state than the recorded session"), std::string::npos)
        << replay.output;
}

// A phone with its left edge covered (a notch, turned) from the start, and its bottom too from frame 445,
// between the start and a lane tap. The game's tap areas cover the safe area, taller there than the phone
// column the positions are kept on, so the lane tap near the top edge lies above the column: in the
// recorded session it steers, and a replay laid out without the insets would find nothing under it.
// Replayed headless (no insets of its own, at the recorded size and at another) the session reaches its
// state. A session without insets kept as a file of version 2 replays to its state too.
TEST_F(ReplayRunTest, ASessionPlayedWithSafeInsetsReplaysHeadlessToItsState) {
    ChosenTaps phone;
    phone.frames = {420};
    phone.otherSide = {450.0f, 40.0f};
    phone.insets = {{1, {140.0f, 0.0f, 0.0f, 0.0f}}, {445, {140.0f, 0.0f, 0.0f, 90.0f}}};
    const Platform::Recording started = RecordTaps(dir + "/started", phone, 900);
    phone.frames = {420, 470};
    const Platform::Recording recording = RecordTaps(dir + "/insets", phone, 900);
    ASSERT_NE(recording.StateHash, started.StateHash) << "the tap by the top edge steers";
    const std::string file = dir + "/insets.skr";
    ASSERT_EQ(Skarn::App::SessionFiles::Write(recording, file), "");
    ExpectReplaysToItsState(file, Skarn::App::StateHash::Text(recording.StateHash));
    ExpectReplaysToItsState(file, Skarn::App::StateHash::Text(recording.StateHash), "--size 1280x720");

    Platform::Recording old = RecordTaps(dir + "/plain", {420, 470}, 900);
    old.FormatVersion = 2;
    ASSERT_EQ(Skarn::App::SessionFiles::Write(old, dir + "/plain.skr"), "");
    ExpectReplaysToItsState(dir + "/plain.skr", Skarn::App::StateHash::Text(old.StateHash));
}

TEST_F(ReplayRunTest, ARecordingPlayedAgainstOtherContentOrDamagedSaysSoAndExitsWithOne) {
    const std::string file = dir + "/run.skr";
    ASSERT_EQ(RunSkarn("--headless --frames 200 --seed 2 --data-dir " + dir + "/data --record " + file).exitCode, 0);

    // Other content: the same game.json with one value changed.
    const std::string original = ReadFile(std::string(SKARN_SOURCE_DIR) + "/content/game.json");
    const std::size_t brace = original.find('{') + 1;
    const std::string game = original.substr(0, brace).append("\n").append(original, brace);
    std::filesystem::create_directories(dir + "/content");
    for (const auto& entry : std::filesystem::directory_iterator(std::string(SKARN_SOURCE_DIR) + "/content")) {
        if (entry.path().filename() != "game.json") {
            std::filesystem::create_symlink(entry.path(), dir + "/content/" + entry.path().filename().string());
        }
    }
    WriteFile(dir + "/content/game.json", game);
    const RunResult other = RunSkarn("--headless --replay " + file + " --content-dir " + dir + "/content");
    EXPECT_EQ(other.exitCode, 1) << other.output;
    EXPECT_NE(other.output.find("was made with other content (game.json differs)"), std::string::npos) << other.output;

    const std::string good = ReadFile(file);
    std::mt19937 random(3);
    std::string noise(good.size(), '\0');
    for (char& c : noise) c = static_cast<char>(random());
    std::string versioned = good;
    versioned[4] = 9;
    std::string huge = good;
    huge.replace(5, 8, "\xff\xff\xff\xff\xff\xff\xff\xff");
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"truncated", good.substr(0, good.size() - 7), "checksum"},
        {"wrong version", versioned, "version 9 of the replay format"},
        {"damaged header", huge, "checksum"},
        {"random bytes", noise, "not a replay"},
        {"empty", "", "not a replay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir + "/damaged.skr", c.bytes);
        const RunResult run = RunSkarn("--headless --replay " + dir + "/damaged.skr");
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("skarn: the recording " + dir + "/damaged.skr cannot be played: "), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
    const RunResult missing = RunSkarn("--headless --replay " + dir + "/none.skr");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("cannot read the recording"), std::string::npos) << missing.output;
}

TEST_F(ReplayRunTest, TheBestRunIsKeptAndReplaysWithoutTouchingTheRecord) {
    const std::string data = dir + "/data";
    // The data directory has seen no session yet, so asking for the best run must fail with an
    // explanation.
    const RunResult none = RunSkarn("--headless --replay best --data-dir " + data);
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.output.find("no best run is kept yet"), std::string::npos) << none.output;

    // One run yields two recordings: the whole session at the --record path, and the best run that
    // the program keeps in its data directory.
    const RunResult played =
        RunSkarn("--headless --autoplay --frames 3600 --seed 7 --summary --data-dir " + data + " --record " + dir + "/all.skr");
    ASSERT_EQ(played.exitCode, 0) << played.output;
    Platform::Recording session;
    ASSERT_EQ(Skarn::App::SessionFiles::Read(dir + "/all.skr", session), "");
    EXPECT_EQ(session.Note, "") << "the whole session is no best run";
    EXPECT_EQ(session.RunStartFrame, 0u);
    const int best = LastSummary(played.output)["bestScore"];
    ASSERT_GT(best, 0);
    Platform::Recording kept;
    ASSERT_EQ(Skarn::App::SessionFiles::Read(data + "/best-run.skr", kept), "");
    EXPECT_EQ(kept.Note, "best run");
    // The run begins after the recording's first frame and before its end, so the file also holds
    // the frames that led up to the run. The replay plays those too, which is why its frame count
    // is compared with the whole FrameCount further down.
    EXPECT_GT(kept.RunStartFrame, 0u);
    EXPECT_LT(kept.RunStartFrame, kept.FrameCount);

    // Taken after the recorded session and before the replay, so a later difference can only come
    // from the replay.
    const std::string record = ReadFile(data + "/prefs.json");
    const RunResult replay = RunSkarn("--headless --summary --replay best --data-dir " + data);
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    EXPECT_EQ(LastSummary(replay.output)["bestScore"], best);
    EXPECT_EQ(LastSummary(replay.output)["frames"], kept.FrameCount);
    EXPECT_EQ(ReadFile(data + "/prefs.json"), record) << "a replay plays on a record of its own";
}

// A missing best run is told by the read's errno, not by the words of its message: a damaged best run
// in a directory whose name holds those words is reported as damaged.
TEST_F(ReplayRunTest, ADamagedBestRunIsNotMistakenForAMissingOne) {
    const std::string data = dir + "/No such file or directory";
    std::filesystem::create_directories(data);
    WriteFile(data + "/best-run.skr", "not a recording");
    const RunResult damaged = RunSkarn("--headless --replay best --data-dir '" + data + "'");
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_EQ(damaged.output.find("no best run is kept yet"), std::string::npos) << damaged.output;
    EXPECT_NE(damaged.output.find("cannot be played"), std::string::npos) << damaged.output;
}

// One record has one writer: while another process holds the data directory, a second game there says
// so in one line and exits 1 without touching the record; a replay, which plays in a workspace of its
// own, is not held back.
TEST_F(ReplayRunTest, ASecondInstanceOnTheDataDirectoryIsToldAndExitsButAReplayPlays) {
    const std::string data = dir + "/data";
    const RunResult first =
        RunSkarn("--headless --autoplay --frames 600 --seed 3 --data-dir " + data + " --record " + dir + "/s.skr");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string record = ReadFile(data + "/prefs.json");
    {
        Platform::DataDirectoryLock other;  // this test's process stands for the window already running
        ASSERT_EQ(other.Acquire(data), Platform::DataDirectoryLock::Outcome::Held);
        const RunResult second = RunSkarn("--headless --autoplay --frames 600 --seed 4 --data-dir " + data);
        EXPECT_EQ(second.exitCode, 1);
        EXPECT_EQ(second.output, "skarn: the game is already running on the data directory " + data +
                                     " (another window?)\n");
        EXPECT_EQ(ReadFile(data + "/prefs.json"), record);
        const RunResult replay = RunSkarn("--headless --replay " + dir + "/s.skr --data-dir " + data);
        EXPECT_EQ(replay.exitCode, 0) << replay.output;
    }
    const RunResult afterwards = RunSkarn("--headless --autoplay --frames 60 --seed 4 --data-dir " + data);
    EXPECT_EQ(afterwards.exitCode, 0) << afterwards.output;
}

// What throws at a boundary of the frame's work (a main-thread task; a service's job, which on the desktop
// runs on the service's thread and is carried back to the main thread) leaves a replay of the session up
// to it, and the game goes on.
TEST_F(ReplayRunTest, AFaultLeavesAReplayOfTheSessionUpToIt) {
    Platform::ServiceThread service{"test-service"};
    const struct {
        const char* name;
        std::function<void()> inject;
        const char* note;
    } faults[] = {
        {"a main-thread task", [] { Platform::MainThreadQueue::Post([] { throw std::runtime_error("a fault"); }); },
         "fault: A main-thread task threw"},
        {"a service's job", [&] { service.Schedule(0.0, [] { throw std::runtime_error("a fault"); }); },
         "fault: A job of test-service threw"},
    };
    for (const auto& c : faults) {
        SCOPED_TRACE(c.name);
        Skarn::App::AppOptions app;
        app.dataDir = dir + "/data-" + std::to_string(&c - faults);
        Platform::SessionRecorder recorder;
        Skarn::App::SessionFiles::FillHeader(app, 5, recorder.Header());
        recorder.AttachClock();
        Skarn::App::GameBoot boot;
        Skarn::App::BootOptions options;
        options.Seed = 5;
        options.DataDir = app.dataDir;
        ASSERT_EQ(boot.Start(options), "");
        Platform::FrameLoop& loop = boot.Loop();
        recorder.Attach(loop);
        std::string path;
        int framesAfter = 0;
        {
            Skarn::App::SessionKeeper keeper(recorder, app.dataDir);
            loop.AddObserver(keeper);
            loop.Run(300);
            c.inject();
            const int before = Platform::Time::FrameCount();
            loop.Run(400);
            framesAfter = Platform::Time::FrameCount() - before;
            path = keeper.FaultReplayPath();
            loop.RemoveObserver(keeper);
        }
        recorder.Detach();
        boot.Shutdown();
        EXPECT_EQ(framesAfter, 100) << "the game goes on after the fault, to frame 400";
        ASSERT_FALSE(path.empty());
        Platform::Recording fault;
        ASSERT_EQ(Skarn::App::SessionFiles::Read(path, fault), "");
        EXPECT_EQ(fault.FrameCount, 301u) << "the session up to the end of the frame of the fault";
        EXPECT_EQ(fault.Note, c.note);
        ExpectReplaysToItsState(path, Skarn::App::StateHash::Text(fault.StateHash));
    }
}

// Faults of sessions that started in the same second keep a replay each.
TEST_F(ReplayRunTest, FaultsInTheSameSecondKeepAFileEach) {
    using Skarn::App::SessionKeeper;
    const std::string first = SessionKeeper::FreeFaultPath(dir, "20270101-120000");
    EXPECT_EQ(first, dir + "/fault-20270101-120000.skr");
    WriteFile(first, "one");
    const std::string second = SessionKeeper::FreeFaultPath(dir, "20270101-120000");
    EXPECT_EQ(second, dir + "/fault-20270101-120000-2.skr");
    WriteFile(second, "two");
    EXPECT_EQ(SessionKeeper::FreeFaultPath(dir, "20270101-120000"), dir + "/fault-20270101-120000-3.skr");
    EXPECT_EQ(SessionKeeper::FreeFaultPath(dir, "20270101-120001"), dir + "/fault-20270101-120001.skr");
}

// The best run's recording gives way to the record: when a new best cannot be written, the older one
// goes too (it is no longer the best run), and DropBestRun hands its room to a record that needs it.
TEST_F(ReplayRunTest, TheBestRunsRecordingGivesWayWhenItCannotBeWrittenOrTheRecordNeedsRoom) {
    const std::string data = dir + "/data";
    std::filesystem::create_directories(data);
    Platform::SessionRecorder recorder;
    recorder.AttachClock();
    Skarn::App::GameBoot boot;
    Skarn::App::BootOptions options;
    options.Seed = 5;
    options.DataDir = data;
    ASSERT_EQ(boot.Start(options), "");
    Platform::FrameLoop& loop = boot.Loop();
    recorder.Attach(loop);
    Testing::FailingWritesFileSystem medium;
    {
        Skarn::App::SessionKeeper keeper(recorder, data, &medium);
        loop.AddObserver(keeper);
        loop.Run(60);
        const auto newBest = [&] {
            Testing::EventRaiser::Raise(Velk::Games::Skarn::GameManager::OnEndGame());
            Testing::EventRaiser::Raise(Velk::Games::Skarn::ScoreManager::OnHighScoreChange());
            loop.Run(loop.GameFrames() + 1);
        };
        newBest();
        ASSERT_EQ(keeper.BestRunsKept(), 1);
        ASSERT_TRUE(std::filesystem::exists(data + "/best-run.skr"));

        medium.failWrites = true;
        newBest();
        EXPECT_EQ(keeper.BestRunsKept(), 0);
        EXPECT_FALSE(std::filesystem::exists(data + "/best-run.skr"));
        EXPECT_FALSE(std::filesystem::exists(data + "/best-run.skr.tmp"));

        medium.failWrites = false;
        newBest();
        ASSERT_TRUE(std::filesystem::exists(data + "/best-run.skr"));
        EXPECT_TRUE(keeper.DropBestRun());
        EXPECT_FALSE(std::filesystem::exists(data + "/best-run.skr"));
        EXPECT_EQ(keeper.BestRunsKept(), 0);
        EXPECT_FALSE(keeper.DropBestRun()) << "nothing left to give";
        loop.RemoveObserver(keeper);
    }
    recorder.Detach();
    boot.Shutdown();
}

// A person's session in a real window (on a display of its own, Xvfb), played with key presses sent
// through the X server (xdotool), replays headless to the state the window reached.
TEST_F(ReplayRunTest, AWindowSessionWithRealKeyPressesReplaysHeadlessToItsState) {
    if (RunCommand("command -v Xvfb && command -v xdotool").exitCode != 0) GTEST_SKIP() << "needs Xvfb and xdotool";
    // Each step waits for what it needs (the display, the window, the menu, the run), never for a time,
    // so that a slow, loaded machine only makes it slower; every wait is bounded by a generous limit.
    const std::string script = R"sh(
set -u
D=")sh" + dir + R"sh("
# until <what> <limit in tenths of a second> <condition...>: polls the condition, says what it waited for
until_true() {
  what=$1; limit=$2; shift 2
  n=0
  while ! "$@"; do
    n=$((n + 1))
    if [ $n -ge "$limit" ]; then echo "gave up waiting for $what"; return 1; fi
    sleep 0.1
  done
}
exec 3> "$D/display"
Xvfb -displayfd 3 -screen 0 720x1100x24 -nolisten tcp > "$D/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
until_true "the display" 6000 sh -c "[ -s '$D/display' ] || ! kill -0 $xvfb 2>/dev/null" || exit 1
[ -s "$D/display" ] || { echo "Xvfb did not start"; cat "$D/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$D/display")"
SDL_AUDIODRIVER=dummy ")sh" + std::string(SKARN_BINARY) + R"sh(" --frames 900 --seed 4 --summary --progress --data-dir "$D/data" --record "$D/window.skr" > "$D/window.out" 2>&1 &
game=$!
shows() { grep -q "screen=$1" "$D/window.out" || ! kill -0 $game 2>/dev/null; }
until_true "the window" 6000 sh -c "xdotool search --name '^Skarn\$' > '$D/wid' 2>/dev/null || ! kill -0 $game 2>/dev/null"
wid=$(head -n 1 "$D/wid")
[ -n "$wid" ] && xdotool windowfocus --sync "$wid"
# Enter starts a run once the menu takes keys; the arrows steer; Escape asks the exit question (a
# system window over the game) and Escape again answers it with "no". Until the game's frames are spent.
until_true "the main menu" 6000 shows menu
xdotool key Return
until_true "the run" 6000 shows game
i=0
while kill -0 $game 2>/dev/null; do
  i=$((i + 1))
  xdotool key Left; sleep 0.25; xdotool key Right; sleep 0.25; xdotool key Return; sleep 0.25
  if [ $((i % 4)) -eq 0 ]; then xdotool key Escape; sleep 0.4; xdotool key Escape; sleep 0.2; fi
done
wait $game
status=$?
kill $xvfb
wait $xvfb 2>/dev/null
exit $status
)sh";
    WriteFile(dir + "/window.sh", script);
    const RunResult window = RunCommand("timeout 900 sh " + dir + "/window.sh");
    const std::string output = ReadFile(dir + "/window.out");
    ASSERT_EQ(window.exitCode, 0) << window.output << output;
    const nlohmann::json summary = LastSummary(output);
    ASSERT_TRUE(summary.is_object()) << output;
    EXPECT_GE(summary["panelsOpened"]["PanelGame"].get<int>(), 1) << "Enter started a run: " << output;
    ExpectReplaysToItsState(dir + "/window.skr", summary["stateHash"]);
}

} // namespace

namespace {

// The online services' player id binds a session to its player: it is recorded, with the bot's mark, and
// mixed into the seed, so one seed plays differently for two players and a relabelled recording does
// not replay. The best run's replay reports that run's score as its last, finished run.
TEST_F(ReplayRunTest, APlayersIdIsRecordedAndMixedIntoTheSessionSoARelabelledRecordingDiverges) {
    std::map<std::string, std::string> hashes;
    for (const std::string player : {"7", "8"}) {
        const std::string data = dir + "/player-" + player;
        const RunResult run = RunSkarn("--headless --autoplay --summary --frames 4000 --seed 5 --player-id " + player +
                                       " --data-dir " + data + " --record " + data + ".skr");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        hashes[player] = LastSummary(run.output)["stateHash"];
        Platform::Recording recording;
        ASSERT_EQ(Platform::Recording::Parse(ReadFile(data + ".skr"), recording), "");
        EXPECT_EQ(recording.PlayerId, player);
        EXPECT_TRUE(recording.PlayedByBot);
        ExpectReplaysToItsState(data + ".skr", hashes[player]);

        // The kept best run ends as its run ends: the replay's last run is finished, with the best score.
        const RunResult best = RunSkarn("--headless --summary --replay " + data + "/best-run.skr");
        ASSERT_EQ(best.exitCode, 0) << best.output;
        const nlohmann::json replayed = LastSummary(best.output);
        EXPECT_TRUE(replayed["endedInFinishedRun"].get<bool>()) << best.output;
        EXPECT_GT(replayed["lastRunScore"].get<int>(), 0);
        EXPECT_EQ(replayed["lastRunScore"], replayed["bestScore"]) << best.output;
    }
    EXPECT_NE(hashes["7"], hashes["8"]) << "one seed, two players, the same session";

    Platform::Recording relabelled;
    ASSERT_EQ(Platform::Recording::Parse(ReadFile(dir + "/player-7.skr"), relabelled), "");
    relabelled.PlayerId = "8";
    WriteFile(dir + "/relabelled.skr", relabelled.Serialize());
    const RunResult replay = RunSkarn("--headless --summary --replay " + dir + "/relabelled.skr");
    EXPECT_EQ(replay.exitCode, 1) << replay.output;
    EXPECT_NE(replay.output.find("the replay"), std::string::npos) << replay.output;

    // A session cut in the middle of a run has no finished last run.
    const RunResult cut = RunSkarn("--headless --autoplay --summary --frames 400 --seed 5 --data-dir " + dir + "/cut");
    ASSERT_EQ(cut.exitCode, 0) << cut.output;
    EXPECT_FALSE(LastSummary(cut.output)["endedInFinishedRun"].get<bool>()) << cut.output;
}

} // namespace
