/*
 * Maps platform finger identifiers to small pointer ids, where id n stands for index n - 1 of the
 * two parallel arrays.
 */
#include "platform/core/TouchSlots.h"

namespace Platform {

int TouchSlots::Down(long long finger) {
    // A repeated down for a finger already held returns its id instead of taking a second slot.
    if (const int id = Find(finger); id != Overflow) return id;
    for (std::size_t i = 0; i < _fingers.size(); ++i) {
        if (_inUse[i]) continue;
        _inUse[i] = true;
        _fingers[i] = finger;
        return static_cast<int>(i) + 1;
    }
    return Overflow;
}

int TouchSlots::Find(long long finger) const {
    for (std::size_t i = 0; i < _fingers.size(); ++i) {
        if (_inUse[i] && _fingers[i] == finger) return static_cast<int>(i) + 1;
    }
    return Overflow;
}

void TouchSlots::Release(int id) {
    // Overflow owns no slot, so releasing it does nothing.
    if (id >= 1 && id <= Count) _inUse[static_cast<std::size_t>(id) - 1] = false;
}

void TouchSlots::ReleaseAll() { _inUse.fill(false); }

} // namespace Platform
