#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Connection.h"

namespace Testing {
struct EventRaiser;  // tests/support: tests that stand in for an event's owner
}

namespace Platform {

// The face of a notification that others may only subscribe to: its owner holds the Event (which alone
// raises it) privately and hands out this face, so no other class can raise or reset it.
// - Created holding one handler that does nothing, so raising never tests for emptiness.
// - Handlers run synchronously in the order they were connected, over the list as it stood when the raise
//   began; connections and disconnections during a raise take effect at the next raise (copy on write),
//   and raising allocates nothing.
// - Connect adds a handler (a member function of a target, a free function or a callable) and returns the
//   Connection that owns it: the handler goes when the connection does. Every subscriber keeps its
//   connections as members, so no handler outlives its object and subscribing again through the same
//   member replaces the subscription instead of doubling it. Connecting twice runs the handler twice.
// Main thread only.
template <class... Args>
class EventSource {
public:
    EventSource(const EventSource&) = delete;
    EventSource& operator=(const EventSource&) = delete;

    template <class T>
    [[nodiscard]] Connection Connect(T* target, void (T::*method)(Args...)) {
        Handler h;
        h.target = target;
        StoreCallee(h, method);
        h.invoke = &InvokeMember<T>;
        return Append(std::move(h));
    }
    [[nodiscard]] Connection Connect(void (*function)(Args...)) {
        Handler h;
        StoreCallee(h, function);
        h.invoke = &InvokeFunction;
        return Append(std::move(h));
    }
    // A lambda or other callable (a function pointer takes the overload above).
    template <class F>
        requires(!std::is_pointer_v<std::decay_t<F>> && std::is_invocable_v<F&, Args...>)
    [[nodiscard]] Connection Connect(F&& callable) {
        Handler h;
        h.invoke = &InvokeCallable;
        h.callable = std::function<void(Args...)>(std::forward<F>(callable));
        return Append(std::move(h));
    }

    // Number of handlers, the initial do-nothing handler included.
    std::size_t Count() const { return _handlers->size(); }

protected:
    EventSource() : _anchor(static_cast<void*>(this), [](void*) {}) { Reset(); }
    ~EventSource() = default;

    void Raise(Args... args) const {
        const std::shared_ptr<List> list = _handlers;  // pins the list as it stood
        for (const Handler& handler : *list) handler.invoke(handler, args...);
    }

    // Back to the state at creation (one do-nothing handler); for in-process test isolation. Connections
    // made before do nothing afterwards.
    // Both lists start with room for a few handlers: most events are first subscribed to late (a panel
    // opening during play, often from inside a raise), and that must not allocate.
    void Reset() {
        _spare = std::make_shared<List>();
        _spare->reserve(ReservedHandlers);
        _handlers = std::make_shared<List>();
        _handlers->reserve(ReservedHandlers);
        _handlers->push_back(NoOpHandler());
    }

private:
    friend struct ::Testing::EventRaiser;

    static constexpr std::size_t ReservedHandlers = 4;  // the do-nothing handler and three subscribers
    using Callee = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Handler {
        std::uint64_t id = 0;  // unique per event; 0 is the do-nothing handler
        const void* target = nullptr;
        Callee callee{};  // the member or free function, for handlers that are no callable
        void (*invoke)(const Handler&, Args...) = nullptr;
        std::function<void(Args...)> callable;  // callables only
    };
    using List = std::vector<Handler>;

    template <class M>
    static void StoreCallee(Handler& h, M callee) {
        static_assert(sizeof(M) <= sizeof(Callee), "member pointer too large for an event handler");
        std::memcpy(h.callee.data(), &callee, sizeof(M));
    }

    // Member and free-function handlers carry their function in the handler: calling them needs no heap.
    template <class T>
    static void InvokeMember(const Handler& h, Args... args) {
        void (T::*method)(Args...);
        std::memcpy(&method, h.callee.data(), sizeof(method));
        (static_cast<T*>(const_cast<void*>(h.target))->*method)(args...);
    }
    static void InvokeFunction(const Handler& h, Args... args) {
        void (*function)(Args...);
        std::memcpy(&function, h.callee.data(), sizeof(function));
        function(args...);
    }
    static void InvokeCallable(const Handler& h, Args... args) { h.callable(args...); }
    static void InvokeNothing(const Handler&, Args...) {}
    static Handler NoOpHandler() {
        Handler h;
        h.invoke = &InvokeNothing;
        return h;
    }

    // The list is changed in place when no raise is running over it (its buffer is reused, so connecting
    // and disconnecting allocate nothing once warm); during a raise the change goes to a fresh copy, so the
    // raise goes on over the list as it stood.
    // The copy goes into the spare list when no raise holds that one either (so a handler that disconnects
    // itself while being raised allocates nothing once warm); the list given up becomes the spare.
    List& Writable() {
        if (_handlers.use_count() > 1) {
            std::shared_ptr<List> copy;
            if (_spare && _spare.use_count() == 1) {
                copy = std::move(_spare);
                *copy = *_handlers;
            } else {
                copy = std::make_shared<List>(*_handlers);
            }
            _spare = std::move(_handlers);
            _handlers = std::move(copy);
        }
        return *_handlers;
    }
    static bool FindById(void* event, std::uint64_t id, bool remove) {
        EventSource& self = *static_cast<EventSource*>(event);
        const List& current = *self._handlers;
        for (std::size_t i = current.size(); i-- > 1;) {
            if (current[i].id != id) continue;
            if (remove) {
                List& list = self.Writable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return true;
        }
        return false;
    }

    Connection Append(Handler handler) {
        const std::uint64_t id = _nextId++;
        handler.id = id;
        Writable().push_back(std::move(handler));
        // Made when the list grows, so that the first change during a raise finds a spare of the right
        // size instead of allocating in the middle of play.
        if (!_spare || _spare->capacity() < _handlers->capacity()) {
            if (!_spare || _spare.use_count() == 1) {
                _spare = std::make_shared<List>();
                _spare->reserve(_handlers->capacity());
            }
        }
        return Connection(_anchor, id, &FindById);
    }

    std::shared_ptr<List> _handlers;
    std::shared_ptr<List> _spare;
    std::uint64_t _nextId = 1;     // kept across Reset, so an old connection never matches a new handler
    std::shared_ptr<void> _anchor;  // owns nothing: connections hold it weakly to know the event is alive
};

} // namespace Platform
