#pragma once

namespace Platform {

class ClockTap;
class FrameLoop;
class FrameSource;
class InputTap;

// Hangs a recorder or a player on the engine (the UTC clock's tap, the loop's frame source, the input's
// tap) and takes it off again, leaving alone whatever another object hung there since. Main thread.
class SessionHooks {
public:
    SessionHooks(FrameSource& source, InputTap& input, ClockTap& clock)
        : _source(source), _input(input), _clock(clock) {}
    ~SessionHooks() { Detach(); }
    SessionHooks(const SessionHooks&) = delete;
    SessionHooks& operator=(const SessionHooks&) = delete;

    // The clock alone, from now (before the first scene is built).
    void AttachClock();
    // The clock too, if not yet, then the loop's frame source and the input's tap.
    void Attach(FrameLoop& loop);
    // Takes off all that is hung. Safe to call more than once.
    void Detach();

    // The loop attached to, or null.
    FrameLoop* Loop() const { return _loop; }

private:
    FrameSource& _source;
    InputTap& _input;
    ClockTap& _clock;
    FrameLoop* _loop = nullptr;
    bool _clockAttached = false;
};

} // namespace Platform
