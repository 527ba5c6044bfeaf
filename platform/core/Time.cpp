/*
 * Turns each reported frame duration into a game-time step and a real-time step and adds them to
 * running totals. The getters show the values of the latest BeginFrame.
 */
#include "platform/core/Time.h"

#include <algorithm>

namespace Platform {
namespace {
float s_delta = 0.0f;
float s_unscaledDelta = 0.0f;
float s_scale = 1.0f;
int s_frames = 0;
double s_gameTime = 0.0;
double s_realTime = 0.0;
} // namespace

float Time::DeltaTime() { return s_delta; }
float Time::UnscaledDeltaTime() { return s_unscaledDelta; }
float Time::TimeScale() { return s_scale; }
// A negative scale becomes 0, so game time can stop but not run backwards.
void Time::SetTimeScale(float scale) { s_scale = std::max(0.0f, scale); }
int Time::FrameCount() { return s_frames; }
double Time::GameTime() { return s_gameTime; }
double Time::RealtimeSinceStartup() { return s_realTime; }

void Time::BeginFrame(float realDelta) {
    realDelta = std::max(0.0f, realDelta);
    s_unscaledDelta = realDelta;
    // Clamped first, then scaled: a 2-second stall at scale 2 gives about 0.67 seconds of game
    // time, while the unscaled delta stays 2.
    s_delta = std::min(realDelta, MaxDeltaTime) * s_scale;
    s_gameTime += s_delta;
    s_realTime += realDelta;
    ++s_frames;
}

void Time::Reset() {
    s_delta = s_unscaledDelta = 0.0f;
    s_scale = 1.0f;
    s_frames = 0;
    s_gameTime = s_realTime = 0.0;
}

} // namespace Platform
