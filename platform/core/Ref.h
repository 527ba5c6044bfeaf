#pragma once
#include <cassert>
#include <memory>

#include "platform/core/Object.h"

namespace Platform {

// Weak reference to an engine object: reads as empty once the object has been freed.
// Copying a Ref allocates nothing.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _object(object) {
        if (object != nullptr) _alive = static_cast<const Object*>(object)->AliveToken();
    }

    T* Get() const { return (_alive && *_alive) ? _object : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const {
        assert(Get() != nullptr && "Ref used after its object was destroyed; test it first");
        return _object;
    }
    T& operator*() const { return *operator->(); }
    void Reset() { _object = nullptr; _alive.reset(); }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* _object = nullptr;
    std::shared_ptr<const bool> _alive;
};

} // namespace Platform
