#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Connection.h"

namespace Platform {

// A notification: a list of handlers raised synchronously in the order they were added.
// - Created holding one handler that does nothing, so raising never tests for emptiness.
// - Raising runs over the list as it stood when the raise began; adds and removes during a raise take
//   effect at the next raise (copy on write), and raising allocates nothing.
// - A handler is identified by its target object and member function (or by its free function, or by an
//   owner and a key for callables); adding twice runs it twice; removing takes out the most recently added
//   match and does nothing when there is none.
// - Connect adds a handler and returns the Connection that owns it: the handler goes when the connection
//   does. Subscribers of class-wide (static) events keep their connections as members, so that no handler
//   outlives its object and subscribing again replaces the subscription instead of doubling it.
template <class... Args>
class Event {
public:
    Event() : _anchor(static_cast<void*>(this), [](void*) {}) { Reset(); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    template <class T>
    void Add(T* target, void (T::*method)(Args...)) {
        Handler h;
        h.target = target;
        h.key = KeyOf(method);
        h.invoke = &InvokeMember<T>;
        Append(std::move(h));
    }
    template <class T>
    void Remove(T* target, void (T::*method)(Args...)) { RemoveMatch(target, KeyOf(method)); }

    void Add(void (*function)(Args...)) {
        Handler h;
        h.key = KeyOf(function);
        h.invoke = &InvokeFunction;
        Append(std::move(h));
    }
    void Remove(void (*function)(Args...)) { RemoveMatch(nullptr, KeyOf(function)); }

    // Callables (lambdas) are identified by an owner pointer and a key the owner chooses.
    void Add(const void* owner, int key, std::function<void(Args...)> callable) {
        Handler h;
        h.target = owner;
        h.key = KeyOf(key);
        h.invoke = &InvokeCallable;
        h.callable = std::move(callable);
        Append(std::move(h));
    }
    void Remove(const void* owner, int key) { RemoveMatch(owner, KeyOf(key)); }

    // The same handlers, owned by the connection returned (see Connection). Remove never matches a
    // connected callable; a connected member or function is matched by Remove as an added one is.
    template <class T>
    [[nodiscard]] Connection Connect(T* target, void (T::*method)(Args...)) {
        Add(target, method);
        return Tie();
    }
    [[nodiscard]] Connection Connect(void (*function)(Args...)) {
        Add(function);
        return Tie();
    }
    [[nodiscard]] Connection Connect(std::function<void(Args...)> callable) {
        Handler h;
        h.key = ConnectedCallableKey();
        h.invoke = &InvokeCallable;
        h.callable = std::move(callable);
        Append(std::move(h));
        return Tie();
    }

    void Raise(Args... args) const {
        const std::shared_ptr<List> list = _handlers;  // pins the list as it stood
        for (const Handler& handler : *list) handler.invoke(handler, args...);
    }
    void operator()(Args... args) const { Raise(args...); }

    // Number of handlers, the initial do-nothing handler included.
    std::size_t Count() const { return _handlers->size(); }

    // Back to the state at creation (one do-nothing handler); for in-process test isolation.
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
    static constexpr std::size_t ReservedHandlers = 4;  // the do-nothing handler and three subscribers
    using Key = std::array<unsigned char, 2 * sizeof(void*) + sizeof(int)>;
    struct Handler {
        std::uint64_t id = 0;  // unique per event; 0 is the do-nothing handler
        const void* target = nullptr;
        Key key{};
        void (*invoke)(const Handler&, Args...) = nullptr;
        std::function<void(Args...)> callable;  // keyed callables only
    };
    using List = std::vector<Handler>;

    template <class M>
    static Key KeyOf(M member) {
        static_assert(sizeof(M) <= sizeof(Key) - sizeof(int), "member pointer too large for an event key");
        Key key{};
        std::memcpy(key.data(), &member, sizeof(M));
        const int kind = static_cast<int>(sizeof(M)) + 1;  // distinguishes free functions, members and keys
        std::memcpy(key.data() + sizeof(Key) - sizeof(int), &kind, sizeof(int));
        return key;
    }
    // A key no Remove can produce: connected callables are taken off by their connection only.
    static Key ConnectedCallableKey() {
        Key key{};
        const int kind = -2;
        std::memcpy(key.data() + sizeof(Key) - sizeof(int), &kind, sizeof(int));
        return key;
    }
    static Key KeyOf(int userKey) {
        Key key{};
        std::memcpy(key.data(), &userKey, sizeof(int));
        const int kind = -1;
        std::memcpy(key.data() + sizeof(Key) - sizeof(int), &kind, sizeof(int));
        return key;
    }

    // Member and free-function handlers carry their target in the key: calling them needs no heap.
    template <class T>
    static void InvokeMember(const Handler& h, Args... args) {
        void (T::*method)(Args...);
        std::memcpy(&method, h.key.data(), sizeof(method));
        (static_cast<T*>(const_cast<void*>(h.target))->*method)(args...);
    }
    static void InvokeFunction(const Handler& h, Args... args) {
        void (*function)(Args...);
        std::memcpy(&function, h.key.data(), sizeof(function));
        function(args...);
    }
    static void InvokeCallable(const Handler& h, Args... args) { h.callable(args...); }
    static void InvokeNothing(const Handler&, Args...) {}
    static Handler NoOpHandler() {
        Handler h;
        h.invoke = &InvokeNothing;
        return h;
    }

    // The list is changed in place when no raise is running over it (its buffer is reused, so adding and
    // removing allocate nothing once warm); during a raise the change goes to a fresh copy, so the raise
    // goes on over the list as it stood.
    // The copy goes into the spare list when no raise holds that one either (so a handler that removes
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
    // The connection of the handler added last.
    Connection Tie() { return Connection(_anchor, _handlers->back().id, &FindById); }
    static bool FindById(void* event, std::uint64_t id, bool remove) {
        Event& self = *static_cast<Event*>(event);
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

    void Append(Handler handler) {
        handler.id = _nextId++;
        Writable().push_back(std::move(handler));
        // Made when the list grows, so that the first change during a raise finds a spare of the right
        // size instead of allocating in the middle of play.
        if (!_spare || _spare->capacity() < _handlers->capacity()) {
            if (!_spare || _spare.use_count() == 1) {
                _spare = std::make_shared<List>();
                _spare->reserve(_handlers->capacity());
            }
        }
    }
    void RemoveMatch(const void* target, const Key& key) {
        const List& current = *_handlers;
        for (std::size_t i = current.size(); i-- > 1;) {
            if (current[i].target == target && current[i].key == key) {
                List& list = Writable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    std::shared_ptr<List> _handlers;
    std::shared_ptr<List> _spare;
    std::uint64_t _nextId = 1;     // kept across Reset, so an old connection never matches a new handler
    std::shared_ptr<void> _anchor;  // owns nothing: connections hold it weakly to know the event is alive
};

} // namespace Platform
