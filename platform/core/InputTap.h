#pragma once
#include "platform/core/Input.h"

namespace Platform {

// Stands between the backends (and the autoplay bot) and Input: it sees every event pushed, in order, and
// may change its position or drop it. A session recorder keeps what it sees (and snaps positions to what
// it stores, so a replay feeds back exactly what the live frame saw); a session player drops the live
// events and pushes the recorded ones. One tap at a time (Input::SetTap); main thread.
class InputTap {
public:
    enum class Kind : unsigned char { KeyDown, PointerDown, PointerUp, PointerMove, ReleaseAll };
    struct Event {
        Kind kind = Kind::KeyDown;
        Key key = Key::Other;  // KeyDown
        float x = 0.0f;        // pointer kinds: drawable pixels from the top left
        float y = 0.0f;
        int id = Input::MouseId;
    };

    // Before the event changes the input. false: the event is dropped.
    virtual bool OnInput(Event& event) = 0;
    // Before the safe-area insets change (Input::SetSafeInsets, negatives already counted as 0). false:
    // they stay as they are (a replay holds the recorded session's).
    virtual bool OnSafeInsets(const Input::Insets& /*insets*/) { return true; }
    // Input::BeginFrame ran: a poll begins and the previous poll's keys, downs and ups are gone.
    virtual void OnBeginFrame() {}

protected:
    ~InputTap() = default;
};

} // namespace Platform
