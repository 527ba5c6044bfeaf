#pragma once

namespace Platform {

class FrameLoop;

// Stands between the machine and each game frame: a session recorder keeps (and may round) the time
// steps; a session player supplies the recorded ones, puts the recorded input in place and tells the
// scripts the recorded pause and focus changes. One source per loop (FrameLoop::SetSource).
class FrameSource {
public:
    // At the start of every game frame, after the poll (and after the observers of PollEvents, such as
    // the autoplay bot, pushed their input), before the frame's time begins. measured: the backend's time
    // step, or a nominal frame after a suspension. Returns the time step the frame uses.
    virtual float BeginGameFrame(float measured, FrameLoop& loop) = 0;
    // At the start of every frame of a shown system window (SystemWindow), after the poll: no game time
    // passes, but the window takes the frame's input.
    virtual void BeginSystemFrame(FrameLoop& /*loop*/) {}
    // Whether the machine's pause and focus changes reach the scripts. They always suspend the loop; a
    // replay tells the scripts the recorded changes instead.
    virtual bool ForwardsAppEvents() const { return true; }

protected:
    ~FrameSource() = default;
};

} // namespace Platform
