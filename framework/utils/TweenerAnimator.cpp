#include "framework/utils/TweenerAnimator.h"

#include <cassert>

#include "framework/utils/Tweener.h"
#include "platform/scene/GameObject.h"

namespace Velk::Utils {

std::vector<Tweener*>& TweenerAnimator::ListOf(TweenerTags tag) {
    const auto index = static_cast<std::int32_t>(tag) - 1;
    if (index < 0 || index >= static_cast<std::int32_t>(kListCount)) {
        assert(false && "TweenerAnimator plays and resets PANEL_OPEN to CUSTOM_2; PLAY_ON_ENABLE tweeners play by themselves");
        // Without assertions: a tag with no list plays and resets nothing.
        _noList.clear();
        return _noList;
    }
    return _tweenLists[static_cast<std::size_t>(index)];
}

const std::vector<Tweener*>& TweenerAnimator::ListOf(TweenerTags tag) const {
    return const_cast<TweenerAnimator*>(this)->ListOf(tag);
}

// Awake runs when the object is first activated, which for a panel is often well into play: the lists
// start with room for a panel's worth of tweeners so that collecting them allocates nothing.
TweenerAnimator::TweenerAnimator() {
    for (auto& list : _tweenLists) list.reserve(kReservedTweeners);
    _collected.reserve(kReservedTweeners);
}

void TweenerAnimator::Awake() {
    for (auto& list : _tweenLists) list.clear();
    _collected.clear();
    GetGameObject().GetComponentsInChildren<Tweener>(_collected);
    for (Tweener* tweener : _collected) {
        const auto value = static_cast<std::int32_t>(tweener->Tag());
        if (!tweener->IsEnabled() || value < 1 || value > static_cast<std::int32_t>(kListCount)) continue;
        ListOf(tweener->Tag()).push_back(tweener);
    }
    for (Tweener* tweener : _collected) tweener->HoldRoutineFrame();
    _collected.clear();
}

void TweenerAnimator::Play(TweenerTags tagToPlay, FinishedCallback onFinished) {
    const std::vector<Tweener*>& list = ListOf(tagToPlay);
    _playingList = &list;
    _onFinishedAction = std::move(onFinished);
    if (list.empty()) {
        if (_onFinishedAction) _onFinishedAction();
        _playingList = nullptr;
        return;
    }
    for (Tweener* tweener : list) {
        ++_playingCount;
        tweener->Play([this] { OnTweenerFinished(); });
    }
}

void TweenerAnimator::OnTweenerFinished() {
    if (--_playingCount != 0) return;
    // The callback stays stored; a copy is called so that the callback may start a new play of its own.
    FinishedCallback finished = _onFinishedAction;
    _playingList = nullptr;
    if (finished) finished();
}

void TweenerAnimator::Stop() {
    if (_playingList != nullptr) {
        const std::vector<Tweener*>* list = _playingList;
        _playingList = nullptr;
        for (Tweener* tweener : *list) tweener->Stop();
    }
    _playingCount = 0;
}

void TweenerAnimator::End() {
    if (_playingList != nullptr) {
        const std::vector<Tweener*>* list = _playingList;
        _playingList = nullptr;
        for (Tweener* tweener : *list) tweener->End();
    }
    _playingCount = 0;
}

void TweenerAnimator::Reset(TweenerTags tag) {
    for (Tweener* tweener : ListOf(tag)) tweener->ResetToFrom();
}

} // namespace Velk::Utils
