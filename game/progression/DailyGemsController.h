#pragma once
#include <cstdint>
#include <vector>

#include "game/config/DailyGemsDef.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Script.h"

namespace Platform {
class GameObject;
class Text;
}
namespace Velk::UI {
class VelkButton;
}

namespace Velk::Games::Skarn {

// The daily gem reward on the main menu: a widget that is either claimable (a button with the gems on
// offer) or waiting (a countdown to the next claim). Each claim pays the tier on offer, moves to the next
// tier, records the claim time and saves the record at once. A tier with ShowAd pays only after a
// rewarded video was watched to the end; a failed video pays nothing and the widget stays claimable.
//
// All times are UTC file times from Platform::UtcClock. Two stored states are put right when the record
// is read, with a warning: a tier index outside the authored tiers (the list was shortened) becomes the
// tier the claim rule would have moved to (0 with LOOP, the last with REPEAT_LAST; a negative index 0),
// and a claim time later than now (the clock was set back) becomes now, so the wait is never longer than
// the tier's hours. A clock set back while the game runs is met the same way at the next check.
class DailyGemsController : public Platform::Script {
public:
    using Tier = DailyGemsDef::Tier;
    using EnumMode = DailyGemsDef::EnumMode;

    // Authored.
    std::vector<Tier> Tiers;
    EnumMode _mode = EnumMode::LOOP;
    Platform::GameObject* _activeGameObject = nullptr;    // shown while claimable; holds the claim button
    Platform::GameObject* _inactiveGameObject = nullptr;  // shown while waiting; holds the countdown
    Platform::GameObject* _animGameObject = nullptr;      // the gems just received, after a claim
    Velk::UI::VelkButton* _activeButton = nullptr;
    Platform::Text* _gemsActiveText = nullptr;
    Platform::Text* _gemsInactiveText = nullptr;
    Platform::Text* _gemsAnimText = nullptr;
    Platform::Text* _timeText = nullptr;

    void LoadData();
    void SaveData();
    bool IsRewardActive() const;
    void SetActive();
    void SetInactive();
    void SetGems();
    void OnActiveButtonClick();
    void OnRewardedCallback(bool isSuccess);
    void GiveReward();

    int CurrentTier() const { return _currentTier; }
    std::int64_t LastClaimDate() const { return _lastClaimDate; }
    // Claims paid in this app run and the gems they paid (for run figures).
    int ClaimsPaid() const { return _claimsPaid; }
    long long GemsPaid() const { return _gemsPaid; }

    // "+25": the sign directly followed by the digits.
    static void FormatGems(int gems, char (&out)[16]);
    // Remaining time as hours:minutes:seconds, at least two digits each, whole units truncated.
    static void FormatRemaining(std::int64_t remainingTicks, char (&out)[32]);

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    Platform::Routine CheckTimeCoroutine();
    // The activation steps: (re)attach the claim handler, hide the animation, show the right face.
    void Activate();
    // A claim time later than now becomes now (see the class comment).
    void ClampClaimDateToNow();

    int _currentTier = 0;
    std::int64_t _lastClaimDate = 0;
    Platform::WaitForSeconds _timerWait{1.0f};
    bool _start = false;
    bool _rewardedPending = false;
    int _claimsPaid = 0;
    long long _gemsPaid = 0;
};

} // namespace Velk::Games::Skarn
