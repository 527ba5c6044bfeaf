#pragma once
#include <cstdint>
#include <memory>

namespace Platform {

// One handler on an event, owned by whoever keeps the connection (made by EventSource::Connect).
// - Destroying the connection takes its handler off the event: a subscriber that keeps its connections as
//   members can never stay on a class-wide event after it is gone.
// - Assigning another connection to it takes the old handler off first: subscribing through the same
//   member again replaces the subscription, so it never runs twice.
// - It takes off exactly the handler it added, whatever else was added or removed since; it does nothing
//   once the event is gone, or once the event was Reset (tests).
// Move-only; main thread only, like the events themselves.
class Connection {
public:
    Connection() = default;
    ~Connection() { Disconnect(); }
    Connection(Connection&& other) noexcept { Take(other); }
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            Take(other);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Takes the handler off the event (if it is still on it) and forgets it.
    void Disconnect() {
        if (std::shared_ptr<void> event = _event.lock()) _find(event.get(), _id, true);
        Forget();
    }
    // Whether the handler is still on a live event.
    bool Connected() const {
        const std::shared_ptr<void> event = _event.lock();
        return event != nullptr && _find(event.get(), _id, false);
    }

private:
    template <class... Args>
    friend class EventSource;
    // Looks for the handler with the id on the event, removing it when asked; true when it was there.
    using FindFunction = bool (*)(void* event, std::uint64_t id, bool remove);

    Connection(std::weak_ptr<void> event, std::uint64_t id, FindFunction find) : _event(std::move(event)), _id(id), _find(find) {}

    void Take(Connection& other) {
        _event = std::move(other._event);
        _id = other._id;
        _find = other._find;
        other.Forget();
    }
    void Forget() {
        _event.reset();
        _id = 0;
        _find = nullptr;
    }

    std::weak_ptr<void> _event;  // expires with the event
    std::uint64_t _id = 0;
    FindFunction _find = nullptr;
};

} // namespace Platform
