/*
 * Sets and clears three engine pointers, the clock's tap, the loop's source and the input's tap,
 * each taken off only while it still points here.
 */
#include "platform/replay/SessionHooks.h"

#include "platform/core/Input.h"
#include "platform/core/UtcClock.h"
#include "platform/loop/FrameLoop.h"

namespace Platform {

void SessionHooks::AttachClock() {
    UtcClock::SetTap(&_clock);
    _clockAttached = true;
}

void SessionHooks::Attach(FrameLoop& loop) {
    AttachClock();
    _loop = &loop;
    loop.SetSource(&_source);
    Input::SetTap(&_input);
}

void SessionHooks::Detach() {
    if (_clockAttached) {
        if (UtcClock::Tap() == &_clock) UtcClock::SetTap(nullptr);
        _clockAttached = false;
    }
    // After AttachClock alone there is no loop, so only the clock was hung.
    if (_loop == nullptr) return;
    if (_loop->Source() == &_source) _loop->SetSource(nullptr);
    if (Input::Tap() == &_input) Input::SetTap(nullptr);
    _loop = nullptr;
}

} // namespace Platform
