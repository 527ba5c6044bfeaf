#include "app/AutoplayBot.h"
#include "app/RunWatcher.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "framework/ui/VelkButton.h"
#include "game/flow/GameManager.h"
#include "game/path/PathElement.h"
#include "game/path/PathGenerator.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerSelection.h"
#include "game/progression/DailyGemsController.h"
#include "game/progression/SaveDataManager.h"
#include "game/progression/ScoreManager.h"
#include "game/services/ThirdPartyAds.h"
#include "game/services/ThirdPartyManager.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/PanelGame.h"
#include "game/ui/PanelGameOver.h"
#include "game/ui/PanelMainMenu.h"
#include "game/ui/PanelSettings.h"
#include "game/ui/PanelShop.h"
#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/ServicesOverlay.h"
#include "platform/ui/RectTransform.h"

namespace Skarn::App {
namespace {
using Velk::Games::Skarn::PathElement;
using Velk::Games::Skarn::PathGenerator;
using Velk::UI::VelkPanel;

bool IsShown(const Platform::GameObject* object) { return object != nullptr && object->IsActiveInHierarchy(); }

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

AutoplayBot::AutoplayBot(std::uint32_t seed, double missRate, Velk::Games::Skarn::PlayerController* runner,
                         Platform::FrameLoop& loop)
    : _loop(&loop), _random(seed), _missRate(std::clamp(missRate, 0.0, 1.0)), _runner(runner) {}

long long AutoplayBot::StarsCollected() const {
    return _runner != nullptr ? _runner->StarsCollected() - _starsAtStart : 0;
}

void AutoplayBot::Awake() {
    Platform::DontDestroyOnLoad(&GetGameObject());
    _loop->AddObserver(*this);
    _observing = true;
}

void AutoplayBot::Start() {
    using Velk::Games::Skarn::GameManager;
    using Velk::Games::Skarn::ThirdPartyAds;
    using Velk::Games::Skarn::ThirdPartyManager;
    _gameConnections = {GameManager::OnStartGame().Connect([this] {
                            ++_runs;
                            _givenUp = false;
                        }),
                        GameManager::OnEndGame().Connect(this, &AutoplayBot::OnEndGame),
                        ThirdPartyAds::OnRewardedFinished().Connect(this, &AutoplayBot::OnRewardedOutcome)};
    if (_runner != nullptr) _starsAtStart = _runner->StarsCollected();
}

void AutoplayBot::OnDestroy() {
    if (_observing) _loop->RemoveObserver(*this);
    _observing = false;
    for (Platform::Connection& connection : _gameConnections) connection.Disconnect();
}

// The game's objects come with the main scene, which loads in the background behind the splash.
bool AutoplayBot::FindGame() {
    using namespace Velk::Games::Skarn;
    if (_canvas != nullptr) return true;
    _canvas = GameCanvas::Instance();
    if (_canvas == nullptr) return false;
    _score = ScoreManager::Instance();
    _path = Platform::FindObjectOfType<PathGenerator>();
    _daily = Platform::FindObjectOfType<DailyGemsController>(true);
    if (_runner == nullptr) {
        _runner = Platform::FindObjectOfType<PlayerController>();
        if (_runner != nullptr) _starsAtStart = _runner->StarsCollected();
    }
    return true;
}

void AutoplayBot::OnEndGame() {
    _wait = CrashPause;
    _rewardAsked = false;
    _rewardAnswered = false;
    ++_runsEnded;
    _lastScore = _score != nullptr ? _score->CurrentScore() : 0;
    _bestScore = std::max(_bestScore, _lastScore);
}

void AutoplayBot::OnRewardedOutcome(std::uint32_t, bool) {
    _rewardAnswered = true;
    _wait = MenuPause;
}

void AutoplayBot::AfterStage(Platform::FrameStage stage, Platform::FrameLoop&) {
    if (stage != Platform::FrameStage::PollEvents || !IsActiveAndEnabled()) return;
    // Last frame's downs go up now, whatever happens next.
    for (std::size_t i = 0; i < _upCount; ++i) Platform::Input::PushPointerUp(_ups[i].At.x, _ups[i].At.y, _ups[i].PointerId);
    _upCount = 0;
    if (FindGame()) Act();
    PushPresses();
}

void AutoplayBot::PushPresses() {
    for (std::size_t i = 0; i < _downCount; ++i) {
        Platform::Input::PushPointerDown(_downs[i].At.x, _downs[i].At.y, _downs[i].PointerId);
        _ups[i] = _downs[i];
    }
    _upCount = _downCount;
    _downCount = 0;
}

bool AutoplayBot::Press(const Velk::UI::VelkButton* button) {
    return button != nullptr && Press(button->GetGameObject());
}

bool AutoplayBot::Press(const Platform::GameObject& object) {
    if (_downCount == _downs.size()) return false;
    const auto* rect = object.GetComponent<Platform::RectTransform>();
    if (rect == nullptr || !rect->WasLaidOut() || !object.IsActiveInHierarchy()) return false;
    _downs[_downCount] = PendingPress{rect->ScreenCenter(), FirstPointerId + static_cast<int>(_downCount)};
    ++_downCount;
    ++_presses;
    return true;
}

void AutoplayBot::Act() {
    // A press still held, or a video on screen (watched to the end): nothing to do this frame.
    if (_upCount > 0 || Platform::AdNetwork::IsVideoShowing()) return;
    const bool menuOpen = VelkPanel::IsOpen(_canvas->PanelMainMenu()) && !IsShown(&_canvas->PanelSettings()->GetGameObject());
    if (menuOpen && !_menuWasOpen) {
        _dailyTried = false;
        _wait = MenuPause;
    }
    _menuWasOpen = menuOpen;
    if (VelkPanel::IsOpen(_canvas->PanelGame())) {
        Steer();
        return;
    }
    _wait -= Platform::Time::DeltaTime();
    if (_wait > 0.0f) return;
    if (_watchRank > 0) {
        ActToWatch(menuOpen);
        return;
    }
    if (VelkPanel::IsOpen(_canvas->PanelSettings())) {
        _wait = MenuPause;
        Press(_canvas->PanelSettings()->_backButton);
    } else if (menuOpen) {
        ActOnMainMenu();
    } else if (VelkPanel::IsOpen(_canvas->PanelShop())) {
        ActInShop();
    } else if (VelkPanel::IsOpen(_canvas->PanelGameOver())) {
        ActOnGameOver();
    }
}

void AutoplayBot::ActOnMainMenu() {
    Velk::Games::Skarn::PanelMainMenu* menu = _canvas->PanelMainMenu();
    _wait = MenuPause;
    if (_daily != nullptr && !_dailyTried && IsShown(_daily->_activeGameObject)) {
        _dailyTried = true;
        Press(_daily->_activeButton);
        return;
    }
    if (!_settingsVisited) {  // once a session: a look at the settings
        _settingsVisited = true;
        Press(menu->_settingsButton);
        return;
    }
    _shopTarget = CheapestAffordableHero();
    if (IsShown(menu->CanBuyCallToAction) && _shopTarget >= 0) {
        Press(menu->_shopButton);
        return;
    }
    Press(menu->_startGameButton);
}

void AutoplayBot::ActToWatch(bool menuOpen) {
    _wait = MenuPause;
    Platform::GameObject* object = Platform::GameObject::Find(Platform::ServicesOverlay::ObjectName);
    auto* overlay = object != nullptr ? object->GetComponent<Platform::ServicesOverlay>() : nullptr;
    if (overlay == nullptr) return;
    // Back on the board, or told there that the run cannot be watched: a second to look at it, then the
    // game closes.
    const bool refused = _watchPressed && overlay->WatchStatus().rfind(RunWatcher::CannotWatch(""), 0) == 0;
    if (_watched || refused) {
        if (!overlay->IsScreenShown()) return;
        _wait = 1.0f;
        if (_boardSeen) Platform::Application::Quit();
        _boardSeen = true;
        return;
    }
    if (_watchPressed) return;
    if (!overlay->IsScreenShown()) {
        if (menuOpen) Press(_canvas->PanelMainMenu()->_leaderboardButton);
        return;
    }
    // The row of the rank, once the board shows it with its run.
    for (std::size_t i = 0; i < overlay->ScreenRowCount(); ++i) {
        const Platform::ServicesOverlay::Row& row = overlay->ScreenRow(i);
        if (row.Watch.Rank != _watchRank || row.Watch.RunId == 0) continue;
        _watchPressed = Press(*row.WatchButton);
        return;
    }
}

void AutoplayBot::ActInShop() {
    Velk::Games::Skarn::PanelShop* shop = _canvas->PanelShop();
    auto* save = Velk::Games::Skarn::SaveDataManager::Instance();
    const auto* heroes = Velk::Games::Skarn::PlayerSelection::Instance();
    _wait = MenuPause * 0.5f;
    if (_shopTarget >= 0 && !save->GetBoughtHeroes().at(static_cast<std::size_t>(_shopTarget)) &&
        heroes->GetPriceForHero(_shopTarget) > save->GetGems()) {
        _shopTarget = -1;  // out of reach now
    }
    if (_shopTarget < 0 || save->GetCurrentHero() == _shopTarget) {
        _shopTarget = -1;
        _wait = MenuPause;
        Press(shop->_backButton);
    } else if (shop->SelectedHeroIndex() != _shopTarget) {
        Press(shop->_rightButton);
    } else {
        Press(shop->_buyButton);  // buys and takes the hero into use
    }
}

void AutoplayBot::ActOnGameOver() {
    Velk::Games::Skarn::PanelGameOver* over = _canvas->PanelGameOver();
    _wait = MenuPause;
    // With no video loaded (offline, no fill) the button would show nothing and no outcome would ever
    // come: the bot takes the menu instead.
    if (!_rewardAsked && IsShown(&over->_rewardButton->GetGameObject()) && Platform::AdNetwork::IsRewardedLoaded()) {
        _rewardAsked = true;
        Press(over->_rewardButton);
        return;
    }
    if (_rewardAsked && !_rewardAnswered && IsShown(&over->_rewardButton->GetGameObject())) {
        // Waiting for the outcome of the video that was loaded when it was asked for.
        _wait = 0.0f;
        return;
    }
    Press(over->_goToMainMenuButton);
}

int AutoplayBot::CheapestAffordableHero() const {
    auto* save = Velk::Games::Skarn::SaveDataManager::Instance();
    const auto* heroes = Velk::Games::Skarn::PlayerSelection::Instance();
    if (save == nullptr || heroes == nullptr) return -1;
    const std::vector<bool>& bought = save->GetBoughtHeroes();
    int best = -1;
    for (std::size_t i = 0; i < bought.size() && static_cast<int>(i) < heroes->HeroesCount(); ++i) {
        const int price = heroes->GetPriceForHero(static_cast<int>(i));
        if (bought[i] || price > save->GetGems()) continue;
        if (best < 0 || price < heroes->GetPriceForHero(best)) best = static_cast<int>(i);
    }
    return best;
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
    // One press of the tap area per lane to cross (the left area moves towards +1).
    Velk::Games::Skarn::PanelGame* game = _canvas->PanelGame();
    for (int step = lane; step != target; step += target > lane ? 1 : -1) {
        Press(target > lane ? game->_tapScreenLeftButton : game->_tapScreenRightButton);
    }
}

} // namespace Skarn::App
