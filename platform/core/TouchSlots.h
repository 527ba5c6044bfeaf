#pragma once
#include <array>

#include "platform/core/Input.h"

namespace Platform {

// The pointer ids of touches, as every backend gives them: each finger (by the platform's own identifier
// of a touch point) has the lowest free id from 1 while it is down, so ids stay small and one finger's down,
// moves and up pair up in Input. A finger beyond the free ids, or one never seen going down, shares the id
// Overflow. Input::MouseId (0) is never given.
class TouchSlots {
public:
    static constexpr int Count = static_cast<int>(Input::MaxHeldPointers) - 1;
    static constexpr int Overflow = Count + 1;

    // The id of a finger going down (it keeps it until Release).
    int Down(long long finger);
    // The id of a finger that is down (a move or an up).
    int Find(long long finger) const;
    // The id is free again (after the finger's up).
    void Release(int id);
    // Every id is free again (the focus went: the ups will not arrive).
    void ReleaseAll();

private:
    std::array<long long, Count> _fingers{};
    std::array<bool, Count> _inUse{};
};

} // namespace Platform
