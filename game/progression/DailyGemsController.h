#pragma once
#include <cstdint>
#include <vector>

#include "game/config/DailyGemsDef.h"
#include "platform/core/Connection.h"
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
// tier, records the claim time and saves the record at once. A tier with ShowAd pays only for the rewarded
// video its own tap started, watched to the end: the widget follows the class-wide outcome only while that
// video plays and only for its request; a video closed early, or none started (none loaded), pays nothing
// and the widget stays claimable.
//
// All times are UTC file times from Platform::UtcClock. A tier index outside the authored tiers (the list
// was shortened) is put right when the record is read, with a warning: it becomes the tier the claim rule
// would have moved to (0 with LOOP, the last with REPEAT_LAST; a negative index 0). A last claim later
// than now (the clock was set back, or the claim was made while it ran ahead) makes the wait count from
// the first moment a start (or a check while the game runs) saw it so, with a warning: the record keeps
// that moment, so the wait ends at most the tier's hours after it however often the game starts again,
// and is never longer than the tier's hours from now. The stored claim time is never rewritten for this:
// only a claim writes it, so once the clock reads the claim as past again the wait counts from the real
// claim (the moment is forgotten), and setting the clock back skips no wait.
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
    void OnRewardedCallback(std::uint32_t request, bool watched);
    void GiveReward();

    int CurrentTier() const { return _currentTier; }
    // The last claim as stored; the wait counts from WaitStart, the same time unless the claim lies ahead.
    std::int64_t LastClaimDate() const { return _lastClaimDate; }
    // When the claim was first seen to lie ahead; 0 when it does not.
    std::int64_t FutureClaimSeenDate() const { return _futureClaimSeenDate; }
    std::int64_t WaitStart() const { return _waitStart; }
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
    // The activation steps: (re)connect the claim handler, hide the animation, show the right face.
    void Activate();
    // Where the wait starts at now (see the class comment); the moment the claim was first seen ahead is
    // written to the record, and saved at once, when it changes. The stored claim time stays. True when
    // the claim lies ahead.
    bool MeetClockSetBack();
    // Ticks left of the tier's wait at now (0 or less: claimable), held to the range of the type.
    std::int64_t RemainingTicks() const;

    int _currentTier = 0;
    std::int64_t _lastClaimDate = 0;
    std::int64_t _waitStart = 0;
    std::int64_t _futureClaimSeenDate = 0;
    Platform::WaitForSeconds _timerWait{1.0f};
    bool _start = false;
    std::uint32_t _rewardedRequest = 0;  // the video this widget started, while it plays; 0: none
    Platform::Connection _rewardedConnection;  // held while that video plays
    Platform::Connection _clickConnection;     // the claim button
    int _claimsPaid = 0;
    long long _gemsPaid = 0;
};

} // namespace Velk::Games::Skarn
