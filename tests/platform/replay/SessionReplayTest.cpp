#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/loop/Backend.h"
#include "platform/backend/headless/RecordingAudioDevice.h"
#include "platform/core/Application.h"
#include "platform/core/ClockTap.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/UtcClock.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/SystemWindow.h"
#include "platform/replay/Recording.h"
#include "platform/replay/SessionPlayer.h"
#include "platform/replay/SessionRecorder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Script.h"
#include "support/AllocationProbe.h"
#include "support/TestWorld.h"

namespace {
using Platform::Input;
using Platform::Key;

// A machine whose polls the test scripts: poll n (counted over every pass, suspended ones too) runs
// script(n) after the input frame began; the time steps come from step(frame).
class ScriptedBackend final : public Platform::Backend {
public:
    std::function<void(int poll)> script;
    std::function<float(int frame)> step = [](int) { return 1.0f / 60.0f; };
    float width = 540.0f;
    float height = 960.0f;
    Input::Insets insets{};  // given to Input at every poll, as a phone's page gives its own
    int polls = 0;
    int frames = 0;

    std::string Init() override { return {}; }
    void PollEvents() override {
        Input::BeginFrame();
        if (script) script(polls);
        ++polls;
        Input::SetScreenSize(width, height);
        Input::SetSafeInsets(insets);
    }
    float NextFrameDelta() override { return step(frames++); }
    void Present() override {}
    void Pace(int) override {}
    bool CanRender() const override { return false; }
    int Width() const override { return static_cast<int>(width); }
    int Height() const override { return static_cast<int>(height); }
    bool SaveScreenshot(const std::string&) override { return false; }
    Platform::AudioDevice& Audio() override { return _audio; }

private:
    Platform::RecordingAudioDevice _audio;
};

// The state the witness reports to the recorder's and the player's probe: a running hash of its frames.
std::uint64_t WitnessState = 0;
std::uint64_t ProbeWitness() { return WitnessState; }

// Writes down what each frame of the game saw: its time steps, keys, downs, ups and held pointers, the
// clock readings (a varying number per frame) and the pause and focus changes; draws random numbers.
class Witness final : public Platform::Script {
public:
    std::ostringstream* out = nullptr;
    int extraDrawAt = -1;  // a frame at which this game draws one random number more
    int driftFrom = -1;    // from this frame on the state it reports is another (no draw differs)
    void Update() override {
        if (Platform::Time::FrameCount() == extraDrawAt) Platform::Random::Value();
        const bool drifted = driftFrom >= 0 && Platform::Time::FrameCount() >= driftFrom;
        WitnessState = WitnessState * 1099511628211ull + static_cast<std::uint64_t>(Platform::Time::FrameCount()) +
                       (drifted ? 1u : 0u);
        *out << "f" << Platform::Time::FrameCount() << " d" << Platform::Time::UnscaledDeltaTime() << " t"
             << Platform::Time::RealtimeSinceStartup();
        for (int k = 0; k <= static_cast<int>(Key::Other); ++k) {
            if (Input::GetKeyDown(static_cast<Key>(k))) *out << " k" << k;
        }
        for (std::size_t i = 0; i < Input::PointerDownCount(); ++i) Print("down", Input::PointerDown(i));
        for (std::size_t i = 0; i < Input::PointerUpCount(); ++i) Print("up", Input::PointerUp(i));
        for (std::size_t i = 0; i < Input::HeldPointerCount(); ++i) Print("held", Input::HeldPointer(i));
        for (int i = 0; i < Platform::Time::FrameCount() % 3; ++i) *out << " c" << Platform::UtcClock::NowTicks();
        if (Platform::Time::FrameCount() % 7 == 0) *out << " r" << Platform::Random::Range(0, 1000);
        if (const Input::Insets i = Input::SafeInsets(); i.Left != 0.0f || i.Top != 0.0f || i.Right != 0.0f || i.Bottom != 0.0f) {
            *out << " insets" << i.Left << "," << i.Top << "," << i.Right << "," << i.Bottom;
        }
        *out << "\n";
    }
    void OnApplicationPause(bool paused) override { *out << " pause" << paused; }
    void OnApplicationFocus(bool focused) override { *out << " focus" << focused; }

private:
    void Print(const char* what, Input::Pointer p) { *out << " " << what << p.id << "@" << p.x << "," << p.y; }
};

// A system window (as the exit question is) that shows for five of its own frames after game frame 25
// and writes down the pointer downs and keys each of its frames saw.
class QuestionWindow final : public Platform::SystemWindow {
public:
    std::ostringstream* out = nullptr;
    int frames = 0;
    bool IsShown() const override { return Platform::Time::FrameCount() == 25 && frames < 5; }
    void SystemFrame() override {
        ++frames;
        *out << "system" << frames;
        for (std::size_t i = 0; i < Input::PointerDownCount(); ++i) *out << " down@" << Input::PointerDown(i).x;
        if (Input::GetKeyDown(Key::Enter)) *out << " enter";
        *out << "\n";
    }
};

// How the game of a replay parts from the recorded one (the witness's extraDrawAt and driftFrom).
struct Parting {
    int extraDrawAt = -1;
    int driftFrom = -1;
};

class SessionReplayTest : public Testing::TestWorld {
protected:
    void TearDown() override {
        Platform::UtcClock::Reset();
        Input::SetSafeInsets({});
        Platform::Application::ClearQuitRequest();
        TestWorld::TearDown();
    }

