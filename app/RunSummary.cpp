#include "app/RunSummary.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "app/AutoplayBot.h"
#include "framework/ui/VelkPanel.h"
#include "game/audio/Sounds.h"
#include "game/flow/GameManager.h"
#include "game/path/PathGenerator.h"
#include "game/progression/DailyGemsController.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/PanelShop.h"
#include "game/progression/SaveDataManager.h"
#include "game/progression/ScoreManager.h"
#include "game/services/ThirdPartyAds.h"
#include "game/services/ThirdPartyManager.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/LocalGameServices.h"
#include "platform/services/OnlineGameServices.h"
#include "platform/core/AllocationStats.h"
#include "platform/core/Time.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Engine.h"

namespace Skarn::App {
namespace {
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long long PiecesRecycled() {
    const auto* path = Platform::FindObjectOfType<Velk::Games::Skarn::PathGenerator>();
    return path != nullptr ? path->PiecesRecycled() : 0;
}

// The class name of a panel without its namespaces ("PanelGame").
std::string PanelClassName(const Velk::UI::VelkPanel& panel) {
    // typeid on a reference to a polymorphic object gives the class of the actual panel, not
    // VelkPanel.
    const char* mangled = typeid(panel).name();
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter. If demangling
    // fails, the mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // "Velk::UI::VelkPanel" becomes "VelkPanel": the last "::" is found and its two characters are
    // skipped.
    const std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Times each panel class opened, over the panels alive now.
nlohmann::ordered_json PanelsOpened() {
    nlohmann::ordered_json opened = nlohmann::ordered_json::object();
    for (Platform::Script* script : Platform::Engine::Get().Scripts()) {
        const auto* panel = dynamic_cast<const Velk::UI::VelkPanel*>(script);
        if (panel == nullptr) continue;
        const std::string name = PanelClassName(*panel);
        // Panels of the same class share one entry: two that opened 2 and 3 times give 5. A class
        // not met before starts from 0.
        opened[name] = opened.value(name, 0) + panel->TimesOpened();
    }
    return opened;
}
} // namespace

RunSummary::RunSummary(long long plannedFrames) : _warmup(WarmupFrames(plannedFrames)) {
    using Velk::Games::Skarn::GameManager;
    using Velk::Games::Skarn::ThirdPartyAds;
    using Velk::Games::Skarn::ThirdPartyManager;
    _runConnections = {GameManager::OnStartGame().Connect([this] { _runGoingOn = true; }),
                       GameManager::OnContinueGame().Connect([this] { _runGoingOn = true; }),
                       GameManager::OnEndGame().Connect([this] {
                           _runGoingOn = false;
                           const auto* score = Velk::Games::Skarn::ScoreManager::Instance();
                           _lastRunScore = score != nullptr ? score->CurrentScore() : 0;
                           ++_runsEnded;
                       })};
    _servicesConnection = ThirdPartyManager::OnThirdPartiesLoaded().Connect([this] { _startupSeconds = Platform::Time::RealtimeSinceStartup(); });
    // Connected before any panel subscribes, so it runs before the handlers that pay; the payment is read
    // back at the end of the main-thread tasks, where the outcome is delivered.
    _rewardedConnection = ThirdPartyAds::OnRewardedFinished().Connect([this](std::uint32_t, bool success) {
        auto* save = Velk::Games::Skarn::SaveDataManager::Instance();
        if (success && save != nullptr && _gemsBeforeReward < 0) _gemsBeforeReward = save->GetGems();
    });
}

RunSummary::~RunSummary() = default;

long long RunSummary::WarmupFrames(long long plannedFrames) {
    // Unlimited and long runs use a fixed warm-up. The two rules meet at 6000 frames, where a
    // tenth is also 600.
    if (plannedFrames < 0 || plannedFrames >= 6000) return 600;
    // 300 planned frames give 30; 5 give 0 by integer division, raised to 1 so that AfterStage,
    // which counts frames from 1, can match it.
    return std::max(1LL, plannedFrames / 10);
}

void RunSummary::AfterStage(Platform::FrameStage stage, Platform::FrameLoop& loop) {
    if (stage == Platform::FrameStage::MainThreadTasks && _gemsBeforeReward >= 0) {
        if (auto* save = Velk::Games::Skarn::SaveDataManager::Instance()) {
            _gemsFromAds += std::max(0LL, static_cast<long long>(save->GetGems()) - _gemsBeforeReward);
        }
        _gemsBeforeReward = -1;
    }
    // The frame's work: from its events to its present, and after the present to the end of the
    // observers before this one (the best run's keeping among them); not the present, which waits for the
    // display and paces.
    if (stage == Platform::FrameStage::PollEvents) {
        _frameStart = SteadySeconds();
        return;
    }
    if (loop.IsSuspended()) return;
    if (stage == Platform::FrameStage::Audio) {
        _frameWork = SteadySeconds() - _frameStart;
        return;
    }
    if (stage == Platform::FrameStage::Present) {
        _presentEnd = SteadySeconds();
        return;
    }
    if (stage != Platform::FrameStage::FreeDestroyed) return;
    // GameFrames counts the frame once all its stages ran: this is frame GameFrames() + 1.
    const long long frame = loop.GameFrames() + 1;
    if (frame == 1) _piecesAtStart = PiecesRecycled();
    const std::uint64_t allocations = Platform::AllocationStats::Count();
    const std::uint64_t onlineWork = Platform::OnlineGameServices::Shared().WorkDone();
    const bool networkWork = onlineWork != _onlineWorkAtFrameEnd;
    // The first frame starts every script and builds the scene: a load, not a frame of play.
    if (frame > 1) {
        const double seconds = _frameWork + (SteadySeconds() - _presentEnd);
        const auto bucket = static_cast<std::size_t>(std::max(0.0, seconds) * 10000.0);
        ++_frameTimes[std::min(bucket, FrameTimeBuckets - 1)];
        ++_framesTimed;
        if (seconds > FrameBudgetSeconds) {
            ++_framesOverBudget;
            if (networkWork) ++_networkFramesOverBudget;
        }
        _longestFrame = std::max(_longestFrame, seconds);
    }
    if (_warm) {
        if (networkWork) {
            _networkAllocations += allocations - _allocationsAtFrameEnd;
            ++_networkFrames;
        } else {
            _frameAllocations += allocations - _allocationsAtFrameEnd;
        }
    }
    _allocationsAtFrameEnd = allocations;
    _onlineWorkAtFrameEnd = onlineWork;
    if (frame == _warmup) _warm = true;
}

double RunSummary::FrameMsAt(double quantile) const {
    if (_framesTimed == 0) return 0.0;
    const auto rank = static_cast<long long>(quantile * static_cast<double>(_framesTimed - 1));
    long long seen = 0;
    for (std::size_t bucket = 0; bucket < FrameTimeBuckets; ++bucket) {
        seen += _frameTimes[bucket];
        // The bucket's upper edge: a figure never below the frames it stands for.
        if (seen > rank) return static_cast<double>(bucket + 1) / 10.0;
    }
    return static_cast<double>(FrameTimeBuckets) / 10.0;
}

nlohmann::ordered_json RunSummary::Collect(Platform::FrameLoop& loop, const AutoplayBot* bot, double wallSeconds) const {
    // Read first: building the summary allocates. What came after the last frame (the quit's wait for
    // answers) counts as a frame of its own.
    std::uint64_t allocations = _frameAllocations;
    std::uint64_t networkAllocations = _networkAllocations;
    long long networkFrames = _networkFrames;
    if (_warm) {
        const std::uint64_t since = Platform::AllocationStats::Count() - _allocationsAtFrameEnd;
        if (Platform::OnlineGameServices::Shared().WorkDone() != _onlineWorkAtFrameEnd) {
            networkAllocations += since;
            ++networkFrames;
        } else {
            allocations += since;
        }
    }
    nlohmann::ordered_json summary;
    summary["frames"] = loop.GameFrames();
    summary["simulatedSeconds"] = Platform::Time::GameTime();
    summary["wallSeconds"] = wallSeconds;
    summary["heapAllocationsAfterWarmup"] = allocations;
    summary["warmupFrames"] = _warmup;
    // Frames after the warm-up on which the game-services client handled an answer or started work, and
    // what they allocated (0 and 0 without a server).
    summary["networkFrames"] = networkFrames;
    summary["heapAllocationsOnNetworkFrames"] = networkAllocations;
    // Each frame's work time but the first's, in milliseconds (to the tenth, the upper edge), the frames
    // that took longer than a 60 Hz display's frame, and those of them on which the game-services client
    // did work (from the first frame on, warm-up included: the sign-in is early).
    summary["frameMs"] = {{"p50", FrameMsAt(0.5)}, {"p99", FrameMsAt(0.99)}, {"max", _longestFrame * 1000.0}};
    summary["framesOverBudget"] = _framesOverBudget;
    summary["networkFramesOverBudget"] = _networkFramesOverBudget;
    summary["piecesRecycled"] = PiecesRecycled() - std::max(0LL, _piecesAtStart);
    if (bot != nullptr) {
        summary["runs"] = bot->Runs();
        summary["starsCollected"] = bot->StarsCollected();
    }
    if (auto* save = Velk::Games::Skarn::SaveDataManager::Instance()) {
        summary["gems"] = save->GetGems();
        summary["bestScore"] = save->GetHighestScore();
    }
    // The session's last run as the game scored it, and whether the session ended with that run over (a
    // session that stops in the middle of a run, or before any, has no finished last run).
    summary["runsEnded"] = _runsEnded;
    summary["lastRunScore"] = _runsEnded > 0 ? nlohmann::ordered_json(_lastRunScore) : nlohmann::ordered_json();
    summary["endedInFinishedRun"] = _runsEnded > 0 && !_runGoingOn;
    summary["panelsOpened"] = PanelsOpened();
    // The shop's purchases and the daily reward's claims in this run of the app.
    const auto* canvas = Velk::Games::Skarn::GameCanvas::Instance();
    const auto* shop = canvas != nullptr ? canvas->PanelShop() : nullptr;
    summary["heroesBought"] = shop != nullptr ? shop->HeroesBought() : 0;
    summary["gemsSpent"] = shop != nullptr ? shop->GemsSpent() : 0;
    const auto* daily = Platform::FindObjectOfType<Velk::Games::Skarn::DailyGemsController>(true);
    summary["dailyClaims"] = daily != nullptr ? daily->ClaimsPaid() : 0;
    summary["gemsFromDaily"] = daily != nullptr ? daily->GemsPaid() : 0;
    // Outside services: null while start-up has not completed.
    summary["startupSeconds"] = _startupSeconds >= 0.0 ? nlohmann::ordered_json(_startupSeconds) : nlohmann::ordered_json();
    const Platform::AdNetwork::Stats ads = Platform::AdNetwork::CurrentStats();
    summary["adsLoaded"] = ads.Loaded;
    summary["adsFailed"] = ads.Failed;
    summary["rewardedShown"] = ads.RewardedShown;
    summary["gemsFromAds"] = _gemsFromAds;
    // Achievements the local account holds at the end of the run (earlier runs' unlocks included).
    summary["achievementsUnlocked"] = Platform::LocalGameServices::Shared().UnlockedCount();
    // The game-services server (--server): all false and 0 without one.
    const Platform::OnlineGameServices& online = Platform::OnlineGameServices::Shared();
    summary["signedIn"] = online.IsSignedIn();
    summary["scoresSubmitted"] = online.CurrentStats().ScoresSubmitted;
    summary["scoresAccepted"] = online.CurrentStats().ScoresAccepted;
    summary["scoresRejected"] = online.CurrentStats().ScoresRejected;
    summary["runsWatched"] = online.CurrentStats().RunsWatched;
    // Plays that reached the sound output: sounds asked for while the audio was paused are not counted.
    if (const auto* sounds = Velk::Games::Skarn::Sounds::Instance()) {
        nlohmann::ordered_json played = nlohmann::ordered_json::object();
        for (std::size_t i = 0; i < Velk::Games::Skarn::Sounds::SlotCount; ++i) {
            const auto& clip = sounds->Slot(i).AudioClip;
            played[Velk::Games::Skarn::Sounds::SlotNames[i]] = clip != nullptr ? clip->TimesPlayed() : 0;
        }
        summary["soundsPlayed"] = played;
    }
    return summary;
}

} // namespace Skarn::App
