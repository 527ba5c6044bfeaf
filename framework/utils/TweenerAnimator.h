#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/utils/TweenerTags.h"
#include "platform/scene/Script.h"

namespace Velk::Utils {

class Tweener;

// Plays, stops, ends or resets together the tweeners of one tag under its object.
//
// The lists are fixed when the animator is created: every enabled tweener on its object and its active
// descendants (depth first, an object's own scripts before its children's) joins the list of its tag;
// PLAY_ON_ENABLE tweeners, tweeners added later and those under objects inactive at that moment never
// join. Play counts each tweener just before starting it, so one that finishes inside its own start
// reports before the next is counted: the finished callback runs when the count returns to 0 (possibly
// inside Play). Play neither stops the previous play nor resets the count: callers Stop or End first.
class TweenerAnimator : public Platform::Script {
public:
    // Small captures only (see Tweener::FinishedCallback).
    using FinishedCallback = std::function<void()>;

    TweenerAnimator();
    void Awake() override;

    // tagToPlay is one of PANEL_OPEN to CUSTOM_2.
    void Play(TweenerTags tagToPlay, FinishedCallback onFinished = {});
    // Stop or end every tweener of the current play; the stored callback is not called.
    void Stop();
    void End();
    // Every tweener of the tag back at its start value; running routines are left alone.
    void Reset(TweenerTags tag);

    // Read-only views, for checks.
    const std::vector<Tweener*>& TweenersOf(TweenerTags tag) const { return ListOf(tag); }
    int PlayingCount() const { return _playingCount; }
    bool IsPlaying() const { return _playingList != nullptr; }

private:
    static constexpr std::size_t kListCount = 6;  // PANEL_OPEN (1) to CUSTOM_2 (6)
    static constexpr std::size_t kReservedTweeners = 16;

    std::vector<Tweener*>& ListOf(TweenerTags tag);
    const std::vector<Tweener*>& ListOf(TweenerTags tag) const;
    void OnTweenerFinished();

    std::array<std::vector<Tweener*>, kListCount> _tweenLists;
    std::int32_t _playingCount = 0;
    const std::vector<Tweener*>* _playingList = nullptr;
    FinishedCallback _onFinishedAction;
    std::vector<Tweener*> _collected;  // scratch of Awake
    std::vector<Tweener*> _noList;     // stays empty: what a tag without a list plays
};

} // namespace Velk::Utils
