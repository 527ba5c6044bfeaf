#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace Platform {

// A notification: a list of handlers raised synchronously in the order they were added.
// - Created holding one handler that does nothing, so raising never tests for emptiness.
// - Raising runs over the list as it stood when the raise began; adds and removes during a raise take
//   effect at the next raise (the list is replaced on change, copy on write), and raising allocates nothing.
// - A handler is identified by its target object and member function (or by its free function, or by an
//   owner and a key for callables); adding twice runs it twice; removing takes out the most recently added
//   match and does nothing when there is none.
template <class... Args>
class Event {
public:
    Event() : _handlers(MakeInitialList()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    template <class T>
    void Add(T* target, void (T::*method)(Args...)) {
        Handler h;
        h.target = target;
        h.key = KeyOf(method);
        h.call = [target, method](Args... args) { (target->*method)(args...); };
        Append(std::move(h));
    }
    template <class T>
    void Remove(T* target, void (T::*method)(Args...)) { RemoveMatch(target, KeyOf(method)); }

    void Add(void (*function)(Args...)) {
        Handler h;
        h.key = KeyOf(function);
        h.call = function;
        Append(std::move(h));
    }
    void Remove(void (*function)(Args...)) { RemoveMatch(nullptr, KeyOf(function)); }

    // Callables (lambdas) are identified by an owner pointer and a key the owner chooses.
    void Add(const void* owner, int key, std::function<void(Args...)> callable) {
        Handler h;
        h.target = owner;
        h.key = KeyOf(key);
        h.call = std::move(callable);
        Append(std::move(h));
    }
    void Remove(const void* owner, int key) { RemoveMatch(owner, KeyOf(key)); }

    void Raise(Args... args) const {
        const std::shared_ptr<const List> list = _handlers;  // pins the list as it stood
        for (const Handler& handler : *list) handler.call(args...);
    }
    void operator()(Args... args) const { Raise(args...); }

    // Number of handlers, the initial do-nothing handler included.
    std::size_t Count() const { return _handlers->size(); }

    // Back to the state at creation (one do-nothing handler); for in-process test isolation.
    void Reset() { _handlers = MakeInitialList(); }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*) + sizeof(int)>;
    struct Handler {
        const void* target = nullptr;
        Key key{};
        std::function<void(Args...)> call;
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
    static Key KeyOf(int userKey) {
        Key key{};
        std::memcpy(key.data(), &userKey, sizeof(int));
        const int kind = -1;
        std::memcpy(key.data() + sizeof(Key) - sizeof(int), &kind, sizeof(int));
        return key;
    }

    static std::shared_ptr<const List> MakeInitialList() {
        auto list = std::make_shared<List>();
        Handler noop;
        noop.call = [](Args...) {};
        list->push_back(std::move(noop));
        return list;
    }
    void Append(Handler handler) {
        auto list = std::make_shared<List>(*_handlers);
        list->push_back(std::move(handler));
        _handlers = std::move(list);
    }
    void RemoveMatch(const void* target, const Key& key) {
        const List& current = *_handlers;
        for (std::size_t i = current.size(); i-- > 1;) {
            if (current[i].target == target && current[i].key == key) {
                auto list = std::make_shared<List>(current);
                list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
                _handlers = std::move(list);
                return;
            }
        }
    }

    std::shared_ptr<const List> _handlers;
};

} // namespace Platform
