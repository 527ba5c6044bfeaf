/*
 * Plays the hit animation and puts the tweeners back when it finishes.
 */
#include "game/path/Obstacle.h"

#include "framework/utils/TweenerAnimator.h"

namespace Velk::Games::Skarn {

void Obstacle::Awake() { Transform = &GetTransform(); }

void Obstacle::OnDisable() {
    if (TweenerAnimator != nullptr && TweenerAnimator->IsPlaying()) TweenerAnimator->Stop();
}

void Obstacle::PlayAnimationCustom1() {
    if (TweenerAnimator == nullptr) return;
    TweenerAnimator->Stop();
    // The callback holds a bare this, so the obstacle must outlive its running animation.
    TweenerAnimator->Play(Velk::Utils::TweenerTags::CUSTOM_1, [this] { OnCustom1Finished(); });
}

void Obstacle::OnCustom1Finished() { TweenerAnimator->Reset(Velk::Utils::TweenerTags::CUSTOM_1); }

} // namespace Velk::Games::Skarn
