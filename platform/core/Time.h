#pragma once

namespace Platform {

// Frame timing. The backend reports each frame's real duration; the game-time frame is that duration,
// clamped to MaxDeltaTime so a stall never makes the world jump, times the time scale.
class Time {
public:
    static constexpr float MaxDeltaTime = 1.0f / 3.0f;

    static float DeltaTime();          // scaled, clamped frame time of the current frame
    static float UnscaledDeltaTime();  // real frame time, unclamped
    static float TimeScale();
    static void SetTimeScale(float scale);
    static int FrameCount();           // frames begun since start; 1 during the first frame
    static double GameTime();          // sum of DeltaTime since start
    static double RealtimeSinceStartup();

    // Engine: begin a frame that took realDelta seconds.
    static void BeginFrame(float realDelta);
    static void Reset();
};

} // namespace Platform