    // Runs frames game frames of the scripted machine, recorded or replayed, and returns what the game saw.
    std::string Play(ScriptedBackend& backend, int frames, Platform::SessionRecorder* recorder,
                     Platform::SessionPlayer* player, Parting parting = {}) {
        Platform::Engine::Get().Reset();
        Platform::Random::InitState(99);
        WitnessState = 0;
        std::ostringstream seen;
        QuestionWindow question;
        question.out = &seen;
        long long clock = 133'000'000'000'000'000LL;
        Platform::UtcClock::SetSource([&clock] { return clock += 123'457; });
        if (recorder != nullptr) recorder->AttachClock();
        if (player != nullptr) player->AttachClock();
        {
            Platform::FrameLoop loop(backend);
            if (recorder != nullptr) recorder->Attach(loop);
            if (player != nullptr) player->Attach(loop);
            auto* witness = Make("witness")->AddComponent<Witness>();
            witness->out = &seen;
            witness->extraDrawAt = parting.extraDrawAt;
            witness->driftFrom = parting.driftFrom;
            loop.SetSystemWindow(&question);
            loop.Run(frames);
            loop.SetSystemWindow(nullptr);
            if (recorder != nullptr) recorder->Detach();
            if (player != nullptr) player->Detach();
        }
        Platform::UtcClock::Reset();
        return seen.str();
    }
};

// A person's session: taps and drags with two fingers, keys, a key and a tap in a poll the app spent
// suspended (minimised, then restored), a focus loss with a finger down, time steps that vary.
void PersonsSession(ScriptedBackend& backend) {
    backend.step = [](int frame) { return 0.0150f + 0.0007f * static_cast<float>(frame % 5) + (frame == 20 ? 0.4f : 0.0f); };
    backend.script = [](int poll) {
        // Taps and a key while the system window shows.
        if (Platform::Time::FrameCount() == 25) {
            Input::PushPointerDown(200.0f + static_cast<float>(poll), 300.0f, 5);
            Input::PushPointerUp(200.0f + static_cast<float>(poll), 300.0f, 5);
            if (poll % 2 == 0) Input::PushKeyDown(Key::Enter);
        }
        switch (poll) {
            case 2: Input::PushPointerDown(100.5f, 200.25f, Input::MouseId); break;
            case 3:
                Input::PushPointerMove(110.0f, 205.0f, Input::MouseId);
                Input::PushPointerMove(120.0f, 210.0f, Input::MouseId);
                break;
            case 4: Input::PushPointerUp(121.0f, 211.0f, Input::MouseId); break;
            case 6:
                Input::PushKeyDown(Key::Left);
                Input::PushPointerDown(400.0f, 900.0f, 1);
                Input::PushPointerDown(10.0f, 950.0f, 2);
                break;
            case 8: Input::PushPointerUp(400.0f, 900.0f, 1); break;
            case 10: Platform::Application::ReportPause(true); break;
            case 11:
                Input::PushKeyDown(Key::Enter);  // lost: no game frame sees this poll
                Platform::Application::ReportPause(false);
                break;
            case 13:
                Input::ReleaseAllPointers();
                Platform::Application::ReportFocus(false);
                break;
            case 14: Platform::Application::ReportFocus(true); break;
            case 15: Input::PushKeyDown(Key::Space); Input::PushPointerDown(530.0f, 5.0f, 1234); break;
            case 16: Input::PushPointerUp(530.0f, 5.0f, 1234); break;
            default: break;
        }
    };
}

TEST_F(SessionReplayTest, APlayedSessionIsSeenAgainExactlyAndLiveInputIsIgnored) {
    ScriptedBackend live;
    PersonsSession(live);
    Platform::SessionRecorder recorder;
    recorder.SetStateProbe(&ProbeWitness);
    const std::string recorded = Play(live, 130, &recorder, nullptr);
    ASSERT_NE(recorded.find("pause1 pause0"), std::string::npos) << recorded;
    ASSERT_NE(recorded.find("held1234"), std::string::npos) << recorded;
    ASSERT_NE(recorded.find("system5 down@"), std::string::npos) << recorded;

    Platform::Recording written = recorder.Snapshot();
    Platform::Recording read;
    ASSERT_EQ(Platform::Recording::Parse(written.Serialize(), read), "");
    EXPECT_EQ(read.FrameCount, 130u);
    EXPECT_TRUE(read.HasStateChecks);

    // The replaying machine runs at other time steps, with other input and no pause of its own.
    ScriptedBackend machine;
    machine.step = [](int) { return 0.1f; };
    machine.script = [](int poll) {
        if (poll % 4 == 0) Input::PushKeyDown(Key::Right);
        if (poll == 5) Input::PushPointerDown(1.0f, 1.0f, 3);
    };
    Platform::SessionPlayer player(read);
    player.SetStateProbe(&ProbeWitness);
    const std::string replayed = Play(machine, 130, nullptr, &player);
    player.Finish();
    EXPECT_EQ(replayed, recorded);
    EXPECT_EQ(player.Divergence(), "");
    EXPECT_TRUE(player.Finished());
}

// A window resized while the session plays (a phone turned): the taps after it are on the new screen,
// and the replay, on a machine of a third size, maps them there and says which size the game is laid
// out for at each frame.
TEST_F(SessionReplayTest, AScreenResizedDuringTheSessionReplaysOnTheSizesItHad) {
    ScriptedBackend live;
    live.script = [&live](int poll) {
        if (poll == 8) {
            live.width = 1280.0f;
            live.height = 720.0f;
        }
        if (poll == 5 || poll == 12) Input::PushPointerDown(100.0f + static_cast<float>(poll), 200.0f, 1);
        if (poll == 6 || poll == 13) Input::PushPointerUp(100.0f + static_cast<float>(poll), 200.0f, 1);
    };
    Platform::SessionRecorder recorder;
    const std::string recorded = Play(live, 20, &recorder, nullptr);
    ASSERT_NE(recorded.find("down1@112,200"), std::string::npos) << recorded;
    Platform::Recording read;
    ASSERT_EQ(Platform::Recording::Parse(recorder.Snapshot().Serialize(), read), "");
    EXPECT_EQ(read.ScreenWidth, 540u);

    ScriptedBackend machine;
    machine.width = 800.0f;
    machine.height = 800.0f;
    Platform::SessionPlayer player(read);
    std::vector<std::string> laidOut;
    machine.script = [&player, &laidOut](int) {
        laidOut.push_back(std::to_string(player.ScreenWidth()) + "x" + std::to_string(player.ScreenHeight()));
    };
    EXPECT_EQ(Play(machine, 20, nullptr, &player), recorded);
    player.Finish();
    EXPECT_EQ(player.Divergence(), "");
    EXPECT_EQ(player.ScreenWidth(), 1280);
    EXPECT_EQ(player.ScreenHeight(), 720);
    // Each poll sees the size of the frame before it: 540x960 up to the frame of poll 8, 1280x720 after.
    ASSERT_GE(laidOut.size(), 12u);
    EXPECT_EQ(laidOut[8], "540x960");
    EXPECT_EQ(laidOut[10], "1280x720");
}

// A phone whose top and bottom are covered from the start, turned at poll 9 (the notch then at its left),
// with taps near its edges before and after: the replay, on a machine of another size with insets of its
// own, lays the game out inside the recorded insets at the same frames and its taps land where they did.
// A session without insets, in a file of version 2, replays the same on that machine too.
TEST_F(SessionReplayTest, SafeInsetsReplayAsRecordedWhateverTheMachinesOwn) {
    ScriptedBackend live;
    live.insets = {0.0f, 141.75f, 0.0f, 102.0f};
    live.script = [&live](int poll) {
        if (poll == 9) {
            live.width = 960.0f;
            live.height = 540.0f;
            live.insets = {141.75f, 0.0f, 0.0f, 63.0f};
        }
        if (poll == 4 || poll == 12) Input::PushPointerDown(12.0f, 150.0f + static_cast<float>(poll), 1);
        if (poll == 5 || poll == 13) Input::PushPointerUp(12.0f, 150.0f + static_cast<float>(poll), 1);
    };
    ScriptedBackend plain;
    PersonsSession(plain);
    struct Case {
        const char* name;
        ScriptedBackend& live;
        std::uint8_t version;
    };
    for (const Case& c : {Case{"with insets", live, Platform::ReplayFormat::Version}, Case{"version 2 without", plain, 2}}) {
        SCOPED_TRACE(c.name);
        Platform::SessionRecorder recorder;
        recorder.SetStateProbe(&ProbeWitness);
        const std::string recorded = Play(c.live, 40, &recorder, nullptr);
        Platform::Recording written = recorder.Snapshot();
        written.FormatVersion = c.version;
        Platform::Recording read;
        ASSERT_EQ(Platform::Recording::Parse(written.Serialize(), read), "");

        ScriptedBackend machine;
        machine.width = 800.0f;
        machine.height = 800.0f;
        machine.insets = {20.0f, 30.0f, 40.0f, 50.0f};
        Platform::SessionPlayer player(read);
        player.SetStateProbe(&ProbeWitness);
        EXPECT_EQ(Play(machine, 40, nullptr, &player), recorded);
        player.Finish();
        EXPECT_EQ(player.Divergence(), "");
        // Taken off, the player gives the game the machine's insets back.
        const Input::Insets after = Input::SafeInsets();
        EXPECT_EQ(after.Left, 20.0f);
        EXPECT_EQ(after.Bottom, 50.0f);
        if (c.version == 2) {
            EXPECT_EQ(recorded.find("insets"), std::string::npos) << recorded;
            continue;
        }
        // The first frame is laid out inside the first insets, the frame of poll 9 inside the turned ones.
        std::istringstream lines(recorded);
        std::vector<std::string> frames;
        for (std::string line; std::getline(lines, line);) frames.push_back(line);
        ASSERT_GE(frames.size(), 12u);
        EXPECT_NE(frames[0].find(" insets0,141.75,0,102"), std::string::npos) << frames[0];
        EXPECT_NE(frames[8].find(" insets0,141.75,0,102"), std::string::npos) << frames[8];
        EXPECT_NE(frames[9].find(" insets141.75,0,0,63"), std::string::npos) << frames[9];
        EXPECT_NE(frames[4].find(" down1@11.99"), std::string::npos) << frames[4];
        EXPECT_NE(frames[12].find(" down1@12.01"), std::string::npos) << frames[12];
    }
}

// Odd insets from a page (not a number, negative, beyond any screen) are kept as Input keeps them, which
// a recording can hold: it still reads.
TEST_F(SessionReplayTest, OddInsetsFromThePageStillMakeARecordingThatReads) {
    ScriptedBackend odd;
    odd.insets = {std::numeric_limits<float>::quiet_NaN(), -5.0f, 1e9f, 3.0f};
    Platform::SessionRecorder recorder;
    Play(odd, 3, &recorder, nullptr);
    const Input::Insets kept = Input::SafeInsets();
    EXPECT_EQ(kept.Left, 0.0f);
    EXPECT_EQ(kept.Top, 0.0f);
    EXPECT_EQ(kept.Right, static_cast<float>(Input::MaxScreenSide));
    Platform::Recording read;
    EXPECT_EQ(Platform::Recording::Parse(recorder.Snapshot().Serialize(), read), "");
}

TEST_F(SessionReplayTest, AReplayThatLeavesTheRecordingSaysWhere) {
    ScriptedBackend live;
    PersonsSession(live);
    Platform::SessionRecorder recorder;
    Play(live, 130, &recorder, nullptr);
    Platform::Recording recording = recorder.Snapshot();

    // A game that draws one random number more at frame 30 parts ways at the check after frame 60.
    ScriptedBackend machine;
    Platform::SessionPlayer player(recording);
    Play(machine, 130, nullptr, &player, {.extraDrawAt = 30});
    player.Finish();
    EXPECT_NE(player.Divergence().find("by frame 60 the game drew 9 random numbers since frame 0, the recorded session 8"),
              std::string::npos)
        << "[" << player.Divergence() << "]";
}

// A game whose state parts from the recorded one at frame 70 without drawing another random number: the
// check after frame 120 says so, naming the check before it where they still agreed. A recording made
// without a probe (as older ones are) is checked on its draws only, by a player that has one.
TEST_F(SessionReplayTest, AStateThatPartsIsCaughtAtTheNextCheck) {
    ScriptedBackend live;
    PersonsSession(live);
    Platform::SessionRecorder recorder;
    recorder.SetStateProbe(&ProbeWitness);
    Platform::SessionRecorder withoutProbe;
    struct Case {
        const char* name;
        Platform::SessionRecorder& recorder;
        const char* says;
    };
    for (const Case& c : {Case{"with the state", recorder, "by frame 120 the game's state differs from the recorded session's"},
                          Case{"without it", withoutProbe, nullptr}}) {
        Play(live, 200, &c.recorder, nullptr);
        const Platform::Recording recording = c.recorder.Snapshot();
        ScriptedBackend machine;
        Platform::SessionPlayer player(recording);
        player.SetStateProbe(&ProbeWitness);
        Play(machine, 200, nullptr, &player, {.driftFrom = 70});
        player.Finish();
        if (c.says == nullptr) {
            EXPECT_EQ(player.Divergence(), "") << c.name;
        } else {
            EXPECT_NE(player.Divergence().find(c.says), std::string::npos) << c.name << ": [" << player.Divergence() << "]";
            EXPECT_NE(player.Divergence().find("the same at frame 60"), std::string::npos) << player.Divergence();
        }
    }
}

// The exit question as a replay can meet it where the recorded session never asked: once open after game
// frame 25 it stays, as nothing in the recording answers it.
class UnansweredQuestion final : public Platform::SystemWindow {
public:
    bool IsShown() const override { return Platform::Time::FrameCount() == 25; }
    void SystemFrame() override {}
};

TEST_F(SessionReplayTest, ASystemWindowTheRecordedSessionNeverShowedHaltsTheReplay) {
    ScriptedBackend live;
    PersonsSession(live);
    Platform::SessionRecorder recorder;
    Play(live, 40, &recorder, nullptr);
    const Platform::Recording recording = recorder.Snapshot();

    ScriptedBackend machine;
    Platform::SessionPlayer player(recording);
    Platform::Engine::Get().Reset();
    Platform::Random::InitState(99);
    std::ostringstream ignored;
    UnansweredQuestion question;
    Platform::UtcClock::SetSource([] { return 0LL; });
    player.AttachClock();
    int steps = 0;
    {
        Platform::FrameLoop loop(machine);
        player.Attach(loop);
        loop.SetSystemWindow(&question);
        Make("witness")->AddComponent<Witness>()->out = &ignored;
        // Bounded: without the halt the window's frames would go on for ever.
        while (!player.Halted() && steps < 500) {
            loop.Step();
            ++steps;
        }
        player.Finish();
        player.Detach();
        loop.SetSystemWindow(nullptr);
    }
    EXPECT_TRUE(player.Halted());
    EXPECT_LT(steps, 500);
    EXPECT_FALSE(player.Finished());
    EXPECT_NE(player.Divergence().find("after frame 25 a system window shows, the recorded session played on"),
              std::string::npos)
        << "[" << player.Divergence() << "]";
}

// A tap hung on the clock after the recorder's own stays when the recorder is taken off.
class OtherClockTap final : public Platform::ClockTap {
public:
    std::int64_t OnRead(std::int64_t ticks) override { return ticks; }
};

TEST_F(SessionReplayTest, TakingARecorderOffLeavesAClockTapHungAfterIt) {
    Platform::SessionRecorder recorder;
    recorder.AttachClock();
    OtherClockTap later;
    Platform::UtcClock::SetTap(&later);
    recorder.Detach();
    EXPECT_EQ(Platform::UtcClock::Tap(), &later);
    Platform::UtcClock::SetTap(nullptr);
}

TEST_F(SessionReplayTest, RecordingAllocatesNothingOnceWarm) {
    if (!Testing::AllocationsAreCounted()) GTEST_SKIP() << "this build does not count allocations";
    ScriptedBackend live;
    live.step = [](int frame) { return 0.016f + 0.001f * static_cast<float>(frame % 3); };
    live.script = [](int poll) {
        if (poll % 10 == 0) Input::PushPointerDown(50.0f + static_cast<float>(poll % 100), 60.0f, 1);
        if (poll % 10 == 1) Input::PushPointerMove(55.0f, 61.0f, 1);
        if (poll % 10 == 2) Input::PushPointerUp(55.0f, 61.0f, 1);
        if (poll % 17 == 0) Input::PushKeyDown(Key::Left);
        if (poll % 50 == 0) Platform::Application::ReportFocus(true);
    };
    Platform::SessionRecorder recorder;
    recorder.SetStateProbe(&ProbeWitness);
    Platform::Engine::Get().Reset();
    Platform::UtcClock::SetSource([] { return 7LL; });
    recorder.AttachClock();
    Platform::FrameLoop loop(live);
    recorder.Attach(loop);
    loop.Run(100);
    const std::uint64_t allocations = Testing::AllocationsDuring([&] {
        for (int i = 0; i < 5000; ++i) {
            loop.Step();
            Platform::UtcClock::NowTicks();
        }
    });
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(recorder.BytesUsed(), 5000u / 10);
    recorder.Detach();
    Platform::UtcClock::Reset();
}

} // namespace
