#include "app/AutoplayBot.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "game/flow/GameManager.h"
#include "game/path/PathElement.h"
#include "game/path/PathGenerator.h"
#include "game/player/InputManager.h"
#include "game/player/PlayerController.h"
#include "game/progression/ScoreManager.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace Skarn::App {
namespace {
using Velk::Games::Skarn::PathElement;
using Velk::Games::Skarn::PathGenerator;

constexpr int Lanes = 3;                // runner lanes -1, 0, +1 are tiles 0, 1, 2
constexpr std::size_t MaxPieces = 24;   // planned at most
constexpr float PassedX = -0.5f;        // a piece this far behind can no longer be hit
constexpr float LastChangeX = -0.15f;   // a change under a piece further behind comes too late
constexpr float LookAheadSeconds = 2.0f;
// The lane move eases out (value 2s - s^2 over 0.2 s): it is half-way after about 0.06 s. Tapping this
// long before a piece's centre arrives puts the runner between the lanes as the piece is under it.
constexpr float HalfMoveSeconds = 0.06f;

struct Piece {
    float x = 0.0f;        // ahead of the runner along the path
    unsigned blocked = 0;  // bit i: runner lane i - 1 has an obstacle
};

bool Free(const Piece& piece, int lane) { return (piece.blocked & (1u << (lane + 1))) == 0; }

// Free at the piece: every lane from `from` to `to`.
bool SweepFree(const Piece& piece, int from, int to) {
    for (int lane = std::min(from, to); lane <= std::max(from, to); ++lane) {
        if (!Free(piece, lane)) return false;
    }
    return true;
}
} // namespace

AutoplayBot::AutoplayBot(std::uint32_t seed, double missRate, Velk::Games::Skarn::PlayerController* runner)
    : _random(seed), _missRate(std::clamp(missRate, 0.0, 1.0)), _runner(runner) {}

long long AutoplayBot::StarsCollected() const {
    return _runner != nullptr ? _runner->StarsCollected() - _starsAtStart : 0;
}

void AutoplayBot::Start() {
    using namespace Velk::Games::Skarn;
    _manager = GameManager::Instance();
    _input = InputManager::Instance();
    _score = ScoreManager::Instance();
    _path = Platform::FindObjectOfType<PathGenerator>();
    if (_runner != nullptr) _starsAtStart = _runner->StarsCollected();
    GameManager::OnEndGame.Add(this, &AutoplayBot::OnEndGame);
    _subscribed = true;
}

void AutoplayBot::OnDestroy() {
    if (_subscribed) Velk::Games::Skarn::GameManager::OnEndGame.Remove(this, &AutoplayBot::OnEndGame);
}

void AutoplayBot::OnEndGame() {
    _phase = Phase::Crashed;
    _wait = CrashPause;
    ++_runsEnded;
    _lastScore = _score != nullptr ? _score->CurrentScore() : 0;
    _bestScore = std::max(_bestScore, _lastScore);
}

void AutoplayBot::Update() {
    if (_manager == nullptr || _input == nullptr) return;
    switch (_phase) {
        case Phase::Menu:
            _wait -= Platform::Time::DeltaTime();
            if (_wait > 0.0f) return;
            _phase = Phase::Running;
            _givenUp = false;
            ++_runs;
            _manager->StartGame();
            return;
        case Phase::Running:
            Steer();
            return;
        case Phase::Crashed:
            _wait -= Platform::Time::DeltaTime();
            if (_wait > 0.0f) return;
            _phase = Phase::Menu;
            _wait = MenuPause;
            _manager->ResetGame();
            return;
    }
}

void AutoplayBot::Steer() {
    if (_givenUp || _path == nullptr || _runner == nullptr) return;
    const float speed = std::max(_path->CurrentRotationSpeed(), 0.0f) * Platform::Math::Deg2Rad * _path->_radius;
    const float horizon = speed * LookAheadSeconds + 1.5f;

    // The pieces still to pass, nearest first (the ring's order, from the rearmost piece).
    std::array<Piece, MaxPieces> pieces{};
    std::size_t count = 0;
    for (const PathGenerator::PathPiece& ringPiece : _path->PathPieces()) {
        if (ringPiece.Tiles.size() != Lanes) continue;
        const float x = ringPiece.Tiles[1]->GetTransform().GetPosition().x;
        if (x < PassedX) continue;
        if (x > horizon || count == MaxPieces) break;
        Piece& piece = pieces[count++];
        piece.x = x;
        for (int tile = 0; tile < Lanes; ++tile) {
            if (ringPiece.Tiles[static_cast<std::size_t>(tile)]->HasObstacle()) piece.blocked |= 1u << tile;
        }
    }
    if (count == 0) return;

    // Fewest changes to hold a free lane at each piece; a change happens under a piece whose swept lanes
    // are all clear. cost[j][lane]: changes to hold lane through piece j (-1: impossible).
    const int lane = _runner->CurrentLane();
    std::array<std::array<int, Lanes>, MaxPieces> cost{};
    std::array<std::array<int, Lanes>, MaxPieces> from{};
    std::size_t reached = 0;
    for (std::size_t j = 0; j < count; ++j) {
        bool any = false;
        for (int to = -1; to <= 1; ++to) {
            int best = -1;
            int bestFrom = 0;
            for (int prev = -1; prev <= 1; ++prev) {
                const int prevCost = j == 0 ? (prev == lane ? 0 : -1) : cost[j - 1][static_cast<std::size_t>(prev + 1)];
                if (prevCost < 0) continue;
                int c = prevCost;
                if (prev == to) {
                    if (!Free(pieces[j], to)) continue;
                } else {
                    if (pieces[j].x < LastChangeX || !SweepFree(pieces[j], prev, to)) continue;
                    c += std::abs(to - prev);
                }
                // Ties keep the lane held before: changes come as late as the path allows.
                if (best < 0 || c < best || (c == best && prev == to)) {
                    best = c;
                    bestFrom = prev;
                }
            }
            cost[j][static_cast<std::size_t>(to + 1)] = best;
            from[j][static_cast<std::size_t>(to + 1)] = bestFrom;
            any = any || best >= 0;
        }
        if (!any) break;
        reached = j + 1;
    }
    if (reached == 0) return;  // nothing can be done any more

    // The cheapest lane at the deepest piece reached (staying put wins ties), then back to the first change.
    const std::size_t last = reached - 1;
    int end = lane;
    for (int candidate = -1; candidate <= 1; ++candidate) {
        const int c = cost[last][static_cast<std::size_t>(candidate + 1)];
        const int e = cost[last][static_cast<std::size_t>(end + 1)];
        if (c >= 0 && (e < 0 || c < e)) end = candidate;
    }
    int held = end;
    std::size_t changeAt = count;
    int target = lane;
    for (std::size_t j = last + 1; j-- > 0;) {
        const int prev = from[j][static_cast<std::size_t>(held + 1)];
        if (prev != held) {
            changeAt = j;
            target = held;
        }
        held = prev;
    }
    if (changeAt == count) return;  // holding the lane is enough
    if (pieces[changeAt].x > speed * HalfMoveSeconds) return;  // not yet

    if (_unit(_random) < _missRate) {
        _givenUp = true;
        return;
    }
    for (int step = lane; step != target; step += target > lane ? 1 : -1) {
        if (target > lane) {
            _input->TapLeftButton();
        } else {
            _input->TapRightButton();
        }
    }
}

} // namespace Skarn::App
