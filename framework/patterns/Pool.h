#pragma once
#include <type_traits>
#include <vector>

#include "platform/scene/Prefab.h"

namespace Velk::DesignPatterns {

// Template-plus-stack pool. Get pops the most recently released object, or makes a new copy of the
// template at the scene root with the template's own pose and active state. The pool never changes an
// object's parent, pose or active state, never shrinks and never destroys; each taker releases once.
template <class T>
class Pool {
public:
    explicit Pool(Platform::Prefab<T> reference, std::size_t expectedInUse = 16) : _reference(std::move(reference)) {
        _stack.reserve(expectedInUse);
    }

    T* Get() {
        if (!_stack.empty()) {
            T* top = _stack.back();
            _stack.pop_back();
            return top;
        }
        ++_created;
        return Platform::Instantiate(_reference);
    }

    void Release(T* object) { _stack.push_back(object); }

    std::size_t Available() const { return _stack.size(); }
    std::size_t Created() const { return _created; }
    const Platform::Prefab<T>& Reference() const { return _reference; }

private:
    std::vector<T*> _stack;
    Platform::Prefab<T> _reference;
    std::size_t _created = 0;
};

} // namespace Velk::DesignPatterns
