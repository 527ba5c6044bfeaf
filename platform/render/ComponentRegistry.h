#pragma once
#include <cstddef>
#include <vector>

namespace Platform {

// The live components of one kind, in creation order, for the renderer to walk. Components add themselves
// when constructed and remove themselves when destroyed, so Items never holds a freed component.
// Each component keeps its place in the registry (the slot it passes in), so a removal is constant time
// and tearing down n components costs O(n); the list closes its gaps when it is next read.
template <class T>
class ComponentRegistry {
public:
    // slot belongs to item and must live as long as it is registered.
    void Add(T* item, std::size_t& slot) {
        slot = _items.size();
        _items.push_back(item);
        _slots.push_back(&slot);
    }
    void Remove(T* item, std::size_t slot) {
        if (slot >= _items.size() || _items[slot] != item) return;
        _items[slot] = nullptr;
        _slots[slot] = nullptr;
        ++_gaps;
    }
    const std::vector<T*>& Items() {
        if (_gaps > 0) CloseGaps();
        return _items;
    }

private:
    void CloseGaps() {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < _items.size(); ++i) {
            if (_items[i] == nullptr) continue;
            _items[kept] = _items[i];
            _slots[kept] = _slots[i];
            *_slots[kept] = kept;
            ++kept;
        }
        _items.resize(kept);
        _slots.resize(kept);
        _gaps = 0;
    }

    std::vector<T*> _items;
    std::vector<std::size_t*> _slots;
    std::size_t _gaps = 0;
};

} // namespace Platform
