#pragma once
#include <functional>

#include "framework/utils/TweenerTags.h"
#include "platform/math/AnimationCurve.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Script.h"

namespace Velk::Utils {

// Drives one value of its own object from a start value to an end value along an authored curve, after
// an optional delay, once or in a loop. Each variant says which value it drives in EvaluateTween.
//
// Play restarts from the start value. With no delay the first value (the curve at 0) is set inside Play;
// with no delay and no duration the tweener ends, and calls its callback, inside Play. A pass always ends
// at exactly the end value (factor 1, not the curve at 1). A looping tweener with a positive duration
// never finishes by itself. Deactivating the object stops the routine and leaves the value where it was.
class Tweener : public Platform::Script {
public:
    // Called once when a play ends. Keep captures small (a pointer or two) so that copying one does not
    // allocate: tweeners play on per-frame paths.
    using FinishedCallback = std::function<void()>;

    // Authored.
    TweenerTags _tag = TweenerTags::PLAY_ON_ENABLE;
    float _delay = 0.0f;     // seconds of game time before the first pass; once per play, not per loop
    float _duration = 0.0f;  // seconds of game time of one pass
    Platform::AnimationCurve _animationCurve = Platform::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    bool _loop = false;

    TweenerTags Tag() const { return _tag; }
    void SetTag(TweenerTags tag) { _tag = tag; }

    // Restarts the animation. On an object that is not active in the hierarchy the value is put at its
    // start and finished (when given) is called at once.
    void Play(FinishedCallback finished = {});
    // Stop the running play (if any) and put the value at its start or its end. Neither calls the
    // callback of the play they cut short.
    void Stop();
    void End();
    // Put the value at its start without stopping anything.
    void ResetToFrom() { EvaluateTween(0.0f); }

    void OnEnable() override;

protected:
    // Put the driven value at interpolation factor curveValue: 0 the start value, 1 the end value, values
    // outside [0, 1] extrapolate.
    virtual void EvaluateTween(float curveValue) = 0;

private:
    friend class TweenerAnimator;
    // Routine frames come from a recycling allocator. Each tweener an animator collects holds one suspended
    // frame until the next frame, so everything built in one frame holds its frames at the same time and
    // leaves that many in the allocator: the first real plays, long after start-up (a crash, a game-over
    // screen), allocate nothing. Nothing is evaluated.
    void HoldRoutineFrame();

    // The callback is kept here rather than in the routine's frame: a small frame shares the size class of
    // the game's other routines, so the first play after warm-up finds a recycled frame.
    Platform::Routine PlayAnimation();
    void ReportFinished();

    Platform::RoutineHandle _playAnimationCoroutine;
    FinishedCallback _finished;
    bool _holdingFrame = false;
};

} // namespace Velk::Utils
