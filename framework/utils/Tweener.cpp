#include "framework/utils/Tweener.h"

#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"

namespace Velk::Utils {

void Tweener::Play(FinishedCallback finished) {
    Stop();
    if (!GetGameObject().IsActiveInHierarchy()) {
        if (finished) finished();
        return;
    }
    _finished = std::move(finished);
    _playAnimationCoroutine = StartRoutine(PlayAnimation());
}

void Tweener::Stop() {
    if (_playAnimationCoroutine) StopRoutine(_playAnimationCoroutine);
    _finished = nullptr;
    EvaluateTween(0.0f);
}

void Tweener::End() {
    if (_playAnimationCoroutine) StopRoutine(_playAnimationCoroutine);
    _finished = nullptr;
    EvaluateTween(1.0f);
}

void Tweener::OnEnable() {
    if (_tag == TweenerTags::PLAY_ON_ENABLE) Play();
}

void Tweener::HoldRoutineFrame() {
    _holdingFrame = true;
    _playAnimationCoroutine = StartRoutine(PlayAnimation());
    _holdingFrame = false;
}

Platform::Routine Tweener::PlayAnimation() {
    if (_holdingFrame) {
        co_await Platform::NextFrame{};
        co_return;
    }
    float timer = 0.0f;
    while (timer < _delay) {
        timer += Platform::Time::DeltaTime();
        co_await Platform::NextFrame{};
    }
    timer -= _delay;  // the last frame's overshoot carries into the first pass
    for (;;) {
        while (timer < _duration) {
            // Evaluated before the frame time is added: a pass starts at the overshoot carried in.
            EvaluateTween(_animationCurve.Evaluate(timer / _duration));
            timer += Platform::Time::DeltaTime();
            co_await Platform::NextFrame{};
        }
        timer -= _duration;
        // A frame longer than several passes is worked off by repeated subtraction within the frame.
        if (!_loop || !(_duration > 0.0f)) break;
    }
    EvaluateTween(1.0f);
    ReportFinished();
}

void Tweener::ReportFinished() {
    // Taken out first: the callback may play this tweener again and store a new one.
    FinishedCallback finished = std::move(_finished);
    _finished = nullptr;
    if (finished) finished();
}

} // namespace Velk::Utils
