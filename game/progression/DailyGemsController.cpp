#include "game/progression/DailyGemsController.h"

#include <algorithm>
#include <cstdio>
#include <limits>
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

// 3725 seconds give 01:02:05. Hours are not wrapped into days, so 30 hours give 30:00:00, and the
// last fraction of a second already reads 00:00:00.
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
    _futureClaimSeenDate = save->GetDailyGemsFutureClaimSeenDate();
    if (MeetClockSetBack()) {
        Velk::VelkDebug::LogWarning("Daily gems: the last claim lies in the future (the clock was set back); the wait "
                                    "ends at most the tier's hours after the first start that saw it so, and the "
                                    "stored claim time is kept");
    }
}

bool DailyGemsController::MeetClockSetBack() {
    const std::int64_t now = UtcClock::NowTicks();
    const bool ahead = _lastClaimDate > now;
    // Once seen ahead, the claim's wait counts from that first sighting, or from now when the clock went
    // back further still; a claim the clock has reached again counts from itself.
    std::int64_t seen = 0;
    if (ahead) seen = _futureClaimSeenDate == 0 ? now : std::min(_futureClaimSeenDate, now);
    _waitStart = ahead ? seen : _lastClaimDate;
    if (seen != _futureClaimSeenDate) {
        // Kept at once: a start after a crash must not forget the moment (the wait would begin again), nor
        // keep one the clock has passed since (the next set-back would count from it and skip the wait).
        _futureClaimSeenDate = seen;
        SaveDataManager* save = SaveDataManager::Instance();
        save->SetDailyGemsFutureClaimSeenDate(seen);
        save->Save();
    }
    return ahead;
}

std::int64_t DailyGemsController::RemainingTicks() const {
    // The wait's ticks less the ticks elapsed since its start. Elapsed ticks saturate for a damaged stored
    // time far in the past, and the wait's ticks are worked out in double and held below the largest
    // int64 (the content loader refuses tiers that long, but nothing here relies on it): nothing overflows.
    const std::int64_t now = UtcClock::NowTicks();
    std::int64_t elapsed = 0;
    // Elapsed stays 0 when the start is not in the past. The builtin returns true when the
    // difference does not fit, and the wrapped result is then replaced by the maximum.
    if (now > _waitStart && __builtin_sub_overflow(now, _waitStart, &elapsed)) {
        elapsed = std::numeric_limits<std::int64_t>::max();
    }
    const double hours = static_cast<double>(Tiers[static_cast<std::size_t>(_currentTier)].Hours);
    const double wait = hours * static_cast<double>(UtcClock::TicksPerHour);
    // Whole ticks of the wait (as the countdown has always truncated the tier's length), then less elapsed.
    constexpr double Limit = 9.0e18;  // below the largest int64, exactly representable
    // A tier of zero or negative hours gives a wait of 0 and is claimable at once.
    const std::int64_t waitTicks = static_cast<std::int64_t>(wait > 0.0 ? std::min(wait, Limit) : 0.0);
    // Both terms lie between 0 and the limit, so the difference cannot overflow; a 24-hour wait
    // with 23 hours elapsed leaves one hour of ticks.
    return waitTicks - std::min(elapsed, static_cast<std::int64_t>(Limit));
}

void DailyGemsController::SaveData() {
    SaveDataManager* save = SaveDataManager::Instance();
    save->SetDailyGemsCurrentTier(_currentTier);
    save->SetDailyGemsLastClaimDate(_lastClaimDate);
    save->SetDailyGemsFutureClaimSeenDate(_futureClaimSeenDate);
    save->Save();
}

bool DailyGemsController::IsRewardActive() const { return RemainingTicks() <= 0; }

void DailyGemsController::SetActive() {
    _activeGameObject->SetActive(true);
    _inactiveGameObject->SetActive(false);
    // GiveReward shows the gems just paid and SetInactive leaves them up, so they are hidden here
    // when the next reward is ready.
    _animGameObject->SetActive(false);
}

void DailyGemsController::SetInactive() {
    _activeGameObject->SetActive(false);
    _inactiveGameObject->SetActive(true);
    StopAllRoutines();  // one countdown at a time
    StartRoutine(CheckTimeCoroutine());
}

// Fills both faces, so switching between them needs no new text; it has to run again whenever the
// tier changes.
void DailyGemsController::SetGems() {
    char text[16];
    FormatGems(Tiers[static_cast<std::size_t>(_currentTier)].Gems, text);
    _gemsActiveText->SetText(text);
    _gemsInactiveText->SetText(text);
}

// Works out the remaining time from the clock on every pass instead of subtracting a second, so
// late wake-ups do not add up to an error.
Platform::Routine DailyGemsController::CheckTimeCoroutine() {
    for (;;) {
        // Must come before RemainingTicks, which counts a future start as nothing elapsed: the
        // countdown would otherwise stand at the full wait until the clock caught up.
        MeetClockSetBack();
        const std::int64_t remaining = RemainingTicks();
        if (remaining <= 0) {
            SetActive();
            co_return;
        }
        char text[32];
        FormatRemaining(remaining, text);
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
    if (_rewardedRequest != 0) return;  // its video is playing: a second tap asks for no other
    ThirdPartyManager* services = ThirdPartyManager::Instance();
    if (services == nullptr || services->Ads() == nullptr) {
        Velk::VelkDebug::LogWarning("Daily gems: no ad service to show the video; nothing is paid");
        return;
    }
    const std::uint32_t request = services->Ads()->ShowRewarded();
    if (request == 0) {
        Velk::VelkDebug::LogWarning("Daily gems: no rewarded video could be shown; nothing is paid");
        return;
    }
    // Subscribed once its video plays (the outcome arrives in a later frame, on this thread).
    _rewardedRequest = request;
    _rewardedConnection = ThirdPartyAds::OnRewardedFinished().Connect(this, &DailyGemsController::OnRewardedCallback);
}

void DailyGemsController::OnRewardedCallback(std::uint32_t request, bool watched) {
    if (request != _rewardedRequest) return;  // a video someone else asked for
    _rewardedConnection.Disconnect();
    _rewardedRequest = 0;
    if (watched) GiveReward();
}

void DailyGemsController::GiveReward() {
    const int gems = Tiers[static_cast<std::size_t>(_currentTier)].Gems;
    SaveDataManager::Instance()->AddGems(gems);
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
    _waitStart = _lastClaimDate;
    _futureClaimSeenDate = 0;
    SetInactive();
    SetGems();
    SaveData();
}

void DailyGemsController::Start() {
    LoadData();
    _animGameObject->SetActive(false);
    // Lets OnEnable act from now on; an enable arriving before Start would choose a face from a
    // tier and claim time not yet loaded.
    _start = true;
    Activate();
}

void DailyGemsController::OnEnable() {
    if (_start) Activate();
}

void DailyGemsController::Activate() {
    _clickConnection = _activeButton->OnClick().Connect(this, &DailyGemsController::OnActiveButtonClick);
    _animGameObject->SetActive(false);
    if (IsRewardActive()) {
        SetActive();
    } else {
        SetInactive();
    }
    SetGems();
}

void DailyGemsController::OnDestroy() {
    // The outcome event is class-wide and outlives this widget.
    _rewardedConnection.Disconnect();
    _rewardedRequest = 0;
}

} // namespace Velk::Games::Skarn
