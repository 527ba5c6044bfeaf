#include "game/progression/DailyGemsController.h"

#include <cstdio>
#include <string>

#include "framework/debug/VelkDebug.h"
#include "framework/ui/VelkButton.h"
#include "game/progression/SaveDataManager.h"
#include "game/services/ThirdPartyAds.h"
#include "game/services/ThirdPartyManager.h"
#include "platform/core/UtcClock.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

namespace Velk::Games::Skarn {

using Platform::UtcClock;

void DailyGemsController::FormatGems(int gems, char (&out)[16]) { std::snprintf(out, sizeof out, "+%d", gems); }

void DailyGemsController::FormatRemaining(std::int64_t remainingTicks, char (&out)[32]) {
    if (remainingTicks < 0) remainingTicks = 0;
    const long long totalSeconds = remainingTicks / UtcClock::TicksPerSecond;  // truncated
    const long long hours = totalSeconds / 3600;
    const long long minutes = totalSeconds / 60 % 60;
    const long long seconds = totalSeconds % 60;
    std::snprintf(out, sizeof out, "%02lld:%02lld:%02lld", hours, minutes, seconds);
}

void DailyGemsController::LoadData() {
    SaveDataManager* save = SaveDataManager::Instance();
    _currentTier = save->GetDailyGemsCurrentTier();
    _lastClaimDate = save->GetDailyGemsLastClaimDate();
    const int count = static_cast<int>(Tiers.size());
    if (_currentTier < 0 || _currentTier >= count) {
        const int fixed = _currentTier < 0 || _mode == EnumMode::LOOP ? 0 : count - 1;
        Velk::VelkDebug::LogWarning("Daily gems: the stored tier " + std::to_string(_currentTier) + " is not one of the " +
                                    std::to_string(count) + " tiers; tier " + std::to_string(fixed) + " is offered");
        _currentTier = fixed;
        save->SetDailyGemsCurrentTier(_currentTier);
    }
    if (_lastClaimDate > UtcClock::NowTicks()) {
        Velk::VelkDebug::LogWarning("Daily gems: the last claim lies in the future (the clock was set back); the wait "
                                    "counts from now");
    }
    ClampClaimDateToNow();
}

void DailyGemsController::ClampClaimDateToNow() {
    const std::int64_t now = UtcClock::NowTicks();
    if (_lastClaimDate <= now) return;
    _lastClaimDate = now;
    if (SaveDataManager* save = SaveDataManager::Instance()) save->SetDailyGemsLastClaimDate(_lastClaimDate);
}

void DailyGemsController::SaveData() {
    SaveDataManager* save = SaveDataManager::Instance();
    save->SetDailyGemsCurrentTier(_currentTier);
    save->SetDailyGemsLastClaimDate(_lastClaimDate);
    save->Save();
}

bool DailyGemsController::IsRewardActive() const {
    const double elapsedHours = static_cast<double>(UtcClock::NowTicks() - _lastClaimDate) /
                                static_cast<double>(UtcClock::TicksPerHour);
    return elapsedHours >= static_cast<double>(Tiers[static_cast<std::size_t>(_currentTier)].Hours);
}

void DailyGemsController::SetActive() {
    _activeGameObject->SetActive(true);
    _inactiveGameObject->SetActive(false);
    _animGameObject->SetActive(false);
}

void DailyGemsController::SetInactive() {
    _activeGameObject->SetActive(false);
    _inactiveGameObject->SetActive(true);
    StopAllRoutines();  // one countdown at a time
    StartRoutine(CheckTimeCoroutine());
}

void DailyGemsController::SetGems() {
    char text[16];
    FormatGems(Tiers[static_cast<std::size_t>(_currentTier)].Gems, text);
    _gemsActiveText->SetText(text);
    _gemsInactiveText->SetText(text);
}

Platform::Routine DailyGemsController::CheckTimeCoroutine() {
    for (;;) {
        ClampClaimDateToNow();
        if (IsRewardActive()) {
            SetActive();
            co_return;
        }
        const double hours = static_cast<double>(Tiers[static_cast<std::size_t>(_currentTier)].Hours);
        const std::int64_t due = _lastClaimDate + static_cast<std::int64_t>(hours * static_cast<double>(UtcClock::TicksPerHour));
        char text[32];
        FormatRemaining(due - UtcClock::NowTicks(), text);
        _timeText->SetText(text);
        co_await _timerWait;
    }
}

void DailyGemsController::OnActiveButtonClick() {
    const Tier& tier = Tiers[static_cast<std::size_t>(_currentTier)];
    if (!tier.ShowAd) {
        GiveReward();
        return;
    }
    ThirdPartyManager::OnRewardedFinishedCallback.Remove(this, &DailyGemsController::OnRewardedCallback);
    ThirdPartyManager::OnRewardedFinishedCallback.Add(this, &DailyGemsController::OnRewardedCallback);
    _rewardedPending = true;
    ThirdPartyManager* services = ThirdPartyManager::Instance();
    if (services == nullptr || services->Ads() == nullptr) {
        Velk::VelkDebug::LogWarning("Daily gems: no ad service to show the video; nothing is paid");
        return;
    }
    services->Ads()->ShowRewarded();
}

void DailyGemsController::OnRewardedCallback(bool isSuccess) {
    ThirdPartyManager::OnRewardedFinishedCallback.Remove(this, &DailyGemsController::OnRewardedCallback);
    _rewardedPending = false;
    if (isSuccess) GiveReward();
}

void DailyGemsController::GiveReward() {
    const int gems = Tiers[static_cast<std::size_t>(_currentTier)].Gems;
    SaveDataManager* save = SaveDataManager::Instance();
    save->SetGems(save->GetGems() + gems);
    ++_claimsPaid;
    _gemsPaid += gems;
    char text[16];
    FormatGems(gems, text);
    _gemsAnimText->SetText(text);
    _animGameObject->SetActive(true);
    _currentTier += 1;
    if (_currentTier >= static_cast<int>(Tiers.size())) {
        _currentTier = _mode == EnumMode::REPEAT_LAST ? static_cast<int>(Tiers.size()) - 1 : 0;
    }
    _lastClaimDate = UtcClock::NowTicks();
    SetInactive();
    SetGems();
    SaveData();
}

void DailyGemsController::Start() {
    LoadData();
    _animGameObject->SetActive(false);
    _start = true;
    Activate();
}

void DailyGemsController::OnEnable() {
    if (_start) Activate();
}

void DailyGemsController::Activate() {
    _activeButton->OnClick.Remove(this, &DailyGemsController::OnActiveButtonClick);
    _activeButton->OnClick.Add(this, &DailyGemsController::OnActiveButtonClick);
    _animGameObject->SetActive(false);
    if (IsRewardActive()) {
        SetActive();
    } else {
        SetInactive();
    }
    SetGems();
}

void DailyGemsController::OnDestroy() {
    // The callback list is class-wide and outlives this widget.
    if (_rewardedPending) ThirdPartyManager::OnRewardedFinishedCallback.Remove(this, &DailyGemsController::OnRewardedCallback);
}

} // namespace Velk::Games::Skarn
