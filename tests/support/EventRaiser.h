#pragma once
#include <utility>

#include "platform/core/EventSource.h"

namespace Testing {

// For a test that stands in for an event's owner (a run started without the game manager, a piece
// recycled without a path): raises or resets the event through the face the owner gives out, as
// otherwise only the owner can.
struct EventRaiser {
    template <class... Args, class... Values>
    static void Raise(Platform::EventSource<Args...>& event, Values&&... values) {
        event.Raise(std::forward<Values>(values)...);
    }
    template <class... Args>
    static void Reset(Platform::EventSource<Args...>& event) {
        event.Reset();
    }
};

} // namespace Testing
