#pragma once
#include <cstdint>
#include <random>

#include "platform/scene/Script.h"

namespace Platform {
class Transform;
}
namespace Velk::Games::Skarn {
class GameManager;
class InputManager;
class PathGenerator;
class PlayerController;
class ScoreManager;
}

namespace Skarn::App {

// Plays the game for demos, soak runs and benchmarks. It starts a run, watches the lane tiles coming
// towards the runner and taps towards a lane that stays free; after a crash it waits for the throw, resets
// and starts again. It acts only through what a player's buttons and taps call (GameManager::StartGame,
// ResetGame, InputManager::TapLeftButton, TapRightButton) and only reads the world.
//
// Steering: the runner can only change lanes while a piece is under it whose two lanes (old and new) are
// both clear, since pieces follow one another without a gap. Each frame the bot plans, over the pieces
// within about two seconds, the lane to hold at each piece with the fewest changes, and taps for the
// first change once the piece of that change is close enough that the runner crosses between the lanes
// as the piece passes under it.
//
// Misses: whenever a change is needed, the bot gives up with probability missRate (drawn from its own
// generator, seeded, so the path's random sequence is the same with or without the bot) and steers no
// more until the crash. At 0 it plays as well as it can.
class AutoplayBot : public Platform::Script {
public:
    // runner: the scene's runner, whose lane and stars the bot reads.
    AutoplayBot(std::uint32_t seed, double missRate, Velk::Games::Skarn::PlayerController* runner);

    // Runs started; the highest score of a run this session; stars taken this session.
    int Runs() const { return _runs; }
    int BestScore() const { return _bestScore; }
    long long StarsCollected() const;
    // Runs that ended (every run ends in a crash) and the score of the last one.
    int RunsEnded() const { return _runsEnded; }
    int LastScore() const { return _lastScore; }

    // Seconds between a crash and the reset (the throw takes two), and between the reset and the start.
    static constexpr float CrashPause = 2.2f;
    static constexpr float MenuPause = 0.5f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    enum class Phase { Menu, Running, Crashed };
    void OnEndGame();
    void Steer();

    std::mt19937 _random;
    std::uniform_real_distribution<double> _unit{0.0, 1.0};
    double _missRate;
    Phase _phase = Phase::Menu;
    float _wait = MenuPause;
    bool _givenUp = false;

    Velk::Games::Skarn::GameManager* _manager = nullptr;
    Velk::Games::Skarn::InputManager* _input = nullptr;
    Velk::Games::Skarn::PathGenerator* _path = nullptr;
    Velk::Games::Skarn::PlayerController* _runner = nullptr;
    Velk::Games::Skarn::ScoreManager* _score = nullptr;
    bool _subscribed = false;

    int _runs = 0;
    int _runsEnded = 0;
    int _bestScore = 0;
    int _lastScore = 0;
    long long _starsAtStart = 0;
};

} // namespace Skarn::App
