#pragma once
#include <array>
#include <cstdint>
#include <random>

#include "platform/core/Connection.h"
#include "platform/loop/FrameObserver.h"
#include "platform/math/Math.h"
#include "platform/scene/Script.h"

namespace Platform {
class FrameLoop;
class GameObject;
}
namespace Velk::Games::Skarn {
class DailyGemsController;
class GameCanvas;
class PathGenerator;
class PlayerController;
class ScoreManager;
}
namespace Velk::UI {
class VelkButton;
}

namespace Skarn::App {

// Plays the game through its screens, for demos, soak runs, benchmarks and the whole-game tests. It acts
// only as a player's finger would: a press is a pointer down at the centre of a button's rectangle as
// laid out, and its up one frame later, pushed into the engine's input right after the backend polled,
// so the real event system, panels and handlers do the rest. It only reads the world and the panels.
//
// On the main menu it claims the daily gems whenever they are claimable (a video tier's video is watched
// to the end; after a failed video it tries again at its next visit of the menu), looks at the settings
// once a session (and goes back), goes to the shop while
// the call-to-action shows (it buys the cheapest hero it can afford, which takes it into use, and comes
// back), else presses start. During a run it steers with the tap areas; after a crash it waits for the
// throw, presses the reward button when it is offered and a video is loaded (once per game over, watching
// the video), then the menu button.
//
// Steering: the runner can only change lanes while a piece is under it whose two lanes (old and new) are
// both clear, since pieces follow one another without a gap. Each frame the bot plans, over the pieces
// within about two seconds, the lane to hold at each piece with the fewest changes, and taps for the
// first change once the piece of that change is close enough that the runner crosses between the lanes
// as the piece passes under it.
//
// Watching (SetWatchRank): at its first main menu the bot opens the leaderboard instead, waits for the
// board and presses the watch button of the row of that rank, then does nothing more in the session.
// Back from the watched run (watched), or told on the board that the run cannot be watched, it waits
// there for a second and closes the game, as a player closing the window would.
//
// Misses: whenever a change is needed, the bot gives up with probability missRate (drawn from its own
// generator, seeded, so the path's random sequence is the same with or without the bot) and steers no
// more until the crash. At 0 it plays as well as it can.
class AutoplayBot : public Platform::Script, public Platform::FrameObserver {
public:
    // runner: the scene's runner, whose lane and stars the bot reads. The bot watches loop (which must
    // outlive it) to push its presses after each poll of the backend.
    AutoplayBot(std::uint32_t seed, double missRate, Velk::Games::Skarn::PlayerController* runner,
                Platform::FrameLoop& loop);

    // 0: the bot plays; else it watches the run of this rank on the leaderboard (see above).
    void SetWatchRank(int rank, bool watched) {
        _watchRank = rank;
        _watchPressed = watched;
        _watched = watched;
    }

    // Runs started; the highest score of a run this session; stars taken this session.
    int Runs() const { return _runs; }
    int BestScore() const { return _bestScore; }
    long long StarsCollected() const;
    // Runs that ended (every run ends in a crash) and the score of the last one.
    int RunsEnded() const { return _runsEnded; }
    int LastScore() const { return _lastScore; }
    // Buttons pressed (a down and its up).
    long long Presses() const { return _presses; }

    // Seconds between a crash and the first press on the game over (the throw takes two), between a
    // panel being open and a press on it, and before a press after a rewarded video's outcome.
    static constexpr float CrashPause = 2.2f;
    static constexpr float MenuPause = 0.5f;
    // The pointer ids the bot presses with (two at once for a change across two lanes).
    static constexpr int FirstPointerId = 7;

    void AfterStage(Platform::FrameStage stage, Platform::FrameLoop& loop) override;

    // Kept across scene loads: it is made while the splash is the active scene.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnEndGame();
    void OnRewardedOutcome(std::uint32_t request, bool watched);
    bool FindGame();
    void Act();
    void ActOnMainMenu();
    void ActInShop();
    void ActOnGameOver();
    void ActToWatch(bool menuOpen);
    void Steer();
    // Queues a press of button's rectangle centre; false when it is not laid out on screen.
    bool Press(const Velk::UI::VelkButton* button);
    bool Press(const Platform::GameObject& object);
    // Pushes the ups of last frame's downs and this frame's downs.
    void PushPresses();
    // The index of the cheapest hero not owned whose price the balance covers, or -1.
    int CheapestAffordableHero() const;

    Platform::FrameLoop* _loop;
    std::mt19937 _random;
    std::uniform_real_distribution<double> _unit{0.0, 1.0};
    double _missRate;
    bool _givenUp = false;
    float _wait = MenuPause;  // seconds before the next press on a screen

    // Game over: the reward was asked for in this game over; its outcome arrived.
    bool _rewardAsked = false;
    bool _rewardAnswered = false;
    // Main menu: a daily claim was tried in this visit of the menu (one try per visit).
    bool _dailyTried = false;
    bool _menuWasOpen = false;
    bool _settingsVisited = false;
    // Shop: the hero to buy (-1: none, go back).
    int _shopTarget = -1;
    // Watching: the rank to watch (0: none); its watch button was pressed.
    int _watchRank = 0;
    bool _watchPressed = false;
    bool _watched = false;
    bool _boardSeen = false;

    struct PendingPress {
        Platform::Vector2 At{0.0f, 0.0f};
        int PointerId = 0;
    };
    std::array<PendingPress, 2> _downs{};  // pushed at the next poll
    std::size_t _downCount = 0;
    std::array<PendingPress, 2> _ups{};    // pushed one poll after their downs
    std::size_t _upCount = 0;

    Velk::Games::Skarn::GameCanvas* _canvas = nullptr;
    Velk::Games::Skarn::DailyGemsController* _daily = nullptr;
    Velk::Games::Skarn::PathGenerator* _path = nullptr;
    Velk::Games::Skarn::PlayerController* _runner = nullptr;
    Velk::Games::Skarn::ScoreManager* _score = nullptr;
    // The game's class-wide events: they end with the bot.
    std::array<Platform::Connection, 3> _gameConnections;
    bool _observing = false;

    int _runs = 0;
    int _runsEnded = 0;
    int _bestScore = 0;
    int _lastScore = 0;
    long long _presses = 0;
    long long _starsAtStart = 0;
};

} // namespace Skarn::App
