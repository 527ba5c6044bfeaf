#pragma once
#include <algorithm>
#include <vector>

namespace Platform {

// The live components of one kind, in creation order, for the renderer to walk. Components add themselves
// when constructed and remove themselves when destroyed, so the list never holds a freed component.
template <class T>
class ComponentRegistry {
public:
    void Add(T* item) { _items.push_back(item); }
    void Remove(T* item) {
        // Most removals are of recent objects: search from the back.
        auto it = std::find(_items.rbegin(), _items.rend(), item);
        if (it != _items.rend()) _items.erase(std::next(it).base());
    }
    const std::vector<T*>& Items() const { return _items; }

private:
    std::vector<T*> _items;
};

} // namespace Platform
