#pragma once
#include "platform/core/EventSource.h"

namespace Platform {

// A notification as its owner holds it: the owner raises it and resets it (tests), and gives every other
// class only its EventSource face, to connect to. Keep it a private member and expose the face:
//   public:  Platform::EventSource<int>& OnScoreChange() { return _scoreChange; }
//   private: Platform::Event<int> _scoreChange;
// See EventSource for the rules of raising and subscribing.
template <class... Args>
class Event final : public EventSource<Args...> {
public:
    Event() = default;

    void Raise(Args... args) const { EventSource<Args...>::Raise(args...); }
    void operator()(Args... args) const { Raise(args...); }
    void Reset() { EventSource<Args...>::Reset(); }
};

} // namespace Platform
